#pragma once
// Turns the brake pedal into brake torques on the four wheels: the pedal through its response
// curve, the total demand split between the axles by the bias of the selected setting, limited
// by the anti-lock system, and a line lock that holds the front brakes for burn-outs (at full
// pressure, at the highest torque reached, or at the torque when it engaged).
//
// Torques lb·ft per wheel, pedal 0..1. Wheels are wired by the chassis; the chassis runs the
// update once per step. With the developer switch set, construction writes the pedal curve to
// Control_Mapping_Brake.gnu in the logs folder.

#include "core/math/control_mapping.h"
#include "dynamics/vehicle/traction_control.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Wheel;

class BrakeSystem {
public:
    static constexpr float kLeastTorque = 5.0f;  // lb·ft, smaller torques are not applied

    BrakeSystem();
    virtual ~BrakeSystem() = default;
    BrakeSystem(const BrakeSystem&) = delete;
    BrakeSystem& operator=(const BrakeSystem&) = delete;

    virtual void update();

    // The chassis: itself and the four wheels.
    void attach(Chassis* chassis);
    void configure(float value0, float bias, float maxTorque, int settingCount, float biasAtFirst, float biasAtLast,
                   float pedalCurve, bool lineLockFitted, bool lineLockHoldHighest, bool lineLockFullPressure);
    // Throws "Brake bias adjustment setting out of range" outside 0..count-1.
    void adjust(int index);
    void adjustUp();
    void adjustDown();
    void setLineLock(bool pressed) { lineLockEngaged = lineLockFitted && pressed; }
    float mapPedal(float pedalInput) { return pedalMapping.map(pedalInput); }
    // 0 stored value, 1 bias, 2 maximum torque, 3 setting count; others 0.
    float getProp(int id) const;

    float pedal = 0.0f;
    float mappedPedal = 0.0f;
    float frontTorque = 0.0f;  // per front wheel
    float rearTorque = 0.0f;   // per rear wheel
    float pedalCurve = 2.0f;   // slope at full pedal, 0..2
    float value0 = 0.0f;
    float bias = 0.5f;         // front share
    float maxTorque = 1200.0f;
    float torqueDemand = 0.0f;
    std::int32_t biasSettingCount = 41;
    float biasAtFirstSetting = 0.0f;
    float biasAtLastSetting = 1.0f;
    std::int32_t biasSetting = 20;
    float biasSettingFraction = 0.5f;
    float biasFromSetting = 0.5f;
    bool lineLockFitted = false;
    bool lineLockEngaged = false;
    float frontPressureFraction = 0.0f;
    bool lineLockFullPressure = false;
    bool lineLockHoldHighest = false;
    ControlMapping pedalMapping;
    AntiLockBrakeSystem antiLock{nullptr, 0.2f};
    bool antiLockIntervened = false;

private:
    void applySetting();

    Chassis* _chassis = nullptr;
    bool _lineLockHolding = false;  // the lock held the front torque at the last update
    Wheel* _leftFrontWheelPtr = nullptr;
    Wheel* _rightFrontWheelPtr = nullptr;
    Wheel* _leftRearWheelPtr = nullptr;
    Wheel* _rightRearWheelPtr = nullptr;
};

} // namespace VykDynamics::VehicleSubSystems
