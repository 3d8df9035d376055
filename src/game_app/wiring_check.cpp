#include "game_app/wiring_check.h"

#include "content/sound_settings.h"
#include "content/video_settings.h"
#include "core/error.h"
#include "core/usecase/screen_registry.h"
#include "game/race/developer_tool_hooks.h"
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
#include "screens/race/race_screen_ports.h"
#include "screens/race/timer_use_case.h"
#include "screens/tuning/tuning_background_use_case.h"

#include <initializer_list>

namespace VykVORNX {

namespace {

// One member of a hook table: its name and whether it has a target.
struct HookMember {
    const char* name;
    bool set;
};

// A table's members, each named once: VYK_MEMBERS(o, a, b) stands for HookMember{"a", o.a is
// set}, HookMember{"b", o.b is set}. Each rescan of VYK_MEMBERS_RESCAN takes the list one member
// further: up to 41 members; a longer list leaves a macro name behind and does not compile.
#define VYK_MEMBERS_PARENS ()
#define VYK_MEMBERS_RESCAN(...) VYK_MEMBERS_RESCAN3(VYK_MEMBERS_RESCAN3(VYK_MEMBERS_RESCAN3(__VA_ARGS__)))
#define VYK_MEMBERS_RESCAN3(...) VYK_MEMBERS_RESCAN2(VYK_MEMBERS_RESCAN2(VYK_MEMBERS_RESCAN2(__VA_ARGS__)))
#define VYK_MEMBERS_RESCAN2(...) VYK_MEMBERS_RESCAN1(VYK_MEMBERS_RESCAN1(VYK_MEMBERS_RESCAN1(__VA_ARGS__)))
#define VYK_MEMBERS_RESCAN1(...) __VA_ARGS__
#define VYK_MEMBERS(object, ...) VYK_MEMBERS_RESCAN(VYK_MEMBERS_EACH(object, __VA_ARGS__))
#define VYK_MEMBERS_EACH(object, member, ...)                                                              \
    HookMember{#member, static_cast<bool>((object).member)},                                                   \
    __VA_OPT__(VYK_MEMBERS_AGAIN VYK_MEMBERS_PARENS(object, __VA_ARGS__))
#define VYK_MEMBERS_AGAIN() VYK_MEMBERS_EACH

} // namespace

std::vector<HookState> gameHookStates() {
    std::vector<HookState> states;
    const auto table = [&states](const std::string& name, std::initializer_list<HookMember> members) {
        for (const HookMember& member : members)
            states.push_back({name + "." + member.name, member.set});
    };
    const auto hook = [&states](const std::string& name, bool set) { states.push_back({name, set}); };

    const FrontEndServices& front = FrontEndServices::get();
    table("FrontEndServices", {VYK_MEMBERS(front, stopLobbyClient, setMultiplayerActive, releaseGameSettings,
                                           setReplayFromMainMenu, deleteDragRace, reactivateStandings)});
    const SavedGameSeason& season = SavedGameSeason::get();
    table("SavedGameSeason",
          {VYK_MEMBERS(season, exists, write, readIntoCurrent, continueLoaded, readIntoNew, startLoaded)});
    table("ReplayViewerHooks", {VYK_MEMBERS(ReplayViewerHooks::get(), loadReplay, saveReplay)});
    hook("BudgetUseCase.localMoney", static_cast<bool>(BudgetUseCase::localMoney()));
    const VideoDisplay& video = VideoDisplay::get();
    table("VideoDisplay", {VYK_MEMBERS(video, devices, currentDevice, isWindowed, fullScreenMode, windowMode,
                                       setDisplayMode, fullScreenAntiAliasing, setFullScreenAntiAliasing)});
    hook("VideoSettings.applyDetailLevelsHook", static_cast<bool>(VideoSettings::applyDetailLevelsHook()));
    table("EngineSoundHooks",
          {VYK_MEMBERS(getEngineSoundHooks(), setPositionsUnchanged, shutdown, initialize, setMasterVolume)});
    table("HUDButtonRowUseCase",
          {VYK_MEMBERS(HUDButtonRowUseCase::services(), gameMode, isMultiplayer, sendPits, showConfirmDialog)});
    const HUDTimeslipAdvanceUseCase::Services& advance = HUDTimeslipAdvanceUseCase::services();
    table("HUDTimeslipAdvanceUseCase",
          {VYK_MEMBERS(advance, mainMenu, gameMode, advanceLocalCompetitor, startReplay, startKorvexChart,
                       isKorvexChartRunning, restoreAfterKorvexChart, isOnline, playerLocation, hubConnected,
                       reserveArena, setHubReplyCallback, clearHubReplyCallback, seconds, eventLobby,
                       newEventSelection, tellPlayer)});
    const HUDRaceCountdownUseCase::Services& countdown = HUDRaceCountdownUseCase::services();
    table("HUDRaceCountdownUseCase",
          {VYK_MEMBERS(countdown, isOnline, isEventMode, sendStage, sendTuningComplete, sendLaneSelection,
                       localTimerElapsed, stopLocalTimerAndReset, skipQualification, localLaneInCurrentRace,
                       swapCurrentRaceLanes, beginCurrentRace)});
    table("TimerUseCase", {VYK_MEMBERS(TimerUseCase::sources(), isOnline, singlePlayerMode, localTimer)});
    table("HUDFullResultsUseCase", {VYK_MEMBERS(HUDFullResultsUseCase::sources(), competitorById, isOnline,
                                                sendExitTrack, appendToRunList, localCompetitorState)});
    table("HUDLapTimesUseCase", {VYK_MEMBERS(HUDLapTimesUseCase::sources(), runList, playerName)});
    // The drag-race screen gives the manager its own HUD while it lives.
    table("HUDManager", {VYK_MEMBERS(HUDManager::services(), isOnline, vehicleClass, skillLevel,
                                     setTuningSensitive, refreshOpenTuningPage)});
    const RaceScreenPorts::Hooks& race = RaceScreenPorts::hooks();
    table("RaceScreenPorts",
          {VYK_MEMBERS(race, applyTuningToPlayerVehicle, chosenVehicleClass, updateRoundTitle, clearStatusText,
                       showSkipQualifyingButton, forceRunAction, addReplayCompetitor, setReplayTrack, saveReplay,
                       clearReplayCompetitors)});
    table("DragRaceUseCase.replayViewer", {VYK_MEMBERS(DragRaceUseCase::replayViewer(), hasRun, play, isClosed)});
    table("TuningBackgroundUseCase.network", {VYK_MEMBERS(TuningBackgroundUseCase::network(), sessionActive,
                                                          sendNewPlayer, sendStaged, sendLaneSelection,
                                                          sendArenaLane)});
    table("PlayerVehicleSelectUseCase.network",
          {VYK_MEMBERS(PlayerVehicleSelectUseCase::network(), sendVehicleSelection)});
    table("StandingsUseCase", {VYK_MEMBERS(StandingsUseCase::services(), newEventPending)});
    table("TimeSlipOverheadTreeUseCase", {VYK_MEMBERS(TimeSlipOverheadTreeUseCase::sources(), currentRace, lamp)});
    const Multiplayer::OnlinePorts& online = Multiplayer::OnlinePorts::get();
    table("OnlinePorts", {VYK_MEMBERS(online, startLobbyClient, cancelWebExchange, retrieveAccount, acceptAccountKey, createAccount,
                                      createEvent, storeNewAccount, sendLobbyCommand)});
    table("LobbySettingsHooks", {VYK_MEMBERS(VykOnline::lobbySettingsHooks(), setReservedSession, clearOnlineFlag)});
    table("DeveloperToolHooks", {VYK_MEMBERS(DeveloperToolHooks::get(), quickRunRequested, runQuickRun)});
    return states;
}

#undef VYK_MEMBERS_PARENS
#undef VYK_MEMBERS_RESCAN
#undef VYK_MEMBERS_RESCAN3
#undef VYK_MEMBERS_RESCAN2
#undef VYK_MEMBERS_RESCAN1
#undef VYK_MEMBERS
#undef VYK_MEMBERS_EACH
#undef VYK_MEMBERS_AGAIN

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
