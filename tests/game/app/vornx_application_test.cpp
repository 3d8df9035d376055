/*
 * Drives the game application from construction to shutdown and reads the subsystem singletons to
 * see what each step did. Construction alone already yields graphics, sound and input, so tests
 * can alter display modes or input devices before init() builds the rest. After that update(),
 * paint(), deactivate() and the others are called by hand, while one test lets run() pace itself
 * from a script. The singletons belong to the whole process, so the fixture holds one application
 * at a time and drops it after each test. The last test works the factory alone, without an
 * application.
 */
#include "core/time/master_clock.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "game/app/subsystem_types.h"
#include "game/app/vornx_application.h"
#include "game/app/win32_subsystem_factory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <fstream>
#include <unistd.h>

using namespace VykVORNX;

namespace {

class Game : public ::testing::Test {
protected:
    // The environment is cleared before the application exists because construction reads it: the
    // scripted test sets VELTHAR_SCRIPT, constructs, and unsets it again before run(). A value
    // inherited from the shell could otherwise drive tests that asked for no script.
    void SetUp() override {
        unsetenv("VELTHAR_SCRIPT");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The maker has to be in place before the constructor runs, since graphics() and the other
        // accessors are used straight after construction, ahead of init().
        VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
        application = std::make_unique<VORNXApplication>("Race", "RACE");
    }
    void TearDown() override { application.reset(); }

    DX8GraphicsSubsystem& graphics() { return *DX8GraphicsSubsystem::getSingletonPtr(); }
    Win32SoundSubsystem& sound() { return *Win32SoundSubsystem::getSingletonPtr(); }
    VykPlatform::MessagePump& pump() {
        return VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump();
    }

    std::unique_ptr<VORNXApplication> application;
};

std::string currentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

} // namespace

TEST_F(Game, InitBuildsTheGameInOrder) {
    ASSERT_TRUE(application->init());
    EXPECT_TRUE(application->isInitialised());

    // Vector equality compares order as well as content, so the Data folder must be added before
    // the folder that holds it, and the archive last.
    const std::vector<std::string> roots = {currentFolder() + "/Data", currentFolder(), "data.zip"};
    EXPECT_EQ(FileSubsystem::getSingletonPtr()->roots, roots);
    std::vector<std::string> extensions;
    for (const auto& loader : ResourceSubsystem::getSingletonPtr()->loaders)
        extensions.push_back(loader.first);
    const std::vector<std::string> expected = {"font", "sdf", "ddf", "aip", "vmp", "tir", "sec", "drp",
                                               "trk",  "team", "car", "qmf", "cfg", "xml", "tga", "bmp"};
    EXPECT_EQ(extensions, expected);

    const DisplayMode& mode = graphics().getCurrentMode();
    EXPECT_EQ(mode.name, "800 x 600 x 16");
    EXPECT_TRUE(mode.fullScreen) << "full screen unless the developer mode is on";
    ASSERT_NE(graphics().getRenderer(), nullptr);
    EXPECT_FLOAT_EQ(graphics().getRenderer()->background[1], 0.3f);
    EXPECT_EQ(graphics().getRenderer()->lastFrameMode, 1);

    EXPECT_TRUE(Placeholder::CollisionSubsystem::exists());
    EXPECT_TRUE(Placeholder::DynamicsSubsystem::exists());
    EXPECT_TRUE(Placeholder::TelemetrySubsystem::exists());
    EXPECT_TRUE(Placeholder::AiSubsystem::exists());
    EXPECT_NE(DShowVideoSubsystem::getSingletonPtr(), nullptr);
    EXPECT_NE(FontServer::getInstance(), nullptr);
    EXPECT_EQ(VykApplication::UseCaseSubsystem::getSingletonPtr()->top(), MainMenuUseCase::getInstance());

    VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    EXPECT_TRUE(clock->rateEstimate);
    EXPECT_FLOAT_EQ(clock->rateFilter.getCutoffFrequency(), 0.05f);
    EXPECT_FLOAT_EQ(sound().getVolume(2), 0.5f);
    EXPECT_EQ(sound().getPlaylist().getTracks().size(), 10u);
    EXPECT_TRUE(sound().getPlaylist().getRepeat());
    EXPECT_EQ(Placeholder::getEngineSettings().commonFolder, "..\\Common\\");

    EXPECT_FALSE(application->init()) << "a second init does nothing";
}

TEST_F(Game, FallbackModesAreTriedInOrder) {
    // This is a reference to the device's own list, so the erase changes what init() can choose
    // from. It has to come before init(), which picks the mode.
    auto& modes = graphics().getDisplayDevice()->modes;
    modes.erase(modes.begin());  // no 800 x 600 x 16
    ASSERT_TRUE(application->init());
    EXPECT_EQ(graphics().getCurrentMode().name, "640 x 480 x 16");
}

