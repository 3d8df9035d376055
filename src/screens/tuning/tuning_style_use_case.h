#pragma once
// The tuning-style page, shown between runs below the professional skill level in place of the
// main tuning page: one slider, 0 to 100, from which the player's crew chief takes his
// efficiency and mistake chance; the crew chief's tune goes on the car before the next run.
// Every start puts the slider back to the middle and the crew chief with it, unless the player
// hired a crew chief: then the slider starts at that chief's efficiency and only a moved slider
// changes him.
//
//   2 SLIDER_11_FOCUS (nothing)   3 SLIDER_11_ACTIVATE (the slider's style onto the crew chief)

#include "screens/tuning/tuning_step_page.h"

namespace VykUi {
class Slider;
}

namespace VykVORNX {

class TuningStyleUseCase : public TuningStepPage {
public:
    enum Events { kSliderFocus = 2, kSliderActivate = 3 };
    enum Domain { kSliderValue = 2, kSliderRange = 3 };

    static TuningStyleUseCase* getInstance();
    static TuningStyleUseCase* findInstance() { return s_instance; }
    ~TuningStyleUseCase() override;

    // The style of a slider value in percent: value x 0.01, at most 1; 0 for a negative value
    // or one that is not a number.
    static float styleOfSliderValue(float value);

    void refreshLabels() override {}
    void onStart() override;

private:
    TuningStyleUseCase();

    VykUi::Slider* _findSlider();
    void _applyTuningStyle();
    void onButton(const Button& button) override;

    inline static TuningStyleUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
