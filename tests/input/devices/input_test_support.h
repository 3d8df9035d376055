#pragma once
// Shared set-up of the input tests: a master clock whose step the test chooses, and input
// devices made over scripted DirectInput devices.

#include <cmath>
#include <memory>
#include <string>

#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"
#include "input/devices/win32_input_device.h"
#include "platform/dinput/scripted_input.h"

namespace VykInputTest {

// A master clock that advances by the step the test asks for.
class StepClock {
public:
    StepClock() { clock.start(); }
    void step(float seconds)
    {
        time.ms += std::llround(double(seconds) * 1000.0);
        clock.tick();
    }
    float current() const { return clock.getStep(); }

private:
    struct Time : VykTime::MasterClockImplementation {
        std::int64_t ms = 0;
        std::int64_t getElapsedMilliseconds() const override { return ms; }
        std::int64_t getMilliseconds() const override { return ms; }
        std::int64_t getMicroseconds() const override { return ms * 1000; }
    };
    Time time;
    VykTime::MasterClock clock{time};
};

// Makes the input device of a scripted description, as the input subsystem would.
inline std::unique_ptr<VykInput::Win32InputDevice> makeDevice(VykDInput::ScriptedInputSystem& system,
                                                               const VykDInput::InputGuid& guid)
{
    std::unique_ptr<VykDInput::DirectInput> di;
    VykDInput::DirectInputCreateEx(nullptr, VykDInput::DIRECTINPUT_VERSION, &di);
    std::unique_ptr<VykDInput::DirectInputDevice> d;
    di->CreateDeviceEx(guid, &d);
    const std::string name = system.description(guid)->instance.tszInstanceName;
    return std::make_unique<VykInput::Win32InputDevice>(name, guid, std::move(d), nullptr);
}

} // namespace VykInputTest

namespace VykInputTest {

// An input device whose events the test sends itself.
class FakeDevice : public VykInput::InputDevice {
public:
    explicit FakeDevice(std::string name = "Fake") : InputDevice(std::move(name)) {}

    int32_t add(const std::string& channelName, int32_t type, int32_t minimum = 0, int32_t maximum = 0,
                int32_t objectKind = VykInput::kObjectButton, int32_t inputId = 0)
    {
        const int32_t channelId = int32_t(channels.size());
        channels.push_back(std::make_unique<VykInput::InputChannelDescriptor>(channelName, objectKind, inputId, type,
                                                                              minimum, maximum, channelId));
        return channelId;
    }
    void setKind(int32_t k) { kind = k; }
    void setSubtype(int32_t s) { subtype = s; }
    void send(int32_t channelId, int32_t value)
    {
        for (VykInput::DeviceEventQueue* queue : eventQueues) queue->emplace_back(id, channelId, value);
    }
    void poll() override {}
};

} // namespace VykInputTest
