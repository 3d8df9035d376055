// The advanced tuning pages (clutch, fuel and power, gears) and their in-race twins on their
// shipped layouts over the main page's working tune: steps held to their ranges, labels as the
// pages print them, the timing totals kept consistent both ways, the gears' overall ratios, and
// the moves between the pages.

#include "ui/widgets/recording_impl_factory.h"
#include "tuning_hook_fakes.h"

#include "../../content/content_test_support.h"
#include "../../files/files_test_support.h"
#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/hud_tuning_main_use_case.h"
#include "screens/tuning/tuning_clutch_use_case.h"
#include "screens/tuning/tuning_fuel_power_use_case.h"
#include "screens/tuning/tuning_gear_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_misc_use_case.h"
#include "screens/tuning/tuning_pages.h"
#include "screens/tuning/tuning_wing_use_case.h"
#include "tuning_test_support.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/container.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace VykVORNX;
using TuningTest::continuous;
using TuningTest::stepOf;

TEST(TuningLabelText, GeneralNotationRightAlignedInItsField) {
    const struct {
        float value;
        int width;
        const char* text;
    } cases[] = {{2.0f, 5, "    2"},     {0.35f, 5, " 0.35"},   {12.5f, 5, " 12.5"}, {0.123456f, 5, "0.123456"},
                 {10.5f, 6, "  10.5"},   {-3.0f, 5, "   -3"},   {4.88f, 5, " 4.88"}};
    for (const auto& c : cases)
        EXPECT_EQ(TuningStepPage::labelText(c.value, c.width), c.text) << c.value;
}

