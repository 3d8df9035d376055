#include "dynamics/vehicle/steering_system.h"

#include "core/error.h"
#include "dynamics/vehicle/vehicle_local.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/dynamics_log.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kDegree = Local::kPi / 180.0f;
constexpr float kSlowMapPoint = 0.001f;          // a0 below it selects the slope-at-zero map
constexpr float kLowGripSpeed = 440.0f;          // ft/s at which the magnitude is a quarter
constexpr float kSpinningSlip = 0.6f;            // slip / reference slip above which a rear wheel spins
constexpr float kSmoothingHz = 10.0f;
constexpr float kLongestDrawInterval = 0.2f;    // ft travelled between two draws of the wander, at most

} // namespace

SteeringSystem::SteeringSystem() {
    const DynamicsConfig config = DynamicsConfig::read();
    float values[DynamicsConfig::kSteeringMapSlots];
    for (int i = 0; i < DynamicsConfig::kSteeringMapSlots; ++i)
        values[i] = config.getSteeringMap(i);
    dumpsEnabled = config.getDeveloperSwitch();
    initialise(values);
}

SteeringSystem::SteeringSystem(const float* mapValues, bool dumps) {
    dumpsEnabled = dumps;
    initialise(mapValues);
}

SteeringSystem::SteeringSystem(const SteeringSystem& other) {
    (void)other;
    throw VykError::Error("Unexpected use of copy constructor", "SteeringSystem", "copy ctor");
}

void SteeringSystem::initialise(const float* a) {
    inputThreshold = a[3];
    if (a[0] >= kSlowMapPoint)
        inputMap.initBySlope(a[0], a[1], a[0], a[1] / a[0], 1.0f, 1.0f);
    else
        inputMap.initBySlope(0.0f, 0.0f, 0.0f, a[2], 1.0f, 1.0f);
    if (dumpsEnabled)
        (void)writeLogText("SteeringMap.gnu", inputMap.formatTable());
}

void SteeringSystem::attach(Chassis* chassis) {
    _chassis = chassis;
    _leftFrontWheelPtr = chassis->getWheel(WheelIndex::LeftFront);
    _rightFrontWheelPtr = chassis->getWheel(WheelIndex::RightFront);
    _leftRearWheelPtr = chassis->getWheel(WheelIndex::LeftRear);
    _rightRearWheelPtr = chassis->getWheel(WheelIndex::RightRear);
}

void SteeringSystem::setProp(int type, float value) {
    switch (type) {
    case 0: property0 = static_cast<int>(value); break;
    case 1: ackermanGain = value; break;
    case 2: limit = value; break;
    case 3: property3 = value; break;
    case 4: property4 = value; break;
    case 5: property5 = value; break;
    default: throw VykError::Error("Unrecognized property value", "SteeringSystem", "SteeringSystem");
    }
}

float SteeringSystem::getProp(int type) const {
    switch (type) {
    case 0: return static_cast<float>(property0);
    case 1: return ackermanGain;
    case 2: return limit;
    case 3: return property3;
    case 4: return property4;
    case 5: return property5;
    default: break;
    }
    throw VykError::Error("Unrecognized property value", "SteeringSystem", "SteeringSystem");
}

void SteeringSystem::setupDispersion(bool enabled, float steeringBase, float wheelspinBase, float burnout) {
    dispersionEnabled = enabled;
    steeringBaseMag = steeringBase;
    wheelspinBaseMag = wheelspinBase;
    burnoutAdditional = burnout;
}

void SteeringSystem::getInputThreshold(float& positive, float& negative) const {
    positive = inputThreshold;
    negative = -inputThreshold;
}

