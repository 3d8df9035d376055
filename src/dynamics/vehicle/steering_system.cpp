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
constexpr float kMaxAngle = Local::kPi / 4.0f;          // rad, 45 degrees
constexpr float kSlowMapPoint = 0.001f;          // a0 below it selects the slope-at-zero map
constexpr float kLowGripSpeed = 440.0f;          // ft/s at which the magnitude is a quarter
constexpr float kSpinningSlip = 0.6f;            // slip / reference slip above which a rear wheel spins
constexpr float kSmoothingHz = 10.0f;
constexpr float kLongestDrawInterval = 0.2f;    // ft travelled between two draws of the wander, at most
constexpr float kTurnGravity = 32.174f;          // ft/s²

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

float SteeringSystem::steadyTurnAngle(float speed, float wheelbase) {
    // A car turning on its wheels' own heading (no slip) at speed v on a steer angle d follows a
    // radius of wheelbase / tan d and turns at v^2 tan d / wheelbase; the front tires' slip
    // widens the turn, so this angle asks no more than the limit of it.
    const float v2 = speed * speed;
    if (!(wheelbase > 0.0f) || !(v2 > 0.0f))
        return Local::kPi / 2.0f;
    return std::atan(kSteadyTurnLimit * kTurnGravity * wheelbase / v2);
}

SteeringSystem::Angles SteeringSystem::map(float input, float speed) {
    Angles a;
    const float x = std::clamp(input, -1.0f, 1.0f);
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    a.mapped = inputMap.map(std::fabs(x)) * s;
    // The lock, and at speed the steady turn's angle (a rule of our own, kSteadyTurnLimit).
    const float wheelbase = _chassis != nullptr ? _chassis->getWheelbase() : 0.0f;
    const float most = std::min(kMaxAngle, steadyTurnAngle(speed, wheelbase));
    a.centre = std::clamp(a.mapped * steeringGain * limit, -most, most);
    const float m = a.centre >= 0.0f ? 1.0f : -1.0f;
    a.leftFront = std::clamp(a.centre * (1.0f - m * ackermanGain), -kMaxAngle, kMaxAngle);
    a.rightFront = std::clamp(a.centre * (1.0f + m * ackermanGain), -kMaxAngle, kMaxAngle);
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
    const Angles a = map(steeringInput, speed);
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
        const Angles a = map(raw, speedMph * Local::kMphToFtPerSecond);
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
