#pragma once
// The car motion's publication of the simulated car to the game car: after every step the car's
// and its components' state goes through the car interface, and each tire's through its game
// tire. Race control, the HUD, replay, the network race and the AI read the car only through
// these values. Some values (engine constants, gear range, indicated top speed, the AI driver
// model's capacities) are sent once per car motion.
//
// The yaw value is filtered at 5 Hz on the motion's clock; a reset restarts the filter. Units
// in: ft, s, rad, lb; accelerations go out in g, speeds in ft/s.

#include <cstdint>

namespace VykDynamics {

class BaseCarInterface;
class BaseTireInterface;
class Car;

namespace VehicleSubSystems {
class Wheel;
}

namespace MotionModels {

// The motion's values a publication reads besides the car's state.
struct PublishInputs {
    float time = 0.0f;          // s, the motion's time
    float subStep = 0.0f;       // s, the current sub-step
    float longAccel = 0.0f;     // ft/s², along the path
    float latAccel = 0.0f;      // ft/s², across it
    float pathTurnRate = 0.0f;  // rad/s
    bool held = false;          // the car is held ("Hold XY"): tires report no slip
};

class CarStatePublisher {
public:
    static constexpr float kHeadingSpeed = 15.0f;   // ft/s
    static constexpr float kFilterCorner = 5.0f;    // Hz
    static constexpr float kFilterNotStarted = -99.0f;

    explicit CarStatePublisher(Car* car) : _car(car) {}

    // Everything, in the interface's publication order; nothing without a game car.
    void publish(const PublishInputs& inputs);
    // The tire and its wheel into the game tire.
    void publishTire(const VehicleSubSystems::Wheel& wheel, BaseCarInterface& game, BaseTireInterface& tire,
                     bool held) const;
    // The speed (mph) at which the engine's rated power balances drag and rolling and drive-line
    // resistance: k·v³ + c·v = P by Newton's method from (P/k)^(1/3), at most ten steps.
    static float estimateTopSpeed(float ratedPowerHp, float dragArea, float driveLineResistance, float mass);
    // Restarts the yaw-value filter.
    void reset() {
        _filtered = 0.0f;
        _filterTime = kFilterNotStarted;
    }
    float getFilteredYawValue() const { return _filtered; }
    bool hasPublishedOnce() const { return _firstPublication; }

private:
    void publishOnce(BaseCarInterface& game);

    Car* _car;
    bool _firstPublication = false;
    float _filtered = 0.0f;
    float _filterTime = kFilterNotStarted;
};

} // namespace MotionModels
} // namespace VykDynamics
