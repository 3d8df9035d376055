// The engine-sample mixer.

#include "media/sound_mixer.h"

#include "core/error.h"
#include "engine/scene/qm_node.h"
#include "media/sound.h"

#include <array>
#include <cmath>

namespace VykSound {

// Gains for the low sound, as the squared cosine over a quarter turn: entry 0 is 1, entry 128 is
// 0.5 and entry 255 is nearly 0. Built once, on first use.
const float* SoundMixer::crossFadeTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        const double quarter = std::acos(0.0);  // pi / 2
        for (int i = 0; i < 256; ++i) {
            const double c = std::cos(i * quarter / 256.0);
            t[i] = static_cast<float>(c * c);
        }
        return t;
    }();
    return table.data();
}

// Calling the table here has it built before the first volume change.
SoundMixer::SoundMixer(Sound* low, Sound* high) : _low(low), _high(high) { crossFadeTable(); }

// The mixer gives up both sounds, so nobody else may release them.
SoundMixer::~SoundMixer() {
    if (_low != nullptr)
        _low->release();
    if (_high != nullptr)
        _high->release();
}

void SoundMixer::setRange(float low, float high) {
    // Band and volumes stay as they were until the next setFrequency.
    _lowFrequency = low;
    _highFrequency = high;
    _range = high - low;
}

void SoundMixer::setFrequency(float frequency) {
    _frequency = frequency;
    // The limits belong to the outer bands: exactly the low frequency plays only the low sound,
    // exactly the high one only the high sound.
    if (frequency <= _lowFrequency)
        _band = kLowOnly;
    else if (frequency < _highFrequency)
        _band = kCrossFading;
    else
        _band = kHighOnly;
    // Both recorded frequencies are divisors below, so zero is refused first.
    if (_low->getRecordedFrequency() == 0.0f || _high->getRecordedFrequency() == 0.0f)
        throw VykError::Error("Recorded frequency not set", "SoundMixer", "setFrequency");
    // A sound recorded at 22500 and asked for 11250 gets pitch 0.5.
    _low->setPitch(frequency / _low->getRecordedFrequency());
    _high->setPitch(frequency / _high->getRecordedFrequency());
    // Applies the stored volume again, since the new band and frequency change how it is shared.
    setVolume(_volume);
}

void SoundMixer::setVolume(float volume) {
    switch (_band) {
    case kCrossFading: {
        // For a range of 1000 to 3000, frequency 1500 gives index 64, so the low sound gets about
        // 0.85 of the volume and the high one 0.15. The two shares add up to 1. The clamp keeps
        // the index inside the table if the range has changed since the band was chosen.
        int index = _range > 0.0f ? static_cast<int>((_frequency - _lowFrequency) / _range * 256.0f) : 0;
        index = index < 0 ? 0 : index > 255 ? 255 : index;
        const float g = crossFadeTable()[index];
        _low->setVolume(g * volume);
        _high->setVolume((1.0f - g) * volume);
        break;
    }
    case kLowOnly:
        _low->setVolume(volume);
        _high->setVolume(0.0f);
        break;
    case kHighOnly:
        _low->setVolume(0.0f);
        _high->setVolume(volume);
        break;
    case kNone:
        _low->setVolume(0.0f);
        _high->setVolume(0.0f);
        break;
    }
    // Stored in every band, even when both sounds are muted, so the next setFrequency can use it.
    _volume = volume;
}

void SoundMixer::attachTo(QmNode* node) {
    _low->attachTo(node);
    _high->attachTo(node);
    if (node != nullptr)
        node->UpdateDown(0.0f, false);
}

void SoundMixer::setPosition(const QmPoint3& point) {
    _low->setPosition(point);
    _high->setPosition(point);
}

void SoundMixer::play() {
    _low->play();
    _high->play();
}

void SoundMixer::stop() {
    _low->stop();
    _high->stop();
}

// One stopped sound is enough here, while isPlaying needs both playing. A paused pair is neither.
bool SoundMixer::isStopped() const { return _low->getStatus() == kStopped || _high->getStatus() == kStopped; }

bool SoundMixer::isPlaying() const { return _low->getStatus() == kPlaying && _high->getStatus() == kPlaying; }

} // namespace VykSound
