/*
 * Plays force feedback through DirectInput on one device, with all state in a single process-wide
 * record. Finding a device comes first, since effects can be created only on it; enabling then
 * creates them, and each rumble call updates them from the car's values. Every DirectInput result
 * is stored as it arrives, and the rumble call reads the stored one to notice lost exclusive
 * access and take the device back. An effect that could not be created leaves its slot empty and
 * is skipped, while the others still play.
 */
#include "input/player/force_feedback.h"

#include <cmath>

#include "content/game_settings.h"
#include "core/time/master_clock.h"
#include "input/devices/input_subsystem.h"
#include "input/devices/win32_input_device.h"
#include "platform/dinput/direct_input_device.h"

namespace VykVORNX {

namespace {

using namespace VykDInput;

constexpr float kUpdateInterval = 2.0f;        // s, push and spring
constexpr float kFullGainStrength = 1.4285715f;  // 1 / 0.7
constexpr uint32_t kJoltDuration = 500000;     // µs
constexpr uint32_t kShakePeriod = 200000;      // µs, 5 Hz
constexpr uint32_t kFindCooperation = DISCL_EXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;
constexpr uint32_t kRegainCooperation = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

struct ForceFeedbackState {
    DirectInputDevice* device = nullptr;  // owned by its input device
    WindowHandle window = nullptr;
    bool acquired = false;
    HRESULT lastResult = DI_OK;
    int32_t gain = 0;
    bool enabled = false;
    std::unique_ptr<DirectInputEffect> rumble, shake, jolt, spring, push;
    float nextPushTime = 0.0f;    // s
    float nextSpringTime = 0.0f;  // s
    std::function<float()> clock;
};

ForceFeedbackState& state()
{
    static ForceFeedbackState s;
    return s;
}

float now()
{
    // A clock set by the caller takes precedence. With neither clock the time stays 0, so push and
    // spring update once after creation and then wait.
    ForceFeedbackState& s = state();
    if (s.clock) return s.clock();
    const VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    return clock != nullptr ? clock->getSystemTime() : 0.0f;
}

HRESULT keep(HRESULT result) { return state().lastResult = result; }

// Truncated towards zero into an int; out of range saturates, not a number gives 0.
int32_t whole(double value)
{
    // Comes first because not a number fails both range tests and would reach the cast, which C++
    // leaves undefined for values an int cannot hold.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(value);
}

// Fills every field, but a later SetParameters applies only those its DIEP flags name. The gain
// here therefore counts at creation, and afterwards only where DIEP_GAIN is passed, as for the
// spring.
DIEFFECT baseEffect(uint32_t duration)
{
    DIEFFECT e;
    e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    e.dwDuration = duration;
    e.dwSamplePeriod = 0;
    e.dwGain = uint32_t(state().gain);
    e.dwTriggerButton = DIEB_NOTRIGGER;
    e.dwTriggerRepeatInterval = INFINITE;
    e.cAxes = 1;
    e.axisOffset = 0;  // the X axis
    e.direction = 0;
    e.hasEnvelope = false;
    e.dwStartDelay = 0;
    return e;
}

void create(EffectType type, uint32_t duration, std::unique_ptr<DirectInputEffect>& slot)
{
    std::unique_ptr<DirectInputEffect> made;
    // The slot is touched only on success, so a failed creation never replaces an effect already
    // there.
    if (SUCCEEDED(keep(state().device->CreateEffect(type, baseEffect(duration), &made)))) slot = std::move(made);
}

void release(std::unique_ptr<DirectInputEffect>& effect)
{
    if (!effect) return;
    keep(effect->Stop());
    effect.reset();
}

bool isPlaying(DirectInputEffect& effect)
{
    uint32_t status = 0;
    return SUCCEEDED(keep(effect.GetEffectStatus(&status))) && (status & DIEGES_PLAYING) != 0;
}

void playPeriodic(DirectInputEffect& effect, int32_t magnitude, uint32_t period)
{
    DIEFFECT e = baseEffect(INFINITE);
    // A negative magnitude must become 0 before the cast, as -1 would turn into 4294967295.
    e.periodic.dwMagnitude = uint32_t(magnitude < 0 ? 0 : magnitude);
    e.periodic.dwPeriod = period;
    // The periodic effects are created with duration 0, so the endless duration has to be sent
    // here before the start.
    keep(effect.SetParameters(e, DIEP_DURATION | DIEP_TYPESPECIFICPARAMS));
    keep(effect.Start(1, 0));
}

} // namespace

int findForceFeedbackDevice()
{
    static const std::vector<std::unique_ptr<VykInput::InputDevice>> kNone;
    const VykInput::InputSubsystem* input = VykInput::InputSubsystem::getSingletonPtr();
    // Without an input subsystem the empty list still goes through the search, which clears the
    // old device and returns 0.
    return findForceFeedbackDevice(input != nullptr ? input->getDevices() : kNone);
}

int findForceFeedbackDevice(const std::vector<std::unique_ptr<VykInput::InputDevice>>& devices)
{
    ForceFeedbackState& s = state();
    s.device = nullptr;
    s.window = nullptr;
    s.acquired = false;
    for (const auto& inputDevice : devices) {
        // The cast gives null for an empty entry as well as for another device type, so both are
        // skipped.
        auto* windows = dynamic_cast<VykInput::Win32InputDevice*>(inputDevice.get());
        DirectInputDevice* device = windows != nullptr ? windows->getDeviceInterface() : nullptr;
        if (device == nullptr) continue;
        DIDEVCAPS caps;
        caps.dwSize = kDevCapsSize;
        if (FAILED(keep(device->GetCapabilities(&caps))) || (caps.dwFlags & DIDC_FORCEFEEDBACK) == 0) continue;
        HRESULT result = keep(device->Acquire());
        if (result == DI_OK) {
            result = keep(device->Unacquire());
            if (result == DI_OK || result == DI_NOEFFECT) {
                // DirectInput refuses a new cooperative level while the device is acquired, hence
                // the Unacquire before and the Acquire after. Exclusive access is needed to play
                // effects.
                result = keep(device->SetCooperativeLevel(windows->getWindowHandle(), kFindCooperation));
                if (result == DI_OK) result = keep(device->Acquire());
            }
        }
        // DI_NOEFFECT from an Acquire means the device was already acquired, so it counts as
        // success; if the first Acquire says so, the cooperative level is left as it is.
        if (result == DI_OK || result == DI_NOEFFECT) {
            s.device = device;
            s.window = windows->getWindowHandle();
            s.acquired = true;
            break;  // the first acquired device plays the effects
        }
    }
    if (!s.acquired || s.device == nullptr) return 0;
    keep(s.device->SendForceFeedbackCommand(DISFFC_RESET));
    return 1;
}

void setForceFeedbackEnabled(bool on)
{
    ForceFeedbackState& s = state();
    if (on) {
        createForceEffects();
        // Set even when no device or effect exists; the rumble call checks for those itself.
        s.enabled = true;
    } else {
        releaseForceEffects();
        s.enabled = false;
    }
}

void createForceEffects()
{
    ForceFeedbackState& s = state();
    const GameSettings* settings = GameSettings::getSingletonPtr();
    const double strength = settings != nullptr ? settings->ffStrength : 0.5;
    // Strength 0.7 or more reaches DirectInput's full gain of 10000; the fallback 0.5 gives 7142.
    // Zero, negative and not-a-number strengths give 0.
    const double raw = double(float(strength) * kFullGainStrength * 10000.0f);
    s.gain = raw > 10000.0 ? 10000 : raw > 0.0 ? whole(raw) : 0;
    // New effects take their first push and spring at the next rumble.
    s.nextPushTime = s.nextSpringTime = 0.0f;
    if (s.device == nullptr) return;
    create(EffectType::Triangle, 0, s.rumble);
    create(EffectType::Square, 0, s.shake);
    create(EffectType::ConstantForce, kJoltDuration, s.jolt);
    create(EffectType::Spring, INFINITE, s.spring);
    create(EffectType::ConstantForce, INFINITE, s.push);
}

void releaseForceEffects()
{
    ForceFeedbackState& s = state();
    release(s.push);
    release(s.jolt);
    release(s.shake);
    release(s.spring);
    release(s.rumble);
}

void playEngineRumble(float engineRpm, float pushMagnitude, float shake, float springCoefficient, float springOffset,
                      float jolt)
{
    ForceFeedbackState& s = state();
    if (s.device == nullptr || !s.enabled) return;
    // The stored result is usually that of the last call in the previous pass. Regaining access
    // needs the same order as the search: release, set the level, acquire.
    if (s.lastResult == DIERR_NOTEXCLUSIVEACQUIRED) {
        keep(s.device->Unacquire());
        if (SUCCEEDED(keep(s.device->SetCooperativeLevel(s.window, kRegainCooperation)))) keep(s.device->Acquire());
    }

    if (s.rumble) {
        const double r = engineRpm;
        if (r > 0.001) {
            // Magnitude and frequency both rise linearly from 1800 to 8000 rpm and are held
            // outside that range. At 4900 rpm rise is 0.5, giving magnitude 4500 and 3 Hz, a
            // period of 333333 µs. Not a number fails the test above and stops the rumble.
            const double rise = (r - 1800.0) / 6200.0;
            int32_t magnitude = r <= 1800.0 ? 3000 : r >= 8000.0 ? 6000 : whole(3000.0 * (1.0 + rise));
            // Below 1000 rpm the effect keeps running but silently; it is stopped only at about
            // zero.
            if (r < 1000.0) magnitude = 0;
            const double frequency = r <= 1800.0 ? 2.0 : r >= 8000.0 ? 4.0 : 2.0 * (1.0 + rise);
            playPeriodic(*s.rumble, magnitude, uint32_t(whole(1000000.0 / frequency)));
        } else {
            keep(s.rumble->Stop());
        }
    }

    if (s.shake) {
        if (shake > 0.01f) playPeriodic(*s.shake, whole(double(shake) * 8000.0), kShakePeriod);
        else keep(s.shake->Stop());
    }

    const float time = now();
    // The limit covers stopping too, so a push that has ended may be felt for up to two more
    // seconds.
    if (s.push && time >= s.nextPushTime) {
        if (pushMagnitude > 0.05f) {
            DIEFFECT e = baseEffect(INFINITE);
            // Not scaled as shake is, so the value is already in DirectInput units; the fraction
            // is dropped, and 0.5 passes the test but gives magnitude 0.
            e.constant.lMagnitude = whole(pushMagnitude);
            if (SUCCEEDED(keep(s.push->SetParameters(e, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS | DIEP_START))))
                keep(s.push->Start(1, 0));
        } else {
            keep(s.push->Stop());
        }
        s.nextPushTime = time + kUpdateInterval;
    }

    // Has no time limit: each call with a nonzero value restarts the jolt, and the sign sets its
    // direction. Zero does not stop one under way, which ends by its own half second.
    if (s.jolt && jolt != 0.0f) {
        DIEFFECT e = baseEffect(kJoltDuration);
        e.constant.lMagnitude = whole(jolt);
        keep(s.jolt->SetParameters(e, DIEP_TYPESPECIFICPARAMS | DIEP_START));
        keep(s.jolt->Start(1, 0));
    }

    if (s.spring && time >= s.nextSpringTime) {
        if (springCoefficient > 0.0f) {
            DIEFFECT e = baseEffect(INFINITE);
            e.condition.lOffset = whole(springOffset);
            e.condition.lPositiveCoefficient = e.condition.lNegativeCoefficient = whole(springCoefficient);
            keep(s.spring->SetParameters(e, DIEP_DURATION | DIEP_GAIN | DIEP_TYPESPECIFICPARAMS));
            // A spring already playing takes the new parameters without a restart.
            if (!isPlaying(*s.spring)) keep(s.spring->Start(1, 0));
        } else if (isPlaying(*s.spring)) {
            keep(s.spring->Stop());
        }
        s.nextSpringTime = time + kUpdateInterval;
    }
}

bool isForceFeedbackEnabled() { return state().enabled; }
DirectInputDevice* getForceFeedbackDevice() { return state().device; }
int32_t getForceFeedbackGain() { return state().gain; }
int32_t getForceFeedbackLastResult() { return state().lastResult; }
// An empty function brings back the master clock.
void setForceFeedbackClock(std::function<float()> clock) { state().clock = std::move(clock); }

} // namespace VykVORNX
