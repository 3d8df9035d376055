/*
 * Edits two parameters of the working tune through sliders 9 and 10, the first of which depends on
 * the vehicle class. onStart compares the current class with the one the screen was built for,
 * rebuilds if they differ, then sets the sliders from the tune. Slider events travel through
 * onButton to _onSliderChanged, which writes the step back and sends the new label. Label numbers
 * are slider numbers less 8, so sliders 9 and 10 use labels 1 and 2.
 */
#include "screens/tuning/tuning_misc_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/tuning/tuning_pages.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

namespace {

// The last number is the label of the slider, 1 for slider 9 and 2 for slider 10. The focus events
// carry 0, which onButton takes as nothing to change.
std::vector<TuningStepPage::Button> miscButtons() {
    return {{"SLIDER_9_FOCUS", 4, "", 0, 0},     {"SLIDER_9_ACTIVATE", 5, "", 0, 1},  {"SLIDER_9_DRAG", 6, "", 0, 1},
            {"SLIDER_10_FOCUS", 7, "", 0, 0},    {"SLIDER_10_ACTIVATE", 8, "", 0, 2}, {"SLIDER_10_DRAG", 9, "", 0, 2}};
}

} // namespace

TuningMiscUseCase* TuningMiscUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningMiscUseCase());
    return s_instance;
}

TuningMiscUseCase::TuningMiscUseCase()
    : TuningStepPage("TuningMiscUseCase", "", miscButtons(),
                     {"VALUE_9_STRING", "VALUE_10_STRING", "SLIDER_9_VALUE", "SLIDER_10_VALUE", "SLIDER_9_RANGE",
                      "SLIDER_10_RANGE"},
                     true) {
    _vehicleClass = _currentClass();
    _buildScreen();
}

TuningMiscUseCase::~TuningMiscUseCase() { s_instance = nullptr; }

std::string TuningMiscUseCase::layoutForClass(int vehicleClass) {
    if (vehicleClass == 1) return "Data\\Screens\\Tuning_Rail_Misc.sdf";
    if (vehicleClass == 2) return "Data\\Screens\\Tuning_FC_Misc.sdf";
    return std::string();
}

int TuningMiscUseCase::_currentClass() {
    const MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr();
    // A running online session decides the class before the single-player settings do; with
    // neither at hand the page falls back to class 1.
    if (online != nullptr && online->sessionActive) return online->vehicleClass;
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? settings->getVehicleClass() : 1;
}

void TuningMiscUseCase::_buildScreen() {
    removeAllScreens();
    // Stays 0 until the screen is in place. After a failed build, 0 still differs from a class
    // such as 3, so the next onStart tries again.
    _screenClass = 0;
    try {
        const std::string layout = layoutForClass(_vehicleClass);
        // A class without a layout takes the same way out as a screen that fails to load: the
        // handler below marks the page done and the exception goes no further.
        if (layout.empty()) throw VykError::Error("No Misc Tuning Defined for PSC", "TuningMiscUseCase", "TuningMiscUseCase");
        FrontEnd::requireScreen(addScreen(0, layout), layout, "TuningMiscUseCase");
        _screenClass = _vehicleClass;
        setDone(false);
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

const char* TuningMiscUseCase::_sliderParameter(int slider) const {
    if (slider == 10) return "frontWeight";
    return _vehicleClass == 1 ? "rearWingAngleOfAttack" : "wheelieBarHeight";
}

VykUi::Slider* TuningMiscUseCase::_findSlider(int slider) {
    VykUi::Widget* screen = getScreen(0);
    VykUi::Widget* found =
        screen != nullptr ? screen->findWidget(slider == 9 ? "WingWheelieScrollbar" : "NoseWeightScrollbar", false)
                          : nullptr;
    auto* bar = dynamic_cast<VykUi::ScrollBar*>(found);
    return bar != nullptr ? bar->getSlider() : nullptr;
}

void TuningMiscUseCase::onStart() {
    _vehicleClass = _currentClass();
    if (_vehicleClass != _screenClass) _buildScreen();
    VykResource::TuningDescriptor* tune = workingTune();
    if (tune == nullptr) return;
    showScreen(0);
    if (getScreen(0) == nullptr) return;
    for (int slider : {9, 10}) {
        const VykResource::TuningParameter* parameter = tune->getParameter(_sliderParameter(slider));
        if (parameter == nullptr) return;
        if (VykUi::Slider* widget = _findSlider(slider)) {
            // The slider runs opposite to the steps: with 21 steps and step 5 the range is 20 to 0
            // and the value 20 - 5 = 15.
            const int last = parameter->getSteps() - 1;
            widget->setRange(float(last), 0.0f);
            widget->setValue(float(last - parameter->getStep()));
        }
        sendParameterLabel(slider - 8, _sliderParameter(slider));
    }
}

// Sends the label texts alone; the slider positions are set in onStart.
void TuningMiscUseCase::refreshLabels() {
    sendParameterLabel(1, _sliderParameter(9));
    sendParameterLabel(2, _sliderParameter(10));
}

void TuningMiscUseCase::_onSliderChanged(int slider) {
    // Each lookup runs only if the one before it succeeded, so the single null test below covers
    // the tune, the slider and the parameter.
    VykResource::TuningDescriptor* tune = workingTune();
    VykUi::Slider* widget = tune != nullptr ? _findSlider(slider) : nullptr;
    VykResource::TuningParameter* parameter = widget != nullptr ? tune->getParameter(_sliderParameter(slider)) : nullptr;
    if (parameter == nullptr) return;
    // Undoes the inversion made in onStart: with 21 steps a value of 15 gives step 5. The cast
    // drops the fraction, so 15.6 gives 4.4 and step 4.
    parameter->setStepClamped(int(float(parameter->getSteps() - 1) - widget->getValue()));
    sendParameterLabel(slider - 8, _sliderParameter(slider));
}

void TuningMiscUseCase::onButton(const Button& button) {
    if (button.labelId != 0) _onSliderChanged(button.labelId + 8);
}

// No stop call is needed here or in onNext: for classes 1 and 2 both functions stop this page
// before they start theirs.
void TuningMiscUseCase::onBack() { TuningPages::showFuelPowerPage(); }

void TuningMiscUseCase::onNext() { TuningPages::showClutchPage(); }

} // namespace VykVORNX