TEST_F(Game, NoUsableDisplayModeShowsTheMessageAndInitFails) {
    // With an empty list the fallback modes fail too. The message goes to stderr with the first
    // constructor argument, "Race", in front, so the capture has to start before init().
    graphics().getDisplayDevice()->modes.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(application->init());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Race: You must have a Direct3D compatible video card with at least 8Mb of memory to run the game.\n");
    EXPECT_FALSE(application->isInitialised());
}

TEST_F(Game, FailedInitLeavesNothingBehind) {
    graphics().getDisplayDevice()->modes.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(application->init());
    ::testing::internal::GetCapturedStderr();
    // The file and resource getters answer null once their subsystem is gone, but the particle
    // getter throws, which is why absence is checked in two ways.
    EXPECT_EQ(FileSubsystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(ResourceSubsystem::getSingletonPtr(), nullptr);
    EXPECT_THROW(ParticleSubsystem::getSingletonPtr(), VykError::Error);
    // so that a later start-up in the same process can make them again
    graphics().getDisplayDevice()->modes.push_back(DisplayMode(800, 600, 16, true, graphics().getDisplayDevice(), true));
    // The same application object and display device serve the second attempt, as graphics
    // survives the failed one. A subsystem left over from the first attempt could refuse to be
    // created twice, as the factory test shows for its pairs.
    EXPECT_TRUE(application->init());
}

TEST_F(Game, TextureDetailSelectsTheFolder) {
    struct Case { int detail; const char* folder; };
    const Case cases[] = {{4, "TGAs\\Ultra"}, {3, "TGAs\\High"}, {2, "TGAs\\Medium"}, {1, "TGAs\\Low"},
                          {0, "TGAs\\Medium"}, {5, "TGAs\\Medium"}};
    for (const Case& c : cases) {
        // Only the first argument varies; the second stays 4 and gives index 0 in VideoSettings
        // each time. If the two were swapped, detail 1 would select Ultra instead of Low.
        application->setTextureDetail(c.detail, 4);
        const auto& engine = Placeholder::getEngineSettings();
        EXPECT_EQ(engine.textureFolders[static_cast<std::size_t>(engine.textureFolderIndex)], c.folder) << c.detail;
        EXPECT_EQ(VideoSettings::getSingletonPtr()->textureFolderIndex, 0) << "the game's detail is the second";
    }
}

TEST_F(Game, PlaylistStartsAgainAfterTheTenthTrack) {
    ASSERT_TRUE(application->init());
    Placeholder::Playlist& playlist = sound().getPlaylist();
    EXPECT_EQ(playlist.getCurrentTrack(), "track01.mp3");
    for (int i = 0; i < 9; ++i)
        playlist.nextTrack();
    EXPECT_EQ(playlist.getCurrentTrack(), "track10.mp3");
    playlist.nextTrack();
    EXPECT_EQ(playlist.getCurrentTrack(), "track01.mp3");
}

TEST_F(Game, LosingFocusPausesPlayingSoundsAndRegainingItResumesThem) {
    ASSERT_TRUE(application->init());
    using State = Placeholder::Sound::State;
    Placeholder::Sound* first = sound().createSound();
    Placeholder::Sound* second = sound().createSound();
    Placeholder::Sound* silent = sound().createSound();
    // The states are written directly, so nothing has to play for real. The third sound stays
    // Stopped to show that deactivate() pauses only what is playing; otherwise activate() could
    // start a sound that was silent before.
    first->state = second->state = State::Playing;
    application->deactivate();
    EXPECT_EQ(first->state, State::Paused);
    EXPECT_EQ(second->state, State::Paused);
    EXPECT_EQ(silent->state, State::Stopped);
    application->activate();
    EXPECT_EQ(first->state, State::Playing);
    EXPECT_EQ(second->state, State::Playing);

    application->deactivate();
    // Whatever deactivate() remembers must cope with a sound that goes away before activate().
    // Only the first is read afterwards, because the second has been handed back.
    sound().releaseSound(second);  // released meanwhile: not resumed
    application->activate();
    EXPECT_EQ(first->state, State::Playing);
}

TEST_F(Game, UpdateTicksEverySubsystemOnceInOrder) {
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    application->update();
    application->update();
    // Each tick runs dynamics pass 1 and then pass 2, so two ticks leave 1, 2, 1, 2. A plain count
    // would miss passes run in the wrong order.
    EXPECT_EQ(Placeholder::DynamicsSubsystem::getSingletonPtr()->passes, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(Placeholder::CollisionSubsystem::getSingletonPtr()->updates, 2);
    EXPECT_EQ(Placeholder::TelemetrySubsystem::getSingletonPtr()->updates, 2);
    EXPECT_EQ(Win32InputSubsystem::getSingletonPtr()->updates, 2);
    EXPECT_EQ(DShowVideoSubsystem::getSingletonPtr()->updates, 2);
    EXPECT_EQ(graphics().updates, 2);
    EXPECT_EQ(graphics().getRenderer()->frames, 3) << "one at start-up, one per tick";
    EXPECT_EQ(graphics().getRenderer()->lastFrameMode, 4);
    EXPECT_EQ(graphics().getRenderer()->presents, 2);
    EXPECT_EQ(sound().updates, 2);
    EXPECT_EQ(sound().getPlaylist().updates, 2);
    EXPECT_EQ(MainMenuUseCase::getInstance()->ticks, 2);
    VykPlatform::WindowMessage message;
    EXPECT_FALSE(pump().peek(message)) << "no quit while the main menu runs";
}

TEST_F(Game, StoppingTheMainMenuEndsTheRunAfterTheTick) {
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    // The menu is stopped before the tick, so a single update() has to notice it and post the
    // quit. On Windows the wParam of a quit message is the exit code, and 0 means a normal end.
    MainMenuUseCase::getInstance()->stop();
    application->update();
    VykPlatform::WindowMessage message;
    ASSERT_TRUE(pump().peek(message));
    EXPECT_EQ(message.id, VykPlatform::WindowMessageId::Quit);
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(Game, PaintRedrawsWithoutAdvancing) {
    application->paint();  // before init: nothing
    EXPECT_EQ(graphics().repaints, 0);
    ASSERT_TRUE(application->init());
    VykTime::MasterClock::getSingletonPtr()->start();
    application->paint();
    EXPECT_EQ(graphics().repaints, 1);
    EXPECT_EQ(graphics().updates, 0);
    EXPECT_EQ(Placeholder::DynamicsSubsystem::getSingletonPtr()->updates, 0);
}

TEST_F(Game, SocketMessagesReachTheNetworkLayerOnceInitialised) {
    auto& dispatched = Placeholder::getNetworkState().dispatched;
    dispatched.clear();
    // This message comes before init() and is dropped, not queued: after init() the list holds
    // just the second one, with event 16 and error 2.
    application->socketMessage(3, 1, 0);
    EXPECT_TRUE(dispatched.empty());
    ASSERT_TRUE(application->init());
    application->socketMessage(3, 16, 2);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].event, 16u);
    EXPECT_EQ(dispatched[0].error, 2u);
}

TEST_F(Game, ShutdownReleasesWhatInitMade) {
    ASSERT_TRUE(application->init());
    application->shutdown();
    EXPECT_FALSE(application->isInitialised());
    EXPECT_FALSE(Placeholder::CollisionSubsystem::exists());
    EXPECT_FALSE(Placeholder::DynamicsSubsystem::exists());
    EXPECT_FALSE(Placeholder::TelemetrySubsystem::exists());
    EXPECT_FALSE(Placeholder::AiSubsystem::exists());
    EXPECT_EQ(DShowVideoSubsystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(FontServer::getInstance(), nullptr);
    EXPECT_EQ(ResourceSubsystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(FileSubsystem::getSingletonPtr(), nullptr);
    // The sound subsystem object outlives shutdown(), as graphics does, so its counter can show
    // that the first call shut it down and the second did not repeat that.
    EXPECT_EQ(sound().shutdowns, 1);
    application->shutdown();  // a second shutdown does nothing
    EXPECT_EQ(sound().shutdowns, 1);
    EXPECT_NE(DX8GraphicsSubsystem::getSingletonPtr(), nullptr) << "graphics goes with the shell";
}

TEST_F(Game, GameControllersAreMappedOntoTheUiController) {
    auto& devices = Win32InputSubsystem::getSingletonPtr()->devices;
    devices.push_back({1, {{11, 0}}});  // not a game controller
    // In each pair the first number selects what is driven and the second the record it goes to:
    // {11, 0} puts Left and Right in record 0, and {23, 5} puts Button A in record 5. Nothing is
    // mapped for 99, so record 7 stays inactive.
    devices.push_back({Placeholder::InputDevice::kGameController, {{11, 0}, {12, 1}, {23, 5}, {24, 6}, {99, 7}}});
    auto& controller = Placeholder::getUiControllerDevice();
    const std::size_t before = controller.demultiplexors.size();
    application->mapControllersToUi();
    ASSERT_EQ(controller.demultiplexors.size(), before + 1);
    EXPECT_FLOAT_EQ(controller.repeatInterval, 0.12f);
    const auto& records = controller.demultiplexors.back()->getRecords();
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(records[0].targets[0], "Left");
    EXPECT_EQ(records[0].targets[1], "Right");
    EXPECT_FLOAT_EQ(records[0].ranges[1][1], -1.0f);
    EXPECT_EQ(records[1].targets[0], "Up");
    EXPECT_EQ(records[1].targets[1], "Down");
    EXPECT_EQ(records[5].targets[0], "Button A");
    EXPECT_EQ(records[6].targets[0], "Button B");
    EXPECT_TRUE(records[6].targets[1].empty());
    EXPECT_FALSE(records[7].active);
}

TEST_F(Game, ControllerChannelBeyondHundredIsNotWrittenOutOfBounds) {
    auto& devices = Win32InputSubsystem::getSingletonPtr()->devices;
    // Record 150 lies past the 100 that the previous test finds, so the list grows to 151 entries,
    // 0 to 150. The -1 names no record and must leave the list as it is.
    devices.push_back({Placeholder::InputDevice::kGameController, {{23, 150}, {24, -1}}});
    application->mapControllersToUi();
    const auto& records = Placeholder::getUiControllerDevice().demultiplexors.back()->getRecords();
    ASSERT_EQ(records.size(), 151u);
    EXPECT_EQ(records[150].targets[0], "Button A");
}

TEST_F(Game, ScriptedCloseEndsAWholeRunAfterAboutSixtyTicksASecond) {
    // The old application goes first, because a plain assignment would construct the new one while
    // the singletons of the old one still exist.
    application.reset();
    const std::string script = "/tmp/vyk_game_script_" + std::to_string(getpid());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // constructor looks for it.
    std::ofstream(script) << "0.2 focus\n0.4 paint\n1 close\n";
    setenv("VELTHAR_SCRIPT", script.c_str(), 1);
    application = std::make_unique<VORNXApplication>("Race", "RACE");
    // Variable and file are both gone before run(), so the script must have been taken in during
    // construction.
    unsetenv("VELTHAR_SCRIPT");
    std::remove(script.c_str());

    // On POSIX std::clock() counts processor time, while steady_clock counts real time. A run of
    // 1.0 s must therefore use less than 0.6 s of processor, which a loop that spins between ticks
    // would exceed.
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    EXPECT_EQ(application->run(), 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    EXPECT_GE(graphics().updates, 50);
    EXPECT_LE(graphics().updates, 62) << "at most 60 ticks a second";
    EXPECT_GE(graphics().repaints, 1) << "the scripted paint";
    EXPECT_NEAR(wall, 1.0, 0.4);
    EXPECT_LT(cpu, 0.6 * wall) << "the idle loop must sleep";
}

namespace {
// Turns the outcome of a call into text, so that throwing and quiet calls are compared alike. It
// handles an Error and a plain std::string; another type passes through and fails the test.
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
        {&F::createFontServer, &F::destroyFontServer, "FontServer::createInstance: Instance of font server already exists"},
        {&F::createInputSubsystem, &F::destroyInputSubsystem,
         "Win32InputSubsystem::createSingleton: Input subsystem singleton already exists"},
        {&F::createSoundSubsystem, &F::destroySoundSubsystem, "SoundSubsystem::_setSingletonPtr: SoundSubsystem already exists!"},
        {&F::createCollisionSubsystem, &F::destroyCollisionSubsystem,
         "CollisionSubsystem::createSingleton: Collision subsystem singleton already exists"},
        {&F::createDynamicsSubsystem, &F::destroyDynamicsSubsystem,
         "DynamicsSubsystem::createSingleton: Dynamics subsystem singleton already exists"},
        {&F::createTelemetrySubsystem, &F::destroyTelemetrySubsystem,
         "TelemetrySubsystem::createSingleton: Telemetry subsystem singleton already exists"},
        {&F::createVideoSubsystem, &F::destroyVideoSubsystem,
         "DShowVideoSubsystem::createSingleton: The bink video subsystem has already been created!"},
    };
    // Each round ends with a destroy, so every pair starts from nothing, and all the subsystems
    // are absent when the second loop begins.
    for (const Pair& pair : pairs) {
        (factory.*pair.create)();
        EXPECT_EQ(describe([&] { (factory.*pair.create)(); }), pair.second);
        (factory.*pair.destroy)();
    }
    for (const Pair& pair : pairs) {
        // Sound is the exception among the pairs: destroying it while it is absent throws, whereas
        // the others return quietly.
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
