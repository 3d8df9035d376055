#include "game_app/game_wiring.h"

#include "content/multiplayer_settings.h"
#include "content/player_records.h"
#include "content/sound_settings.h"
#include "content/single_player_settings.h"
#include "devtools/developer_tools.h"
#include "devtools/net_test_manager.h"
#include "devtools/quick_run_manager.h"
#include "game/car/vorn_car.h"
#include "game/race/developer_tool_hooks.h"
#include "game_app/saved_game_connection.h"
#include "game/race/competitor.h"
#include "game/race/vornx_network_gv_motion.h"
#include "graphics/debug_text.h"
#include "media/engine_sound_synthesizer.h"
#include "online/lobby_client.h"
#include "online/network_race.h"
#include "online/race_control_game.h"
#include "screens/career/crew_chief_use_case.h"
#include "screens/career/opponent_class_use_case.h"
#include "screens/career/opponent_select_use_case.h"
#include "screens/career/opponent_vehicle_select_use_case.h"
#include "screens/career/player_vehicle_select_use_case.h"
#include "screens/career/points_use_case.h"
#include "screens/career/records_use_case.h"
#include "screens/career/skill_level_use_case.h"
#include "screens/career/standings_use_case.h"
#include "screens/career/team_driver_info_use_case.h"
#include "screens/career/track_select_use_case.h"
#include "screens/career/vehicle_class_use_case.h"
#include "screens/devtools/spin_test_use_case.h"
#include "screens/devtools/test_use_case.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/game_mode_use_case.h"
#include "screens/frontend/game_style_use_case.h"
#include "screens/frontend/load_game_use_case.h"
#include "screens/frontend/load_replay_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/options_menu_use_case.h"
#include "screens/frontend/replay_viewer_hooks.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/frontend/save_replay_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_use_case.h"
#include "screens/multiplayer/multiplayer_screens.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_page.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/race_screen_ports.h"
#include "screens/race/timer_use_case.h"
#include "screens/replay/race_replay_hand_over.h"
#include "screens/replay/replay_file_set.h"
#include "screens/replay/view_replay_use_case.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_pages.h"
#include "telemetry/korvex_hand_off.h"
#include "track/track.h"
#include "ui/widgets/root_window.h"

#include <cstdio>
#include <string>

