#pragma once
// The chassis variants that add the sprung body's equations of motion:
//   IQSSFrontRearChassis  the body's six degrees of freedom, each corner a quarter car; the
//                         mass matrix is diagonal, so its solver services divide by the diagonal
//   NSDFrontRearChassis   the same for cars without spring-dampers
//   IndFrontRearChassis   the body's six degrees of freedom plus one travel per wheel, coupled
//                         through the mass matrix
// Each holds a front and a rear suspension system of the matching kind and binds their wheel
// assemblies to the car's wheels; their base, FrontRearChassis, runs the axles' passes. The mass matrix goes into the motion's base matrix, the
// generalized forces into its force vector (eom_storage.h).
//
// Generalized accelerations: A = -(inertial acceleration) - 32.174 · (world vertical in body
// axes). Units: ft, s, slug, lb.

#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/suspension_system.h"

#include <cstdint>
#include <initializer_list>

namespace VykDynamics {
class BaseTireInterface;
}

namespace VykDynamics::VehicleSubSystems {

// What the front-rear variants share: the passes each axle takes with its corners' coordinates
// (SuspensionSystem::getRightCoordinate), the axles' summed mass and momentum terms, and the body's
// generalized accelerations and fuel loads.
class FrontRearChassis : public Chassis {
public:
    void afterDynamics() override;
    void commitStops() override;
    void gatherForces() override;
    void addConstraintRows() override;
    bool addConstraints() override;
    bool removeConstraints() override;

protected:
    // The front, then the rear suspension system, where present.
    template <class Visit>
    void forEachAxle(Visit visit) const {
        for (SuspensionSystem* s : {_front, _rear})
            if (s != nullptr)
                visit(*s);
    }
    // Initializes both axles and sums their unsprung mass.
    void initializeAxles();
    // The axles moved to the body's pose, their inertia terms (J, M1, D) summed.
    void positionAxles();
    // The axles' contact velocities, their momentum terms (C) summed.
    void moveAxleContacts();
    void generalizedAccelerations(float a[3]) const;
    void addFuelMass();
    void addFuelLoads(const float a[3]);

    AxleTerms _axleSums;  // both axles' terms; the clearances are not summed
};

class IQSSFrontRearChassis : public FrontRearChassis {
public:
    IQSSFrontRearChassis() = default;

    void getPredictedVelocity(float* out) const override;
    void getPredictedAngularVelocity(float* out) const override;
    void initialize() override;
    void beginStep() override;
    void computeBodyDynamics() override;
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
    void attachFrontSuspension(SuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                               BaseTireInterface* leftTire = nullptr);
    void attachRearSuspension(SuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                              BaseTireInterface* leftTire = nullptr);
    // ωx² + ωy² for the quarter corners, unless the motion is held.
    virtual void updateSpringRotationTerm();
    float getSpringRotationTerm() const { return _springRotationTerm; }  // rad²/s²

protected:
    float _predictedVelocity[3] = {};         // ft/s
    float _predictedAngularVelocity[3] = {};  // rad/s
    float _springRotationTerm = 0.0f;
};

class NSDFrontRearChassis : public IQSSFrontRearChassis {
public:
    void updateSpringRotationTerm() override {}
};

class IndSuspensionSystem;

class IndFrontRearChassis : public FrontRearChassis {
public:
    void initialize() override;
    void beginStep() override;
    void computeBodyDynamics() override;

    void attachFrontSuspension(IndSuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                               BaseTireInterface* leftTire = nullptr);
    void attachRearSuspension(IndSuspensionSystem* system, BaseTireInterface* rightTire = nullptr,
                              BaseTireInterface* leftTire = nullptr);

private:
    void writeMassMatrix(bool withStepTerms);
};

} // namespace VykDynamics::VehicleSubSystems
