#pragma once
// The wing pages: one slider sets the rear wing's angle of attack ("rearWingAngleOfAttack") of
// the main tuning page's working tune, the slider position being the step (step 0 at the lower
// end), and a label shows the angle. TuningWingUseCase is the page between runs,
// HUDWingAttackUseCase its in-race twin on its own layout; both are found by name in the HUD page
// table, and no screen of the game opens them.
//
//   2 TUNING_BACK (clutch page)   3 TUNING_NEXT (fuel and power page)   4 WING_SCROLL (slider moved)
//
// A slider position outside the parameter's steps is held to them.

#include "screens/tuning/tuning_step_page.h"

namespace VykUi {
class Slider;
}

namespace VykVORNX {

class WingPage : public TuningStepPage {
public:
    enum Events { kWingScroll = 4 };
    enum Domain { kWingLabel = 1 };
    static constexpr const char* kParameter = "rearWingAngleOfAttack";

    void refreshLabels() override;
    void onStart() override;
    // The slider named by the page, found as a slider or as the slider of a scroll bar.
    VykUi::Slider* findSlider();

protected:
    WingPage(const std::string& name, const std::string& layout, const std::string& sliderName);

private:
    void onButton(const Button& button) override;
    void onBack() override;
    void onNext() override;

    std::string _sliderName;
};

class TuningWingUseCase : public WingPage {
public:
    static TuningWingUseCase* getInstance();
    static TuningWingUseCase* findInstance() { return s_instance; }
    ~TuningWingUseCase() override;

private:
    TuningWingUseCase();
    inline static TuningWingUseCase* s_instance = nullptr;
};

class HUDWingAttackUseCase : public WingPage {
public:
    static HUDWingAttackUseCase* getInstance();
    static HUDWingAttackUseCase* findInstance() { return s_instance; }
    ~HUDWingAttackUseCase() override;

private:
    HUDWingAttackUseCase();
    inline static HUDWingAttackUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
