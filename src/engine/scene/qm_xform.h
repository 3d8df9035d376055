#pragma once
// A rigid transform with uniform scale: p' = scale * (rotate * p) + translate. Every spatial
// object carries a local and a world one.

#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_point3.h"

class QmXform {
public:
    QmMatrix3x3 m_kRotate = QmMatrix3x3::Identity;
    QmPoint3 m_kTranslate;
    float m_fScale = 1.0f;

    constexpr QmXform() = default;
    constexpr QmXform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate, float fScale)
        : m_kRotate(kRotate), m_kTranslate(kTranslate), m_fScale(fScale) {}

    bool operator==(const QmXform& k) const {
        return m_kRotate == k.m_kRotate && m_kTranslate == k.m_kTranslate && m_fScale == k.m_fScale;
    }
    bool operator!=(const QmXform& k) const { return !(*this == k); }

    QmPoint3 TransformPoint(const QmPoint3& p) const {
        return (m_kRotate * p) * m_fScale + m_kTranslate;
    }

    // The inverse transform (the rotation is taken to be orthonormal).
    void Invert(QmXform& kOut) const {
        kOut.m_kRotate = m_kRotate.Transpose();
        kOut.m_fScale = 1.0f / m_fScale;
        kOut.m_kTranslate = -(kOut.m_kRotate * m_kTranslate) * kOut.m_fScale;
    }

    // This (a parent's world transform) applied after kLocal (a child's local transform).
    QmXform operator*(const QmXform& kLocal) const {
        return {m_kRotate * kLocal.m_kRotate,
                m_kTranslate + (m_kRotate * kLocal.m_kTranslate) * m_fScale,
                m_fScale * kLocal.m_fScale};
    }

    // File form: rotate (nine floats), translate (three), scale (one).
    static constexpr unsigned int FloatCount = 13;
    void ToFloats(float* pfOut) const {
        m_kRotate.ToFloats(pfOut);
        m_kTranslate.ToFloats(pfOut + 9);
        pfOut[12] = m_fScale;
    }
    void FromFloats(const float* pfIn) {
        m_kRotate.FromFloats(pfIn);
        m_kTranslate.FromFloats(pfIn + 9);
        m_fScale = pfIn[12];
    }
};
