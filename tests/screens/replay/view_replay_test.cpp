// The replay viewer in race mode, on its shipped layout: it borrows the run's cars, plays their
// recordings from the earliest start (a car that began later waits at its first pose), answers
// its playback triggers, ignores what belongs to the other mode, and hands the cars back as the
// run left them.
#include "screens/replay/view_replay_use_case.h"

#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/car/sample_race_car.h"
#include "game/race/developer_tool_hooks.h"
#include "game/race/game_replay_recorder.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/race_world_view.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/recording_impl_factory.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace VykVORNX;

namespace {

class ViewReplay : public ::testing::Test {
protected:
    void SetUp() override {
        GameReplayRecorder::install();
        made = std::make_unique<RaceCarTest::SampleRaceCar>();
        // The layouts are read from the content folder above the sample data.
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(
            std::filesystem::canonical(VykDynamicsTest::SampleDynamics::sampleData() / "..").string());
        VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        ui = std::make_unique<VykUi::UISubsystem>();
        useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
        later = std::make_unique<VORNCar>(made->carFile.tunable(), "Later car", 1, nullptr);
        later->setClock(made->raceClock);
        for (VORNCar* car : {made->car.get(), later.get()})
            car->findSceneNodes();
        // The first car records from 1 s, the second from 4 s, both 10 ft a tenth of a second.
        record(*made->car, 1.0f, 0.0f);
        record(*later, 4.0f, 500.0f);
        first.raceCar = made->car.get();
        second.raceCar = later.get();
        second.lane = 1;
    }
    void TearDown() override {
        useCases.reset();
        RaceWorldView::destroyInstance();
        ui.reset();
        later.reset();
        made.reset();
        ReplayRecorder::maker() = nullptr;
    }
    void record(VORNCar& car, float from, float y0) {
        while (made->raceClock->getElapsed() < from - 1e-4f)
            made->advance(0.05f);
        car.getReplayRecorder()->startRecording();
        for (int i = 0; i <= 20; ++i) {
            const float at[3] = {0.0f, y0 + 10.0f * float(i), 0.0f};
            car.setPosition(at);
            car.getReplayRecorder()->recordCarSample(car);
            made->advance(0.1f);
        }
        car.getReplayRecorder()->stopRecording();
    }
    // Plays for `seconds` of the replay clock, a tick at a time.
    void play(ViewReplayUseCase& viewer, float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            made->advance(0.05f);
            viewer.tick();
        }
    }

    std::unique_ptr<RaceCarTest::SampleRaceCar> made;
    VykUiTest::RecordingImplFactory factory;
    std::unique_ptr<VykUi::UISubsystem> ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> useCases;
    std::unique_ptr<VORNCar> later;
    RaceCarTest::FakeCompetitor first, second;
};

TEST_F(ViewReplay, ARaceIsPlayedFromTheEarliestStartAndItsCarsHandedBack) {
    VykTime::Clock* raceClock = made->raceClock;
    RaceWorldView::getInstance()->setRaceClock(raceClock);
    ViewReplayUseCase* viewer = ViewReplayUseCase::getInstance();
    viewer->addCompetitor(&first);
    viewer->addCompetitor(&second);
    viewer->start();
    ASSERT_TRUE(viewer->isReplayLoaded());
    EXPECT_FALSE(viewer->isClosed());
    EXPECT_EQ(viewer->getCars().size(), 2u);
    // Starts in seconds, whatever the mode: the first car began at 1 s.
    EXPECT_NEAR(viewer->getPlayback().earliestStart, 1.0f, 1e-3f);
    EXPECT_NE(RaceWorldView::getInstance()->getRaceClock(), raceClock) << "the replay clock runs the replay";
    // Both cars run at 100 ft/s from their first pose.
    const auto seconds = [&] { return viewer->getPlayback().position / 10000.0f; };
    play(*viewer, 1.0f);
    ASSERT_GT(seconds(), 0.8f);
    EXPECT_NEAR(made->car->getPositionY(), 100.0f * seconds(), 0.5f);
    EXPECT_FLOAT_EQ(later->getPositionY(), 500.0f);  // still waiting at its first pose
    play(*viewer, 2.5f);
    ASSERT_GT(seconds(), 3.2f);
    EXPECT_NEAR(later->getPositionY(), 500.0f + 100.0f * (seconds() - 3.0f), 0.5f);  // running in step
    // What belongs to browsing does nothing here; PAUSE twice goes on; STOP rewinds and pauses.
    viewer->handleEvent(ViewReplayUseCase::kLoadReplay);
    EXPECT_TRUE(viewer->isReplayLoaded());
    viewer->handleEvent(ViewReplayUseCase::kPause);
    viewer->handleEvent(ViewReplayUseCase::kPause);
    EXPECT_TRUE(viewer->getPlayback().playing);
    viewer->handleEvent(ViewReplayUseCase::kStop);
    EXPECT_FALSE(viewer->getPlayback().playing);
    EXPECT_EQ(viewer->getPlayback().position, 0.0f);
    viewer->handleEvent(ViewReplayUseCase::kPlay);
    viewer->handleEvent(ViewReplayUseCase::kFastForward);
    play(*viewer, 0.25f);
    EXPECT_NEAR(viewer->getPlayback().position, 10000.0f, 700.0f) << "four times speed";
    viewer->handleEvent(ViewReplayUseCase::kBack);
    EXPECT_TRUE(viewer->isClosed());
    // The race comes back as it ended, not as playback left it a second in: each car stands at
    // its last recorded pose (closed early, the results stood over the cars' first frames).
    EXPECT_FLOAT_EQ(made->car->getPositionY(), 200.0f);
    EXPECT_FLOAT_EQ(later->getPositionY(), 700.0f);
    EXPECT_EQ(made->car->getClock(), raceClock) << "the cars go back on the race clock";
    EXPECT_EQ(RaceWorldView::getInstance()->getRaceClock(), raceClock);
    EXPECT_TRUE(viewer->getCars().empty());
}

