/*
 * Compares the slip of the tires with their peak slip and turns the result into a torque limit for
 * the engine and a factor for the brakes. Each update first measures its step, then reads wheels
 * through the owning chassis, moves its own level and derives the published limit from it. The
 * level carries over between calls, so the rates hold only if update runs once per simulation
 * step. Without an owner the last limit stays as it was.
 */
#include "dynamics/vehicle/traction_control.h"

#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kPauseStep = 0.033f;           // s, a first step or one after a pause
constexpr float kDefaultPeakSlip = 0.15f;      // taken for a tire without a peak yet
constexpr float kNeutralRatio = 0.1f;          // |gear ratio| below it is neutral
constexpr float kLowestLevel = 0.3f;
constexpr float kHighestLevel = 1.1f;
constexpr float kRecoveryRate = 0.3f;          // per s
constexpr float kLateralSlipScale = 0.001f;    // per lb of combined-slip increase
constexpr float kAntiLockLateralScale = 0.002f;
constexpr float kAntiLockRecovery = 1.0f;      // per s

// Stores the time even when the step is replaced, so one pause costs one substituted step: a jump
// from 10 s to 15 s gives 0.033 s, and 15.01 s then gives 0.01 s.
float measureStep(float time, float& lastTime) {
    float dt = time - lastTime;
    if (dt > 1.0f || dt < 0.0f)
        dt = kPauseStep;
    lastTime = time;
    return dt;
}

// Slip as a share of the slip at peak grip, without sign: sigma -0.12 against a peak of 0.15 gives
// 0.8. Above 1 the tire is past its peak.
float slipShare(const Wheel& wheel, float peak) {
    const float p = peak == 0.0f ? kDefaultPeakSlip : peak;
    return std::fabs(wheel._tire.sigma / p);
}

} // namespace

void TractionControl::update(float time) {
    // Measured before the enabled test so that lastTime keeps up while the control is off.
    dt = measureStep(time, lastTime);
    if (!enabled) {
        torqueLimit = kNoLimit;
        return;
    }
    if (_owner == nullptr)
        return;
    Differential* differential = _owner->getDifferential();
    Transmission* transmission = _owner->getTransmission();
    if (differential == nullptr || transmission == nullptr || differential->getLeftWheel() == nullptr ||
        differential->getRightWheel() == nullptr)
        return;
    const Wheel* wheels[2] = {differential->getLeftWheel(), differential->getRightWheel()};

    float available = 0.0f;  // lb
    float kMax = 0.0f;
    float lateralIncrease = 0.0f;  // lb
    for (const Wheel* w : wheels) {
        available += w->getNormalForce() * w->_tire.frictionScale * w->_tire.peakDriveFriction;
        kMax = std::max(kMax, slipShare(*w, w->_tire.positivePeakSlip));
        lateralIncrease += w->_tire.getForceModel().combinedIncreaseY;
    }
    const float g = transmission->getCurrentGearRatio();
    // The limit below divides by the gear ratio, so neutral has to leave here; the level neither
    // falls nor recovers meanwhile.
    if (std::fabs(g) < kNeutralRatio) {
        torqueLimit = kNoLimit;
        return;
    }
    // Cornering uses up part of the slip allowance: a worst wheel at 0.9 of its peak plus 150 lb
    // of lateral increase gives 1.05 and counts as slipping.
    const bool slipping = lateralIncrease * kLateralSlipScale + kMax > 1.0f;
    if (slipping) {
        // With a cutLevel of 0.8 and a 0.01 s step, a level of 1.1 drops straight to 0.8, and the
        // next slipping step lowers it to 0.79.
        if (level - dt > cutLevel)
            level = cutLevel;
        else
            level = std::max(level - dt, kLowestLevel);
    } else {
        level = std::clamp(level + kRecoveryRate * dt, kLowestLevel, kHighestLevel);
    }
    const float r = differential->getMeanTireRadius();
    const float ratio = differential->getRatio();
    const float loss = differential->_currentLoss;
    // Wheel torque from grip, plus the loss at the pinion, brought back to the engine. With 2000
    // lb, level 0.8, radius 1, ratio 4, gear 2.5 and loss 10: (40 + 1600) / 10 = 164. The absolute
    // gear ratio keeps the limit positive in reverse.
    torqueLimit = (loss * ratio + available * level * r) / (ratio * std::fabs(g));
}

void AntiLockBrakeSystem::update(float time) {
    dt = measureStep(time, lastTime);
    if (!enabled) {
        limitFactor = TractionControl::kNoLimit;
        return;
    }
    if (_owner == nullptr)
        return;
    static constexpr WheelIndex kOrder[4] = {WheelIndex::LeftFront, WheelIndex::RightFront, WheelIndex::LeftRear,
                                             WheelIndex::RightRear};
    bool locking = false;
    for (WheelIndex index : kOrder) {
        const Wheel* w = _owner->getWheel(index);
        // A zero peak would be a division by zero below, so such a wheel takes no part.
        if (w == nullptr || w->_tire.negativePeakSlip == 0.0f)
            continue;
        // The quotient exceeds 1 only when slip and peak have the same sign, so a wheel slipping
        // under drive is not taken for a locking one.
        if (w->_tire.sigma / w->_tire.negativePeakSlip > 1.0f) {
            // Counted per wheel: two locking wheels in a 0.01 s step take off 0.04.
            level -= 2.0f * dt;
            locking = true;
        }
    }
    float frontLateral = 0.0f;
    for (WheelIndex index : {WheelIndex::LeftFront, WheelIndex::RightFront}) {
        if (const Wheel* w = _owner->getWheel(index))
            frontLateral += std::fabs(w->_tire.getForceModel().combinedIncreaseY);
    }
    if (frontLateral * kAntiLockLateralScale > 1.0f) {
        level = std::clamp(level - 4.0f * dt, 0.0f, 1.0f);
        locking = true;
    }
    // Without a recovery the level could only fall, and a car braked once would keep its
    // reduced braking for good.
    if (!locking)
        level += kAntiLockRecovery * dt;
    // The steps above may leave the level under minLevel for a moment; this clamp restores the
    // range before it is published.
    level = std::clamp(level, minLevel, 1.0f);
    limitFactor = level;
}

} // namespace VykDynamics::VehicleSubSystems
