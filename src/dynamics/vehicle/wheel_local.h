#pragma once
// Look-ups the wheel's sources share (internal to this folder).

#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/drive_train.h"

namespace VykDynamics::VehicleSubSystems::WheelLocal {

inline DriveTrain* driveTrainOf(const Chassis* chassis) {
    return chassis != nullptr ? chassis->getDriveTrain() : nullptr;
}

// The drive train's own integrator, or null when the car motion integrates the spins.
inline VykMath::Integrator* ownIntegrator(const Chassis* chassis) {
    const DriveTrain* driveTrain = driveTrainOf(chassis);
    return driveTrain != nullptr ? driveTrain->getIntegrator() : nullptr;
}

// lb, the z component of the aerodynamic force on the body (0 without aerodynamics).
float aerodynamicForceZ(const Chassis* chassis);

} // namespace VykDynamics::VehicleSubSystems::WheelLocal
