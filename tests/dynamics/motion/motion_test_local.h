#pragma once
// Shared stand-ins of the motion tests: a ground vehicle with a wheel count and a test motion
// that counts its integration callbacks.

#include "core/math/integrator.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/motion/non_network_gv_motion.h"

#include <cmath>

namespace VykMotionTest {

struct TestGroundVehicle : VykDynamics::GroundVehicle {
    explicit TestGroundVehicle(VykDynamics::BaseVehicleInterface* vehicleInterface = nullptr, int wheels = 4)
        : GroundVehicle(vehicleInterface) {
        setWheelCount(wheels);
    }
};

// A locally simulated motion with one velocity and one position state: dv/dt = accel.
struct CountingMotion : VykDynamics::MotionModels::NonNetworkGVMotion {
    explicit CountingMotion(VykDynamics::GroundVehicle* vehicle, VykDynamics::BaseCarVirtualInputDevice* device = nullptr)
        : NonNetworkGVMotion(vehicle, device) {}
    void _updateRKDerivatives(int stage) override {
        ++rkCalls;
        lastStage = stage;
        dv = accel;
    }
    bool _updateTrapezoidalDerivatives(int stage) override {
        ++trapezoidalCalls;
        lastStage = stage;
        dv = accel;
        return false;
    }
    // Binds v and x to a made integrator.
    void bindStates() {
        setStateCounts(2, 1);
        _makeIntegrator();
        _integratorPtr->setStateAddress(0, &v);
        _integratorPtr->setDerivativeAddress(0, &dv);
        _integratorPtr->setStateAddress(1, &x);
        _integratorPtr->setDerivativeAddress(1, &v);
    }
    ~CountingMotion() override { _freeIntegrator(); }
    using NonNetworkGVMotion::_integratorPtr;

    int rkCalls = 0;
    int trapezoidalCalls = 0;
    int lastStage = -1;
    float accel = 2.0f;
    float v = 0.0f, dv = 0.0f, x = 0.0f;
};

inline float maxAbsDiff(const VykMath::Matrix3x3& a, const VykMath::Matrix3x3& b) {
    float d = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d = std::fmax(d, std::fabs(a.m[r][c] - b.m[r][c]));
    return d;
}

} // namespace VykMotionTest
