#pragma once
// Sampled sound over OpenAL Soft: the sound library the engine's sound layer drives.
//
// Start from AudioDriver (one process-wide device: start-up, the named 3D providers, the
// listener) and Voice (one playing thing: a quick 2D sample, a stream or a positional sample of
// a provider). Decoding (decodeAudio) turns WAV, OGG and other libsndfile formats and MP3 (through
// libmpg123) into 16-bit PCM; SampleData holds one decoded file in an OpenAL buffer and is shared
// by reference count between voices, so a voice never plays from freed data.
//
// The units this layer takes, which are the sound layer's: volumes 0..127 (pan 0..127, 64
// centre), playback rates in samples per second, positions in a left-handed frame in metres
// (this layer negates z for OpenAL), velocities per millisecond, loop count 0 = endless. Status
// codes are the two families below. Providers: "Fast 2D Positional Audio" and "OpenAL Soft 3D
// Audio", each with its own limit of positional voices; allocation beyond it fails.
//
// Without a sound device start-up fails and the caller runs without sound. Tests select
// OpenAL Soft's "null" driver (ALSOFT_DRIVERS=null) or its "wave" driver, which writes what
// would be heard to a file. Main thread only; OpenAL mixes on its own thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykPlatform::Audio {

// File classification of decodeAudio.
enum FileType : int { kFileUnknown = 0, kFilePcmWave = 1, kFileAdpcmWave = 2, kFileOtherSound = 3, kFileMpeg3 = 13 };

// Positional sample and stream status.
enum SampleStatus : int { kSampleFree = 1, kSampleDone = 2, kSamplePlaying = 4, kSampleStopped = 8, kSamplePlayingReleased = 16 };
// Quick sample status.
enum QuickStatus : int { kQuickDone = 1, kQuickLoaded = 2, kQuickPlaying = 3 };

struct PcmData {
    int rate = 0;      // samples per second
    int channels = 0;  // 1 or 2
    std::vector<std::int16_t> samples;  // interleaved
    int bitsPerSample() const { return 16; }
};

// Classifies the bytes by their header; never reads past size.
FileType classifyAudio(const std::uint8_t* bytes, std::size_t size);
// Decodes a whole file image. A truncated file gives what could be decoded (false when that is
// nothing); corrupt input never reads out of bounds. error says why on failure.
bool decodeAudio(const std::uint8_t* bytes, std::size_t size, PcmData& out, std::string& error);
// Reads the file (a Windows name, see platform/fs) and decodes it; false when missing.
bool decodeAudioFile(const std::string& windowsName, PcmData& out, std::string& error, FileType* type = nullptr);

// One decoded file in an OpenAL buffer; shared between voices by shared_ptr.
class SampleData {
public:
    static std::shared_ptr<SampleData> create(const PcmData& pcm);
    ~SampleData();
    SampleData(const SampleData&) = delete;
    SampleData& operator=(const SampleData&) = delete;

    unsigned int buffer() const { return _buffer; }
    int rate() const { return _rate; }
    int channels() const { return _channels; }
    int bitsPerSample() const { return 16; }
    double seconds() const;  // length

private:
    SampleData() = default;
    unsigned int _buffer = 0;
    int _rate = 0;
    int _channels = 0;
    std::size_t _frames = 0;
};

class Provider;

class Voice {
public:
    enum Kind { kQuick, kStream, kPositional };
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    Kind kind() const { return _kind; }
    const std::shared_ptr<SampleData>& data() const { return _data; }
    // Plays from data (which may be shared); null stops and detaches.
    void setData(std::shared_ptr<SampleData> data);

    void setLoopCount(int count);  // 0 endless
    void start();                  // from the current position
    void stop();                   // halts; keeps the position (a stream pauses)
    void rewind();
    int status() const;            // SampleStatus, or QuickStatus for quick voices

