#pragma once
// A synthesizer that records every call as one line of text ("<ordinal> <operation> <arguments>"
// -> result) and answers from scripted algorithms, for the tests of the synthesizer driver.
// Controller look-ups (ordinals 69 and 70) are answered but recorded only when asked, so traces
// show what the driver sends. Any ordinal can be made to fail with a chosen code.

#include "platform/synth/synth_library.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VykPlatform::Synth {

class RecordingSynthLibrary : public SynthLibrary {
public:
    // Knows "Dragster", "ProStock" and "parachute" with the controllers the game drives.
    RecordingSynthLibrary();
    ~RecordingSynthLibrary() override;

    void defineAlgorithm(const std::string& name, std::vector<std::string> controllers);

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
    void waitUntilQuiet(int maxMilliseconds) override { quietWaits.push_back(maxMilliseconds); }

    std::vector<std::string> calls;
    bool recordLookups = false;
    std::map<int, std::int32_t> failures;  // ordinal -> result to answer instead
    std::int32_t startStatus = 1;          // what start writes
    std::vector<int> quietWaits;           // each waitUntilQuiet's bound, ms (not in the trace)

    // The trace as one text, a line per call.
    std::string trace() const;
    // The value last sent to a controller, by name; NaN when never sent.
    double lastValue(std::int32_t handle, std::int32_t part, const std::string& controller) const;

private:
    struct Instance;
    class RecordingBuffer;
    Instance* find(std::int32_t handle);
    const std::vector<std::string>* controllersOf(std::int32_t handle, std::int32_t part);
    std::int32_t answer(int ordinal, std::int32_t result);
    void record(const std::string& line) { calls.push_back(line); }

    std::map<std::string, std::vector<std::string>> _algorithms;
    std::map<std::int32_t, std::unique_ptr<Instance>> _instances;
    std::int32_t _nextHandle = 1;
    bool _initialized = false;
};

} // namespace VykPlatform::Synth
