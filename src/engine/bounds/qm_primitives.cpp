// Geometric values: stream forms; the oriented box's parallelepiped form, equality and fit.
#include "engine/bounds/qm_primitives.h"

#include "engine/bounds/qm_volume_tests_local.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_stream.h"

using QmVolumeTestsLocal::kShortVector;

// The comparison is also false for a not-a-number length, so such a vector gives zero too.
QmPoint3 QmUnitOrZero(const QmPoint3& v) {
    const float fLength = v.Length();
    return fLength > kShortVector ? v / fLength : QmPoint3::Zero;
}

// The corner is the centre less half of the three full edges. A default box centred on the origin
// gives edges of length 2 and the corner (-1, -1, -1).
QmParallelepiped QmBox::AsParallelepiped() const {
    const QmPoint3 e0 = m_akAxis[0] * (2.0f * m_afExtent[0]);
    const QmPoint3 e1 = m_akAxis[1] * (2.0f * m_afExtent[1]);
    const QmPoint3 e2 = m_akAxis[2] * (2.0f * m_afExtent[2]);
    return {m_kCenter - (e0 + e1 + e2) * 0.5f, e0, e1, e2};
}

// Compares the stored description and not the space covered: the same box with an axis negated or
// two axes swapped counts as different.
bool QmBox::operator==(const QmBox& k) const {
    if (m_kCenter != k.m_kCenter) return false;
    for (int i = 0; i < 3; i++) {
        if (m_akAxis[i] != k.m_akAxis[i] || m_afExtent[i] != k.m_afExtent[i]) return false;
    }
    return true;
}

// Takes the axes from the spread of the points, then measures the points along each axis to set
// the extents and move the centre. An empty or null set leaves the box as it was; a single point
// gives zero extents.
void QmBox::FitToPoints(unsigned short usCount, const QmPoint3* pkPoints) {
    if (usCount == 0 || pkPoints == nullptr) {
        return;
    }
    QmPoint3 kSum;
    for (unsigned int i = 0; i < usCount; i++) kSum += pkPoints[i];
    m_kCenter = kSum * (1.0f / static_cast<float>(usCount));

    // The sums are not divided by the count, since a common factor scales the eigenvalues and
    // leaves the eigenvectors alone. Only the vectors are used below.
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
    // Collected apart from m_kCenter, so that the three passes all measure from the same mean.
    QmPoint3 kShift;
    for (int i = 0; i < 3; i++) {
        m_akAxis[i] = kVectors.GetColumn(i);
        // Starting from the first point keeps the range tight. Projections of -1, -1 and 2 give a
        // shift of 0.5 and an extent of 1.5, which covers -1 to 2 exactly.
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

// --- Stream forms: the fields' floats in order ---

namespace {

// Writes points and floats in turn to a float cursor, or reads them back from one.
struct FloatCursor {
    float* pf;
    // The point is written without moving the cursor, so the cursor steps on by three here.
    void Put(const QmPoint3& k) { k.ToFloats(pf); pf += 3; }
    void Put(float f) { *pf++ = f; }
};
struct ConstFloatCursor {
    const float* pf;
    void Get(QmPoint3& k) { k.FromFloats(pf); pf += 3; }
    void Get(float& f) { f = *pf++; }
};

}  // namespace

void QmSegment::ToFloats(float* pf) const {
    FloatCursor c{pf};
    c.Put(m_kOrigin);
    c.Put(m_kDirection);
}
void QmSegment::FromFloats(const float* pf) {
    ConstFloatCursor c{pf};
    c.Get(m_kOrigin);
    c.Get(m_kDirection);
}

void QmCapsule::ToFloats(float* pf) const {
    m_kSegment.ToFloats(pf);
    // The radius follows the segment's six floats at index 6, which makes the seven of
    // QmCapsule::FloatCount.
    pf[QmSegment::FloatCount] = m_fRadius;
}
void QmCapsule::FromFloats(const float* pf) {
    m_kSegment.FromFloats(pf);
    m_fRadius = pf[QmSegment::FloatCount];
}

void QmParallelogram::ToFloats(float* pf) const {
    FloatCursor c{pf};
    c.Put(m_kOrigin);
    c.Put(m_kEdge0);
    c.Put(m_kEdge1);
}
void QmParallelogram::FromFloats(const float* pf) {
    ConstFloatCursor c{pf};
    c.Get(m_kOrigin);
    c.Get(m_kEdge0);
    c.Get(m_kEdge1);
}

void QmLozenge::ToFloats(float* pf) const {
    m_kParallelogram.ToFloats(pf);
    pf[QmParallelogram::FloatCount] = m_fRadius;
}
void QmLozenge::FromFloats(const float* pf) {
    m_kParallelogram.FromFloats(pf);
    m_fRadius = pf[QmParallelogram::FloatCount];
}

void QmParallelepiped::ToFloats(float* pf) const {
    FloatCursor c{pf};
    c.Put(m_kOrigin);
    c.Put(m_kEdge0);
    c.Put(m_kEdge1);
    c.Put(m_kEdge2);
}
void QmParallelepiped::FromFloats(const float* pf) {
    ConstFloatCursor c{pf};
    c.Get(m_kOrigin);
    c.Get(m_kEdge0);
    c.Get(m_kEdge1);
    c.Get(m_kEdge2);
}

void QmTriangle::ToFloats(float* pf) const {
    FloatCursor c{pf};
    c.Put(m_kOrigin);
    c.Put(m_kEdge0);
    c.Put(m_kEdge1);
}
void QmTriangle::FromFloats(const float* pf) {
    ConstFloatCursor c{pf};
    c.Get(m_kOrigin);
    c.Get(m_kEdge0);
    c.Get(m_kEdge1);
}

// Centre, the three axes, then the three extents.
void QmBox::ToFloats(float* pf) const {
    FloatCursor c{pf};
    c.Put(m_kCenter);
    for (const QmPoint3& kAxis : m_akAxis) c.Put(kAxis);
    for (float f : m_afExtent) c.Put(f);
}
void QmBox::FromFloats(const float* pf) {
    ConstFloatCursor c{pf};
    c.Get(m_kCenter);
    for (QmPoint3& kAxis : m_akAxis) c.Get(kAxis);
    for (float& f : m_afExtent) c.Get(f);
}

// The header only forward-declares QmStream, so these bodies sit here, where its full definition
// is included. A type given the stream form in the header needs a line in the list below.
#define QM_PRIMITIVE_STREAM_CALLS(Type)                                                  \
    bool Type::LoadFromStream(QmStream& kStream) { return kStream.ReadValue(*this); }    \
    bool Type::SaveToStream(QmStream& kStream) const { return kStream.WriteValue(*this); }
QM_PRIMITIVE_STREAM_CALLS(QmSegment)
QM_PRIMITIVE_STREAM_CALLS(QmCapsule)
QM_PRIMITIVE_STREAM_CALLS(QmParallelogram)
QM_PRIMITIVE_STREAM_CALLS(QmLozenge)
QM_PRIMITIVE_STREAM_CALLS(QmParallelepiped)
QM_PRIMITIVE_STREAM_CALLS(QmTriangle)
QM_PRIMITIVE_STREAM_CALLS(QmBox)
#undef QM_PRIMITIVE_STREAM_CALLS
