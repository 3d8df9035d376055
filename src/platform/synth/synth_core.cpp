// SynthCore: palettes, instances and parts, plug-in noise, rendering into OpenAL.

#include "platform/synth/synth_core.h"

#include "platform/fs/regular_file.h"

#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace VykPlatform::Synth {

namespace {

// Turns controller values set by the caller into sound played through OpenAL. A palette defines
// algorithms, an instance holds three parts that each play one, and a render thread mixes the
// parts into a queue of buffers on the instance's source. Calls from outside and the render thread
// share the state under one mutex; a change takes effect in the next buffer rendered. The needed
// order is initialize, then plug-in and palette, then createInstance and assignAlgorithm, since a
// part takes its noise generator from the plug-in present when it is assigned. close stops the
// thread before it frees anything.
constexpr int kBlock = 256;         // samples per plug-in block
constexpr double kIdleRpm = 1000.0;      // rpm: an engine voice at its idle level up to here
constexpr double kFullLoadRpm = 8000.0;  // rpm: and at its whole level from here
// At 44100 Hz one buffer lasts about 23 ms and the three queued ones about 70 ms, so a 10 ms poll
// refills a finished buffer well before the queue runs dry.
constexpr int kBufferSamples = 1024;
constexpr int kQueuedBuffers = 3;
constexpr int kPollMs = 10;       // ms between top-ups of the queues while anything sounds
constexpr int kHeldPollMs = 100;  // ms between looks while the device holds the queues
constexpr double kTwoPi = 6.283185307179586;
// The engine tone is the first four partials of a sawtooth, sum of sin(2 pi h phase) / h for
// h = 1..4; its largest value over a cycle (found numerically), so the tone is scaled into -1..1.
constexpr double kTonePeak = 1.5272787;

// A folder or file under the program's own folder unless it is absolute; "." and ".." parts
// and Windows separators are dropped, so nothing resolves through the working folder.
std::string installPath(std::string name) {
    // Separators are unified first, so that the absolute-path test and the splitting below see one
    // form only.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name[0] == '/')
        return name;
    std::string path = VykPlatform::Audio::programFolder();
    std::size_t at = 0;
    // A ".." is dropped and not resolved: "a\..\b" becomes <program folder>/a/b. An empty name
    // gives the program folder itself.
    while (at <= name.size()) {
        // After the last separator find returns npos, and min turns that into the end of the name;
        // the next start then lies past the end and stops the loop.
        const std::size_t next = std::min(name.find('/', at), name.size());
        const std::string part = name.substr(at, next - at);
        if (!part.empty() && part != "." && part != "..")
            path += "/" + part;
        at = next + 1;
    }
    return path;
}

std::string readText(const std::string& path, bool& ok) {
    std::string text;
    ok = VykPlatform::readWholeFile(path, text);
    return text;
}

} // namespace

// ---- palettes

bool parsePalette(const std::string& text, std::vector<Algorithm>& out, std::string& error) {
    // Algorithms are appended to out as they are read, so after a failure out still holds those
    // begun before the bad line. The caller must discard it then, as loadPalette does by parsing
    // into a local list.
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // The algorithm that setting lines apply to. It points into out, so it has to be renewed after
    // each push_back, which may move the elements.
    Algorithm* current = nullptr;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in an
        // editor.
        ++number;
        // getline splits at the newline only, so files with Windows line ends leave a carriage
        // return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t hash = line.find('#');
        // A comment may start anywhere on the line, which also means no name can contain '#'.
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        // Numbers in a palette use a decimal point whatever locale the program has set.
        words.imbue(std::locale::classic());
        std::string keyword;
        if (!(words >> keyword))
            continue;
        auto fail = [&](const char* why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (keyword == "algorithm") {
            Algorithm algorithm;
            if (!(words >> algorithm.name))
                return fail("algorithm without a name");
            out.push_back(algorithm);
            current = &out.back();
            continue;
        }
        if (current == nullptr)
            return fail("a setting before the first algorithm");
        if (keyword == "voice") {
            if (!(words >> current->voice) || (current->voice != "engine" && current->voice != "chute"))
                return fail("voice is engine or chute");
        } else if (keyword == "cylinders") {
            if (!(words >> current->cylinders) || current->cylinders < 1 || current->cylinders > 16)
                return fail("cylinders is 1 to 16");
        } else if (keyword == "noise") {
            if (!(words >> current->noiseType) || current->noiseType < 0 || current->noiseType > 12)
                return fail("noise is a noise type 0 to 12");
        } else if (keyword == "controller") {
            ControllerSpec c;
            if (!(words >> c.name >> c.minimum >> c.maximum >> c.value) || c.name.size() >= 64)
                return fail("controller name minimum maximum default [role]");
            // The role is optional, so a failed read here is no error.
            words >> c.role;
            if (current->controllers.size() >= 256)
                return fail("more than 256 controllers");
            current->controllers.push_back(c);
        } else {
            return fail("unknown keyword");
        }
    }
    return true;
}

