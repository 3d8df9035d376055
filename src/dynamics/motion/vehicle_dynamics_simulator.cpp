/*
 * Steps the race's vehicles and routes calls made on a car or vehicle interface to the vehicle
 * behind it. Nearly every operation starts with findVehicle, a walk over the one list that
 * addVehicle, addNonCarVehicle and the two remove methods change. A tick is two calls of step,
 * pass 1 and then pass 2, which share the beam-crossing log: the first clears it and the second
 * flushes it. Accepted mode changes are written back to the car interface, so that it agrees with
 * its vehicle.
 */
#include "dynamics/motion/vehicle_dynamics_simulator.h"

#include "collision/collision_analyzer.h"
#include "core/error.h"
#include "core/time/clock.h"
#include "dynamics/vehicle/timing_beam.h"

#include <algorithm>
#include <locale>

namespace VykDynamics {

VehicleDynamicsSimulator::VehicleDynamicsSimulator(VykTime::Timer* parentClock)
    : VehicleDynamicsSimulator(parentClock, std::make_unique<DraftingCoordinator>()) {}

VehicleDynamicsSimulator::VehicleDynamicsSimulator(VykTime::Timer* parentClock,
                                                   std::unique_ptr<DraftingCoordinator> drafting)
    : DynamicsSimulator(parentClock), _drafting(std::move(drafting)) {
    BeamCrossingLog::addUser();
}

VehicleDynamicsSimulator::~VehicleDynamicsSimulator() {
    // Members are destroyed only after this body ends, so the coordinator is reset by hand to go
    // while this simulator still counts as a user of the log.
    _drafting.reset();
    BeamCrossingLog::removeUser();
}

void VehicleDynamicsSimulator::setCollisionAnalyzer(VykCollision::CollisionAnalyzer* analyzer) {
    _collisionAnalyzer = analyzer;
    // Null detaches the analyzer; the one stored before is not touched and keeps the clock it was
    // given.
    if (analyzer != nullptr)
        analyzer->setClock(getClock());
}

VehicleFactory& VehicleDynamicsSimulator::factory() {
    // Looked up on every call, so a factory installed later is the one used from then on, also to
    // destroy vehicles that are already listed.
    VehicleFactory* installed = VehicleFactory::getInstance();
    if (installed == nullptr)
        throw VykError::Error("No vehicle factory is installed", "VehicleDynamicsSimulator", "factory");
    return *installed;
}

void VehicleDynamicsSimulator::step(int pass) {
    // A stopped clock skips the whole pass, including the drafting update and the clearing of the
    // log.
    if (!getClock()->isRunning())
        return;
    // Runs in both passes, ahead of the vehicles, so every vehicle in a pass steps after the same
    // drafting update.
    _drafting->update();
    // Cleared only before pass 1, so that crossings from both passes stay together until the flush
    // after pass 2.
    if (pass == 1)
        clearBeamCrossings();
    for (Vehicle* vehicle : _vehicles) {
        if (vehicle == nullptr)
            continue;
        if (pass == 1) {
            vehicle->stepPass1();
            // Only cars carry the simulated flag; the tow vehicle's interface has none.
            if (auto* car = dynamic_cast<BaseCarInterface*>(vehicle->getInterface()))
                car->setSimulated(true);
        } else {
            vehicle->stepPass2();
        }
    }
    if (pass == 2)
        flushBeamCrossings();
}

void VehicleDynamicsSimulator::addVehicle(BaseCarInterface* car, std::int32_t dynamicsModel, bool motionFlag,
                                          std::int32_t motionKind, bool createSimpleMotion, bool createTowedMotion) {
    Vehicle* vehicle =
        factory().createCar(this, car, dynamicsModel, motionFlag, motionKind, createSimpleMotion, createTowedMotion);
    // Appended even when the factory answers null, which is why the loops over the list test each
    // entry.
    _vehicles.push_back(vehicle);
}

void VehicleDynamicsSimulator::addNonCarVehicle(BaseVehicleInterface* vehicleInterface, std::int32_t dynamicsModel,
                                                bool motionFlag, std::int32_t motionKind, bool createSimpleMotion,
                                                bool createTowedMotion) {
    Vehicle* vehicle = factory().createVehicle(this, vehicleInterface, dynamicsModel, motionFlag, motionKind,
                                               createSimpleMotion, createTowedMotion);
    _vehicles.push_back(vehicle);
}

Vehicle* VehicleDynamicsSimulator::findVehicle(const BaseVehicleInterface* vehicleInterface) const {
    for (Vehicle* vehicle : _vehicles) {
        // Compares addresses only, so a null argument matches the first vehicle that has no
        // interface.
        if (vehicle != nullptr && vehicle->getInterface() == vehicleInterface)
            return vehicle;
    }
    return nullptr;
}

void VehicleDynamicsSimulator::removeVehicle(BaseCarInterface* car) {
    Vehicle* vehicle = findVehicle(car);
    if (vehicle == nullptr)
        return;
    // Taken off the list before it is destroyed, so the list never holds a pointer to a deleted
    // vehicle. The call drops every entry equal to the pointer, not just the first.
    _vehicles.remove(vehicle);
    factory().destroyVehicle(vehicle);
    car->setSimulated(false);
}

bool VehicleDynamicsSimulator::removeNonCarVehicle(BaseVehicleInterface* vehicleInterface) {
    Vehicle* vehicle = findVehicle(vehicleInterface);
    if (vehicle == nullptr)
        return false;
    _vehicles.remove(vehicle);
    return factory().destroyVehicle(vehicle);
}

bool VehicleDynamicsSimulator::resetVehicle(BaseCarInterface* car) {
    Vehicle* vehicle = findVehicle(car);
    // A car without a vehicle counts as reset and answers true, where the mode setters answer
    // false.
    return vehicle == nullptr ? true : vehicle->reset();
}

bool VehicleDynamicsSimulator::setMotionMode(BaseCarInterface* car, std::int32_t mode) {
    Vehicle* vehicle = findVehicle(car);
    if (vehicle == nullptr)
        return false;
    // Mapped before the call, so the vehicle and the car interface receive the same number: 7
    // reaches both as 0. setVehicleMode differs in that it rejects a mode out of range.
    if (mode != 1 && mode != 2)
        mode = 0;
    const bool accepted = vehicle->setMotionMode(mode);
    if (accepted)
        car->setMotionKind(mode);
    return accepted;
}

bool VehicleDynamicsSimulator::hitchVehicles(BaseVehicleInterface* towing, BaseVehicleInterface* towed,
                                             const float* towingHitch, const float* towedHitch, float length) {
    Vehicle* towingVehicle = findVehicle(towing);
    Vehicle* towedVehicle = findVehicle(towed);
    if (towingVehicle == nullptr || towedVehicle == nullptr)
        return false;
    // The record belongs to the towed vehicle, so a second call for the same towed vehicle
    // overwrites its earlier hitch. When any check fails, nothing has been written.
    TowHitch* hitch = towedVehicle->getTowHitch();
    if (hitch == nullptr)
        return false;
    hitch->towingVehicle = towingVehicle;
    std::copy_n(towingHitch, 3, hitch->towingPoint);
    std::copy_n(towedHitch, 3, hitch->towedPoint);
    hitch->length = length;
    return true;
}

bool VehicleDynamicsSimulator::isHitched(const BaseVehicleInterface* vehicleInterface) const {
    Vehicle* vehicle = findVehicle(vehicleInterface);
    if (vehicle == nullptr)
        return false;
    const TowHitch* hitch = vehicle->getTowHitch();
    // True for the towed side only: a vehicle that merely tows another answers false, because the
    // link is kept in the other vehicle's record.
    return hitch != nullptr && hitch->towingVehicle != nullptr;
}

void VehicleDynamicsSimulator::setEngineOutputFactor(BaseCarInterface* car, float factor) {
    if (Vehicle* vehicle = findVehicle(car))
        vehicle->setEngineOutputFactor(std::clamp(factor, 0.0f, 1.0f));
}

void VehicleDynamicsSimulator::shutDownEngine(BaseCarInterface* car) {
    if (Vehicle* vehicle = findVehicle(car))
        vehicle->shutDownEngine();
}

void VehicleDynamicsSimulator::disableCylinder(BaseCarInterface* car, std::int32_t cylinder) {
    if (Vehicle* vehicle = findVehicle(car))
        vehicle->disableCylinder(cylinder);
}

void VehicleDynamicsSimulator::clutchRequest(BaseCarInterface* car) {
    if (Vehicle* vehicle = findVehicle(car))
        vehicle->clutchRequest();
}

void VehicleDynamicsSimulator::setSteeringHold(BaseCarInterface* car, bool hold) {
    if (Vehicle* vehicle = findVehicle(car))
        vehicle->setSteeringHold(hold);
}

bool VehicleDynamicsSimulator::getSteeringHold(const BaseVehicleInterface* vehicleInterface) const {
    Vehicle* vehicle = findVehicle(vehicleInterface);
    return vehicle != nullptr && vehicle->getSteeringHold();
}

bool VehicleDynamicsSimulator::setVehicleMode(BaseCarInterface* car, std::int32_t mode) {
    if (mode < 0 || mode > 2)
        return false;
    Vehicle* vehicle = findVehicle(car);
    if (vehicle == nullptr)
        return false;
    const bool accepted = vehicle->setVehicleMode(mode);
    // The car interface is told only after the vehicle accepts, so a refused mode leaves the
    // interface unchanged.
    if (accepted)
        car->setVehicleMode(mode);
    return accepted;
}

void VehicleDynamicsSimulator::reportVehicleList(std::ostream& out) const {
    // The classic locale keeps the decimal point and ungrouped digits whatever locale the caller's
    // stream uses; the caller's locale is put back at the end.
    const std::locale previous = out.imbue(std::locale::classic());
    out << "VehicleDynamicsSimulator::reportVehicleList:" << '\n';
    int index = 0;
    for (Vehicle* vehicle : _vehicles) {
        // Skipped before the index advances, so the printed numbers have no gaps and can differ
        // from list positions.
        if (vehicle == nullptr)
            continue;
        out << '\t' << index++ << "\tDyn = \t" << static_cast<const void*>(vehicle) << "\tI/F = \t"
            << static_cast<const void*>(vehicle->getInterface());
        if (const auto* car = dynamic_cast<const BaseCarInterface*>(vehicle->getInterface())) {
            const float* p = car->getPosition();
            out << "\tGrid= \t" << car->getLane() << "\tWB  = \t" << car->getWheelbase() << "\tPosW= \t(" << p[0]
                << "," << p[1] << "," << p[2] << ")";
        }
        out << '\n';
    }
    out.imbue(previous);
}

} // namespace VykDynamics
