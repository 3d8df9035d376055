/*
 * Solves small dense linear systems by LU and singular value decomposition, and supplies the
 * distance, timing and pose-step arithmetic used beside them. Each decomposition is written once
 * as a template over a row accessor, and thin public overloads pass it row pointers or row
 * records. Decomposing overwrites the caller's matrix with its factors, and the matching back
 * substitution then reads those factors, so it must run second and only after a true result. One
 * decomposition can serve many right-hand sides.
 */
#include "collision/analyzer_numerics.h"

#include "collision/collision_local.h"
#include "engine/scene/qm_quat.h"

#include <cmath>
#include <cstdio>

namespace VykCollision {

namespace {

constexpr float kTinyPivot = 1e-20f;
constexpr int kSweeps = 30;
// A column whose norm is below this share of the whole matrix's is rounding noise: a
// rank-deficient matrix leaves one after its rotations, and it is orthogonal to nothing.
constexpr double kNegligibleColumn = 1e-6;

// Row access shared by the row-pointer and row-record forms.
struct PointerRows {
    float* const* rows;
    float* operator[](int i) const { return rows[i]; }
};
// The subscript gives writable rows even through a const matrix, so decomposing through this view
// changes the caller's own rows.
struct RecordRows {
    const RowRecordMatrix* matrix;
    float* operator[](int i) const { return matrix->rows[i].values; }
};

// LU decomposition in place with scaled partial pivoting: U ends on and above the diagonal, the
// multipliers of L below it, with L's unit diagonal not stored. For {2,1},{4,3} the merits tie at
// 1, row 1 is swapped up, and the result is {4,3},{0.5,-0.5} with parity -1, so the determinant is
// -1 * 4 * -0.5 = 2. A size outside 1..kMaxSystem, a non-finite element or an all-zero row returns
// false before the matrix is touched.
template <class Rows>
bool decompose(const Rows& a, int n, int* permutation, float& parity) {
    if (n < 1 || n > kMaxSystem)
        return false;
    float scale[kMaxSystem];
    parity = 1.0f;
    for (int i = 0; i < n; ++i) {
        float big = 0.0f;
        for (int j = 0; j < n; ++j) {
            const float value = std::fabs(a[i][j]);
            if (!std::isfinite(value))
                return false;
            if (value > big)
                big = value;
        }
        if (big == 0.0f)
            return false;
        // Weighs pivot candidates relative to their own row's largest element, so multiplying a
        // whole row by a constant doesn't win it the pivot.
        scale[i] = 1.0f / big;
    }
    // Elimination column by column, each step subtracting its pivot row from the rows below
    // across the remaining columns. Every element receives its products in the same order as a
    // column-wise (Crout) sweep would give them, so the factors are the same to the bit; the
    // row-wise inner loop runs over contiguous values, which the compiler can vectorise.
    for (int j = 0; j < n; ++j) {
        float big = 0.0f;
        int pivot = j;
        for (int i = j; i < n; ++i) {
            const float merit = scale[i] * std::fabs(a[i][j]);
            if (merit >= big) {  // a later row wins a tie
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            // Swaps values rather than row pointers, across the full width, so the multipliers
            // already stored to the left move with their row.
            for (int k = 0; k < n; ++k) {
                const float held = a[pivot][k];
                a[pivot][k] = a[j][k];
                a[j][k] = held;
            }
            parity = -parity;
            // Row j's old scale follows it to its new place; scale[j] is not read again, so it
            // needs no update.
            scale[pivot] = scale[j];
        }
        // Records the swap made at step j, not a final row order; back substitution must replay
        // the swaps in this sequence.
        permutation[j] = pivot;
        // A column that has cancelled to zero still gets a divisor, so a singular matrix can
        // return true and then give very large solutions.
        if (a[j][j] == 0.0f)
            a[j][j] = kTinyPivot;
        if (j == n - 1)
            break;
        const float inverse = 1.0f / a[j][j];
        const float* pivotRow = a[j];
        for (int i = j + 1; i < n; ++i) {
            float* row = a[i];
            row[j] *= inverse;
            const float factor = row[j];
            for (int k = j + 1; k < n; ++k)
                row[k] -= factor * pivotRow[k];
        }
    }
    return true;
}

// Solves in place: b enters as the right-hand side and leaves as the solution. With the factors
// {4,3},{0.5,-0.5}, swaps {1,1} and b = {3,7}, the forward pass gives {7,-0.5} and the backward
// pass {1,1}.
template <class Rows>
void backSubstitute(const Rows& a, int n, const int* permutation, float* b) {
    int first = -1;  // first row whose permuted right-hand side was non-zero
    for (int i = 0; i < n; ++i) {
        const int p = permutation[i];
        float sum = b[p];
        // The unsolved value at i moves to p before b[i] is overwritten, which undoes the row swap
        // as the forward pass goes.
        b[p] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0f) {
            // Leading zeros in b contribute nothing, so the inner sums start at the first non-zero
            // entry.
            first = i;
        }
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        float sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

void logOnce(bool& logged, const char* text) {
    if (!logged) {
        logged = true;
        std::fprintf(stderr, "%s\n", text);
    }
}

// One-sided Jacobi: rotate pairs of columns of a until every pair is orthogonal; then the
// column norms are the singular values, the normalised columns U, the accumulated rotations V.
template <class Rows>
bool decomposeSingular(const Rows& a, int m, int n, float* w, float** v) {
    if (n < 1 || n > kMaxSystem || m < n)
        return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            v[i][j] = i == j ? 1.0f : 0.0f;
    // The rotations keep the sum of squares; a column this small needs no rotation (the
    // callers take its singular value as 0). Without the test, a column of noise kept being
    // rotated against the others and a singular system never converged.
    double total = 0.0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            total += static_cast<double>(a[i][j]) * a[i][j];
    // Squared because it is compared with alpha and beta, which are squared column norms.
    const double negligible = kNegligibleColumn * kNegligibleColumn * total;
    bool converged = false;
    for (int sweep = 0; sweep < kSweeps && !converged; ++sweep) {
        converged = true;
        for (int p = 0; p < n - 1; ++p) {
            for (int q = p + 1; q < n; ++q) {
                double alpha = 0.0;
                double beta = 0.0;
                double gamma = 0.0;
                for (int i = 0; i < m; ++i) {
                    const double x = a[i][p];
                    const double y = a[i][q];
                    alpha += x * x;
                    beta += y * y;
                    gamma += x * y;
                }
                if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(gamma))
                    return false;
                // The relative test bounds the cosine of the angle between the columns at 1e-7,
                // whatever their lengths; the zero test also keeps gamma out of the division
                // below.
                if (gamma == 0.0 || std::fabs(gamma) <= 1e-7 * std::sqrt(alpha * beta) || alpha <= negligible ||
                    beta <= negligible)
                    continue;
                converged = false;
                const double zeta = (beta - alpha) / (2.0 * gamma);
                // The smaller root of t*t + 2*zeta*t - 1 = 0, which keeps the rotation within 45
                // degrees. Columns (2,1) and (1,2) give alpha = beta = 5, gamma = 4, zeta = 0 and
                // t = 1, and become orthogonal columns of length 1 and 3. Zeta 0 must count as
                // positive, or t would be 0 and nothing would turn.
                const double t = (zeta >= 0.0 ? 1.0 : -1.0) / (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = c * t;
                for (int i = 0; i < m; ++i) {
                    const double x = a[i][p];
                    const double y = a[i][q];
                    a[i][p] = static_cast<float>(c * x - s * y);
                    a[i][q] = static_cast<float>(s * x + c * y);
                }
                // V takes the same rotation, so the original matrix times V stays equal to the
                // rotated columns.
                for (int i = 0; i < n; ++i) {
                    const double x = v[i][p];
                    const double y = v[i][q];
                    v[i][p] = static_cast<float>(c * x - s * y);
                    v[i][q] = static_cast<float>(s * x + c * y);
                }
            }
        }
    }
    if (!converged)
        return false;
    // Singular values come out in column order, not sorted. A column of zero length stays zero
    // instead of being divided.
    for (int j = 0; j < n; ++j) {
        double norm = 0.0;
        for (int i = 0; i < m; ++i)
            norm += static_cast<double>(a[i][j]) * a[i][j];
        norm = std::sqrt(norm);
        w[j] = static_cast<float>(norm);
        if (norm > 0.0)
            for (int i = 0; i < m; ++i)
                a[i][j] = static_cast<float>(a[i][j] / norm);
    }
    return true;
}

// Passes ok through unchanged. Both overloads share the flag, so the message appears once per
// process, and it also stands for a rejected size or a non-finite sum.
bool singularFailed(bool ok) {
    static bool logged = false;
    if (!ok)
        logOnce(logged, "S2BCollisionAnalyzer::singularValueDecomposition: no convergence in 30 svdcmp iterations");
    return ok;
}

} // namespace

bool luDecompose(float** a, int n, int* permutation, float& parity) {
    return decompose(PointerRows{a}, n, permutation, parity);
}

void luBackSubstitute(float* const* a, int n, const int* permutation, float* b) {
    backSubstitute(PointerRows{a}, n, permutation, b);
}

bool luDecomposeMatrix(RowRecordMatrix& a, int n, int* permutation, float& parity) {
    return decompose(RecordRows{&a}, n, permutation, parity);
}

void luBackSubstituteMatrix(const RowRecordMatrix& a, int n, const int* permutation, float* b) {
    backSubstitute(RecordRows{&a}, n, permutation, b);
}

bool singularValueDecomposition(float** a, int m, int n, float* w, float** v) {
    return singularFailed(decomposeSingular(PointerRows{a}, m, n, w, v));
}

bool singularValueDecomposition(RowRecordMatrix& a, int m, int n, float* w, float** v) {
    return singularFailed(decomposeSingular(RecordRows{&a}, m, n, w, v));
}

// Computes x = V * (1/w) * transpose(U) * b. A w of exactly 0 drops its direction instead of
// dividing, so the caller must zero negligible values first. x is written only after b has been
// read.
void svdBackSubstitute(float* const* u, const float* w, float* const* v, int m, int n, const float* b, float* x) {
    if (n < 1 || n > kMaxSystem)
        return;
    float tmp[kMaxSystem];
    for (int j = 0; j < n; ++j) {
        float sum = 0.0f;
        if (w[j] != 0.0f) {
            for (int i = 0; i < m; ++i)
                sum += u[i][j] * b[i];
            sum /= w[j];
        }
        tmp[j] = sum;
    }
    for (int j = 0; j < n; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < n; ++k)
            sum += v[j][k] * tmp[k];
        x[j] = sum;
    }
}

// Dividing by the larger magnitude avoids overflow from squaring: 3 and 4 give 4 * sqrt(1 +
// 0.5625) = 5. Two zeros return early to avoid 0/0.
float hypotenuse(float a, float b) {
    const float absA = std::fabs(a);
    const float absB = std::fabs(b);
    if (absA > absB) {
        const float r = absB / absA;
        return absA * std::sqrt(1.0f + r * r);
    }
    if (absB == 0.0f)
        return 0.0f;
    const float r = absA / absB;
    return absB * std::sqrt(1.0f + r * r);
}

// Finds the share of dt at which share f of the distance is covered, with speed changing linearly
// from u0 to u1. It solves g*t*t + u0*t = s, g being half the acceleration: speeds 0 to 10 over 1
// s with f = 0.25 give g = 5, s = 1.25 and t = 0.5.
float timeFractionFromDistanceFraction(float u0, float u1, float dt, float f) {
    if (dt < 0.00001f)
        return 0.0f;
    const float g = (u1 - u0) * 0.5f / dt;
    if (g == 0.0f)
        return f;  // constant speed: no root of the quadratic, the fractions agree
    const float s = f * dt * (u0 + u1) * 0.5f;
    const float disc = u0 * u0 + 4.0f * g * s;
    if (disc < 0.0f)
        return f;
    const float root = std::sqrt(disc);
    const float r1 = (root - u0) * 0.5f / g;
    const float r2 = (-u0 - root) * 0.5f / g;
    const bool use1 = r1 > 0.0f && r1 <= dt;
    const bool use2 = r2 > 0.0f && r2 <= dt;
    // Both roots fit when the motion reverses within the step, and the earlier is the first
    // arrival: 10 to -5 over 3 s with f = 1 gives 1 and 3, so 1/3 is returned.
    if (use1 && use2)
        return (r1 < r2 ? r1 : r2) / dt;
    if (use1)
        return r1 / dt;
    if (use2)
        return r2 / dt;
    return f;
}

// Advances the pose by dt using the mean of two angular and two linear velocities. Mode 0 derives
// velocity from localVelocity, mode 1 the reverse, and other modes leave both alone. rotationOut
// returns the transpose of the new rotation.
void integrateRigidBodyPose(int mode, VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut,
                            QmPoint3& localVelocity, QmPoint3& velocity, const QmPoint3& angularVelocityA,
                            const QmPoint3& velocityB, const QmPoint3& angularVelocityB, float dt) {
    const float h = dt / 2.0f;
    const QmPoint3 omega = (angularVelocityA + angularVelocityB) / 2.0f;
    const float squared = omega * omega;
    const float length = squared > 0.0f ? std::sqrt(squared) : 0.0f;
    rotationOut.assign(pose);
    if (length > 0.00001f) {
        const QmPoint3 axis = omega / length;
        // The quaternion takes half the turning angle, hence h and not dt: 2 rad/s over 0.1 s
        // gives theta 0.1 for a turn of 0.2.
        const float theta = length * h;
        const float s = std::sin(theta);
        VykMath::Matrix3x3 step;
        step.setQuaternion(QmQuat(std::cos(theta), axis.x * s, axis.y * s, axis.z * s));
        step.multiply(rotationOut, rotationOut);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                pose.m[r][c] = rotationOut.m[r][c];
    }
    // Must come after the rotation update and before the move, which uses this velocity, and
    // before rotationOut is transposed.
    if (mode == 0)
        velocity = Local::rotate(localVelocity, rotationOut);
    const QmPoint3 move = (velocity + velocityB) * h;
    pose.t[0] += move.x;
    pose.t[1] += move.y;
    pose.t[2] += move.z;
    rotationOut.transpose();
    if (mode == 1)
        localVelocity = Local::rotate(velocity, rotationOut);
}

} // namespace VykCollision
