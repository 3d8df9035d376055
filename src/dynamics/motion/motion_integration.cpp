// The integration schemes of the motions: the explicit tables, and the linearised implicit step
// (Newton-Raphson on the derived class's residual with a forward-difference Jacobian), its
// line search and the rotation Jacobians.

#include "dynamics/motion/motion.h"

#include "collision/analyzer_numerics.h"
#include "core/error.h"
#include "engine/scene/qm_quat.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

constexpr float kResidualTolerance = 0.0001f;  // sum of |residual| that ends the iteration
constexpr float kStepTolerance = 1e-7f;        // sum of |Newton step| that ends it
// A Jacobian column shifts its state by this fraction of the state's size: a state of 20 moves by
// 0.002, while a state of 0 moves by 0.0001 outright.
constexpr float kRelativePerturbation = 0.0001f;
constexpr float kMinLambdaScale = 1e-7f;
constexpr float kSufficientDecrease = 0.0001f;

} // namespace

// Type 3 goes through setImplicitSize with the counts already stored. That also nulls earlier
// bindings, so states and rates must be bound after this call. The other types get one null entry
// per explicit state, and a negative count is taken as none.
void Motion::_allocateIntegrationArrays() {
    if (_integrationType == 3) {
        setImplicitSize(_numLIStates, _numLIRates, _maxLIStates);
        return;
    }
    const std::size_t n = std::size_t(std::max(_numStates, 0));
    _statePointers.assign(n, nullptr);
    _derivativePointers.assign(n, nullptr);
    _stateWords.assign(n, 0.0f);
    _stateInts.assign(n, 0);
    _stateBytes.assign(n, 0);
}

// Empties both sets of tables whatever the type. The counts are kept, so
// _allocateIntegrationArrays can size the tables again from them.
void Motion::_freeIntegrationArrays() {
    _statePointers.clear();
    _derivativePointers.clear();
    _stateWords.clear();
    _stateInts.clear();
    _stateBytes.clear();
    _liStates.clear();
    _liSavedStates.clear();
    _liRates.clear();
    _liSavedRates.clear();
    _liSecond.clear();
    _liSavedSecond.clear();
    _liPermutation.clear();
    _liGradient.clear();
    _liStep.clear();
    _liResidualCopy.clear();
    _liLineSearchStates.clear();
    _liResidual.clear();
    _liJacobian.clear();
    _liJacobianRows.clear();
}

// Rate i belongs to state i, hence no more rates than states. The capacity, not the state count,
// is the row stride of the Jacobian: with 2 states and a capacity of 4, row 1 starts at element 4.
// Each call nulls the bindings; the states and rates in use must be bound before a step
// dereferences them, while a second-set pointer may stay null.
void Motion::setImplicitSize(int states, int rates, int capacity) {
    if (states < 0 || rates < 0 || rates > states || capacity < states)
        throw VykError::Error("Bad implicit state count", "Motion", "setImplicitSize");
    _numLIStates = states;
    _numLIRates = rates;
    _maxLIStates = capacity;
    const std::size_t c = std::size_t(capacity);
    _liStates.assign(c, nullptr);
    _liSavedStates.assign(c, 0.0f);
    _liRates.assign(std::size_t(rates), nullptr);
    _liSavedRates.assign(std::size_t(rates), 0.0f);
    _liSecond.assign(std::size_t(rates), nullptr);
    _liSavedSecond.assign(std::size_t(rates), 0.0f);
    _liPermutation.assign(c, 0);
    _liGradient.assign(c, 0.0f);
    _liStep.assign(c, 0.0f);
    _liResidualCopy.assign(c, 0.0f);
    _liLineSearchStates.assign(c, 0.0f);
    _liResidual.assign(c, 0.0f);
    _liJacobian.assign(c * c, 0.0f);
    // These pointers aim into _liJacobian, so they have to be rebuilt whenever that vector is
    // reassigned.
    _liJacobianRows.assign(c, nullptr);
    for (std::size_t i = 0; i < c; ++i)
        _liJacobianRows[i] = &_liJacobian[i * c];
}