// ---- plug-ins

std::unique_ptr<UnitGeneratorPlugin> UnitGeneratorPlugin::load(const std::string& absolutePath, std::string& error) {
    // Given a bare name, dlopen would search the system's library folders; an absolute path names
    // exactly one file.
    if (absolutePath.empty() || absolutePath[0] != '/') {
        error = "plug-ins load by absolute path only";
        return nullptr;
    }
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of rendering; RTLD_LOCAL
    // keeps the plug-in's symbols out of the lookup of libraries loaded later.
    void* library = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        error = why != nullptr ? why : "cannot load";
        return nullptr;
    }
    std::unique_ptr<UnitGeneratorPlugin> plugin(new UnitGeneratorPlugin());
    // From here the object owns the library, so the early returns below unload it through the
    // destructor.
    plugin->_library = library;
    plugin->_entry = reinterpret_cast<ScugEntryFunction>(::dlsym(library, SCUG_ENTRY_NAME));
    auto describe = reinterpret_cast<int (*)(ScugModuleDescriptor*)>(plugin->function(0));
    if (describe == nullptr) {
        error = "no SCUG_Entry";
        return nullptr;
    }
    describe(&plugin->_module);
    // The record must at least hold the host's header, which the core writes before the plug-in
    // sees it. The upper bound limits what a part allocates on the plug-in's word.
    if (plugin->_module.instanceSize < static_cast<std::int32_t>(sizeof(ScugInstanceHeader)) ||
        plugin->_module.instanceSize > 65536) {
        error = "implausible instance size";
        return nullptr;
    }
    return plugin;
}

UnitGeneratorPlugin::~UnitGeneratorPlugin() {
    // Function pointers taken from the plug-in are dead after this, so parts that hold one must be
    // gone first.
    if (_library != nullptr)
        ::dlclose(_library);
}

// ---- instances

struct SynthCore::Part {
    const Algorithm* algorithm = nullptr;
    // One value per controller of the algorithm, at the same index; assignAlgorithm fills it with
    // the defaults.
    std::vector<double> values;
    // Place within the tone's cycle, 0 to below 1, carried from block to block so the wave
    // continues without a jump.
    double phase = 0.0;
    double envelope = 0.0;
    double playedLevel = 0.0;  // the level the last rendered block ended on, 0..1
    // The plug-in instance: zero-filled, 8-byte aligned; its process function.
    std::vector<double> noiseMemory;
    // Written by the plug-in through hostSetProcess while it initialises. Null means no generator,
    // and the noise is then silence.
    ScugProcessFunction noiseProcess = nullptr;
    float noise[kBlock] = {};
    // Samples of noise already consumed; starting at kBlock makes the first use fetch a fresh
    // block.
    int noiseUsed = kBlock;

