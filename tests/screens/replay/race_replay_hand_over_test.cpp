// The hand-over of a finished run to the replay viewer: REPLAY on the results plays the run
// just raced in a stand-in viewer, the HUD goes down meanwhile, and closing the viewer brings the
// results back with the advance buttons offered, the run reported (run list, network) once.
#include "../race/absent_pages.h"
#include "../race/race_hook_fakes.h"
#include "screens/replay/race_replay_hand_over.h"

#include "core/events/vornx_message_router.h"
#include "core/usecase/use_case_subsystem.h"
#include "game/car/sample_race_car.h"
#include "game/race/race.h"
#include "game/race/race_messages.h"
#include "game/race/time_slip.h"
#include "input/player/camera_director.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/race_world_view.h"
#include "track/track.h"

#include "../../track/sample_strip_world.h"

#include <gtest/gtest.h>

using namespace VykVORNX;

namespace {

class StandInViewer : public VykApplication::UseCase {
public:
    StandInViewer() : UseCase("ViewReplayUseCase") {}
    void handleEvent(int id) override { events.push_back(id); }
    std::vector<int> events;
};

class HandOver : public ::testing::Test {
protected:
    // The race screens' tables: fakes until the test sets its own; made first, put back last.
    VykRaceTest::RaceHookFakes hooks;
    void SetUp() override {
        local.localHuman = true;
        local.raceCar = made.car.get();
        local.slip = &slip;
        slip.elapsedTime = 6.5f;
        viewer = new StandInViewer();
        useCases->registerUseCase(viewer);
        RaceReplayHandOver::viewer().get = [this] { return viewer; };
        RaceReplayHandOver::viewer().prepare = [this](const std::vector<Competitor*>& run, VykResource::TrackDescriptor*) {
            prepared = run;
        };
        HUDFullResultsUseCase::Sources& sources = HUDFullResultsUseCase::sources();
        sources.competitorById = [this](int) -> Competitor* { return &local; };
        sources.localCompetitorState = [] { return 3; };
        sources.isOnline = [] { return true; };
        sources.appendToRunList = [this](const TimeSlip&) { ++appended; };
        sources.sendExitTrack = [this] { ++exitsSent; };
        RaceReplayHandOver::install();
        VykRaceTest::enterAbsentPages();
        HUDManager::services().isOnline = [] { return false; };
        HUDManager::getInstance();
        base.start();
    }
    void TearDown() override {
        RaceReplayHandOver::uninstall();
        HUDManager::destroyInstance();
        RaceReplayHandOver::viewer() = {};
        useCases.reset();
    }
    static void hudMode(int code) {
        VORNXMessage mode;
        mode.category = VORNXMessage::kApplication;
        mode.type = 1;
        mode.code = static_cast<std::uint16_t>(code);
        VORNXMessageRouter::getSingletonPtr()->postMessage(mode, 1);
    }
    bool replay() { return HUDTimeslipAdvanceUseCase::services().startReplay(); }

