/*
 * Simulates effects for tests by logging the calls made on them and tracking a playing flag per
 * effect, with no hardware involved. Creation adds a flag slot and hands out an effect that shares
 * ownership of the recorder, so the log stays reachable while an effect lives. Effect calls write
 * their log entry first, then either answer the configured failure or update their slot.
 */
#include "platform/dinput/force_feedback.h"

#include <algorithm>

namespace VykDInput {

class RecordingForceFeedback::Effect : public DirectInputEffect {
public:
    Effect(std::shared_ptr<RecordingForceFeedback> owner, int number, EffectType type)
        : _owner(std::move(owner)), _number(number), _type(type)
    {}
    ~Effect() override
    {
        record("release", {}, 0, 0);
        _owner->_playing[std::size_t(_number - 1)] = false;
    }
    HRESULT SetParameters(const DIEFFECT& effect, uint32_t flags) override
    {
        record("set", effect, flags, 0);
        if (_owner->failEffectCalls != DI_OK) return _owner->failEffectCalls;
        // Without DIEP_START the flag keeps its value, so updating a running effect leaves it
        // running.
        if (flags & DIEP_START) _owner->_playing[std::size_t(_number - 1)] = true;
        return DI_OK;
    }
    HRESULT Start(uint32_t iterations, uint32_t flags) override
    {
        record("start", {}, flags, iterations);
        if (_owner->failEffectCalls != DI_OK) return _owner->failEffectCalls;
        // No duration is simulated: the flag stays set until a stop, a device reset or the
        // effect's release.
        _owner->_playing[std::size_t(_number - 1)] = true;
        return DI_OK;
    }
    HRESULT Stop() override
    {
        record("stop", {}, 0, 0);
        if (_owner->failEffectCalls != DI_OK) return _owner->failEffectCalls;
        _owner->_playing[std::size_t(_number - 1)] = false;
        return DI_OK;
    }
    HRESULT GetEffectStatus(uint32_t* status) override
    {
        record("status", {}, 0, 0);
        if (status == nullptr) return DIERR_INVALIDPARAM;
        if (_owner->failEffectCalls != DI_OK) return _owner->failEffectCalls;
        *status = _owner->isPlaying(_number) ? DIEGES_PLAYING : 0;
        return DI_OK;
    }

private:
    void record(const char* operation, const DIEFFECT& parameters, uint32_t flags, uint32_t iterations)
    {
        _owner->calls.push_back({operation, _number, _type, parameters, flags, iterations});
    }

    std::shared_ptr<RecordingForceFeedback> _owner;
    int _number;
    EffectType _type;
};

HRESULT RecordingForceFeedback::createEffect(EffectType type, const DIEFFECT& effect,
                                             std::unique_ptr<DirectInputEffect>* out)
{
    if (out == nullptr) return DIERR_INVALIDPARAM;
    // A failed creation adds no slot, so its number is used again: with two effects made, a
    // failing third logs 3 and the next attempt logs 3 too.
    const int number = int(_playing.size()) + 1;
    calls.push_back({"create", number, type, effect, 0, 0});
    if (std::find(failCreate.begin(), failCreate.end(), type) != failCreate.end()) return DIERR_GENERIC;
    _playing.push_back(false);
    *out = std::make_unique<Effect>(shared_from_this(), number, type);
    return DI_OK;
}

HRESULT RecordingForceFeedback::sendCommand(uint32_t command)
{
    // Triangle is a filler here; effect number 0 is what keeps device commands out of callsOf.
    calls.push_back({"command", 0, EffectType::Triangle, {}, command, 0});
    // Slots are cleared, not removed, so live effects keep valid numbers.
    if (command == DISFFC_RESET) std::fill(_playing.begin(), _playing.end(), false);
    return DI_OK;
}

std::vector<RecordingForceFeedback::Call> RecordingForceFeedback::callsOf(EffectType type) const
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.effect != 0 && c.type == type) out.push_back(c);
    return out;
}

bool RecordingForceFeedback::isPlaying(int effect) const
{
    return effect >= 1 && effect <= int(_playing.size()) && _playing[std::size_t(effect - 1)];
}

} // namespace VykDInput
