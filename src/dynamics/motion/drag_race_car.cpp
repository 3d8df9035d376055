/*
 * Adds strip behaviour to the race car: a body box tested against the timing beams after each
 * dynamics step, and a test for the zone beside the walls. The box lives in the car and is pushed
 * to the beam check at construction, on every change and after a successful reset, so both hold
 * the same box. The two models at the end differ in the parts they build.
 */
#include "dynamics/motion/drag_race_car.h"

#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/motion/body_beam_check.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/drag_racing_wheel.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/wheelie_bar.h"

namespace VykDynamics {

using namespace VehicleSubSystems;

DragRaceCar::DragRaceCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : RaceCar(car, simulator), _beamCheck(std::make_unique<BodyBeamCheck>(*this, car)) {
    // With the default centre and half extents the box spans y from 7.5 - 13.5 = -6 to 7.5 + 13.5
    // = 21 ft.
    _beamCheck->setBox(_boxCentre, _boxHalf);
}

DragRaceCar::~DragRaceCar() = default;

// Gives null when the wheel is of another type, so callers must test the result.
DragRacingWheel* DragRaceCar::getDragWheel(int i) const {
    return dynamic_cast<DragRacingWheel*>(parts().getWheel(i));
}

void DragRaceCar::stepPass2() {
    Car::stepPass2();
    if (getMotionMode() != 3) {
        const MotionModels::CarMotionState* motion = getChassis() != nullptr ? getChassis()->getMotion() : nullptr;
        // Without a chassis or its motion state there is no step length or end time to check over,
        // so the beams are skipped for this step.
        if (motion != nullptr)
            checkTimingBeams(motion->stepLength, motion->time);
    }
}

void DragRaceCar::checkTimingBeams(float stepLength, float endTime) { _beamCheck->check(stepLength, endTime); }

bool DragRaceCar::checkTrackLimits(float* normal, float& distance) const {
    const float x = const_cast<DragRaceCar*>(this)->pose().t[0];
    const float y = const_cast<DragRaceCar*>(this)->pose().t[1];
    // Written as a negated range so that a NaN y is also turned away; both ends of the strip are
    // excluded.
    if (!(y > 0.0f && y < kStripLength))
        return false;
    if (x > kWallInner && x < kWallOuter) {
        normal[0] = 1.0f, normal[1] = 0.0f, normal[2] = 0.0f;
        // At x = 60 the distance is 70 - 60 = 10 ft; on the other side x = -60 gives -60 + 70 = 10
        // ft, so it is positive on both.
        distance = kWallOuter - x;
        return true;
    }
    if (x < -kWallInner && x > -kWallOuter) {
        normal[0] = -1.0f, normal[1] = 0.0f, normal[2] = 0.0f;
        distance = x + kWallOuter;
        return true;
    }
    return false;
}

bool DragRaceCar::reset() {
    // Marked before the base reset, so the mark stands even if that reset fails and this returns
    // early.
    _beamCheck->markReset();
    if (!Car::reset())
        return false;
    _beamCheck->setBox(_boxCentre, _boxHalf);
    return true;
}

void DragRaceCar::setBoxHalfExtent(int axis, float value) {
    if (axis < 0 || axis > 2)
        return;
    _boxHalf[axis] = value;
    _beamCheck->setBox(_boxCentre, _boxHalf);
}

void DragRaceCar::setBoxCentre(const float* point) {
    for (int k = 0; k < 3; ++k)
        _boxCentre[k] = point[k];
    _beamCheck->setBox(_boxCentre, _boxHalf);
}

// --- the two models ------------------------------------------------------------------------

DRProStockCar::DRProStockCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : DragRaceCar(car, simulator) {
    setDynamicsModel(kDynamicsModel);
}

void DRProStockCar::createParts() {
    buildParts<IndFrontRearChassis, IndSuspensionSystem>(true, true, false, std::make_unique<Aerodynamics>());
}

// Uses _rear directly, so the rear part must already exist when this hook runs; the bar's
// ownership passes to it.
void DRProStockCar::beforeCommonParts() { _rear->attachWheelieBar(std::make_unique<WheelieBar>()); }

DRNoSpringDampersCar::DRNoSpringDampersCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator)
    : DragRaceCar(car, simulator) {
    setDynamicsModel(kDynamicsModel);
}

void DRNoSpringDampersCar::createParts() {
    buildParts<NSDFrontRearChassis, NSDSuspensionSystem>(true, false, false,
                                                        std::make_unique<TopFuelAerodynamics>());
}

} // namespace VykDynamics