SteeringSystem::Bounds SteeringSystem::gripBounds() const {
    Bounds b;
    if (_chassis == nullptr)
        return b;
    // The car's tipping ratio from the wheels on the ground: the load's mean half track over the
    // mean height of the centre above the contact points.
    float load = 0.0f, track = 0.0f, height = 0.0f;
    for (const Wheel* w : {_leftFrontWheelPtr, _rightFrontWheelPtr, _leftRearWheelPtr, _rightRearWheelPtr}) {
        if (w == nullptr || !w->_inContact || !(w->_normalForce > 0.0f))
            continue;
        load += w->_normalForce;
        track += std::fabs(w->_contactPoint.x) * w->_normalForce;
        height -= w->_contactPoint.z * w->_normalForce;
    }
    const float tipRatio = load > 0.0f && height > 0.0f ? track / height : 0.0f;
    // The front axle's path and the least slip angle either front tire may take.
    float across = 0.0f, along = 0.0f, slip = kLock;
    int onTheGround = 0;
    for (const Wheel* w : {_leftFrontWheelPtr, _rightFrontWheelPtr}) {
        if (w == nullptr || !w->_inContact || !(w->_normalForce > 0.0f))
            continue;
        across += w->_contactVelocity.x;
        along += w->_contactVelocity.y;
        const Tire& tire = w->_tire;
        float most = tire.peakSlipAngle;
        if (tipRatio > 0.0f && tire.lateralFriction > 0.0f)
            most = std::min(most, tire.getForceModel().slipAngleForLateralRatio(kTipShare * tipRatio /
                                                                                tire.lateralFriction));
        slip = std::min(slip, most);
        ++onTheGround;
    }
    if (onTheGround == 0 || !(along > static_cast<float>(onTheGround) * kGripSpeed) || !(slip > 0.0f))
        return b;
    // A wheel steered by d whose contact runs at the angle p from the body's axis slips by p - d.
    const float path = std::atan2(across, along);
    b.low = std::clamp(path - slip, -kLock, kLock);
    b.high = std::clamp(path + slip, -kLock, kLock);
    return b;
}

SteeringSystem::Angles SteeringSystem::map(float input, float lowest, float highest) {
    Angles a;
    const float x = std::clamp(input, -1.0f, 1.0f);
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    a.mapped = inputMap.map(std::fabs(x)) * s;
    a.centre = std::clamp(a.mapped * steeringGain * limit, -kLock, kLock);
    // The bounds only take from the angle asked: never past the centre, never the other way.
    a.centre = std::clamp(a.centre, std::min(lowest, 0.0f), std::max(highest, 0.0f));
    const float m = a.centre >= 0.0f ? 1.0f : -1.0f;
    a.leftFront = std::clamp(a.centre * (1.0f - m * ackermanGain), -kLock, kLock);
    a.rightFront = std::clamp(a.centre * (1.0f + m * ackermanGain), -kLock, kLock);
    return a;
}

void SteeringSystem::update() {
    if (_leftFrontWheelPtr == nullptr)
        throw VykError::Error("null _leftFrontWheelPtr", "SteeringSystem", "SteeringSystem");
    if (_rightFrontWheelPtr == nullptr)
        throw VykError::Error("null _rightFrontWheelPtr", "SteeringSystem", "SteeringSystem");
    if (_leftRearWheelPtr == nullptr)
        throw VykError::Error("null _leftRearWheelPtr", "SteeringSystem", "SteeringSystem");
    if (_rightRearWheelPtr == nullptr)
        throw VykError::Error("null _rightRearWheelPtr", "SteeringSystem", "SteeringSystem");

    steeringInput = std::clamp(steeringInput, -1.0f, 1.0f);
    const float speed = _chassis != nullptr ? _chassis->getSpeed() : 0.0f;
    const Bounds bounds = gripBounds();
    const Angles a = map(steeringInput, bounds.low, bounds.high);
    mappedInput = a.mapped;
    steerAngle = a.centre;
    Wheel* wheels[4] = {_leftFrontWheelPtr, _rightFrontWheelPtr, _leftRearWheelPtr, _rightRearWheelPtr};
    const float angles[4] = {a.leftFront, a.rightFront, a.leftRear, a.rightRear};
    for (int i = 0; i < 4; ++i) {
        wheels[i]->_steeringAngle = angles[i];
        wheels[i]->_steer = angles[i] + wheels[i]->_toeOffset + wheels[i]->_staticToe;
    }
    updateDispersion(speed);
}

