#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/render/qm_dx8_renderer.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "dynamics/core/dynamics_simulator.h"
#include "files/resources/ai_pers_descriptor.h"
#include "files/resources/profile_descriptor.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/resources/vid_mapping_descriptor.h"
#include "game_app/game_wiring.h"
#include "game_app/subsystem_types.h"
#include "graphics/font_data.h"
#include "graphics/qm_resources.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"
#include "game_app/wiring_check.h"
#include "core/usecase/screen_registry.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_race_countdown_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/timer_use_case.h"
#include "content/player_records.h"
#include "screens/race/race_screen_ports.h"
#include "screens/replay/view_replay_use_case.h"
#include "game/race/competitor.h"
#include "screens/career/standings_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "screens/frontend/load_game_use_case.h"
#include "screens/frontend/save_game_use_case.h"
#include "input/devices/device_event_demultiplexor.h"
#include "platform/dinput/scripted_input.h"
#include "telemetry/korvex_hand_off.h"
#include "telemetry/telemetry_subsystem.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/widget.h"
#include "content/multiplayer_settings.h"
#include "media/engine_sound_synthesizer.h"
#include "online/arena_client_protocol.h"
#include "online/net_manager.h"
#include "online/online_test_support.h"
#include "online/wocket.h"
#include "support/online_peer/peer_socket.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace VykVORNX;

namespace {
// A simulator that records the pass of every step the dynamics subsystem gives it.
struct PassRecorder : VykDynamics::DynamicsSimulator {
    std::vector<int> passes;
    void step(int pass) override { passes.push_back(pass); }
};
} // namespace

namespace {

namespace fs = std::filesystem;

// Each test starts the game in a folder of its own, which holds the data the test gives it.
class Game : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VELTHAR_SCRIPT");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        VykTest::useNullSoundDriver();
        _previousFolder = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vyk_game_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::current_path(folder);
        fs::create_directory(folder / "Data");
        // The font server needs the default font and its texture.
        for (const char* file : {"Data/Fonts/default.font", "Data/Fonts/default.tga"})
            copy(std::string(VYK_RUN_DIR) + "/" + file, file);
        // The main menu and its exit dialog; without them the menu ends the game at once.
        for (const char* file : {"Data/Screens/MainMenu.sdf", "Data/Screens/GeneralError.sdf", "Data/Screens/GeneralMessage.sdf"})
            copy(std::string(VYK_RUN_DIR) + "/" + file, file);
        VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
        makeApplication();
    }
    // The game as run() starts it: the window is shown before init sets the display mode.
    void makeApplication() {
        application = std::make_unique<VORNXApplication>("Race", "RACE");
        VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getWindow()->show();
    }
    void TearDown() override {
        application.reset();
        // A game made without run() leaves its subsystems' timers queued for deletion, which
        // run() itself empties; the next test's game would otherwise inherit them.
        VykTime::TimerFactory::deleteQueuedTimers();
        fs::current_path(_previousFolder);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    DX8GraphicsSubsystem& graphics() { return *DX8GraphicsSubsystem::getSingletonPtr(); }
    // The current device offers exactly these full-screen modes (width, height, bits).
    void offerModes(const std::vector<std::array<int, 3>>& list) {
        VykGraphics::DisplayDevice* device = graphics().getCurrentDisplayDevice();
        for (DisplayMode* mode : device->modes)
            delete mode;
        device->modes.clear();
        for (const auto& m : list)
            device->modes.push_back(new DisplayMode(m[0], m[1], m[2], true, device, true));
    }
    const DisplayMode& currentMode() {
        return graphics().isFullScreen() ? graphics().getFullScreenMode() : graphics().getWindowedMode();
    }
    Win32SoundSubsystem& sound() { return *Win32SoundSubsystem::getSingletonPtr(); }
    VykPlatform::MessagePump& pump() {
        return VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump();
    }
    VykApplication::ShellSubsystems& shell() {
        return VykApplication::SubsystemFactory::getSingletonPtr()->getShellSubsystems();
    }
    VykUi::UiVirtualInputDevice& uiDevice() { return *VykUi::UISubsystem::getSingletonPtr()->getUiDevice(); }
    // A game with one keyboard, initialised, its clock running and its devices acquired.
    void startWithKeyboard(VykDInput::InputGuid& keyboard) {
        devices.emplace();
        keyboard = devices->addKeyboard();
        shell().initializeInput();
        ASSERT_TRUE(application->init());
        VykTime::MasterClock::getSingletonPtr()->start();
        shell().acquireInputDevices();
    }

    void write(const std::string& name, const std::string& text) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    void copy(const std::string& from, const std::string& name) {
        fs::create_directories((folder / name).parent_path());
        fs::copy_file(from, folder / name, fs::copy_options::overwrite_existing);
    }

    fs::path folder;
    // Scripted devices, when a test makes them; kept until the game has gone.
    std::optional<VykDInput::ScriptedInputSystem> devices;
    std::unique_ptr<VORNXApplication> application;

private:
    fs::path _previousFolder;
};

// A player settings file with the given display mode and sizes (full screen, then windowed).
std::string settingsText(const std::string& mode, const std::string& full, const std::string& window) {
    auto size = [](const std::string& whb) {
        std::istringstream in(whb);
        std::string w, h, b;
        in >> w >> h >> b;
        return "\t\tWidth = " + w + ";\n\t\tHeight = " + h + ";\n\t\tbpp = " + b + ";\n";
    };
    return "DisplayName = \"Player\";\nVideoSystem = {\n\tDevice = \"\";\n\tMode = " + mode +
           ";\n\tFullScreen = {\n" + size(full) + "\t}\n\tWindow = {\n" + size(window) +
           "\t}\n\tWBuffer = false;\n\tMipMap = true;\n\tFilter = Bilinear;\n\tFullScreenAA = false;\n}\n"
           "SoundSystem = {\n\tEnabled = true;\n\tProvider = \"\";\n\tMasterVolume = 1;\n\tUIVolume = 0.8;\n"
           "\tMusicVolume = 0.5;\n\tHighQuality = false;\n}\nOptions = {\n\tShadows = true;\n\tEnviroMap = true;\n"
           "\tViewDistance = 1;\n\tSkidMarks = true;\n\tParticles = true;\n\tTextureDetail = \"Medium\";\n}\n"
           "Game = {\n\tUnlocked = {\n\t}\n\tSingleEventUnlocked = false;\n\tCameraChoice = 0;\n}\n"
           "InputConfigCarFile = \"vid-car\";\nInputConfigCameraFile = \"vid-camera\";\n";
}

} // namespace

TEST_F(Game, InitBuildsTheGameInOrder) {
    ASSERT_TRUE(application->init());
    EXPECT_TRUE(application->isInitialised());

    // No data.zip here: a root that does not exist is left out.
    const std::vector<std::string> roots = {folder.string() + "\\Data\\", folder.string() + "\\"};
    EXPECT_EQ(FileSubsystem::getSingletonPtr()->getRoots(), roots);

    const DisplayMode& mode = currentMode();
    EXPECT_EQ(mode.name, "800 x 600 x 16");
    EXPECT_TRUE(mode.fullScreen) << "full screen unless the developer mode is on";
    ASSERT_NE(graphics().getRenderer(), nullptr);
    EXPECT_FLOAT_EQ(graphics().getBackgroundColour()[1], 0.3f);
    EXPECT_EQ(graphics().getDX8Renderer()->GetClearColor(), 0xFF4C4C4Cu) << "0.3 grey, opaque";

    EXPECT_TRUE(CollisionSubsystem::exists());
    EXPECT_TRUE(DynamicsSubsystem::exists());
    EXPECT_TRUE(TelemetrySubsystem::exists());
    EXPECT_TRUE(VykAi::AiSubsystem::exists());
    EXPECT_NE(DShowVideoSubsystem::getSingletonPtr(), nullptr);
    EXPECT_NE(FontServer::getInstance(), nullptr);
    // The intro video plays in front of the main menu, which comes up when it ends.
    ASSERT_NE(VykApplication::UseCaseSubsystem::getSingletonPtr()->top(), nullptr);
    EXPECT_EQ(VykApplication::UseCaseSubsystem::getSingletonPtr()->top()->getName(), "VideoUseCase");
    EXPECT_TRUE(MainMenuUseCase::getInstance()->isActive());

    VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    EXPECT_TRUE(clock->rateEstimate);
    EXPECT_FLOAT_EQ(clock->rateFilter.getCutoffFrequency(), 0.05f);
    EXPECT_FLOAT_EQ(sound().getVolume(2), 0.5f);
    EXPECT_EQ(sound().getPlaylist().getTracks().size(), 10u);
    EXPECT_TRUE(sound().getPlaylist().looping);
    EXPECT_EQ(getGraphicsEngineSettings().commonFolder, "..\\Common\\");

    EXPECT_FALSE(application->init()) << "a second init does nothing";
}

