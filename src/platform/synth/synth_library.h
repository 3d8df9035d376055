#pragma once
// Our engine-sound synthesizer, as the game's synthesizer driver calls it.
//
// SynthLibrary is the call interface, one operation for each call the synthesizer driver makes;
// every operation answers a 32-bit result, negative on failure (SynthError). An
// instance has three parts; each part plays an algorithm chosen by name from the loaded palettes
// ("Dragster", "ProStock", "parachute") and offers named controllers that take doubles. Each
// instance has an output level 0..127 and a 3D buffer that places it in the world.
//
// Implementations: SynthCore (synth_core.h) renders the algorithms with unit-generator plug-ins
// loaded through SCUG_Entry and plays through OpenAL; RecordingSynthLibrary
// (recording_synth_library.h) records every call as a line of text for the tests.

#include <cstdint>
#include <string>

namespace VykPlatform::Synth {

enum SynthError : std::int32_t {
    kSynthOk = 0,
    kGenericError = -1,
    kFirstError = -10000,
    kAlreadyInitialized = -9999,
    kNotInitialized = -9998,
    kCouldntCreateObject = -9997,
    kAudioInit = -9996,
    kMemoryError = -9994,
    kFileError = -9993,
    kOutOfRange = -9992,
    kFileNotFound = -9991,
    kControllerNotFound = -9989,
    kPaletteNotInitialized = -9988,
    kErrorsReadingPalette = -9987,
    kPartNotAllocated = -9982,
    kAlgorithmNotFound = -9981,
    kPartOutOfRange = -9980,
    kInvalidArgument = -9975,
};

// Ordinal 30's records.
struct InitializationRecord {
    std::int32_t sampleRate = 22050;  // Hz
    std::int32_t outputEnabled = 1;
};
struct DeviceRecord {
    void* window = nullptr;       // the game window's handle
    void* audioDevice = nullptr;  // the sound library's open device, which the synthesizer shares
    std::int32_t mode = 2;
};
// Ordinal 4's record.
struct CreationRecord {
    std::int32_t voices = 16;
    std::int32_t flags = 257;
};
struct PartInfo {
    std::int32_t controllerCount = 0;
};
struct ControllerInfo {
    char name[64] = {};
    double minimum = 0.0;
    double maximum = 0.0;
    double value = 0.0;
};

// The 3D placement of an instance (64 bytes).
struct Buffer3DParameters {
    std::uint32_t size = 64;
    float position[3] = {};  // ft, relative to the listener or absolute
    float velocity[3] = {};
    std::uint32_t insideConeAngle = 360;
    std::uint32_t outsideConeAngle = 360;
    float coneOrientation[3] = {0.0f, 0.0f, 1.0f};
    std::int32_t outsideConeVolume = 0;
    float minDistance = 40.0f;
    float maxDistance = 1.0e9f;
    std::uint32_t mode = 0;
};
static_assert(sizeof(Buffer3DParameters) == 64, "the 3D placement record is 64 bytes");

class Buffer3D {
public:
    virtual ~Buffer3D() = default;
    virtual std::int32_t setAllParameters(const Buffer3DParameters& parameters, std::int32_t apply) = 0;
};

class SynthLibrary {
public:
    virtual ~SynthLibrary() = default;
    virtual std::int32_t initialize(const InitializationRecord& init, const DeviceRecord& device) = 0;
    // Folder and file: 256-character buffers, zero-padded.
    virtual std::int32_t registerPlugins(const char* folder, const char* file) = 0;
    virtual std::int32_t loadPalette(std::int32_t slot, const char* path, const char* password) = 0;
    virtual std::int32_t createInstance(const CreationRecord& record, std::int32_t* handle) = 0;
    virtual std::int32_t setInstanceLevel(std::int32_t handle, std::int32_t level) = 0;
    virtual std::int32_t assignAlgorithm(std::int32_t handle, std::int32_t part, std::int32_t preset,
                                         const char* algorithm) = 0;
    virtual std::int32_t start(std::int32_t* status) = 0;
    virtual std::int32_t getPartInfo(std::int32_t handle, std::int32_t part, PartInfo* out) = 0;
    virtual std::int32_t getPartControllerInfo(std::int32_t handle, std::int32_t part, std::int32_t index,
                                               ControllerInfo* out) = 0;
    virtual std::int32_t setPartControllerValue(std::int32_t handle, std::int32_t part, std::int32_t index,
                                                double value) = 0;
    virtual std::int32_t releasePart(std::int32_t handle, std::int32_t part, std::int32_t flags) = 0;
    virtual std::int32_t get3DBuffer(std::int32_t handle, Buffer3D** out) = 0;
    virtual std::int32_t setPosition(std::int32_t handle, float x, float y, float z) = 0;
    virtual std::int32_t setVelocity(std::int32_t handle, float x, float y, float z) = 0;
    virtual std::int32_t deleteInstance(std::int32_t handle) = 0;
    virtual std::int32_t close() = 0;
    // Returns once the parts have rendered the levels last set (a mute has faded out), at the
    // latest after maxMilliseconds; a library that renders nothing returns at once.
    virtual void waitUntilQuiet(int maxMilliseconds) = 0;
};

} // namespace VykPlatform::Synth
