#pragma once
// Small dense linear algebra and step integration shared by the collision analyzer, the motion
// models and the chassis models: LU decomposition with partial pivoting and implicit scaling,
// singular value decomposition, back substitution, the time fraction of a distance fraction
// and the rigid-body pose step.
//
// Every routine keeps its working vector (at most kMaxSystem floats) in the call, so they need
// no analyzer, share no state and may be called from any of their users; systems larger than
// kMaxSystem are refused. Single-precision storage; sums in single precision as well, so every
// machine computes the same numbers. Failures are results, never exceptions.

#include "collision/row_record_matrix.h"
#include "core/math/matrix4x3.h"
#include "engine/scene/qm_point3.h"

namespace VykCollision {

constexpr int kMaxSystem = 20;  // variables of the largest system (the contact scratch size)

// Crout LU with partial pivoting on an n x n row-pointer matrix (replaced by its factors).
// False when n is out of 1..kMaxSystem, an entry is not finite or a row is all zero; the
// matrix must then not be used. A zero pivot after elimination becomes 1e-20.
bool luDecompose(float** a, int n, int* permutation, float& parity);
// Solves with the factors of luDecompose; b is replaced by the solution.
void luBackSubstitute(float* const* a, int n, const int* permutation, float* b);

// The same on a row-record matrix. Fails (false) on a non-finite entry or an all-zero row too,
// so a singular chassis system is reported instead of solved with garbage.
bool luDecomposeMatrix(RowRecordMatrix& a, int n, int* permutation, float& parity);
void luBackSubstituteMatrix(const RowRecordMatrix& a, int n, const int* permutation, float* b);

// a (m x n, m >= n, n <= kMaxSystem) = U · diag(w) · Vᵀ: U replaces a, w gets the n singular
// values (not sorted, not negative) and v the n x n orthogonal V. False when the rotations do
// not converge within 30 sweeps (a, w and v are then partly transformed: the caller keeps its
// previous solution); the failure is logged once per process. A rank-deficient matrix converges:
// its null directions come out as columns below 1e-6 of the matrix's norm, unrotated.
bool singularValueDecomposition(float** a, int m, int n, float* w, float** v);
bool singularValueDecomposition(RowRecordMatrix& a, int m, int n, float* w, float** v);
// x = V · diag(1/w) · Uᵀ · b, skipping zero singular values (callers zero the small ones).
void svdBackSubstitute(float* const* u, const float* w, float* const* v, int m, int n, const float* b, float* x);

// √(a² + b²) without overflow or underflow in the squares.
float hypotenuse(float a, float b);

// Speed changing linearly from u0 to u1 over dt: the fraction of dt at which the fraction f of
// the step's distance is covered. 0 for dt below 0.00001; f when no root lies in (0, dt].
float timeFractionFromDistanceFraction(float u0, float u1, float dt, float f);

// Advances pose over dt with the mean of two angular velocities (rad/s, world) and the mean of
// two velocities (ft/s, world). Mode 0 first computes velocity from localVelocity (body axes);
// mode 1 afterwards computes localVelocity from velocity. rotationOut receives the new rotation
// transposed (world to body).
void integrateRigidBodyPose(int mode, VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut,
                            QmPoint3& localVelocity, QmPoint3& velocity, const QmPoint3& angularVelocityA,
                            const QmPoint3& velocityB, const QmPoint3& angularVelocityB, float dt);

} // namespace VykCollision