namespace VykVORNX {

namespace {

// Every screen a screen opens by name. The on-line screens, the tuning pages and the race's HUD
// pages are listed by their libraries and entered here with the others.
void registerScreens() {
    ScreenRegistry::add("VideoUseCase", [] { return VideoUseCase::getInstance(); });
    ScreenRegistry::add("OptionsMenuUseCase", [] { return OptionsMenuUseCase::getInstance(); });
    ScreenRegistry::add("GameModeUseCase", [] { return GameModeUseCase::getInstance(); });
    ScreenRegistry::add("BudgetUseCase", [] { return BudgetUseCase::getInstance(); });
    ScreenRegistry::add("GameStyleUseCase", [] { return GameStyleUseCase::getInstance(); });
    ScreenRegistry::add("SaveGameUseCase", [] { return SaveGameUseCase::getInstance(); });
    ScreenRegistry::add("LoadGameUseCase", [] { return LoadGameUseCase::getInstance(); });
    // The replay viewer starts the replay dialogs by name; the load dialog takes the viewer's
    // flag through its own accessor first, so the name gives the dialog without a flag.
    ScreenRegistry::add("LoadReplayUseCase", [] { return LoadReplayUseCase::getInstance(nullptr); });
    ScreenRegistry::add("SaveReplayUseCase", [] { return SaveReplayUseCase::getInstance(); });
    ScreenRegistry::add("ViewReplayUseCase", [] { return ViewReplayUseCase::getInstance(); });
    ScreenRegistry::add("DragRaceUseCase", [] { return DragRaceUseCase::getInstance(); });
    ScreenRegistry::add("SkillLevelUseCase", [] { return SkillLevelUseCase::getInstance(); });
    ScreenRegistry::add("CrewChiefUseCase", [] { return CrewChiefUseCase::getInstance(); });
    ScreenRegistry::add("VehicleClassUseCase", [] { return VehicleClassUseCase::getInstance(); });
    ScreenRegistry::add("PlayerVehicleSelectUseCase", [] { return PlayerVehicleSelectUseCase::getInstance(); });
    ScreenRegistry::add("OpponentVehicleSelectUseCase", [] { return OpponentVehicleSelectUseCase::getInstance(); });
    ScreenRegistry::add("OpponentClassUseCase", [] { return OpponentClassUseCase::getInstance(); });
    ScreenRegistry::add("OpponentSelectUseCase", [] { return OpponentSelectUseCase::getInstance(); });
    ScreenRegistry::add("TrackSelectUseCase", [] { return TrackSelectUseCase::getInstance(); });
    ScreenRegistry::add("PointsUseCase", [] { return PointsUseCase::getInstance(); });
    ScreenRegistry::add("RecordsUseCase", [] { return RecordsUseCase::getInstance(); });
    ScreenRegistry::add("TeamDriverInfoUseCase", [] { return TeamDriverInfoUseCase::getInstance(); });
    // The developer screens, started by a script's start line.
    ScreenRegistry::add("SpinTestUseCase", [] { return SpinTestUseCase::getInstance(); });
    ScreenRegistry::add("TestUseCase", [] { return TestUseCase::getInstance(); });
    registerMultiplayerScreens();
    registerTuningPages();
    addRacePages();
}

void connectFrontEnd() {
    FrontEndServices& services = FrontEndServices::get();
    // Whenever the main menu comes back, an on-line session left behind is closed: connections,
    // timers and the screens' status callbacks.
    services.stopLobbyClient = [] { VykOnline::stopLobbyClient(); };
    // The standings' return after a game dialog: connectTuningHub.
    services.setMultiplayerActive = [](bool active) { MultiplayerSettings::getSingletonPtr()->sessionActive = active; };
    services.releaseGameSettings = [] {
        SinglePlayerSettings::destroySingleton();  // each saves its file as it goes
        MultiplayerSettings::destroySingleton();
    };
    services.deleteDragRace = [] { DragRaceUseCase::destroyInstance(); };
    services.setReplayFromMainMenu = [](bool fromMenu) { ViewReplayUseCase::getInstance()->setFromMainMenu(fromMenu); };
    connectSavedGames();
    connectRunCost();
}

// The replay load and save dialogs load and save through the viewer. The dialogs name the
// replay folder in their own ways; the viewer's file sets always live in the game-file store's
// replay folder, under the plain name given.
void connectReplayViewer() {
    ReplayViewerHooks& hooks = ReplayViewerHooks::get();
    hooks.magic = ReplayFileSet::kMagic;
    hooks.version = ReplayFileSet::kVersion;
    hooks.loadReplay = [](const std::string&, const std::string& name, const std::string& extension, std::string& error) {
        ViewReplayUseCase* viewer = ViewReplayUseCase::getInstance();
        const bool loaded = viewer->loadReplay(name, extension);
        error = viewer->getLastError();
        return loaded;
    };
    hooks.saveReplay = [](const std::string&, const std::string& name, const std::string& extension, std::string& error) {
        ViewReplayUseCase* viewer = ViewReplayUseCase::getInstance();
        const bool saved = viewer->saveReplay(name, extension);
        error = viewer->getLastError();
        return saved;
    };
    // REPLAY after a run plays it in the replay viewer and comes back to the results.
    RaceReplayHandOver::install();
}

void connectRaceScreens() {
    // The HUD button row asks before leaving the race with the front end's confirm dialog.
    HUDButtonRowUseCase::services().showConfirmDialog = &ConfirmDialogUseCase::showConfirmDialog;
    // Race control puts the player's working tune on the car as it goes to the line, and asks
    // the class screen which class was chosen.
    RaceScreenPorts::Hooks& race = RaceScreenPorts::hooks();
    race.applyTuningToPlayerVehicle = [] { TuningMainSlidersUseCase::getInstance()->applyTuningToPlayerVehicle(); };
    race.chosenVehicleClass = [] { return VehicleClassUseCase::getInstance()->getVehicleClass(); };
    HUDTimeslipAdvanceUseCase::Services& advance = HUDTimeslipAdvanceUseCase::services();
    // After an on-line race, leaving goes back to the event selection the race came from.
    advance.mainMenu = []() -> VykApplication::UseCase* {
        VykApplication::UseCase* selection = ScreenRegistry::get("MultiplayerNewEventSelectUseCase");
        if (MultiplayerSettings::getSingletonPtr()->sessionActive && selection != nullptr && selection->isActive())
            return selection;
        return MainMenuUseCase::getInstance();
    };
    advance.gameMode = [] { return SinglePlayerSettings::getSingletonPtr()->getMode(); };
    advance.tellPlayer = [](const std::string& text) {
        ConfirmDialogUseCase::showConfirmDialog("Connection problem", text, "", "OK", nullptr, 0, 0);
    };
    // NEXT after a test run or a match race: the local competitor goes back to the pits for its
    // next run.
    advance.advanceLocalCompetitor = [] {
        if (Competitor* local = Competitor::findLocalCompetitor())
            local->postEvent(Competitor::GO_TO_PIT_LANE);
    };
    // The data-logger buttons of the results bar and the HUD row hand the run to the chart tool
    // suite, as the tuning page's button does: the run's telemetry is converted and the viewer
    // started on it; the page restores the game window once the viewer has closed.
    advance.startKorvexChart = [] {
        VykTelemetry::startKorvexChart(VykTelemetry::korvexClassName(HUDManager::services().vehicleClass()));
    };
    advance.isKorvexChartRunning = [] { return VykTelemetry::isKorvexChartRunning(0); };
    advance.restoreAfterKorvexChart = [] { VykTelemetry::restoreAfterKorvexChart(); };
    // What goes wrong in the hand-off ("<what failed>: <why>") is told in the game's own box, on
    // the game window it has given back: a desktop box has no display to show on in some games.
    VykTelemetry::setHandOffReporter([](const std::string& text) {
        const std::size_t colon = text.find(": ");
        ConfirmDialogUseCase::showFailure("DATA LOGGER", text.substr(0, colon),
                                          colon == std::string::npos ? std::string() : text.substr(colon + 2));
    });
    // On line the HUD manager hides the drag-race screen's HUD on every mode and ignores a
    // repeated strip or results mode; without this it took every on-line race for an off-line one.
    HUDManager::services().isOnline = [] { return MultiplayerSettings::getSingletonPtr()->sessionActive; };
    // The countdown of the pits and results: the local competitor's time-limit timer.
    TimerUseCase::Sources& timer = TimerUseCase::sources();
    timer.isOnline = [] { return MultiplayerSettings::getSingletonPtr()->sessionActive; };
    timer.singlePlayerMode = [] { return SinglePlayerSettings::getSingletonPtr()->getMode(); };
    timer.localTimer = [] {
        TimerUseCase::LocalTimer local;
        const Competitor* competitor = Competitor::findLocalCompetitor();
        if (competitor == nullptr)
            return local;
        local.state = int(competitor->getState());
        local.hasCompetitor = competitor->getIdleTimerElapsed(local.elapsed);
        return local;
    };
    // The full results tell the arena once that an on-line player's run is over: play is on line
    // while a multiplayer session is active.
    HUDFullResultsUseCase::Sources& results = HUDFullResultsUseCase::sources();
    results.isOnline = [] { return MultiplayerSettings::getSingletonPtr()->sessionActive; };
    results.sendExitTrack = [] { VykOnline::NetworkRace::instance().SendExitTrack(); };
    // An on-line race's close saves its replay through the viewer: the race's competitors and
    // track, then the file set under the race's name in the viewer's replay folder (where every
    // replay of the game lives, whatever folder the caller names).
    race.addReplayCompetitor = [](Competitor* competitor) { ViewReplayUseCase::getInstance()->addCompetitor(competitor); };
    race.setReplayTrack = [](const void* track) {
        const Track* raced = static_cast<const Track*>(track);
        ViewReplayUseCase::getInstance()->setTrackDescriptor(raced != nullptr ? raced->getTrackDescriptorPtr() : nullptr);
    };
    race.saveReplay = [](const std::string&, const std::string& name, const std::string& extension) {
        ViewReplayUseCase* viewer = ViewReplayUseCase::getInstance();
        if (!viewer->saveReplay(name, extension))
            std::fprintf(stderr, "Replay %s%s of the race not saved: %s\n", name.c_str(), extension.c_str(),
                         viewer->getLastError().c_str());
    };
    race.clearReplayCompetitors = [] { ViewReplayUseCase::getInstance()->clearCompetitors(); };
    // On line, the hub's answer to the new arena reservation chooses between these two.
    advance.eventLobby = [] { return ScreenRegistry::get("EventLobbyBackgroundUseCase"); };
    advance.newEventSelection = [] { return ScreenRegistry::get("MultiplayerNewEventSelectUseCase"); };
}

// The sound settings reach the engine-sound synthesizer.
void connectEngineSound() {
    EngineSoundHooks& engine = getEngineSoundHooks();
    engine.setPositionsUnchanged = [](bool unchanged) {
        VykSound::EngineSoundSynthesizer::getSingletonPtr()->setAbsolutePositions(unchanged);
    };
    engine.shutdown = [] { return VykSound::EngineSoundSynthesizer::getSingletonPtr()->shutdown(); };
    engine.initialize = [] { return VykSound::EngineSoundSynthesizer::getSingletonPtr()->initialize(false); };
    engine.setMasterVolume = [](float level) {
        VykSound::EngineSoundSynthesizer::getSingletonPtr()->setMasterVolume(level);
        return true;
    };
}

// A finished race's run goes into the player's records under the local human competitor's name
// and the record class of its car (a nitro car is top fuel; its wheelbase tells rail from funny
// car). Without a local competitor with a car the run records nothing.
void connectPlayerRecords() {
    PlayerRecords::localRunSource() = [](PlayerRecords::LocalRun& run) {
        const Competitor* local = Competitor::findLocalCompetitor();
        const VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
        if (car == nullptr)
            return false;
        run.driver = local->getName();
        run.topFuel = car->isNitroCar();
        run.wheelbase = car->getWheelbase();
        return true;
    };
}

// The tuning hub and its pages between runs: race control reaches the hub through the race
// screens' ports (the hub keeps its staging, lane and skip state while it is stopped and shows it
// on its next start, so every call reaches it, made when needed); the HUD manager switches the
// tuning screens' sensitivity and refreshes the open page; the standings get their place back
// when a game dialog opened from them closes, and learn whether a loaded game is the drag race's
// next event.
void connectTuningHub() {
    HUDManager::Services& hud = HUDManager::services();
    hud.setTuningSensitive = &TuningPages::setScreensSensitive;
    hud.refreshOpenTuningPage = &TuningPages::refreshOpenPages;
    RaceScreenPorts::Hooks& race = RaceScreenPorts::hooks();
    race.updateRoundTitle = [] { TuningBackgroundUseCase::getInstance()->updateRoundTitle(); };
    race.clearStatusText = [] { TuningBackgroundUseCase::getInstance()->clearStatusText(); };
    race.showSkipQualifyingButton = [](bool visible) {
        TuningBackgroundUseCase* hub = TuningBackgroundUseCase::getInstance();
        if (visible)
            hub->showSkipQualificationButton();
        else
            hub->hideSkipQualificationButton();
    };
    race.forceRunAction = [] { TuningBackgroundUseCase::getInstance()->requestStage(); };
    // Without this the standings stayed shrunk to nothing and deaf after a save.
    FrontEndServices::get().reactivateStandings = [] {
        if (StandingsUseCase* standings = StandingsUseCase::findInstance(); standings != nullptr && standings->isActive())
            standings->restoreScreen();
    };
    // A loaded saved game is the drag race's new event: the standings then stand down instead
    // of sending the player back to the pits of the event that was left.
    StandingsUseCase::services().newEventPending = [] {
        const DragRaceUseCase* race = DragRaceUseCase::findInstance();
        return race != nullptr && race->getContinueSeason();
    };
}

// The network race's game side and the settings the lobby client changes.
void connectOnline() {
    static VykOnline::RaceControlGame game;
    if (!VykOnline::NetworkRace::instance().game())
        VykOnline::NetworkRace::instance().setGame(&game);
    VykOnline::LobbySettingsHooks& hooks = VykOnline::lobbySettingsHooks();
    hooks.setReservedSession = [](const std::string& session) { MultiplayerSettings::getSingletonPtr()->sessionId = session; };
    hooks.clearOnlineFlag = [] { MultiplayerSettings::getSingletonPtr()->sessionActive = false; };
    // A lost hub or arena link is told to the player by the on-line screens.
    VykOnline::setConnectionLostHandler(&tellConnectionLost);
    // Told while the player's car is on the strip, the message took the driving keys and the car
    // stayed in first gear: it waits for the run's slip (or the race's end).
    VykOnline::setConnectionLostHold([] {
        const HUDManager* hud = HUDManager::findInstance();
        return hud != nullptr && hud->getMode() == HUDManager::kStrip;
    });
    // The tuning hub's words to the arena and the hub during an on-line race: the player is
    // announced when the hub starts, staging asks the arena for the run (its ignition then moves
    // the player on), a lane choice goes to both.
    TuningBackgroundUseCase::Network& hub = TuningBackgroundUseCase::network();
    // Announcing the player also marks its competitor active and names it after the customer id.
    hub.sendNewPlayer = [](Competitor*) { VykOnline::NetworkRace::instance().SendNewPlayer(); };
    hub.sendStaged = [] { VykOnline::NetworkRace::instance().SendEnterTrack(); };
    hub.sendLaneSelection = [](const std::string& lane) { VykOnline::sendLaneSelection(lane.c_str()); };
    hub.sendArenaLane = [](int lane) { VykOnline::NetworkRace::instance().SendLaneSelection(lane); };
}

// The developer test tools: the quick-run harness in place of the replay viewer when the
// developer switch asks for it, and the network-smoothing test for a developer's own build.
void connectDeveloperTools() {
    DeveloperToolHooks& hooks = DeveloperToolHooks::get();
    hooks.quickRunRequested = &isQuickRunRequested;
    hooks.runQuickRun = [](const std::string& setupName) {
        QuickRunManager manager;
        manager.runTestSetup(setupName);
    };
    hooks.runSmoothingTest = [](VykReplay::ReplayBuffer* recording, VORNCar* car, const std::string& logName) {
        NetTestManager manager(recording, car);
        manager.runSmoothingTest(logName);
    };
}

void connectDebugText() {
    VykGraphics::debugTextHook() = [](float x, float y, const std::string& text) {
        VykUi::drawDebugText(QmPoint2D(x, y), text);
    };
    VORNXNetworkGVMotion::overlayHook() = [](const std::string& face, int pointSize, float x, float y,
                                             const std::string& text) {
        // The remote car's overlay keeps one pattern, made on its first line.
        static const VykUi::FontPattern pattern = [&] {
            VykUi::FontPattern made;
            made.face = face;
            made.pointSize = pointSize;
            made.colors = VykUi::ColorSet(VykUi::ColorRgba{1.0f, 0.0f, 0.0f, 1.0f});  // as the other debug lines
            made.updateKey();
            return made;
        }();
        VykUi::drawDebugText(pattern, QmPoint2D(x, y), text);
    };
}

} // namespace

void wireGame() {
    registerScreens();
    connectFrontEnd();
    connectReplayViewer();
    connectRaceScreens();
    connectTuningHub();
    connectPlayerRecords();
    connectEngineSound();
    connectOnline();
    connectDeveloperTools();
    connectDebugText();
}

} // namespace VykVORNX
