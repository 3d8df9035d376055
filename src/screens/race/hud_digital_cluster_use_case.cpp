/*
 * Fills a bar of lamps and up to three text readouts from the local car's state. The constructor
 * resolves the layout's widgets into pointers once, and makes a text readout over a background
 * image where the layout has the image but no text. Each tick looks up the local car and hands it
 * to showCar, which works through those pointers and passes over the null ones.
 */
#include "screens/race/hud_digital_cluster_use_case.h"

#include "dynamics/core/base_car_interface.h"
#include "game/car/vorn_car.h"
#include "screens/race/hud_readout.h"
#include "screens/race/local_car.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/text_line.h"

#include <string>

namespace VykVORNX {

HUDDigitalClusterUseCase::HUDDigitalClusterUseCase() : HudPage("HUDDigitalClusterUseCase") {
    registerDomainNames({"RPM", "MPH", "DIRECTION"});
    // A failed build leaves every widget pointer null, which showCar takes as nothing to draw.
    if (!buildScreen("HUDDigitalCluster.sdf"))
        return;
    VykUi::ImageBox* backgrounds[3] = {find<VykUi::ImageBox>("RPMBackground"), find<VykUi::ImageBox>("MPHBackground"),
                                       find<VykUi::ImageBox>("GearBackground")};
    _rpmText = find<VykUi::TextLine>("RPM");
    _speedText = find<VykUi::TextLine>("MPH");
    _directionText = find<VykUi::TextLine>("Direction");
    if (_directionText == nullptr)
        _directionText = find<VykUi::TextLine>("Gear");
    // Pointers to the members, so that a readout made in the loop is stored back into the member
    // itself. Index i must name the same readout in this array and in backgrounds.
    VykUi::TextLine** readouts[3] = {&_rpmText, &_speedText, &_directionText};
    for (int i = 0; i < 3; ++i) {
        if (*readouts[i] != nullptr) {
            (*readouts[i])->setAlignment(VykUi::TextLine::kCentre);
        } else if (backgrounds[i] != nullptr) {
            _ownedReadouts[i] = createReadout(*getScreen(0), *backgrounds[i], 51);
            *readouts[i] = _ownedReadouts[i].get();
        }
    }
    for (int n = 1; n <= HudReadouts::kSegments; ++n) {
        const std::string number = std::to_string(n);
        // References into the arrays, so segment n lands at index n - 1: S1On at 0, S80On at 79.
        VykUi::ImageBox*& on = _segmentOn[std::size_t(n - 1)];
        VykUi::ImageBox*& off = _segmentOff[std::size_t(n - 1)];
        on = find<VykUi::ImageBox>(("S" + number + "On").c_str());
        off = find<VykUi::ImageBox>(("S" + number + "Off").c_str());
        if (on != nullptr)
            on->show();
        if (off != nullptr)
            off->show();
    }
    if (getSegmentOn(79) && getSegmentOff(79) && getSegmentOn(80) && getSegmentOff(80)) {
        for (int n = 1; n <= HudReadouts::kSegments; ++n)
            for (VykUi::ImageBox* image : {getSegmentOn(n), getSegmentOff(n)})
                if (image != nullptr)
                    image->setRotation(HudReadouts::segmentTilt(n));
    }
}

HUDDigitalClusterUseCase::~HUDDigitalClusterUseCase() {
    // These readouts were made with screen 0, so they go first, before the page is forgotten.
    for (auto& readout : _ownedReadouts)
        readout.reset();
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDDigitalClusterUseCase::tick() {
    // Without a local car the readouts and lamps keep their last state.
    if (const VORNCar* car = findLocalCar())
        showCar(*car);
}

void HUDDigitalClusterUseCase::showCar(const VykDynamics::BaseCarInterface& car) {
    using namespace HudReadouts;
    const float rpm = car.getEngineRpm();
    if (_rpmText != nullptr) {
        // The cast cuts toward zero: 7999.9 shows as 7999.
        _rpmText->setText(std::to_string(static_cast<long long>(rpm)));
        _rpmText->show();
    }
    if (_speedText != nullptr) {
        _speedText->setText(speedText(car.getSpeed()));
        _speedText->show();
    }
    if (_directionText != nullptr) {
        _directionText->setText(directionText(car.getGear()));
        _directionText->show();
    }
    const int lit = litSegments(rpm);
    for (int n = 1; n <= kSegments; ++n) {
        if (VykUi::ImageBox* on = getSegmentOn(n)) {
            // With lit at 12, segments 1 to 12 show and 13 onward hide.
            if (n <= lit)
                on->show();
            else
                on->hide();
        }
    }
}

} // namespace VykVORNX
