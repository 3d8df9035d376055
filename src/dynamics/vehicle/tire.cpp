#include "dynamics/vehicle/tire.h"

#include "core/error.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/degradation.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kMmToFt = 0.00328084f;
constexpr float kInchToFt = 0.083333336f;
constexpr float kLoadedShare = 0.97f;          // loaded over free radius
constexpr float kSlowSpeed = 1.0f;             // ft/s, below it slip ratios use their limits
constexpr float kBrakeHoldSpeed = 0.25f;       // ft/s, creep at which a standing braked wheel holds fully
constexpr float kHeldShare = 0.9f;             // of the resisting torque a held wheel puts on the ground
// ft/s, ground speed from which a wheel braked past its grip is kept turning at the slip its tire
// carries best (and one come down on the ground slower is brought up to it): a rule of our own
// beside the sliding branch, whose spin would stand or run down to a lock.
constexpr float kSpinHoldSpeed = 20.0f;
constexpr float kMaxSlipForRate = 0.95f;
constexpr float kMinSlipAngle = 0.0008726f;    // rad
constexpr float kSlipAngleSpeedFloor = 3.0f;   // ft/s
constexpr float kRigidLateralSpeed = 2.0f;     // ft/s
constexpr float kRigidSpeed = 30.0f;           // ft/s
constexpr float kLeastLoad = 0.1f;             // lb
constexpr float kRollingCoefficient = 0.01f;
constexpr float kRankine = 459.67f;
constexpr float kAtmosphere = 14.7f;           // psi
constexpr float kFraction200Mph = 0.0034091298f;
constexpr float kHeatPerFootPound = 0.00022063889f;
constexpr float kTreadLoadPerPressure = 4000.0f;
constexpr float kPerReferenceGasTemperature = 0.0018518518f;  // 1/540 R: the cold pressure holds at 540 R

} // namespace

float tireRadius(float widthMm, float aspectPercent, float rimInches, float factor) {
    return (widthMm * kMmToFt * aspectPercent * 0.01f + rimInches * kInchToFt * 0.5f) * factor;
}

Tire::Tire() {
    setSize(widthMm, aspect, rim);
}

Tire::Tire(const Tire& other) {
    (void)other;
    throw VykError::Error("Unexpected use of copy constructor", "Tire", "Tire copy constructor");
}

Tire& Tire::operator=(const Tire& other) {
    (void)other;
    throw VykError::Error("Unexpected use of operator=", "Tire", "operator=");
}

void Tire::setSize(float width, float aspectPercent, float rimInches) {
    widthMm = width;
    aspect = aspectPercent;
    rim = rimInches;
    loadedRadius = tireRadius(width, aspectPercent, rimInches, kLoadedShare);
    widthFt = width * kMmToFt;
    _label = std::to_string(static_cast<int>(width)) + "/" + std::to_string(static_cast<int>(aspectPercent)) + "-Z" +
             "R" + std::to_string(static_cast<int>(rimInches));
    freeRadius = loadedRadius / kLoadedShare;
}

float Tire::getSpinRate() const {
    return _wheel != nullptr ? _wheel->_spinRate : 0.0f;
}

float Tire::getBrakeTorque() const {
    return _wheel != nullptr ? _wheel->_brakeTorque : 0.0f;
}

void Tire::_updatePressure() {
    const float reference = _model.getParameters().referencePressure;
    const float rateCopy = _wheel != nullptr ? _wheel->_tireRateCopy : 0.0f;
    PressureTerms& t = _pressureTerms;
    if (!t.held || t.hotPressure != std::bit_cast<std::uint32_t>(hotPressure) ||
        t.referencePressure != std::bit_cast<std::uint32_t>(reference) ||
        t.loadedRadius != std::bit_cast<std::uint32_t>(loadedRadius) || t.rateCopy != std::bit_cast<std::uint32_t>(rateCopy)) {
        float pr = hotPressure / reference;
        if (pr > 2.0f || pr < 0.01f)
            pr = 1.0f;
        t.radius = (kR + 1.0f) * pr / (pr * kR + 1.0f) * (loadedRadius / kLoadedShare);
        t.rate = rateCopy * (kS + 1.0f) * pr / (pr * kS + 1.0f);
        t.hotPressure = std::bit_cast<std::uint32_t>(hotPressure);
        t.referencePressure = std::bit_cast<std::uint32_t>(reference);
        t.loadedRadius = std::bit_cast<std::uint32_t>(loadedRadius);
        t.rateCopy = std::bit_cast<std::uint32_t>(rateCopy);
        t.held = true;
    }
    const float w = _wheel != nullptr ? std::fabs(_wheel->_spinRate) : 0.0f;
    freeRadius = t.radius + w * radiusGrowth;
    if (_wheel != nullptr)
        _wheel->_tireRate = t.rate + w * rateGrowth;
}