// Each pass evaluates the residual, differences it into a Jacobian, solves for the Newton step and
// applies that step in full, without the line search. The states are changed in place through
// their bindings. dt must not be zero, because the closing rate update divides by it.
void Motion::_integrateLinearizedImplicit(float& time, float dt) {
    const int n = _numLIStates;
    const int m = _numLIRates;
    // Prepare once after a reset.
    if (_firstStep)
        _prepareLI();
    _firstStep = false;
    // Save the states, rates and the second set.
    for (int i = 0; i < n; ++i)
        _liSavedStates[std::size_t(i)] = *_liStates[std::size_t(i)];
    // The trapezoidal rule at the end needs the old rate. With a state going from 1 to 1.2 in 0.1
    // s and an old rate of 1, the new rate is 2 * 0.2 / 0.1 - 1 = 3; the mean rate of 2 over 0.1 s
    // gives back the 0.2.
    for (int i = 0; i < m; ++i) {
        _liSavedRates[std::size_t(i)] = *_liRates[std::size_t(i)];
        if (_liSecond[std::size_t(i)] != nullptr)
            _liSavedSecond[std::size_t(i)] = *_liSecond[std::size_t(i)];
    }
    // Advance the time.
    time += dt;
    // Newton iteration.
    for (int k = 0;;) {
        // Mode 0 marks the first evaluation of a step, mode 1 the later ones. It must precede the
        // Jacobian, which takes this residual as its base point.
        _updateLIFunctions(k == 0 ? 0 : 1);
        _updateLIJacobian();
        float residualSum = 0.0f;
        for (int i = 0; i < n; ++i)
            residualSum += std::fabs(_liResidual[std::size_t(i)]);
        if (n < 1 || residualSum <= kResidualTolerance)
            break;
        // The solve works in place: _liStep goes in as the negated residual and comes out as the
        // step. The rows are overwritten by their factors, which is why the Jacobian is built anew
        // in each pass.
        for (int i = 0; i < n; ++i)
            _liStep[std::size_t(i)] = -_liResidual[std::size_t(i)];
        float parity = 0.0f;
        // A singular Jacobian gives whatever step the factors produce; the result is not used.
        (void)VykCollision::luDecompose(_liJacobianRows.data(), n, _liPermutation.data(), parity);
        VykCollision::luBackSubstitute(_liJacobianRows.data(), n, _liPermutation.data(), _liStep.data());
        float stepSum = 0.0f;
        for (int i = 0; i < n; ++i) {
            *_liStates[std::size_t(i)] += _liStep[std::size_t(i)];
            stepSum += std::fabs(_liStep[std::size_t(i)]);
        }
        // A negligible step also ends the iteration, even with the residual still above its own
        // tolerance.
        if (stepSum <= kStepTolerance)
            break;
        if (++k >= kMaxNewtonIterations)
            throw VykError::Error("no convergence in MAXITS newton-raphson iterations", "Motion",
                                  "_integrateLinearizedImplicit");
    }
    // Trapezoidal rate update.
    for (int i = 0; i < m; ++i)
        *_liRates[std::size_t(i)] = 2.0f * (*_liStates[std::size_t(i)] - _liSavedStates[std::size_t(i)]) / dt -
                                   _liSavedRates[std::size_t(i)];
    // Prepare the next step.
    _prepareLI();
}

// Half the sum of squares of the residual at the present states: residuals 3 and 4 give 12.5. As a
// side effect _liResidual is refreshed.
float Motion::_meritLI(int mode) {
    _updateLIFunctions(mode);
    float sum = 0.0f;
    for (int i = 0; i < _numLIStates; ++i)
        sum += _liResidual[std::size_t(i)] * _liResidual[std::size_t(i)];
    return 0.5f * sum;
}

// Expects _liResidual to hold the residual at the present states. Costs one further evaluation per
// state, and each state is put back before the next is shifted, so a column shows the effect of
// one state alone.
void Motion::_updateLIJacobian() {
    const int n = _numLIStates;
    for (int i = 0; i < n; ++i)
        _liResidualCopy[std::size_t(i)] = _liResidual[std::size_t(i)];
    for (int j = 0; j < n; ++j) {
        float* x = _liStates[std::size_t(j)];
        const float xj = *x;
        float h = kRelativePerturbation * std::fabs(xj);
        if (h == 0.0f)
            h = kRelativePerturbation;
        *x = xj + h;
        const float applied = *x - xj;  // the difference the float actually holds
        _updateLIFunctions(1);
        *x = xj;
        for (int i = 0; i < n; ++i)
            _liJacobian[std::size_t(i * _maxLIStates + j)] =
                (_liResidual[std::size_t(i)] - _liResidualCopy[std::size_t(i)]) / applied;
    }
    // The last evaluation left the residual of a shifted state here; the Newton solve needs the
    // unshifted one.
    for (int i = 0; i < n; ++i)
        _liResidual[std::size_t(i)] = _liResidualCopy[std::size_t(i)];
}