// The start-up check on the game as init wires it: every hook member the shipped game can call
// has a target and every screen name a screen looks up is registered.
TEST_F(Game, TheStartUpCheckPassesOnTheShippedWiring) {
    ASSERT_TRUE(application->init()) << "init runs the check and would stop on a gap";
    std::string gaps;
    for (const std::string& gap : wiringGaps())
        gaps += gap + "\n";
    EXPECT_EQ(gaps, "");
}

// The sound settings reach the synthesizer; without this link the provider choice never changes
// how engine sounds are placed.
TEST_F(Game, TheSoundSettingsReachTheEngineSoundSynthesizer) {
    ASSERT_TRUE(application->init());
    VykSound::EngineSoundSynthesizer* synthesizer = VykSound::EngineSoundSynthesizer::getSingletonPtr();
    for (bool unchanged : {false, true}) {
        getEngineSoundHooks().setPositionsUnchanged(unchanged);
        EXPECT_EQ(synthesizer->getAbsolutePositions(), unchanged);
    }
    EXPECT_FALSE(getEngineSoundHooks().shutdown());  // not running: nothing to stop
}

// Race control talks to the race screens' ports only; wired, they reach the tuning hub, made for
// the purpose when it does not exist yet, so a flag set before the hub is first shown is not lost.
TEST_F(Game, RaceControlReachesTheTuningHubThroughTheRaceScreenPorts) {
    ASSERT_TRUE(application->init());
    delete TuningBackgroundUseCase::findInstance();
    RaceScreens& race = RaceScreens::get();
    race.showSkipQualifyingButton(true);
    TuningBackgroundUseCase* hub = TuningBackgroundUseCase::findInstance();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->isSkipQualificationShown());
    race.updateRoundTitle();
    EXPECT_TRUE(hub->isStagingEnabled());
    race.clearStatusText();
    EXPECT_FALSE(hub->isStagingEnabled());
    race.showSkipQualifyingButton(false);
    EXPECT_FALSE(hub->isSkipQualificationShown());
    race.showSkipQualifyingButton(true);
    race.forceRunAction();  // a forced stage moves the player on and drops the skip button
    EXPECT_FALSE(hub->isSkipQualificationShown());
}

// SAVE_GAME and LOAD_GAME shrink the standings to nothing and make them deaf while the dialog is
// up; the dialogs' stop calls the standings back. Unconnected, the standings stayed shrunk and
// deaf after a save, and Continue could no longer be pressed. Without a drag race no loaded game
// waits, so NEXT sends the player back to the pits.
TEST_F(Game, AGameDialogClosingOverTheStandingsGivesThemBackTheirPlaceAndInput) {
    copy(std::string(VYK_RUN_DIR) + "/Data/Screens/StandingsHUD.sdf", "Data/Screens/StandingsHUD.sdf");
    ASSERT_TRUE(application->init());
    const auto fullScreen = [](const VykUi::Widget& screen) {
        const auto& region = screen.getActiveRegion();
        return region.left == 0.0f && region.top == 1.0f && region.right == 1.0f && region.bottom == 0.0f;
    };
    StandingsUseCase* standings = StandingsUseCase::getInstance();
    standings->start();
    VykUi::Widget* screen = standings->getScreen(0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(fullScreen(*screen));
    screen->setBounds(QmPoint2D(0, 0), QmPoint2D(0, 0));
    screen->setSensitive(false, false);
    FrontEndServices::get().reactivateStandings();
    EXPECT_TRUE(fullScreen(*screen));
    EXPECT_TRUE(screen->isSensitive());
    // A dialog closing while the standings are not up (opened from the main menu) leaves them be.
    standings->stop();
    screen->setBounds(QmPoint2D(0, 0), QmPoint2D(0, 0));
    FrontEndServices::get().reactivateStandings();
    EXPECT_FALSE(fullScreen(*screen));
    EXPECT_FALSE(StandingsUseCase::services().newEventPending());
}

// Each hook table's list names every member the table declares: the listed members lie end to
// end and fill the table, so a member declared without its line in the list (which the start-up
// check would then never see) leaves a hole, and one listed twice an overlap.
TEST(WiringCheck, EachHookTableListsEveryMemberItDeclares) {
    for (const HookTable& table : gameHookTables()) {
        std::vector<HookTable::Member> members = table.members;
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
        std::size_t end = 0;
        for (const HookTable::Member& member : members) {
            EXPECT_EQ(member.offset, end) << table.name << ": bytes " << end << " to " << member.offset << " before "
                                          << member.name << " are no listed member's";
            end = std::max(end, member.offset + member.size);
        }
        EXPECT_EQ(end, table.size) << table.name << ": bytes " << end << " to " << table.size << " are no listed member's";
    }
}

// A table the check's own file never names, registered beside its accessor as every table is,
// is walked all the same: its unset member is a gap. A hand-kept list let such a table through.
struct TableNoListNames {
    std::function<void()> act = [] {};
    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("act", act);
    }
};
TableNoListNames& tableNoListNames() {
    static TableNoListNames table;
    return table;
}
const HookTableRegistration registeredTableNoListNames{"TableNoListNames", &tableNoListNames};

TEST(WiringCheck, ATableRegisteredBesideItsAccessorIsChecked) {
    const std::vector<std::string> before = wiringGaps();
    tableNoListNames().act = nullptr;
    std::vector<std::string> gaps = wiringGaps();
    tableNoListNames().act = [] {};
    EXPECT_NE(std::find(gaps.begin(), gaps.end(), "hook TableNoListNames.act"), gaps.end());
    gaps.erase(std::remove(gaps.begin(), gaps.end(), "hook TableNoListNames.act"), gaps.end());
    EXPECT_EQ(gaps, before);
}

// A screen name looked up anywhere in the linked code is one the check asks the registry for,
// though the check's own file names none: the name this test looks up below is checked the moment
// the test is linked, and a name the game's screens look up is found the same way. Entered, it
// passes; not entered, it is a gap and its lookup an error naming it. A hand-kept list of the
// names let a lookup added without its line through to the player.
const bool enteredWiringFixtureScreen = (ScreenRegistry::add("WiringFixtureScreen", nullptr), true);