float Tire::LastArctangent::operator()(float yIn, float xIn) {
    const std::uint32_t yBits = std::bit_cast<std::uint32_t>(yIn);
    const std::uint32_t xBits = std::bit_cast<std::uint32_t>(xIn);
    if (!held || yBits != y || xBits != x) {
        value = std::atan2(yIn, xIn);
        y = yBits;
        x = xBits;
        held = true;
    }
    return value;
}

float Tire::rateForSlip(float s, float u) const {
    const float sign = Local::signOf(u);
    const float speed = std::fabs(u);
    if (s > 1.0f)
        return sign * speed / (rollingRadius * (1.0f - kMaxSlipForRate));
    if (s < -1.0f)
        return 0.0f;
    if (s < 0.0f)
        return sign * speed * (s + 1.0f) / rollingRadius;
    return sign * speed / (rollingRadius * (1.0f - std::min(s, kMaxSlipForRate)));
}

float Tire::spinRateForSlip(float s, float u) const {
    return rateForSlip(s, u);
}

float Tire::slipAngleFader(float speed) const {
    return std::clamp(-1.0f + 0.2f * speed, 0.0f, 1.0f);
}

bool Tire::forcesHeld() const {
    const MotionModels::CarMotionState* m = _wheel != nullptr ? _wheel->getMotion() : nullptr;
    return m != nullptr && m->discreteStateHeld;
}

void Tire::_updateSlip() {
    if (_wheel == nullptr)
        throw VykError::Error("Null wheelPtr", "Tire", "_updateSlip");
    Wheel& w = *_wheel;
    // A trial evaluation of the implicit scheme keeps the slip state, the debouncers and the
    // forces of the step's first evaluation: the force model is not smooth at a standstill
    // (the slip ratio and the driving direction jump as the spin rate crosses zero), so its
    // finite differences would be meaningless.
    if (forcesHeld()) {
        v = w._longitudinalSlipVelocity;
        vLat = w._lateralSlipVelocity;
        vertical = -w._normalVelocity;
        return;
    }
    // The hold the clutch or the differential found is for the evaluation that found it.
    staticHold = false;

    // Contact velocities and the spin-rate clamp.
    v = w._longitudinalSlipVelocity;
    vLat = w._lateralSlipVelocity;
    vertical = -w._normalVelocity;
    if (w._selfIntegratedSpin && tau >= 0.0f && tau <= 1.0f) {
        const float target = rateForSlip(sigmaT, v);
        if ((w._spinAccn > 0.0f && target < w._spinRate) || (w._spinAccn < 0.0f && target > w._spinRate))
            w._spinRate = target;
    }

    // Slip angle.
    const float speed = std::max(std::fabs(v), kSlipAngleSpeedFloor);
    alpha = _slipAngleArctangent(vLat, speed);
    if (std::fabs(alpha) < kMinSlipAngle ||
        (w._rigidMode && std::fabs(vLat) < kRigidLateralSpeed && speed < kRigidSpeed))
        alpha = 0.0f;

    // Slip ratio.
    const float wr = w._spinRate * rollingRadius;
    if (wr >= 0.0f) {
        if (v >= 0.0f) {
            driving = wr > v;
            direction = driving ? 1.0f : -1.0f;
        } else {
            driving = true;
            direction = 1.0f;
        }
    } else if (v >= 0.0f) {
        driving = true;
        direction = -1.0f;
    } else {
        driving = wr < v;
        direction = driving ? -1.0f : 1.0f;
    }
    if (driving)
        sigma = std::fabs(wr) > kSlowSpeed ? 1.0f - std::fabs(v) / std::fabs(wr) : -1.0f;
    else
        sigma = std::fabs(v) > kSlowSpeed ? std::fabs(wr) / std::fabs(v) - 1.0f : std::fabs(wr) - 1.0f;
    sigma = std::clamp(sigma, -1.0f, 1.0f);

    // Peaks and the lock and spin debouncers.
    positivePeakSlip = _model.sigmaPeak;
    negativePeakSlip = -_model.sigmaPeak;
    lockShot.update(sigma < -_model.sigmaPeak && v * v + vLat * vLat > 0.01f);
    lockFlag = lockShot.state;
    spinShot.update(0.9f * _model.sigmaPeak < sigma);
    spinFlag = spinShot.state;
}

