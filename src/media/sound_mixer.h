#pragma once
// Blends two looping recordings of one engine, an idle one and a high-speed one, by the engine's
// frequency: both pitches follow the frequency and the volumes cross-fade on a squared-cosine
// curve. Owns both sounds (released with the mixer).

#include "engine/scene/qm_point3.h"

class QmNode;

namespace VykSound {

class Sound;

class SoundMixer {
public:
    SoundMixer(Sound* low, Sound* high);
    virtual ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    void setRange(float low, float high);
    // Throws "Recorded frequency not set" when a sound's recorded frequency is 0.
    void setFrequency(float frequency);
    void setVolume(float volume);
    void attachTo(QmNode* node);
    void setPosition(const QmPoint3& point);
    void play();
    void stop();
    bool isStopped() const;
    bool isPlaying() const;

    // cos^2(i * (pi/2) / 256), built by the first mixer.
    static const float* crossFadeTable();

private:
    enum Band { kNone, kLowOnly, kCrossFading, kHighOnly };

    Sound* _low;
    Sound* _high;
    float _lowFrequency = 22050.0f;
    float _highFrequency = 22050.0f;
    float _range = 0.0f;
    float _frequency = 100.0f;
    Band _band = kNone;
    float _volume = 1.0f;
};

} // namespace VykSound