TEST(WiringCheck, EveryScreenNameTheCodeLooksUpIsChecked) {
    ASSERT_TRUE(enteredWiringFixtureScreen);
    const std::vector<std::string> looked = screenNamesLookedUp();
    for (const char* name : {"WiringFixtureScreen", "StandingsUseCase", "TuningMiscUseCase",
                             "MultiplayerNewEventSelectUseCase", "HUDFullResultsUseCase", "SaveReplayUseCase"})
        EXPECT_NE(std::find(looked.begin(), looked.end(), name), looked.end()) << name << " is looked up but not checked";
    EXPECT_TRUE(std::is_sorted(looked.begin(), looked.end()));
    EXPECT_EQ(std::adjacent_find(looked.begin(), looked.end()), looked.end()) << "each name once";

    const std::vector<std::string> before = wiringGaps();
    ScreenRegistry::remove("WiringFixtureScreen");
    std::vector<std::string> gaps = wiringGaps();
    EXPECT_THROW(ScreenRegistry::get(screenName<"WiringFixtureScreen">), VykError::Error);
    ScreenRegistry::add("WiringFixtureScreen", nullptr);
    EXPECT_NE(std::find(gaps.begin(), gaps.end(), "screen WiringFixtureScreen"), gaps.end());
    gaps.erase(std::remove(gaps.begin(), gaps.end(), "screen WiringFixtureScreen"), gaps.end());
    EXPECT_EQ(gaps, before);
    EXPECT_EQ(ScreenRegistry::get(screenName<"WiringFixtureScreen">), nullptr) << "entered again, it answers";
}

// A copy of the shipped wiring with one hook member left unset, or one looked-up screen name not
// registered, fails the check with an error naming it; a lookup of a name nobody registered is
// an error naming it too, not a silent no-op.
// Members that once answered a constant of their own (the countdown's, the HUD manager's on-line
// flag, the standings' question), hooks outside the tables and the race screens fail it as well
// when unwired.
TEST_F(Game, TheStartUpCheckNamesAnUnsetHookAndAMissingScreen) {
    ASSERT_TRUE(application->init());
    const auto unwired = [](const char* name, auto& hook) {
        const auto kept = hook;
        hook = nullptr;
        try {
            checkGameWiring();
            ADD_FAILURE() << "unset " << name << " passed the check";
        } catch (const VykError::Error& error) {
            EXPECT_NE(error.getMessage().find(std::string("hook ") + name), std::string::npos) << error.getMessage();
        }
        hook = kept;
        EXPECT_NO_THROW(checkGameWiring()) << name;
    };
    unwired("HUDTimeslipAdvanceUseCase.advanceLocalCompetitor", HUDTimeslipAdvanceUseCase::services().advanceLocalCompetitor);
    unwired("TimerUseCase.localTimer", TimerUseCase::sources().localTimer);
    unwired("HUDManager.isOnline", HUDManager::services().isOnline);
    unwired("StandingsUseCase.newEventPending", StandingsUseCase::services().newEventPending);
    unwired("PlayerRecords.localRunSource", PlayerRecords::localRunSource());
    unwired("DragRaceUseCase.seasonLeft", DragRaceUseCase::seasonLeft());
    unwired("Widget.soundHook", VykUi::Widget::soundHook());
    unwired("VideoSettings.applyDetailLevelsHook", VideoSettings::applyDetailLevelsHook());
    unwired("SoundSettings.uiVolumeHook", SoundSettings::uiVolumeHook());
    // Race control's screens are installed by the root too; none installed fails the check, and
    // a race that asked them then would meet an error, not a screen that silently does nothing.
    unwired("RaceScreens", RaceScreens::installed());
    RaceScreens* const installed = RaceScreens::installed();
    RaceScreens::install(nullptr);
    EXPECT_THROW(RaceScreens::get(), VykError::Error);
    RaceScreens::install(installed);

    ScreenRegistry::remove("SaveGameUseCase");
    const std::vector<std::string> gaps = wiringGaps();
    EXPECT_EQ(gaps, std::vector<std::string>{"screen SaveGameUseCase"});
    try {
        ScreenRegistry::get(screenName<"SaveGameUseCase">);
        ADD_FAILURE() << "an unregistered name answered";
    } catch (const VykError::Error& error) {
        EXPECT_NE(error.getMessage().find("\"SaveGameUseCase\""), std::string::npos) << error.getMessage();
    }
    ScreenRegistry::add("SaveGameUseCase", [] { return SaveGameUseCase::getInstance(); });
    EXPECT_TRUE(wiringGaps().empty());
}

// An on-line race's close hands its competitors and track to the replay viewer and saves the
// replay as NetworkReplay.rpl in the replay folder of the player's game files; the viewer then
// forgets the competitors, so a later save holds none of them.
TEST_F(Game, TheRaceCloseHooksSaveTheNetworkReplayThroughTheViewer) {
    ASSERT_TRUE(application->init());
    Competitor local(3, nullptr, "racer1", "Pro Stock", 0, true, false, std::nullopt);
    Competitor remote(3, nullptr, "rival", "Pro Stock", 7, false, false, std::nullopt);
    local._vehicleGuid = "{6A1C5D3E-0B7F-4E21-9C44-1D2E3F405161}";
    remote._vehicleGuid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    RaceScreens& screens = RaceScreens::get();
    screens.addCompetitor(&local);
    screens.addCompetitor(&remote);
    screens.setTrackDescriptor(nullptr);
    screens.saveReplay("userData\\Replay", "NetworkReplay", ".rpl");
    screens.clearCompetitors();
    fs::path replay;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() == "NetworkReplay.rpl")
            replay = entry.path();
    ASSERT_FALSE(replay.empty()) << ViewReplayUseCase::getInstance()->getLastError();
    std::string parent = replay.parent_path().filename().string();
    std::transform(parent.begin(), parent.end(), parent.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(parent, "replay");
    // The header names each competitor's vehicle: one saved with none is shorter.
    EXPECT_TRUE(ViewReplayUseCase::getInstance()->saveReplay("Empty", ".rpl"));
    EXPECT_LT(fs::file_size(replay.parent_path() / "Empty.rpl"), fs::file_size(replay))
        << "the viewer kept the race's competitors";
}

// The results page's wait on the hub counts the game's own time: its clock follows the master
// clock's game seconds, however little real time passes (a wall clock read here ended or
// stretched the wait at a loaded or paused machine's whim).
TEST_F(Game, TheResultsPageWaitsOnGameTime) {
    ASSERT_TRUE(application->init());
    const auto& seconds = HUDTimeslipAdvanceUseCase::services().seconds;
    const double before = seconds();
    VykTime::MasterClock::getSingletonPtr()->advance(0.25f);
    VykTime::MasterClock::getSingletonPtr()->advance(0.25f);
    EXPECT_NEAR(seconds() - before, 0.5, 1e-4);
}

namespace {

// What the hub hears from the game's session "abc", up to a whole line; the network state is put
// back after each.
std::string hubHears(const std::function<void()>& command) {
    VykOnline::NetManager::gCustomerId = "abc";
    const std::string received = VykTest::Online::hubHears(command);
    VykTest::Online::resetNetworkState();
    return received;
}

} // namespace