TEST_F(ViewReplay, WithoutCompetitorsTheViewerClosesAtItsFirstTick) {
    ViewReplayUseCase* viewer = ViewReplayUseCase::getInstance();
    viewer->start();
    EXPECT_FALSE(viewer->isReplayLoaded());
    useCases->update(false);
    EXPECT_TRUE(viewer->isClosed());
    EXPECT_FALSE(viewer->isActive());
}

// Opened from the main menu, the viewer asks once per program run whether the quick-run harness
// is wanted; when it is, the harness runs with its set-up name in place of the viewer, which
// shows nothing, opens no load dialog and leaves at once, and every later opening runs it again.
// Not wanted, the viewer browses and does not ask again; a race's replay never asks.
TEST_F(ViewReplay, OpenedFromTheMenuTheQuickRunHarnessReplacesTheViewerWhenWanted) {
    const DeveloperToolHooks saved = DeveloperToolHooks::get();
    VykApplication::UseCase loadDialog("LoadReplayUseCase");
    ScreenRegistry::add("LoadReplayUseCase", [&loadDialog] { return &loadDialog; });
    int asked = 0;
    std::vector<std::string> runs;
    bool wanted = true;
    DeveloperToolHooks::get().quickRunRequested = [&] {
        ++asked;
        return wanted;
    };
    DeveloperToolHooks::get().runQuickRun = [&runs](const std::string& name) { runs.push_back(name); };

    ViewReplayUseCase* viewer = ViewReplayUseCase::getInstance();
    for (int opening = 1; opening <= 2; ++opening) {
        viewer->setFromMainMenu(true);  // as the main menu does at each opening
        viewer->start();
        EXPECT_EQ(asked, 1) << "opening " << opening;
        EXPECT_EQ(runs, std::vector<std::string>(std::size_t(opening), "QuickRunTest.txt")) << "opening " << opening;
        EXPECT_TRUE(viewer->isDone());
        EXPECT_TRUE(viewer->isClosed());
        EXPECT_FALSE(loadDialog.isActive()) << "the harness replaces browsing";
        useCases->update(false);
        EXPECT_FALSE(viewer->isActive()) << "opening " << opening;
    }
    useCases.reset();  // a new program run: a new viewer

    useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    wanted = false;
    asked = 0;
    viewer = ViewReplayUseCase::getInstance();
    viewer->addCompetitor(&first);
    viewer->start();  // race mode
    EXPECT_EQ(asked, 0);
    viewer->stop();
    viewer->clearCompetitors();
    viewer->setFromMainMenu(true);
    viewer->start();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(viewer->isDone());
    EXPECT_TRUE(loadDialog.isActive()) << "not wanted, the viewer browses";
    EXPECT_EQ(runs.size(), 2u);

    ScreenRegistry::clear();
    DeveloperToolHooks::get() = saved;
}

} // namespace
