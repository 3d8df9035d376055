#pragma once
// VornCarView: the game car (VykVORNX::VORNCar) as the computer drivers read it. The car's
// interface fields serve most readings; the staging references are the car's own: the rear
// reference is the rear axle (axle offset less the wheelbase) and the staging length is chosen so
// that the front reference is the point where the front tire breaks a beam (the car's distance
// offset), which is what the tree sees. The car presses its own automatic-shift toggle in its
// update, so nothing is pending for the driver to forward. The car has no brake scale yet: 1.

#include "game/ai/ai_car_view.h"

namespace VykVORNX {
class VORNCar;
}

namespace VykAi {

class VornCarView : public AiCarView {
public:
    explicit VornCarView(VykVORNX::VORNCar* car) : _car(car) {}

    VykDynamics::BaseCarInterface* getCarInterface() override;
    float getAxleOffset() const override;
    float getStagingReferenceLength() const override;
    float getBrakeLevel() const override;
    float getFuelFlowRate() const override;
    bool isIgnitionOn() const override;
    bool isLineLockActive() const override;
    float getRunDistance() const override;
    bool isDrivenWheelSpinning() const override;
    void applyPendingAutoShiftToggle() override {}
    bool isTopFuel() const override;
    float getBrakeScale() const override { return 1.0f; }
    bool getLaneFlag() const override;
    AiTreeLamps getTreeLamps() const override;
    bool hasOpponent() const override;
    float getOpponentX() const override;
    bool isOpponentAmberLit() const override;
    bool isOpponentRedLit() const override;
    VykDynamics::BaseCarInterface* getTowedCar() override;
    VykDynamics::BaseCarInterface* getOpposingTowVehicle() override;

private:
    VykVORNX::VORNCar* _car;  // not owned
};

} // namespace VykAi