// The countdown's and the button row's connections as the game makes them: the local
// competitor's idle time-out stopped (which moves it on to its tow) and its skip flag; on line the
// hub hears the player through the lobby client: "STAGE=" with the session, "TUNING_COMPLETE",
// the lane word and the row's "PITS=".
TEST_F(Game, TheCountdownAndTheButtonRowReachTheCompetitorAndTheHub) {
    ASSERT_TRUE(application->init());
    const HUDRaceCountdownUseCase::Services& countdown = HUDRaceCountdownUseCase::services();
    auto local = std::make_unique<Competitor>(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
    local->setActive(true);
    ASSERT_EQ(local->getState(), Competitor::IN_PIT_LANE);
    countdown.stopLocalTimerAndReset();
    EXPECT_EQ(local->getState(), Competitor::TOWING);
    EXPECT_FALSE(local->skipsQualification());
    countdown.skipQualification();
    EXPECT_TRUE(local->skipsQualification());

    MultiplayerSettings* multiplayer = MultiplayerSettings::getSingletonPtr();
    multiplayer->sessionActive = true;
    multiplayer->sessionId = "12";
    multiplayer->lobbyEventMode = true;
    EXPECT_TRUE(countdown.isOnline());
    EXPECT_TRUE(countdown.isEventMode());
    EXPECT_EQ(hubHears(countdown.sendStage), "STAGE=abc,12\n");
    EXPECT_EQ(hubHears(countdown.sendTuningComplete), "TUNING_COMPLETE\n");
    EXPECT_EQ(hubHears([&countdown] { countdown.sendLaneSelection("Right"); }), "LANE_SELECTION=Right\n");
    EXPECT_EQ(hubHears(HUDButtonRowUseCase::services().sendPits), "PITS=abc,12\n");
    multiplayer->sessionActive = false;
    multiplayer->lobbyEventMode = false;
}

// The HUD button row's SAVE_GAME and LOAD_GAME open the game dialogs: they are found in the one
// screen registry where the front end registers them.
TEST_F(Game, TheHudRowFindsTheGameDialogsInTheOneRegistry) {
    ASSERT_TRUE(application->init());
    EXPECT_EQ(ScreenRegistry::get(screenName<"SaveGameUseCase">), SaveGameUseCase::getInstance());
    EXPECT_EQ(ScreenRegistry::get(screenName<"LoadGameUseCase">), LoadGameUseCase::getInstance());
    EXPECT_EQ(ScreenRegistry::get(screenName<"TimerUseCase">)->getName(), "TimerUseCase") << "HUD pages live in the same registry";
}

// The saved interface volume is what the widgets' state sounds play at, kept within 0..1.
TEST_F(Game, SavedUiVolumeReachesTheUiSubsystem) {
    const std::pair<const char*, float> cases[] = {{"0.4", 0.4f}, {"1.7", 1.0f}, {"-3", 0.0f}};
    for (const auto& [saved, volume] : cases) {
        write("Userdata/Settings/Sound.set", std::string("<SOUNDSETTINGS>\r\n<UIVOLUME>") + saved +
                                                 "</UIVOLUME>\r\n</SOUNDSETTINGS>\r\n");
        if (!application)
            makeApplication();
        ASSERT_TRUE(application->init()) << saved;
        EXPECT_FLOAT_EQ(VykUi::UISubsystem::getSingletonPtr()->getSoundVolume(), volume) << saved;
        application.reset();
    }
}

// The game car's run header reads the setting before any hand-off: it is read at start-up.
TEST_F(Game, TelemetryConfigIsReadAtStartUp) {
    VykTelemetry::resetHandOff();
    std::filesystem::create_directories(folder / "Korvex");
    std::ofstream(folder / "Korvex" / "TM_Config.xml")
        << "<tmConfig><enableAutoDefaultChannelSelection>0</enableAutoDefaultChannelSelection></tmConfig>\n";
    ASSERT_TRUE(application->init());
    EXPECT_TRUE(VykTelemetry::isTelemetryConfigLoaded());
    EXPECT_FALSE(VykTelemetry::isAutoDefaultChannelSelectionEnabled());
    VykTelemetry::resetHandOff();
}

TEST_F(Game, FallbackModesAreTriedInOrder) {
    offerModes({{1024, 768, 32}, {640, 480, 16}, {800, 600, 32}, {640, 480, 32}});  // no 800 x 600 x 16
    ASSERT_TRUE(application->init());
    EXPECT_EQ(currentMode().name, "640 x 480 x 16");
}

TEST_F(Game, NoUsableDisplayModeShowsTheMessageAndInitFails) {
    offerModes({});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(application->init());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Race: You must have a Direct3D compatible video card with at least 8Mb of memory to run the game.\n");
    EXPECT_FALSE(application->isInitialised());
}

TEST_F(Game, FailedInitLeavesNothingBehind) {
    offerModes({});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(application->init());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(FileSubsystem::findSingletonPtr(), nullptr);
    EXPECT_EQ(ResourceSubsystem::getSingletonPtr(), nullptr);
    EXPECT_THROW(ParticleSubsystem::getSingletonPtr(), VykError::Error);
    // so that a later start-up in the same process can make them again
    offerModes({{800, 600, 16}});
    EXPECT_TRUE(application->init());
}

TEST_F(Game, TextureDetailSelectsTheFolder) {
    struct Case { int detail; const char* folder; };
    const Case cases[] = {{4, "TGAs\\Ultra"}, {3, "TGAs\\High"}, {2, "TGAs\\Medium"}, {1, "TGAs\\Low"},
                          {0, "TGAs\\Medium"}, {5, "TGAs\\Medium"}};
    for (const Case& c : cases) {
        application->setTextureDetail(c.detail, 4);
        const auto& engine = getGraphicsEngineSettings();
        EXPECT_EQ(engine.textureFolders[static_cast<std::size_t>(engine.textureFolderIndex)], c.folder) << c.detail;
        EXPECT_EQ(VideoSettings::getSingletonPtr()->carTextureFolderIndex, 0) << "the game's detail is the second";
    }
}

// Start-up applies the video settings' first texture detail to both the engine's look-up and the
// cars' folders, whatever the second one says.
TEST_F(Game, InitAppliesTheFirstTextureDetailToBoth) {
    VideoSettings* video = VideoSettings::getSingletonPtr();
    video->trackDetailLevel = 4;
    video->carDetailLevel = 1;
    ASSERT_TRUE(application->init());
    EXPECT_EQ(getGraphicsEngineSettings().textureFolderIndex, 0);
    EXPECT_EQ(VideoSettings::getSingletonPtr()->carTextureFolderIndex, 0) << "the first value, not the car's own";
}

// Detail levels the video options store while the game runs choose the folders of what is
// loaded next: the track's level the scene files' texture folder, the car's level the cars'.
TEST_F(Game, StoredDetailLevelsReachTheSceneLoaderAndTheCars) {
    ASSERT_TRUE(application->init());
    VideoSettings* video = VideoSettings::getSingletonPtr();
    video->setTrackDetailAndApply("High");
    video->setCarDetailAndApply("Low");
    EXPECT_EQ(VykQm::getSceneSubfolders().at(std::size_t(VykQm::getSceneSubfolderIndex())), "TGAs\\High");
    EXPECT_EQ(video->carTextureFolderIndex, 3) << "TGAs\\Low";
    video->setTrackDetailAndApply("Ultra");
    EXPECT_EQ(VykQm::getSceneSubfolderIndex(), 0);
}

TEST_F(Game, PlaylistStartsAgainAfterTheTenthTrack) {
    ASSERT_TRUE(application->init());
    VykSound::Playlist& playlist = sound().getPlaylist();
    EXPECT_EQ(playlist.getTracks()[0], "track01.mp3");
    EXPECT_EQ(playlist.getCurrentIndex(), 0);
    for (int i = 0; i < 9; ++i)
        playlist.next();
    EXPECT_EQ(playlist.getTracks()[static_cast<std::size_t>(playlist.getCurrentIndex())], "track10.mp3");
    playlist.next();
    EXPECT_EQ(playlist.getCurrentIndex(), 0);
}

TEST_F(Game, LosingFocusPausesPlayingSoundsAndRegainingItResumesThem) {
    ASSERT_TRUE(application->init());
    const auto wave = VykTest::pcmWave(22050, 0.5);
    write("sounds/click.wav", std::string(wave.begin(), wave.end()));
    VykSound::Sound* first = sound().createSound("click.wav", VykSound::kKind2D, true);
    VykSound::Sound* second = sound().createSound("click.wav", VykSound::kKind2D, true);
    VykSound::Sound* silent = sound().createSound("click.wav", VykSound::kKind2D, true);
    ASSERT_NE(first, nullptr);
    first->play();
    second->play();
    application->deactivate();
    EXPECT_EQ(first->getStatus(), VykSound::kPaused);
    EXPECT_EQ(second->getStatus(), VykSound::kPaused);
    EXPECT_EQ(silent->getStatus(), VykSound::kIdle);
    application->activate();
    EXPECT_EQ(first->getStatus(), VykSound::kPlaying);
    EXPECT_EQ(second->getStatus(), VykSound::kPlaying);

    application->deactivate();
    sound().destroySound(second);  // released meanwhile: not resumed
    application->activate();
    EXPECT_EQ(first->getStatus(), VykSound::kPlaying);
    sound().destroySound(first);
    sound().destroySound(silent);
}

TEST_F(Game, UpdateTicksEverySubsystemOnceInOrder) {
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    struct CountingSensor : VykTelemetry::DataSensorBase {
        int updates = 0;
        void update(float) override { ++updates; }
    } sensor;
    TelemetrySubsystem::getSingletonPtr()->registerDataSensor(&sensor, VykTime::MasterClock::getSingletonPtr());
    struct CountingAnalyzer : VykCollision::CollisionAnalyzer {
        int runs = 0;
        void analyze() override { ++runs; }
    } analyzer;
    CollisionSubsystem::getSingletonPtr()->addAnalyzer(&analyzer);
    PassRecorder recorder;
    recorder.start();
    DynamicsSubsystem::getSingletonPtr()->addSimulator(&recorder);
    application->update();
    application->update();
    DynamicsSubsystem::getSingletonPtr()->removeSimulator(&recorder);
    CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&analyzer);
    TelemetrySubsystem::getSingletonPtr()->unregisterDataSensor(&sensor);
    EXPECT_EQ(recorder.passes, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(analyzer.runs, 2);
    EXPECT_EQ(sensor.updates, 2);
    EXPECT_EQ(graphics().getTickFrames(), 2);
    EXPECT_EQ(sound().getPlaylist().getState(), VykSound::Playlist::kStopped) << "no track file here";
    EXPECT_EQ(VykApplication::UseCaseSubsystem::getSingletonPtr()->top(), MainMenuUseCase::getInstance());
    EXPECT_TRUE(MainMenuUseCase::getInstance()->getScreen(0)->isVisible());
    VykPlatform::WindowMessage message;
    EXPECT_FALSE(pump().peek(message)) << "no quit while the main menu runs";
}

TEST_F(Game, StoppingTheMainMenuEndsTheRunAfterTheTick) {
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    MainMenuUseCase::getInstance()->stop();
    application->update();
    VykPlatform::WindowMessage message;
    ASSERT_TRUE(pump().peek(message));
    EXPECT_EQ(message.id, VykPlatform::WindowMessageId::Quit);
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(Game, PaintRedrawsWithoutAdvancing) {
    application->paint();  // before init: nothing
    EXPECT_EQ(graphics().getRepaintFrames(), 0);
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    PassRecorder recorder;
    recorder.start();
    DynamicsSubsystem::getSingletonPtr()->addSimulator(&recorder);
    application->paint();
    DynamicsSubsystem::getSingletonPtr()->removeSimulator(&recorder);
    EXPECT_EQ(graphics().getRepaintFrames(), 1);
    EXPECT_EQ(graphics().getTickFrames(), 0);
    EXPECT_TRUE(recorder.passes.empty());
}

// A minimised game draws nothing, neither in its ticks nor on a paint request, while the tick
// goes on (dynamics passes here); restored, it draws again. Drawing an unseen menu cost most of
// a core.
TEST_F(Game, MinimisedGameDrawsNothingWhileTheTickGoesOn) {
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    VykPlatform::OsWindow& window = VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getWindow()->getPlatformWindow();
    window.setScriptedMinimised(true);
    PassRecorder recorder;
    recorder.start();
    DynamicsSubsystem::getSingletonPtr()->addSimulator(&recorder);
    application->update();
    application->update();
    application->paint();
    EXPECT_EQ(recorder.passes, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(graphics().getTickFrames(), 0);
    EXPECT_EQ(graphics().getRepaintFrames(), 0);
    window.setScriptedMinimised(false);
    application->update();
    DynamicsSubsystem::getSingletonPtr()->removeSimulator(&recorder);
    EXPECT_EQ(graphics().getTickFrames(), 1);
}

namespace {
std::vector<std::string>& heardStatuses() {
    static std::vector<std::string> heard;
    return heard;
}
void hearStatus(const char* kind, const char* message, const char*, void*) {
    heardStatuses().push_back(std::string(kind) + "/" + message);
}
} // namespace

TEST_F(Game, SocketMessagesReachTheNetworkLayerOnceInitialised) {
    heardStatuses().clear();
    VykOnline::setLobbyStatusCallback(hearStatus, nullptr);
    application->socketMessage(0, 96, 0);
    EXPECT_TRUE(heardStatuses().empty());
    ASSERT_TRUE(application->init());
    application->socketMessage(0, 96, 0);
    EXPECT_TRUE(heardStatuses().empty()) << "the main menu's start closed the on-line session and its listeners";
    VykOnline::setLobbyStatusCallback(hearStatus, nullptr);
    application->socketMessage(0, 96, 0);
    EXPECT_EQ(heardStatuses(), std::vector<std::string>{"Status Reason/Present Arena Select Dialog"});
    VykOnline::clearLobbyStatusCallback();
}

TEST_F(Game, ShutdownReleasesWhatInitMade) {
    ASSERT_TRUE(application->init());
    const auto wave = VykTest::pcmWave(22050, 0.1);
    write("sounds/click.wav", std::string(wave.begin(), wave.end()));
    VykSound::Sound* before = sound().createSound("click.wav", VykSound::kKind2D, false);
    ASSERT_NE(before, nullptr);
    application->shutdown();
    EXPECT_FALSE(application->isInitialised());
    EXPECT_FALSE(CollisionSubsystem::exists());
    EXPECT_FALSE(DynamicsSubsystem::exists());
    EXPECT_FALSE(TelemetrySubsystem::exists());
    EXPECT_FALSE(VykAi::AiSubsystem::exists());
    EXPECT_EQ(DShowVideoSubsystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(FontServer::getInstance(), nullptr);
    EXPECT_EQ(ResourceSubsystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(FileSubsystem::findSingletonPtr(), nullptr);
    EXPECT_TRUE(sound().getSounds().empty()) << "the sound subsystem was shut down";
    VykSound::Sound* after = sound().createSound("click.wav", VykSound::kKind2D, false);
    application->shutdown();  // a second shutdown does nothing
    EXPECT_EQ(sound().getSounds().size(), 1u);
    sound().destroySound(after);
    sound().destroySound(before);
    EXPECT_NE(DX8GraphicsSubsystem::getSingletonPtr(), nullptr) << "graphics goes with the shell";
}

// The main menu's services reach the settings: the multiplayer flag is cleared when the menu
// starts, and program end saves the multiplayer settings (which nothing saved before).
TEST_F(Game, MainMenuClearsTheMultiplayerFlagAndProgramEndSavesTheSettings) {
    const fs::path saved = folder / "Userdata" / "Settings" / "Multiplayer.set";  // under the save path
    fs::create_directories(saved.parent_path());
    ASSERT_TRUE(application->init());
    MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr();
    EXPECT_FALSE(online->sessionActive);
    online->playerName = "Zed";
    online->sessionActive = true;
    MainMenuUseCase::getInstance()->onResume(nullptr);
    EXPECT_FALSE(MultiplayerSettings::getSingletonPtr()->sessionActive) << "every return to the menu clears it";
    EXPECT_FALSE(fs::exists(saved));
    application->shutdown();
    ASSERT_TRUE(fs::exists(saved)) << "saved at program end";
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Zed"), std::string::npos);
}

// The season standings hide themselves and stop listening while a game dialog opened from them
// is up; once the dialog stops, the player can use the standings again.
TEST_F(Game, TheStandingsTakeInputAgainWhenTheSaveDialogOpenedFromThemStops) {
    for (const char* file : {"Data/Screens/StandingsHUD.sdf", "Data/Screens/SaveGame.sdf"})
        copy(std::string(VYK_RUN_DIR) + "/" + file, file);
    ASSERT_TRUE(application->init());
    StandingsUseCase* standings = StandingsUseCase::getInstance();
    standings->start();
    VykUi::Widget* screen = standings->getScreen(0);
    ASSERT_NE(screen, nullptr);
    standings->handleEvent(StandingsUseCase::kSaveGame);
    SaveGameUseCase* save = SaveGameUseCase::getInstance();
    ASSERT_TRUE(save->isActive());
    EXPECT_FALSE(screen->isSensitive()) << "deaf under the dialog";
    save->stop();
    EXPECT_TRUE(screen->isSensitive());
    standings->stop();
}

TEST_F(Game, GameControllersAreMappedOntoTheUiController) {
    devices.emplace();
    devices->addKeyboard();
    devices->addMouse();
    const VykDInput::InputGuid pad = devices->addJoystick("Pad", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 4, 0);
    shell().initializeInput();
    ASSERT_TRUE(application->init());

    VykUi::UiVirtualInputDevice& controller = uiDevice();
    EXPECT_EQ(controller.getName(), "UiControler");
    EXPECT_FLOAT_EQ(controller.getRepeatInterval(), 0.12f);
    ASSERT_EQ(controller.getDemultiplexors().size(), 2u) << "the keyboard and the pad, not the mouse";
    const auto& records = controller.getDemultiplexors()[1]->getRecords();
    ASSERT_EQ(records.size(), 100u);
    // The pad's channels: X Axis, Y Axis, Button 0 .. Button 3.
    auto ch = [&](int index) -> VykInput::VirtualInputChannel& { return controller.getChannel(index); };
    using D = VykUi::NavigationInputEvent;
    EXPECT_EQ(records[0].channel, &ch(D::kLeft));
    EXPECT_EQ(records[0].secondChannel, &ch(D::kRight));
    EXPECT_TRUE(records[0].isHalfAxis);
    EXPECT_EQ(std::vector<float>({records[0].low, records[0].high, records[0].secondLow, records[0].secondHigh}),
              std::vector<float>({0.0f, 1.0f, 0.0f, -1.0f}));
    EXPECT_EQ(records[1].channel, &ch(D::kUp));
    EXPECT_EQ(records[1].secondChannel, &ch(D::kDown));
    EXPECT_EQ(records[2].channel, &ch(D::kButtonA));
    EXPECT_EQ(records[3].channel, &ch(D::kButtonB));
    EXPECT_EQ(records[3].secondChannel, nullptr);
    EXPECT_FALSE(records[3].isHalfAxis);
    EXPECT_EQ(records[4].channel, nullptr) << "a third button is not mapped";

    // A press on the pad reaches "Button A" in the next tick.
    VykTime::MasterClock::getSingletonPtr()->start();
    shell().acquireInputDevices();
    devices->device(pad)->reportButton(48, true);
    application->update();
    EXPECT_EQ(ch(D::kButtonA).intValue, 1);
    EXPECT_EQ(ch(D::kButtonB).intValue, 0);
}

// The keyboard drives the UI controller as PC players expect of a menu: the arrows and Tab move,
// Return, the keypad's Enter and Space press; no other key reaches it (Escape stays the screens'
// own back key). Without this the menu could not be walked by keys at all.
TEST_F(Game, KeyboardArrowsTabReturnAndSpaceDriveTheUiController) {
    VykDInput::InputGuid keyboard{};
    ASSERT_NO_FATAL_FAILURE(startWithKeyboard(keyboard));

    using D = VykUi::NavigationInputEvent;
    const std::pair<int, int> keys[] = {  // DirectInput key code, the controller's channel (-1: none)
        {0xC8, D::kUp},      {0xD0, D::kDown},    {0xCB, D::kLeft}, {0xCD, D::kRight}, {0x0F, D::kDown},
        {0x1C, D::kButtonA}, {0x9C, D::kButtonA}, {0x39, D::kButtonA}, {0x01, -1},     {0x2D, -1}};
    for (const auto& [code, channel] : keys) {
        devices->device(keyboard)->reportButton(uint32_t(code), true);
        application->update();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(uiDevice().getChannel(i).intValue, i == channel ? 1 : 0) << "key " << code << ", channel " << i;
        devices->device(keyboard)->reportButton(uint32_t(code), false);
        application->update();
        application->update();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(uiDevice().getChannel(i).intValue, 0) << "key " << code << " released, channel " << i;
    }
}

// A key pressed and released within one tick (a quick tap during a slow frame) still reaches the
// UI controller: the press in that tick, the release in the next, so the focused button moves or
// is pressed once.
TEST_F(Game, KeyPressedAndReleasedWithinOneTickReachesTheUiControllerInItsOwnTick) {
    VykDInput::InputGuid keyboard{};
    ASSERT_NO_FATAL_FAILURE(startWithKeyboard(keyboard));

    using D = VykUi::NavigationInputEvent;
    struct Case {
        int code;         // DirectInput key code
        int channel;      // the controller's channel
        int released;     // its value in the tick after: a direction reads 0, a button's edge -1
    } cases[] = {{0xD0, D::kDown, 0}, {0x1C, D::kButtonA, -1}};
    for (const Case& c : cases) {
        devices->device(keyboard)->reportButton(uint32_t(c.code), true);
        devices->device(keyboard)->reportButton(uint32_t(c.code), false);
        std::vector<int> values;
        for (int tick = 0; tick < 3; ++tick) {
            application->update();
            values.push_back(uiDevice().getChannel(c.channel).intValue);
        }
        EXPECT_EQ(values, (std::vector<int>{1, c.released, 0})) << "key " << c.code;
    }
}

TEST_F(Game, ControllerWithMoreChannelsThanTheRecordTableIsMappedWithinIt) {
    devices.emplace();
    // 8 axes, 4 hats and 128 buttons: 140 channels for a table of 100 records.
    devices->addJoystick("Big", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 8, 128, 4);
    shell().initializeInput();
    ASSERT_TRUE(application->init());
    const auto& records = uiDevice().getDemultiplexors()[0]->getRecords();
    ASSERT_EQ(records.size(), 100u);
    using D = VykUi::NavigationInputEvent;
    EXPECT_EQ(records[0].channel, &uiDevice().getChannel(D::kLeft));
    EXPECT_EQ(records[1].channel, &uiDevice().getChannel(D::kUp));
    EXPECT_EQ(records[12].channel, &uiDevice().getChannel(D::kButtonA)) << "after the axes and hats";
    EXPECT_EQ(records[13].channel, &uiDevice().getChannel(D::kButtonB));
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.channel != nullptr; }), 4);
}

TEST_F(Game, RegisteredLoadersReadTheirFormatsAndOtherExtensionsYieldNothing) {
    const std::string scripts = std::string(VYK_FIXTURES_DIR) + "/files/scripts/";
    copy(scripts + "dynamics.ddf", "Data/Dynamics/Dynamics.ddf");
    copy(scripts + "example.sec", "Data/Tracks/example.sec");
    copy(scripts + "example.vmp", "userdata/example.vmp");
    copy(scripts + "example_settings.cfg", "userdata/other/settings.cfg");
    copy(std::string(VYK_FIXTURES_DIR) + "/files/tracks/Strip/strip.trk", "Data/Tracks/Strip/strip.trk");
    copy(std::string(VYK_RUN_DIR) + "/Data/Ai/AiPers.aip", "Data/Ai/AiPers.aip");
    copy(std::string(VYK_RUN_DIR) + "/Data/Screens/MainMenu.sdf", "Data/Screens/MainMenu.sdf");
    copy(std::string(VYK_RUN_DIR) + "/Data/Fonts/default.font", "Data/Fonts/arial.font");
    ASSERT_TRUE(application->init());

    using VykResource::Resource;
    struct Case {
        const char* name;
        std::function<bool(Resource*)> isExpected;
    };
    const Case cases[] = {
        {"Tracks\\example.sec", [](Resource* r) { return dynamic_cast<VykResource::SectorsDescriptor*>(r) != nullptr; }},
        {"userdata\\example.vmp", [](Resource* r) { return dynamic_cast<VykResource::VIDMappingDescriptor*>(r) != nullptr; }},
        {"userdata\\other\\settings.cfg", [](Resource* r) { return dynamic_cast<VykResource::ProfileDescriptor*>(r) != nullptr; }},
        {"Tracks\\Strip\\strip.trk", [](Resource* r) { return dynamic_cast<VykResource::TrackDescriptor*>(r) != nullptr; }},
        {"Ai\\AiPers.aip", [](Resource* r) { return dynamic_cast<VykResource::AiPersDescriptor*>(r) != nullptr; }},
        {"Fonts\\arial.font", [](Resource* r) { return dynamic_cast<VykFont::FontData*>(r) != nullptr; }},
        {"Screens\\MainMenu.sdf", [](Resource* r) { return dynamic_cast<VykResource::ScreenDescriptor*>(r) != nullptr; }},
    };
    for (const Case& c : cases) {
        Resource* resource = ResourceSubsystem::getSingletonPtr()->acquire(c.name);
        EXPECT_TRUE(c.isExpected(resource)) << c.name;
        if (resource != nullptr)
            resource->release();
    }
    // The dynamics subsystem holds the configuration it acquired under its lower-case name.
    ASSERT_NE(DynamicsSubsystem::getSingletonPtr()->getDynamicsDescriptor(), nullptr);
    EXPECT_TRUE(ResourceSubsystem::getSingletonPtr()->isLoaded("dynamics\\dynamics.ddf"));
}

TEST_F(Game, ProfileChoosesTheDisplayModeWithFallbacks) {
    struct Case {
        const char* what;
        std::string settings;     // "" for no profile
        bool deviceModes;         // the device offers the four fallback modes (full screen)
        const char* mode;
        bool fullScreen;
    };
    const Case cases[] = {
        {"the sample profile: windowed", settingsText("WINDOWED", "800 600 16", "1024 768 32"), true, "1024 x 768 x 32", false},
        {"windowed at any size", settingsText("WINDOWED", "800 600 16", "320 200 16"), true, "320 x 200 x 16", false},
        {"full screen as offered", settingsText("FULL", "640 480 32", "800 600 32"), true, "640 x 480 x 32", true},
        {"full screen not offered: first fallback", settingsText("FULL", "1024 768 32", "640 480 16"), true, "800 x 600 x 16", true},
        {"nothing offered: the profile's own", settingsText("FULL", "1024 768 32", "640 480 16"), false, "1024 x 768 x 32", true},
        {"no profile: full screen fallback", "", true, "800 x 600 x 16", true},
        {"unparsable profile: as missing", "VideoSystem = {", true, "800 x 600 x 16", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        application.reset();
        std::error_code ignored;
        fs::remove_all(folder / "userdata", ignored);
        if (!c.settings.empty())
            write("userdata/profile/settings.cfg", c.settings);
        makeApplication();
        offerModes(c.deviceModes ? std::vector<std::array<int, 3>>{{800, 600, 16}, {640, 480, 16}, {800, 600, 32},
                                                                   {640, 480, 32}}
                                 : std::vector<std::array<int, 3>>{});
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(application->init());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(currentMode().name, c.mode);
        EXPECT_EQ(currentMode().fullScreen, c.fullScreen);
        EXPECT_EQ(log.find("Profile userdata\\profile\\settings.cfg ignored") != std::string::npos,
                  c.settings == "VideoSystem = {")
            << log;
    }
}

TEST_F(Game, ProfileSizeTooLargeForAnIntegerIsRefusedAsDamaged) {
    // A size past any integer is not a number the profile can hold: the profile is refused as
    // damaged (told, and kept aside), and the game starts on the fallback modes as with no
    // profile, where the number once wrapped to another size with no word.
    write("userdata/profile/settings.cfg",
          settingsText("WINDOWED", "800 600 16", "99999999999999999999 600 32"));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(application->init());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Profile userdata\\profile\\settings.cfg ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("Number past"), std::string::npos) << log;
    EXPECT_EQ(currentMode().name, "800 x 600 x 16");
    EXPECT_TRUE(currentMode().fullScreen);
}

namespace {

// Real time that moves only when the game's loop sleeps (and by a microsecond for each reading,
// as reading a clock takes a moment): the master clock reads it and the message pump's sleep
// moves it on by the time asked for. The loop's pace is then seen in this time alone, whatever
// the machine's other work makes of the wall time; a loop that polled the clock instead of
// sleeping would run up its readings.
class LoopTime final : public VykPlatform::TimeSource {
public:
    bool queryPerformanceFrequency(std::int64_t& countsPerSecond) const override {
        countsPerSecond = 1'000'000'000;
        return true;
    }
    std::int64_t queryPerformanceCounter() const override {
        ++readings;
        nanoseconds += 1000;
        return nanoseconds;
    }
    std::uint32_t getTickCount() const override { return static_cast<std::uint32_t>(queryPerformanceCounter() / 1'000'000); }
    void sleep(std::chrono::microseconds time) {
        ++sleeps;
        nanoseconds += time.count() * 1000;
    }
    double seconds() const { return static_cast<double>(nanoseconds) * 1e-9; }

    mutable std::int64_t nanoseconds = 0;
    mutable long long readings = 0;
    long long sleeps = 0;
};

LoopTime* g_loopTime = nullptr;

// The game's factory with its master clock on the loop's time.
class LoopTimeFactory : public Win32SubsystemFactory {
public:
    static VykApplication::SubsystemFactory* make() { return new LoopTimeFactory(); }
    void createMasterClockImplementation() override { new VykTime::LinuxMasterClockImplementation(*g_loopTime); }
};

// The game, counting the loop's clock readings between one update's end and the next one's
// start, so the loop's own readings are told apart from the frames'.
class TickTimingGame : public VORNXApplication {
public:
    explicit TickTimingGame(const LoopTime& time) : VORNXApplication("Race", "RACE"), _time(time) {}
    void update() override {
        if (_updates++ > 0)
            loopReadings += _time.readings - _readingsAtEnd;
        VORNXApplication::update();
        _readingsAtEnd = _time.readings;
    }
    long long loopReadings = 0;  // between updates

private:
    const LoopTime& _time;
    int _updates = 0;
    long long _readingsAtEnd = 0;
};

} // namespace

// The loop ticks at 60 a second and sleeps in between, on a master clock whose time moves only
// while the loop sleeps. A script closing the game after 2 s of game time then takes 2 s of that
// time in about 120 ticks, each after one sleep; a loop that ticked faster would take less time,
// and one that polled the clock would read it thousands of times a tick.
TEST_F(Game, ScriptedCloseEndsAWholeRunAfterSixtyTicksASecond) {
    application.reset();
    const std::string script = "/tmp/vyk_game_script_" + std::to_string(getpid());
    std::ofstream(script) << "0.2 focus\n0.4 paint\n2 close\n";
    setenv("VELTHAR_SCRIPT", script.c_str(), 1);
    LoopTime time;
    g_loopTime = &time;
    VykApplication::SubsystemFactory::setMaker(&LoopTimeFactory::make);
    auto timed = std::make_unique<TickTimingGame>(time);
    TickTimingGame& game = *timed;
    application = std::move(timed);
    VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
    unsetenv("VELTHAR_SCRIPT");
    std::remove(script.c_str());
    pump().setRealTime([&time] { return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(time.nanoseconds)); },
                       [&time](std::chrono::microseconds wait) { time.sleep(wait); });

    const double start = time.seconds();
    const long long sleepsBefore = time.sleeps;
    EXPECT_EQ(application->run(), 0);
    const double seconds = time.seconds() - start;
    const long long sleeps = time.sleeps - sleepsBefore;
    const int ticks = graphics().getTickFrames();
    const int repaints = graphics().getRepaintFrames();
    const long long loopReadings = game.loopReadings;
    // The game reads the loop's time until it is gone.
    application.reset();
    g_loopTime = nullptr;

    EXPECT_GE(repaints, 1) << "the scripted paint";
    // Game time is counted in ticks of 17 ms: the script's two seconds are 118 of them.
    EXPECT_GE(ticks, 110) << "60 ticks a second over 2 s";
    EXPECT_LE(ticks, 125);
    // A tick comes only once a whole 17 ms have passed since the one before.
    EXPECT_GE(seconds, ticks * 0.017) << ticks << " ticks";
    EXPECT_LT(seconds, 2.3) << "the loop waits no longer than the next tick";
    EXPECT_GE(sleeps, ticks - 1) << "the idle loop sleeps until each tick";
    EXPECT_LE(sleeps, 3 * ticks) << "one sleep a tick, not many short ones";
    EXPECT_LE(loopReadings, 10LL * ticks) << "the loop must not poll the clock between ticks";
}

namespace {

// The game, watching after each tick what the UI's key translator has recorded for one key.
class KeyWatchingGame : public VORNXApplication {
public:
    KeyWatchingGame(const std::string& keyName) : VORNXApplication("Race", "RACE"), _keyName(keyName) {}
    void update() override {
        VORNXApplication::update();
        const int state = VykUi::RootWindow::getSingletonPtr()->getKeyTranslator().getKeyState(keyIndex());
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }
    std::vector<int> states;  // the key's recorded state, each change once

private:
    int keyIndex() const {
        const auto& keys = VykInput::InputSubsystem::getSingletonPtr()->getKeyboardDevice()->getChannels();
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const auto& c) { return c.name == _keyName; });
        return key == keys.end() ? -1 : key->index;
    }
    std::string _keyName;
};

} // namespace

