// The end-curvature search of Hermite3BSpline: a damped Newton search over the two tangent
// lengths with finite-difference Jacobians. Modes, in the order a search runs them:
//   −1      both lengths move together until the step changes sign;
//   0 .. 7  start-only (even) and end-only (odd) adjustment, four passes each;
//   8       both lengths at once with the full Jacobian; a search for large radii (sum of the
//           magnitudes above 6000 ft) runs this mode alone.
// 200 iterations without convergence in one mode end the search.
#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "core/math/math_local.h"
#include "core/math/operations.h"

namespace VykMath {

namespace {

constexpr float kMinRadius = 100.0f;             // ft, smaller radii are refused
constexpr float kNoSearchRadiusSum = 10000.0f;   // ft, above this the tangents are simply 100
constexpr float kDirectSearchRadiusSum = 6000.0f;
constexpr float kStartLength = 100.0f;           // ft
constexpr float kMinLength = 1.0f;               // ft
constexpr float kStartDifference = 5.0f;         // ft, also the largest difference step
constexpr float kDamping = 0.7f;
constexpr int kMaxIterations = 200;
// A straight end has curvature 0; it reads as the largest radius a curved end can show.
constexpr float kStraightRadius = 10000.0f;      // ft = 1 / the smallest curvature

int signOf(float x) {
    return x >= 0.0f ? 1 : -1;
}

// Widens a difference step whose differences vanish against the errors, narrows one whose
// differences are large; the errors enter with their signs.
float adaptStep(float h, float dFirst, float dSecond, float e0, float e1) {
    if (std::fabs(dFirst) < 0.0001f * e0 || std::fabs(dSecond) < 0.0001f * e1) {
        return h * 1.25f;
    }
    if (std::fabs(dFirst) > 0.01f * e0 || std::fabs(dSecond) > 0.01f * e1) {
        return h * 0.75f;
    }
    return h;
}

struct Search {
    float d0 = 0.0f;           // Newton steps, ft
    float d1 = 0.0f;
    int sign = 0;              // mode −1: sign of the first step
    bool converged = false;
    bool stepSmall = false;
    bool errorSmall = false;
};

} // namespace

void Hermite3BSpline::setTangentLengths(float startLength, float endLength) {
    const QmPoint3 startTangent =
        _startTangent * (startLength / Local::guardedSqrt(_startTangent.SqrLength()));
    const QmPoint3 endTangent = _endTangent * (endLength / Local::guardedSqrt(_endTangent.SqrLength()));
    set(_startPoint, _endPoint, startTangent, endTangent);
}

float Hermite3BSpline::radiusAt(float s, float wantedRadius) {
    const float curvature = getCurvature(s);
    if (curvature == 0.0f) {
        return wantedRadius < 0.0f ? -kStraightRadius : kStraightRadius;
    }
    return 1.0f / curvature;
}

bool Hermite3BSpline::constrainCurvature(float startRadius, float endRadius) {
    const float r0 = startRadius;
    const float r1 = endRadius;
    if (std::fabs(r0) < kMinRadius || std::fabs(r1) < kMinRadius) {
        throw VykError::Error("Input radius too small to constrain to. Curvature undefined.",
                              "Hermite3BSpline", "constrainCurvature");
    }
    if (std::fabs(r0) + std::fabs(r1) > kNoSearchRadiusSum) {
        setTangentLengths(kStartLength, kStartLength);
        return true;
    }

    float l0 = kStartLength;
    float l1 = kStartLength;
    float h0 = kStartDifference;
    float h1 = kStartDifference;
    Search search;
    int mode = std::fabs(r0) + std::fabs(r1) > kDirectSearchRadiusSum ? 8 : -1;
    int iterations = 0;
    bool done = false;
    const auto errorsAt = [&](float a, float b, float& e0, float& e1) {
        setTangentLengths(a, b);
        e0 = radiusAt(0.0f, r0) - r0;
        e1 = radiusAt(1.0f, r1) - r1;
    };

    while (!done) {
        // Errors and their finite-difference Jacobian.
        l0 = std::max(l0, kMinLength);
        l1 = std::max(l1, kMinLength);
        float e0 = 0.0f, e1 = 0.0f, e0a = 0.0f, e1a = 0.0f, e0b = 0.0f, e1b = 0.0f;
        errorsAt(l0, l1, e0, e1);
        errorsAt(l0 + h0, l1, e0a, e1a);
        errorsAt(l0, l1 + h1, e0b, e1b);
        const float d00 = e0a - e0;
        const float d10 = e1a - e1;
        const float d01 = e0b - e0;
        const float d11 = e1b - e1;
        float j00 = d00 / h0;
        float j01 = d01 / h1;
        float j10 = d10 / h0;
        float j11 = d11 / h1;

        // Difference steps follow the size of the differences.
        h0 = adaptStep(h0, d00, d10, e0, e1);
        h1 = adaptStep(h1, d01, d11, e0, e1);
        h0 = std::min(std::max(h0, 0.0002f * std::min(l0, kStartLength)), kStartDifference);
        h1 = std::min(std::max(h1, 0.0002f * std::min(l1, kStartLength)), kStartDifference);

        // The Newton step of the mode, and whether this mode has converged.
        bool iterationConverged = false;
        if (mode == 8) {
            if (!invert2x2(j00, j01, j10, j11) || !std::isfinite(j00) || !std::isfinite(j01) ||
                !std::isfinite(j10) || !std::isfinite(j11)) {
                break;
            }
            search.d0 = -(j00 * e0 + j01 * e1);
            search.d1 = -(j10 * e0 + j11 * e1);
            search.stepSmall = search.stepSmall || std::fabs(search.d0) + std::fabs(search.d1) < 0.0001f;
            search.errorSmall = search.errorSmall || (std::fabs(e0) < 10.0f && std::fabs(e1) < 10.0f);
            search.converged = search.stepSmall || search.errorSmall;
            iterationConverged = search.converged;
        } else if (mode == -1) {
            if (std::fabs(j00) > 0.0001f) {
                search.d0 = -e0 / j00;
            }
            search.d1 = search.d0;
            const int q = std::fabs(search.d0) <= 0.00001f ? 0 : signOf(search.d0);
            if ((search.sign == 0 && q == 0) || (search.sign != 0 && q != search.sign)) {
                search.stepSmall = true;
                search.errorSmall = false;
                search.converged = true;
                iterationConverged = true;
            } else if (search.sign == 0) {
                search.sign = q;
            }
        } else if (mode >= 0 && mode <= 7 && mode % 2 == 0) {
            if (std::fabs(j00) > 0.0001f) {
                search.d0 = -e0 / j00;
            }
            search.d1 = 0.0f;
            search.stepSmall = search.stepSmall || std::fabs(search.d0) < 0.0001f;
            search.errorSmall = search.errorSmall || std::fabs(e0) < 10.0f;
            search.converged = search.stepSmall || search.errorSmall;
            iterationConverged = search.converged;
        } else if (mode >= 0 && mode <= 7) {
            search.d0 = 0.0f;
            if (std::fabs(j11) > 0.0001f) {
                search.d1 = -e1 / j11;
            }
            search.stepSmall = search.stepSmall || std::fabs(search.d1) < 0.0001f;
            search.errorSmall = search.errorSmall || std::fabs(e1) < 10.0f;
            search.converged = search.stepSmall || search.errorSmall;
            iterationConverged = search.converged;
        } else {
            throw VykError::Error("Logic error bad searchMode", "Hermite3BSpline", "constrainCurvature");
        }

        // Damped update; a converged lower mode hands over to the next one.
        if (++iterations >= kMaxIterations) {
            done = true;
        }
        l0 += kDamping * search.d0;
        l1 += kDamping * search.d1;
        if (iterationConverged) {
            if (mode == 8) {
                done = true;
            } else {
                ++mode;
                search.converged = false;
                search.stepSmall = false;
                search.errorSmall = false;
                done = false;
                iterations = 0;
            }
        }
    }
    setTangentLengths(l0, l1);
    return search.converged;
}

} // namespace VykMath