class AdvancedPages : public VykContentTest::ContentTest {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void SetUp() override {
        ContentTest::SetUp();
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* file : {"Tuning_MainSliders.sdf", "Dragster.tpl", "ProStock.tpl", "Tuning_Clutch.sdf",
                                 "Tuning_FuelPower.sdf", "Tuning_Gear.sdf", "Tuning_Rail_Misc.sdf",
                                 "Tuning_FC_Misc.sdf", "Tuning_Wing.sdf", "HUDWingAdjustment.sdf",
                                 "HUDClutchTuning.sdf", "HUDFuelPower.sdf", "GearAdjustHUD.sdf", "TuningAdjustments.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / file, _folder.path() / "Data" / "Screens" / file);
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        carTune.addParameter(continuous("clutchValue1", 10, 11, 0.0f, 100.0f));
        carTune.addParameter(continuous("clutchTime1", 2, 21, 0.0f, 2.0f));   // 0.2 s
        carTune.addParameter(continuous("clutchValue2", 3, 11, 0.0f, 100.0f));
        carTune.addParameter(continuous("clutchTime2", 4, 21, 0.0f, 2.0f));   // 0.4 s
        carTune.addParameter(continuous("clutchTime3", 6, 21, 0.0f, 2.0f));   // 0.6 s
        carTune.addParameter(continuous("clutchTiming", 12, 61, 0.0f, 6.0f)); // 1.2 s
        carTune.addParameter(continuous("powerValue0", 5, 11, 50.0f, 150.0f));
        carTune.addParameter(continuous("powerTime1", 0, 21, 0.0f, 2.0f));
        carTune.addParameter(continuous("powerTime2", 0, 21, 0.0f, 2.0f));
        carTune.addParameter(continuous("powerTime3", 0, 21, 0.0f, 2.0f));
        carTune.addParameter(continuous("powerTiming", 30, 61, 0.0f, 6.0f));  // 3.0 s over times summing to 0
        carTune.addParameter(continuous("headGearRatio", 1, 3, 1.0f, 1.2f));  // 1.1
        carTune.addParameter(continuous("firstGearRatio", 1, 3, 2.0f, 3.0f)); // 2.5
        carTune.addParameter(continuous("finalDriveRatio", 2, 5, 4.0f, 5.0f)); // 4.5
        carTune.addParameter(continuous("fifthGearRatio", 0, 2, 1.0f, 1.1f));
        carTune.addParameter(continuous("rearWingAngleOfAttack", 2, 9, 6.0f, 14.0f));  // 8 deg
        carTune.addParameter(continuous("wheelieBarHeight", 4, 9, 2.0f, 6.0f));       // 4 in
        carTune.addParameter(continuous("frontWeight", 0, 5, 0.0f, 40.0f));
        saved = TuningMainSlidersUseCase::playerCar();
        TuningMainSlidersUseCase::playerCar() = {[this] { return &carTune; },
                                                 [](const VykResource::TuningDescriptor&) {}};
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(1);
        registerTuningPages();
    }
    void TearDown() override {
        // The pages made a HUD manager; the next test starts without one.
        VykVORNX::HUDManager::destroyInstance();
        TuningMainSlidersUseCase::playerCar() = saved;
        delete TuningClutchUseCase::findInstance();
        delete TuningFuelPowerUseCase::findInstance();
        delete TuningGearUseCase::findInstance();
        delete VykVORNX::TuningMiscUseCase::findInstance();
        delete TuningWingUseCase::findInstance();
        delete HUDWingAttackUseCase::findInstance();
        delete HUDClutchTuningUseCase::findInstance();
        delete HUDFuelPowerUseCase::findInstance();
        delete HUDGearAdjustmentUseCase::findInstance();
        delete HUDTuningMainUseCase::findInstance();
        delete TuningMainSlidersUseCase::findInstance();
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    TuningMainSlidersUseCase* startMain() {
        TuningMainSlidersUseCase* main = TuningMainSlidersUseCase::getInstance();
        main->start();
        return main;
    }
    VykResource::TuningDescriptor& tune() { return *TuningMainSlidersUseCase::getInstance()->getTuningDescriptor(); }
    static std::string text(VykApplication::UseCase* page, const char* widget) {
        return static_cast<VykUi::TextLine*>(page->getScreen(0)->findWidget(widget, false))->getText();
    }
    static bool shown(VykApplication::UseCase* page, const char* widget) {
        return page->getScreen(0)->findWidget(widget, false)->isVisible();
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    VykResource::TuningDescriptor carTune;
    TuningMainSlidersUseCase::PlayerCar saved;
};

TEST_F(AdvancedPages, ClutchStepsStayInRangeAndATimeRecomputesTheTotalEvenAtTheEnd) {
    startMain();
    TuningClutchUseCase* clutch = TuningClutchUseCase::getInstance();
    clutch->start();
    EXPECT_EQ(text(clutch, "Clutch1PercentLabel"), "  100");
    EXPECT_EQ(text(clutch, "Clutch1TimeLabel"), "  0.2");
    clutch->handleEvent(4);  // CLUTCH1_PERCENT_INCREASE at the last step
    EXPECT_EQ(stepOf(tune(), "clutchValue1"), 10);
    clutch->handleEvent(5);
    EXPECT_EQ(stepOf(tune(), "clutchValue1"), 9);
    EXPECT_EQ(text(clutch, "Clutch1PercentLabel"), "   90");
    EXPECT_EQ(stepOf(tune(), "clutchTiming"), 12);  // a percent leaves the total alone
    clutch->handleEvent(6);  // CLUTCH1_TIME_INCREASE: 0.3 s
    EXPECT_EQ(text(clutch, "Clutch1TimeLabel"), "  0.3");
    EXPECT_EQ(stepOf(tune(), "clutchTiming"), 13);  // 0.3 + 0.4 + 0.6
    // At step 0 the time cannot move, and the total is still recomputed from the three times.
    tune().getParameter("clutchTime3")->setStep(0);
    clutch->handleEvent(13);  // CLUTCH3_TIME_DECREASE
    EXPECT_EQ(stepOf(tune(), "clutchTime3"), 0);
    EXPECT_EQ(stepOf(tune(), "clutchTiming"), 7);  // 0.3 + 0.4 + 0
}

TEST_F(AdvancedPages, TotalsSpreadOverTheTimesAndAZeroSumSpreadsInThirds) {
    startMain();
    TuningClutchUseCase* clutch = TuningClutchUseCase::getInstance();
    tune().getParameter("clutchTiming")->setStep(24);  // 2.4 s over 0.2, 0.4, 0.6
    clutch->distributeClutchTiming();                  // works with the page stopped
    EXPECT_EQ(stepOf(tune(), "clutchTime1"), 4);
    EXPECT_EQ(stepOf(tune(), "clutchTime2"), 8);
    EXPECT_EQ(stepOf(tune(), "clutchTime3"), 12);
    EXPECT_EQ(stepOf(tune(), "clutchTiming"), 24);
    EXPECT_EQ(text(clutch, "Clutch1TimeLabel"), "");  // a stopped page sends no label
    // The power times sum to zero: each takes a third of the 3 s total instead of a division by zero.
    TuningFuelPowerUseCase* power = TuningFuelPowerUseCase::getInstance();
    power->start();
    power->distributePowerTiming();
    for (const char* time : {"powerTime1", "powerTime2", "powerTime3"})
        EXPECT_EQ(stepOf(tune(), time), 10) << time;
    EXPECT_EQ(stepOf(tune(), "powerTiming"), 30);
    EXPECT_EQ(text(power, "Level4SecondsLabel"), "    1");
}

TEST_F(AdvancedPages, AMainSliderOnATotalSpreadsItThroughTheDetailPage) {
    const std::string layout = "<TUNING_LAYOUT><SLIDER_1><PARAMETER1>clutchTiming</PARAMETER1></SLIDER_1></TUNING_LAYOUT>";
    std::ofstream(_folder.path() / "Data" / "Screens" / "Dragster.tpl") << layout;
    TuningMainSlidersUseCase* main = startMain();
    TuningClutchUseCase::getInstance()->start();
    VykUi::Slider* total = nullptr;
    for (VykUi::Widget* child :
         static_cast<VykUi::Container*>(main->getScreen(TuningMainSlidersUseCase::kScreen))->getChildren())
        if (auto* bar = dynamic_cast<VykUi::ScrollBar*>(child); bar != nullptr && total == nullptr) total = bar->getSlider();
    ASSERT_NE(total, nullptr);
    // The slider is inverted: position p is step 60 - p, so 2.4 s (step 24) is position 36.
    total->setValue(36.0f);
    main->handleEvent(TuningMainSlidersUseCase::activateEvent(1));
    EXPECT_EQ(stepOf(tune(), "clutchTime1"), 4);
    EXPECT_EQ(stepOf(tune(), "clutchTime3"), 12);
    EXPECT_EQ(text(TuningClutchUseCase::getInstance(), "Clutch3TimeLabel"), "  1.2");
}

TEST_F(AdvancedPages, GearLabelsShowOverallRatiosAndAGearsIncreaseLowersItsStep) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(3);
    startMain();
    TuningGearUseCase* gear = TuningGearUseCase::getInstance();
    gear->start();
    EXPECT_EQ(text(gear, "HeadRatioLabel"), "  1.1");
    EXPECT_EQ(text(gear, "Gear1Label"), "12.375");  // 4.5 x 1.1 x 2.5, width 6 at 10 and above
    EXPECT_EQ(text(gear, "Gear5Label"), "  4.5");   // the final drive, not the fifth gear
    EXPECT_EQ(text(gear, "Gear2Label"), "");        // no second gear in this tune
    gear->handleEvent(5);                           // GEAR_1_INCREASE
    EXPECT_EQ(stepOf(tune(), "firstGearRatio"), 0);
    EXPECT_EQ(text(gear, "Gear1Label"), "  9.9");  // 4.5 x 1.1 x 2.0, width 5 below 10
    gear->handleEvent(5);  // already at step 0
    EXPECT_EQ(stepOf(tune(), "firstGearRatio"), 0);
    gear->handleEvent(3);  // HEAD_RATIO_INCREASE
    EXPECT_EQ(stepOf(tune(), "headGearRatio"), 2);
    EXPECT_EQ(text(gear, "Gear1Label"), "  10.8");  // 4.5 x 1.2 x 2.0
}

TEST_F(AdvancedPages, AdvancedTuningOpensTheClassesPagesAndBackAndNextMoveBetweenThem) {
    TuningMainSlidersUseCase* main = startMain();
    main->handleEvent(TuningMainSlidersUseCase::kAdvanced);
    TuningClutchUseCase* clutch = TuningClutchUseCase::getInstance();
    TuningFuelPowerUseCase* power = TuningFuelPowerUseCase::getInstance();
    EXPECT_TRUE(clutch->isActive());
    clutch->handleEvent(TuningStepPage::kNext);
    EXPECT_FALSE(clutch->isActive());
    EXPECT_TRUE(power->isActive());
    power->handleEvent(TuningStepPage::kBack);
    EXPECT_TRUE(clutch->isActive());
    EXPECT_FALSE(power->isActive());
    main->handleEvent(TuningMainSlidersUseCase::kAdvanced);  // closes every advanced page
    EXPECT_FALSE(clutch->isActive());
    EXPECT_FALSE(power->isActive());
    main->stop();
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(4);
    main->start();
    main->handleEvent(TuningMainSlidersUseCase::kAdvanced);
    EXPECT_TRUE(TuningGearUseCase::getInstance()->isActive());
    EXPECT_FALSE(clutch->isActive());
    main->handleEvent(TuningMainSlidersUseCase::kResetAll);
    EXPECT_FALSE(TuningGearUseCase::getInstance()->isActive());
}

TEST_F(AdvancedPages, TheMiscPageFollowsTheClassSoAFunnyCarsSlider9NeverMovesTheWing) {
    startMain();
    TuningMiscUseCase* misc = TuningMiscUseCase::getInstance();  // built for the dragster
    misc->start();
    EXPECT_EQ(text(misc, "Value9"), "    8");
    auto slider = [&](const char* bar) {
        return dynamic_cast<VykUi::ScrollBar*>(misc->getScreen(0)->findWidget(bar, false))->getSlider();
    };
    EXPECT_FLOAT_EQ(slider("WingWheelieScrollbar")->getValue(), 6.0f);  // 9 - 1 - 2
    slider("WingWheelieScrollbar")->setValue(8.0f);
    misc->handleEvent(5);  // SLIDER_9_ACTIVATE
    EXPECT_EQ(stepOf(tune(), "rearWingAngleOfAttack"), 0);
    EXPECT_EQ(text(misc, "Value9"), "    6");
    misc->stop();
    // The same page started for a funny car builds the funny car's screen again.
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(2);
    misc->start();
    EXPECT_EQ(text(misc, "Value9"), "    4");
    slider("WingWheelieScrollbar")->setValue(8.0f);
    misc->handleEvent(6);  // SLIDER_9_DRAG
    EXPECT_EQ(stepOf(tune(), "wheelieBarHeight"), 0);
    EXPECT_EQ(stepOf(tune(), "rearWingAngleOfAttack"), 0);  // untouched since
    slider("NoseWeightScrollbar")->setValue(0.0f);
    misc->handleEvent(8);
    EXPECT_EQ(stepOf(tune(), "frontWeight"), 4);
    // Its BACK goes to the fuel and power page and the clutch page's BACK comes here.
    misc->handleEvent(TuningStepPage::kBack);
    EXPECT_FALSE(misc->isActive());
    EXPECT_TRUE(TuningFuelPowerUseCase::getInstance()->isActive());
    TuningPages::showClutchPage();
    TuningClutchUseCase::getInstance()->handleEvent(TuningStepPage::kBack);
    EXPECT_TRUE(misc->isActive());
}

// Both wing pages, between runs and in the race, on the working tune's wing angle (9 steps of
// 1 degree from 6, step 2 at start): the slider's value, truncated, is the step; the slider's
// range is the parameter's steps, so a position past either end is held to it.
TEST_F(AdvancedPages, WingPagesSetTheWingAngleFromTheSliderPosition) {
    std::vector<WingPage*> pages = {TuningWingUseCase::getInstance(), HUDWingAttackUseCase::getInstance()};
    for (WingPage* wing : pages) {
        wing->start();  // before the main page holds a tune: nothing shown
        EXPECT_FALSE(wing->getScreen(0)->isVisible());
        wing->stop();
    }
    startMain();
    const struct {
        float position;
        int step;
        const char* label;
    } kMoves[] = {{4.0f, 4, "   10"}, {8.0f, 8, "   14"}, {12.0f, 8, "   14"}, {-0.5f, 0, "    6"}, {3.0f, 3, "    9"}};
    for (WingPage* wing : pages) {
        tune().getParameter("rearWingAngleOfAttack")->setStep(2);
        wing->start();
        VykUi::Slider* slider = wing->findSlider();
        ASSERT_NE(slider, nullptr) << wing->getName();
        EXPECT_FLOAT_EQ(slider->getValue(), 2.0f);
        EXPECT_EQ(text(wing, "WingValue"), "    8");
        for (const auto& move : kMoves) {
            slider->setValue(move.position);
            wing->handleEvent(WingPage::kWingScroll);
            EXPECT_EQ(stepOf(tune(), "rearWingAngleOfAttack"), move.step) << wing->getName() << " " << move.position;
            EXPECT_EQ(stepOf(tune(), "rearWingAngleOfAttack"), int(slider->getValue()));
            EXPECT_EQ(text(wing, "WingValue"), move.label) << wing->getName() << " " << move.position;
        }
        // BACK and NEXT start the neighbouring pages and leave the wing page started beneath.
        wing->handleEvent(TuningStepPage::kBack);
        EXPECT_TRUE(TuningClutchUseCase::getInstance()->isActive());
        wing->handleEvent(TuningStepPage::kNext);
        EXPECT_TRUE(TuningFuelPowerUseCase::getInstance()->isActive());
        EXPECT_FALSE(TuningClutchUseCase::getInstance()->isActive());
        EXPECT_TRUE(wing->isActive());
        TuningPages::stopFuelPowerPage();
        wing->stop();
    }
}

// The in-race clutch and fuel and power pages edit the main page's working tune on their own
// layouts (the clutch twin's second percent listens to "CLUTCH2_PERCENT_LABEL"), show the wing
// caption for a dragster only, and their BACK closes the hub's pages for a dragster but opens the
// neighbouring hub page for a funny car.
TEST_F(AdvancedPages, InRaceTwinsEditTheMainTuneOnTheirLayoutsAndMoveByClass) {
    HUDClutchTuningUseCase* clutch = HUDClutchTuningUseCase::getInstance();
    HUDFuelPowerUseCase* power = HUDFuelPowerUseCase::getInstance();
    EXPECT_EQ(clutch->getName(), "HUDClutchTuningUseCase");
    EXPECT_EQ(power->getName(), "HUDFuelPowerUseCase");
    clutch->start();  // no working tune yet: nothing shown
    EXPECT_FALSE(clutch->getScreen(0)->isVisible());
    clutch->stop();
    TuningMainSlidersUseCase* main = startMain();
    clutch->start();
    EXPECT_TRUE(shown(clutch, "WingCaption"));
    EXPECT_EQ(text(clutch, "Clutch2Percent"), "   30");
    EXPECT_EQ(text(clutch, "Clutch1TimeLabel"), "  0.2");
    clutch->handleEvent(6);  // CLUTCH1_TIME_INCREASE
    EXPECT_EQ(stepOf(tune(), "clutchTime1"), 3);
    EXPECT_EQ(stepOf(tune(), "clutchTiming"), 13);  // 0.3 + 0.4 + 0.6, recomputed on the main page
    // RESET_ALL gives the main page a new working tune; the started twin edits that one.
    main->handleEvent(TuningMainSlidersUseCase::kResetAll);
    EXPECT_EQ(stepOf(tune(), "clutchTime1"), 2);
    clutch->handleEvent(6);
    EXPECT_EQ(stepOf(tune(), "clutchTime1"), 3);
    EXPECT_EQ(text(clutch, "Clutch1TimeLabel"), "  0.3");
    power->start();
    EXPECT_TRUE(shown(power, "WingCaption"));
    EXPECT_EQ(text(power, "InitialFlowLabel"), "  100");
    power->handleEvent(9);  // LEVEL2_SECONDS_INCREASE
    EXPECT_EQ(stepOf(tune(), "powerTime1"), 1);
    EXPECT_EQ(stepOf(tune(), "powerTiming"), 1);  // 0.1 + 0 + 0

    // A dragster: BACK on either twin stops the hub's clutch and fuel and power pages, starts none.
    for (TuningStepPage* twin : std::initializer_list<TuningStepPage*>{clutch, power}) {
        TuningPages::showClutchPage();
        twin->handleEvent(TuningStepPage::kBack);
        EXPECT_FALSE(TuningClutchUseCase::getInstance()->isActive()) << twin->getName();
        EXPECT_FALSE(TuningFuelPowerUseCase::getInstance()->isActive()) << twin->getName();
        EXPECT_TRUE(twin->isActive()) << twin->getName();
    }
    // A funny car: no wing caption; the clutch twin moves to the hub's fuel and power page both
    // ways, the fuel and power twin to the hub's clutch page both ways.
    clutch->stop();
    power->stop();
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(2);
    clutch->start();
    power->start();
    EXPECT_FALSE(shown(clutch, "WingCaption"));
    EXPECT_FALSE(shown(power, "WingCaption"));
    for (int event : {int(TuningStepPage::kBack), int(TuningStepPage::kNext)}) {
        TuningPages::stopClutchAndFuelPowerPages();
        clutch->handleEvent(event);
        EXPECT_TRUE(TuningFuelPowerUseCase::getInstance()->isActive()) << event;
        power->handleEvent(event);
        EXPECT_TRUE(TuningClutchUseCase::getInstance()->isActive()) << event;
        EXPECT_FALSE(TuningFuelPowerUseCase::getInstance()->isActive()) << event;
    }
}

TEST_F(AdvancedPages, InRaceGearPageShowsTheMainTunesOverallRatios) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(3);
    startMain();
    HUDGearAdjustmentUseCase* gear = HUDGearAdjustmentUseCase::getInstance();
    EXPECT_EQ(gear->getName(), "HUDGearAdjustmentUseCase");
    gear->start();
    EXPECT_EQ(text(gear, "Gear1Label"), "12.375");
    EXPECT_EQ(text(gear, "Gear5Label"), "  4.5");
    gear->handleEvent(5);  // GEAR_1_INCREASE lowers the step
    EXPECT_EQ(stepOf(tune(), "firstGearRatio"), 0);
    EXPECT_EQ(text(gear, "Gear1Label"), "  9.9");
    EXPECT_FALSE(TuningGearUseCase::getInstance()->isActive());  // the hub's page is another
}

// An advanced page ticks the HUD root itself; one that also entered the root's tick list would
// be ticked twice a frame, once from inside its own tick, and the assertion says so.
TEST_F(AdvancedPages, APageBothTickingTheHudRootAndInItsListIsCaught) {
    startMain();
    TuningClutchUseCase* clutch = TuningClutchUseCase::getInstance();
    clutch->start();
    clutch->tick();  // not in the root's list: the root ticks its pages and nothing more
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HUDManagerUseCase::notePageStarted(clutch);
            clutch->tick();
            clutch->tick();
        },
        "did it also call notePageStarted");
