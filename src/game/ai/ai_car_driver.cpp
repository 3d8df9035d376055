/*
 * Builds and tears down a computer driver and supplies the arithmetic for its steering, braking
 * and decision timing. Construction checks the car, wraps its input device, fills the mind from
 * the personality record, and only then subscribes to collisions and sets the control history and
 * gains. The helpers work on shared fields such as _steering, _position and _maxDeceleration, so
 * their results are only as current as those fields.
 */
#include "game/ai/ai_car_driver.h"

#include "core/error.h"
#include "core/events/event_mux.h"
#include "core/math/operations.h"
#include "core/math/regulator.h"
#include "core/time/timeout_timer_factory.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "game/ai/ai_subsystem.h"

#include <cmath>

namespace VykAi {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kFtPerSecondToMph = 0.6818182f;
constexpr const char* kCollisionMessage = "VykCollision::CollisionMessage";

// Personality values are percentages (decision ticks for ReactionTime), truncated toward zero.
// A value that is not a number or is far out of any sensible range keeps the default instead of
// overflowing the conversion.
std::int32_t truncatedValue(float value, std::int32_t fallback) {
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6f)
        return fallback;
    return static_cast<std::int32_t>(value);
}

} // namespace

// The base class is initialised first, so the car interface is read from the car pointer before
// that pointer is moved into _view.
AiCarDriver::AiCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                         std::int32_t skillLevel, std::unique_ptr<AiCarView> car)
    : CarDriver(name, secondName, car != nullptr ? car->getCarInterface() : nullptr),
      _view(std::move(car)),
      _eventMap(&VykEvent::rootEventMux(), this),
      _car(_carPtr),
      _altName(altName),
      _personalityKey(altName.empty() ? name : altName) {
    if (_car == nullptr)
        throw VykError::Error("null Car pointer received", "AiCarDriver", "AiCarDriver()");
    _carInterface = std::make_unique<AiCarInterface>(_car->getInputDevice());
    fillMind(skillLevel);
    _eventMap.addHandler(kCollisionMessage, &AiCarDriver::onCollision);
    _lastSteering = _steering;
    _lastThrottle = _throttle;
    _lastBrake = _brake;
    _lastWantedGear = _wantedGear;
    _lastSpeed = 0.0f;
    // decisionDue uses slot 3, so four entries are required; starting at zero makes its first call
    // return true.
    _countdowns.assign(4, 0);
    _countdownReloads.assign(4, 0);
    computeSteeringGains();
}

AiCarDriver::~AiCarDriver() {
    _carInterface.reset();
    releaseTimer(_recoveryTimer);
    releaseTimer(_giveUpTimer);
}

void AiCarDriver::releaseTimer(VykTime::OneShotTimer<AiCarDriver>*& timer) {
    if (timer == nullptr)
        return;
    timer->stop();
    timer->reset();
    VykTime::TimerFactory::destroyTimer(timer);
    timer = nullptr;
}

void AiCarDriver::fillMind(std::int32_t skillLevel) {
    try {
        const VykScript::APFDriver* record = AiSubsystem::getSingletonPtr()->findDriverByNickName(_personalityKey);
        _mind.setLevel(skillLevel);
        if (record == nullptr)
            return;
        const auto set = [this](std::int32_t kind, float value, std::int32_t fallback) {
            _mind.setCharacteristicAndBase(kind, truncatedValue(value, fallback));
        };
        set(kAccuracy, record->accuracy, 100);
        set(kAwareness, record->awareness, 100);
        set(kReactionTime, record->reactionTime, 0);
        set(kConsistency, record->consistency, 100);
        set(kCourage, record->courage, 100);
        set(kEndurance, record->endurance, 100);
        set(kAggresiveness, record->aggresiveness, 100);
    } catch (...) {
        // No AI subsystem (or any failure of the lookup): the expert with the defaults.
        _mind = AiMind();
    }
}

void AiCarDriver::computeSteeringGains() {
    const float v = _car != nullptr ? _car->getSpeed() : 0.0f;
    float omega = kTwoPi * 1.75f;
    float zeta = 0.85f;
    float k = 5.0f * kTwoPi;
    if (_car != nullptr && _car->getMotionKind() == 0) {
        if (v > 200.0f) {
            omega = kTwoPi * 1.55f;
            zeta = 0.75f;
            k = 5.0f * kTwoPi;
        } else {
            const float w = VykMath::interpolate(true, v * kFtPerSecondToMph, 140.0f, 180.0f, 0.7f, 0.4f);
            omega = kTwoPi * w;
            zeta = 0.85f;
            k = 3.0f * kTwoPi;
        }
    }
    // With the starting values this gives a gain of about 3.85 and a damping of 1 - 2 * 0.85 *
    // 1.75 / 5 = 0.405.
    _steerGain = omega * omega / k;
    _steerDamping = 1.0f - 2.0f * zeta * omega / k;
}

float AiCarDriver::brakingDistance(float fromSpeed, float toSpeed) const {
    if (!(toSpeed < fromSpeed) || _maxDeceleration == 0.0f)
        return 0.0f;
    const float dv = toSpeed - fromSpeed;
    // Equals (to² - from²) / (2a). From 100 to 60 ft/s at -20 ft/s²: -40 * (100 - 20) / -20 = 160
    // ft.
    return dv * (fromSpeed + dv / 2.0f) / _maxDeceleration;
}

bool AiCarDriver::decisionDue() {
    std::int32_t& countdown = _countdowns[3];
    if (countdown < 1) {
        // A reaction time of 3 gives one true followed by three false results; zero or less makes
        // every call due.
        countdown = _mind.getReactionTime(true);
        return true;
    }
    --countdown;
    return false;
}

// The strict limits are tested from the highest down: at a steering of -0.7 a value of 0.5 becomes
// 0.4.
float AiCarDriver::dampBySteering(float value) const {
    const float s = std::fabs(_steering);
    if (s > 0.8f)
        return value * 0.6f;
    if (s > 0.6f)
        return value * 0.8f;
    if (s > 0.4f)
        return value * 0.9f;
    return value;
}

void AiCarDriver::toCarFrame(const float* point, float& along, float& across) const {
    const float dx = point[0] - _position[0];
    const float dy = point[1] - _position[1];
    const float h = _car->getHeading();
    // Heading is in radians, clockwise from north. At heading 0, along is the northward offset and
    // across the eastward one, so positive across lies to the right.
    along = dx * std::sin(h) + dy * std::cos(h);
    across = dx * std::cos(h) - dy * std::sin(h);
}

} // namespace VykAi