// The caller supplies the start point in _liLineSearchStates, the merit there in fOld, its
// gradient and a descending step. On return the bound states stand at the accepted point and f is
// its merit.
void Motion::_lineSearchLI(float fOld, float& f, float maxStep, bool& check) {
    const int n = _numLIStates;
    check = false;
    // Limit the step.
    float length = 0.0f;
    for (int i = 0; i < n; ++i)
        length += _liStep[std::size_t(i)] * _liStep[std::size_t(i)];
    length = std::sqrt(length);
    if (length > maxStep)
        for (int i = 0; i < n; ++i)
            _liStep[std::size_t(i)] *= maxStep / length;
    // Slope and the smallest useful lambda.
    float slope = 0.0f;
    float test = 0.0f;
    for (int i = 0; i < n; ++i) {
        slope += _liGradient[std::size_t(i)] * _liStep[std::size_t(i)];
        test = std::max(test, std::fabs(_liStep[std::size_t(i)]) /
                                  std::max(std::fabs(_liLineSearchStates[std::size_t(i)]), 1.0f));
    }
    // Below this lambda no state moves by more than about 1e-7 of its size (or of 1 for small
    // states). A largest relative step of 2 gives 5e-8.
    const float lambdaMin = kMinLambdaScale / test;
    float lambda = 1.0f;
    float lambda2 = 0.0f;
    float f2 = 0.0f;
    // Backtrack.
    for (;;) {
        for (int i = 0; i < n; ++i)
            *_liStates[std::size_t(i)] = _liLineSearchStates[std::size_t(i)] + lambda * _liStep[std::size_t(i)];
        f = _meritLI(1);
        if (lambda < lambdaMin) {
            for (int i = 0; i < n; ++i)
                *_liStates[std::size_t(i)] = _liLineSearchStates[std::size_t(i)];
            check = true;
            return;
        }
        // Accepts the point once the merit has dropped by at least a ten-thousandth of what the
        // slope promises for this lambda.
        if (f <= fOld + kSufficientDecrease * lambda * slope)
            return;
        float lambdaTmp;
        // The first backtrack fits a parabola, as only one trial point exists; lambda2 and f2 are
        // not yet set. With fOld 1, slope -2 and f 1 it yields 2 / (2 * 2) = 0.5.
        if (lambda == 1.0f) {
            lambdaTmp = -slope / (2.0f * (f - fOld - slope));
        } else {
            // Later backtracks fit a cubic through the last two trials. The new lambda is kept
            // between a tenth and a half of the present one, so the search neither stalls nor
            // collapses.
            const float r1 = f - fOld - lambda * slope;
            const float r2 = f2 - fOld - lambda2 * slope;
            const float a = (r1 / (lambda * lambda) - r2 / (lambda2 * lambda2)) / (lambda - lambda2);
            const float b = (-lambda2 * r1 / (lambda * lambda) + lambda * r2 / (lambda2 * lambda2)) / (lambda - lambda2);
            if (a == 0.0f) {
                lambdaTmp = -slope / (2.0f * b);
            } else {
                const float disc = b * b - 3.0f * a * slope;
                if (disc < 0.0f)
                    throw VykError::Error("Roundoff problem.", "Motion", "_lineSearchLI");
                lambdaTmp = (std::sqrt(disc) - b) / (3.0f * a);
            }
            lambdaTmp = std::min(lambdaTmp, 0.5f * lambda);
        }
        lambda2 = lambda;
        f2 = f;
        lambda = std::max(lambdaTmp, 0.1f * lambda);
    }
}

// Differentiates the rotation by each rotation-vector component. The angle, its half-angle sine,
// the vector and the orientation must already agree with one another. A zero angle gives zero
// matrices, since the formulas divide by it.
void Motion::_updateRotationJacobians() {
    const float theta = _rotationAngle;
    if (theta == 0.0f) {
        for (int k = 0; k < 3; ++k) {
            _rotationJacobian[std::size_t(k)].setZero();
            _rotationJacobianT[std::size_t(k)].setZero();
        }
        _rotationVelocityProducts.setZero();
        return;
    }
    const float* phi = _rotationVector;
    const float s = _rotationSine;
    const float q0 = _orientation[0];
    // t[i][k]: the rate of quaternion component i + 1 with rotation-vector component k.
    float t[3][3];
    // These are the derivatives of phi[i] * s / theta, with q0 as the cosine of the half angle.
    // For a vector along the first axis, t[0][0] comes to 0.5 * q0 and t[1][1] to s / theta.
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (i == k)
                t[i][k] = (theta * theta - phi[i] * phi[i]) * s / (theta * theta * theta) +
                          0.5f * q0 * (phi[i] / theta) * (phi[i] / theta);
            else
                t[i][k] = phi[i] * phi[k] * (0.5f * q0 - s / theta) / (theta * theta);
        }
    }
    const QmQuat q(_orientation[0], _orientation[1], _orientation[2], _orientation[3]);
    for (int k = 0; k < 3; ++k) {
        const QmQuat dq(-0.5f * s * phi[k] / theta, t[0][k], t[1][k], t[2][k]);
        VykMath::Matrix3x3 rate;
        rate.setQuaternionRate(q, dq);
        VykMath::Matrix3x3& d = _rotationJacobian[std::size_t(k)];
        rate.multiply(_rotation, d);
        VykMath::Matrix3x3& dt = _rotationJacobianT[std::size_t(k)];
        dt.assign(d);
        dt.transpose();
        // Row k holds derivative k applied to the body velocity.
        for (int r = 0; r < 3; ++r)
            _rotationVelocityProducts.m[k][r] = d.m[r][0] * _bodyVelocityPtr[0] + d.m[r][1] * _bodyVelocityPtr[1] +
                                                d.m[r][2] * _bodyVelocityPtr[2];
    }
}

} // namespace VykDynamics::MotionModels