    // Finds a controller's value by its role in the palette and not by its name, so the renderer
    // needs no knowledge of controller names. When two controllers share a role the first one
    // counts.
    double role(const char* name, double fallback) const {
        if (algorithm == nullptr)
            return fallback;
        for (std::size_t i = 0; i < algorithm->controllers.size(); ++i)
            if (algorithm->controllers[i].role == name)
                return values[i];
        return fallback;
    }
    // Reads algorithm without a test, so callers check for an assigned algorithm first.
    bool stoppedChute() const { return algorithm->voice == "chute" && role("stop", 0.0) > 0.5; }
    // The level this part is to play at under an instance level of 0..127, 0..1.
    double targetLevel(int instanceLevel) const {
        // Both levels multiply: a level controller of 64 under an instance level of 64 gives 0.504
        // x 0.504, about 0.25. A part without a "level" role stays silent.
        return std::clamp(role("level", 0.0) / 127.0, 0.0, 1.0) * (instanceLevel / 127.0);
    }
};

class SynthCore::InstanceBuffer : public Buffer3D {
public:
    explicit InstanceBuffer(unsigned int source) : _source(source) {}
    // Only position, velocity and the two distances reach OpenAL; size, cone, mode and the apply
    // argument have no effect here.
    std::int32_t setAllParameters(const Buffer3DParameters& p, std::int32_t) override {
        if (_source == 0)
            return kSynthOk;
        alSource3f(_source, AL_POSITION, p.position[0], p.position[1], p.position[2]);
        alSource3f(_source, AL_VELOCITY, p.velocity[0], p.velocity[1], p.velocity[2]);
        alSourcef(_source, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(_source, AL_MAX_DISTANCE, p.maxDistance);
        return kSynthOk;
    }

private:
    unsigned int _source;
};

// Instances live on the heap and are not moved, which matters because each part's plug-in memory
// holds the address of that part's noiseProcess.
struct SynthCore::Instance {
    Part parts[3];
    int level = 127;
    // Zero means no OpenAL source, as with the default instance; the render loop passes over such
    // an instance.
    unsigned int source = 0;
    unsigned int buffers[kQueuedBuffers] = {};
    // Becomes true once all the buffers have been filled and queued for the first time; after that
    // only played ones are refilled.
    bool queued = false;
    std::unique_ptr<InstanceBuffer> buffer;

    // A part sounds while it is to play above silence or its last block has not yet faded out;
    // a stopped chute is silent at any level.
    bool sounding() const {
        // playedLevel keeps a part sounding for one more buffer after its level drops to zero, the
        // buffer in which it fades out.
        for (const Part& p : parts)
            if (p.algorithm != nullptr && (p.targetLevel(level) > 0.0 || p.playedLevel > 0.0) && !p.stoppedChute())
                return true;
        return false;
    }
};

namespace {

void hostSetProcess(void* instance, ScugProcessFunction process) {
    void* owner = nullptr;
    // assignAlgorithm put the address of the part's noiseProcess into the host's bytes of the
    // header. It is copied out with memcpy because the field is a plain byte array.
    std::memcpy(&owner, static_cast<ScugInstanceHeader*>(instance)->hostReserved, sizeof owner);
    if (owner != nullptr)
        *static_cast<ScugProcessFunction*>(owner) = process;
}

// No port is ever wired up, which agrees with the null inputs passed to the process function.
int hostIsInputConnected(void*, std::int32_t) { return 0; }

// Entries are found by position: setProcess must stay at 3 and isInputConnected at 5, as the
// plug-in header lays down.
const ScugHostFunctions kHost = {nullptr, nullptr, nullptr, &hostSetProcess, nullptr, &hostIsInputConnected};

} // namespace

SynthCore& SynthCore::instance() {
    static SynthCore* s_core = new SynthCore();  // lives for the whole process
    return *s_core;
}

// A thread object destroyed while still joinable would end the program, so the thread is stopped
// and joined first.
SynthCore::~SynthCore() { stopThread(); }

SynthCore::Instance* SynthCore::find(std::int32_t handle) {
    auto it = _instances.find(handle);
    return it != _instances.end() ? it->second.get() : nullptr;
}

std::int32_t SynthCore::initialize(const InitializationRecord& init, const DeviceRecord& device) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_initialized)
        return kAlreadyInitialized;
    // The core opens no device of its own; it plays through the OpenAL context that is current, so
    // the audio side has to be up before this call.
    if (device.audioDevice == nullptr || alcGetCurrentContext() == nullptr)
        return kAudioInit;
    _sampleRate = std::clamp(init.sampleRate, 8000, 96000);
    _initialized = true;
    _instances[0] = std::make_unique<Instance>();  // the default instance, silent at level 0
    // Having neither source nor 3D buffer, the default instance is refused by setPosition,
    // setVelocity and get3DBuffer.
    _instances[0]->level = 0;
    return kSynthOk;
}

