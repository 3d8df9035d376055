// The call-recording synthesizer.

#include "platform/synth/recording_synth_library.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace VykPlatform::Synth {

namespace {

// Stands in for a real synthesizer without making any sound. A call works out a result from a
// small model of instances, parts and controllers, passes it through answer(), where the failures
// map can replace it, and then appends one line to calls. Model changes that depend on the outcome
// are made only when the final result is zero or more, so a forced failure leaves the model as it
// was. Buffers handed out by get3DBuffer write into the same list, which keeps their calls in
// order with the rest.
std::string number(double v) {
    char text[32];
    // Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives
    // "1.23457e+06", so values that differ beyond the sixth digit look the same in the trace.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

// One buffer belongs to one instance and is destroyed with it, so a pointer from get3DBuffer ends
// with deleteInstance or close.
class RecordingSynthLibrary::RecordingBuffer : public Buffer3D {
public:
    RecordingBuffer(RecordingSynthLibrary& owner, std::int32_t handle) : _owner(owner), _handle(handle) {}
    std::int32_t setAllParameters(const Buffer3DParameters& p, std::int32_t apply) override {
        // The "25." prefix ties the line to get3DBuffer, whose ordinal is 25. This call does not
        // go through answer(), so a failure set for 25 affects only the fetching of the buffer.
        _owner.record("25.SetAllParameters " + std::to_string(_handle) + " size=" + std::to_string(p.size) + " pos=(" +
                      number(p.position[0]) + "," + number(p.position[1]) + "," + number(p.position[2]) + ") vel=(" +
                      number(p.velocity[0]) + "," + number(p.velocity[1]) + "," + number(p.velocity[2]) + ") cone=" +
                      std::to_string(p.insideConeAngle) + "/" + std::to_string(p.outsideConeAngle) + " min=" +
                      number(p.minDistance) + " max=" + number(p.maxDistance) + " mode=" + std::to_string(p.mode) +
                      " apply=" + std::to_string(apply));
        return kSynthOk;
    }

private:
    RecordingSynthLibrary& _owner;
    std::int32_t _handle;
};

// Part names start empty, which matches none of the algorithms the constructor defines, so a fresh
// part has no controllers.
struct RecordingSynthLibrary::Instance {
    std::string parts[3];
    // Controller names may hold slashes themselves: "0/s4/idleQuality" is part 0, controller
    // "s4/idleQuality". Assigning another algorithm to the part does not clear its entries.
    std::map<std::string, double> values;  // "part/name"
    std::unique_ptr<RecordingBuffer> buffer;
};

RecordingSynthLibrary::RecordingSynthLibrary() {
    // A controller's index is its place in the list, so the order matters: here 0 is "volume" and
    // 1 is "throttle". Names are matched exactly, including case.
    defineAlgorithm("Dragster", {"volume", "throttle", "idleVolume", "s4/idleQuality", "volumetricLevel", "burnoutLevel",
                                 "endOfRun", "s4/endOfRunRate", "whrrr", "wrrrLevel", "rpmT60Down", "secondFuelPump",
                                 "res1Freq", "res1Gain", "res2Freq", "res2Gain"});
    defineAlgorithm("parachute", {"Volume", "intensity", "eventDuration", "pTrigger", "PP1/trigger", "PP1/stop",
                                  "PP1/env_D", "PP1/maxEventCount", "PP1/volume"});
    defineAlgorithm("ProStock",
                    {"Volume", "Rpm", "throttle", "s3/numCylinders", "subpatch4/subpatch3/freq1",
                     "subpatch4/subpatch3/freq2", "s3/s/grungeLevel", "s3/s/turbulenceVolume", "s3/s/turbulenceSelect",
                     "s3/s/sR/stereoResTuning", "s3/s/formantVolume", "rpmT60Up", "rpmT60Down", "loadIntensityScale",
                     "s3/s/killEngine", "KillPistons", "EnableAllPistons", "Damage", "xfadeLoopT60", "xfadeLoopVolume",
                     "xfadeLoopFineTune", "cameraHeight", "bassBoostVolumeEngine", "s3/s/headerVolume",
                     "onOffInternalView", "onOffXfadeLoop", "onOffBassBoost", "bassBoostFreqEngine", "s3/s/buzzsaw",
                     "s3/s/revLimitEnable", "s3/srevLimitThreshold", "s3/s/buzzQuality"});
}

// Defined here because the map's unique_ptr needs the complete Instance type to destroy it, and
// the header only declares that type.
RecordingSynthLibrary::~RecordingSynthLibrary() = default;

void RecordingSynthLibrary::defineAlgorithm(const std::string& name, std::vector<std::string> controllers) {
    // Replaces any earlier list of that name. Parts keep the algorithm's name and look it up on
    // each use, so a part already assigned sees the new list at once.
    _algorithms[name] = std::move(controllers);
}

std::string RecordingSynthLibrary::trace() const {
    std::string text;
    // Each line ends in a newline, the last one too; with no calls the text is empty.
    for (const std::string& line : calls)
        text += line + "\n";
    return text;
}

// With failures holding 49 -> -3, setInstanceLevel returns and records -3 even for a known handle.
// The entry stays in force until it is removed from the map.
std::int32_t RecordingSynthLibrary::answer(int ordinal, std::int32_t result) {
    auto it = failures.find(ordinal);
    return it != failures.end() ? it->second : result;
}

RecordingSynthLibrary::Instance* RecordingSynthLibrary::find(std::int32_t handle) {
    auto it = _instances.find(handle);
    return it != _instances.end() ? it->second.get() : nullptr;
}

const std::vector<std::string>* RecordingSynthLibrary::controllersOf(std::int32_t handle, std::int32_t part) {
    Instance* instance = find(handle);
    // The range is checked before parts is indexed. A null return covers an unknown handle, a bad
    // part and a part without a defined algorithm alike; callers choose their own error code for
    // it.
    if (instance == nullptr || part < 0 || part > 2)
        return nullptr;
    auto it = _algorithms.find(instance->parts[part]);
    return it != _algorithms.end() ? &it->second : nullptr;
}

std::int32_t RecordingSynthLibrary::initialize(const InitializationRecord& init, const DeviceRecord& device) {
    // The result is settled before the line is recorded, so the trace shows what the caller
    // received.
    const std::int32_t result = answer(30, _initialized ? kAlreadyInitialized : kSynthOk);
    record("30 initialize rate=" + std::to_string(init.sampleRate) + " output=" + std::to_string(init.outputEnabled) +
           " window=" + (device.window != nullptr ? "set" : "null") + " device=" +
           (device.audioDevice != nullptr ? "set" : "null") + " mode=" + std::to_string(device.mode) + " -> " +
           std::to_string(result));
    if (result >= 0) {
        _initialized = true;
        // Handle 0 cannot clash with a created instance, because _nextHandle starts at 1, and
        // deleteInstance refuses it by default.
        _instances[0] = std::make_unique<Instance>();  // the default instance
    }
    return result;
}

std::int32_t RecordingSynthLibrary::registerPlugins(const char* folder, const char* file) {
    // Nothing is loaded: the folder and file serve only the trace.
    const std::int32_t result = answer(58, kSynthOk);
    record("58 registerPlugins " + std::string(folder) + " " + file + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::loadPalette(std::int32_t slot, const char* path, const char* password) {
    // The palette file is not opened and adds no algorithms; assignAlgorithm knows only those
    // given to defineAlgorithm.
    const std::int32_t result = answer(31, kSynthOk);
    record("31 loadPalette " + std::to_string(slot) + " " + path + " \"" + password + "\" -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::createInstance(const CreationRecord& record_, std::int32_t* handle) {
    std::int32_t result = answer(4, kSynthOk);
    // A forced failure uses up no handle, so the next successful call still gets the following
    // number.
    if (result >= 0) {
        *handle = _nextHandle++;
        _instances[*handle] = std::make_unique<Instance>();
    }
    // The handle is read only on success, since a failed call leaves the caller's variable
    // unwritten.
    record("4 createInstance voices=" + std::to_string(record_.voices) + " flags=" + std::to_string(record_.flags) +
           " -> " + std::to_string(result) + (result >= 0 ? " handle " + std::to_string(*handle) : std::string()));
    return result;
}

std::int32_t RecordingSynthLibrary::setInstanceLevel(std::int32_t handle, std::int32_t level) {
    const std::int32_t result = answer(49, find(handle) != nullptr ? kSynthOk : kOutOfRange);
    record("49 setInstanceLevel " + std::to_string(handle) + " " + std::to_string(level) + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::assignAlgorithm(std::int32_t handle, std::int32_t part, std::int32_t preset,
                                                    const char* algorithm) {
    Instance* instance = find(handle);
    std::int32_t result = kSynthOk;
    // The order of the tests decides the code: an unknown handle with a bad part and an unknown
    // algorithm answers kOutOfRange.
    if (instance == nullptr)
        result = kOutOfRange;
    else if (part < 0 || part > 2)
        result = kPartOutOfRange;
    else if (_algorithms.count(algorithm) == 0)
        result = kAlgorithmNotFound;
    result = answer(44, result);
    if (result >= 0)
        instance->parts[part] = algorithm;
    record("44 assignAlgorithm " + std::to_string(handle) + " " + std::to_string(part) + " " + std::to_string(preset) +
           " " + algorithm + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::start(std::int32_t* status) {
    // The caller's status receives startStatus even when the result is a forced failure.
    const std::int32_t result = answer(11, kSynthOk);
    *status = startStatus;
    record("11 start -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::getPartInfo(std::int32_t handle, std::int32_t part, PartInfo* out) {
    const auto* controllers = controllersOf(handle, part);
    const std::int32_t result = answer(70, controllers != nullptr ? kSynthOk : kPartNotAllocated);
    // The count comes from the model and not from the result, so a forced failure on a valid part
    // still reports its real count.
    out->controllerCount = controllers != nullptr ? static_cast<std::int32_t>(controllers->size()) : 0;
    if (recordLookups)
        record("70 getPartInfo " + std::to_string(handle) + " " + std::to_string(part) + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::getPartControllerInfo(std::int32_t handle, std::int32_t part, std::int32_t index,
                                                          ControllerInfo* out) {
    const auto* controllers = controllersOf(handle, part);
    std::int32_t result = kSynthOk;
    if (controllers == nullptr || index < 0 || index >= static_cast<std::int32_t>(controllers->size()))
        result = kOutOfRange;
    result = answer(69, result);
    *out = ControllerInfo();
    // A name too long for the field is cut to fit and stays terminated.
    if (result >= 0)
        std::snprintf(out->name, sizeof out->name, "%s", (*controllers)[static_cast<std::size_t>(index)].c_str());
    if (recordLookups)
        record("69 getPartControllerInfo " + std::to_string(handle) + " " + std::to_string(part) + " " +
               std::to_string(index) + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::setPartControllerValue(std::int32_t handle, std::int32_t part, std::int32_t index,
                                                           double value) {
    const auto* controllers = controllersOf(handle, part);
    // An index that names no controller appears by number: with "Dragster", which has 16, index 1
    // is traced as "throttle" and index 16 as "#16".
    std::string name = "#" + std::to_string(index);
    std::int32_t result = kControllerNotFound;
    if (controllers != nullptr && index >= 0 && index < static_cast<std::int32_t>(controllers->size())) {
        name = (*controllers)[static_cast<std::size_t>(index)];
        result = kSynthOk;
    }
    result = answer(67, result);
    // Only accepted values are stored, so lastValue keeps the previous one after a forced failure,
    // while the trace still shows the attempt.
    if (result >= 0)
        find(handle)->values[std::to_string(part) + "/" + name] = value;
    record("67 set " + std::to_string(handle) + " " + std::to_string(part) + " " + name + "=" + number(value) + " -> " +
           std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::releasePart(std::int32_t handle, std::int32_t part, std::int32_t flags) {
    // Neither handle nor part is checked, and the part's algorithm and values stay as they were.
    const std::int32_t result = answer(37, kSynthOk);
    record("37 releasePart " + std::to_string(handle) + " " + std::to_string(part) + " " + std::to_string(flags) + " -> " +
           std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::get3DBuffer(std::int32_t handle, Buffer3D** out) {
    Instance* instance = find(handle);
    std::int32_t result = answer(25, instance != nullptr ? kSynthOk : kOutOfRange);
    *out = nullptr;
    if (result >= 0 && instance != nullptr) {
        // Made on the first request and kept, so later calls for the same instance return the same
        // pointer.
        if (instance->buffer == nullptr)
            instance->buffer = std::make_unique<RecordingBuffer>(*this, handle);
        *out = instance->buffer.get();
    }
    record("25 get3DBuffer " + std::to_string(handle) + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::setPosition(std::int32_t handle, float x, float y, float z) {
    // The handle is not looked up; the position goes into the trace and is stored nowhere else.
    const std::int32_t result = answer(45, kSynthOk);
    record("45 setPosition " + std::to_string(handle) + " " + number(x) + " " + number(y) + " " + number(z) + " -> " +
           std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::setVelocity(std::int32_t handle, float x, float y, float z) {
    const std::int32_t result = answer(47, kSynthOk);
    record("47 setVelocity " + std::to_string(handle) + " " + number(x) + " " + number(y) + " " + number(z) + " -> " +
           std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::deleteInstance(std::int32_t handle) {
    // The default instance counts as out of range here, just like an unknown handle.
    std::int32_t result = answer(8, find(handle) != nullptr && handle != 0 ? kSynthOk : kOutOfRange);
    if (result >= 0)
        _instances.erase(handle);
    record("8 deleteInstance " + std::to_string(handle) + " -> " + std::to_string(result));
    return result;
}

std::int32_t RecordingSynthLibrary::close() {
    const std::int32_t result = answer(50, kSynthOk);
    // The calls so far, the algorithms and _nextHandle survive a close, so instances created
    // afterwards carry on the numbering.
    if (result >= 0) {
        _instances.clear();
        _initialized = false;
    }
    record("50 close -> " + std::to_string(result));
    return result;
}

// NaN also answers for an unknown or deleted handle. Test it with isnan, because NaN compares
// unequal even to itself.
double RecordingSynthLibrary::lastValue(std::int32_t handle, std::int32_t part, const std::string& controller) const {
    auto it = _instances.find(handle);
    if (it == _instances.end())
        return std::numeric_limits<double>::quiet_NaN();
    auto value = it->second->values.find(std::to_string(part) + "/" + controller);
    return value != it->second->values.end() ? value->second : std::numeric_limits<double>::quiet_NaN();
}

} // namespace VykPlatform::Synth
