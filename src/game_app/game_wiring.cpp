#include "game_app/game_wiring.h"

#include "content/multiplayer_settings.h"
#include "content/player_records.h"
#include "content/single_player_settings.h"
#include "content/sound_settings.h"
#include "content/video_settings.h"
#include "core/time/master_clock.h"
#include "core/usecase/failure_notice.h"
#include "devtools/developer_tools.h"
#include "devtools/net_test_manager.h"
#include "devtools/quick_run_manager.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/developer_tool_hooks.h"
#include "game/race/race.h"
#include "game/race/run_result_history.h"
#include "game/race/season.h"
#include "game/race/vornx_network_gv_motion.h"
#include "game_app/saved_game_connection.h"
#include "game_app/subsystem_types.h"
#include "game_app/vornx_application.h"
#include "graphics/debug_text.h"
#include "graphics/graphics_subsystem.h"
#include "media/engine_sound_synthesizer.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/race_control_game.h"
#include "online/web_forms.h"
#include "online/web_task.h"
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
#include "screens/career/time_slip_overhead_tree_use_case.h"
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
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/frontend/save_replay_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_display.h"
#include "screens/frontend/video_use_case.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/multiplayer_screens.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_lap_times_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_page.h"
#include "screens/race/hud_race_countdown_use_case.h"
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
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"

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
    wireSavedGames();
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
    RaceReplayHandOver::Viewer& handOver = RaceReplayHandOver::viewer();
    handOver.get = [] { return static_cast<VykApplication::UseCase*>(ViewReplayUseCase::getInstance()); };
    handOver.prepare = [](const std::vector<Competitor*>& competitors, VykResource::TrackDescriptor* track) {
        ViewReplayUseCase* replay = ViewReplayUseCase::getInstance();
        replay->clearCompetitors();
        for (Competitor* competitor : competitors)
            replay->addCompetitor(competitor);
        replay->setTrackDescriptor(track);
        replay->setFromMainMenu(false);
    };
    RaceReplayHandOver::install();
}