std::int32_t SynthCore::registerPlugins(const char* folder, const char* file) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized)
        return kNotInitialized;
    const std::string fileName(file, strnlen(file, 256));
    // The file must be a bare name, so the folder argument alone decides where the library is
    // looked for.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos)
        return kInvalidArgument;
    std::string error;
    _plugin = UnitGeneratorPlugin::load(installPath(std::string(folder, strnlen(folder, 256))) + "/" + fileName, error);
    return _plugin != nullptr ? kSynthOk : kFileNotFound;
}

std::int32_t SynthCore::loadPalette(std::int32_t, const char* path, const char*) {
    bool ok = false;
    // Reading and parsing happen before the lock is taken, so a slow disk does not hold up the
    // render thread.
    const std::string text = readText(installPath(path), ok);
    if (!ok)
        return kFileNotFound;
    std::vector<Algorithm> algorithms;
    std::string error;
    if (!parsePalette(text, algorithms, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return kErrorsReadingPalette;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized)
        return kNotInitialized;
    // Merged by name only after the whole file has parsed, so a faulty palette adds nothing; a
    // later algorithm of the same name replaces the earlier one.
    for (Algorithm& algorithm : algorithms)
        _algorithms[algorithm.name] = algorithm;
    return kSynthOk;
}

std::int32_t SynthCore::createInstance(const CreationRecord&, std::int32_t* handle) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized)
        return kNotInitialized;
    auto instance = std::make_unique<Instance>();
    // Clears any error left by earlier OpenAL calls, so the check below reports only on the two
    // creations.
    alGetError();
    alGenSources(1, &instance->source);
    alGenBuffers(kQueuedBuffers, instance->buffers);
    if (alGetError() != AL_NO_ERROR)
        return kCouldntCreateObject;
    alSourcef(instance->source, AL_REFERENCE_DISTANCE, 40.0f);
    instance->buffer = std::make_unique<InstanceBuffer>(instance->source);
    *handle = _nextHandle++;
    _instances[*handle] = std::move(instance);
    wakeLocked();
    return kSynthOk;
}

std::int32_t SynthCore::setInstanceLevel(std::int32_t handle, std::int32_t level) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr)
        return kOutOfRange;
    // Out-of-range levels are brought to the nearest end: 200 plays as 127 and -5 as 0.
    instance->level = std::clamp(level, 0, 127);
    wakeLocked();
    return kSynthOk;
}

