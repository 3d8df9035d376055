#pragma once
// One tick of a drag car's state for the runs compared bit for bit and checked for finite
// values: the pose, the world and angular velocities, the engine's speed and output torque,
// and each wheel's tire rate, free radius, normal force and longitudinal force.

#include "dynamics/motion/drag_race_car.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/wheel.h"

#include <vector>

namespace VykDynamicsTest {

inline void appendCarState(VykDynamics::DragRaceCar& car, std::vector<float>& out) {
    const VykMath::Matrix4x3& pose = car.pose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            out.push_back(pose.row(r)[c]);
    for (int k = 0; k < 3; ++k) {
        out.push_back(car.worldVelocity()[k]);
        out.push_back(car.angularVelocity()[k]);
    }
    if (const VykDynamics::VehicleSubSystems::Engine* engine = car.getChassis()->getEngine()) {
        out.push_back(engine->engineSpeed);
        out.push_back(engine->outputTorque);
    }
    for (int i = 0; i < VykDynamics::Car::kCarWheels; ++i) {
        const VykDynamics::VehicleSubSystems::Wheel* wheel = car.parts().getWheel(i);
        out.push_back(wheel->_tireRate);
        out.push_back(wheel->_tire.freeRadius);
        out.push_back(wheel->getNormalForce());
        out.push_back(wheel->_longitudinalForce);
    }
}

} // namespace VykDynamicsTest
