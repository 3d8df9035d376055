#pragma once
// The backup indicator on the strip: a top view of the player's class of car that turns with
// the car's heading and slides sideways with its distance from the centre of its lane, so the
// player can reverse straight after the burnout. It goes away while the player's lane of the
// tree runs its start sequence and once the car is past the finish line.
//
//   each tick                                   screen   image
//   tree delay, ambers, green or red lit         hidden   hidden
//   otherwise, y < 1320 ft                       shown    shown, turned and offset
//   otherwise, y >= 1320 ft                      hidden   hidden

#include "screens/race/hud_page.h"
#include "screens/race/hud_readouts.h"

#include <array>

namespace VykUi {
class ImageBox;
}

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykVORNX {

class HUDBackupIndicatorUseCase : public HudPage {
public:
    static constexpr float kLaneCentre = 15.0f;        // ft either side of the strip's centre line
    static constexpr float kOffsetPerFoot = 0.00833333f;  // window units per ft from the lane centre
    static constexpr float kLargestOffset = 0.2f;      // window units
    static constexpr float kFinishLine = 1320.0f;      // ft from the starting line

    static HUDBackupIndicatorUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDBackupIndicatorUseCase* findInstance() { return s_instance; }
    HUDBackupIndicatorUseCase();
    ~HUDBackupIndicatorUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    // One tick: `car` may be null; `tree` holds the lane's lamps, null outside a race.
    void showCar(const VykDynamics::BaseCarInterface* car, int lane, const HudReadouts::StagingInputs* tree);

    // The top view of a vehicle class: 0 dragster (also any class not listed), 1 funny car
    // (class 2), 2 pro-stock car (3), 3 pro-stock truck (4).
    static int imageOfClass(int vehicleClass);
    // The sideways slide of the image for a car at x (ft) in a lane (1 right, else left).
    static float imageOffset(float x, int lane);
    // The turn of the image: the way the car's body points. The car's heading is its direction
    // of travel at speed, which while reversing points behind the car and would stand the top
    // view on its head just when the player backs up.
    static float imageRotation(const VykDynamics::BaseCarInterface& car);

    VykUi::ImageBox* getImage(int index) const { return _images[std::size_t(index)]; }
    VykUi::ImageBox* getSelected() const { return _selected; }

private:
    void selectAndShow();

    inline static HUDBackupIndicatorUseCase* s_instance = nullptr;
    std::array<VykUi::ImageBox*, 4> _images{};  // Dragster, FunnyCar, PSCar, PSTruck
    VykUi::ImageBox* _selected = nullptr;
    bool _running = false;
};

} // namespace VykVORNX
