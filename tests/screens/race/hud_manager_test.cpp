// The HUD root screen and the HUD manager with recording stand-in pages: which pages each
// HUD-mode message starts, in which order, and how the root screen's tick list follows starts
// and stops queued during a tick.
#include "race_hook_fakes.h"
#include "core/events/vornx_message_router.h"
#include "core/usecase/use_case_subsystem.h"
#include "content/game_settings.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_page.h"

#include "support/restored.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using VykApplication::UseCase;
using VykApplication::UseCaseSubsystem;
using namespace VykVORNX;

namespace {

std::vector<std::string> g_log;

// A HUD page that records its starts, stops and ticks, and may act from its tick.
class StubPage : public HudPage {
public:
    explicit StubPage(const std::string& name) : HudPage(name) {}
    void onStart() override {
        g_log.push_back("start " + getName());
        HudPage::onStart();
    }
    void onStop() override {
        g_log.push_back("stop " + getName());
        HudPage::onStop();
    }
    void tick() override {
        ++ticks;
        if (onTick)
            onTick();
    }
    int ticks = 0;
    std::function<void()> onTick;
};

const char* const kStubNames[] = {
    "TuningBackgroundUseCase", "TuningMainSlidersUseCase", "TuningStyleUseCase", "TuningWeatherBoxUseCase",
    "TimerUseCase", "HUDDigitalClusterUseCase", "HUDLinelocIndicatorUseCase", "HUDAnalogClusterUseCase",
    "HUDBackupIndicatorUseCase", "HUDStagingIndicatorUseCase", "HUDOverheadTreeUseCase", "HUDSlipMeterUseCase",
    "TimeSlipAdvanceUseCase", "TimeSlipOverheadTreeUseCase", "TuningMiscUseCase", "TuningClutchUseCase",
    "TuningFuelPowerUseCase", "TuningGearUseCase"};

class Hud : public ::testing::Test {
protected:
    // The hook tables the pages call: fakes until a test sets its own; made first, put back last.
    VykRaceTest::RaceHookFakes _hooks;
    void SetUp() override {
        g_log.clear();
        for (const char* name : kStubNames) {
            auto* page = new StubPage(name);
            _useCases->registerUseCase(page);
            pages[name] = page;
            ScreenRegistry::add(name, [page] { return page; });
        }
        ScreenRegistry::remove("HUDFullResultsUseCase");
        ScreenRegistry::add("HUDFullResultsUseCase", [] { return nullptr; });
        HUDManager::services().vehicleClass = [this] { return vehicleClass; };
        HUDManager::services().skillLevel = [this] { return skill; };
        HUDManager::services().isOnline = [this] { return online; };
        HUDManager::services().hideDragRaceHud = [this] { ++hudHidden; };
        settings().showGauge = settings().showSlip = settings().showBackup = settings().showTree = settings().showProgress = true;
    }
    void TearDown() override {
        HUDManager::destroyInstance();
        for (const char* name : kStubNames)
            ScreenRegistry::remove(name);
        ScreenRegistry::remove("HUDFullResultsUseCase");
        ScreenRegistry::remove("HUDManagerUseCase");
        _useCases.reset();
    }
    static GameSettings& settings() { return *GameSettings::getSingletonPtr(); }
    void post(int code) {
        VORNXMessage message;
        message.category = VORNXMessage::kApplication;
        message.type = 1;
        message.code = static_cast<std::uint16_t>(code);
        HUDManager::getInstance()->handleMessage(message);
    }
    std::vector<std::string> started() const {
        std::vector<std::string> names;
        for (const std::string& entry : g_log)
            if (entry.rfind("start ", 0) == 0)
                names.push_back(entry.substr(6));
        return names;
    }
    void update() { _useCases->update(false); }

    std::unique_ptr<UseCaseSubsystem> _useCases = std::make_unique<UseCaseSubsystem>();
    std::map<std::string, StubPage*> pages;
    int vehicleClass = 3;
    int skill = 2;
    bool online = false;
    int hudHidden = 0;
};

} // namespace

TEST_F(Hud, EachModeStartsItsGroupWithTheRootScreenLastOnTop) {
    const struct {
        int vehicleClass;
        int skill;
        int mode;
        std::vector<std::string> group;
    } cases[] = {
        {3, 2, HUDManager::kPits, {"TuningBackgroundUseCase", "TuningStyleUseCase", "TuningWeatherBoxUseCase", "TimerUseCase"}},
        {3, 3, HUDManager::kPits, {"TuningBackgroundUseCase", "TuningMainSlidersUseCase", "TuningWeatherBoxUseCase", "TimerUseCase"}},
        {3, 2, HUDManager::kDriving, {}},
        {1, 2, HUDManager::kStrip, {"HUDDigitalClusterUseCase", "HUDBackupIndicatorUseCase", "HUDStagingIndicatorUseCase",
                                    "HUDOverheadTreeUseCase", "HUDSlipMeterUseCase"}},
        {4, 2, HUDManager::kStrip, {"HUDLinelocIndicatorUseCase", "HUDAnalogClusterUseCase", "HUDBackupIndicatorUseCase",
                                    "HUDStagingIndicatorUseCase", "HUDOverheadTreeUseCase", "HUDSlipMeterUseCase"}},
        {3, 2, HUDManager::kResults, {"TimeSlipAdvanceUseCase", "TimeSlipOverheadTreeUseCase", "TimerUseCase"}},
    };
    for (const auto& c : cases) {
        HUDManager::destroyInstance();
        vehicleClass = c.vehicleClass;
        skill = c.skill;
        g_log.clear();
        post(c.mode);
        EXPECT_EQ(started(), c.group) << c.mode;
        EXPECT_EQ(_useCases->top(), HUDManagerUseCase::getInstance()) << c.mode;
        EXPECT_EQ(HUDManager::getInstance()->getMode(), c.mode);
    }
}

