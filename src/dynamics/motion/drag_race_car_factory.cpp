/*
 * Builds cars and tow vehicles together with the motions that move them, and takes them apart
 * again. select() records the requested kind and constructs a factory, whose base constructor
 * installs it; release() deletes it, which frees the slot for the next select(). createCar()
 * allocates the car for its dynamics model and passes it to withMotions(), which runs
 * createMotions() and cleans up if that throws. The car has to exist first because its motions are
 * constructed with a pointer to it, and the switch to mode 0 comes last. Tow vehicles take a
 * shorter path through createVehicle(), with one spline motion.
 */
#include "dynamics/motion/drag_race_car_factory.h"

#include "core/error.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/road_race_car_factory.h"
#include "dynamics/motion/ground_vehicle_motion.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/motion/towed_gv_motion.h"
#include "dynamics/vehicle/timing_beam.h"
#include "dynamics/motion/spline_gv_motion.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace VykDynamics {

namespace {

const char* const kFactoryClass = "DragRaceCarFactory";

// Returned by reference so that select() writes the same value that release() and
// getSelectedKind() read. release() does not reset it, so it still holds the last selected kind
// after the factory is gone.
std::int32_t& selectedKind() {
    static std::int32_t kind = -1;
    return kind;
}

} // namespace

// The check comes before the install, and a constructor that throws never has its destructor run,
// so a refused second factory leaves the first one installed.
CarFactory::CarFactory() {
    if (VehicleFactory::getInstance() != nullptr)
        throw VykError::Error("A vehicle factory is installed already", "VehicleFactory", "select");
    VehicleFactory::install(this);
}

CarFactory::~CarFactory() {
    if (VehicleFactory::getInstance() == this)
        VehicleFactory::install(nullptr);
}

VehicleFactory* VehicleFactory::select(std::int32_t kind) {
    if (VehicleFactory::getInstance() != nullptr)
        throw VykError::Error("A vehicle factory is installed already", "VehicleFactory", "select");
    // Recorded after the check, so a refused call keeps the old kind. A kind that matches neither
    // factory is recorded too, but then null is returned and nothing is installed.
    selectedKind() = kind;
    if (kind == RoadRaceCarFactory::kKind)
        return new RoadRaceCarFactory();
    return kind == DragRaceCarFactory::kKind ? new DragRaceCarFactory() : nullptr;
}

std::int32_t CarFactory::getSelectedKind() { return selectedKind(); }

const char* DragRaceCarFactory::factoryClassName() const { return kFactoryClass; }

void VehicleFactory::release() {
    // The drag-race factory's race keeps its twenty timing beams until the factory goes.
    if (selectedKind() == DragRaceCarFactory::kKind)
        for (int i = TimingBeam::kTypeCount - 1; i >= 0; --i)
            delete TimingBeam::getBeam(i);
    // The CarFactory destructor clears the installed pointer. With no factory installed this
    // deletes null, which does nothing.
    delete VehicleFactory::getInstance();
}

Vehicle* DragRaceCarFactory::createCar(VehicleDynamicsSimulator* simulator, BaseCarInterface* car,
                                       std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                                       bool createSimpleMotion, bool createTowedMotion) {
    // A car moved from elsewhere: its body only, whatever its model; none when it cannot be had.
    // It is set up once made, so the caller can switch it to the motion it supplies.
    if (motionKind == kNoMotion) {
        auto* body = new (std::nothrow) BasicGVehicle(car, simulator);
        if (body != nullptr)
            body->setSetupComplete(true);
        return body;
    }
    // Owns the car until withMotions() releases it, so a throw on the way deletes it. An unknown
    // model throws before anything is allocated.
    std::unique_ptr<Car> made;
    if (dynamicsModel == DRNoSpringDampersCar::kDynamicsModel)
        made = allocateCar<DRNoSpringDampersCar>(car, simulator, "DRNoSpringDampersCar");
    else if (dynamicsModel == DRProStockCar::kDynamicsModel)
        made = allocateCar<DRProStockCar>(car, simulator, "DRProStockCar");
    else
        throw VykError::Error("Bad dynamicsModel type", kFactoryClass, "createCar");
    return withMotions(std::move(made), dynamicsModel, motionFlag, motionKind, createSimpleMotion, createTowedMotion);
}

