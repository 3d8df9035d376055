#pragma once
// The human driver of a car: when made it binds the player's car mapping to the car's virtual
// input device, and from then on the input subsystem writes the player's device values into the
// car's channels on every input update. Its tick does nothing: no state, timers or aids stand
// between the player's controls and the car.
//
// Destroying the driver does not unbind the car's device: the binding lives in the device and
// ends with the car or with the next mapping bound to it.

#include <memory>
#include <string>

#include "files/scripts/vid_mapping.h"
#include "track/car_driver.h"

namespace VykInput {
class VirtualInputDevice;
}

namespace VykVORNX {

class InputVehicleInterface {
public:
    virtual ~InputVehicleInterface() = default;
    virtual void attach() = 0;
    virtual void reset() = 0;
};

// Binds a copy of a mapping to a car's device.
class InputCarInterface : public InputVehicleInterface {
public:
    InputCarInterface(VykInput::VirtualInputDevice* device, const VykInput::VIDMapping& mapping);
    // Drops what the device was bound to, then binds the mapping's entries by channel name.
    void attach() override;
    // Empties every binding of the device; it receives nothing until bound again.
    void reset() override;

    const VykInput::VIDMapping& getMapping() const { return _mapping; }

private:
    VykInput::VirtualInputDevice* _device;  // not owned
    VykInput::VIDMapping _mapping;
};

class InputCarDriver : public VykTrack::CarDriver {
public:
    // Binds the player's car mapping (the built-in default without a player) to the car's
    // input device. ownerData is kept for the owner and not used here.
    InputCarDriver(const std::string& firstText, const std::string& secondText, void* ownerData,
                   VykDynamics::BaseCarInterface* car);
    ~InputCarDriver() override;

    void tick() override {}

    InputCarInterface* getInterface() const { return _interface.get(); }
    void* getOwnerData() const { return _ownerData; }

private:
    std::unique_ptr<InputCarInterface> _interface;
    void* _ownerData;
};

} // namespace VykVORNX
