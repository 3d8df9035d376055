#pragma once
// A sample car as the game hands it to the vehicle factory: the car file read through the
// resource registry with its tires, as the game reads it, and the game car that gives the
// factory the file's tunable descriptor, its input device and the game's four tires.

#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "dynamics/support/fake_car.h"
#include "files/resources/resource_subsystem.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace VykDynamicsTest {

// The game car of a race car: tires 5, 6, 9 and 10 are the game's right front, left front,
// right rear and left rear.
struct DescribedCar : FakeCar {
    VykResource::TunableCarDescriptor* descriptor = nullptr;
    VykResource::TunableCarDescriptor* getCarDescriptor() override { return descriptor; }
    VykDynamics::BaseTireInterface* getTire(std::int32_t i) override {
        return i >= 0 && i < 4 ? &tires[i] : nullptr;
    }
    FakeTire tires[4] = {FakeTire(5), FakeTire(6), FakeTire(9), FakeTire(10)};
};

// Holds the named car file from the registry (which must exist: a SampleDynamics or the caller's
// own), registering the car and tire loaders first; throws when the file does not load.
class SampleCarFile {
public:
    explicit SampleCarFile(const std::string& name) {
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader(&VykResource::CarDescriptor::load, "car");
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        _descriptor = dynamic_cast<VykResource::CarDescriptor*>(registry->acquire(name));
        if (_descriptor == nullptr)
            throw std::runtime_error("no car file " + name);
        _tunable = std::make_unique<VykResource::TunableCarDescriptor>(*_descriptor);
    }
    ~SampleCarFile() {
        _tunable.reset();
        _descriptor->release();
    }
    SampleCarFile(const SampleCarFile&) = delete;
    SampleCarFile& operator=(const SampleCarFile&) = delete;

    VykResource::TunableCarDescriptor* tunable() const { return _tunable.get(); }

    // Gives the game car this file's descriptor and the input device.
    void describe(DescribedCar& game, VykDynamics::BaseCarVirtualInputDevice* device) const {
        game.descriptor = _tunable.get();
        game.device = device;
    }

private:
    VykResource::CarDescriptor* _descriptor = nullptr;
    std::unique_ptr<VykResource::TunableCarDescriptor> _tunable;
};

} // namespace VykDynamicsTest
