#pragma once
// A drive-line bench: the car's engine, ignition, clutch, transmission, differential, drive
// train with its own integrator and brakes on a stub chassis. The chassis is a point mass on
// level ground whose driven tires (the rear pair, or all four with the front pair rolling free)
// carry its weight evenly; each fixed step the drive train integrates its states over its
// sub-steps, then the tires' longitudinal forces accelerate the mass.
//
// Used by the drive-line tests and the drive-line benchmark. Units as in the components: ft,
// s, slug, lb, rpm, rad/s.

#include "dynamics/core/car_motion_state.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drive_train.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "core/math/integrator.h"

#include <memory>
#include <utility>

namespace VykDynamicsTest {

class DriveLineRig {
public:
    static constexpr float kStep = 0.0125f;         // s, two of the drive train's own steps
    static constexpr float kMass = 62.16f;          // slug, about 2000 lb
    static constexpr float kRollingRadius = 1.25f;  // ft
    static constexpr float kGravity = 32.174f;      // ft/s²

    explicit DriveLineRig(std::unique_ptr<VykDynamics::VehicleSubSystems::Clutch> clutch =
                              std::make_unique<VykDynamics::VehicleSubSystems::Clutch>(),
                          bool fourTires = false)
        : clutch(std::move(clutch)), fourTires(fourTires) {
        using namespace VykDynamics;
        using namespace VykDynamics::VehicleSubSystems;
        motion.mass = kMass;
        motion.stepLength = motion.subStepLength = kStep;
        motion.referenceStep = 0.02f;  // the drive train steps at its own 0.00625 s below it
        chassis.setMotion(&motion);
        chassis.setDynamicsModel(DriveTrain::kOwnIntegratorModel);
        for (int i = 0; i < kWheelCount; ++i) {
            if (!fourTires && isFront(wheelAt(i)))
                continue;
            Wheel& w = wheels[i];
            w._tire.rollingRadius = kRollingRadius;
            w._normalForce = kMass * kGravity / (fourTires ? 4.0f : 2.0f);
            chassis.setWheel(wheelAt(i), &w);
        }
        chassis.attachEngine(&engine);
        chassis.attachDifferential(&differential);
        chassis.attachTransmission(&transmission);
        chassis.attachClutch(this->clutch.get());
        chassis.attachIgnition(&ignition);
        chassis.attachBrakeSystem(&brakes);
        chassis.attachEngine(&engine);
        chassis.attachDriveTrain(&driveTrain);

        engine.setup(Engine::Settings{});
        transmission.setGearSet(34, 10, GEAR_REVERSE, GEAR_FIFTH);
        transmission.setOverallRatios();
        ignition.raceInit();
        engine.startRunning();
        driveTrain.initialise();
        driveTrain.getIntegrator()->setRestart(true);
    }

    // One fixed step: the drive train over its sub-steps, then the chassis.
    void step() {
        using namespace VykDynamics::VehicleSubSystems;
        driveTrain.computeSubSteps();
        VykMath::Integrator* integrator = driveTrain.getIntegrator();
        float t = motion.time;
        for (int i = 0; i < driveTrain.getSubStepCount(); ++i) {
            motion.time = t;
            integrator->step(t, driveTrain.getSubStep());
        }
        motion.time = t;
        float force = 0.0f;
        for (Wheel& w : wheels)
            if (w._componentsPtr != nullptr)
                force += w._longitudinalForce;
        const float a = force / kMass;
        float& v = motion.linearVelocity[1];
        v += a * kStep;
        motion.position[1] += v * kStep;
        motion.linearAcceleration[1] = a;
        for (Wheel& w : wheels) {
            w._longitudinalSlipVelocity = v;
            w._longitudinalAccn = a;
        }
        driveTrain.postStep();
    }

    // Full throttle and a clutch let in over `engageTime` s in first gear.
    void launch(float engageTime, int steps) {
        using namespace VykDynamics::VehicleSubSystems;
        transmission.engage(GEAR_FIRST);
        engine.setThrottleCommand(1.0f);
        for (int i = 0; i < steps; ++i) {
            clutch->setEngagement(static_cast<float>(i) * kStep / engageTime);
            step();
        }
    }

    float speed() const { return motion.linearVelocity[1]; }  // ft/s

    VykDynamics::MotionModels::CarMotionState motion;
    VykDynamics::VehicleSubSystems::Chassis chassis;
    VykDynamics::VehicleSubSystems::Wheel wheels[VykDynamics::kWheelCount];
    VykDynamics::VehicleSubSystems::Engine engine;
    VykDynamics::VehicleSubSystems::RaceIgnition ignition;
    std::unique_ptr<VykDynamics::VehicleSubSystems::Clutch> clutch;
    VykDynamics::VehicleSubSystems::Transmission transmission;
    VykDynamics::VehicleSubSystems::Differential differential;
    VykDynamics::VehicleSubSystems::DriveTrain driveTrain;
    VykDynamics::VehicleSubSystems::BrakeSystem brakes;
    bool fourTires;
};

} // namespace VykDynamicsTest