#endif
}

// One press after another on the gear page and its in-race twin: the head ratio and the first
// gear held to their steps, the first gear's label its overall ratio (final drive 4.5 x head x
// gear) and the fifth's the final drive.
TEST_F(AdvancedPages, GearRatioTable) {
    const struct {
        int event;
        int headStep, firstStep;
        const char *head, *gear1;
    } kPresses[] = {
        {6, 1, 2, "  1.1", " 14.85"},  // GEAR_1_DECREASE: 4.5 x 1.1 x 3
        {6, 1, 2, "  1.1", " 14.85"},  // at its last step
        {4, 0, 2, "    1", "  13.5"},  // HEAD_RATIO_DECREASE: 4.5 x 1 x 3
        {4, 0, 2, "    1", "  13.5"},  // at step 0
        {5, 0, 1, "    1", " 11.25"},  // GEAR_1_INCREASE: 4.5 x 1 x 2.5
        {5, 0, 0, "    1", "    9"},
        {5, 0, 0, "    1", "    9"},   // at step 0
        {3, 1, 0, "  1.1", "  9.9"},   // HEAD_RATIO_INCREASE
    };
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(3);
    startMain();
    TuningGearUseCase* const pages[] = {TuningGearUseCase::getInstance(), HUDGearAdjustmentUseCase::getInstance()};
    for (TuningGearUseCase* gear : pages) {
        tune().getParameter("headGearRatio")->setStep(1);
        tune().getParameter("firstGearRatio")->setStep(1);
        gear->start();
        for (const auto& press : kPresses) {
            gear->handleEvent(press.event);
            EXPECT_EQ(stepOf(tune(), "headGearRatio"), press.headStep) << gear->getName() << " " << press.event;
            EXPECT_EQ(stepOf(tune(), "firstGearRatio"), press.firstStep) << gear->getName() << " " << press.event;
            EXPECT_EQ(text(gear, "HeadRatioLabel"), press.head) << gear->getName() << " " << press.event;
            EXPECT_EQ(text(gear, "Gear1Label"), press.gear1) << gear->getName() << " " << press.event;
            EXPECT_EQ(text(gear, "Gear5Label"), "  4.5");
        }
        gear->stop();
    }
}

