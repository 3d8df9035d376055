#include "dynamics/motion/drag_race_car_factory.h"

#include "core/error.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/spline_gv_motion.h"

#include <memory>

namespace VykDynamics {

namespace {

const char* const kFactoryClass = "DragRaceCarFactory";

std::int32_t& selectedKind() {
    static std::int32_t kind = -1;
    return kind;
}

} // namespace

DragRaceCarFactory::DragRaceCarFactory() {
    if (VehicleFactory::getInstalled() != nullptr)
        throw VykError::Error("A vehicle factory is installed already", "VehicleFactory", "select");
    VehicleFactory::install(this);
}

DragRaceCarFactory::~DragRaceCarFactory() {
    if (VehicleFactory::getInstalled() == this)
        VehicleFactory::install(nullptr);
}

VehicleFactory* DragRaceCarFactory::select(std::int32_t kind) {
    if (VehicleFactory::getInstalled() != nullptr)
        throw VykError::Error("A vehicle factory is installed already", "VehicleFactory", "select");
    selectedKind() = kind;
    return kind == kKind ? new DragRaceCarFactory() : nullptr;
}

std::int32_t DragRaceCarFactory::getSelectedKind() { return selectedKind(); }

void DragRaceCarFactory::release() { delete VehicleFactory::getInstalled(); }

Vehicle* DragRaceCarFactory::createCar(VehicleDynamicsSimulator* simulator, BaseCarInterface* car,
                                       std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                                       bool createSimpleMotion, bool createTowedMotion) {
    (void)motionFlag, (void)createSimpleMotion, (void)createTowedMotion;
    // A car moved from elsewhere: its body only, whatever its model.
    if (motionKind == kNoMotion)
        return new BasicGVehicle(car, simulator);
    if (dynamicsModel == 2)
        throw VykError::Error("Unable to create new DRNoSpringDampersCar", kFactoryClass, "createCar");
    if (dynamicsModel == 3)
        throw VykError::Error("Unable to create new DRProStockCar", kFactoryClass, "createCar");
    throw VykError::Error("Bad dynamicsModel type", kFactoryClass, "createCar");
}

Vehicle* DragRaceCarFactory::createVehicle(VehicleDynamicsSimulator* simulator, BaseVehicleInterface* vehicle,
                                           std::int32_t dynamicsModel, bool motionFlag, std::int32_t motionKind,
                                           bool createSimpleMotion, bool createTowedMotion) {
    (void)motionKind, (void)createSimpleMotion, (void)createTowedMotion;
    if (dynamicsModel != kTowVehicle)
        throw VykError::Error("Unable to create new BasicGVehicle. Has to be a DynamicsModel::TOW_VEHICLE type for "
                              "the BasicGVehicle::createVehicle",
                              kFactoryClass, "createVehicle");
    auto tow = std::make_unique<BasicGVehicle>(vehicle, simulator);
    createTowVehicleMotion(tow.get(), motionFlag);
    return tow.release();
}

MotionModels::SplineGVMotion* DragRaceCarFactory::createTowVehicleMotion(BasicGVehicle* vehicle, bool motionFlag) {
    BaseCarInterface* car = vehicle->getCarInterface();
    auto* motion = new MotionModels::SplineGVMotion(vehicle, car != nullptr ? car->getInputDevice() : nullptr,
                                                    motionFlag);
    if (car != nullptr) {
        std::vector<MotionModels::WheelState*>& wheels = motion->wheelStates();
        for (std::int32_t i = 0; i < vehicle->getWheelCount() && std::size_t(i) < wheels.size(); ++i)
            wheels[std::size_t(i)]->tire = car->getTire(i);
    }
    return motion;
}

bool DragRaceCarFactory::destroyVehicle(Vehicle* vehicle) {
    if (vehicle == nullptr)
        return false;
    if (auto* ground = dynamic_cast<GroundVehicle*>(vehicle)) {
        MotionModels::VehicleMotion* own = ground->getFullMotion();
        ground->setFullMotion(nullptr);
        delete own;
    }
    delete vehicle;
    return true;
}

} // namespace VykDynamics
