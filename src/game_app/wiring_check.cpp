#include "game_app/wiring_check.h"

#include "content/player_records.h"
#include "content/sound_settings.h"
#include "content/video_settings.h"
#include "core/error.h"
#include "core/usecase/hook_table.h"
#include "core/usecase/screen_registry.h"
#include "game/car/vorn_car.h"
#include "game/race/developer_tool_hooks.h"
#include "game/race/vornx_network_gv_motion.h"
#include "graphics/debug_text.h"
#include "online/lobby_client.h"
#include "screens/career/player_vehicle_select_use_case.h"
#include "screens/career/standings_use_case.h"
#include "screens/career/time_slip_overhead_tree_use_case.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/replay_viewer_hooks.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_display.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_lap_times_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_race_countdown_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/loading_use_case.h"
#include "screens/race/race_screen_ports.h"
#include "screens/race/timer_use_case.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "ui/widgets/widget.h"

#include <functional>


namespace VykVORNX {

namespace {

// A table as its own list names it (core/usecase/hook_table.h).
template <class Table>
HookTable tableOf(const std::string& name, Table& table) {
    HookTable seen{name, sizeof(Table), {}};
    const auto* start = reinterpret_cast<const unsigned char*>(&table);
    table.forEachHook([&](const char* member, const auto& hook) {
        const auto* at = reinterpret_cast<const unsigned char*>(&hook);
        seen.members.push_back({member, hookIsWired(hook), std::size_t(at - start), sizeof(hook)});
    });
    return seen;
}

// A hook that stands alone, as a table of one unnamed member. Only a std::function can be told
// unset; any other type here would pass the check whatever it held.
template <class Signature>
HookTable hookOf(const std::string& name, const std::function<Signature>& hook) {
    return {name, sizeof(hook), {{"", hookIsWired(hook), 0, sizeof(hook)}}};
}
// An object's own hook (installed for that object's life, maybe after the start) passes.
template <class Signature>
HookTable hookOf(const std::string& name, const ObjectHook<Signature>& hook) {
    return {name, sizeof(hook), {{"", hookIsWired(hook), 0, sizeof(hook)}}};
}

} // namespace

std::vector<HookTable> gameHookTables() {
    return {
        // the front end
        tableOf("FrontEndServices", FrontEndServices::get()),
        tableOf("SavedGameSeason", SavedGameSeason::get()),
        tableOf("ReplayViewerHooks", ReplayViewerHooks::get()),
        tableOf("VideoDisplay", VideoDisplay::get()),
        hookOf("BudgetUseCase.localMoney", BudgetUseCase::localMoney()),
        // settings and records
        hookOf("VideoSettings.applyDetailLevelsHook", VideoSettings::applyDetailLevelsHook()),
        hookOf("SoundSettings.uiVolumeHook", SoundSettings::uiVolumeHook()),
        tableOf("EngineSoundHooks", getEngineSoundHooks()),
        hookOf("Widget.soundHook", VykUi::Widget::soundHook()),
        hookOf("PlayerRecords.localRunSource", PlayerRecords::localRunSource()),
        // the race and its HUD
        tableOf("HUDButtonRowUseCase", HUDButtonRowUseCase::services()),
        tableOf("HUDTimeslipAdvanceUseCase", HUDTimeslipAdvanceUseCase::services()),
        tableOf("HUDRaceCountdownUseCase", HUDRaceCountdownUseCase::services()),
        tableOf("TimerUseCase", TimerUseCase::sources()),
        tableOf("HUDFullResultsUseCase", HUDFullResultsUseCase::sources()),
        tableOf("HUDLapTimesUseCase", HUDLapTimesUseCase::sources()),
        tableOf("HUDManager", HUDManager::services()),
        tableOf("RaceScreenPorts", RaceScreenPorts::hooks()),
        tableOf("DragRaceUseCase.replayViewer", DragRaceUseCase::replayViewer()),
        hookOf("DragRaceUseCase.seasonLeft", DragRaceUseCase::seasonLeft()),
        hookOf("LoadingUseCase.currentTrackName", LoadingUseCase::currentTrackName()),
        tableOf("TuningBackgroundUseCase.network", TuningBackgroundUseCase::network()),
        tableOf("PlayerVehicleSelectUseCase.network", PlayerVehicleSelectUseCase::network()),
        tableOf("StandingsUseCase", StandingsUseCase::services()),
        tableOf("TimeSlipOverheadTreeUseCase", TimeSlipOverheadTreeUseCase::sources()),
        hookOf("VykGraphics.debugTextHook", VykGraphics::debugTextHook()),
        hookOf("VORNXNetworkGVMotion.overlayHook", VORNXNetworkGVMotion::overlayHook()),
        // on line and the developer tools
        tableOf("OnlinePorts", Multiplayer::OnlinePorts::get()),
        tableOf("LobbySettingsHooks", VykOnline::lobbySettingsHooks()),
        hookOf("VORNCar.networkStateSender", VORNCar::networkStateSender()),
        tableOf("DeveloperToolHooks", DeveloperToolHooks::get()),
    };
}

std::vector<HookState> gameHookStates() {
    std::vector<HookState> states;
    for (const HookTable& table : gameHookTables())
        for (const HookTable::Member& member : table.members)
            states.push_back({member.name.empty() ? table.name : table.name + "." + member.name, member.wired});
    return states;
}

const std::vector<std::string>& screenNamesLookedUp() {
    static const std::vector<std::string> names = {
        // the front end and the single-player chain
        "VideoUseCase", "OptionsMenuUseCase", "GameModeUseCase", "BudgetUseCase", "GameStyleUseCase",
        "SaveGameUseCase", "LoadGameUseCase", "LoadReplayUseCase", "SaveReplayUseCase", "ViewReplayUseCase",
        "DragRaceUseCase", "SkillLevelUseCase", "CrewChiefUseCase", "VehicleClassUseCase",
        "PlayerVehicleSelectUseCase", "OpponentVehicleSelectUseCase", "OpponentClassUseCase", "OpponentSelectUseCase",
        "TrackSelectUseCase", "PointsUseCase", "RecordsUseCase", "TeamDriverInfoUseCase",
        // on line
        "EventLobbyBackgroundUseCase", "MultiplayerCreateEventUseCase", "MultiplayerEventSelectUseCase",
        "MultiplayerLoginUseCase", "MultiplayerCreateAccountUseCase", "MultiplayerNewEventSelectUseCase",
        "MultiplayerSyncUseCase", "TermsOfServiceUseCase",
        // the HUD manager's pages and the button row's
        "TuningMiscUseCase", "TuningFuelPowerUseCase", "TuningClutchUseCase", "TuningGearUseCase", "HUDManagerUseCase",
        "HUDSlipMeterUseCase", "HUDOverheadTreeUseCase", "HUDStagingIndicatorUseCase", "HUDBackupIndicatorUseCase",
        "HUDDigitalClusterUseCase", "HUDAnalogClusterUseCase", "HUDLinelocIndicatorUseCase", "TimerUseCase",
        "TuningWeatherBoxUseCase", "TuningStyleUseCase", "TuningMainSlidersUseCase", "TuningBackgroundUseCase",
        "HUDFullResultsUseCase", "TimeSlipOverheadTreeUseCase", "TimeSlipAdvanceUseCase", "StandingsUseCase",
        // the developer screens a script starts
        "SpinTestUseCase", "TestUseCase"};
    return names;
}

std::vector<std::string> wiringGaps() {
    std::vector<std::string> gaps;
    for (const HookState& state : gameHookStates())
        if (!state.set)
            gaps.push_back("hook " + state.name);
    for (const std::string& name : screenNamesLookedUp())
        if (!ScreenRegistry::has(name))
            gaps.push_back("screen " + name);
    return gaps;
}

void checkGameWiring() {
    const std::vector<std::string> gaps = wiringGaps();
    if (gaps.empty())
        return;
    std::string message = "The game is not wired completely; unset:";
    for (const std::string& gap : gaps)
        message += " " + gap + ";";
    message.pop_back();
    throw VykError::Error(message, "VORNXApplication", "init");
}

} // namespace VykVORNX
