#pragma once
// Force-feedback effects of the DirectInput stand-in: the effect description and the effect
// interface the game's force feedback drives, over SDL2 haptics or over a recording fake.
//
// [x] Effect types: periodic triangle and square, constant force, spring condition
// [x] One axis (X by object offset), Cartesian direction, durations in microseconds (INFINITE),
//     magnitudes and coefficients in -10000..10000, per-effect gain 0..10000
// [x] SetParameters with the DIEP_* flags (DIEP_START starts the effect as well), Start with an
//     iteration count, Stop, GetEffectStatus (DIEGES_PLAYING), release by destruction
// [x] SendForceFeedbackCommand(DISFFC_RESET): every effect of the device stops
// [x] Effects answer DIERR_NOTEXCLUSIVEACQUIRED unless their device is acquired with exclusive
//     access, as the game's re-acquire rule expects
// [ ] Envelopes, trigger buttons, sample periods, start delays, custom and ramp forces, damper,
//     inertia and friction conditions, several axes: the game uses none of them
//
// SDL's effects have one global gain; an effect's own gain is applied to its levels instead.
// Levels map linearly from DirectInput's 10000 onto SDL's 32767; durations and periods become
// milliseconds.
//
// The recording fake keeps every call, with the description given, in one log per device, so
// tests read the parameter stream the game sent.

#include <memory>
#include <string>
#include <vector>

#include "platform/dinput/dinput_types.h"

namespace VykDInput {

constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = -11;  // the device lacks exclusive acquisition

constexpr uint32_t INFINITE = 0xFFFFFFFFu;
constexpr uint32_t DI_FFNOMINALMAX = 10000;
constexpr uint32_t DIEB_NOTRIGGER = 0xFFFFFFFFu;

// Effect flags.
constexpr uint32_t DIEFF_OBJECTOFFSETS = 0x02;
constexpr uint32_t DIEFF_CARTESIAN = 0x10;

// SetParameters flags.
constexpr uint32_t DIEP_DURATION = 0x01;
constexpr uint32_t DIEP_SAMPLEPERIOD = 0x02;
constexpr uint32_t DIEP_GAIN = 0x04;
constexpr uint32_t DIEP_TRIGGERBUTTON = 0x08;
constexpr uint32_t DIEP_TRIGGERREPEATINTERVAL = 0x10;
constexpr uint32_t DIEP_AXES = 0x20;
constexpr uint32_t DIEP_DIRECTION = 0x40;
constexpr uint32_t DIEP_ENVELOPE = 0x80;
constexpr uint32_t DIEP_TYPESPECIFICPARAMS = 0x100;
constexpr uint32_t DIEP_START = 0x20000000;

constexpr uint32_t DIEGES_PLAYING = 0x01;  // GetEffectStatus
constexpr uint32_t DISFFC_RESET = 0x01;    // SendForceFeedbackCommand

enum class EffectType { Triangle, Square, ConstantForce, Spring };

struct DIPERIODIC {
    uint32_t dwMagnitude = 0;  // 0..10000
    int32_t lOffset = 0;
    uint32_t dwPhase = 0;      // hundredths of a degree
    uint32_t dwPeriod = 0;     // µs
};

struct DICONSTANTFORCE {
    int32_t lMagnitude = 0;  // -10000..10000
};

struct DICONDITION {
    int32_t lOffset = 0;
    int32_t lPositiveCoefficient = 0;
    int32_t lNegativeCoefficient = 0;
    uint32_t dwPositiveSaturation = 0;
    uint32_t dwNegativeSaturation = 0;
    int32_t lDeadBand = 0;
};

// DIEFFECT with its one axis and its type-specific block held in place.
struct DIEFFECT {
    uint32_t dwSize = 56;
    uint32_t dwFlags = 0;
    uint32_t dwDuration = 0;      // µs, INFINITE for no end
    uint32_t dwSamplePeriod = 0;
    uint32_t dwGain = DI_FFNOMINALMAX;
    uint32_t dwTriggerButton = DIEB_NOTRIGGER;
    uint32_t dwTriggerRepeatInterval = INFINITE;
    uint32_t cAxes = 1;
    uint32_t axisOffset = 0;      // DIJOFS_X
    int32_t direction = 0;
    bool hasEnvelope = false;
    uint32_t dwStartDelay = 0;
    DIPERIODIC periodic;          // triangle, square
    DICONSTANTFORCE constant;     // constant force
    DICONDITION condition;        // spring
};

// IDirectInputEffect stand-in. Releasing it (destroying it) stops and frees the effect.
class DirectInputEffect {
public:
    virtual ~DirectInputEffect() = default;
    virtual HRESULT SetParameters(const DIEFFECT& effect, uint32_t flags) = 0;
    virtual HRESULT Start(uint32_t iterations, uint32_t flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetEffectStatus(uint32_t* status) = 0;
};

// What plays a device's effects: SDL haptics, or the recording fake.
class ForceFeedbackBackend {
public:
    virtual ~ForceFeedbackBackend() = default;
    virtual HRESULT createEffect(EffectType type, const DIEFFECT& effect, std::unique_ptr<DirectInputEffect>* out) = 0;
    virtual HRESULT sendCommand(uint32_t command) = 0;
};

// Plays nothing; keeps every call. Effects are numbered from 1 in creation order.
class RecordingForceFeedback : public ForceFeedbackBackend,
                               public std::enable_shared_from_this<RecordingForceFeedback> {
public:
    struct Call {
        std::string operation;  // "create", "set", "start", "stop", "status", "release", "command"
        int effect = 0;         // the effect's number; 0 for device commands
        EffectType type = EffectType::Triangle;
        DIEFFECT parameters;    // create and set
        uint32_t flags = 0;     // set and start flags, or the command
        uint32_t iterations = 0;
    };

    HRESULT createEffect(EffectType type, const DIEFFECT& effect, std::unique_ptr<DirectInputEffect>* out) override;
    HRESULT sendCommand(uint32_t command) override;

    // The calls made on effects of one type, in order.
    std::vector<Call> callsOf(EffectType type) const;
    bool isPlaying(int effect) const;

    std::vector<Call> calls;
    std::vector<EffectType> failCreate;  // types whose creation fails
    HRESULT failEffectCalls = DI_OK;     // a failure every effect call answers instead

private:
    class Effect;
    std::vector<bool> _playing;  // by effect number - 1
};

// The SDL2 haptic device behind a joystick; owns the handle and closes it when the last effect
// and the device are gone.
std::shared_ptr<ForceFeedbackBackend> makeSdlHapticFeedback(HapticHandle haptic);

} // namespace VykDInput