// The in-race main page's timing total and final drive reach the in-race advanced pages, which
// spread and show the main page's tune.
TEST_F(AdvancedPages, InRaceMainPageHandsTotalsAndFinalDriveToTheInRacePages) {
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / "Dragster.tpl",
                             "<TUNING_LAYOUT><SLIDER_1><PARAMETER1>clutchTiming</PARAMETER1></SLIDER_1>"
                             "<SLIDER_2><PARAMETER1>finalDriveRatio</PARAMETER1></SLIDER_2></TUNING_LAYOUT>");
    startMain();
    tune().getParameter("clutchTiming")->setStep(24);  // 2.4 s over times of 1.2 s
    tune().getParameter("headGearRatio")->setStep(2);  // 1.2
    HUDClutchTuningUseCase::getInstance()->start();
    HUDGearAdjustmentUseCase::getInstance()->start();
    HUDTuningMainUseCase* race = HUDTuningMainUseCase::getInstance();
    race->start();
    race->findSlider(1)->setValue(36.0f);  // step 24 of its own copy
    race->handleEvent(HUDTuningMainUseCase::activateEvent(1));
    EXPECT_EQ(race->getTuningDescriptor()->getParameter("clutchTime3")->getStep(), 12);
    EXPECT_EQ(stepOf(tune(), "clutchTime1"), 4);
    EXPECT_EQ(stepOf(tune(), "clutchTime3"), 12);
    EXPECT_EQ(text(HUDClutchTuningUseCase::getInstance(), "Clutch3TimeLabel"), "  1.2");
    race->findSlider(2)->setValue(1.0f);
    race->handleEvent(HUDTuningMainUseCase::activateEvent(2));
    EXPECT_EQ(text(HUDGearAdjustmentUseCase::getInstance(), "Gear1Label"), "  13.5");  // 4.5 x 1.2 x 2.5
}

} // namespace
