/*
 * Turns the mapped pedal into a brake torque for each axle and writes it to the wheels. The bias
 * setting fixes the front share, the anti-lock may lower the demand, and the line lock may hold
 * the front torque while the rear keeps following the pedal. The front torque and the holding flag
 * carry over from one update to the next, so the order of steps inside update matters.
 */
#include "dynamics/vehicle/brake_system.h"

#include "core/error.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/dynamics_log.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>

namespace VykDynamics::VehicleSubSystems {

BrakeSystem::BrakeSystem() {
    pedalMapping.initBySlope(0.0f, 0.0f, 1.0f, 2.0f, 1.0f, 1.0f);
    if (DynamicsConfig::read().getDeveloperSwitch())
        (void)writeLogText("Control_Mapping_Brake.gnu", pedalMapping.formatTable());
    mappedPedal = pedalMapping.map(0.0f);
}

// Needs a valid chassis. The wheel pointers are copied, so attach must be called again if the
// chassis replaces its wheels.
void BrakeSystem::attach(Chassis* chassis) {
    _chassis = chassis;
    _leftFrontWheelPtr = chassis->getWheel(WheelIndex::LeftFront);
    _rightFrontWheelPtr = chassis->getWheel(WheelIndex::RightFront);
    _leftRearWheelPtr = chassis->getWheel(WheelIndex::LeftRear);
    _rightRearWheelPtr = chassis->getWheel(WheelIndex::RightRear);
}

// Interpolates linearly between the two end biases: setting 1 of 5 gives the fraction 0.25, so
// ends of 0.60 and 0.70 give a bias of 0.625. A single setting uses the first bias.
void BrakeSystem::applySetting() {
    biasSettingFraction = biasSettingCount > 1
                              ? static_cast<float>(biasSetting) / static_cast<float>(biasSettingCount - 1)
                              : 0.0f;
    biasFromSetting = biasAtFirstSetting + biasSettingFraction * (biasAtLastSetting - biasAtFirstSetting);
    bias = biasFromSetting;
}

void BrakeSystem::configure(float value, float biasIn, float maxTorqueIn, int settingCount, float biasAtFirst,
                            float biasAtLast, float curve, bool fitted, bool holdHighest, bool fullPressure) {
    value0 = value;
    bias = biasIn;
    maxTorque = maxTorqueIn;
    // A car file without settings would divide the setting fraction by zero.
    biasSettingCount = std::max(settingCount, 1);
    biasAtFirstSetting = biasAtFirst;
    biasAtLastSetting = biasAtLast;
    pedalCurve = std::clamp(curve, 0.0f, 2.0f);
    lineLockFitted = fitted;
    lineLockHoldHighest = holdHighest;
    lineLockFullPressure = fullPressure;
    pedalMapping.initBySlope(0.0f, 0.0f, 1.0f, pedalCurve, 1.0f, 1.0f);
    // The chosen setting survives a new configuration but is cut to the new count, which must
    // already be stored here.
    if (biasSetting > biasSettingCount - 1)
        biasSetting = biasSettingCount - 1;
    applySetting();
}

void BrakeSystem::adjust(int index) {
    if (index < 0 || index > biasSettingCount - 1)
        throw VykError::Error("Brake bias adjustment setting out of range", "BrakeSystem", "adjust");
    biasSetting = index;
    applySetting();
}

// Clamped before the call, so stepping past either end keeps the end setting instead of throwing.
void BrakeSystem::adjustUp() {
    adjust(std::clamp(biasSetting + 1, 0, biasSettingCount - 1));
}

void BrakeSystem::adjustDown() {
    adjust(std::clamp(biasSetting - 1, 0, biasSettingCount - 1));
}

float BrakeSystem::getProp(int id) const {
    switch (id) {
    case 0: return value0;
    case 1: return bias;
    case 2: return maxTorque;
    case 3: return static_cast<float>(biasSettingCount);
    default: return 0.0f;
    }
}

void BrakeSystem::update() {
    // Demand and the anti-lock limit.
    const float p = std::clamp(mappedPedal, 0.0f, 1.0f);
    torqueDemand = maxTorque * 2.0f * p;
    antiLock.update(_chassis != nullptr ? _chassis->getTime() : 0.0f);
    // With zero demand the comparison is false, so the intervention flag is set only when torque
    // is really taken away.
    if (antiLock.enabled && antiLock.limitFactor * torqueDemand < torqueDemand) {
        torqueDemand = antiLock.limitFactor * torqueDemand;
        antiLockIntervened = true;
    }

    // Front torque, with the line lock holding it.
    if (lineLockFitted && lineLockEngaged) {
        const float full = maxTorque * 2.0f;
        // The lock traps the pressure in the front lines when it closes: a pedal pressed in the
        // same step as the lock is trapped with it (holding only the step before's pressure let
        // a car stopped and locked in one step burn out on front brakes barely on).
        if (!_lineLockHolding)
            frontTorque = std::max(frontTorque, torqueDemand * bias);
        if (lineLockFullPressure)
            frontTorque = bias * full;
        else if (lineLockHoldHighest)
            frontTorque = std::max(frontTorque, torqueDemand * bias);
        // The divisor is at least 1, so a zero bias or zero maximum torque cannot divide by zero.
        // With a maximum of 1000 and a bias of 0.6, a held 600 reads as 600 / 1200 = 0.5.
        frontPressureFraction = std::clamp(frontTorque / std::max(full * bias, 1.0f), 0.0f, 1.0f);
    } else {
        frontPressureFraction = p;
        frontTorque = torqueDemand * bias;
    }
    // Set after the branch above, so the first locked update still sees false and traps the
    // pressure.
    _lineLockHolding = lineLockFitted && lineLockEngaged;

    // The wheels.
    const float front = frontTorque >= kLeastTorque ? frontTorque : 0.0f;
    // Uses the demand after the anti-lock limit: 1000 at a bias of 0.6 leaves 400 for the rear.
    // Both wheels of an axle get the same torque, and values under the least torque become zero.
    const float rear = (1.0f - bias) * torqueDemand;
    rearTorque = rear >= kLeastTorque ? rear : 0.0f;
    for (Wheel* w : {_leftFrontWheelPtr, _rightFrontWheelPtr})
        if (w != nullptr)
            w->_brakeTorque = front;
    for (Wheel* w : {_leftRearWheelPtr, _rightRearWheelPtr})
        if (w != nullptr)
            w->_brakeTorque = rearTorque;
}

} // namespace VykDynamics::VehicleSubSystems
