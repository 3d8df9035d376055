/*
 * Copies the player's car mapping and binds it to a car's input device, all within the driver's
 * constructor. The interface object it keeps can later clear that binding or make it again from
 * its own copy.
 */
#include "input/player/input_car_driver.h"

#include "dynamics/core/base_car_interface.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "input/devices/vid_mapper.h"
#include "input/player/player.h"

namespace VykVORNX {

InputCarInterface::InputCarInterface(VykInput::VirtualInputDevice* device, const VykInput::VIDMapping& mapping)
    : _device(device)
{
    _mapping.setDeviceMappings(mapping.getDeviceMappings());
}

void InputCarInterface::attach()
{
    if (_device != nullptr) VykInput::VIDMapper().createMapping(*_device, _mapping);
}

void InputCarInterface::reset()
{
    if (_device != nullptr) _device->resetMappings();
}

InputCarDriver::InputCarDriver(const std::string& firstText, const std::string& secondText, void* ownerData,
                               VykDynamics::BaseCarInterface* car)
    : CarDriver(firstText, secondText, car), _ownerData(ownerData)
{
    Player* player = Player::getSingletonPtr();
    const VykInput::VIDMapping mapping =
        player != nullptr ? player->getCarVIDMapping() : Player::getDefaultCarVIDMapping();
    // Without a car the device is null: attach and reset then do nothing, but the driver still
    // gets its interface.
    VykInput::VirtualInputDevice* device = car != nullptr ? car->getInputDevice() : nullptr;
    _interface = std::make_unique<InputCarInterface>(device, mapping);
    _interface->attach();
}

InputCarDriver::~InputCarDriver() = default;

} // namespace VykVORNX
