// The HUD test race screen's steps with its loading and race start stood in for: the state
// table, Escape while loading and during the race, the race clock's maximum step at each stop,
// the developer keys only in developer mode, the HUD texts and speed, and the saved-game round
// trip that runs once per program run.

#include "screens/devtools/test_use_case.h"

#include "../files/files_test_support.h"
#include "../game/race/race_fixture.h"
#include "../ui/widgets/recording_impl_factory.h"
#include "core/developer_mode.h"
#include "core/error.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/season.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using VykVORNX::Competitor;
using VykVORNX::TestUseCase;

// The screen with its load and race start recorded instead of run.
class ScriptedScreen : public TestUseCase {
public:
    void startLoading() override { ++loads; }
    void startRace() override { ++starts; }
    using TestUseCase::runSavedGameCheck;
    int loads = 0;
    int starts = 0;
};

struct NoTuning : VykVORNX::AiDriverFactory {
    std::unique_ptr<VykTrack::CarDriver> createRaceCarDriver(const std::string&, const std::string&, const std::string&, int,
                                                             VykVORNX::VORNCar&, bool, const VykVORNX::CarRaceSignals&) override {
        return nullptr;
    }
    std::unique_ptr<VykTrack::CarDriver> createTowTruckDriver(VykVORNX::VORNCar&, VykTrack::DriveLinePoint*,
                                                              const VykVORNX::CarRaceSignals&) override {
        return nullptr;
    }
    void predictRun(float& et, float& speed, const VykVORNX::CrewChiefNumbers&, int, bool) override {
        et = 5.0f;
        speed = 280.0f;
    }
    std::unique_ptr<VykResource::TuningDescriptor> buildTuning(VykVORNX::VORNCar&, const VykVORNX::CrewChiefNumbers&, int,
                                                               bool) override {
        return nullptr;
    }
};

class HudTestRaceScreen : public RaceTest::RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(std::string(VYK_RUN_DIR) + "\\Data");
        files->addRoot(VYK_RUN_DIR);
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        VykVORNX::AiDriverFactory::install(&tuning);
    }
    void TearDown() override {
        delete screen;
        VykApplication::setDeveloperModeEnabled(false);
        season.reset();
        Competitor::deleteAll();
        VykVORNX::AiDriverFactory::install(nullptr);
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        RaceControlTest::TearDown();
    }
    ScriptedScreen* make() {
        screen = new ScriptedScreen();
        EXPECT_FALSE(screen->isDone()) << "the HUD layout builds";
        EXPECT_EQ(screen->getState(), TestUseCase::Idle);
        screen->start();  // loads the race at once
        return screen;
    }
    // Raises event 1 (nothing once the start has loaded), then the loading screen's end, as the
    // stack does when it pops.
    void loadAndStart() {
        screen->handleEvent(TestUseCase::LoadRace);
        screen->onResume(nullptr);
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    NoTuning tuning;
    std::unique_ptr<VykVORNX::Season> season;
    ScriptedScreen* screen = nullptr;
};

