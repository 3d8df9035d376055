/*
 * Evaluates a cubic segment and its derivatives to give positions, parameters and signed
 * curvature. set stores the points and tangents together with the derivative coefficients made
 * from them; getPosition blends the former while the curvature methods read the latter, so a
 * change to either has to go through set. Results pass between methods in shared members:
 * getCurvature leaves the tangent and normal that the heading methods read, and the position and
 * distance methods overwrite part of that state.
 */
#include "core/math/hermite3_bspline.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/math/math_local.h"

namespace VykMath {

namespace {

constexpr float kMinSquaredSpeed = 0.0001f;     // |P'|² below this has no direction
constexpr float kMinCurvature = 0.0001f;        // 1/ft, below this the segment reads straight
constexpr float kHeadingDeadZone = 0.0001f;     // |x| + |y| of a direction without heading
constexpr float kCloseEnough = 0.01f;           // ft, distance search tolerance
constexpr int kDistanceIterations = 10;

float evaluate(const float c[3], float s) {
    return c[0] + s * (c[1] + s * c[2]);
}

float clampUnit(float s) {
    return std::clamp(s, 0.0f, 1.0f);
}

// Measured from +Y toward +X: (0, 1) gives 0 and (1, 0) gives π/2. A vertical or cleared direction
// also gives 0, which a caller cannot tell from +Y.
float headingOf(const QmPoint3& direction) {
    if (std::fabs(direction.x) + std::fabs(direction.y) < kHeadingDeadZone) {
        return 0.0f;
    }
    return std::atan2(direction.x, direction.y);
}

} // namespace

Hermite3BSpline::Hermite3BSpline(const QmPoint3& startPoint, const QmPoint3& endPoint,
                                 const QmPoint3& startTangent, const QmPoint3& endTangent) {
    set(startPoint, endPoint, startTangent, endTangent);
}

Hermite3BSpline::Hermite3BSpline(const Hermite3BSpline&) {
    throw VykError::Error("Unexpected use of copy constructor", "Hermite3BSpline", "copy ctor");
}

Hermite3BSpline& Hermite3BSpline::operator=(const Hermite3BSpline&) {
    throw VykError::Error("Unexpected use of operator=", "Hermite3BSpline", "operator=");
}

void Hermite3BSpline::set(const QmPoint3& startPoint, const QmPoint3& endPoint,
                          const QmPoint3& startTangent, const QmPoint3& endTangent) {
    _startPoint = startPoint;
    _endPoint = endPoint;
    _startTangent = startTangent;
    _endTangent = endTangent;
    for (int axis = 0; axis < 3; ++axis) {
        const float p0 = startPoint[axis];
        const float p1 = endPoint[axis];
        const float t0 = startTangent[axis];
        const float t1 = endTangent[axis];
        // The s term of P', from differentiating the Hermite form; the next value is the s³
        // coefficient of P itself, hence the factors 3 and 6 when it enters P' and P''.
        const float linear = -2.0f * (3.0f * (p0 - p1) + 2.0f * t0 + t1);
        const float quadratic = 2.0f * (p0 - p1) + t0 + t1;
        _firstDerivativeCoefficients[axis][0] = t0;
        _firstDerivativeCoefficients[axis][1] = linear;
        _firstDerivativeCoefficients[axis][2] = 3.0f * quadratic;
        _secondDerivativeCoefficients[axis][0] = linear;
        _secondDerivativeCoefficients[axis][1] = 6.0f * quadratic;
        _secondDerivativeCoefficients[axis][2] = 0.0f;
    }
    _chordLength = Local::guardedSqrt((endPoint - startPoint).SqrLength());
    // The chord stands for the length, so getParameterAtDistance starts from distance / chord.
    _length = _chordLength;
}

void Hermite3BSpline::setLine(const QmPoint3& startPoint, const QmPoint3& endPoint) {
    // Using the chord as both tangents cancels the higher terms: from 0 to 10 with tangents of 10,
    // linear and quadratic are both 0 and P' stays 10.
    const QmPoint3 chord = endPoint - startPoint;
    set(startPoint, endPoint, chord, chord);
}

QmPoint3 Hermite3BSpline::firstDerivativeAt(float s) const {
    return {evaluate(_firstDerivativeCoefficients[0], s), evaluate(_firstDerivativeCoefficients[1], s),
            evaluate(_firstDerivativeCoefficients[2], s)};
}

QmPoint3 Hermite3BSpline::secondDerivativeAt(float s) const {
    return {evaluate(_secondDerivativeCoefficients[0], s),
            evaluate(_secondDerivativeCoefficients[1], s),
            evaluate(_secondDerivativeCoefficients[2], s)};
}

QmPoint3 Hermite3BSpline::getPosition(float s) {
    s = clampUnit(s);
    _curvature = 0.0f;
    _speed = 0.0f;
    _tangent = QmPoint3::Zero;
    _normal = QmPoint3::Zero;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return _startPoint * h00 + _startTangent * h10 + _endPoint * h01 + _endTangent * h11;
}

// An estimate from distance alone, not a projection: with a 100 ft chord, a point 25 ft from the
// start in any direction gives 0.25.
float Hermite3BSpline::getParameterNear(const QmPoint3& point) const {
    // A segment without length has only the start to offer.
    if (!(_chordLength > 0.0f)) {
        return 0.0f;
    }
    return clampUnit(Local::guardedSqrt((point - _startPoint).SqrLength()) / _chordLength);
}

QmPoint3 Hermite3BSpline::getPositionNear(const QmPoint3& point) {
    return getPosition(getParameterNear(point));
}

float Hermite3BSpline::getParameterAtDistance(float distance) {
    if (!(_length > 0.0f)) {
        return 0.0f;
    }
    // The first guess is exact for a setLine segment. A distance beyond the chord returns 1
    // without a search, and a negative one ends as 0.
    float t = distance / _length;
    if (t > 1.0f) {
        return 1.0f;
    }
    const float error = Local::guardedSqrt((getPosition(t) - _startPoint).SqrLength());
    if (error > kCloseEnough) {
        // Newton steps along the parameter; the speed stands in for the distance's slope.
        for (int i = 0; i < kDistanceIterations; ++i) {
            const QmPoint3 position = getPosition(t);
            // Has to follow getPosition, which resets the speed to 0.
            _firstDerivative = firstDerivativeAt(t);
            _speed = Local::guardedSqrt(_firstDerivative.SqrLength());
            const float miss = Local::guardedSqrt((position - _startPoint).SqrLength()) - distance;
            if (!(_speed > 0.0f)) {
                break;  // a cusp gives no slope to follow: keep the last estimate
            }
            // A point 48 ft out when 50 is wanted, at speed 100, moves t up by 0.02. The step is
            // applied before the tolerance test, so the accepted t includes this last correction.
            t -= miss / _speed;
            if (t < 0.0f) {
                return 0.0f;
            }
            if (t > 1.0f) {
                return 1.0f;
            }
            if (std::fabs(miss) <= kCloseEnough) {
                break;
            }
        }
    }
    return clampUnit(t);
}

// s is not clamped here, unlike in getPosition.
float Hermite3BSpline::getCurvature(float s) {
    _firstDerivative = firstDerivativeAt(s);
    _secondDerivative = secondDerivativeAt(s);
    _speed = Local::guardedSqrt(_firstDerivative.SqrLength());
    const float a = _firstDerivative.SqrLength();
    const float b = _secondDerivative.SqrLength();
    const float m = _firstDerivative.Dot(_secondDerivative);
    // Also protects the divisions below: past this test the speed is at least 0.01.
    if (a < kMinSquaredSpeed) {
        _curvature = 0.0f;
        _tangent = QmPoint3::Zero;
        _normal = QmPoint3::Zero;
        return 0.0f;
    }
    // By Lagrange's identity this is |P' × P''|², so the next line is |P' × P''| / |P'|³. Rounding
    // can push it slightly below zero, which is read as straight.
    const float g = a * b - m * m;
    _curvature = g > 0.0f ? std::sqrt(g) / (a * std::sqrt(a)) : 0.0f;
    _tangent = _firstDerivative / _speed;
    // The part of P'' perpendicular to P', scaled by a. For P' = (0, 10, 0) and P'' = (5, 0, 0), a
    // is 100, the curvature 50 / 1000 = 0.05 and this vector (500, 0, 0), to the right.
    _normal = _secondDerivative * a - _firstDerivative * m;
    const QmPoint3 side = _tangent.Cross(QmPoint3::UnitZ);  // right of the tangent, Z up
    // Radii above 10000 ft therefore come back as exactly 0.
    if (_curvature < kMinCurvature) {
        // Straight: the normal is the right-hand side (none for a vertical tangent).
        const float sideLength = Local::guardedSqrt(side.SqrLength());
        _normal = sideLength > 0.0f ? side / sideLength : QmPoint3::Zero;
        _curvature = 0.0f;
        return 0.0f;
    }
    // Cannot divide by zero: the squared length is a·g, and g is positive once the curvature has
    // passed the straight test.
    _normal = _normal / Local::guardedSqrt(_normal.SqrLength());
    // A left turn flips both, so the normal keeps pointing right and the sign carries the
    // direction. With a vertical tangent side is zero and the curvature stays positive.
    if (side.Dot(_normal) < 0.0f) {
        _curvature = -_curvature;
        _normal = -_normal;
    }
    return _curvature;
}

// Has no straight threshold, so it still reports bends that getCurvature rounds to 0; the stored
// curvature, tangent and normal are untouched.
float Hermite3BSpline::getCurvatureSquared(float s) {
    _firstDerivative = firstDerivativeAt(s);
    _secondDerivative = secondDerivativeAt(s);
    _speed = Local::guardedSqrt(_firstDerivative.SqrLength());
    const float a = _firstDerivative.SqrLength();
    if (a < kMinSquaredSpeed) {
        return 0.0f;
    }
    const float b = _secondDerivative.SqrLength();
    const float m = _firstDerivative.Dot(_secondDerivative);
    const float squared = (a * b - m * m) / (a * a * a);
    return squared > 0.0f ? squared : 0.0f;
}

void Hermite3BSpline::getEndCurvatures(float& startCurvature, float& endCurvature) {
    startCurvature = getCurvature(0.0f);
    // Evaluated last, so a following getHeading refers to the end point.
    endCurvature = getCurvature(1.0f);
}

float Hermite3BSpline::getHeading() const {
    return headingOf(_tangent);
}

float Hermite3BSpline::getNormalHeading() const {
    return headingOf(_normal);
}

} // namespace VykMath
