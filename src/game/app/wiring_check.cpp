/*
 * Checks that the game's separately built parts have been connected before play starts.
 * gameHookStates() notes for each listed hook whether it is set, and screenNamesLookedUp() lists
 * the screens that must be registered by name. wiringGaps() reduces both to a list of what is
 * absent, and checkGameWiring() throws if that list is not empty. Both lists are kept by hand, so
 * a new hook or screen is checked only once it has been added here. Run the check after all
 * connect functions, such as connectSavedGames() and connectReplayViewer(), have done their work.
 */
#include "game/app/wiring_check.h"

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

namespace VykVORNX {

namespace {

// A small collector that lets gameHookStates() write its entries as a table. The call operator
// appends one entry and returns the object itself, so calls can be chained and the entries keep
// the order in which they are written.
class States {
public:
    // Keeps a reference and not a copy, so the vector must outlive this object; gameHookStates()
    // declares the vector first for that reason.
    explicit States(std::vector<HookState>& out) : _out(out) {}
    // A template because the hooks have different signatures. Any type that converts explicitly to
    // bool will do, such as a std::function or a pointer.
    template <class Member>
    States& operator()(const char* table, const char* member, const Member& value) {
        // Joins the two names with a dot, giving for example "TimerUseCase.localTimer". The
        // conversion to bool tells whether something is assigned; the hook itself is not called,
        // so one that is set but returns nothing useful still counts as set.
        _out.push_back({std::string(table) + "." + member, static_cast<bool>(value)});
        return *this;
    }

private:
    std::vector<HookState>& _out;
};

} // namespace

// Takes a snapshot of the hooks as they are at the time of the call; hooks connected later do not
// change a list already returned. The names are plain text that the compiler does not compare with
// the members, so a renamed member needs its string changed by hand.
std::vector<HookState> gameHookStates() {
    std::vector<HookState> states;
    States add(states);

    // Tables are bound by const reference throughout, so the check reads the live hooks without
    // copying or altering them.
    const FrontEndServices& front = FrontEndServices::get();
    add("FrontEndServices", "stopLobbyClient", front.stopLobbyClient)
       ("FrontEndServices", "setMultiplayerActive", front.setMultiplayerActive)
       ("FrontEndServices", "releaseGameSettings", front.releaseGameSettings)
       ("FrontEndServices", "setReplayFromMainMenu", front.setReplayFromMainMenu)
       ("FrontEndServices", "deleteDragRace", front.deleteDragRace)
       ("FrontEndServices", "reactivateStandings", front.reactivateStandings);

    // connectSavedGames() sets all six of these together, so if they show up as gaps as a group,
    // that call was probably not made.
    const SavedGameSeason& season = SavedGameSeason::get();
    add("SavedGameSeason", "exists", season.exists)
       ("SavedGameSeason", "write", season.write)
       ("SavedGameSeason", "readIntoCurrent", season.readIntoCurrent)
       ("SavedGameSeason", "continueLoaded", season.continueLoaded)
       ("SavedGameSeason", "readIntoNew", season.readIntoNew)
       ("SavedGameSeason", "startLoaded", season.startLoaded);

    const ReplayViewerHooks& replay = ReplayViewerHooks::get();
    // connectReplayViewer() also fills in magic and version, but those are plain values and not
    // callbacks, so they are not part of this check.
    add("ReplayViewerHooks", "loadReplay", replay.loadReplay)("ReplayViewerHooks", "saveReplay", replay.saveReplay);
    // The parentheses fetch the hook's storage, the same slot that connectRunCost() assigns to;
    // they do not ask for the money. The hook therefore counts as set even while there is no local
    // competitor and it would return an empty optional.
    add("BudgetUseCase", "localMoney", BudgetUseCase::localMoney());

    const VideoDisplay& video = VideoDisplay::get();
    add("VideoDisplay", "devices", video.devices)
       ("VideoDisplay", "currentDevice", video.currentDevice)
       ("VideoDisplay", "isWindowed", video.isWindowed)
       ("VideoDisplay", "fullScreenMode", video.fullScreenMode)
       ("VideoDisplay", "windowMode", video.windowMode)
       ("VideoDisplay", "setDisplayMode", video.setDisplayMode)
       ("VideoDisplay", "fullScreenAntiAliasing", video.fullScreenAntiAliasing)
       ("VideoDisplay", "setFullScreenAntiAliasing", video.setFullScreenAntiAliasing);
    // Also an accessor that returns the hook, so what is tested is whether a detail-level callback
    // has been installed, and nothing is applied.
    add("VideoSettings", "applyDetailLevelsHook", VideoSettings::applyDetailLevelsHook());

    const EngineSoundHooks& engine = getEngineSoundHooks();
    add("EngineSoundHooks", "setPositionsUnchanged", engine.setPositionsUnchanged)
       ("EngineSoundHooks", "shutdown", engine.shutdown)
       ("EngineSoundHooks", "initialize", engine.initialize)
       ("EngineSoundHooks", "setMasterVolume", engine.setMasterVolume);

    const HUDButtonRowUseCase::Services& row = HUDButtonRowUseCase::services();
    // The HUD use cases keep their hooks in a nested Services or Sources struct, reached through a
    // static function. Entries carry the use case's name, since that is what a maintainer will
    // search for.
    add("HUDButtonRowUseCase", "gameMode", row.gameMode)
       ("HUDButtonRowUseCase", "isMultiplayer", row.isMultiplayer)
       ("HUDButtonRowUseCase", "sendPits", row.sendPits)
       ("HUDButtonRowUseCase", "showConfirmDialog", row.showConfirmDialog);

    const HUDTimeslipAdvanceUseCase::Services& advance = HUDTimeslipAdvanceUseCase::services();
    // Several tables have members of the same name. isOnline, for example, appears here and again
    // for the countdown, the timer, the results and the HUD manager. Each is a separate hook that
    // must be connected separately, and the table name in front keeps them apart in the error
    // message.
    add("HUDTimeslipAdvanceUseCase", "mainMenu", advance.mainMenu)
       ("HUDTimeslipAdvanceUseCase", "gameMode", advance.gameMode)
       ("HUDTimeslipAdvanceUseCase", "advanceLocalCompetitor", advance.advanceLocalCompetitor)
       ("HUDTimeslipAdvanceUseCase", "startReplay", advance.startReplay)
       ("HUDTimeslipAdvanceUseCase", "startKorvexChart", advance.startKorvexChart)
       ("HUDTimeslipAdvanceUseCase", "isKorvexChartRunning", advance.isKorvexChartRunning)
       ("HUDTimeslipAdvanceUseCase", "restoreAfterKorvexChart", advance.restoreAfterKorvexChart)
       ("HUDTimeslipAdvanceUseCase", "isOnline", advance.isOnline)
       ("HUDTimeslipAdvanceUseCase", "playerLocation", advance.playerLocation)
       ("HUDTimeslipAdvanceUseCase", "reserveArena", advance.reserveArena)
       ("HUDTimeslipAdvanceUseCase", "setHubReplyCallback", advance.setHubReplyCallback)
       ("HUDTimeslipAdvanceUseCase", "clearHubReplyCallback", advance.clearHubReplyCallback)
       ("HUDTimeslipAdvanceUseCase", "seconds", advance.seconds)
       ("HUDTimeslipAdvanceUseCase", "eventLobby", advance.eventLobby)
       ("HUDTimeslipAdvanceUseCase", "newEventSelection", advance.newEventSelection);

    const HUDRaceCountdownUseCase::Services& countdown = HUDRaceCountdownUseCase::services();
    // Connecting the lane selection here does not connect the tuning background's hook of the same
    // name, which is listed further down under its own table.
    add("HUDRaceCountdownUseCase", "isOnline", countdown.isOnline)
       ("HUDRaceCountdownUseCase", "isEventMode", countdown.isEventMode)
       ("HUDRaceCountdownUseCase", "sendStage", countdown.sendStage)
       ("HUDRaceCountdownUseCase", "sendTuningComplete", countdown.sendTuningComplete)
       ("HUDRaceCountdownUseCase", "sendLaneSelection", countdown.sendLaneSelection)
       ("HUDRaceCountdownUseCase", "localTimerElapsed", countdown.localTimerElapsed)
       ("HUDRaceCountdownUseCase", "stopLocalTimerAndReset", countdown.stopLocalTimerAndReset)
       ("HUDRaceCountdownUseCase", "skipQualification", countdown.skipQualification)
       ("HUDRaceCountdownUseCase", "localLaneInCurrentRace", countdown.localLaneInCurrentRace)
       ("HUDRaceCountdownUseCase", "swapCurrentRaceLanes", countdown.swapCurrentRaceLanes)
       ("HUDRaceCountdownUseCase", "beginCurrentRace", countdown.beginCurrentRace);

    const TimerUseCase::Sources& timer = TimerUseCase::sources();
    add("TimerUseCase", "isOnline", timer.isOnline)
       ("TimerUseCase", "singlePlayerMode", timer.singlePlayerMode)
       ("TimerUseCase", "localTimer", timer.localTimer);

    const HUDFullResultsUseCase::Sources& results = HUDFullResultsUseCase::sources();
    add("HUDFullResultsUseCase", "competitorById", results.competitorById)
       ("HUDFullResultsUseCase", "isOnline", results.isOnline)
       ("HUDFullResultsUseCase", "sendExitTrack", results.sendExitTrack)
       ("HUDFullResultsUseCase", "appendToRunList", results.appendToRunList)
       ("HUDFullResultsUseCase", "localCompetitorState", results.localCompetitorState);

    const HUDLapTimesUseCase::Sources& laps = HUDLapTimesUseCase::sources();
    // Short tables are chained on one line; the result is the same as with one entry per line.
    add("HUDLapTimesUseCase", "runList", laps.runList)("HUDLapTimesUseCase", "playerName", laps.playerName);

    // The drag-race screen gives the manager its own HUD while it lives.
    const HUDManager::Services& manager = HUDManager::services();
    add("HUDManager", "isOnline", manager.isOnline)
       ("HUDManager", "vehicleClass", manager.vehicleClass)
       ("HUDManager", "skillLevel", manager.skillLevel)
       ("HUDManager", "setTuningSensitive", manager.setTuningSensitive)
       ("HUDManager", "refreshOpenTuningPage", manager.refreshOpenTuningPage);

    const RaceScreenPorts::Hooks& race = RaceScreenPorts::hooks();
    // The saveReplay in this table is not the one in ReplayViewerHooks. connectReplayViewer() sets
    // the latter and leaves this one to be connected elsewhere.
    add("RaceScreenPorts", "applyTuningToPlayerVehicle", race.applyTuningToPlayerVehicle)
       ("RaceScreenPorts", "chosenVehicleClass", race.chosenVehicleClass)
       ("RaceScreenPorts", "updateRoundTitle", race.updateRoundTitle)
       ("RaceScreenPorts", "clearStatusText", race.clearStatusText)
       ("RaceScreenPorts", "showSkipQualifyingButton", race.showSkipQualifyingButton)
       ("RaceScreenPorts", "forceRunAction", race.forceRunAction)
       ("RaceScreenPorts", "addReplayCompetitor", race.addReplayCompetitor)
       ("RaceScreenPorts", "setReplayTrack", race.setReplayTrack)
       ("RaceScreenPorts", "saveReplay", race.saveReplay)
       ("RaceScreenPorts", "clearReplayCompetitors", race.clearReplayCompetitors);

    const DragRaceUseCase::ReplayViewer& viewer = DragRaceUseCase::replayViewer();
    // The table name holds a dot of its own, because the hooks belong to one part of the use case.
    // The full entry reads "DragRaceUseCase.replayViewer.hasRun".
    add("DragRaceUseCase.replayViewer", "hasRun", viewer.hasRun)
       ("DragRaceUseCase.replayViewer", "play", viewer.play)
       ("DragRaceUseCase.replayViewer", "isClosed", viewer.isClosed);

    const TuningBackgroundUseCase::Network& hub = TuningBackgroundUseCase::network();
    add("TuningBackgroundUseCase.network", "sessionActive", hub.sessionActive)
       ("TuningBackgroundUseCase.network", "sendNewPlayer", hub.sendNewPlayer)
       ("TuningBackgroundUseCase.network", "sendStaged", hub.sendStaged)
       ("TuningBackgroundUseCase.network", "sendLaneSelection", hub.sendLaneSelection)
       ("TuningBackgroundUseCase.network", "sendArenaLane", hub.sendArenaLane);
    add("PlayerVehicleSelectUseCase.network", "sendVehicleSelection",
        PlayerVehicleSelectUseCase::network().sendVehicleSelection);
    // A single hook, so its table is read in place without a local reference.
    add("StandingsUseCase", "newEventPending", StandingsUseCase::services().newEventPending);
    const TimeSlipOverheadTreeUseCase::Sources& tree = TimeSlipOverheadTreeUseCase::sources();
    add("TimeSlipOverheadTreeUseCase", "currentRace", tree.currentRace)("TimeSlipOverheadTreeUseCase", "lamp", tree.lamp);

    const Multiplayer::OnlinePorts& online = Multiplayer::OnlinePorts::get();
    // The online hooks are required even if the player stays in single-player games, because the
    // check does not look at the game mode.
    add("OnlinePorts", "startLobbyClient", online.startLobbyClient)
       ("OnlinePorts", "retrieveAccount", online.retrieveAccount)
       ("OnlinePorts", "acceptAccountKey", online.acceptAccountKey)
       ("OnlinePorts", "createAccount", online.createAccount)
       ("OnlinePorts", "createEvent", online.createEvent)
       ("OnlinePorts", "storeNewAccount", online.storeNewAccount)
       ("OnlinePorts", "sendLobbyCommand", online.sendLobbyCommand);
    const VykOnline::LobbySettingsHooks& lobby = VykOnline::lobbySettingsHooks();
    add("LobbySettingsHooks", "setReservedSession", lobby.setReservedSession)
       ("LobbySettingsHooks", "clearOnlineFlag", lobby.clearOnlineFlag);

    const DeveloperToolHooks& tools = DeveloperToolHooks::get();
    // Required in every run too: there is no test for developer mode around these entries.
    add("DeveloperToolHooks", "quickRunRequested", tools.quickRunRequested)
       ("DeveloperToolHooks", "runQuickRun", tools.runQuickRun);
    return states;
}

// Names that must be present in the screen registry. They have to match the registered strings
// exactly: connectReplayViewer(), for instance, registers "ViewReplayUseCase", and a difference in
// a single letter would be reported as a gap.
const std::vector<std::string>& screenNamesLookedUp() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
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

// Returns the hooks that are not set, followed by the screens that are not registered, each group
// in the order of its list. The leading word tells the two kinds apart, as in "hook
// TimerUseCase.isOnline" and "screen TestUseCase". An empty result means that everything listed is
// connected.
std::vector<std::string> wiringGaps() {
    std::vector<std::string> gaps;
    for (const HookState& state : gameHookStates())
        if (!state.set)
            gaps.push_back("hook " + state.name);
    // Asks whether the name is registered, without starting the screen.
    for (const std::string& name : screenNamesLookedUp())
        if (!ScreenRegistry::has(name))
            gaps.push_back("screen " + name);
    return gaps;
}

// Returns quietly when there are no gaps and otherwise throws a VykError::Error. All the gaps go
// into one message, so a broken start shows everything that is unconnected at once and not just
// the first item.
void checkGameWiring() {
    const std::vector<std::string> gaps = wiringGaps();
    if (gaps.empty())
        return;
    std::string message = "The game is not wired completely; unset:";
    // Each gap adds a space, its text and a semicolon. Two gaps give "unset: hook
    // TimerUseCase.localTimer; screen TestUseCase;" before the last character is dropped.
    for (const std::string& gap : gaps)
        message += " " + gap + ";";
    // Removes the final semicolon. The early return above guarantees at least one gap, so the
    // character removed is a separator and not the colon of the opening text.
    message.pop_back();
    throw VykError::Error(message, "VORNXApplication", "init");
}

} // namespace VykVORNX
