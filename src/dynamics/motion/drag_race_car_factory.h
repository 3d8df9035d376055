#pragma once
// The drag-race vehicle factory: the one factory the game installs. It builds the drag cars
// (dynamics models 2 and 3) with their motions, the tow vehicle
// (dynamics model 4: a BasicGVehicle moved by its spline-following motion), the body of a car
// whose motion the caller supplies (motion kind 2, such as the remote car of a network race),
// and destroys what it built. Motion kinds: 1 the full car motion, 2 none, 3 the replay motion.
//
// One factory is installed at a time: select(1) installs a drag-race factory (select(0) the
// road-race one) and refuses while another is installed; release deletes the installed one. Faults throw VykError::Error; a
// vehicle whose motion fails to build is deleted before the error leaves.

#include "core/error.h"
#include "dynamics/motion/vehicle_factory.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace VykDynamics {

class BasicGVehicle;
class Car;

namespace MotionModels {
class CarMotion;
class ReplayGVMotion;
class SimpleGVMotion;
class SplineGVMotion;
class TowedGVMotion;
} // namespace MotionModels

// What both car factories share: installing itself as the one factory, building a car's motions
// by the motion kind, and destroying what it built. Motion kinds: 1 the full car motion, 2
// none, 3 the replay motion.
class CarFactory : public VehicleFactory {
public:
    static constexpr std::int32_t kFullMotion = 1;     // motion kind: the full car motion
    static constexpr std::int32_t kNoMotion = 2;       // motion kind: the caller supplies it
    static constexpr std::int32_t kReplayMotion = 3;   // motion kind: the replay motion

    // Installs itself; throws when another factory is installed.
    CarFactory();
    ~CarFactory() override;
    CarFactory(const CarFactory&) = delete;
    CarFactory& operator=(const CarFactory&) = delete;

    // Deletes the vehicle's own motion, then the vehicle (which deletes its other motions).
    bool destroyVehicle(Vehicle* vehicle) override;

    // The motions of a car by the motion kind: the full car motion for kind 1, the replay motion
    // for kind 3, then the simple and the towed motion when asked; kind 2 makes none (false).
    // Answers the car's switch to mode 0.
    bool createMotions(Car& car, std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                       bool createSimpleMotion, bool createTowedMotion);
    // The full car motion: it registers itself as the car's own and makes the car's parts.
    MotionModels::CarMotion* createCarMotion(Car& car, std::int32_t dynamicsModel, bool motionFlag);
    // The reduced motions, each wheel at its unloaded contact point and motion wheels 0 to 3
    // bound to the game's tires 1, 0, 3, 2.
    MotionModels::SimpleGVMotion* _createSimpleGVMotion(Car& car, std::int32_t dynamicsModel, bool motionFlag);
    MotionModels::TowedGVMotion* _createTowedGVMotion(Car& car, std::int32_t dynamicsModel, bool motionFlag);
    // The replay motion, the car's extra motion, owned by the car.
    MotionModels::ReplayGVMotion* _createReplayGVMotion(Car& car);

    // The kind the last VehicleFactory::select was given (-1 before any).
    static std::int32_t getSelectedKind();

protected:
    // The factory's class as its errors name it.
    virtual const char* factoryClassName() const = 0;
    // A new car of type T for the game car and the simulator; when no memory can be had for it,
    // throws "Unable to create new " and the type's name from createCar.
    template <class T>
    std::unique_ptr<Car> allocateCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator,
                                     const char* typeName) const {
        std::unique_ptr<Car> made(new (std::nothrow) T(car, simulator));
        if (made == nullptr)
            throw VykError::Error(std::string("Unable to create new ") + typeName, factoryClassName(), "createCar");
        return made;
    }
    // The car's motions (createMotions); when one fails to build, the car and its own motion are
    // deleted before the error leaves.
    Car* withMotions(std::unique_ptr<Car> made, std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                     bool createSimpleMotion, bool createTowedMotion);
};

class DragRaceCarFactory : public CarFactory {
public:
    static constexpr std::int32_t kKind = 1;
    static constexpr std::int32_t kTowVehicle = 4;     // dynamics model of the tow vehicle

    // Dynamics model 2 makes a car without spring-dampers, 3 a pro-stock car, then their
    // motions (createMotions). Any other model throws "Bad dynamicsModel type"; a motion that
    // fails to build throws with the car deleted.
    Vehicle* createCar(VehicleDynamicsSimulator* simulator, BaseCarInterface* car, std::int32_t dynamicsModel,
                       bool motionFlag, std::int32_t motionKind, bool createSimpleMotion,
                       bool createTowedMotion) override;
    Vehicle* createVehicle(VehicleDynamicsSimulator* simulator, BaseVehicleInterface* vehicle,
                           std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                           bool createSimpleMotion, bool createTowedMotion) override;

    // The spline motion of a tow vehicle, its wheel i bound to the interface's tire i.
    MotionModels::SplineGVMotion* createTowVehicleMotion(BasicGVehicle* vehicle, bool motionFlag);

protected:
    const char* factoryClassName() const override;
};

} // namespace VykDynamics
