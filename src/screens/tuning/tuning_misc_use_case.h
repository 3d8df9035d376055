#pragma once
// The miscellaneous page of the top-fuel classes' advanced tuning: slider 9 sets the rear wing's
// angle of attack of a dragster (class 1) or the wheelie-bar height of a funny car (class 2),
// slider 10 the front weight; each shows its value. Sliders run opposite to the steps, step 0 at
// the upper end. The layout follows the class: a start in another class than the one the screen
// was built for builds it again, so slider 9 never edits the other class's parameter.
//
//   2 TUNING_BACK (fuel and power page)   3 TUNING_NEXT (clutch page)
//   4 SLIDER_9_FOCUS   5, 6 SLIDER_9_ACTIVATE, _DRAG   7 SLIDER_10_FOCUS   8, 9 SLIDER_10_ACTIVATE, _DRAG

#include "screens/tuning/tuning_step_page.h"

namespace VykUi {
class Slider;
}

namespace VykVORNX {

class TuningMiscUseCase : public TuningStepPage {
public:
    static TuningMiscUseCase* getInstance();
    static TuningMiscUseCase* findInstance() { return s_instance; }
    ~TuningMiscUseCase() override;

    // The layout of a class: "Data\Screens\Tuning_Rail_Misc.sdf" (1), "...Tuning_FC_Misc.sdf"
    // (2); "" for a class without one.
    static std::string layoutForClass(int vehicleClass);

    void refreshLabels() override;
    void onStart() override;

private:
    TuningMiscUseCase();

    static int _currentClass();
    const char* _sliderParameter(int slider) const;
    VykUi::Slider* _findSlider(int slider);
    void _onSliderChanged(int slider);
    void _buildScreen();
    void onButton(const Button& button) override;
    void onBack() override;
    void onNext() override;

    inline static TuningMiscUseCase* s_instance = nullptr;
    int _vehicleClass = 1;
    int _screenClass = 0;  // the class screen 0 was built for; 0 without a screen
};

} // namespace VykVORNX
