/*
 * Sets the rev needle, lamps and readouts from the local car. The constructor looks the widgets up
 * by name once and keeps plain pointers to them. A pointer may stay null, and showCar, which tick
 * calls with the local car, skips it. Where a readout is created here, a unique_ptr owns it and
 * the plain pointer beside it is the one the rest of the class uses.
 */
#include "screens/race/hud_analog_cluster_use_case.h"

#include "dynamics/core/base_car_interface.h"
#include "game/car/vorn_car.h"
#include "screens/race/hud_readout.h"
#include "screens/race/hud_readouts.h"
#include "screens/race/local_car.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"

namespace VykVORNX {

namespace {

// A null widget is skipped, so a lamp the layout lacks needs no test at the call.
void showIf(VykUi::Widget* widget, bool shown) {
    if (widget == nullptr)
        return;
    if (shown)
        widget->show();
    else
        widget->hide();
}

} // namespace

HUDAnalogClusterUseCase::HUDAnalogClusterUseCase() : HudPage("HUDAnalogClusterUseCase") {
    registerDomainNames({"RPM_NEEDLE", "CLUTCH_ON", "CLUTCH_OFF", "SHIFT_ON", "SHIFT_OFF", "MPH", "GEAR"});
    if (!buildScreen("HUDAnalogCluster.sdf"))
        return;
    _needle = find<VykUi::ImageBox>("Needle");
    _clutchOn = find<VykUi::ImageBox>("ClutchOn");
    _shiftOn = find<VykUi::ImageBox>("ShiftOn");
    _speedText = find<VykUi::TextLine>("MPHTextLine");
    _gearText = find<VykUi::TextLine>("GearTextLine");
    // A text line in the layout wins; the placeholder box is looked for only without one. With
    // neither, the pointer stays null and showCar leaves the speed out.
    if (_speedText == nullptr)
        if (auto* box = find<VykUi::TextBox>("MPH")) {
            _ownedSpeedText = createReadout(*getScreen(0), *box, 15);
            _speedText = _ownedSpeedText.get();
        }
    if (_gearText == nullptr)
        if (auto* box = find<VykUi::TextBox>("Gear")) {
            _ownedGearText = createReadout(*getScreen(0), *box, 35);
            _gearText = _ownedGearText.get();
        }
}

HUDAnalogClusterUseCase::~HUDAnalogClusterUseCase() {
    // The readouts were created on this page's screen 0, so they are released before the base
    // class is torn down.
    _ownedSpeedText.reset();
    _ownedGearText.reset();
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDAnalogClusterUseCase::tick() {
    // With no local car the widgets keep their last settings.
    if (const VORNCar* car = findLocalCar())
        showCar(*car);
}

void HUDAnalogClusterUseCase::showCar(const VykDynamics::BaseCarInterface& car) {
    using namespace HudReadouts;
    const float rpm = car.getEngineRpm();
    if (_gearText != nullptr) {
        _gearText->setText(gearText(car.getGear()));
        _gearText->show();
    }
    if (_speedText != nullptr) {
        _speedText->setText(speedText(car.getSpeed()));
        _speedText->show();
    }
    showIf(_clutchOn, clutchLampLit(car.getClutchEngagement()));
    showIf(_shiftOn, shiftLightLit(car.getShiftLightRpm(), rpm));
    if (_needle != nullptr) {
        // Turned while hidden: the turn acts on the image's pivot and shows with the image.
        _needle->hide();
        _needle->setRotation(needleAngle(rpm));
        _needle->setImageOffset(0.00371886f, -0.0354533f);
        _needle->show();
    }
}

} // namespace VykVORNX
