// Force-feedback effects over SDL2 haptics (see force_feedback.h).
//
// SDL2 has no square wave: the square shake plays as SDL's sine wave, the nearest periodic form
// every haptic driver offers. An effect keeps its whole description, and each SetParameters
// merges the parts its flags name before the effect is updated on the device.

#include "platform/dinput/sdl_haptic_feedback.h"

#include <algorithm>
#include <cstdint>

namespace VykDInput {

namespace {

constexpr double kSdlLevel = 32767.0;  // SDL's full level

// Caps the gain at 10000 so the factor stays between 0 and 1: a gain of 7500 gives 0.75 and one of
// 20000 gives 1.
double gainOf(const DIEFFECT& e) { return double(std::min<uint32_t>(e.dwGain, DI_FFNOMINALMAX)) / DI_FFNOMINALMAX; }

int16_t signedLevel(int32_t value, double gain)
{
    // The clamp comes before the cast because converting a double outside int16_t's range is
    // undefined. The cast drops the fraction: 5000 at gain 0.5 gives 8191.75, stored as 8191.
    const double scaled = double(value) * gain * kSdlLevel / DI_FFNOMINALMAX;
    return int16_t(std::clamp(scaled, -kSdlLevel, kSdlLevel));
}

uint16_t unsignedLevel(uint32_t value, double gain)
{
    const double scaled = double(value) * gain * kSdlLevel / DI_FFNOMINALMAX;
    return uint16_t(std::clamp(scaled, 0.0, kSdlLevel));
}

Uint32 milliseconds(uint32_t microseconds)
{
    // INFINITE is tested before the division, which would otherwise turn it into a finite 4294967
    // ms. Other values round down, so 1999 microseconds become 1 ms.
    return microseconds == INFINITE ? SDL_HAPTIC_INFINITY : Uint32(microseconds / 1000);
}

// SDL holds delays and periods in 16 bits, so longer times stop at 65535 ms: 70000000 microseconds
// give 65535, where a bare cast would wrap 70000 to 4464.
Uint16 shortMilliseconds(uint32_t microseconds) { return Uint16(std::min<uint32_t>(microseconds / 1000, 0xFFFF)); }

// These constants are also capability bits of SDL_HapticQuery, so createEffect tests the device
// with the same value that tags the effect.
Uint16 sdlType(EffectType type)
{
    switch (type) {
    case EffectType::Triangle: return SDL_HAPTIC_TRIANGLE;
    case EffectType::Square: return SDL_HAPTIC_SINE;
    case EffectType::ConstantForce: return SDL_HAPTIC_CONSTANT;
    case EffectType::Spring: return SDL_HAPTIC_SPRING;
    }
    // A value outside the enum gives no bits, which createEffect then reports as unsupported.
    return 0;
}

} // namespace

// Serves both creation and update, so a changed effect is converted exactly like a new one.
// SDL_HapticEffect is a union: each case fills the one member that its type tag selects, and
// mixing members would overwrite fields.
SDL_HapticEffect sdlHapticEffectOf(EffectType type, const DIEFFECT& e)
{
    SDL_HapticEffect out;
    // Fields not set below must read as zero, which SDL takes as no attack or fade envelope and no
    // trigger button.
    SDL_memset(&out, 0, sizeof out);
    const double gain = gainOf(e);
    SDL_HapticDirection direction;
    SDL_memset(&direction, 0, sizeof direction);
    direction.type = SDL_HAPTIC_CARTESIAN;
    direction.dir[0] = 1;  // the X axis; the sign of the level gives the push's side
    switch (type) {
    case EffectType::Triangle:
    case EffectType::Square:
        out.periodic.type = sdlType(type);
        out.periodic.direction = direction;
        out.periodic.length = milliseconds(e.dwDuration);
        out.periodic.delay = shortMilliseconds(e.dwStartDelay);
        out.periodic.period = shortMilliseconds(e.periodic.dwPeriod);
        // The cap comes before the cast to a signed type, so a huge unsigned magnitude cannot turn
        // negative and flip the wave.
        out.periodic.magnitude = signedLevel(int32_t(std::min<uint32_t>(e.periodic.dwMagnitude, DI_FFNOMINALMAX)), gain);
        out.periodic.offset = signedLevel(e.periodic.lOffset, gain);
        // Hundredths of a degree, below one full turn; larger values stop at 35999 and do not wrap
        // round.
        out.periodic.phase = Uint16(std::min<uint32_t>(e.periodic.dwPhase, 35999));
        break;
    case EffectType::ConstantForce:
        out.constant.type = SDL_HAPTIC_CONSTANT;
        out.constant.direction = direction;
        out.constant.length = milliseconds(e.dwDuration);
        out.constant.delay = shortMilliseconds(e.dwStartDelay);
        // The sign survives the scaling: -5000 at full gain becomes -16383, a push to the opposite
        // side.
        out.constant.level = signedLevel(e.constant.lMagnitude, gain);
        break;
    case EffectType::Spring:
        out.condition.type = SDL_HAPTIC_SPRING;
        out.condition.direction = direction;
        out.condition.length = milliseconds(e.dwDuration);
        out.condition.delay = shortMilliseconds(e.dwStartDelay);
        // Only index 0, the X axis, is filled; the other axes keep their zeros and so exert no
        // force.
        out.condition.right_sat[0] = unsignedLevel(e.condition.dwPositiveSaturation, gain);
        out.condition.left_sat[0] = unsignedLevel(e.condition.dwNegativeSaturation, gain);
        out.condition.right_coeff[0] = signedLevel(e.condition.lPositiveCoefficient, gain);
        out.condition.left_coeff[0] = signedLevel(e.condition.lNegativeCoefficient, gain);
        // Dead band and centre are positions, not forces, so they are scaled with a gain of 1.0: a
        // weaker spring keeps its place. A negative dead band becomes 0 before the unsigned cast,
        // which would otherwise make it huge.
        out.condition.deadband[0] = unsignedLevel(uint32_t(std::max(e.condition.lDeadBand, 0)), 1.0);
        out.condition.center[0] = signedLevel(e.condition.lOffset, 1.0);
        break;
    }
    return out;
}

namespace {

// Owns the open device. Effects share ownership of it through shared_from_this, so the device
// stays open until the backend's users and its last effect are gone.
class SdlHaptic : public ForceFeedbackBackend, public std::enable_shared_from_this<SdlHaptic> {
public:
    explicit SdlHaptic(SDL_Haptic* haptic) : _haptic(haptic) {}
    ~SdlHaptic() override { SDL_HapticClose(_haptic); }

