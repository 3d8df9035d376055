#pragma once
// The line-lock indicator on the strip (door cars): the front and rear brake application as two
// bars and a lamp lit while the line lock holds the front brakes.

#include "screens/race/hud_page.h"

namespace VykUi {
class ImageBox;
class ProgressBar;
}

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykVORNX {

class HUDLinelocIndicatorUseCase : public HudPage {
public:
    static HUDLinelocIndicatorUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDLinelocIndicatorUseCase* findInstance() { return s_instance; }
    HUDLinelocIndicatorUseCase();
    ~HUDLinelocIndicatorUseCase() override;

    void tick() override;
    void showCar(const VykDynamics::BaseCarInterface& car);

    // The front bar: the brake pressure on the front wheels (0..1; the line lock's pressure
    // fraction while it holds). The rear bar: the pedal's rear share, (1 - bias) x pedal.
    static float frontBrake(const VykDynamics::BaseCarInterface& car);
    static float rearBrake(const VykDynamics::BaseCarInterface& car);

    VykUi::ProgressBar* getFrontBar() const { return _frontBar; }
    VykUi::ProgressBar* getRearBar() const { return _rearBar; }
    VykUi::ImageBox* getLineLockOn() const { return _lineLockOn; }

private:
    inline static HUDLinelocIndicatorUseCase* s_instance = nullptr;
    VykUi::ProgressBar* _frontBar = nullptr;
    VykUi::ProgressBar* _rearBar = nullptr;
    VykUi::ImageBox* _lineLockOn = nullptr;
    VykUi::ImageBox* _lineLockOff = nullptr;  // looked up; never changed
};

} // namespace VykVORNX
