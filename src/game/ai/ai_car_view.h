#pragma once
// AiCarView: the car as a computer driver reads it. The car interface (position, velocity,
// heading, engine, gear, the tow vehicle's path points and parked flag) plus what the game car
// and race control add: the staging geometry, the brake level, the tree lamps and the lane flag
// race control writes each tick, the opponent, and the tow links. The drivers only read through
// it; every control goes through the car's input device (AiCarInterface).
//
// VornCarView (vorn_car_view.h) reads the game car; tests give a fake. Not copyable; the car
// it reads is not owned.

#include <cstdint>

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykAi {

// The tree lamps of the car's lane and of the other lane, as race control wrote them this tick.
struct AiTreeLamps {
    bool ownPreStage = false;
    bool ownStage = false;
    bool ownAmber = false;
    bool ownRed = false;
    bool otherPreStage = false;
    bool otherStage = false;
    bool otherRed = false;
};

class AiCarView {
public:
    AiCarView() = default;
    virtual ~AiCarView() = default;
    AiCarView(const AiCarView&) = delete;
    AiCarView& operator=(const AiCarView&) = delete;

    virtual VykDynamics::BaseCarInterface* getCarInterface() = 0;

    // The game car.
    virtual float getAxleOffset() const = 0;               // ft, with the next: the staging references
    virtual float getStagingReferenceLength() const = 0;   // ft
    virtual float getBrakeLevel() const = 0;               // 0..1; the line-lock pressure while it holds
    virtual float getFuelFlowRate() const = 0;             // 0 off .. 1 full
    virtual bool isIgnitionOn() const = 0;
    virtual bool isLineLockActive() const = 0;
    virtual float getRunDistance() const = 0;              // ft since the last reset
    virtual bool isDrivenWheelSpinning() const = 0;
    // Forwards a pending automatic-shift toggle to the input device.
    virtual void applyPendingAutoShiftToggle() = 0;
    virtual bool isTopFuel() const = 0;
    virtual float getBrakeScale() const = 0;               // non-dimensional, 1 when built

    // Race control's values.
    virtual bool getLaneFlag() const = 0;                  // true for lane 1
    virtual AiTreeLamps getTreeLamps() const = 0;
    virtual bool hasOpponent() const = 0;
    virtual float getOpponentX() const = 0;                // ft; 0 without an opponent
    virtual bool isOpponentAmberLit() const = 0;           // the opponent's own amber
    virtual bool isOpponentRedLit() const = 0;             // the opponent's own red

    // Tow links: the race car a tow vehicle tows and the opposing lane's tow vehicle (null when
    // none); un-parking the towed car clears its parked flag.
    virtual VykDynamics::BaseCarInterface* getTowedCar() = 0;
    virtual VykDynamics::BaseCarInterface* getOpposingTowVehicle() = 0;
};

} // namespace VykAi