void Tire::_updateForces() {
    if (_wheel == nullptr)
        throw VykError::Error("Null wheelPtr", "Tire", "_updateForces");
    Wheel& w = *_wheel;
    const Chassis* chassis = w._componentsPtr;
    const WMTF::Parameters& p = _model.getParameters();

    if (forcesHeld()) {
        fz = w._normalForce;
        const float side = lateralOverride ? lateralOverrideForce : fy;
        if (w._lonConstraint == 0)
            w._longitudinalForce = staticHold ? heldPull(side) : fx;
        if (w._latConstraint == 0)
            w._lateralForce = side;
        return;
    }
    // Load and camber.
    fz = w._normalForce;
    forceLoad = fz;
    const float d = w._inclinationCos;
    if (d >= 1.0f)
        gamma = 0.0f;
    else if (d <= -1.0f)
        gamma = Local::kPi;
    else
        gamma = _camberArctangent(-d, std::sqrt(1.0f - d * d)) + Local::kPi / 2.0f;
    if (w._inclinationSin < 0.0f)
        gamma = -gamma;
    w._rollingTorque = 0.0f;
    spinHeld = false;

    // Friction scale.
    const Clutch* clutch = chassis != nullptr ? chassis->getClutch() : nullptr;
    frictionScale = clutch != nullptr && clutch->_burnout ? burnoutWaterFrictionScale : 1.0f;
    if (const VykTrack::TrackSurfaceProfile* profile = VykTrack::EnvironmentalConditions::getSingletonPtr()->getTrackProfile())
        frictionScale *= profile->getTractionFactor(w._contactPointWorld[1], w._contactPointWorld[0]);
    w._muScale = frictionScale;

    // The force model.
    const float temperature =
        thermalModel != 0
            ? (_nodes[0].getTemperature() + _nodes[1].getTemperature() + _nodes[2].getTemperature()) / 3.0f - kRankine
            : p.referenceTemp;
    const float stiffness = w._tireRateCopy != 0.0f ? w._tireRate / w._tireRateCopy : 1.0f;
    const float slipAngle = alpha + w._dispersionAngle * slipAngleFader(v);
    _model.evaluate(fz, slipAngle, gamma, sigma, p.referencePressure, temperature, 1.0f, frictionScale, stiffness);
    fx = std::fabs(_model.fx) * direction;
    fy = _model.fy;
    lateralCoefficient = _model.lateralCoefficient;
    lateralFriction = _model.muY;
    peakSlipAngle = _model.alphaPeak;
    peakSlipRatio = _model.sigmaPeak;

    // Peak frictions and rolling resistance.
    const float loadFactor = VykMath::quadraticDegradation(fz, -0.1f, stiffness * p.fMuX);
    peakDriveFriction = loadFactor * p.mu0StarXAccel * frictionScale;
    peakBrakingFriction = loadFactor * p.mu0StarXBraking * frictionScale;
    // Rolling resistance from the load the tire carries: adding the static share of the car's
    // weight on top of it counted the weight twice and slowed a coasting car twice as fast as
    // its rolling coefficient says.
    w._rollingTorque = rollingRadius * (fz > 0.0f ? fz * kRollingCoefficient : 0.0f);

    // No load, or the static solve.
    if (fz < kLeastLoad) {
        fx = fy = 0.0f;
    } else if (w._selfIntegratedSpin && ((w._wasInContact && w._lonConstraint == 0) || w._rotConstraint == 0)) {
        staticSolve();
    }

    // Write-back.
    const float side = lateralOverride ? lateralOverrideForce : fy;
    if (w._lonConstraint == 0) {
        if (staticHold)
            fx = heldPull(side);
        w._longitudinalForce = fx;
    }
    if (w._latConstraint == 0)
        w._lateralForce = side;
}

// A braked wheel's held pull against its travel takes no more than the tire's friction circle
// (the larger of its two frictions at its load, as its own evaluation bounds its forces) leaves
// beside its side force: the holds set the pull from the brake's torque and the tire's grip along
// its travel alone, and a steered and braked pro stock car's rear tire pulled 1.2 times its
// friction circle. A driving hold (a launch), a creep and an unbraked wheel keep their force.
float Tire::heldPull(float side) const {
    const float pull = staticLongitudinalForce;
    if (_wheel == nullptr || !(_wheel->_brakeTorque > 0.0f) || !_model.pullsOnBrakingCurve(pull, v))
        return pull;
    const float circle = std::max(std::fabs(_model.muX), std::fabs(_model.muY)) * fz;
    const float room = std::sqrt(std::max(circle * circle - side * side, 0.0f));
    return std::clamp(pull, -room, room);
}

