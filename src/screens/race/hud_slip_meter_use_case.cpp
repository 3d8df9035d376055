/*
 * Wheel spin of the local car's two rear tires becomes one grip value, which drives a bar and a
 * pair of lamps. A tick finds the car, averages the ratios of the tires present and converts the
 * mean to grip. The steps after the car lookup take plain arguments, so they also work without a
 * local car.
 */
#include "screens/race/hud_slip_meter_use_case.h"

#include "dynamics/core/base_car_interface.h"
#include "game/car/vorn_car.h"
#include "screens/race/local_car.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

HUDSlipMeterUseCase::HUDSlipMeterUseCase() : HudPage("HUDSlipMeterUseCase") {
    registerDomainNames({"SPIN_BAR", "SPIN_ON", "SPIN_OFF"});
    // If the screen isn't built, the widget pointers stay null and tick returns early.
    if (!buildScreen("HUDSlipMeter.sdf"))
        return;
    _spinBar = find<VykUi::ProgressBar>("SpinBar");
    _spinOff = find<VykUi::ImageBox>("SpinOff");
    _spinOn = find<VykUi::ImageBox>("SpinOn");
}

HUDSlipMeterUseCase::~HUDSlipMeterUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

float HUDSlipMeterUseCase::spinRatio(const VykDynamics::BaseTireInterface& tire) {
    const float* v = tire.getVelocity();
    // The floor keeps the division finite for a standing car: a tread at 6 ft/s over still ground
    // gives 6 / 1 = 6.
    const float ground = std::max(std::hypot(v[0], v[1]), kSlowestGroundSpeed);
    return std::fabs(tire.getSpinRate() * tire.getEffectiveRadius()) / ground;
}

float HUDSlipMeterUseCase::meanSpinRatio(const VykDynamics::BaseTireInterface* left,
                                         const VykDynamics::BaseTireInterface* right) {
    float sum = 0.0f;
    int count = 0;
    for (const VykDynamics::BaseTireInterface* tire : {left, right})
        if (tire != nullptr) {
            sum += spinRatio(*tire);
            ++count;
        }
    // A car without its rear tires has no spin to show (the mean of nothing is no number).
    return count == 0 ? 0.0f : sum / float(count);
}

void HUDSlipMeterUseCase::tick() {
    VORNCar* car = findLocalCar();
    if (car == nullptr || _spinBar == nullptr)
        return;
    showTires(car->getTire(2), car->getTire(3));  // left and right rear, the driven pair
}

void HUDSlipMeterUseCase::showTires(const VykDynamics::BaseTireInterface* left, const VykDynamics::BaseTireInterface* right) {
    showRatio(meanSpinRatio(left, right));
}

void HUDSlipMeterUseCase::showRatio(float ratio) {
    if (_spinBar == nullptr)
        return;
    const float value = grip(ratio);
    _spinBar->setProgress(value);
    // With the tread at 60 ft/s over ground passing at 20 ft/s, the ratio is 3 and the grip 1 -
    // 2.4 x 0.0625 = 0.85, below 0.9, so SpinOn is shown.
    const bool gripping = value >= kSpinLampGrip;
    for (auto [lamp, shown] : {std::pair{_spinOff, gripping}, std::pair{_spinOn, !gripping}}) {
        if (lamp == nullptr)
            continue;
        if (shown)
            lamp->show();
        else
            lamp->hide();
    }
}

} // namespace VykVORNX