Car* CarFactory::withMotions(std::unique_ptr<Car> made, std::int32_t dynamicsModel, bool motionFlag,
                             std::int32_t motionKind, bool createSimpleMotion, bool createTowedMotion) {
    try {
        createMotions(*made, dynamicsModel, motionFlag, motionKind, createSimpleMotion, createTowedMotion);
    } catch (...) {
        // The car's own motion goes first: it refers to the car.
        MotionModels::VehicleMotion* own = made->getFullMotion();
        // Cleared before the delete so that the car, destroyed as the error leaves, holds no
        // pointer to freed memory. The simple and towed motions need no step here: the
        // GroundVehicle destructor deletes them.
        made->setFullMotion(nullptr);
        delete own;
        throw;
    }
    return made.release();
}

bool CarFactory::createMotions(Car& car, std::int32_t dynamicsModel, bool motionFlag,
                                       std::int32_t motionKind, bool createSimpleMotion, bool createTowedMotion) {
    if (motionKind == kFullMotion)
        createCarMotion(car, dynamicsModel, motionFlag);
    // Kind 2 leaves before the two flags are looked at, so they have no effect for it. createCar()
    // has already returned a bare body for this kind, so this matters to direct callers.
    if (motionKind == kNoMotion)
        return false;
    if (motionKind == kReplayMotion)
        _createReplayGVMotion(car);
    if (createSimpleMotion)
        _createSimpleGVMotion(car, dynamicsModel, motionFlag);
    if (createTowedMotion)
        _createTowedGVMotion(car, dynamicsModel, motionFlag);
    // GroundVehicle refuses the switch while set-up is incomplete, and a car given a simple motion
    // then stays in mode 1. withMotions() ignores the answer, so false is not treated as a failed
    // build.
    return car.setMotionMode(0);
}

MotionModels::CarMotion* CarFactory::createCarMotion(Car& car, std::int32_t dynamicsModel, bool motionFlag) {
    (void)dynamicsModel;
    BaseCarInterface* game = car.getCarInterface();
    // The pointer is not stored here: the motion registers itself with the car, which is how
    // withMotions() finds it through getFullMotion() if a later step throws.
    auto* motion = new (std::nothrow)
        MotionModels::CarMotion(&car, game != nullptr ? game->getInputDevice() : nullptr, motionFlag);
    if (motion == nullptr)
        throw VykError::Error("Unable to create new CarMotion", factoryClassName(), "createCarMotion");
    // A level attitude to start from. Only the returned height is used here, while
    // bindReducedWheels() also needs the sine.
    float cosine = 1.0f, sine = 0.0f;
    motion->setStaticRideHeight(car.computeStaticAttitude(cosine, sine));
    return motion;
}

namespace {

// A reduced motion from the car: its ride height and ground pitch from the car's static attitude,
// each wheel at its unloaded contact point, and motion wheels 0 to 3 bound to the game's tires
// 1, 0, 3, 2.
void bindReducedWheels(Car& car, MotionModels::GroundVehicleMotion& motion) {
    float cosine = 1.0f, sine = 0.0f;
    const float rideHeight = car.computeStaticAttitude(cosine, sine);
    motion.setFollowGround(false, rideHeight);
    // The pitch is in radians: a sine of 0.5 gives about 0.524. asin yields NaN outside -1 to 1.
    motion.setGroundPitch(std::asin(sine));
    BaseCarInterface* game = car.getCarInterface();
    std::vector<MotionModels::WheelState*>& wheels = motion.wheelStates();
    // Bounded by both counts, so a motion with fewer wheel states than the car has wheels is not
    // overrun.
    for (int i = 0; i < Car::kCarWheels && std::size_t(i) < wheels.size(); ++i) {
        float point[3];
        car.getWheelPosition(i, false, point);
        for (int k = 0; k < 3; ++k)
            wheels[std::size_t(i)]->pose.t[k] = point[k];
        if (game != nullptr)
            wheels[std::size_t(i)]->tire =
                game->getTire(static_cast<std::int32_t>(toLineTireIndex(static_cast<WheelIndex>(i))));
    }
}

} // namespace

MotionModels::SimpleGVMotion* CarFactory::_createSimpleGVMotion(Car& car, std::int32_t dynamicsModel,
                                                                        bool motionFlag) {
    (void)dynamicsModel;
    BaseCarInterface* game = car.getCarInterface();
    auto* motion = new (std::nothrow) MotionModels::SimpleGVMotion(
        &car, game != nullptr ? game->getInputDevice() : nullptr, motionFlag, Car::kCarWheels);
    if (motion == nullptr)
        throw VykError::Error("Unable to create new SimpleGVMotion", "RoadRaceCarFactory", "createCarMotion");
    // Must precede the switch below, which restarts the motion: by then its wheels and ride height
    // have to be in place.
    bindReducedWheels(car, *motion);
    // The simple motion starts from the car's state: the car passes to it briefly, switching
    // permitted for this one call; the finishing step hands it back to the car's own motion.
    const bool permitted = car.isSetupComplete();
    car.setSetupComplete(true);
    // GroundVehicle refuses mode 1 without a simple motion, so the new one must be registered with
    // the car by now. A car built for replay may have no full motion; the switch then hands over
    // no state and only restarts the simple one.
    car.setMotionMode(1);
    car.setSetupComplete(permitted);
    return motion;
}