TEST_F(Hud, SwitchesOffLeaveTheirPagesOut) {
    settings().showGauge = false;
    settings().showProgress = false;
    post(HUDManager::kStrip);
    EXPECT_EQ(started(), (std::vector<std::string>{"HUDBackupIndicatorUseCase", "HUDOverheadTreeUseCase", "HUDSlipMeterUseCase"}));
    EXPECT_EQ(_useCases->top(), HUDManagerUseCase::getInstance());
}

TEST_F(Hud, ANewModeStopsEveryPageSoTheStackEndsWhereItBegan) {
    post(HUDManager::kPits);
    const std::size_t pitsDepth = _useCases->getStackSize();
    EXPECT_EQ(pitsDepth, 5u);
    post(HUDManager::kStrip);
    EXPECT_EQ(_useCases->getStackSize(), 7u) << "the four pits pages and the root left, six strip pages and the root came";
    EXPECT_FALSE(pages["TimerUseCase"]->isActive());
    post(HUDManager::kStrip);
    EXPECT_EQ(_useCases->getStackSize(), 7u) << "a repeated mode does nothing";
    HUDManager::getInstance()->disable();
    EXPECT_EQ(_useCases->getStackSize(), 0u);
}

// After a game loaded from the standings the log showed six times "X stopped while Y is on
// top": the pages were stopped from below the standings (a screen that is no page), and each
// stop popped whatever stood on top. A page below the top is now taken out where it stands.
TEST_F(Hud, StoppingThePagesUnderAScreenLeavesThatScreenOnTop) {
    post(HUDManager::kPits);
    auto* standings = new StubPage("StandingsScreen");
    _useCases->registerUseCase(standings);
    standings->start();
    testing::internal::CaptureStderr();
    HUDManager::getInstance()->disable();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("stopped while"), std::string::npos);
    EXPECT_EQ(_useCases->top(), standings);
    EXPECT_EQ(_useCases->getStackSize(), 1u) << "every page gone, the screen above them kept";
    EXPECT_FALSE(standings->isStopped());
    for (const auto& [name, page] : pages)
        EXPECT_FALSE(page->isActive() && !page->isStopped()) << name;
}

// Each group's own stop takes off exactly what the group started, the root screen last started
// and first stopped, and leaves another group's pages alone; the single-page operations start
// only an inactive page and stop only an active one.
TEST_F(Hud, EachGroupsStopTakesOffItsPagesInTheReverseOfTheirStart) {
    const struct {
        int mode;
        void (HUDManager::*stop)();
    } kGroups[] = {{HUDManager::kPits, &HUDManager::stopPitsGroup},
                   {HUDManager::kStrip, &HUDManager::stopStripGroup},
                   {HUDManager::kResults, &HUDManager::stopResultsGroup},
                   {HUDManager::kDriving, &HUDManager::stopRootScreen}};
    for (const auto& group : kGroups) {
        HUDManager::destroyInstance();
        g_log.clear();
        post(group.mode);
        std::vector<std::string> expected;  // the root screen, which logs nothing, goes first
        for (const std::string& name : started())
            expected.insert(expected.begin(), "stop " + name);
        g_log.clear();
        (HUDManager::getInstance()->*group.stop)();
        EXPECT_EQ(g_log, expected) << "mode " << group.mode;
        EXPECT_EQ(_useCases->getStackSize(), 0u) << "mode " << group.mode;
    }

    post(HUDManager::kPits);
    const std::size_t pitsDepth = _useCases->getStackSize();
    HUDManager::getInstance()->stopStripGroup();
    HUDManager::getInstance()->stopResultsGroup();
    EXPECT_TRUE(pages["TuningBackgroundUseCase"]->isActive()) << "another group's stop leaves the pits pages";
    EXPECT_EQ(_useCases->getStackSize(), pitsDepth - 2) << "only the timer and the root screen, which the results share";
    HUDManager::getInstance()->stopPitsGroup();
    EXPECT_EQ(_useCases->getStackSize(), 0u);

    HUDManager* manager = HUDManager::getInstance();
    g_log.clear();
    manager->startTuningStylePage();
    manager->startTuningStylePage();
    manager->startPageIfInactive(screenName<"HUDSlipMeterUseCase">);
    EXPECT_THROW(manager->startPageIfInactive(screenName<"NoSuchPage">), VykError::Error) << "a name nobody entered is an error";
    EXPECT_EQ(started(), (std::vector<std::string>{"TuningStyleUseCase", "HUDSlipMeterUseCase"}));
    manager->stopPageIfActive(screenName<"HUDSlipMeterUseCase">);
    manager->stopPageIfActive(screenName<"HUDSlipMeterUseCase">);
    manager->stopTuningStylePage();
    EXPECT_EQ(_useCases->getStackSize(), 0u);
    EXPECT_FALSE(pages["TuningStyleUseCase"]->isActive());
}

