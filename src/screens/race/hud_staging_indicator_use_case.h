#pragma once
// The staging coach on the strip: one line of text that leads the player from the pits through
// the burnout, backing up, staging, the tree, the run and the shut-down area, a distance bar over
// the last five feet before the starting line, and the parachute lamps. Stateless: each tick
// derives the text from the local car, its lane's state and its column of the tree.

#include "screens/race/hud_page.h"
#include "screens/race/hud_readouts.h"

#include <functional>
#include <memory>

namespace VykUi {
class ImageBox;
class ProgressBar;
class TextLine;
}

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykVORNX {

class HUDStagingIndicatorUseCase : public HudPage {
public:
    static HUDStagingIndicatorUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDStagingIndicatorUseCase* findInstance() { return s_instance; }
    HUDStagingIndicatorUseCase();
    ~HUDStagingIndicatorUseCase() override;

    void tick() override;
    // One tick: `lane` holds the marshal's lane and tree values, or is null outside a race.
    void showCar(const VykDynamics::BaseCarInterface& car, const HudReadouts::StagingInputs* lane);

    // Fills the lane's state and tree values of `lane` (0 left, 1 right) from the current race;
    // false when there is no race marshal. By default the current race's marshal and its tree.
    using LaneReader = std::function<bool(int lane, HudReadouts::StagingInputs& out)>;
    static LaneReader& laneReader();

    VykUi::TextLine* getFeedbackText() const { return _feedbackText; }

private:
    inline static HUDStagingIndicatorUseCase* s_instance = nullptr;
    VykUi::TextLine* _feedbackText = nullptr;
    VykUi::ProgressBar* _distanceBar = nullptr;
    VykUi::ImageBox* _chuteFailedLamp = nullptr;
    VykUi::ImageBox* _chuteBackground = nullptr;
    std::unique_ptr<VykUi::TextLine> _ownedFeedbackText;
};

} // namespace VykVORNX
