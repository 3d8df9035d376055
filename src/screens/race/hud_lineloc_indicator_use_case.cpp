/*
 * Shows the local car's brake application on two progress bars and its line lock on a lamp. The
 * constructor looks the widgets up once; each tick finds the car and passes it to showCar, which
 * skips widgets that are null, as all are when the layout fails to build.
 */
#include "screens/race/hud_lineloc_indicator_use_case.h"

#include "dynamics/core/base_car_interface.h"
#include "game/car/vorn_car.h"
#include "screens/race/local_car.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/progress_bar.h"

namespace VykVORNX {

HUDLinelocIndicatorUseCase::HUDLinelocIndicatorUseCase() : HudPage("HUDLinelocIndicatorUseCase") {
    registerDomainNames({"FRONT_BRAKE", "REAR_BRAKE", "LINELOC_ON", "LINELOC_OFF"});
    if (!buildScreen("HUDLinelocIndicator.sdf"))
        return;
    // The layout's names, spelled as it has them.
    _frontBar = find<VykUi::ProgressBar>("FrontBrake_ProBar");
    _rearBar = find<VykUi::ProgressBar>("RearBreake_ProBar");
    _lineLockOn = find<VykUi::ImageBox>("LineLocOn");
    _lineLockOff = find<VykUi::ImageBox>("LinLocOff");
}

HUDLinelocIndicatorUseCase::~HUDLinelocIndicatorUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

float HUDLinelocIndicatorUseCase::frontBrake(const VykDynamics::BaseCarInterface& car) {
    return car.getBrakePressure();
}

float HUDLinelocIndicatorUseCase::rearBrake(const VykDynamics::BaseCarInterface& car) {
    // The bias counts as the front share: with bias 0.6 and the pedal at 0.5 the rear bar shows
    // 0.4 x 0.5 = 0.2.
    return (1.0f - car.getBrakeBias()) * car.getBrake();
}

void HUDLinelocIndicatorUseCase::tick() {
    // Without a local car the bars and lamp keep their last state.
    if (const VORNCar* car = findLocalCar())
        showCar(*car);
}

void HUDLinelocIndicatorUseCase::showCar(const VykDynamics::BaseCarInterface& car) {
    if (_frontBar != nullptr)
        _frontBar->setProgress(frontBrake(car));
    if (_rearBar != nullptr)
        _rearBar->setProgress(rearBrake(car));
    if (_lineLockOn != nullptr) {
        if (car.isLineLockOn())
            _lineLockOn->show();
        else
            _lineLockOn->hide();
    }
}

} // namespace VykVORNX
