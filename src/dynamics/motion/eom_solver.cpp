#include "dynamics/motion/eom_solver.h"

#include "collision/analyzer_numerics.h"
#include "core/error.h"
#include "dynamics/vehicle/chassis.h"

#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

bool isNormalRow(const EomStorage& eom, int equation) { return eom.getRowKind(equation) == RowKind::Normal; }

} // namespace

bool StandardEomLinearSolver::factor(float** a, int n, int* permutation) {
    float parity = 0.0f;
    return VykCollision::luDecompose(a, n, permutation, parity);
}

void StandardEomLinearSolver::backSubstitute(float* const* a, int n, const int* permutation, float* b) {
    VykCollision::luBackSubstitute(a, n, permutation, b);
}

bool StandardEomLinearSolver::solveConstraints(float** b, int m, const float* rhs, float* x) {
    float* vRows[EomStorage::kMaxConstraintRows];
    for (int i = 0; i < m; ++i)
        vRows[i] = _v[i];
    if (!VykCollision::singularValueDecomposition(b, m, m, _w, vRows))
        return false;
    float largest = 0.0f;
    for (int i = 0; i < m; ++i)
        largest = std::fmax(largest, _w[i]);
    for (int i = 0; i < m; ++i)
        if (_w[i] < EomSolver::kSingularValueFraction * largest)
            _w[i] = 0.0f;
    VykCollision::svdBackSubstitute(b, _w, vRows, m, m, rhs, x);
    return true;
}

bool ChassisEomLinearSolver::factor(float** a, int n, int* permutation) {
    float parity = 0.0f;
    return _chassis.decomposeFast(a, n, permutation, parity);
}

void ChassisEomLinearSolver::backSubstitute(float* const* a, int n, const int* permutation, float* b) {
    _chassis.backSubstituteFast(a, n, permutation, b);
}

bool ChassisEomLinearSolver::solveConstraints(float** b, int m, const float* rhs, float* x) {
    return _chassis.solveBySingularValues(b, m, rhs, x);
}

void EomSolver::solveOnce(EomLinearSolver& linear, int m, bool closedForm) {
    if (closedForm) {
        // The four tire normal forces, by axles.
        const auto& b = _b;
        const float* a = _a;
        const float p00 = 0.5f * (b[0][0] + b[0][1] + b[1][0] + b[1][1]);
        const float p01 = 0.5f * (b[0][2] + b[0][3] + b[1][2] + b[1][3]);
        const float p10 = 0.5f * (b[2][0] + b[2][1] + b[3][0] + b[3][1]);
        const float p11 = 0.5f * (b[2][2] + b[2][3] + b[3][2] + b[3][3]);
        const float a0 = a[0] + a[1];
        const float a1 = a[2] + a[3];
        const float front = (a0 * p11 - a1 * p01) / (p00 * p11 - p10 * p01);
        const float rear = (a1 - front * p10) / p11;
        _lambda[3] = (rear * b[0][2] + front * b[0][0] - a[0]) / (front * (b[0][0] - b[0][1]) / rear + b[0][2] - b[0][3]);
        _lambda[1] = front * _lambda[3] / rear;
        _lambda[0] = front - _lambda[1];
        _lambda[2] = rear - _lambda[3];
        return;
    }
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j)
            _bWork[i][j] = _b[i][j];
        _bWorkRows[i] = _bWork[i];
    }
    if (!linear.solveConstraints(_bWorkRows, m, _a, _lambda))
        for (int j = 0; j < m; ++j)
            _lambda[j] = 0.0f;
}

bool EomSolver::solve(EomStorage& eom, EomLinearSolver& linear) {
    const int n = eom.getCoordinateCount();
    const int m = eom.getConstraintCount();
    float* x = eom.solution;
    // More than four one-sided normal forces cannot be a car's.
    int normals = 0;
    for (int j = 0; j < m; ++j)
        if (isNormalRow(eom, n + j))
            ++normals;
    if (normals > kMaxNormalRows)
        throw VykError::Error("(A) Inconsistent nNFs > 4", "CarMotion", "_solveMatrixEOM");
    // D and D⁻¹f.
    float** rows = const_cast<float**>(eom.workRows());
    if (!linear.factor(rows, n, _permutation))
        return false;
    linear.backSubstitute(rows, n, _permutation, x);
    _resolves = 0;
    if (m == 0)
        return true;
    // The responses: D⁻¹ of each force direction, and D⁻¹f last.
    for (int k = 0; k < n; ++k)
        _response[k][m] = x[k];
    for (int j = 0; j < m; ++j) {
        for (int k = 0; k < n; ++k)
            _column[k] = rows[k][n + j];
        linear.backSubstitute(rows, n, _permutation, _column);
        for (int k = 0; k < n; ++k)
            _response[k][j] = _column[k];
    }
    // B and A, and their copies.
    for (int i = 0; i < m; ++i) {
        const float* row = rows[n + i];
        float sum = 0.0f;
        for (int k = 0; k < n; ++k)
            sum += row[k] * _response[k][m];
        _a[i] = _aSaved[i] = -x[n + i] + sum;
        for (int j = 0; j < m; ++j) {
            float product = 0.0f;
            for (int k = 0; k < n; ++k)
                product += row[k] * _response[k][j];
            _b[i][j] = _bSaved[i][j] = product;
        }
        _dropped[i] = false;
    }
    // Solve; drop pulling normal forces and solve again.
    solveOnce(linear, m, m == kMaxNormalRows && normals == kMaxNormalRows);
    while (_resolves < kMaxResolves) {
        int droppedNow = 0;
        for (int j = 0; j < m; ++j) {
            if (_dropped[j] || !isNormalRow(eom, n + j) || !(_lambda[j] < 0.0f))
                continue;
            for (int k = 0; k < m; ++k)
                if (k != j)
                    _bSaved[j][k] = _bSaved[k][j] = 0.0f;
            _aSaved[j] = 0.0f;
            _dropped[j] = true;
            ++droppedNow;
        }
        // Solved again while anything stands: rows of other kinds keep no force that was found
        // together with a normal force now dropped. (A pass that dropped every normal force once
        // ended here, and the other rows' forces, balanced only against those pulling ones, moved
        // the car on their own: in an impact, a car's suspension stops took a forward speed of
        // 170 ft/s and turned it into a roll and pitch that threw the car over.)
        int standing = 0;
        for (int j = 0; j < m; ++j)
            standing += _dropped[j] ? 0 : 1;
        if (droppedNow == 0 || standing == 0)
            break;
        for (int i = 0; i < m; ++i) {
            _a[i] = _aSaved[i];
            for (int j = 0; j < m; ++j)
                _b[i][j] = _bSaved[i][j];
        }
        solveOnce(linear, m, false);
        ++_resolves;
    }
    // The forces, then the accelerations they leave.
    for (int j = 0; j < m; ++j) {
        // A dropped normal force is exactly 0, whatever rounding the re-solve left.
        if (!std::isfinite(_lambda[j]) || _dropped[j])
            _lambda[j] = 0.0f;
        x[n + j] = _lambda[j];
    }
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(_response[k][m]))
            _response[k][m] = 0.0f;
        float acceleration = _response[k][m];
        for (int j = 0; j < m; ++j) {
            if (!std::isfinite(_response[k][j]))
                _response[k][j] = 0.0f;
            acceleration -= _lambda[j] * _response[k][j];
        }
        x[k] = acceleration;
    }
    return true;
}

} // namespace VykDynamics::MotionModels