// The whole game, headless: scripted key presses pass through the keyboard device, the default
// keyboard virtual device and the UI's input pump to the root window.
TEST_F(Game, ScriptedKeyPressesReachTheUi) {
    application.reset();
    // All three fall due at once, as they do for a loop that a loaded machine starves: each
    // still reaches its own tick.
    write("script.txt", "0.5 key Down down\n0.5 key Down up\n0.5 close\n");
    setenv("VELTHAR_SCRIPT", (folder / "script.txt").c_str(), 1);
    auto game = std::make_unique<KeyWatchingGame>("Down");
    unsetenv("VELTHAR_SCRIPT");
    EXPECT_EQ(game->run(), 0);
    // A loaded machine may start the loop after the press is already queued, so the untouched
    // state is only seen when the first tick came in time.
    std::vector<int> states = game->states;
    if (!states.empty() && states.front() == 0) states.erase(states.begin());
    EXPECT_EQ(states, (std::vector<int>{1, -1})) << "went down, came up";
}

namespace {
std::string describe(const std::function<void()>& call) {
    try {
        call();
    } catch (const VykError::Error& error) {
        return error.getDescription();
    } catch (const std::string& text) {
        return text;
    }
    return "(nothing thrown)";
}
} // namespace

// Widgets' state sounds reach the sound subsystem's play-once list while it exists, as the root
// connects them; without this link no interface sound is ever heard. Once the subsystem is gone
// a state sound plays nothing and harms nothing.
TEST(Win32SubsystemFactory, WidgetStateSoundsPlayOnceThroughTheSoundSubsystem) {
    VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
    VykApplication::SubsystemFactory::createSingleton();
    VykApplication::SubsystemFactory& factory = *VykApplication::SubsystemFactory::getSingletonPtr();
    const bool available = Win32SoundSubsystem::soundAvailable;
    Win32SoundSubsystem::soundAvailable = true;
    factory.createSoundSubsystem();
    wireInterface();
    ASSERT_TRUE(static_cast<bool>(VykUi::Widget::soundHook()));
    VykTest::TempFolder folder;
    VykTest::writeBytes(folder.file("click.wav"), VykTest::pcmWave(22050, 0.1));
    Win32SoundSubsystem* sound = Win32SoundSubsystem::getSingletonPtr();
    VykUi::Widget::soundHook()(folder.file("click.wav"), 0.5f);
    ASSERT_EQ(sound->getOneShots().size(), 1u);
    EXPECT_EQ(sound->getOneShots()[0]->getVolume(), 0.5f);
    sound->destroySound(sound->getOneShots()[0]);
    factory.destroySoundSubsystem();
    Win32SoundSubsystem::soundAvailable = available;
    VykUi::Widget::soundHook()(folder.file("click.wav"), 0.5f);
    VykApplication::SubsystemFactory::deleteSingleton();
}

