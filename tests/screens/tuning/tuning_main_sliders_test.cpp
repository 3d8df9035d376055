// The main tuning page on its shipped layout and the dragster's tuning layout, over a small
// working tune: sliders show the inverted steps, a moved slider changes the tune, a focused one
// shows its hint, the applied tune reaches the car even after the page stopped, and RESET_ALL
// takes the car's tune again.

#include "ui/widgets/recording_impl_factory.h"
#include "tuning_hook_fakes.h"

#include "../../content/content_test_support.h"
#include "cardata/tuning_descriptor.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/frontend/screen_registry.h"
#include "screens/tuning/hud_tuning_main_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_pages.h"
#include "telemetry/korvex_hand_off.h"
#include "tuning_test_support.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/container.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VykVORNX::TuningMainSlidersUseCase;

class TuningMainSliders : public VykContentTest::ContentTest {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void SetUp() override {
        ContentTest::SetUp();
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* file : {"Tuning_MainSliders.sdf", "TuningAdjustments.sdf", "Dragster.tpl"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / file, _folder.path() / "Data" / "Screens" / file);
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        // The car's tune: the dragster layout's slider 1 moves "clutchPreload".
        carTune.addParameter(TuningTest::continuous("clutchPreload", 3, 11, 0.0f, 100.0f));
        carTune.addParameter(TuningTest::continuous("ignitionTiming", 5, 21, 20.0f, 60.0f));
        saved = TuningMainSlidersUseCase::playerCar();
        TuningMainSlidersUseCase::playerCar() = {[this] { return &carTune; },
                                                 [this](const VykResource::TuningDescriptor& tune) { applied.emplace(tune); }};
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(1);
        // Reset All stops the advanced pages, found by name.
        VykVORNX::registerTuningPages();
    }
    void TearDown() override {
        TuningMainSlidersUseCase::playerCar() = saved;
        delete TuningMainSlidersUseCase::findInstance();
        delete VykVORNX::HUDTuningMainUseCase::findInstance();
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    TuningMainSlidersUseCase* startPage() {
        TuningMainSlidersUseCase* page = TuningMainSlidersUseCase::getInstance();
        page->start();
        return page;
    }
    VykUi::Slider* slider(TuningMainSlidersUseCase* page, int n) {
        int count = 0;
        for (VykUi::Widget* child : static_cast<VykUi::Container*>(page->getScreen(10))->getChildren())
            if (auto* bar = dynamic_cast<VykUi::ScrollBar*>(child))
                if (++count == n) return bar->getSlider();
        return nullptr;
    }
    std::string text(TuningMainSlidersUseCase* page, const char* widget) {
        return static_cast<VykUi::TextLine*>(page->getScreen(10)->findWidget(widget, false))->getText();
    }
    // The hint box's text as the page sent it, before the box broke it into its lines.
    std::string hint(TuningMainSlidersUseCase* page) {
        return static_cast<VykUi::TextBox*>(page->getScreen(10)->findWidget("Hint", false))->getText();
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    VykResource::TuningDescriptor carTune;
    std::optional<VykResource::TuningDescriptor> applied;
    TuningMainSlidersUseCase::PlayerCar saved;
};

TEST_F(TuningMainSliders, SlidersShowInvertedStepsAndAMovedSliderSetsTheStep) {
    TuningMainSlidersUseCase* page = startPage();
    ASSERT_NE(page->getScreen(10), nullptr);
    VykUi::Slider* preload = slider(page, 1);
    ASSERT_NE(preload, nullptr);
    EXPECT_FLOAT_EQ(preload->getUpper(), 10.0f);
    EXPECT_FLOAT_EQ(preload->getValue(), 7.0f);  // 11 - 1 - 3
    EXPECT_EQ(text(page, "Value1"), "30");        // step 3 of 0..100 in ten steps
    preload->setValue(2.0f);
    page->handleEvent(TuningMainSlidersUseCase::activateEvent(1));
    EXPECT_EQ(page->getTuningDescriptor()->getParameter("clutchPreload")->getStep(), 8);
    EXPECT_EQ(text(page, "Value1"), "80");
    EXPECT_EQ(carTune.getParameter("clutchPreload")->getStep(), 3);  // the car's own tune is untouched
}

TEST_F(TuningMainSliders, AFocusedSliderShowsItsHintAndOneWithoutAnEntryAnEmptyOne) {
    TuningMainSlidersUseCase* page = startPage();
    page->handleEvent(TuningMainSlidersUseCase::focusEvent(1));
    EXPECT_NE(hint(page).find("clutch preload"), std::string::npos) << hint(page);
    page->handleEvent(TuningMainSlidersUseCase::focusEvent(11));
    EXPECT_EQ(hint(page), "");
}

TEST_F(TuningMainSliders, TheAppliedTuneKeepsThePlayersEditsAfterThePageStopped) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setSkill(3);
    TuningMainSlidersUseCase* page = startPage();
    slider(page, 1)->setValue(0.0f);
    page->handleEvent(TuningMainSlidersUseCase::dragEvent(1));
    page->stop();
    page->applyTuningToPlayerVehicle();  // race control, before the next run
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->getParameter("clutchPreload")->getStep(), 10);
    EXPECT_EQ(applied->getParameter("ignitionTiming")->getStep(), 5);
}