std::int32_t SynthCore::assignAlgorithm(std::int32_t handle, std::int32_t part, std::int32_t, const char* name) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr)
        return kOutOfRange;
    if (part < 0 || part > 2)
        return kPartOutOfRange;
    auto it = _algorithms.find(name);
    if (it == _algorithms.end())
        return kAlgorithmNotFound;
    Part& p = instance->parts[part];
    // Points into the algorithm map, so the instances have to go before the map is cleared, as
    // close does.
    p.algorithm = &it->second;
    p.values.clear();
    for (const ControllerSpec& c : it->second.controllers)
        p.values.push_back(c.value);
    // The old process function belongs to the old memory, so both are dropped together before a
    // new generator is set up.
    p.noiseProcess = nullptr;
    p.noiseMemory.clear();
    if (_plugin != nullptr) {
        // One noise generator per part, running at the synthesizer's rate in blocks.
        const std::size_t size = static_cast<std::size_t>(_plugin->module().instanceSize);
        // Held as doubles to give 8-byte alignment, and rounded up to whole ones: 100 bytes need
        // 13 doubles, or 104 bytes. The zeros are part of the plug-in contract.
        p.noiseMemory.assign((size + sizeof(double) - 1) / sizeof(double), 0.0);
        auto* header = reinterpret_cast<ScugInstanceHeader*>(p.noiseMemory.data());
        header->sampleRate = _sampleRate;
        header->blockLength = kBlock;
        header->host = &kHost;
        // The header must be complete before init runs, because the plug-in calls setProcess from
        // its initialisation and that call finds the part through this address.
        ScugProcessFunction* slot = &p.noiseProcess;
        std::memcpy(header->hostReserved, &slot, sizeof slot);
        auto init = reinterpret_cast<int (*)(void*)>(_plugin->function(4));
        auto set = reinterpret_cast<int (*)(void*, std::int32_t, const void*)>(_plugin->function(6));
        if (init != nullptr && set != nullptr) {
            init(header);
            const std::int32_t type = it->second.noiseType;
            set(header, 0, &type);
        }
    }
    // Noise left over from the previous generator is skipped; the next sample asks for a new
    // block.
    p.noiseUsed = kBlock;
    wakeLocked();
    return kSynthOk;
}

std::int32_t SynthCore::start(std::int32_t* status) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized)
        return kNotInitialized;
    // A second start leaves the running thread alone. The new thread waits on the mutex until this
    // call returns.
    if (!_running) {
        _running = true;
        _thread = std::thread(&SynthCore::renderLoop, this);
    }
    *status = 1;
    return kSynthOk;
}

std::int32_t SynthCore::getPartInfo(std::int32_t handle, std::int32_t part, PartInfo* out) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr)
        return kOutOfRange;
    if (part < 0 || part > 2)
        return kPartOutOfRange;
    const Algorithm* algorithm = instance->parts[part].algorithm;
    if (algorithm == nullptr)
        return kPartNotAllocated;
    out->controllerCount = static_cast<std::int32_t>(algorithm->controllers.size());
    return kSynthOk;
}

std::int32_t SynthCore::getPartControllerInfo(std::int32_t handle, std::int32_t part, std::int32_t index,
                                              ControllerInfo* out) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    // Unlike getPartInfo, this gives one code for a bad handle, a bad part and an unassigned part.
    if (instance == nullptr || part < 0 || part > 2 || instance->parts[part].algorithm == nullptr)
        return kPartNotAllocated;
    const Part& p = instance->parts[part];
    if (index < 0 || index >= static_cast<std::int32_t>(p.values.size()))
        return kOutOfRange;
    const ControllerSpec& c = p.algorithm->controllers[static_cast<std::size_t>(index)];
    *out = ControllerInfo();
    std::snprintf(out->name, sizeof out->name, "%s", c.name.c_str());
    out->minimum = c.minimum;
    out->maximum = c.maximum;
    out->value = p.values[static_cast<std::size_t>(index)];
    return kSynthOk;
}

std::int32_t SynthCore::setPartControllerValue(std::int32_t handle, std::int32_t part, std::int32_t index, double value) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr || part < 0 || part > 2 || instance->parts[part].algorithm == nullptr)
        return kPartNotAllocated;
    Part& p = instance->parts[part];
    if (index < 0 || index >= static_cast<std::int32_t>(p.values.size()))
        return kControllerNotFound;
    // NaN would pass through the clamps of the renderer and, as an rpm, stick in the part's phase
    // for good.
    if (!std::isfinite(value))
        return kInvalidArgument;
    // Stored as given, without limiting it to the controller's minimum and maximum; the renderer
    // clamps each value where it uses it.
    p.values[static_cast<std::size_t>(index)] = value;
    const std::string& role = p.algorithm->controllers[static_cast<std::size_t>(index)].role;
    if (role == "trigger" && value > 0.5)
        p.envelope = 1.0;
    wakeLocked();
    return kSynthOk;
}

