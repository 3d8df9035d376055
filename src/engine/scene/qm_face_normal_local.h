#pragma once

#include "engine/scene/qm_math.h"
#include "engine/scene/qm_point3.h"

// Face normals for the triangle-based geometry data classes, shared so each class
// normalises the same way.

// Unit length of kV, or zero for a zero vector (a degenerate face).
inline QmPoint3 QmUnitOrZero(const QmPoint3& kV) {
    const float fSqr = kV.SqrLength();
    return fSqr == 0.0f ? QmPoint3::Zero : kV * (1.0f / QmMath::FastSqrt(fSqr));
}

// Unit face normal of A, B, C with winding (B - A) x (C - B); zero for a degenerate triangle.
inline QmPoint3 QmFaceNormal(const QmPoint3& kA, const QmPoint3& kB, const QmPoint3& kC) {
    return QmUnitOrZero((kB - kA).Cross(kC - kB));
}