    HRESULT createEffect(EffectType type, const DIEFFECT& effect, std::unique_ptr<DirectInputEffect>* out) override;
    HRESULT sendCommand(uint32_t command) override
    {
        if (command != DISFFC_RESET) return DIERR_UNSUPPORTED;
        // Stops playback only; the effects stay loaded and can be started again.
        return SDL_HapticStopAll(_haptic) == 0 ? DI_OK : DIERR_GENERIC;
    }
    SDL_Haptic* handle() const { return _haptic; }

private:
    SDL_Haptic* _haptic;
};

// Owns one effect slot on the device, named by its id, together with the description last merged
// for it.
class SdlEffect : public DirectInputEffect {
public:
    SdlEffect(std::shared_ptr<SdlHaptic> haptic, int id, EffectType type, const DIEFFECT& effect)
        : _haptic(std::move(haptic)), _id(id), _type(type), _effect(effect)
    {}
    // The body runs before the members are destroyed, so _haptic still keeps the device open for
    // this call.
    ~SdlEffect() override { SDL_HapticDestroyEffect(_haptic->handle(), _id); }

    HRESULT SetParameters(const DIEFFECT& effect, uint32_t flags) override
    {
        if (flags & DIEP_DURATION) _effect.dwDuration = effect.dwDuration;
        if (flags & DIEP_GAIN) _effect.dwGain = effect.dwGain;
        if (flags & DIEP_DIRECTION) _effect.direction = effect.direction;
        // All three forms are copied whatever the type is; the conversion reads only the one that
        // belongs to _type.
        if (flags & DIEP_TYPESPECIFICPARAMS) {
            _effect.periodic = effect.periodic;
            _effect.constant = effect.constant;
            _effect.condition = effect.condition;
        }
        // SDL's update takes a complete effect, hence the conversion of the merged description: a
        // call with only DIEP_GAIN still sends the earlier duration and levels.
        SDL_HapticEffect sdl = sdlHapticEffectOf(_type, _effect);
        if (SDL_HapticUpdateEffect(_haptic->handle(), _id, &sdl) < 0) return DIERR_GENERIC;
        return (flags & DIEP_START) ? Start(1, 0) : DI_OK;
    }
    HRESULT Start(uint32_t iterations, uint32_t) override
    {
        const Uint32 count = iterations == INFINITE ? SDL_HAPTIC_INFINITY : iterations;
        return SDL_HapticRunEffect(_haptic->handle(), _id, count) == 0 ? DI_OK : DIERR_GENERIC;
    }
    HRESULT Stop() override { return SDL_HapticStopEffect(_haptic->handle(), _id) == 0 ? DI_OK : DIERR_GENERIC; }
    HRESULT GetEffectStatus(uint32_t* status) override
    {
        if (status == nullptr) return DIERR_INVALIDPARAM;
        // Not every device can report playback, so the capability is checked before the query.
        if ((SDL_HapticQuery(_haptic->handle()) & SDL_HAPTIC_STATUS) == 0) return DIERR_UNSUPPORTED;
        const int playing = SDL_HapticGetEffectStatus(_haptic->handle(), _id);
        if (playing < 0) return DIERR_GENERIC;
        *status = playing == 1 ? DIEGES_PLAYING : 0;
        return DI_OK;
    }

private:
    std::shared_ptr<SdlHaptic> _haptic;
    int _id;
    EffectType _type;
    DIEFFECT _effect;
};

HRESULT SdlHaptic::createEffect(EffectType type, const DIEFFECT& effect, std::unique_ptr<DirectInputEffect>* out)
{
    if (out == nullptr) return DIERR_INVALIDPARAM;
    // Refuses a form the device lacks before anything is uploaded; a square effect therefore needs
    // the sine bit.
    if ((SDL_HapticQuery(_haptic) & sdlType(type)) == 0) return DIERR_UNSUPPORTED;
    SDL_HapticEffect sdl = sdlHapticEffectOf(type, effect);
    // The id is negative on failure. Otherwise the SdlEffect built from it takes over the slot and
    // frees it in its destructor.
    const int id = SDL_HapticNewEffect(_haptic, &sdl);
    if (id < 0) return DIERR_GENERIC;
    *out = std::make_unique<SdlEffect>(shared_from_this(), id, type, effect);
    return DI_OK;
}

} // namespace

std::shared_ptr<ForceFeedbackBackend> makeSdlHapticFeedback(HapticHandle haptic)
{
    if (haptic == nullptr) return nullptr;
    // The backend takes ownership of the handle. It must live in a shared_ptr, because
    // createEffect's shared_from_this throws without one.
    return std::make_shared<SdlHaptic>(haptic);
}

} // namespace VykDInput