TEST_F(HudTestRaceScreen, GearIndexGivesTheGearAndItsUnitAndAnyOtherThrows) {
    const struct {
        int gear;
        const char *text, *unit;
    } kGears[] = {{0, "R", "EV"}, {1, "N", "TR"}, {2, "1", "ST"}, {3, "2", "ND"}, {4, "3", "RD"},
                  {5, "4", "TH"}, {6, "5", "TH"}, {7, "6", "TH"}, {8, "7", "TH"}};
    for (const auto& g : kGears) {
        const auto [text, unit] = TestUseCase::gearTexts(g.gear);
        EXPECT_STREQ(text, g.text) << g.gear;
        EXPECT_STREQ(unit, g.unit) << g.gear;
    }
    for (int bad : {-1, 9}) {
        try {
            TestUseCase::gearTexts(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const VykError::Error& error) {
            EXPECT_NE(error.getDescription().find("Logic error: unrecognized GearIndex"), std::string::npos);
        }
    }
    EXPECT_NEAR(TestUseCase::milesPerHour(88.0f), 60.0f, 1e-4f);
}

// Opening the screen loads its race (a screen left waiting for a load that nothing requests
// stood blank over the hidden main menu with no key bound); opened again after a stop, it loads
// again.
TEST_F(HudTestRaceScreen, StateTableLoadsStartsReloadsAndStops) {
    make();
    EXPECT_EQ(screen->getState(), TestUseCase::Loading) << "the start loaded the race";
    EXPECT_EQ(screen->loads, 1);
    const struct {
        TestUseCase::RaceTriggerEvent event;
        TestUseCase::RaceState after;
        int loads, starts;
    } kRows[] = {
        {TestUseCase::StopRace, TestUseCase::Loading, 1, 0},   // Escape while loading does nothing
        {TestUseCase::LoadRace, TestUseCase::Loading, 1, 0},
        {TestUseCase::RaceLoaded, TestUseCase::Racing, 1, 1},
        {TestUseCase::ReloadRace, TestUseCase::Loading, 2, 1},
        {TestUseCase::RaceLoaded, TestUseCase::Racing, 2, 2},
        {TestUseCase::ToggleVertexColours, TestUseCase::Racing, 2, 2},  // not bound outside developer mode
        {TestUseCase::StopRace, TestUseCase::Idle, 2, 2},
        {TestUseCase::RaceLoaded, TestUseCase::Idle, 2, 2},    // nothing before a load
        {TestUseCase::StopRace, TestUseCase::Idle, 2, 2},
    };
    for (const auto& row : kRows) {
        screen->handleEvent(row.event);
        EXPECT_EQ(screen->getState(), row.after) << "event " << row.event;
        EXPECT_EQ(screen->loads, row.loads) << "event " << row.event;
        EXPECT_EQ(screen->starts, row.starts) << "event " << row.event;
    }
    EXPECT_FALSE(screen->getVertexColours());
    EXPECT_FALSE(screen->isActive()) << "the stop took the screen off the stack";
    screen->start();
    EXPECT_EQ(screen->getState(), TestUseCase::Loading) << "opened again, it loads again";
    EXPECT_EQ(screen->loads, 3);
}

// Every stop lets the race clock of the stopped race take 0.005 s more than the last: 0.015 s
// after the first, 0.02 s after the second.
TEST_F(HudTestRaceScreen, EachStopRaisesTheRaceClocksMaximumStepByFiveMilliseconds) {
    make();
    EXPECT_FLOAT_EQ(screen->getMaxStep(), 0.01f);
    loadAndStart();
    ASSERT_EQ(screen->getState(), TestUseCase::Racing);
    screen->handleEvent(TestUseCase::StopRace);
    EXPECT_FLOAT_EQ(raceClock->maximumStep, 0.015f);
    screen->start();
    loadAndStart();
    screen->handleEvent(TestUseCase::StopRace);
    EXPECT_FLOAT_EQ(raceClock->maximumStep, 0.02f);
    EXPECT_FLOAT_EQ(screen->getMaxStep(), 0.02f);
}

TEST_F(HudTestRaceScreen, DeveloperKeysAreBoundOnlyInDeveloperMode) {
    const struct {
        int code, group;
    } kDeveloperKeys[] = {{22, 1}, {2, 1}, {15, 1}, {18, 1}, {21, 1}, {6, 1}, {15, 4096}, {16, 4096}, {8, 1}};
    for (bool developer : {false, true}) {
        VykApplication::setDeveloperModeEnabled(developer);
        make();
        VykUi::Widget* hud = screen->getScreen(TestUseCase::kHudScreen);
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(hud->findBinding(1, 64, 1)) << "Escape";
        for (const auto& key : kDeveloperKeys)
            EXPECT_EQ(hud->findBinding(key.code, key.group, 1), developer) << key.code << "/" << key.group;
        loadAndStart();
        screen->handleEvent(TestUseCase::ToggleVertexColours);
        EXPECT_EQ(screen->getVertexColours(), developer);
        screen->handleEvent(TestUseCase::Nothing11);
        EXPECT_EQ(screen->getState(), TestUseCase::Racing);
        screen->handleEvent(TestUseCase::StopRace);
        delete screen;
        screen = nullptr;
    }
}

// The shipped race HUD shows the screen's readouts: each of its four ids reaches its text line.
// (Registered after the layout was built, the names subscribed nothing, and the layout was an
// empty window besides.)
TEST_F(HudTestRaceScreen, HudReadoutsShowTheSentValues) {
    make();
    VykUi::Widget* hud = screen->getScreen(TestUseCase::kHudScreen);
    ASSERT_NE(hud, nullptr);
    screen->sendDomainEvent(TestUseCase::kHudScreen, VykUi::DomainValueEvent(TestUseCase::kSetCurrentRpm, 4200.0f));
    screen->sendDomainEvent(TestUseCase::kHudScreen, VykUi::DomainStringEvent(TestUseCase::kSetCurrentGear, "R"));
    screen->sendDomainEvent(TestUseCase::kHudScreen, VykUi::DomainStringEvent(TestUseCase::kSetCurrentGearUnit, "EV"));
    screen->sendDomainEvent(TestUseCase::kHudScreen, VykUi::DomainValueEvent(TestUseCase::kSetCurrentSpeed, 60.0f));
    const struct { const char* widget; const char* text; } readouts[] = {
        {"RPMTextLine", "4200"}, {"GearTextLine", "R"}, {"GearUnitTextLine", "EV"}, {"MPHTextLine", "60"}};
    for (const auto& r : readouts) {
        const auto* line = dynamic_cast<const VykUi::TextLine*>(hud->findWidget(r.widget, false));
        ASSERT_NE(line, nullptr) << r.widget;
        EXPECT_EQ(line->getText(), r.text) << r.widget;
    }
}

// The screen is made by name and left to the game's end: the use-case subsystem deletes it then,
// and the accessor makes a new one afterwards.
TEST_F(HudTestRaceScreen, ProgramEndDeletesTheScreenMadeByItsAccessor) {
    TestUseCase* made = TestUseCase::getInstance();
    EXPECT_EQ(TestUseCase::getInstance(), made);
    _useCases.reset();
    EXPECT_EQ(TestUseCase::findInstance(), nullptr);
}

// The round trip runs when the current race's second competitor is number 5, once in a program
// run: a second race, or a screen made again, does not repeat it.
TEST_F(HudTestRaceScreen, SavedGameRoundTripRunsOnceAndTakesTheSeasonsEvent) {
    season = std::make_unique<VykVORNX::Season>();
    for (int number : {4, 5}) {
        auto* c = new Competitor(1, nullptr, "Driver " + std::to_string(number), "Dragster", number, true, true,
                                 VykVORNX::CrewChiefNumbers{0.9f, 0.08f, true});
        c->setActive(true);
        season->addCompetitor(c);
    }
    season->addEvent(VykRaceTest::sampleTrack(), false);
    season->getCurrentEvent()->begin();
    make();
    EXPECT_FALSE(screen->runSavedGameCheck()) << "no race event yet";
    screen->setRaceEvent(season->getCurrentEvent());
    ASSERT_FALSE(TestUseCase::savedGameCheckDone());
    EXPECT_TRUE(screen->runSavedGameCheck());
    EXPECT_TRUE(TestUseCase::savedGameCheckDone());
    EXPECT_EQ(screen->getRaceEvent(), season->getCurrentEvent()) << "the event read back";
    EXPECT_EQ(season->getCompetitors().size(), 2u);
    EXPECT_FALSE(screen->runSavedGameCheck());

    delete screen;
    make();
    screen->setRaceEvent(season->getCurrentEvent());
    EXPECT_FALSE(screen->runSavedGameCheck());
}

} // namespace