void connectRaceScreens() {
    // The HUD button row asks before leaving the race with the front end's confirm dialog.
    HUDButtonRowUseCase::services().showConfirmDialog = &ConfirmDialogUseCase::showConfirmDialog;
    // Race control asks the race screens through their ports, for the program's life.
    static RaceScreenPorts ports;
    RaceScreens::install(&ports);
    // Race control puts the player's working tune on the car as it goes to the line, and asks
    // the class screen which class was chosen.
    RaceScreenPorts::Hooks& race = RaceScreenPorts::hooks();
    race.applyTuningToPlayerVehicle = [] { TuningMainSlidersUseCase::getInstance()->applyTuningToPlayerVehicle(); };
    race.chosenVehicleClass = [] { return VehicleClassUseCase::getInstance()->getVehicleClass(); };
    HUDTimeslipAdvanceUseCase::Services& advance = HUDTimeslipAdvanceUseCase::services();
    // After an on-line race, leaving goes back to the event selection the race came from.
    advance.mainMenu = []() -> VykApplication::UseCase* {
        VykApplication::UseCase* selection = ScreenRegistry::get(screenName<"MultiplayerNewEventSelectUseCase">);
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
    // A time slip or record that could not be saved during a race is told in the game's own box,
    // over the full-screen window (tellFailure keeps it in logs/errors.txt).
    FailureNotice::get().show = [](const std::string& title, const std::string& message, const std::string& reason) {
        ConfirmDialogUseCase::showFailureBox(title, message, reason);
    };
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
    advance.eventLobby = [] { return ScreenRegistry::get(screenName<"EventLobbyBackgroundUseCase">); };
    advance.newEventSelection = [] { return ScreenRegistry::get(screenName<"MultiplayerNewEventSelectUseCase">); };
}

// The results page's on-line part: the session, the player's lane-list location, the hub and
// the arena reservation, and the clock of its waits on the hub.
void connectTimeSlipAdvance() {
    HUDTimeslipAdvanceUseCase::Services& advance = HUDTimeslipAdvanceUseCase::services();
    advance.isOnline = [] { return MultiplayerSettings::getSingletonPtr()->sessionActive; };
    advance.playerLocation = [] {
        const std::string& name = MultiplayerSettings::getSingletonPtr()->playerName;
        if (name.empty())
            return std::string();
        const VykOnline::LobbyRow* row = VykOnline::LaneListTable::getSingletonPtr()->findRow("CUSTID", name);
        const char* location = row != nullptr ? row->getString("LOCATION") : nullptr;
        return std::string(location != nullptr ? location : "");
    };
    advance.hubConnected = [] { return VykOnline::isHubConnected(); };
    advance.reserveArena = [] {
        return VykOnline::sendReserveArena(MultiplayerSettings::getSingletonPtr()->sessionId.c_str(), nullptr, nullptr);
    };
    advance.setHubReplyCallback = [](void (*callback)(const char*, const char*, void*), void* page) {
        VykOnline::setHubStatusCallback(callback, page);
    };
    advance.clearHubReplyCallback = [] { VykOnline::clearHubStatusCallback(); };
    // The game's own time, which the player sees pass: a loaded machine that runs fewer ticks a
    // second does not cut the wait on the hub short of the race's 30 s.
    advance.seconds = [] {
        const VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
        return clock != nullptr ? static_cast<double>(clock->getElapsed()) : 0.0;
    };
}

// The HUD's pages read the player's settings, the session and the program's run list.
void connectHudPages() {
    HUDLapTimesUseCase::Sources& lapTimes = HUDLapTimesUseCase::sources();
    lapTimes.runList = &HUDLapTimesUseCase::programRunList;
    lapTimes.playerName = [] {
        if (const MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr(); online != nullptr && online->sessionActive)
            return online->playerName;
        return SinglePlayerSettings::getSingletonPtr()->getPlayerName();
    };
    // Each shown local run joins the program's run list, which the lap-times page reads.
    HUDFullResultsUseCase::sources().appendToRunList = &addRunResult;
    HUDButtonRowUseCase::Services& row = HUDButtonRowUseCase::services();
    row.gameMode = [] { return SinglePlayerSettings::getSingletonPtr()->getMode(); };
    row.isMultiplayer = [] { return MultiplayerSettings::getSingletonPtr()->sessionActive; };
    // "PITS=" with the player's session, to the hub through the lobby client.
    row.sendPits = [] { VykOnline::sendPits(MultiplayerSettings::getSingletonPtr()->sessionId.c_str()); };
    HUDManager::Services& hud = HUDManager::services();
    hud.vehicleClass = [] { return SinglePlayerSettings::getSingletonPtr()->getVehicleClass(); };
    hud.skillLevel = [] { return SinglePlayerSettings::getSingletonPtr()->getSkill(); };
    TimeSlipOverheadTreeUseCase::Sources& tree = TimeSlipOverheadTreeUseCase::sources();
    tree.currentRace = &TimeSlipOverheadTreeUseCase::seasonRace;
    tree.lamp = &TimeSlipOverheadTreeUseCase::trackLamp;
}

// The race countdown's hub commands, the local competitor's timer and flags, and the season's
// current race.
void connectRaceCountdown() {
    HUDRaceCountdownUseCase::Services& countdown = HUDRaceCountdownUseCase::services();
    countdown.isOnline = [] { return MultiplayerSettings::getSingletonPtr()->sessionActive; };
    countdown.isEventMode = [] { return MultiplayerSettings::getSingletonPtr()->lobbyEventMode; };
    countdown.sendStage = [] { VykOnline::sendStage(MultiplayerSettings::getSingletonPtr()->sessionId.c_str()); };
    countdown.sendTuningComplete = [] { VykOnline::sendTuningComplete(); };
    countdown.sendLaneSelection = [](const std::string& lane) { VykOnline::sendLaneSelection(lane.c_str()); };
    countdown.localTimerElapsed = [](float& elapsed) {
        const TimerUseCase::LocalTimer local = TimerUseCase::sources().localTimer();
        elapsed = local.elapsed;
        return local.hasCompetitor;
    };
    countdown.stopLocalTimerAndReset = [] {
        if (Competitor* local = Competitor::findLocalCompetitor())
            local->stopTimerAndReset();
    };
    countdown.skipQualification = [] {
        if (Competitor* local = Competitor::findLocalCompetitor())
            local->setSkipQualification(true);
    };
    const auto currentRace = []() -> Race* {
        Season* season = Season::getCurrent();
        return season != nullptr ? season->getCurrentRace() : nullptr;
    };
    countdown.localLaneInCurrentRace = [currentRace]() -> int {
        const Race* race = currentRace();
        const Competitor* local = Competitor::findLocalCompetitor();
        if (race == nullptr || local == nullptr)
            return -1;
        return race->getLeft() == local ? 0 : race->getRight() == local ? 1 : -1;
    };
    countdown.swapCurrentRaceLanes = [currentRace] {
        if (Race* race = currentRace())
            race->swapLanes();
    };
    countdown.beginCurrentRace = [currentRace] {
        if (Race* race = currentRace())
            race->begin();
    };
}

// The video option screens reach the graphics subsystem; without one there is no device and
// every switch fails.
void connectVideoDisplay() {
    const auto graphics = [] { return VykGraphics::GraphicsSubsystem::getSingletonPtr(); };
    VideoDisplay& display = VideoDisplay::get();
    display.devices = [graphics] {
        std::vector<VykGraphics::DisplayDevice*> list;
        if (graphics() != nullptr)
            for (VykGraphics::DisplayDevice* device : graphics()->getDisplayDevices())
                list.push_back(device);
        return list;
    };
    display.currentDevice = [graphics] { return graphics() ? graphics()->getCurrentDisplayDevice() : nullptr; };
    display.isWindowed = [graphics] { return graphics() ? graphics()->isWindowed() : true; };
    display.fullScreenMode = [graphics] { return graphics() ? graphics()->getFullScreenMode() : VykGraphics::DisplayMode(); };
    display.windowMode = [graphics] { return graphics() ? graphics()->getWindowedMode() : VykGraphics::DisplayMode(); };
    display.setDisplayMode = [graphics](const VykGraphics::DisplayMode& mode) {
        return graphics() != nullptr && graphics()->setDisplayMode(mode);
    };
    display.fullScreenAntiAliasing = [graphics] { return graphics() != nullptr && graphics()->getFullScreenAA(); };
    display.setFullScreenAntiAliasing = [graphics](bool on) {
        if (graphics() != nullptr)
            graphics()->setFullScreenAA(on);
    };
}

// The multiplayer screens' calls that leave the process: the on-line client's start, the web
// forms (run on a worker with copies of what they need), the account key and the hub's commands.
// The account's save to Client.ini failed (its temporary taken, a full disk): told in the game's
// own box and kept in logs/errors.txt; the log-in goes on with the account held in memory.
void tellClientSettingsSave(const std::string& failure) {
    if (!failure.empty())
        tellFailure("SAVE ERROR", "The on-line account could not be saved", failure);
}

void connectOnlinePorts() {
    Multiplayer::OnlinePorts& ports = Multiplayer::OnlinePorts::get();
    ports.startLobbyClient = [] { return VykOnline::stepLobbyClientStart(); };
    ports.cancelWebExchange = [] {
        VykOnline::cancelLobbyClientStart();
        VykOnline::cancelForm();
    };
    ports.retrieveAccount = [](const std::string& name, const std::string& password, VykOnline::FormReplyCallback callback,
                         void* context) {
        VykOnline::runFormInBackground(
            [name, password, address = VykOnline::NetManager::gAuthenticateUrl](VykOnline::FormReplyCallback reply,
                                                                                 void* items) {
                VykOnline::AccountRetrieveForm form("VORNX", address);
                if (!name.empty())
                    form.customerId = name;
                if (!password.empty())
                    form.password = password;
                form.run(reply, items);
            },
            callback, context);
    };
    ports.acceptAccountKey = [](const std::string& key) {
        using VykOnline::NetManager;
        if (!NetManager::SetProperties(NetManager::gCustomerId.c_str(), NetManager::gPassword.c_str(), key.c_str(),
                                       NetManager::gRememberPassword))
            return false;
        tellClientSettingsSave(NetManager::SaveProperties("Client.ini"));
        VykOnline::beginHubConnection(nullptr, nullptr);
        return true;
    };
    ports.createAccount = [](const std::vector<std::pair<std::string, std::string>>& fields, VykOnline::FormReplyCallback callback,
                       void* context) {
        VykOnline::runFormInBackground(
            [fields, address = VykOnline::NetManager::gNewAccountUrl](VykOnline::FormReplyCallback reply, void* items) {
                VykOnline::AccountCreationForm form("VORNX", address);
                for (const auto& [name, value] : fields)
                    form.setField(name, value);
                form.submit(reply, items);
            },
            callback, context);
    };
    ports.createEvent = [](const std::vector<std::pair<std::string, std::string>>& fields, VykOnline::FormReplyCallback callback,
                     void* context) {
        VykOnline::runFormInBackground(
            [fields, agent = VykOnline::NetManager::gApplicationName,
             address = VykOnline::NetManager::gEventCreationUrl](VykOnline::FormReplyCallback reply, void* items) {
                VykOnline::EventCreationForm form(agent, address);
                for (const auto& [name, value] : fields)
                    form.setField(name, value);
                form.submit(reply, items);
            },
            callback, context);
    };
    ports.sendLobbyCommand = [](const std::string& command, const std::string& argument) {
        if (command == "VEHICLE_SELECTION") return VykOnline::sendVehicleSelection(argument.c_str());
        if (command == "READY") return VykOnline::sendReady();
        if (command == "START_EVENT") return VykOnline::sendStartEvent();
        if (command == "EJECT_COMPETITOR") return VykOnline::sendEjectCompetitor(argument.c_str());
        if (command == "STAGE") return VykOnline::sendStage(argument.c_str());
        if (command == "PITS") return VykOnline::sendPits(argument.c_str());
        if (command == "TUNING_COMPLETE") return VykOnline::sendTuningComplete();
        if (command == "CANCEL_EVENT_CREATION") return VykOnline::sendCancelEventCreation(argument.c_str());
        return false;
    };
    // The client runs and its hub link is gone: a hub that closed (or dropped) its connection.
    ports.hubLost = [] { return VykOnline::NetManager::gNetworkAvailable && VykOnline::NetManager::gHubSocket == 0; };
    ports.storeNewAccount = [](const std::string& name, const std::string& password, const std::string& key) {
        using VykOnline::NetManager;
        // The password stays out of Client.ini: the remember flag stays the player's choice.
        if (!NetManager::SetProperties(name.c_str(), password.c_str(), key.c_str(), NetManager::gRememberPassword))
            return false;
        tellClientSettingsSave(NetManager::SaveProperties("Client.ini"));
        return true;
    };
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
    // The tuning pages read and change the local player's race car, when there is one.
    TuningMainSlidersUseCase::PlayerCar& playerCar = TuningMainSlidersUseCase::playerCar();
    playerCar.tune = []() -> const VykResource::TuningDescriptor* {
        const Competitor* local = Competitor::findLocalCompetitor();
        const VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
        return car != nullptr ? car->getTuning() : nullptr;
    };
    playerCar.apply = [](const VykResource::TuningDescriptor& tune) {
        const Competitor* local = Competitor::findLocalCompetitor();
        if (VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr)
            car->applyTuning(&tune);
    };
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
    StandingsUseCase::services().mainMenu = []() -> VykApplication::UseCase* { return MainMenuUseCase::getInstance(); };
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
    hub.sessionActive = [] {
        const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
        return settings != nullptr && settings->sessionActive;
    };
    // Announcing the player also marks its competitor active and names it after the customer id.
    hub.sendNewPlayer = [](Competitor*) { VykOnline::NetworkRace::instance().SendNewPlayer(); };
    hub.sendStaged = [] { VykOnline::NetworkRace::instance().SendEnterTrack(); };
    hub.sendLaneSelection = [](const std::string& lane) { VykOnline::sendLaneSelection(lane.c_str()); };
    hub.sendArenaLane = [](int lane) { VykOnline::NetworkRace::instance().SendLaneSelection(lane); };
    // A network event's vehicle choice reaches the hub.
    PlayerVehicleSelectUseCase::network().sendVehicleSelection = [](const std::string& guid) {
        VykOnline::sendVehicleSelection(guid.c_str());
    };
    connectOnlinePorts();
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

// The game dialogs save and load through race control's current season; a load before any
// season exists makes a new season from the file and starts the drag race on the loaded
// settings. The run cost screen shows the local player's balance.
void wireSavedGames() {
    SavedGameSeason& season = SavedGameSeason::get();
    season.exists = &SavedGames::exists;
    season.write = &SavedGames::write;
    season.readIntoCurrent = &SavedGames::readIntoCurrent;
    season.readIntoNew = &SavedGames::readIntoNew;
    season.startLoaded = &SavedGames::startLoaded;
    season.continueLoaded = &SavedGames::continueLoaded;
    DragRaceUseCase::seasonLeft() = &SavedGames::keepLeft;
    BudgetUseCase::localMoney() = &SavedGames::localMoney;
}

// The interface's own settings and sounds: a widget's state sound plays once through the sound
// subsystem, the interface volume reaches the UI subsystem, each while it exists; a texture detail
// chosen in the options changes the engine's and the cars' texture folders.
void wireInterface() {
    VykUi::Widget::soundHook() = [](const std::string& sound, float volume) {
        if (Win32SoundSubsystem* subsystem = Win32SoundSubsystem::getSingletonPtr())
            subsystem->playOneShot(sound, volume);
    };
    SoundSettings::uiVolumeHook() = [](float volume) {
        if (VykUi::UISubsystem* ui = VykUi::UISubsystem::getInstanceOrNull())
            ui->setSoundVolume(volume);
    };
    VideoSettings::applyDetailLevelsHook() = &VORNXApplication::setTextureDetail;
}

void wireGame() {
    registerScreens();
    connectFrontEnd();
    connectVideoDisplay();
    connectReplayViewer();
    connectRaceScreens();
    connectTimeSlipAdvance();
    connectHudPages();
    connectRaceCountdown();
    connectTuningHub();
    connectPlayerRecords();
    connectEngineSound();
    connectOnline();
    connectDeveloperTools();
    connectDebugText();
    wireInterface();
}

} // namespace VykVORNX
