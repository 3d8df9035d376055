/*
 * Turns a driver's decisions into writes on the channels of one virtual input device. Every
 * control call ends in setButton, which stores an integer, or in setAxis, which hands a float to
 * the channel's raw setter. Nothing is cached or limited here, so the device holds the values.
 */
#include "game/ai/ai_car_interface.h"

#include "core/error.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "input/devices/virtual_input_device.h"

namespace VykAi {

namespace Channel = VykDynamics::CarChannel;

// The null test comes first, so the channel count is read only through a non-null pointer.
AiCarInterface::AiCarInterface(VykInput::VirtualInputDevice* device) : _device(device) {
    if (device == nullptr || device->getChannelCount() < Channel::kCount)
        throw VykError::Error("null Car Interface pointer from ctor", "AiCarDriver", "AiCarDriver()");
}

void AiCarInterface::setButton(std::int32_t channel, std::int32_t value) {
    _device->getChannel(channel).intValue = value;
}

void AiCarInterface::setAxis(std::int32_t channel, float value) { _device->getChannel(channel).setRawValue(value); }

// Traction control and the three axes are left out and keep their last value. The line lock is in
// the list, so holding it takes a new setLineLock(true) after this call in each tick.
void AiCarInterface::releaseButtons() {
    for (std::int32_t channel : {Channel::kReset, Channel::kUpshift, Channel::kDownshift, Channel::kFuelFlowRate,
                                 Channel::kIgnition, Channel::kParachute, Channel::kLineLock})
        setButton(channel, 0);
}

void AiCarInterface::setThrottle(float value) { setAxis(Channel::kAcceleration, value); }
void AiCarInterface::setBrake(float value) { setAxis(Channel::kBrake, value); }
void AiCarInterface::setSteering(float value) { setAxis(Channel::kSteering, value); }
void AiCarInterface::setTractionControl(std::int32_t value) { setButton(Channel::kTractionControl, value); }
void AiCarInterface::pressUpshift() { setButton(Channel::kUpshift, 1); }
void AiCarInterface::pressDownshift() { setButton(Channel::kDownshift, 1); }
void AiCarInterface::pressReset() { setButton(Channel::kReset, 1); }
void AiCarInterface::pressIgnition() { setButton(Channel::kIgnition, 1); }
void AiCarInterface::pressParachute() { setButton(Channel::kParachute, 1); }
void AiCarInterface::pressFuelFlowRate() { setButton(Channel::kFuelFlowRate, 1); }
void AiCarInterface::setLineLock(bool on) { setButton(Channel::kLineLock, on ? 1 : 0); }

} // namespace VykAi