TEST_F(Hud, WhileDisabledTheModeIsRecordedAndEnableStartsItsGroup) {
    HUDManager::getInstance()->disable();
    post(HUDManager::kPits);
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(HUDManager::getInstance()->getMode(), HUDManager::kPits);
    HUDManager::getInstance()->enable();
    EXPECT_EQ(started().size(), 4u);
    EXPECT_EQ(_useCases->top(), HUDManagerUseCase::getInstance());
}

TEST_F(Hud, OnlyOnLineDoesAModeMessageHideTheRaceHudAndARepeatedStripOrResultsMessageNot) {
    post(HUDManager::kStrip);
    post(HUDManager::kResults);
    EXPECT_EQ(hudHidden, 0) << "off line the race HUD keeps Escape and Pause through every mode";
    online = true;
    post(HUDManager::kStrip);
    EXPECT_EQ(hudHidden, 1);
    post(HUDManager::kStrip);
    EXPECT_EQ(hudHidden, 1) << "a repeated strip message on line is ignored";
    post(HUDManager::kResults);
    post(HUDManager::kResults);
    EXPECT_EQ(hudHidden, 2) << "a repeated results message on line is ignored";
    VORNXMessage other;
    other.category = 16;
    other.type = 1;
    other.code = 1;
    HUDManager::getInstance()->handleMessage(other);
    EXPECT_EQ(HUDManager::getInstance()->getMode(), HUDManager::kResults) << "other categories are ignored";
}

// An on-line run as the race posts it: the player waits in the pits on the tuning hub, the tow
// to the line (AT_LINE) takes the pits group down, and the strip brings the race's pages; the
// race screen's own HUD is hidden at each new mode.
TEST_F(Hud, OnLineTheTowToTheLineStopsThePitsGroupAndTheStripBringsTheRacePages) {
    online = true;
    post(HUDManager::kPits);
    EXPECT_TRUE(pages["TuningBackgroundUseCase"]->isActive());
    post(HUDManager::kDriving);
    for (const char* name : {"TuningBackgroundUseCase", "TuningStyleUseCase", "TuningWeatherBoxUseCase", "TimerUseCase"})
        EXPECT_FALSE(pages[name]->isActive()) << name;
    EXPECT_EQ(_useCases->getStackSize(), 1u) << "the root screen alone";
    post(HUDManager::kStrip);
    for (const char* name : {"HUDLinelocIndicatorUseCase", "HUDAnalogClusterUseCase", "HUDStagingIndicatorUseCase",
                             "HUDOverheadTreeUseCase"})
        EXPECT_TRUE(pages[name]->isActive()) << name;
    EXPECT_FALSE(pages["TuningBackgroundUseCase"]->isActive());
    EXPECT_EQ(_useCases->top(), HUDManagerUseCase::getInstance());
    EXPECT_EQ(hudHidden, 3);
}

TEST_F(Hud, RootScreenTicksPagesFromTheTickAfterTheirStartToTheTickAfterTheirStop) {
    post(HUDManager::kDriving);
    HUDManagerUseCase* root = HUDManagerUseCase::getInstance();
    StubPage* a = pages["HUDBackupIndicatorUseCase"];
    StubPage* b = pages["HUDSlipMeterUseCase"];
    // Started and stopped between two ticks: never ticked.
    HUDManagerUseCase::notePageStarted(a);
    HUDManagerUseCase::notePageStopped(a);
    update();
    EXPECT_EQ(a->ticks, 0);
    // A page that starts another from its tick: the other joins at the next tick.
    HUDManagerUseCase::notePageStarted(a);
    a->onTick = [&] { HUDManagerUseCase::notePageStarted(b); a->onTick = nullptr; };
    update();
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 0);
    update();
    EXPECT_EQ(b->ticks, 1);
    EXPECT_EQ(root->getActivePages().size(), 2u);
    // Event 2: every page leaves the list at the next tick.
    root->handleEvent(HUDManagerUseCase::kStopAllPages);
    update();
    EXPECT_EQ(a->ticks, 2);
    EXPECT_TRUE(root->getActivePages().empty());
    // A page started twice is ticked twice until stopped twice.
    HUDManagerUseCase::notePageStarted(a);
    HUDManagerUseCase::notePageStarted(a);
    update();
    EXPECT_EQ(a->ticks, 4);
    HUDManagerUseCase::notePageStopped(a);
    update();
    EXPECT_EQ(a->ticks, 5);
    // Event 3 stops the root screen itself.
    root->handleEvent(HUDManagerUseCase::kStopRoot);
    EXPECT_TRUE(root->isStopped());
}
