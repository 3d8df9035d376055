// The OpenAL device, its providers and voices.

#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace VykPlatform::Audio {

namespace {

// Set at the end of startup and cleared by shutdown. The destructors of SampleData and Voice test
// it, since OpenAL objects can be released only while the context exists.
AudioDriver* g_driver = nullptr;
std::string g_lastError;

ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

} // namespace

std::string programFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length. A
    // program at /opt/game/run gives /opt/game.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string full(path, static_cast<std::size_t>(n));
    const std::size_t slash = full.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

// ---- SampleData

std::shared_ptr<SampleData> SampleData::create(const PcmData& pcm) {
    if (g_driver == nullptr || pcm.samples.empty() || pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0)
        return nullptr;
    std::shared_ptr<SampleData> data(new SampleData());
    // Clears an error left by an earlier call, so that the test below speaks only for the two
    // buffer calls.
    alGetError();
    alGenBuffers(1, &data->_buffer);
    alBufferData(data->_buffer, formatOf(pcm.channels), pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
    if (alGetError() != AL_NO_ERROR) {
        g_lastError = "OpenAL refused the sample data";
        return nullptr;
    }
    data->_rate = pcm.rate;
    data->_channels = pcm.channels;
    data->_frames = pcm.samples.size() / static_cast<std::size_t>(pcm.channels);
    return data;
}

SampleData::~SampleData() {
    if (_buffer != 0 && g_driver != nullptr)
        alDeleteBuffers(1, &_buffer);
}

double SampleData::seconds() const { return _rate > 0 ? static_cast<double>(_frames) / _rate : 0.0; }

// ---- Voice

Voice::Voice(Kind kind, Provider* provider) : _kind(kind), _provider(provider) {
    alGenSources(1, &_source);
    if (kind == kPositional) {
        alSourcei(_source, AL_SOURCE_RELATIVE, AL_FALSE);
    } else {
        // Placed relative to the listener and without rolloff, a 2D voice is unaffected by
        // listener movement and distance; setPan then moves it around the listener.
        alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(_source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // allocateVoice compares this count with the provider's voice limit. Quick and stream voices
    // pass null and are not counted.
    if (_provider != nullptr)
        ++_provider->_voicesInUse;
}

Voice::~Voice() {
    if (g_driver != nullptr && _source != 0) {
        alSourceStop(_source);
        // The buffer is detached before _data is released, because OpenAL refuses to delete a
        // buffer that a source still uses.
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
        if (_provider != nullptr)
            --_provider->_voicesInUse;  // the providers live as long as the driver
    }
}

void Voice::setData(std::shared_ptr<SampleData> data) {
    alSourceStop(_source);
    // Stop, detach, then replace: the assignment to _data may drop the last reference and delete
    // the old buffer. The pitch is reset too, since it was worked out from the old data's rate.
    alSourcei(_source, AL_BUFFER, 0);
    _data = std::move(data);
    _rate = 0;
    alSourcef(_source, AL_PITCH, 1.0f);
    _started = false;
    _stoppedByCall = false;
    requeue();
}

void Voice::requeue() {
    alSourcei(_source, AL_BUFFER, 0);
    if (_data == nullptr)
        return;
    // A loop count above 1 plays the buffer that many times in a row.
    const int times = std::clamp(_loopCount, 1, 64);
    // A count of 3 queues the buffer three times with looping off. A count of 0 is clamped to one
    // entry, which AL_LOOPING then repeats without end, and 100 is cut to 64.
    for (int i = 0; i < times; ++i) {
        const ALuint buffer = _data->buffer();
        alSourceQueueBuffers(_source, 1, &buffer);
    }
    alSourcei(_source, AL_LOOPING, _loopCount == 0 ? AL_TRUE : AL_FALSE);
}

void Voice::setLoopCount(int count) {
    count = std::max(count, 0);
    if (count == _loopCount)
        return;
    _loopCount = count;
    ALint state = AL_INITIAL;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // OpenAL rejects a new AL_BUFFER on a playing or paused source, so the queue stays as it is
    // and only endless looping is switched.
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcei(_source, AL_LOOPING, _loopCount == 0 ? AL_TRUE : AL_FALSE);
        return;
    }
    const std::int64_t at = milliseconds();
    requeue();
    setMilliseconds(at);
}

void Voice::start() {
    if (_data == nullptr)
        return;
    _stoppedByCall = false;
    _started = true;
    alSourcePlay(_source);
}

// Pauses rather than stops, so that start resumes at the same place. The flag is set even when
// nothing is playing, and status then reports a loaded sample as stopped instead of done.
void Voice::stop() {
    _stoppedByCall = true;
    ALint state = AL_INITIAL;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourcePause(_source);
}

void Voice::rewind() {
    alSourceRewind(_source);
    _started = false;
}

int Voice::status() const {
    ALint state = AL_INITIAL;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // A quick voice has three answers only: a paused one counts as done, and _started separates
    // loaded from done.
    if (_kind == kQuick) {
        if (state == AL_PLAYING)
            return kQuickPlaying;
        if (_data != nullptr && !_started)
            return kQuickLoaded;
        return kQuickDone;
    }
    if (_data == nullptr)
        return kSampleFree;
    switch (state) {
    case AL_PLAYING: return kSamplePlaying;
    case AL_PAUSED: return kSampleStopped;
    case AL_STOPPED: return _stoppedByCall ? kSampleStopped : kSampleDone;
    default: return _stoppedByCall ? kSampleStopped : kSampleDone;
    }
}

void Voice::setVolume(int volume) {
    _volume = std::clamp(volume, 0, 127);
    alSourcef(_source, AL_GAIN, static_cast<float>(_volume) / 127.0f);
}

void Voice::setPan(int pan) {
    _pan = std::clamp(pan, 0, 127);
    if (_kind == kPositional)
        return;
    // A 2D voice is panned by placing it on a half circle in front of the listener.
    const float angle = (static_cast<float>(_pan) - 64.0f) / 63.0f * 1.5707964f;
    // Pan 64 gives angle 0, straight ahead at (0, 0, -1); 127 gives a right angle and (1, 0, 0),
    // fully right.
    alSource3f(_source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
}

void Voice::setPlaybackRate(int rate) {
    if (_data == nullptr || _data->rate() <= 0)
        return;
    // Kept at 1 or more because a _rate of 0 stands for the data's own rate. Data at 22050 Hz
    // played at 44100 gets a pitch of 2.0.
    _rate = std::max(rate, 1);
    const float pitch = std::clamp(static_cast<float>(rate) / static_cast<float>(_data->rate()), 0.0001f, 64.0f);
    alSourcef(_source, AL_PITCH, pitch);
}

int Voice::playbackRate() const {
    if (_data == nullptr)
        return 0;
    return _rate > 0 ? _rate : _data->rate();
}

void Voice::setMilliseconds(std::int64_t ms) {
    if (_data == nullptr)
        return;
    const double seconds = std::clamp(static_cast<double>(ms) / 1000.0, 0.0, _data->seconds());
    alSourcef(_source, AL_SEC_OFFSET, static_cast<float>(seconds));
}

std::int64_t Voice::milliseconds() const {
    if (_data == nullptr)
        return 0;
    float seconds = 0.0f;
    // OpenAL counts this offset from the start of the queue, so with several passes queued it can
    // exceed the length of the data.
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return static_cast<std::int64_t>(static_cast<double>(seconds) * 1000.0);
}

void Voice::setByteOffset(std::int64_t offset) {
    if (_data == nullptr)
        return;
    // With 16-bit samples a stereo frame takes 4 bytes, so one second at 44100 Hz limits the
    // offset to 176400.
    const std::int64_t frameBytes = 2 * _data->channels();
    const std::int64_t maxBytes = static_cast<std::int64_t>(_data->seconds() * _data->rate()) * frameBytes;
    alSourcei(_source, AL_BYTE_OFFSET, static_cast<ALint>(std::clamp<std::int64_t>(offset, 0, maxBytes)));
}

std::int64_t Voice::byteOffset() const {
    if (_data == nullptr)
        return 0;
    ALint offset = 0;
    alGetSourcei(_source, AL_BYTE_OFFSET, &offset);
    return offset;
}

// Callers have z pointing forward, while OpenAL's default view looks along -z. The position,
// velocity and direction calls all negate z; one that did not would swap front and back for that
// vector.
void Voice::setPosition(float x, float y, float z) { alSource3f(_source, AL_POSITION, x, y, -z); }

void Voice::setVelocity(float x, float y, float z) {
    // Per millisecond in, per second for OpenAL.
    alSource3f(_source, AL_VELOCITY, x * 1000.0f, y * 1000.0f, -z * 1000.0f);
}

void Voice::position(float& x, float& y, float& z) const {
    alGetSource3f(_source, AL_POSITION, &x, &y, &z);
    z = -z;
}

void Voice::velocity(float& x, float& y, float& z) const {
    alGetSource3f(_source, AL_VELOCITY, &x, &y, &z);
    x /= 1000.0f;
    y /= 1000.0f;
    // The negative divisor undoes both the unit change and the sign flip of setVelocity.
    z /= -1000.0f;
}

// The up vector goes unused, because an OpenAL source has a direction but no up.
void Voice::setOrientation(float fx, float fy, float fz, float, float, float) {
    alSource3f(_source, AL_DIRECTION, fx, fy, -fz);
}

void Voice::setDistances(float maximum, float minimum) {
    // Under the clamped inverse distance model set in startup, the gain stays full up to the
    // minimum and stops falling at the maximum.
    alSourcef(_source, AL_REFERENCE_DISTANCE, std::max(minimum, 0.0f));
    alSourcef(_source, AL_MAX_DISTANCE, std::max(maximum, minimum));
}

// ---- Provider

bool Provider::open() {
    if (g_driver == nullptr)
        return false;
    _open = true;
    _speakerType = 0;
    return true;
}

// Bars new voices only; those already allocated keep playing and still count towards the limit.
void Provider::close() { _open = false; }

std::unique_ptr<Voice> Provider::allocateVoice() {
    if (!_open || _voicesInUse >= _voiceLimit)
        return nullptr;
    return std::unique_ptr<Voice>(new Voice(Voice::kPositional, this));
}

// ---- AudioDriver

bool AudioDriver::startup(const std::string& providerFolder) {
    (void)providerFolder;  // the providers are built in; nothing is loaded from a folder
    if (g_driver != nullptr)
        return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        g_lastError = "No sound device";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        g_lastError = "The sound device could not be opened";
        return false;
    }
    auto* driver = new AudioDriver();
    driver->_device = device;
    driver->_context = context;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    if (rate > 0)
        driver->_outputRate = rate;
    // The distance model belongs to the current context, so it can be set only after
    // alcMakeContextCurrent has succeeded.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    driver->_providers.emplace_back(new Provider("Fast 2D Positional Audio", 16));
    driver->_providers.emplace_back(new Provider("OpenAL Soft 3D Audio", 32));
    // Published last, so a startup that failed above leaves g_driver null and can be tried again.
    g_driver = driver;
    g_lastError.clear();
    return true;
}

void AudioDriver::shutdown() {
    if (g_driver == nullptr)
        return;
    AudioDriver* driver = g_driver;
    // The order matters: the context is made non-current before it is destroyed, and destroyed
    // before its device closes.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(driver->_context));
    alcCloseDevice(static_cast<ALCdevice*>(driver->_device));
    g_driver = nullptr;  // voices and data still alive from here on release nothing in OpenAL
    delete driver;
}

AudioDriver* AudioDriver::get() { return g_driver; }

void AudioDriver::setDevicePaused(bool paused) {
    if (paused == _devicePaused)
        return;
    auto* device = static_cast<ALCdevice*>(_device);
    // Without the extension _devicePaused keeps its old value, so the same request is tried again
    // next time.
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_FALSE)
        return;
    using DeviceCall = void (*)(ALCdevice*);
    auto call = reinterpret_cast<DeviceCall>(alcGetProcAddress(device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (call == nullptr)
        return;
    call(device);
    _devicePaused = paused;
}

std::string AudioDriver::lastError() { return g_lastError; }

std::unique_ptr<Voice> AudioDriver::createQuickVoice() { return std::unique_ptr<Voice>(new Voice(Voice::kQuick, nullptr)); }

std::unique_ptr<Voice> AudioDriver::createStreamVoice() {
    return std::unique_ptr<Voice>(new Voice(Voice::kStream, nullptr));
}

void AudioDriver::setListenerPosition(float x, float y, float z) { alListener3f(AL_POSITION, x, y, -z); }

void AudioDriver::setListenerVelocity(float x, float y, float z) {
    alListener3f(AL_VELOCITY, x * 1000.0f, y * 1000.0f, -z * 1000.0f);
}

void AudioDriver::setListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz) {
    // OpenAL takes forward and up as one array of six; both flip z to match the positions.
    const ALfloat values[6] = {fx, fy, -fz, ux, uy, -uz};
    alListenerfv(AL_ORIENTATION, values);
}

} // namespace VykPlatform::Audio
