// Eigen decomposition of a symmetric 3x3 matrix: one Householder reflection brings it to
// tridiagonal form, then QL iterations with implicit shifts diagonalise it. The box trees fit
// their boxes along these eigenvectors. Work is done in double and stored back as floats.
#include "core/values/qm_matrix3x3.h"

#include <cmath>

namespace {

constexpr double kTinyOffDiagonal = 1e-8;  // no reflection needed below this
constexpr int kMaxIterations = 32;         // per eigenvalue

struct Tridiagonal {
    double adDiag[3];
    double adSub[3];     // adSub[i] couples i and i + 1; adSub[2] stays 0
    double aadVec[3][3]; // the accumulated orthogonal transform, by columns
};

// Reflects rows and columns 1 and 2 so that entry (0, 2) becomes zero.
Tridiagonal Tridiagonalize(const QmMatrix3x3& m) {
    Tridiagonal t{};
    const double a00 = m(0, 0), a01 = m(0, 1), a02 = m(0, 2);
    const double a11 = m(1, 1), a12 = m(1, 2), a22 = m(2, 2);
    t.adDiag[0] = a00;
    t.adSub[2] = 0.0;
    if (std::fabs(a02) < kTinyOffDiagonal) {
        t.adDiag[1] = a11;
        t.adDiag[2] = a22;
        t.adSub[0] = a01;
        t.adSub[1] = a12;
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                t.aadVec[r][c] = r == c ? 1.0 : 0.0;
            }
        }
        return t;
    }
    const double dLength = std::sqrt(a01 * a01 + a02 * a02);
    const double c = a01 / dLength;
    const double s = a02 / dLength;
    t.adDiag[1] = c * c * a11 + 2.0 * c * s * a12 + s * s * a22;
    t.adDiag[2] = s * s * a11 - 2.0 * c * s * a12 + c * c * a22;
    t.adSub[0] = dLength;
    t.adSub[1] = c * s * (a11 - a22) + (s * s - c * c) * a12;
    const double aadQ[3][3] = {{1.0, 0.0, 0.0}, {0.0, c, s}, {0.0, s, -c}};
    for (int r = 0; r < 3; r++) {
        for (int col = 0; col < 3; col++) {
            t.aadVec[r][col] = aadQ[r][col];
        }
    }
    return t;
}

// Index of the first negligible coupling at or after l (2 when none).
int SplitPoint(const Tridiagonal& t, int l) {
    int m = l;
    for (; m < 2; m++) {
        const double dScale = std::fabs(t.adDiag[m]) + std::fabs(t.adDiag[m + 1]);
        if (std::fabs(t.adSub[m]) <= 1e-15 * dScale || std::fabs(t.adSub[m]) < 1e-300) {
            break;
        }
    }
    return m;
}

// One implicit-shift QL sweep over rows l..m.
void QlSweep(Tridiagonal& t, int l, int m) {
    double g = (t.adDiag[l + 1] - t.adDiag[l]) / (2.0 * t.adSub[l]);
    double r = std::hypot(g, 1.0);
    g = t.adDiag[m] - t.adDiag[l] + t.adSub[l] / (g + (g >= 0.0 ? r : -r));
    double s = 1.0;
    double c = 1.0;
    double p = 0.0;
    for (int i = m - 1; i >= l; i--) {
        const double f = s * t.adSub[i];
        const double b = c * t.adSub[i];
        r = std::hypot(f, g);
        t.adSub[i + 1] = r;
        if (r == 0.0) {
            // The rotation decoupled early: drop the shift and restart on the next pass.
            t.adDiag[i + 1] -= p;
            t.adSub[m] = 0.0;
            return;
        }
        s = f / r;
        c = g / r;
        g = t.adDiag[i + 1] - p;
        r = (t.adDiag[i] - g) * s + 2.0 * c * b;
        p = s * r;
        t.adDiag[i + 1] = g + p;
        g = c * r - b;
        for (int k = 0; k < 3; k++) {
            const double dHigh = t.aadVec[k][i + 1];
            t.aadVec[k][i + 1] = s * t.aadVec[k][i] + c * dHigh;
            t.aadVec[k][i] = c * t.aadVec[k][i] - s * dHigh;
        }
    }
    t.adDiag[l] -= p;
    t.adSub[l] = g;
    t.adSub[m] = 0.0;
}

}  // namespace

bool QmMatrix3x3::SymmetricEigen(float afValues[3], QmMatrix3x3& kVectors) const {
    Tridiagonal t = Tridiagonalize(*this);
    bool bConverged = true;
    for (int l = 0; l < 3 && bConverged; l++) {
        for (int iIteration = 0;; iIteration++) {
            const int m = SplitPoint(t, l);
            if (m == l) {
                break;
            }
            if (iIteration >= kMaxIterations) {
                bConverged = false;
                break;
            }
            QlSweep(t, l, m);
        }
    }
    for (int i = 0; i < 3; i++) {
        afValues[i] = static_cast<float>(t.adDiag[i]);
        for (int k = 0; k < 3; k++) {
            kVectors.m_aafEntry[k][i] = static_cast<float>(t.aadVec[k][i]);
        }
    }
    if (kVectors.Determinant() < 0.0f) {
        kVectors.SetColumn(2, -kVectors.GetColumn(2));
    }
    return bConverged;
}
