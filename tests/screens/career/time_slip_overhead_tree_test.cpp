// The start tree after a run mirrors the track's lamps on its image pairs while its race is
// current, and keeps the last state once the next race has begun or its own race has ended.

#include "ui/widgets/recording_impl_factory.h"

#include "../../dynamics/support/fake_car.h"
#include "content/single_player_settings.h"
#include "core/time/timer_factory.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/season.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/race_world_view.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/time_slip_overhead_tree_use_case.h"
#include "support/quiet_race_screens.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/ui_subsystem.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

namespace {

using VykVORNX::TimeSlipOverheadTreeUseCase;

// The page on its shipped layouts, reading the lamps and the current race from this test; the
// UI and use-case subsystems live as long as the fixture.
class TimeSlipOverheadTreePage : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* layout : {"TimeSlip_OverheadTree.sdf", "TimeSlip.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(_folder.path().string());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        _saved = TimeSlipOverheadTreeUseCase::sources();
        TimeSlipOverheadTreeUseCase::Sources& sources = TimeSlipOverheadTreeUseCase::sources();
        sources.currentRace = [this](TimeSlipOverheadTreeUseCase::RaceId& id) {
            id = current;
            return true;
        };
        sources.lamp = [this](int lamp, bool& lit) {
            lit = lamps[std::size_t(lamp)];
            return true;
        };
        _factory = std::make_unique<VykUiTest::RecordingImplFactory>();
        _ui = std::make_unique<VykUi::UISubsystem>();
        _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    }
    void TearDown() override {
        _useCases.reset();
        _ui.reset();
        _factory.reset();
        TimeSlipOverheadTreeUseCase::sources() = _saved;
        VykVORNX::SinglePlayerSettings::destroySingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }

    std::array<bool, TimeSlipOverheadTreeUseCase::kLamps> lamps{};
    // The race that was current at the start; the next race at the same place in memory would
    // carry another key.
    TimeSlipOverheadTreeUseCase::RaceId current{0, 1, 4};

private:
    VykFilesTest::TempFolder _folder;
    TimeSlipOverheadTreeUseCase::Sources _saved;
    std::unique_ptr<VykUiTest::RecordingImplFactory> _factory;
    std::unique_ptr<VykUi::UISubsystem> _ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases;
};

TEST_F(TimeSlipOverheadTreePage, LampsAreMirroredUntilTheNextRaceBegins) {
    lamps[6] = true;  // the left red
    TimeSlipOverheadTreeUseCase* page = TimeSlipOverheadTreeUseCase::getInstance();
    page->start();
    const auto shown = [&](const char* name) { return page->getScreen(0)->findWidget(name, false)->isVisible(); };
    EXPECT_TRUE(shown("Red_L_On"));
    EXPECT_FALSE(shown("Red_L_Off"));
    EXPECT_FALSE(shown("Red_R_On"));
    EXPECT_TRUE(shown("Red_R_Off"));
    EXPECT_FALSE(page->getScreen(0)->isSensitive());
    lamps[6] = false;
    lamps[12] = true;  // the right green
    page->tick();
    EXPECT_FALSE(shown("Red_L_On"));
    EXPECT_TRUE(shown("Green_R_On"));
    current.key = 5;  // the next race
    lamps[12] = false;
    page->tick();
    EXPECT_TRUE(shown("Green_R_On"));
    delete page;
}

// Back from a replay the results come back as they were: the page, started again, keeps the
// lamps the run left although the track's tree is dark and another race is current.
TEST_F(TimeSlipOverheadTreePage, BackFromAReplayTheLampsTheRunLeftStay) {
    lamps[5] = lamps[12] = true;  // both greens
    TimeSlipOverheadTreeUseCase* page = TimeSlipOverheadTreeUseCase::getInstance();
    VykVORNX::HUDFullResultsUseCase* results = VykVORNX::HUDFullResultsUseCase::getInstance();
    page->start();
    const auto shown = [&](const char* name) { return page->getScreen(0)->findWidget(name, false)->isVisible(); };
    ASSERT_TRUE(shown("Green_L_On"));
    page->stop();  // the replay
    lamps = {};
    current.key = 5;
    results->setKeepTimes(true);  // the results come back as they were
    page->start();
    page->tick();
    EXPECT_TRUE(shown("Green_L_On"));
    EXPECT_TRUE(shown("Green_R_On"));
    EXPECT_FALSE(shown("Green_R_Off"));
    page->stop();
    results->setKeepTimes(false);  // the next run's results
    page->start();
    EXPECT_FALSE(shown("Green_L_On"));
    EXPECT_TRUE(shown("Green_L_Off"));
    delete page;
    delete results;
}

// The season's race is followed while it runs. Once it has ended it has let its marshal and light
// tree go (the tree's lamps went out with them, and a replay of the run plays its own lamps over
// the track's tree): the results after a replay showed the tree dark where the run had left its
// greens lit, so the page no longer follows an ended race.
TEST(TimeSlipOverheadTree, TheSeasonsRaceIsFollowedUntilItEnds) {
    VykTest::QuietRaceScreensInstalled quietScreens;  // race control asks them
    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&clocks.master);
    raceClock->start();
    VykVORNX::RaceWorldView::getInstance()->setRaceClock(raceClock);  // the competitors' timers run on it
    {
        VykVORNX::Season season;
        for (int lane : {0, 1}) {
            auto* competitor = new VykVORNX::Competitor(3, nullptr, lane == 0 ? "Left" : "Right", "", lane, false, false, std::nullopt);
            competitor->setActive(true);
            season.addCompetitor(competitor);
        }
        season.addEvent(VykRaceTest::sampleTrack(), false);
        TimeSlipOverheadTreeUseCase::RaceId id;
        EXPECT_FALSE(TimeSlipOverheadTreeUseCase::seasonRace(id)) << "no race yet";
        season.getCurrentEvent()->begin();
        VykVORNX::Race* race = season.getCurrentRace();
        ASSERT_NE(race, nullptr);
        ASSERT_NE(race->getMarshall(), nullptr);
        EXPECT_TRUE(TimeSlipOverheadTreeUseCase::seasonRace(id));
        race->end();
        EXPECT_FALSE(TimeSlipOverheadTreeUseCase::seasonRace(id)) << "the ended race's tree is no longer its own";
    }
    VykVORNX::Competitor::deleteAll();
    VykVORNX::RaceWorldView::destroyInstance();
    VykTime::TimerFactory::destroyClock(raceClock);
}

} // namespace