std::int32_t SynthCore::releasePart(std::int32_t handle, std::int32_t part, std::int32_t) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr || part < 0 || part > 2)
        return kOutOfRange;
    instance->parts[part].envelope = 0.0;
    return kSynthOk;
}

std::int32_t SynthCore::get3DBuffer(std::int32_t handle, Buffer3D** out) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    *out = instance != nullptr ? instance->buffer.get() : nullptr;
    return *out != nullptr ? kSynthOk : kOutOfRange;
}

std::int32_t SynthCore::setPosition(std::int32_t handle, float x, float y, float z) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr || instance->source == 0)
        return kOutOfRange;
    alSource3f(instance->source, AL_POSITION, x, y, z);
    return kSynthOk;
}

std::int32_t SynthCore::setVelocity(std::int32_t handle, float x, float y, float z) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr || instance->source == 0)
        return kOutOfRange;
    alSource3f(instance->source, AL_VELOCITY, x, y, z);
    return kSynthOk;
}

std::int32_t SynthCore::deleteInstance(std::int32_t handle) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr || handle == 0)
        return kOutOfRange;
    // The source is stopped and its queue detached first, since OpenAL refuses to delete a buffer
    // still attached to a source. Without a current context no OpenAL call can work, and only the
    // record is removed.
    if (instance->source != 0 && alcGetCurrentContext() != nullptr) {
        alSourceStop(instance->source);
        alSourcei(instance->source, AL_BUFFER, 0);
        alDeleteSources(1, &instance->source);
        alDeleteBuffers(kQueuedBuffers, instance->buffers);
    }
    _instances.erase(handle);
    return kSynthOk;
}

// The caller holds _mutex. The flag keeps the request when the render thread is not waiting at
// that moment, where the notification alone would be lost.
void SynthCore::wakeLocked() {
    _changed = true;
    _wake.notify_one();
}

namespace {

// The sound device holds its queues while it is paused (the game inactive or minimised): nothing
// is heard and nothing queued is played.
bool deviceHeld() {
    const VykPlatform::Audio::AudioDriver* driver = VykPlatform::Audio::AudioDriver::get();
    return driver == nullptr || driver->isDevicePaused();
}

} // namespace

void SynthCore::waitUntilQuiet(int maxMilliseconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    // The test runs again after each pass of the render loop and when the thread is told to stop.
    // The wait releases the mutex, so rendering goes on. A negative limit counts as zero, and the
    // caller is not told whether quiet or the time limit ended the wait.
    _rendered.wait_for(lock, std::chrono::milliseconds(std::max(maxMilliseconds, 0)), [this] {
        if (!_running || deviceHeld())
            return true;  // nothing renders or nothing is heard: there is no fade to wait for
        for (const auto& entry : _instances)
            if (entry.second->source != 0 && entry.second->sounding())
                return false;
        return true;
    });
}

void SynthCore::stopThread() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Changed under the lock so the thread cannot miss it between testing its condition and
        // going to sleep.
        _running = false;
        _wake.notify_one();
        _rendered.notify_all();
    }
    // Joined with the lock released, because the thread has to take the mutex again to leave its
    // wait. When no thread was started there is nothing to join.
    if (_thread.joinable())
        _thread.join();
}

std::int32_t SynthCore::close() {
    stopThread();
    // The handles are collected first because deleteInstance takes the mutex itself and erases
    // from the map being walked.
    std::vector<std::int32_t> handles;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_initialized)
            return kNotInitialized;
        for (const auto& entry : _instances)
            if (entry.first != 0)
                handles.push_back(entry.first);
    }
    for (std::int32_t handle : handles)
        deleteInstance(handle);
    std::lock_guard<std::mutex> lock(_mutex);
    // Instances go first: their parts point at the algorithms and hold functions inside the
    // plug-in's library.
    _instances.clear();
    _algorithms.clear();
    _plugin.reset();
    _initialized = false;
    return kSynthOk;
}

// ---- rendering

