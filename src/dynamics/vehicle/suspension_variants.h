#pragma once
// The three axle models the chassis variants build on:
//   IndSuspensionSystem  independent corners: each spring-damper's travel is a coordinate of the
//                        car motion, coupled with the body through the mass matrix
//   IQSSuspensionSystem  quarter-car corners: each spring-damper carries half the axle's unsprung
//                        mass and advances its travel itself in the deflection-limit pass
//   NSDSuspensionSystem  no spring-dampers: the tires alone carry the axle
// Each keeps the per-step mass terms the chassis sums into the equations (AxleTerms).
//
// Per-step terms, with z1, z2 the right and left travels, r1, r2 their rates, m the axle's
// unsprung mass, h the axle height, y its position and t half the track:
//   clearances H = h - z1, h - z2; vertical inertia V = m((z1² + z2²)/2 + h(h - (z1 + z2)))
//   J1 = m y² + V (about x), J2 = m t² + V (about y), J3 = m (t² + y²) (about z)
//   J4 = (z1 - z2) t m/2 (roll coupling), J5 = m (h - (z1 + z2)/2) y, M1 = m (h - (z1 + z2)/2)
//   C1 = (r1 + r2) m, C2 = C1 h - m (z1 r1 + z2 r2), C3 = (r1 - r2) m/2 · 2t, C4 = y C1
//   D = J1 - J2
// Units: ft, s, slug, lb.

#include "dynamics/vehicle/suspension_system.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class IndSuspensionSystem : public SuspensionSystem {
public:
    IndSuspensionSystem(WheelAssembly* right, WheelAssembly* left);

    void setMotion(MotionModels::CarMotionState* motion) override;
    void initialize() override;
    void _updatePosition() override;
    void updateContactVelocity() override;
    void allocateRateStates() override;
    void allocatePositionStates() override;
    void registerStates() override;
    void advanceTravel() override;
    void resetStates() override;
    void scaleRates(float s) override;
    void addImplicitResidual(bool flag) override;
    void addImplicitJacobian() override;

    // The travel coordinates of the right and left corners in the car motion (-1 before).
    std::int32_t getRightCoordinate() const override { return _coordinates[0]; }
    std::int32_t getLeftCoordinate() const override { return _coordinates[1]; }

protected:
    bool isIndependentAxle() const override { return true; }

private:
    std::int32_t _coordinates[2] = {-1, -1};
    std::int32_t _rateStates[2] = {-1, -1};
    std::int32_t _positionStates[2] = {-1, -1};
    const MotionModels::CarMotionState* _coordinatesFor = nullptr;
};

class IQSSuspensionSystem : public SuspensionSystem {
public:
    IQSSuspensionSystem(WheelAssembly* right, WheelAssembly* left);

    void initialize() override;
    void reset() override;
    bool limitDeflection() override;
    void advanceTravel() override;
    void resetStates() override;
    void scaleRates(float s) override;
    void addImplicitResidual(bool flag) override;
    void addImplicitJacobian() override;

protected:
    // The quarter corners carry no constraint or force of their own.
    bool springDampersInSolve() const override { return false; }
    // The quarter masses' inertial forces from the body's motion (lb).
    void computeQuarterForces();
};

class NSDSuspensionSystem : public IQSSuspensionSystem {
public:
    NSDSuspensionSystem(WheelAssembly* right, WheelAssembly* left);

    void updateContactVelocity() override;
    bool limitDeflection() override;
    void advanceTravel() override {}
    void resetStates() override;
    void scaleRates(float) override {}
    void addImplicitResidual(bool) override {}
    void addImplicitJacobian() override {}
};

} // namespace VykDynamics::VehicleSubSystems