TEST(Win32SubsystemFactory, PairsRefuseSecondsAndMostDestroysForgiveMissingOnes) {
    VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
    VykApplication::SubsystemFactory::createSingleton();
    VykApplication::SubsystemFactory& factory = *VykApplication::SubsystemFactory::getSingletonPtr();
    struct Pair { void (VykApplication::SubsystemFactory::*create)(); void (VykApplication::SubsystemFactory::*destroy)(); const char* second; };
    using F = VykApplication::SubsystemFactory;
    const Pair pairs[] = {
        {&F::createAiSubsystem, &F::destroyAiSubsystem, "AiSubsystem::createSingleton: AI subsystem singleton already exists"},
        {&F::createGraphicsSubsystem, &F::destroyGraphicsSubsystem,
         "DX8GraphicsSubsystem::createSingleton: DX8GraphicsSubsystem singleton already exists"},
        {&F::createUISubsystem, &F::destroyUISubsystem, "VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists"},
        {&F::createInputSubsystem, &F::destroyInputSubsystem,
         "Win32InputSubsystem::createSingleton: Input subsystem singleton already exists"},
        {&F::createSoundSubsystem, &F::destroySoundSubsystem, "SoundSubsystem::SoundSubsystem: SoundSubsystem already exists!"},
        {&F::createCollisionSubsystem, &F::destroyCollisionSubsystem,
         "CollisionSubsystem::createSingleton: Collision subsystem singleton already exists"},
        {&F::createDynamicsSubsystem, &F::destroyDynamicsSubsystem,
         "DynamicsSubsystem::createSingleton: Dynamics subsystem singleton already exists"},
        {&F::createTelemetrySubsystem, &F::destroyTelemetrySubsystem,
         "TelemetrySubsystem::createSingleton: Telemetry subsystem singleton already exists"},
        {&F::createVideoSubsystem, &F::destroyVideoSubsystem,
         "DShowVideoSubsystem::createSingleton: The bink video subsystem has already been created!"},
    };
    for (const Pair& pair : pairs) {
        (factory.*pair.create)();
        EXPECT_EQ(describe([&] { (factory.*pair.create)(); }), pair.second);
        (factory.*pair.destroy)();
    }
    for (const Pair& pair : pairs) {
        if (pair.create == &F::createSoundSubsystem)
            EXPECT_EQ(describe([&] { (factory.*pair.destroy)(); }),
                      "Win32SoundSubsystem::deleteSingleton: Win32SoundSubsystem does not exist!");
        else
            EXPECT_EQ(describe([&] { (factory.*pair.destroy)(); }), "(nothing thrown)") << pair.second;
    }
    EXPECT_EQ(describe([&] { factory.destroyMasterClockImplementation(); }),
              "MasterClockImplementation::getSingletonPtr: Master clock impelmentation singleton does not exist");
    EXPECT_EQ(describe([&] { factory.destroyApplicationImplementation(); }),
              "ApplicationImplementation::_getSingletonPtr: Application implementation singleton does not exist");
    VykApplication::SubsystemFactory::deleteSingleton();
}

