#pragma once
// The pro-stock instrument cluster on the strip: rev needle, shift light, clutch lamp, speed and
// gear readouts, set from the local car every tick. Readouts the layout gives only as text-box
// placeholders ("MPH", "Gear") are made by the page.

#include "screens/race/hud_page.h"

#include <memory>

namespace VykUi {
class ImageBox;
class TextLine;
}

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykVORNX {

class HUDAnalogClusterUseCase : public HudPage {
public:
    static HUDAnalogClusterUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDAnalogClusterUseCase* findInstance() { return s_instance; }
    HUDAnalogClusterUseCase();
    ~HUDAnalogClusterUseCase() override;

    void tick() override;
    // One tick's settings from the given car.
    void showCar(const VykDynamics::BaseCarInterface& car);

    VykUi::TextLine* getSpeedText() const { return _speedText; }
    VykUi::TextLine* getGearText() const { return _gearText; }

private:
    inline static HUDAnalogClusterUseCase* s_instance = nullptr;
    VykUi::ImageBox* _needle = nullptr;
    VykUi::ImageBox* _clutchOn = nullptr;
    VykUi::ImageBox* _shiftOn = nullptr;
    VykUi::TextLine* _speedText = nullptr;
    VykUi::TextLine* _gearText = nullptr;
    std::unique_ptr<VykUi::TextLine> _ownedSpeedText;
    std::unique_ptr<VykUi::TextLine> _ownedGearText;
};

} // namespace VykVORNX
