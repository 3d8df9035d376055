#pragma once
// The overhead light tree on the strip: for each lane the pre-stage and stage lamps, three
// ambers, the green and the red, each an "On" and an "Off" image, mirroring the lamps of the
// track's light-tree model every tick. Lamp k (0..13) is lamp k % 7 of lane k / 7.

#include "screens/race/hud_page.h"

#include <array>
#include <cstdint>
#include <functional>

namespace VykUi {
class ImageBox;
}

namespace VykVORNX {

class HUDOverheadTreeUseCase : public HudPage {
public:
    static constexpr int kLamps = 14;

    static HUDOverheadTreeUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDOverheadTreeUseCase* findInstance() { return s_instance; }
    HUDOverheadTreeUseCase();
    ~HUDOverheadTreeUseCase() override;

    // The frame's start, every lamp dark until the tree model says otherwise.
    void onStart() override;
    void tick() override;
    // Shows lamp k lit when bit k of `lit` is set.
    void showLamps(std::uint32_t lit);

    // The lit lamps of the track's tree model, bit k for lamp k; false with no track or no model.
    using LampReader = std::function<bool(std::uint32_t& lit)>;
    static LampReader& lampReader();

    VykUi::ImageBox* getOnImage(int lamp) const { return _onImages[std::size_t(lamp)]; }
    VykUi::ImageBox* getOffImage(int lamp) const { return _offImages[std::size_t(lamp)]; }

private:
    inline static HUDOverheadTreeUseCase* s_instance = nullptr;
    std::array<VykUi::ImageBox*, kLamps> _onImages{};
    std::array<VykUi::ImageBox*, kLamps> _offImages{};
};

} // namespace VykVORNX
