// Oriented-box values: parallelepiped form, equality and the fit to a point set.
#include "engine/bounds/qm_primitives.h"

#include "engine/scene/qm_matrix3x3.h"

namespace {
constexpr float kShortVector = 1e-6f;  // a vector not longer than this has no direction
}

QmPoint3 QmUnitOrZero(const QmPoint3& v) {
    const float fLength = v.Length();
    return fLength > kShortVector ? v / fLength : QmPoint3::Zero;
}

QmParallelepiped QmBox::AsParallelepiped() const {
    const QmPoint3 e0 = m_akAxis[0] * (2.0f * m_afExtent[0]);
    const QmPoint3 e1 = m_akAxis[1] * (2.0f * m_afExtent[1]);
    const QmPoint3 e2 = m_akAxis[2] * (2.0f * m_afExtent[2]);
    return {m_kCenter - (e0 + e1 + e2) * 0.5f, e0, e1, e2};
}

bool QmBox::operator==(const QmBox& k) const {
    if (m_kCenter != k.m_kCenter) return false;
    for (int i = 0; i < 3; i++) {
        if (m_akAxis[i] != k.m_akAxis[i] || m_afExtent[i] != k.m_afExtent[i]) return false;
    }
    return true;
}

void QmBox::FitToPoints(unsigned short usCount, const QmPoint3* pkPoints) {
    if (usCount == 0 || pkPoints == nullptr) {
        return;
    }
    QmPoint3 kSum;
    for (unsigned int i = 0; i < usCount; i++) kSum += pkPoints[i];
    m_kCenter = kSum * (1.0f / static_cast<float>(usCount));

    QmMatrix3x3 kCov = QmMatrix3x3::Zero;
    for (unsigned int i = 0; i < usCount; i++) {
        const QmPoint3 d = pkPoints[i] - m_kCenter;
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) kCov(r, c) += d[r] * d[c];
        }
    }
    float afValues[3];
    QmMatrix3x3 kVectors;
    kCov.SymmetricEigen(afValues, kVectors);
    QmPoint3 kShift;
    for (int i = 0; i < 3; i++) {
        m_akAxis[i] = kVectors.GetColumn(i);
        float fMin = (pkPoints[0] - m_kCenter).Dot(m_akAxis[i]);
        float fMax = fMin;
        for (unsigned int k = 1; k < usCount; k++) {
            const float u = (pkPoints[k] - m_kCenter).Dot(m_akAxis[i]);
            if (u < fMin) fMin = u;
            if (u > fMax) fMax = u;
        }
        kShift += m_akAxis[i] * ((fMin + fMax) * 0.5f);
        m_afExtent[i] = (fMax - fMin) * 0.5f;
    }
    m_kCenter += kShift;
}