bool Tire::lineLocked() const {
    const Chassis* chassis = _wheel != nullptr ? _wheel->_componentsPtr : nullptr;
    const BrakeSystem* brakes = chassis != nullptr ? chassis->getBrakeSystem() : nullptr;
    return brakes != nullptr && brakes->lineLockEngaged;
}

void Tire::staticSolve() {
    Wheel& w = *_wheel;
    const float resisting = w._rollingTorque + w._brakeTorque;  // ft lb, against the spin
    if (w._rotConstraint == 0) {
        const float fmax = _model.maxLongitudinalForce(fz, frictionScale);
        w._netTorque = w.netSpinTorque();
        tau = w._netTorque / (rollingRadius * fmax);
        staticHold = false;
        if (tau >= -1.0f && tau <= 1.0f) {
            // The tire carries the torque: the spin follows the slip that carries it.
            sigmaT = _model.slipForForceRatio(tau, fz);
            staticLongitudinalForce = w._netTorque / rollingRadius;
            // A wheel standing on the ground, braked by the line lock, also holds the car: the
            // brake's torque left over from the drive opposes the creep, all of it from
            // kBrakeHoldSpeed on and fading to nothing at rest. (Without it a car held on its
            // line lock at full throttle rolled on at the standing speed and out of the stage
            // beam.)
            const float tread = w._spinRate * rollingRadius;
            if (w._brakeTorque > 0.0f && lineLocked() && std::fabs(v) < kSlowSpeed && std::fabs(tread) < kSlowSpeed) {
                const float reserve = std::max(resisting - std::fabs(w._driveTorque), 0.0f);
                staticLongitudinalForce -=
                    std::clamp(v / kBrakeHoldSpeed, -1.0f, 1.0f) * reserve * kHeldShare / rollingRadius;
                // The hold takes no more than the tire's grip at its load: the brake's whole
                // reserve over the radius pulled a pro stock car's line-locked front tires past
                // their grip while the car crept in its burn-out.
                const float grip = _model.gripAgainst(staticLongitudinalForce, v, fz, frictionScale, true);
                staticLongitudinalForce = std::clamp(staticLongitudinalForce, -grip, grip);
            }
            staticHold = true;
            w._spinRate = rateForSlip(sigmaT, v);
            w._spinAccn = 0.0f;
        } else {
            // The tire slides: limit the force so the spin reaches its target within the pass.
            tau = std::clamp(tau, -1.0f, 1.0f);
            sigmaT = _model.slipForForceRatio(tau, fz);
            const float acc = (w._netTorque - rollingRadius * fx) / w._spinInertia;
            const float dt = w.stepSize();
            const float vNext = v + dt * w._longitudinalAccn;
            const float target = rateForSlip(sigmaT, vNext);
            const float need = dt > 0.0f ? (target - w._spinRate) / dt : 0.0f;
            // The spin reaches its target within the pass and no further: it stands still when
            // the torque would turn it away from the target, reaches the target when the torque
            // would carry it past, and follows the torque otherwise.
            float spinAccn = acc;
            if (need * acc < 0.0f) {
                fx = w._netTorque / rollingRadius;
                spinAccn = 0.0f;
            } else if (std::fabs(need) < std::fabs(acc)) {
                fx = (w._netTorque - need * w._spinInertia) / rollingRadius;
                spinAccn = need;
            }
            // A wheel braked at speed past its tire's grip turns at the slip its tire carries best
            // rather than running down to a lock (run down by its torque, a dragster's front wheel
            // braked at 330 mph stood still within milliseconds). One that comes down on the
            // ground turning slower than that (its brake ran it down while it was in the air) is
            // brought up to it within the pass: left standing where the torque would turn it
            // further from its target, a dragster's front wheel that hopped off the strip under
            // a full brake at 280 mph came down turning at 4 ft/s and stayed so for the rest of
            // the stop.
            const float brakingAgainst = w._spinRate >= 0.0f ? -1.0f : 1.0f;
            const bool turnedBack = target * w._spinRate <= 0.0f;  // stopped or turned back in the air
            if (w._brakeTorque > 0.0f && !lineLocked() && std::fabs(v) >= kSpinHoldSpeed &&
                (turnedBack || (w._netTorque * brakingAgainst > 0.0f && acc * brakingAgainst > 0.0f))) {
                spinHeld = true;
                heldSpinAccn = turnedBack || need * acc < 0.0f ? need : spinAccn;
            }
            // Whatever the brake and the speed, the sliding tire carries at most its grip (its
            // braking curve's, against its travel): the torque beyond it goes to the wheel's
            // spin, never to the car. (Pulling with the brake's whole torque over the radius from
            // 60 mph on, a dragster's light front tires took five times their grip, 5.5 g on the
            // brakes alone, and the braking fell by half at once as the car slowed through
            // 60 mph.)
            const float grip = _model.gripAgainst(fx, v, fz, frictionScale, w._brakeTorque > 0.0f);
            fx = std::clamp(fx, -grip, grip);
            // A sliding tire's friction opposes its slip (our own rule beside the static solve):
            // a braked wheel turning backward on a car still rolling forward drags the car back,
            // however the brake turns the wheel; it never pushes the braking car on.
            if (w._brakeTorque > 0.0f && fx * direction < 0.0f)
                fx = 0.0f;
        }
    } else if (w._rotConstraint == 1 && w._lonConstraint == 0 && std::fabs(v) < kSlowSpeed) {
        w._netTorque = w.netSpinTorque();
        // The held wheel's force opposes the creep and fades to nothing at rest, so a locked
        // wheel does not push a standing car backward.
        // Its tire holds with no more than its grip: 0.9 of a hard brake's torque over the
        // radius would push the car with several times the tire's grip.
        const float fmax = _model.maxLongitudinalForce(fz, frictionScale);
        staticLongitudinalForce = std::clamp(
            std::clamp(v / kSlowSpeed, -1.0f, 1.0f) * resisting * -kHeldShare / rollingRadius, -fmax, fmax);
        staticHold = true;
        w._spinRate = 0.0f;
        w._spinAccn = 0.0f;
    }
}

