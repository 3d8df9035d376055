#pragma once
// AiCarInterface: the thin adapter through which every computer driver works a car, by writing
// the channels of the car's virtual input device exactly as a player's mappings do; the car
// reads them on its next step. Axis writes go through the channel's raw-value setter (unclamped;
// the reader clamps); button writes set the channel's integer value directly.
//
// Calling order: a driver calls releaseButtons() first in each tick and makes its presses after,
// so a press lasts exactly one tick unless repeated. Axis values persist until written again.
// The device is the car's; not owned.

#include <cstdint>

namespace VykInput {
class VirtualInputDevice;
}

namespace VykAi {

class AiCarInterface {
public:
    // The device must have the car's sixteen channels (a shorter one is refused with
    // VykError::Error); null is refused too.
    explicit AiCarInterface(VykInput::VirtualInputDevice* device);
    virtual ~AiCarInterface() = default;
    AiCarInterface(const AiCarInterface&) = delete;
    AiCarInterface& operator=(const AiCarInterface&) = delete;

    // "Reset", "Upshift", "Downshift", "FuelFlowRate", "Ignition", "Parachute", "Line Loc" to 0.
    void releaseButtons();
    void setThrottle(float value);
    void setBrake(float value);
    void setSteering(float value);
    void setTractionControl(std::int32_t value);
    void pressUpshift();
    void pressDownshift();
    void pressReset();
    void pressIgnition();
    void pressParachute();
    void pressFuelFlowRate();
    void setLineLock(bool on);

    VykInput::VirtualInputDevice* getDevice() const { return _device; }

private:
    void setButton(std::int32_t channel, std::int32_t value);
    void setAxis(std::int32_t channel, float value);

    VykInput::VirtualInputDevice* _device;
};

} // namespace VykAi
