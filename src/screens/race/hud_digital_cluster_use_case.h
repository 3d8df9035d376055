#pragma once
// The top-fuel instrument cluster on the strip: a curved bar of 80 lamp segments filling with
// engine speed, and readouts of the engine speed, the speed and the direction of travel. Each
// segment has a lit and an unlit image; the unlit ones stay visible beneath. The bar's segments
// are tilted once, at construction, when the layout has both images of segments 79 and 80.

#include "screens/race/hud_page.h"
#include "screens/race/hud_readouts.h"

#include <array>
#include <memory>

namespace VykUi {
class ImageBox;
class TextLine;
}

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykVORNX {

class HUDDigitalClusterUseCase : public HudPage {
public:
    static HUDDigitalClusterUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDDigitalClusterUseCase* findInstance() { return s_instance; }
    HUDDigitalClusterUseCase();
    ~HUDDigitalClusterUseCase() override;

    void tick() override;
    void showCar(const VykDynamics::BaseCarInterface& car);

    VykUi::ImageBox* getSegmentOn(int segment) const { return _segmentOn[std::size_t(segment - 1)]; }
    VykUi::ImageBox* getSegmentOff(int segment) const { return _segmentOff[std::size_t(segment - 1)]; }
    VykUi::TextLine* getRpmText() const { return _rpmText; }
    VykUi::TextLine* getSpeedText() const { return _speedText; }
    VykUi::TextLine* getDirectionText() const { return _directionText; }

private:
    inline static HUDDigitalClusterUseCase* s_instance = nullptr;
    VykUi::TextLine* _rpmText = nullptr;
    VykUi::TextLine* _speedText = nullptr;
    VykUi::TextLine* _directionText = nullptr;
    std::array<VykUi::ImageBox*, HudReadouts::kSegments> _segmentOn{};
    std::array<VykUi::ImageBox*, HudReadouts::kSegments> _segmentOff{};
    std::unique_ptr<VykUi::TextLine> _ownedReadouts[3];
};

} // namespace VykVORNX
