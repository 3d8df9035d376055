#pragma once
// Free operations of the numeric library on the engine's points: products, rotation and
// transformation of row vectors, the angle between two directions, and the text forms used by
// the XML reader and the debug writers. Nothing here throws.

#include <string>

#include "core/values/qm_point2d.h"
#include "core/values/qm_point3.h"
#include "core/values/qm_quat.h"

namespace VykMath {

class Matrix3x3;
class Matrix4x3;

// result = a × b; result may alias a or b.
void cross(const QmPoint3& a, const QmPoint3& b, QmPoint3& result);
// v ← v / ‖v‖ in place; a zero vector becomes non-finite.
void unitize(QmPoint3& v);
// v ← q ⊗ (0, v) ⊗ q*, the same turn as v·setQuaternion(q).
void rotateByQuaternion(QmPoint3& v, const QmQuat& q);
// result = v·M; result may alias v.
void rotate(const QmPoint3& v, const Matrix3x3& rotation, QmPoint3& result);
void rotateInPlace(QmPoint3& v, const Matrix3x3& rotation);
// v ← v·T.R + T.t
void transformInPlace(QmPoint3& v, const Matrix4x3& transform);
// Angle in rad from 0 to π; 0 when either vector is (nearly) zero.
float angleBetween(const QmPoint3& a, const QmPoint3& b);

// "x, y, z" in the default stream format (six significant digits).
std::string pointText(const QmPoint3& v);
std::string pointText(const QmPoint2D& v);
// "<name> = <pointText>"
std::string formatNamedVector(const std::string& name, const QmPoint3& v);
std::string formatNamedVector(const std::string& name, const QmPoint2D& v);
// Reads "%f,%f,%f" (or "%f,%f") over a copy of fallback: components the text does not supply
// keep the fallback's values; an empty text gives the fallback.
QmPoint3 parsePoint(const std::string& text, const QmPoint3& fallback);
QmPoint2D parsePoint(const std::string& text, const QmPoint2D& fallback);

} // namespace VykMath