MotionModels::TowedGVMotion* CarFactory::_createTowedGVMotion(Car& car, std::int32_t dynamicsModel,
                                                                      bool motionFlag) {
    (void)dynamicsModel, (void)motionFlag;
    BaseCarInterface* game = car.getCarInterface();
    auto* motion =
        new (std::nothrow) MotionModels::TowedGVMotion(&car, game != nullptr ? game->getInputDevice() : nullptr);
    if (motion == nullptr)
        throw VykError::Error("Unable to create new TowedGVMotion", "VehicleFactory", "_createTowedGVMotion");
    // No mode switch follows, unlike for the simple motion: the towed motion is handed its state
    // when setMotionMode(2) takes over from the full or simple motion.
    bindReducedWheels(car, *motion);
    return motion;
}

MotionModels::ReplayGVMotion* CarFactory::_createReplayGVMotion(Car& car) {
    std::unique_ptr<MotionModels::ReplayGVMotion> motion(new (std::nothrow) MotionModels::ReplayGVMotion(&car));
    if (motion == nullptr)
        throw VykError::Error("Unable to create new ReplayGVMotion", "VehicleFactory", "_createReplayGVMotion");
    car.adoptReplayMotion(std::move(motion));
    // The move above left the local pointer null, so the motion is read back from the car, its
    // owner.
    return car.getReplayMotion();
}

Vehicle* DragRaceCarFactory::createVehicle(VehicleDynamicsSimulator* simulator, BaseVehicleInterface* vehicle,
                                           std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                                           bool createSimpleMotion, bool createTowedMotion) {
    (void)motionKind, (void)createSimpleMotion, (void)createTowedMotion;
    // Stays null both for a model other than kTowVehicle and for a failed allocation, so one check
    // below covers the two cases.
    std::unique_ptr<BasicGVehicle> tow;
    if (dynamicsModel == kTowVehicle)
        tow.reset(new (std::nothrow) BasicGVehicle(vehicle, simulator));
    if (tow == nullptr)
        throw VykError::Error("Unable to create new BasicGVehicle. Has to be a DynamicsModel::TOW_VEHICLE type for "
                              "the BasicGVehicle::createVehicle",
                              kFactoryClass, "createVehicle");
    // tow still owns the vehicle here, so a throw from this call deletes it.
    createTowVehicleMotion(tow.get(), motionFlag);
    return tow.release();
}

MotionModels::SplineGVMotion* DragRaceCarFactory::createTowVehicleMotion(BasicGVehicle* vehicle, bool motionFlag) {
    BaseCarInterface* car = vehicle->getCarInterface();
    auto* motion = new (std::nothrow)
        MotionModels::SplineGVMotion(vehicle, car != nullptr ? car->getInputDevice() : nullptr, motionFlag);
    if (motion == nullptr)
        throw VykError::Error("Unable to create new SplineGMotion", kFactoryClass, "createTowVehicleMotion");
    if (car != nullptr) {
        std::vector<MotionModels::WheelState*>& wheels = motion->wheelStates();
        // Tires are taken in the same order as the wheels, without the reordering that
        // bindReducedWheels() applies to cars. With six wheels but four wheel states, four are
        // bound.
        for (std::int32_t i = 0; i < vehicle->getWheelCount() && std::size_t(i) < wheels.size(); ++i)
            wheels[std::size_t(i)]->tire = car->getTire(i);
    }
    return motion;
}

bool CarFactory::destroyVehicle(Vehicle* vehicle) {
    if (vehicle == nullptr)
        return false;
    // The full motion is deleted here because the GroundVehicle destructor leaves it alone. A
    // vehicle of another type gives a null cast and is simply deleted.
    if (auto* ground = dynamic_cast<GroundVehicle*>(vehicle)) {
        MotionModels::VehicleMotion* own = ground->getFullMotion();
        ground->setFullMotion(nullptr);
        delete own;
    }
    delete vehicle;
    return true;
}

} // namespace VykDynamics
