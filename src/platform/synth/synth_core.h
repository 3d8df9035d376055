#pragma once
// SynthCore: our small engine-sound synthesizer.
//
// Palettes are text files of our own (parsePalette): each names algorithms, their voice model
// (an engine or a chute), their controllers (name, minimum, maximum, default) and the role each
// controller plays in the voice (level, rpm, roughness, idleLevel or loadScale, ...): an engine's
// note is pitched by its rpm, and its loudness rises with the rpm from its idle level (or one
// less its load scale) at idle to its whole level at full revs. An instance has three parts that
// play algorithms chosen by name; a render thread mixes every instance into an OpenAL source
// placed by its 3D buffer, on the device the sound library opened, topping its queue up every
// 10 ms while anything sounds and sleeping while everything is silent. Noise comes from the
// unit-generator plug-in registered with registerPlugins (SCUG_Entry), loaded with dlopen by
// absolute path from the install folder only.
//
// All operations may be called from the game's thread; the render thread shares the instance
// state under one mutex.

#include "platform/synth/scug_plugin.h"
#include "platform/synth/synth_library.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VykPlatform::Synth {

struct ControllerSpec {
    std::string name;
    double minimum = 0.0;
    double maximum = 1.0;
    double value = 0.0;
    std::string role;  // "" for a controller the voice does not read
};

struct Algorithm {
    std::string name;
    std::string voice = "engine";  // "engine" or "chute"
    int cylinders = 8;
    int noiseType = 1;
    std::vector<ControllerSpec> controllers;
};

// Parses a palette text; false with a message naming the line on an error.
bool parsePalette(const std::string& text, std::vector<Algorithm>& out, std::string& error);

// A loaded unit-generator plug-in.
class UnitGeneratorPlugin {
public:
    // dlopen of an absolute path; null with the reason when it cannot be used.
    static std::unique_ptr<UnitGeneratorPlugin> load(const std::string& absolutePath, std::string& error);
    ~UnitGeneratorPlugin();
    const ScugModuleDescriptor& module() const { return _module; }
    ScugFunction function(int selector) const { return _entry != nullptr ? _entry(selector) : nullptr; }

private:
    UnitGeneratorPlugin() = default;
    void* _library = nullptr;
    ScugEntryFunction _entry = nullptr;
    ScugModuleDescriptor _module{};
};

class SynthCore : public SynthLibrary {
public:
    static SynthCore& instance();

    std::int32_t initialize(const InitializationRecord& init, const DeviceRecord& device) override;
    std::int32_t registerPlugins(const char* folder, const char* file) override;
    std::int32_t loadPalette(std::int32_t slot, const char* path, const char* password) override;
    std::int32_t createInstance(const CreationRecord& record, std::int32_t* handle) override;
    std::int32_t setInstanceLevel(std::int32_t handle, std::int32_t level) override;
    std::int32_t assignAlgorithm(std::int32_t handle, std::int32_t part, std::int32_t preset, const char* algorithm) override;
    std::int32_t start(std::int32_t* status) override;
    std::int32_t getPartInfo(std::int32_t handle, std::int32_t part, PartInfo* out) override;
    std::int32_t getPartControllerInfo(std::int32_t handle, std::int32_t part, std::int32_t index, ControllerInfo* out) override;
    std::int32_t setPartControllerValue(std::int32_t handle, std::int32_t part, std::int32_t index, double value) override;
    std::int32_t releasePart(std::int32_t handle, std::int32_t part, std::int32_t flags) override;
    std::int32_t get3DBuffer(std::int32_t handle, Buffer3D** out) override;
    std::int32_t setPosition(std::int32_t handle, float x, float y, float z) override;
    std::int32_t setVelocity(std::int32_t handle, float x, float y, float z) override;
    std::int32_t deleteInstance(std::int32_t handle) override;
    std::int32_t close() override;

    // Returns once every instance's parts have rendered their fade to silence (after a mute),
    // or after maxMilliseconds, or at once when nothing renders.
    void waitUntilQuiet(int maxMilliseconds) override;

    // Renders n mono samples of an instance without playing them (tests and benchmarks).
    std::int32_t renderInstance(std::int32_t handle, float* out, int n);
    const UnitGeneratorPlugin* plugin() const { return _plugin.get(); }

    ~SynthCore() override;

private:
    struct Part;
    struct Instance;
    class InstanceBuffer;
    SynthCore() = default;
    Instance* find(std::int32_t handle);
    void renderLoop();
    void renderLocked(Instance& instance, float* out, int n);
    void stopThread();
    void wakeLocked();  // with _mutex held: something may sound now

    std::mutex _mutex;
    bool _initialized = false;
    bool _running = false;
    int _sampleRate = 22050;
    std::unique_ptr<UnitGeneratorPlugin> _plugin;
    std::map<std::string, Algorithm> _algorithms;
    std::map<std::int32_t, std::unique_ptr<Instance>> _instances;
    std::int32_t _nextHandle = 1;
    std::vector<double> _levelSum;  // per sample of the block being rendered: the parts' summed level
    std::thread _thread;
    std::condition_variable _wake;      // the render thread's: a change, or the stop
    std::condition_variable _rendered;  // waitUntilQuiet's: a pass of the render thread ended
    bool _changed = false;              // a level or part changed since the last pass
};

} // namespace VykPlatform::Synth