void Tire::_updateThermal() {
    wear = 0.0f;
    const WMTF::Parameters& p = _model.getParameters();
    if (thermalModel == 0) {
        for (int i = 0; i < 3; ++i)
            _nodes[i].setProp(1, p.referenceTemp + kRankine);
        return;
    }
    const float speed = std::sqrt(v * v + vLat * vLat + vertical * vertical);
    const float normal = _wheel != nullptr ? _wheel->_normalForce : 0.0f;
    const float dP = (hotPressure + kAtmosphere - 46.7f) * 0.00078125f;
    const float f3 = normal / 3.0f;
    const float wd = widthFt;
    const float shoulder = wd / 3.0f * std::sin(gamma);
    const float loads[3] = {f3 + kTreadLoadPerPressure * (-shoulder - dP / 2.0f), f3 + kTreadLoadPerPressure * dP,
                            f3 + kTreadLoadPerPressure * (shoulder - dP / 2.0f)};
    const float heat = std::sqrt(fx * fx + fy * fy) * speed * kHeatPerFootPound;
    ThermalNode& gas = _nodes[3];
    float inputs[3];
    for (int i = 0; i < 3; ++i) {
        inputs[i] = normal > 1.0f ? heat * loads[i] / normal : 0.0f;
        inputs[i] -= gas.getConvectionCoefficient() * gas.getConvectionArea() *
                     (_nodes[i].getTemperature() - gas.getTemperature());
    }
    gas.setProp(3, (_nodes[0].getTemperature() + _nodes[1].getTemperature() + _nodes[2].getTemperature()) / 3.0f);
    float dt = 0.0f;
    if (ownThermalStep)
        dt = ownThermalStepLength;
    else if (_wheel != nullptr && _wheel->_componentsPtr != nullptr)
        dt = _wheel->_componentsPtr->getStep();
    const float convection = convectionCoef + (convectionCoef200 - convectionCoef) * speed * kFraction200Mph;
    for (int i = 0; i < 3; ++i) {
        _nodes[i].setProp(2, convection);
        _nodes[i].update(inputs[i], dt);
    }
    gas.update(0.0f, dt);
    hotPressure = gas.getTemperature() * kPerReferenceGasTemperature * (coldPressure + kAtmosphere) - kAtmosphere;
}

} // namespace VykDynamics::VehicleSubSystems
