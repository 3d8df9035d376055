// Named constants of the points and the rotation.
#include "core/values/qm_point2d.h"
#include "core/values/qm_point3.h"
#include "core/values/qm_quat.h"

// Constexpr constructors with literal arguments make these constant-initialized, so initializers
// of other static objects can already read them.
const QmPoint3 QmPoint3::Zero(0.0f, 0.0f, 0.0f);
const QmPoint3 QmPoint3::UnitX(1.0f, 0.0f, 0.0f);
const QmPoint3 QmPoint3::UnitY(0.0f, 1.0f, 0.0f);
const QmPoint3 QmPoint3::UnitZ(0.0f, 0.0f, 1.0f);
const QmPoint3 QmPoint3::UnitAll(1.0f, 1.0f, 1.0f);

const QmPoint2D QmPoint2D::Zero(0.0f, 0.0f);
const QmPoint2D QmPoint2D::UnitX(1.0f, 0.0f);
const QmPoint2D QmPoint2D::UnitY(0.0f, 1.0f);

// The first argument is w, so this is cos(0) with a zero vector part.
const QmQuat QmQuat::Identity(1.0f, 0.0f, 0.0f, 0.0f);
