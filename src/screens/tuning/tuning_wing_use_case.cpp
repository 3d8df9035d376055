/*
 * Puts one tuning parameter on a slider, with the working tune holding the value and the page just
 * showing it. Starting the page loads the tune's step into the slider, and a later button event
 * writes the slider's position back to the same tune and refreshes the label. Two singletons share
 * this behaviour and differ in their name, layout file and slider name.
 */
#include "screens/tuning/tuning_wing_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/tuning/tuning_pages.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

WingPage::WingPage(const std::string& name, const std::string& layout, const std::string& sliderName)
    : TuningStepPage(name, layout, {{"WING_SCROLL", kWingScroll, kParameter, 0, kWingLabel}}, {"WING_SCROLL_LABEL"}, true),
      _sliderName(sliderName) {}

// A missing screen, an unknown name or a widget of another type all end in null, because
// dynamic_cast of null is null.
VykUi::Slider* WingPage::findSlider() {
    VykUi::Widget* screen = getScreen(0);
    VykUi::Widget* found = screen != nullptr ? screen->findWidget(_sliderName, false) : nullptr;
    if (auto* slider = dynamic_cast<VykUi::Slider*>(found)) return slider;
    auto* bar = dynamic_cast<VykUi::ScrollBar*>(found);
    return bar != nullptr ? bar->getSlider() : nullptr;
}

void WingPage::refreshLabels() { sendParameterLabel(kWingLabel, kParameter); }

void WingPage::onStart() {
    VykResource::TuningDescriptor* tune = workingTune();
    if (tune == nullptr) return;
    showScreen(0);
    const VykResource::TuningParameter* parameter = tune->getParameter(kParameter);
    if (parameter == nullptr || getScreen(0) == nullptr) return;
    if (VykUi::Slider* slider = findSlider()) {
        // Steps count from 0, so a parameter with 11 steps gives slider positions 0 to 10.
        slider->setRange(float(parameter->getSteps() - 1), 0.0f);
        slider->setValue(float(parameter->getStep()));
    }
    refreshLabels();
}

void WingPage::onButton(const Button&) {
    VykResource::TuningDescriptor* tune = workingTune();
    // Each lookup yields null when the one before it failed, so the single test below covers a
    // missing tune, slider or parameter.
    VykUi::Slider* slider = tune != nullptr ? findSlider() : nullptr;
    VykResource::TuningParameter* parameter = slider != nullptr ? tune->getParameter(kParameter) : nullptr;
    if (parameter == nullptr) return;
    parameter->setStepClamped(int(slider->getValue()));  // truncated toward zero, held to the steps
    refreshLabels();
}

void WingPage::onBack() { TuningPages::showClutchPage(); }

void WingPage::onNext() { TuningPages::showFuelPowerPage(); }

TuningWingUseCase* TuningWingUseCase::getInstance() {
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new TuningWingUseCase());
    return s_instance;
}

TuningWingUseCase::TuningWingUseCase() : WingPage("TuningWingUseCase", "Data\\Screens\\Tuning_Wing.sdf", "WingPositionSlider") {}

// Without this reset, getInstance and findInstance would go on returning the deleted page.
TuningWingUseCase::~TuningWingUseCase() { s_instance = nullptr; }

HUDWingAttackUseCase* HUDWingAttackUseCase::getInstance() {
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new HUDWingAttackUseCase());
    return s_instance;
}

HUDWingAttackUseCase::HUDWingAttackUseCase()
    : WingPage("HUDWingAttackUseCase", "Data\\Screens\\HUDWingAdjustment.sdf", "WingAttack_Slider") {}

HUDWingAttackUseCase::~HUDWingAttackUseCase() { s_instance = nullptr; }

} // namespace VykVORNX
