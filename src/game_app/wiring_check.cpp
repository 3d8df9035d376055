#include "game_app/wiring_check.h"

#include "core/error.h"
#include "core/usecase/screen_registry.h"

namespace VykVORNX {

// Every table whose accessor's file is linked registers itself beside the accessor
// (core/usecase/hook_table_registry.h), so no list here can leave one out.
std::vector<HookTable> gameHookTables() {
    std::vector<HookTable> tables;
    for (const auto& describe : registeredHookTables())
        tables.push_back(describe());
    return tables;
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