TEST_F(TuningMainSliders, ResetAllTakesTheCarsTuneAgain) {
    TuningMainSlidersUseCase* page = startPage();
    slider(page, 1)->setValue(0.0f);
    page->handleEvent(TuningMainSlidersUseCase::activateEvent(1));
    page->handleEvent(TuningMainSlidersUseCase::kResetAll);
    EXPECT_EQ(page->getTuningDescriptor()->getParameter("clutchPreload")->getStep(), 3);
    EXPECT_FLOAT_EQ(slider(page, 1)->getValue(), 7.0f);
}

TEST_F(TuningMainSliders, TuneTextLoadsIntoTheWorkingTuneAndSavesFromIt) {
    TuningMainSlidersUseCase* page = startPage();
    const std::string body = "<TUNE><clutchPreload>9</clutchPreload></TUNE>";
    EXPECT_TRUE(page->loadTuneText(body.c_str(), body.size()));
    EXPECT_EQ(page->getTuningDescriptor()->getParameter("clutchPreload")->getStep(), 9);
    EXPECT_FLOAT_EQ(slider(page, 1)->getValue(), 1.0f);
    std::string saved;
    EXPECT_TRUE(page->saveTuneText(saved));
    EXPECT_NE(saved.find("9"), std::string::npos) << saved;
}

} // namespace

namespace {

TEST_F(TuningMainSliders, BelowProfessionalThePlayersEditsDoNotReachTheCar) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setSkill(1);
    TuningMainSlidersUseCase* page = startPage();
    slider(page, 1)->setValue(0.0f);
    page->handleEvent(TuningMainSlidersUseCase::activateEvent(1));
    page->handleEvent(TuningMainSlidersUseCase::kApply);
    // The crew chief's tune needs a race car; without one nothing is applied, least of all the
    // working tune.
    EXPECT_FALSE(applied.has_value());
}

using VykVORNX::HUDTuningMainUseCase;

// The in-race page holds a tune of its own from the car, moves it as the main page moves its
// own, and leaves the main page's alone.
TEST_F(TuningMainSliders, InRacePageTunesItsOwnCopyWithTheMainPagesMapping) {
    TuningMainSlidersUseCase* main = startPage();
    HUDTuningMainUseCase* race = HUDTuningMainUseCase::getInstance();
    race->start();
    VykUi::Slider* preload = race->findSlider(1);
    ASSERT_NE(preload, nullptr);
    EXPECT_FLOAT_EQ(preload->getValue(), 7.0f);  // inverted as on the main page
    EXPECT_EQ(static_cast<VykUi::TextLine*>(race->getScreen(10)->findWidget("Value1", false))->getText(), "30");
    preload->setValue(2.0f);
    race->handleEvent(HUDTuningMainUseCase::activateEvent(1));
    EXPECT_EQ(race->getTuningDescriptor()->getParameter("clutchPreload")->getStep(), 8);
    EXPECT_EQ(main->getTuningDescriptor()->getParameter("clutchPreload")->getStep(), 3);
    race->handleEvent(HUDTuningMainUseCase::focusEvent(1));
    EXPECT_NE(static_cast<VykUi::TextLine*>(race->getScreen(10)->findWidget("Hint", false))->getText().find("clutch preload"),
              std::string::npos);
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setSkill(3);
    race->handleEvent(HUDTuningMainUseCase::kApply);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->getParameter("clutchPreload")->getStep(), 8);
    race->handleEvent(HUDTuningMainUseCase::kResetAll);
    EXPECT_EQ(race->getTuningDescriptor()->getParameter("clutchPreload")->getStep(), 3);
}

