#pragma once
// VornCarView: the game car (VykVORNX::VORNCar) as the computer drivers read it, with the race
// signals race control rewrites for the car every tick (lamps, opponent, lane flag, brake scale,
// top-fuel flag). The car's interface fields serve the other readings. The staging references
// are the car's own: the rear reference is the rear axle (axle offset less the wheelbase) and
// the staging length is chosen so that the front reference is the point where the front tire
// breaks a beam (the car's distance offset), which is what the tree sees. The car presses its
// own automatic-shift toggle in its update, so nothing is pending for a driver to forward. The
// signals carry no opponent's own amber: the ambers of a race light both lanes together, so
// the own amber stands for both. Car and signals are race control's; not owned.

#include "game/ai/ai_car_view.h"

namespace VykVORNX {
class VORNCar;
struct CarRaceSignals;
} // namespace VykVORNX

namespace VykAi {

class VornCarView : public AiCarView {
public:
    // Signals may be null (no race: no lamps, no opponent, lane 0).
    VornCarView(VykVORNX::VORNCar* car, const VykVORNX::CarRaceSignals* signals) : _car(car), _signals(signals) {}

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
    float getBrakeScale() const override;
    bool getLaneFlag() const override;
    AiTreeLamps getTreeLamps() const override;
    bool hasOpponent() const override;
    float getOpponentX() const override;
    bool isOpponentAmberLit() const override { return false; }
    bool isOpponentRedLit() const override;
    VykDynamics::BaseCarInterface* getTowedCar() override;
    VykDynamics::BaseCarInterface* getOpposingTowVehicle() override;

private:
    VykVORNX::VORNCar* _car;                         // not owned
    const VykVORNX::CarRaceSignals* _signals;        // not owned
};

} // namespace VykAi
