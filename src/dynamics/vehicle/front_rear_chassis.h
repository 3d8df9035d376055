#pragma once
// The chassis variants that add the sprung body's equations of motion:
//   IQSSFrontRearChassis  the body's six degrees of freedom, each corner a quarter car; the
//                         mass matrix is diagonal, so its solver services divide by the diagonal
//   NSDFrontRearChassis   the same for cars without spring-dampers
//   IndFrontRearChassis   the body's six degrees of freedom plus one travel per wheel, coupled
//                         through the mass matrix
// Each holds a front and a rear suspension system of the matching kind and binds their wheel
// assemblies to the car's wheels. The mass matrix goes into the motion's base matrix, the
// generalized forces into its force vector (eom_storage.h).
//
// Generalized accelerations: A = -(inertial acceleration) - 32.174 · (world vertical in body
// axes). Units: ft, s, slug, lb.

#include "dynamics/vehicle/chassis.h"

#include <cstdint>

namespace VykDynamics {
class BaseTireInterface;
}

namespace VykDynamics::VehicleSubSystems {

class IQSSFrontRearChassis : public Chassis {
public:
    IQSSFrontRearChassis() = default;

    void getPredictedVelocity(float* out) const override;
    void getPredictedAngularVelocity(float* out) const override;
    void initialize() override;
    void beginStep() override;
    void computeBodyDynamics() override;
    void afterDynamics() override;
    void commitStops() override;
    void gatherForces() override;
    void addConstraintRows() override;
    bool addConstraints() override;
    bool removeConstraints() override;
    bool decomposeFast(float** a, int n, int* permutation, float& parity) override;
    bool decomposeGeneral(float** a, int n, int* permutation, float& parity) override;
    void backSubstituteFast(float* const* a, int n, const int* permutation, float* b) override;
    void backSubstituteGeneral(float* const* a, int n, const int* permutation, float* b) override;
    // LU in place of singular values; a failed decomposition gives x = 0 and false. A system
    // whose LU pivots span more than 1 / kSingularRatio (rows that constrain one motion twice,
    // such as both rear tires held sideways on the rigid axle) is solved by singular values.
    bool solveBySingularValues(float** a, int n, const float* b, float* x) override;

    // Store the system, give it the motion and bind its assemblies to the car's wheels (with
    // their game tires, which may be null).
    virtual void attachFrontSuspension(SuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                                       BaseTireInterface* leftTire = nullptr);
    virtual void attachRearSuspension(SuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                                      BaseTireInterface* leftTire = nullptr);
    // ωx² + ωy² for the quarter corners, unless the motion is held.
    virtual void updateSpringRotationTerm();
    float getSpringRotationTerm() const { return _springRotationTerm; }  // rad²/s²

protected:
    void generalizedAccelerations(float a[3]) const;
    void addFuelMass();
    void addFuelLoads(const float a[3]);

    float _predictedVelocity[3] = {};         // ft/s
    float _predictedAngularVelocity[3] = {};  // rad/s
    float _springRotationTerm = 0.0f;
    float _sums[4] = {};                      // J1, J2, J3, M1
};

class NSDFrontRearChassis : public IQSSFrontRearChassis {
public:
    void attachFrontSuspension(SuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                               BaseTireInterface* leftTire = nullptr) override;
    void attachRearSuspension(SuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                              BaseTireInterface* leftTire = nullptr) override;
    void updateSpringRotationTerm() override {}

private:
    SuspensionSystem* _nsdFront = nullptr;
    SuspensionSystem* _nsdRear = nullptr;
};

class IndSuspensionSystem;

class IndFrontRearChassis : public Chassis {
public:
    void initialize() override;
    void beginStep() override;
    void computeBodyDynamics() override;
    void afterDynamics() override;
    void commitStops() override;
    void gatherForces() override;
    void addConstraintRows() override;
    bool addConstraints() override;
    bool removeConstraints() override;

    void attachFrontSuspension(IndSuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                               BaseTireInterface* leftTire = nullptr);
    void attachRearSuspension(IndSuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                              BaseTireInterface* leftTire = nullptr);

private:
    void writeMassMatrix(bool withStepTerms);
    IndSuspensionSystem* _indFront = nullptr;
    IndSuspensionSystem* _indRear = nullptr;
    float _sums[5] = {};  // J1..J5
    float _firstMoment = 0.0f;
    float _d = 0.0f;
    float _c[4] = {};
};

} // namespace VykDynamics::VehicleSubSystems