// A layout whose slider 2 is the overall ratio: on both pages the slider shows the first gear's
// own step and a move to a higher position gives a higher first-gear step, never the mirrored one.
TEST_F(TuningMainSliders, OverallRatioSliderMovesTheFirstGearTheSameWayOnBothPages) {
    VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / "Dragster.tpl",
                             "<TUNING_LAYOUT><SLIDER_1><PARAMETER1>clutchPreload</PARAMETER1></SLIDER_1>"
                             "<SLIDER_2><PARAMETER1>firstGearOverallRatio</PARAMETER1></SLIDER_2></TUNING_LAYOUT>");
    carTune.addParameter(TuningTest::continuous("headGearRatio", 0, 2, 1.0f, 1.0f));
    carTune.addParameter(TuningTest::continuous("firstGearRatio", 1, 5, 2.0f, 4.0f));
    carTune.addParameter(TuningTest::continuous("finalDriveRatio", 0, 2, 4.0f, 4.0f));
    carTune.addParameter(TuningTest::continuous("firstGearOverallRatio", 1, 5, 8.0f, 16.0f));
    TuningMainSlidersUseCase* main = startPage();
    HUDTuningMainUseCase* race = HUDTuningMainUseCase::getInstance();
    race->start();
    const struct {
        float position;
        int firstGear;
    } kMoves[] = {{3.0f, 3}, {0.0f, 0}, {4.0f, 4}};
    for (const auto& move : kMoves) {
        slider(main, 2)->setValue(move.position);
        main->handleEvent(TuningMainSlidersUseCase::activateEvent(2));
        race->findSlider(2)->setValue(move.position);
        race->handleEvent(HUDTuningMainUseCase::activateEvent(2));
        EXPECT_EQ(main->getTuningDescriptor()->getParameter("firstGearRatio")->getStep(), move.firstGear) << move.position;
        EXPECT_EQ(race->getTuningDescriptor()->getParameter("firstGearRatio")->getStep(), move.firstGear) << move.position;
        EXPECT_FLOAT_EQ(race->findSlider(2)->getValue(), float(move.firstGear));
    }
}

// An online session's class outside 1 to 4 used to end the game in the apply between runs:
// both main pages log it and the car keeps the tune it has.
TEST_F(TuningMainSliders, AClassOutsideOneToFourIsLoggedAndTheCarKeepsItsTune) {
    TuningMainSlidersUseCase* main = startPage();
    HUDTuningMainUseCase* race = HUDTuningMainUseCase::getInstance();
    race->start();
    std::string log;
    auto savedLog = VykVORNX::FrontEndServices::serviceLog();
    VykVORNX::FrontEndServices::serviceLog() = [&](const std::string& line) { log += line; };
    VykVORNX::MultiplayerSettings* online = VykVORNX::MultiplayerSettings::getSingletonPtr();
    const int onlineSkill = online->skill;
    online->sessionActive = true;
    online->skill = 0;  // novice: the crew chief's tune, which needs the class
    online->vehicleClass = 7;
    main->handleEvent(TuningMainSlidersUseCase::kApply);
    race->handleEvent(HUDTuningMainUseCase::kApply);
    online->sessionActive = false;
    online->skill = onlineSkill;
    online->vehicleClass = 1;
    VykVORNX::FrontEndServices::serviceLog() = savedLog;
    EXPECT_FALSE(applied.has_value());
    EXPECT_NE(log.find("TuningMainSlidersUseCase::applyTuningToPlayerVehicle: bad vehicle class 7"), std::string::npos);
    EXPECT_NE(log.find("HUDTuningMainUseCase::applyTuningToPlayerVehicle: bad vehicle class 7"), std::string::npos);
}

struct HandOffWindowStub : VykTelemetry::HandOffWindow {
    bool isMinimised() const override { return minimised; }
    void minimise() override { minimised = true; }
    void restore() override { minimised = false; }
    bool minimised = false;
};

// The data-logger button has the car write its run and hands it to the chart viewer; with no
// converter installed the player is told, the game comes back at once, and the next tick finds
// no viewer to watch.
TEST_F(TuningMainSliders, DataLoggerButtonHandsTheRunOverAndATickStopsWatchingAnEndedViewer) {
    HandOffWindowStub window;
    std::vector<std::string> told;
    int written = 0;
    VykTelemetry::HandOffSettings settings;
    settings.installFolder = (_folder.path() / "NoTools").string() + "/";
    settings.toolFolder = (_folder.path() / "NoTools").string();
    VykTelemetry::setHandOffSettings(settings);
    VykTelemetry::setHandOffWindow(&window);
    VykTelemetry::setHandOffReporter([&](const std::string& text) { told.push_back(text); });
    VykTelemetry::setUserRunWriter([&] {
        ++written;
        return true;
    });
    TuningMainSlidersUseCase* page = startPage();
    page->tick();  // nothing handed over yet
    EXPECT_FALSE(page->isViewerStarted());
    page->handleEvent(TuningMainSlidersUseCase::kKorvex);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(window.minimised);
    EXPECT_TRUE(page->isViewerStarted());
    page->tick();
    EXPECT_FALSE(page->isViewerStarted());
    VykTelemetry::resetHandOff();
}

} // namespace
