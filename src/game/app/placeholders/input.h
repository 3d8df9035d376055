#pragma once
// Stand-in for the input subsystem until the real one is swapped in: no devices of its own
// (tests give it some), counts of initialisation, acquisition and release, and the UI
// controller device that the application maps game controllers onto. Replace with the real
// subsystem's header.

#include "core/error.h"
#include "core/subsystem.h"

#include <memory>
#include <string>
#include <vector>

namespace VykApplication {
class Win32Window;
}

namespace VykVORNX::Placeholder {

struct InputChannel {
    int kind = 0;   // 11 x axis, 12 y axis, 23 and 24 buttons, ...
    int index = 0;  // within its device
};

struct InputDevice {
    static constexpr int kGameController = 2;
    int kind = 0;
    std::vector<InputChannel> channels;
};

struct EventProcessingRecord {
    int sourceChannel = -1;
    std::string targets[2];       // virtual channels; the second empty for a single target
    float ranges[2][2] = {{0.0f, 1.0f}, {0.0f, 1.0f}};  // low, high of each target
    bool active = false;
};

class DeviceEventDemultiplexor {
public:
    explicit DeviceEventDemultiplexor(InputDevice* device) : _device(device) {}
    // Merges records into the table, one per source channel index.
    void addRecords(const std::vector<EventProcessingRecord>& records);
    const std::vector<EventProcessingRecord>& getRecords() const { return _records; }
    InputDevice* getDevice() const { return _device; }

private:
    InputDevice* _device;
    std::vector<EventProcessingRecord> _records;
};

// The UI's controller device "UiControler" with its six channels.
struct UiControllerDevice {
    std::string name = "UiControler";
    std::vector<std::string> channels = {"Up", "Down", "Left", "Right", "Button A", "Button B"};
    float repeatInterval = 0.12f;  // s between repeats of a held control
    std::vector<std::unique_ptr<DeviceEventDemultiplexor>> demultiplexors;
};
UiControllerDevice& getUiControllerDevice();

class Win32InputSubsystem : public VykApplication::Subsystem {
public:
    // Throws "Input subsystem singleton already exists" while another exists.
    Win32InputSubsystem();
    ~Win32InputSubsystem() override;
    static Win32InputSubsystem* getSingletonPtr() { return s_instance; }  // no check

    void setWindow(VykApplication::Win32Window* window) { this->window = window; }
    void initialize() { ++initialisations; }
    void acquireAllDevices() { ++acquisitions; acquired = true; }
    void releaseAllDevices() { ++releases; acquired = false; }
    std::vector<InputDevice>& getInputDevices() { return devices; }
    void update(bool repaintOnly) override { (void)repaintOnly; ++updates; }

    VykApplication::Win32Window* window = nullptr;
    std::vector<InputDevice> devices;
    int initialisations = 0;
    int acquisitions = 0;
    int releases = 0;
    int updates = 0;
    bool acquired = false;

private:
    inline static Win32InputSubsystem* s_instance = nullptr;
};

} // namespace VykVORNX::Placeholder
