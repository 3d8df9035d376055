#pragma once
// The solve of the car's equations of motion (the car motion's _solveMatrixEOM): the mass matrix
// D of the first n coordinates is factored once, the generalized forces and every constraint's
// force direction are taken through it, and the m×m system of the constraint forces is solved;
// tire normal forces (row kind 2) are one-sided: a normal force that comes out pulling is
// dropped and the system solved again (at most 20 times). With exactly the four tire normal
// forces as constraints the first solve is in closed form, by axles.
//
// On return the storage's solution holds the n accelerations, then one force per constraint
// row. Non-finite forces and responses become 0. A D that cannot be factored leaves the
// solution as it was and answers false; more than four normal-force rows throw
// VykError::Error "(A) Inconsistent nNFs > 4". Fixed capacity, no allocation.

#include "dynamics/core/eom_storage.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {
class Chassis;
}

namespace VykDynamics::MotionModels {

// The linear algebra the solve uses; the chassis may provide its own.
class EomLinearSolver {
public:
    virtual ~EomLinearSolver() = default;
    // Factors the leading n×n block of the row-pointer matrix in place; false when singular.
    virtual bool factor(float** a, int n, int* permutation) = 0;
    // Solves with the factors; b is replaced by the solution.
    virtual void backSubstitute(float* const* a, int n, const int* permutation, float* b) = 0;
    // Solves the m×m system b·x = rhs (b may be destroyed); false leaves x as it was.
    virtual bool solveConstraints(float** b, int m, const float* rhs, float* x) = 0;
};

// LU with partial pivoting for D, and the singular-value solve for the constraints with
// singular values below 0.00001 of the largest taken as 0.
class StandardEomLinearSolver : public EomLinearSolver {
public:
    bool factor(float** a, int n, int* permutation) override;
    void backSubstitute(float* const* a, int n, const int* permutation, float* b) override;
    bool solveConstraints(float** b, int m, const float* rhs, float* x) override;

private:
    float _v[EomStorage::kMaxConstraintRows][EomStorage::kMaxConstraintRows] = {};
    float _w[EomStorage::kMaxConstraintRows] = {};
};

// The chassis's own linear-solver services (its fast decomposition and back-substitution, and
// its singular-value solve), as the car motion uses them.
class ChassisEomLinearSolver : public EomLinearSolver {
public:
    explicit ChassisEomLinearSolver(VehicleSubSystems::Chassis& chassis) : _chassis(chassis) {}
    bool factor(float** a, int n, int* permutation) override;
    void backSubstitute(float* const* a, int n, const int* permutation, float* b) override;
    bool solveConstraints(float** b, int m, const float* rhs, float* x) override;

private:
    VehicleSubSystems::Chassis& _chassis;
};

class EomSolver {
public:
    static constexpr int kMaxNormalRows = 4;
    static constexpr int kMaxResolves = 20;
    static constexpr float kSingularValueFraction = 0.00001f;

    // Solves the system held in eom (work matrix and solution); see above.
    bool solve(EomStorage& eom, EomLinearSolver& linear);

    int getLastResolveCount() const { return _resolves; }
    bool wasDropped(int constraint) const { return _dropped[constraint]; }

private:
    static constexpr int kRows = EomStorage::kMaxConstraintRows;
    static constexpr int kCoordinates = EomStorage::kMaxCoordinates;

    void solveOnce(EomLinearSolver& linear, int m, bool closedForm);

    float _response[kCoordinates][kRows + 1] = {};  // U: D⁻¹ of each force direction, then D⁻¹f
    float _b[kRows][kRows] = {};
    float _bSaved[kRows][kRows] = {};
    float _bWork[kRows][kRows] = {};
    float* _bWorkRows[kRows] = {};
    float _a[kRows] = {};
    float _aSaved[kRows] = {};
    float _lambda[kRows] = {};
    float _column[kCoordinates] = {};
    int _permutation[kCoordinates] = {};
    bool _dropped[kRows] = {};
    int _resolves = 0;
};

} // namespace VykDynamics::MotionModels