// Each part's voice stays within -1..1: the tone is scaled by its peak, the noise is bent
// smoothly into -1..1 (tanh leaves the usual small values as they are), and roughness
// cross-fades between the two. A level change (a controller, the instance level) ramps across
// the block from the level the last block ended on, so it never steps. Parts sounding together
// are scaled by their summed level when that passes 1, so the mix never reaches the clamp.
void SynthCore::renderLocked(Instance& instance, float* out, int n) {
    std::fill(out, out + n, 0.0f);
    // Holds, per sample, the sum of the levels of the parts mixed in.
    _levelSum.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    for (Part& p : instance.parts) {
        if (p.algorithm == nullptr)
            continue;
        const double target = p.targetLevel(instance.level);
        const double start = p.playedLevel;
        // Stored before the samples are made, while start keeps the old level for the ramp; the
        // next block begins where this one ends.
        p.playedLevel = target;
        // A part that was silent and stays silent is skipped whole, so its phase and noise stand
        // still. One falling to zero still renders this block as its fade.
        if (target <= 0.0 && start <= 0.0)
            continue;
        const bool chute = p.algorithm->voice == "chute";
        const double rough = std::clamp(p.role("roughness", 0.3), 0.0, 1.0);
        const double rpm = std::clamp(p.role("rpm", 900.0), 0.0, 20000.0);
        // Firings per second, each cylinder firing once in two turns: 6000 rpm with 8 cylinders is
        // 100 turns x 8 / 2 = 400 Hz. Below 300 rpm the pitch stays at that of 300, which is 20 Hz
        // for 8 cylinders.
        const double firing = std::max(rpm, 300.0) / 60.0 * p.algorithm->cylinders / 2.0;
        const bool stopped = p.stoppedChute();
        const double intensity = std::clamp(p.role("intensity", 0.5), 0.0, 1.0);
        // An engine grows louder as it revs up under load: from its idle level at idle to its
        // whole level at full revs (the palette gives the idle level, or how much of the level
        // the load scales).
        const double load = std::clamp((rpm - kIdleRpm) / (kFullLoadRpm - kIdleRpm), 0.0, 1.0);
        // An "idleLevel" role wins; otherwise a loadScale of 0.25 gives 0.75. With neither role
        // the result is 1, and loudness does not depend on rpm.
        const double idleLevel = std::clamp(p.role("idleLevel", 1.0 - std::clamp(p.role("loadScale", 0.0), 0.0, 1.0)), 0.0, 1.0);
        // At 4500 rpm the load is 3500 / 7000 = 0.5, so an idle level of 0.4 gives 0.4 + 0.6 x 0.5
        // = 0.7. A chute has no load and plays at its whole level.
        const double loudness = chute ? 1.0 : idleLevel + (1.0 - idleLevel) * load;
        for (int i = 0; i < n; ++i) {
            // The noise position lasts across calls, so n need not be a multiple of the plug-in's
            // block: 1024 samples use four blocks, and 300 leave part of the second for the next
            // call.
            if (p.noiseUsed >= kBlock) {
                float* outputs[1] = {p.noise};
                if (p.noiseProcess != nullptr)
                    p.noiseProcess(p.noiseMemory.data(), nullptr, outputs);
                else
                    std::fill(p.noise, p.noise + kBlock, 0.0f);
                p.noiseUsed = 0;
            }
            const double noise = std::tanh(static_cast<double>(p.noise[p.noiseUsed++]));
            double sample;
            if (chute) {
                sample = stopped ? 0.0 : noise * intensity;
            } else {
                p.phase += firing / _sampleRate;
                // Wrapped to the fraction, which leaves the sines unchanged because the harmonics
                // are whole multiples, and keeps precision over a long run.
                p.phase -= std::floor(p.phase);
                double tone = 0.0;
                for (int h = 1; h <= 4; ++h)
                    tone += std::sin(kTwoPi * h * p.phase) / h;
                sample = (1.0 - rough) * tone / kTonePeak + rough * noise;
            }
            // The i + 1 makes the last sample land on the target: from 0.2 to 0.6 over four
            // samples gives 0.3, 0.4, 0.5 and 0.6.
            const double level = start + (target - start) * (i + 1) / n;
            out[i] += static_cast<float>(sample * loudness * level);
            // Adds the level without the loudness, which is at most 1, so the sum is an upper
            // bound on what the parts can reach together.
            _levelSum[static_cast<std::size_t>(i)] += level;
        }
    }
    for (int i = 0; i < n; ++i) {
        const double sum = _levelSum[static_cast<std::size_t>(i)];
        // Parts at 0.8 and 0.7 sum to 1.5 and could peak there; dividing by 1.5 brings that peak
        // to 1. Sums up to 1 are left alone, so a single part is not altered.
        if (sum > 1.0)
            out[i] = static_cast<float>(out[i] / sum);
    }
}