    void setVolume(int volume);    // 0..127
    int volume() const { return _volume; }
    void setPan(int pan);          // 0..127, 64 centre; 2D voices
    void setPlaybackRate(int rate);  // samples per second
    int playbackRate() const;

    void setMilliseconds(std::int64_t ms);
    std::int64_t milliseconds() const;
    void setByteOffset(std::int64_t offset);  // of 16-bit frames
    std::int64_t byteOffset() const;

    // Positional voices: left-handed metres, velocity per millisecond.
    void setPosition(float x, float y, float z);
    void setVelocity(float x, float y, float z);
    void setOrientation(float fx, float fy, float fz, float ux, float uy, float uz);
    void setDistances(float maximum, float minimum);
    // Read back in the same convention as set.
    void position(float& x, float& y, float& z) const;
    void velocity(float& x, float& y, float& z) const;
    Provider* provider() const { return _provider; }

private:
    friend class AudioDriver;
    friend class Provider;
    Voice(Kind kind, Provider* provider);
    void requeue();

    Kind _kind;
    Provider* _provider;  // positional voices only
    unsigned int _source = 0;
    std::shared_ptr<SampleData> _data;
    int _loopCount = 1;
    int _volume = 127;
    int _pan = 64;
    int _rate = 0;  // samples per second last set; 0: the data's own
    bool _stoppedByCall = false;
    bool _started = false;
};

class Provider {
public:
    const std::string& name() const { return _name; }
    int voiceLimit() const { return _voiceLimit; }
    void setVoiceLimit(int limit) { _voiceLimit = limit; }
    int voicesInUse() const { return _voicesInUse; }

    bool open();
    void close();
    bool isOpen() const { return _open; }
    void setSpeakerType(int type) { if (_open) _speakerType = type; }
    int speakerType() const { return _speakerType; }

    // A positional voice, or null when the provider is closed or all its voices are taken.
    std::unique_ptr<Voice> allocateVoice();

private:
    friend class AudioDriver;
    friend class Voice;
    Provider(std::string name, int voiceLimit) : _name(std::move(name)), _voiceLimit(voiceLimit) {}
    std::string _name;
    int _voiceLimit;
    int _voicesInUse = 0;
    bool _open = false;
    int _speakerType = 0;
};

class AudioDriver {
public:
    // Opens the default OpenAL device (the one ALSOFT_DRIVERS selects). False, with lastError,
    // when there is no device. providerFolder is where the providers would be looked for; only
    // an absolute folder is accepted (a relative one is taken from the program's own folder).
    static bool startup(const std::string& providerFolder);
    static void shutdown();
    static AudioDriver* get();  // null unless started
    static std::string lastError();

    const std::vector<std::unique_ptr<Provider>>& providers() const { return _providers; }
    std::unique_ptr<Voice> createQuickVoice();
    std::unique_ptr<Voice> createStreamVoice();

    // The listener, left-handed metres.
    void setListenerPosition(float x, float y, float z);
    void setListenerVelocity(float x, float y, float z);
    void setListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz);

    // The OpenAL device, for the synthesizer that plays on it.
    void* nativeDevice() const { return _device; }
    // The sample rate the device mixes at.
    int outputRate() const { return _outputRate; }
    // Stops and restarts the device's mixing. While every voice is paused (the game window
    // inactive or minimised) a running device still mixes silence on its own thread; paused, it
    // costs nothing. Without the device-pause extension this does nothing. Any thread may ask
    // whether the device is paused (the engine-sound synthesizer's render thread does).
    void setDevicePaused(bool paused);
    bool isDevicePaused() const { return _devicePaused.load(); }

private:
    AudioDriver() = default;
    void* _device = nullptr;
    void* _context = nullptr;
    int _outputRate = 44100;
    std::atomic<bool> _devicePaused{false};
    std::vector<std::unique_ptr<Provider>> _providers;
};

// The program's own folder (where the game's executable lies), for locating installed parts.
std::string programFolder();

} // namespace VykPlatform::Audio
