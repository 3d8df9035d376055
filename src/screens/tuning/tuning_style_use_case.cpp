/*
 * Turns one slider into the efficiency and mistake chance of the player's crew chief. A start sets
 * the slider and, unless a chief is hired, applies it at once; later changes arrive as the
 * activate event through onButton.
 */
#include "screens/tuning/tuning_style_use_case.h"

#include "screens/career/crew_chief_values.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

TuningStyleUseCase* TuningStyleUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningStyleUseCase());
    return s_instance;
}

// Both rows carry no parameter and no step change, as they serve only to register their triggers.
// The empty first domain name moves the slider's value to id 2 and its range to id 3.
TuningStyleUseCase::TuningStyleUseCase()
    : TuningStepPage("TuningStyleUseCase", "Data\\Screens\\Tuning_TuningStyle.sdf",
                     {{"SLIDER_11_FOCUS", kSliderFocus, "", 0, 0}, {"SLIDER_11_ACTIVATE", kSliderActivate, "", 0, 0}},
                     {"", "SLIDER_11_VALUE", "SLIDER_11_RANGE"}, false) {
    // A hired chief keeps his own numbers.
    if (!isCrewChiefHired()) playerCrewChief().update(0.5f);
}

TuningStyleUseCase::~TuningStyleUseCase() { s_instance = nullptr; }

float TuningStyleUseCase::styleOfSliderValue(float value) {
    // A value that is not a number fails both comparisons and so ends as 0; 250 becomes 1 and 50
    // becomes 0.5.
    const float style = value * 0.01f;
    if (style > 1.0f) return 1.0f;
    return style >= 0.0f ? style : 0.0f;
}

VykUi::Slider* TuningStyleUseCase::_findSlider() {
    VykUi::Widget* screen = getScreen(0);
    return screen != nullptr ? dynamic_cast<VykUi::Slider*>(screen->findWidget("TuningStyle_Slider", false)) : nullptr;
}

// Replaces the base start, so this page opens without a working tune.
void TuningStyleUseCase::onStart() {
    showScreen(0);
    VykUi::Slider* slider = _findSlider();
    if (slider == nullptr) return;
    if (isCrewChiefHired()) {
        // The slider shows the hired chief's efficiency; applying it would replace his mistake
        // chance with the slider's.
        FrontEnd::sendValue(this, 0, kSliderValue, 100.0f * tuningStyleForEfficiency(playerCrewChief().getEfficiency()));
        return;
    }
    // The value is sent first because _applyTuningStyle reads the style back from the slider
    // widget.
    FrontEnd::sendValue(this, 0, kSliderValue, 50.0f);
    _applyTuningStyle();
}

void TuningStyleUseCase::_applyTuningStyle() {
    if (VykUi::Slider* slider = _findSlider()) playerCrewChief().update(styleOfSliderValue(slider->getValue()));
}

void TuningStyleUseCase::onButton(const Button& button) {
    if (button.event == kSliderActivate) _applyTuningStyle();
}

} // namespace VykVORNX
