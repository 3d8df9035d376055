/*
 * Each operation works on a caller's point through plain component arithmetic and keeps no state.
 * The in-place forms hand the same point to rotate as input and output, so rotate has to finish
 * reading before it writes. The text functions all draw on one locale-fixed stream.
 */
#include "core/math/point_operations.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "core/math/math_local.h"
#include "core/math/matrix4x3.h"
#include "core/math/operations.h"

namespace VykMath {

namespace {

constexpr float kSmallLengthProduct = 0.0001f;  // ‖a‖·‖b‖ below which the angle is 0

// The classic locale keeps the decimal point a dot whatever the global locale is, so a comma in
// the text can only be a separator.
std::ostringstream textStream() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

} // namespace

void cross(const QmPoint3& a, const QmPoint3& b, QmPoint3& result) {
    // The braces build a complete temporary before the assignment; writing component by component
    // would break callers that pass a or b as result.
    result = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void unitize(QmPoint3& v) {
    v = v * (1.0f / Local::guardedSqrt(v.SqrLength()));
}

void rotateByQuaternion(QmPoint3& v, const QmQuat& q) {
    // The conjugate equals the inverse only for a unit q; any other q also scales v by ‖q‖².
    const QmQuat turned = q * QmQuat(0.0f, v.x, v.y, v.z) * q.Conjugate();
    v = {turned.x, turned.y, turned.z};
}

void rotate(const QmPoint3& v, const Matrix3x3& rotation, QmPoint3& result) {
    const auto& m = rotation.m;
    result = {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
              v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
              v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

void rotateInPlace(QmPoint3& v, const Matrix3x3& rotation) {
    rotate(v, rotation, v);
}

void transformInPlace(QmPoint3& v, const Matrix4x3& transform) {
    rotate(v, transform, v);
    // Added after the rotation, so the translation itself is not turned.
    v += transform.getTranslation();
}

float angleBetween(const QmPoint3& a, const QmPoint3& b) {
    const float lengths = Local::guardedSqrt(a.SqrLength()) * Local::guardedSqrt(b.SqrLength());
    if (lengths <= kSmallLengthProduct) {
        return 0.0f;
    }
    // Rounding can push the cosine of parallel vectors just past ±1, where acos gives NaN, so both
    // ends are answered before the call.
    const float k = a.Dot(b) / lengths;
    if (k <= -1.0f) {
        return kPi;
    }
    if (k >= 1.0f) {
        return 0.0f;
    }
    return std::acos(k);
}

std::string pointText(const QmPoint3& v) {
    std::ostringstream out = textStream();
    out << v.x << ", " << v.y << ", " << v.z;
    return out.str();
}

std::string pointText(const QmPoint2D& v) {
    std::ostringstream out = textStream();
    out << v.x << ", " << v.y;
    return out.str();
}

std::string formatNamedVector(const std::string& name, const QmPoint3& v) {
    return name + " = " + pointText(v);
}

std::string formatNamedVector(const std::string& name, const QmPoint2D& v) {
    return name + " = " + pointText(v);
}

QmPoint3 parsePoint(const std::string& text, const QmPoint3& fallback) {
    QmPoint3 point = fallback;
    if (!text.empty()) {
        // Scanning stops at the first mismatch: "1,2" over a fallback of (7, 8, 9) gives (1, 2,
        // 9). Spaces after a comma are skipped, so pointText output reads back.
        std::sscanf(text.c_str(), "%f,%f,%f", &point.x, &point.y, &point.z);
    }
    return point;
}

QmPoint2D parsePoint(const std::string& text, const QmPoint2D& fallback) {
    QmPoint2D point = fallback;
    if (!text.empty()) {
        std::sscanf(text.c_str(), "%f,%f", &point.x, &point.y);
    }
    return point;
}

} // namespace VykMath
