#pragma once
// The slip meter on the strip: a grip bar that drops as the driven rear tires spin up, and a
// pair of lamps that switch at a grip of 0.9 (a spin ratio of 2.2).
//
//   spin ratio   grip = 1 - (ratio - 0.6) x 0.0625   lamp
//   0            1.0375 (a full bar)                  SpinOff
//   1            0.975                                SpinOff
//   2.1          0.90625                              SpinOff
//   2.3          0.89375                              SpinOn

#include "screens/race/hud_page.h"

namespace VykUi {
class ImageBox;
class ProgressBar;
}

namespace VykDynamics {
class BaseCarInterface;
class BaseTireInterface;
}

namespace VykVORNX {

class HUDSlipMeterUseCase : public HudPage {
public:
    static constexpr float kSpinLampGrip = 0.9f;
    static constexpr float kSlowestGroundSpeed = 1.0f;  // ft/s: below it a tire's ratio counts against 1 ft/s

    static HUDSlipMeterUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDSlipMeterUseCase* findInstance() { return s_instance; }
    HUDSlipMeterUseCase();
    ~HUDSlipMeterUseCase() override;

    void tick() override;
    // One tick for the car's left and right rear tires (either may be null).
    void showTires(const VykDynamics::BaseTireInterface* left, const VykDynamics::BaseTireInterface* right);
    // One tick for a mean spin ratio.
    void showRatio(float ratio);

    // A tire's spin ratio: the speed of its tread (spin rate x effective radius) over its speed
    // over the ground; 1 for a rolling tire.
    static float spinRatio(const VykDynamics::BaseTireInterface& tire);
    // The mean ratio of the tires present; 0 with neither, which shows full grip.
    static float meanSpinRatio(const VykDynamics::BaseTireInterface* left, const VykDynamics::BaseTireInterface* right);
    static float grip(float ratio) { return 1.0f - (ratio - 0.6f) * 0.0625f; }

    VykUi::ProgressBar* getSpinBar() const { return _spinBar; }
    VykUi::ImageBox* getSpinOn() const { return _spinOn; }
    VykUi::ImageBox* getSpinOff() const { return _spinOff; }

private:
    inline static HUDSlipMeterUseCase* s_instance = nullptr;
    VykUi::ProgressBar* _spinBar = nullptr;
    VykUi::ImageBox* _spinOff = nullptr;
    VykUi::ImageBox* _spinOn = nullptr;
};

} // namespace VykVORNX