// Renders straight into the caller's buffer without OpenAL. It advances the same phase, noise and
// levels as the render thread, so samples taken here are missing from what that thread plays.
std::int32_t SynthCore::renderInstance(std::int32_t handle, float* out, int n) {
    std::lock_guard<std::mutex> lock(_mutex);
    Instance* instance = find(handle);
    if (instance == nullptr)
        return kOutOfRange;
    renderLocked(*instance, out, n);
    return kSynthOk;
}

void SynthCore::renderLoop() {
    std::vector<float> mix(kBufferSamples);
    std::vector<std::int16_t> pcm(kBufferSamples);
    // Held through a whole pass and released only in the waits at the end, so calls from outside
    // see the instances between passes and not half rendered.
    std::unique_lock<std::mutex> lock(_mutex);
    while (_running) {
        // Cleared before rendering, as this pass picks up the changes made so far; one made during
        // the wait sets it again.
        _changed = false;
        bool sounding = false;
        for (auto& entry : _instances) {
            Instance& instance = *entry.second;
            if (instance.source == 0)
                continue;
            auto fill = [&](ALuint buffer) {
                renderLocked(instance, mix.data(), kBufferSamples);
                for (int i = 0; i < kBufferSamples; ++i)
                    pcm[static_cast<std::size_t>(i)] =
                        static_cast<std::int16_t>(std::clamp(mix[static_cast<std::size_t>(i)], -1.0f, 1.0f) * 32000.0f);
                // The size is in bytes, two per sample. Mono matters: OpenAL places only mono
                // sources in space.
                alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), kBufferSamples * 2, _sampleRate);
                alSourceQueueBuffers(instance.source, 1, &buffer);
            };
            if (!instance.queued) {
                for (ALuint buffer : instance.buffers)
                    fill(buffer);
                instance.queued = true;
            }
            ALint processed = 0;
            alGetSourcei(instance.source, AL_BUFFERS_PROCESSED, &processed);
            // Played buffers come off in the order they were queued, and each goes back to the end
            // with new samples, so the number in circulation stays at three.
            while (processed-- > 0) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(instance.source, 1, &buffer);
                fill(buffer);
            }
            ALint state = AL_INITIAL;
            alGetSourcei(instance.source, AL_SOURCE_STATE, &state);
            // A source does not play before its first start and stops by itself when its queue
            // runs out, as happens during a long silence; this starts it again after the refill.
            if (state != AL_PLAYING)
                alSourcePlay(instance.source);
            // Asked after the refills, when playedLevel already describes the newest buffer.
            sounding = sounding || instance.sounding();
        }
        // Wakes waitUntilQuiet, which can test the new levels once the wait below lets go of the
        // mutex.
        _rendered.notify_all();
        // While something sounds the queue is topped up every 10 ms (every 100 ms while the
        // device holds it: three queued buffers outlast that); while all is silent the queued
        // silence plays out and the thread sleeps until a level or a part changes.
        if (sounding)
            _wake.wait_for(lock, std::chrono::milliseconds(deviceHeld() ? kHeldPollMs : kPollMs), [this] { return !_running; });
        else
            _wake.wait(lock, [this] { return !_running || _changed; });
    }
}

} // namespace VykPlatform::Synth