void SteeringSystem::updateDispersion(float speed) {
    Wheel* wheels[4] = {_leftFrontWheelPtr, _rightFrontWheelPtr, _leftRearWheelPtr, _rightRearWheelPtr};
    const float now = _chassis != nullptr ? _chassis->getTime() : 0.0f;
    const float dt = now - lastTime;
    dispersionCountdown -= dt;
    lastTime = now;
    if (!dispersionEnabled) {
        for (Wheel* w : wheels)
            w->_dispersionAngle = 0.0f;
        return;
    }
    const Clutch* clutch = _chassis != nullptr ? _chassis->getClutch() : nullptr;
    const bool active = clutch != nullptr && (clutch->_burnout || clutch->_launched);
    float previous[4];
    for (int i = 0; i < 4; ++i)
        previous[i] = wheels[i]->_dispersionAngle;

    // The wander is meant to change every 0.1-0.2 ft the car travels, a time worked out from the
    // speed at each draw. A draw made near rest, as at a launch, gave a countdown of minutes
    // (4,799 s for a funny car's first draw at 0.00002 ft/s), and the launch's wander, drawn at
    // its full low-speed size, then steered the car all the way down the strip: a computer's
    // funny car drifted 6 ft off its lane's centre by 1,085 ft and lifted on its lane-departure
    // rule, trapping 295 mph for its 315. Once the car is moving, the next draw comes at the
    // latest when it has covered the longest interval at the speed it has now; at a steady
    // speed the countdown is never that long, so the draws there are those of the plain rule.
    if (active && speed > 0.0f)
        dispersionCountdown = std::min(dispersionCountdown, kLongestDrawInterval / speed);
    if (!active) {
        std::fill(std::begin(_targets), std::end(_targets), 0.0f);
    } else if (dispersionCountdown < 0.0f) {
        const float rearExtra = kDegree * wheelspinBaseMag * (Local::uniformDraw() - 0.5f) * 2.0f;
        const float g = speed <= 0.0f ? 1.0f : (speed >= kLowGripSpeed ? 0.25f : 1.0f - 0.75f * speed / kLowGripSpeed);
        const float magnitude = g * kDegree * steeringBaseMag;
        _targets[0] = (Local::uniformDraw() - 0.5f) * magnitude * 2.0f;
        const float inner = (Local::uniformDraw() - 0.5f) * magnitude;
        _targets[1] = 2.0f * inner;
        for (int i = 2; i < 4; ++i) {
            _targets[i] = -inner;
            const Tire& tire = wheels[i]->_tire;
            if (tire.peakSlipRatio != 0.0f && tire.sigma / tire.peakSlipRatio > kSpinningSlip) {
                _targets[i] -= rearExtra;
                if (clutch->_burnout)
                    _targets[i] -= kDegree * burnoutAdditional;
            }
        }
        // At rest the countdown is unbounded: no new targets until the car moves.
        dispersionCountdown = (Local::uniformDraw() + 1.0f) * 0.1f / speed;
    }
    const float h = std::exp(-kSmoothingHz * 2.0f * Local::kPi * dt);
    for (int i = 0; i < 4; ++i)
        wheels[i]->_dispersionAngle = (1.0f - h) * _targets[i] + h * previous[i];
}

std::string SteeringSystem::formatSelfTest(float speedMph) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "# Steering self test (" << speedMph << " MPH)\n";
    out << "# raw input, mapped input, steer angles(deg): LF, RF, LR, RR\n";
    out << "# \n";
    const float toe[4] = {_leftFrontWheelPtr != nullptr ? _leftFrontWheelPtr->_staticToe : 0.0f,
                          _rightFrontWheelPtr != nullptr ? _rightFrontWheelPtr->_staticToe : 0.0f,
                          _leftRearWheelPtr != nullptr ? _leftRearWheelPtr->_staticToe : 0.0f,
                          _rightRearWheelPtr != nullptr ? _rightRearWheelPtr->_staticToe : 0.0f};
    for (int i = 0; i <= 400; ++i) {
        const float raw = -1.0f + static_cast<float>(i) / 200.0f;
        const Angles a = map(raw);
        const float angles[4] = {a.leftFront, a.rightFront, a.leftRear, a.rightRear};
        out << raw << " " << a.mapped << "   ";
        for (int k = 0; k < 4; ++k)
            out << 180.0f / Local::kPi * (angles[k] + toe[k]) << " ";
        out << "\n";
    }
    return out.str();
}

void SteeringSystem::selfTest(const std::string& fileName, float speedMph) {
    (void)writeLogText(fileName, formatSelfTest(speedMph));
}

} // namespace VykDynamics::VehicleSubSystems