    std::unique_ptr<VykApplication::UseCaseSubsystem> useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    VykApplication::UseCase base{"MainMenuUseCase"};
    RaceCarTest::SampleRaceCar made;
    RaceCarTest::FakeCompetitor local;
    TimeSlip slip{0, 0, 0, -1};
    StandInViewer* viewer = nullptr;
    std::vector<Competitor*> prepared;
    int appended = 0;
    int exitsSent = 0;
};

TEST_F(HandOver, ReplayPlaysTheRunAndComesBackToTheResultsReportingTheRunOnce) {
    hudMode(3);
    EXPECT_FALSE(replay()) << "no run has finished yet";
    hudMode(4);
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(exitsSent, 1);
    HUDTimeslipAdvanceUseCase::getInstance()->enableAdvance();

    ASSERT_TRUE(replay());
    EXPECT_EQ(prepared, std::vector<Competitor*>{&local});
    EXPECT_EQ(useCases->top(), viewer);
    EXPECT_FALSE(HUDFullResultsUseCase::getInstance()->isActive()) << "the HUD is down while the viewer plays";
    EXPECT_FALSE(HUDManagerUseCase::getInstance()->isActive());

    // REPLAY again while the viewer plays resumes it instead of starting it twice.
    ASSERT_TRUE(replay());
    EXPECT_EQ(viewer->events, std::vector<int>{2});

    // Closing the viewer: the return step's tick brings the results back.
    viewer->stop();
    useCases->update(false);
    EXPECT_FALSE(RaceReplayHandOver::findInstance()->isViewing());
    EXPECT_TRUE(HUDFullResultsUseCase::getInstance()->isActive());
    EXPECT_EQ(useCases->top(), HUDManagerUseCase::getInstance()) << "the HUD root screen on top again";
    EXPECT_TRUE(HUDTimeslipAdvanceUseCase::getInstance()->isAdvanceAllowed());
    EXPECT_EQ(appended, 1) << "the returning results did not report the run again";
    EXPECT_EQ(exitsSent, 1);

    // The next run is reported afresh, and its replay forgets the previous run only at the strip.
    hudMode(3);
    EXPECT_FALSE(replay());
    hudMode(4);
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(exitsSent, 2);
}

TEST_F(HandOver, ARaceFinishedMessageNamesTheRunsCompetitors) {
    RaceCarTest::FakeCompetitor right;
    right.lane = 1;
    RaceCarTest::FakeRaceView view;
    view.raceClock = made.raceClock;
    Race race(&local, &right, 0, 1, 0);
    VORNXMessage finished;
    finished.category = VORNXMessage::kRace;
    finished.type = RaceMessage::RACE_FINISHED;
    finished.laneObject = &race;
    VORNXMessageRouter::getSingletonPtr()->postMessage(finished, 1);
    ASSERT_TRUE(replay());
    EXPECT_EQ(prepared, (std::vector<Competitor*>{&local, &right}));
    viewer->stop();
    useCases->update(false);
    hudMode(3);
    EXPECT_FALSE(replay()) << "the strip forgets the finished race";
}

// The race posts its end with the track's descriptor, and the replay (its save names the track)
// reads that descriptor. The race used to post the track itself where the descriptor belongs, and
// saving the replay of a single-player race ended the game.
TEST_F(HandOver, TheEndOfARaceHandsTheViewerTheTracksDescriptor) {
    TrackTest::SampleStripWorld strip(*VykResource::ResourceSubsystem::getSingletonPtr());
    VykResource::TrackDescriptor* handed = nullptr;
    RaceReplayHandOver::viewer().prepare = [this, &handed](const std::vector<Competitor*>& run, VykResource::TrackDescriptor* track) {
        prepared = run;
        handed = track;
    };
    RaceCarTest::FakeCompetitor right;
    right.lane = 1;
    RaceCarTest::FakeRaceView view;
    view.raceClock = made.raceClock;
    Race race(&local, &right, 0, 1, 0);
    race.end();
    ASSERT_TRUE(replay());
    EXPECT_EQ(prepared, (std::vector<Competitor*>{&local, &right}));
    ASSERT_EQ(handed, Track::getSingletonPtr()->getTrackDescriptorPtr());
    EXPECT_FALSE(handed->getDisplayName().empty()) << "the name the replay is saved under";
    viewer->stop();
    useCases->update(false);
}

// The race's cameras are off while the viewer plays (they would otherwise go on filming the race
// scene beside the replay's) and come back on the race's scene when the viewer closes.
TEST_F(HandOver, TheRaceCamerasAreSwitchedOffForTheReplayAndOnAgainAfterIt) {
    CameraDirector& director = RaceWorldView::getInstance()->getCameraDirector();
    director.event(CameraDirector::Start);
    ASSERT_NE(director.getState(), CameraDirector::Idle);
    hudMode(3);
    hudMode(4);
    ASSERT_TRUE(replay());
    EXPECT_EQ(director.getState(), CameraDirector::Idle);
    ASSERT_TRUE(replay()) << "asked again while the viewer plays";
    EXPECT_EQ(director.getState(), CameraDirector::Idle) << "the playing viewer is only resumed";
    viewer->stop();
    useCases->update(false);
    EXPECT_NE(director.getState(), CameraDirector::Idle);
    RaceWorldView::destroyInstance();
}

} // namespace
