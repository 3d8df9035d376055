// The tuning-style page on its shipped layout: the slider's percent becomes the player's crew
// chief, every start goes back to the middle, and a hired chief is shown, not replaced.

#include "ui/widgets/recording_impl_factory.h"
#include "tuning_hook_fakes.h"

#include "../../content/content_test_support.h"
#include "content/crew_chief.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/crew_chief_values.h"
#include "screens/tuning/tuning_style_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>

namespace {

namespace fs = std::filesystem;
using VykVORNX::TuningStyleUseCase;
using VykVORNX::playerCrewChief;

// SetUp puts the page's layout where the resource subsystem will look and TearDown takes the
// singletons down again, so each test builds its page afresh. The crew chief's values outlive a
// page, which is why they are reset on both sides: the chief published by the last test would
// otherwise show up in a test that expects none.
class TuningStyle : public VykContentTest::ContentTest {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void SetUp() override {
        ContentTest::SetUp();
        VykVORNX::resetCrewChiefValues();
        fs::create_directories(_folder.path() / "Data" / "Screens");
        fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "Tuning_TuningStyle.sdf",
                      _folder.path() / "Data" / "Screens" / "Tuning_TuningStyle.sdf");
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    }
    void TearDown() override {
        // The page goes first, while the use case subsystem and the resources are still there.
        delete TuningStyleUseCase::findInstance();
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykVORNX::resetCrewChiefValues();
        ContentTest::TearDown();
    }
    // Null when the layout has no such widget or it is not a slider. It reads the page's screen,
    // so call it after start().
    VykUi::Slider* slider(TuningStyleUseCase* page) {
        return dynamic_cast<VykUi::Slider*>(page->getScreen(0)->findWidget("TuningStyle_Slider", false));
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    // Held by pointer so that TearDown can end it before the resource singleton; a plain member
    // would live until after TearDown.
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

// Both numbers run in a straight line over 0..100: efficiency from 0.3 to 1.0, mistake chance from
// 0.05 to 0.15. At 50 that is 0.3 + 0.7 * 0.5 = 0.65 and 0.05 + 0.1 * 0.5 = 0.1. Values outside
// are held to the nearer end, and NaN counts as 0.
TEST_F(TuningStyle, SliderPercentsBecomeTheCrewChiefsNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value, efficiency, mistakes;
    } cases[] = {{0.0f, 0.3f, 0.05f}, {50.0f, 0.65f, 0.1f}, {100.0f, 1.0f, 0.15f}, {140.0f, 1.0f, 0.15f},
                 {-20.0f, 0.3f, 0.05f}, {nan, 0.3f, 0.05f}};
    TuningStyleUseCase* page = TuningStyleUseCase::getInstance();
    page->start();
    ASSERT_NE(slider(page), nullptr);
    for (const auto& c : cases) {
        slider(page)->setRange(200.0f, -100.0f);  // a layout whose range reaches past 0..100
        slider(page)->setValue(c.value);
        page->handleEvent(TuningStyleUseCase::kSliderActivate);
        EXPECT_NEAR(playerCrewChief().getEfficiency(), c.efficiency, 1e-6f) << c.value;
        EXPECT_NEAR(playerCrewChief().getMistakeChance(), c.mistakes, 1e-6f) << c.value;
    }
}

TEST_F(TuningStyle, EveryStartGoesBackToTheMiddleAndFocusAloneChangesNothing) {
    TuningStyleUseCase* page = TuningStyleUseCase::getInstance();
    page->start();
    // Moving the slider tells the page nothing by itself; the chief changes with the activate
    // event, to 0.3 + 0.7 * 0.8 = 0.86.
    slider(page)->setValue(80.0f);
    page->handleEvent(TuningStyleUseCase::kSliderFocus);
    EXPECT_NEAR(playerCrewChief().getEfficiency(), 0.65f, 1e-6f);
    page->handleEvent(TuningStyleUseCase::kSliderActivate);
    EXPECT_NEAR(playerCrewChief().getEfficiency(), 0.86f, 1e-6f);
    page->stop();
    EXPECT_NEAR(playerCrewChief().getEfficiency(), 0.86f, 1e-6f);  // kept for the next apply
    page->start();
    EXPECT_FLOAT_EQ(slider(page)->getValue(), 50.0f);
    EXPECT_NEAR(playerCrewChief().getEfficiency(), 0.65f, 1e-6f);
}

TEST_F(TuningStyle, AHiredChiefIsShownOnTheSliderAndOnlyAMovedSliderChangesHim) {
    VykVORNX::CrewChiefInfo chief;
    chief.efficiency = 0.86f;
    // Below the 0.05 the slider can reach, so reading 0.02 back proves that start() did not write
    // the chief anew from the slider's 80, which would give 0.13.
    chief.tireSmokeFraction = 0.02f;
    VykVORNX::publishCrewChief(chief);
    TuningStyleUseCase* page = TuningStyleUseCase::getInstance();
    page->start();
    // The mapping run backwards: (0.86 - 0.3) / 0.7 = 0.8, shown as 80 percent.
    EXPECT_NEAR(slider(page)->getValue(), 80.0f, 1e-3f);
    EXPECT_FLOAT_EQ(playerCrewChief().getEfficiency(), 0.86f);
    EXPECT_FLOAT_EQ(playerCrewChief().getMistakeChance(), 0.02f);
    slider(page)->setValue(0.0f);
    page->handleEvent(TuningStyleUseCase::kSliderActivate);
    EXPECT_NEAR(playerCrewChief().getEfficiency(), 0.3f, 1e-6f);
}

} // namespace
