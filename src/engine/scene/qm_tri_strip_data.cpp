/*
 * Holds a strip without an index list, since a triangle's number alone gives its vertices. One
 * active triangle count drives everything: the active vertex count is derived from it, the normals
 * are computed from that leading part, and it is streamed after the base data.
 */
#include "engine/scene/qm_tri_strip_data.h"

#include "engine/scene/qm_face_normal_local.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriStripData, QmTriBasedGeomData)
QM_IMPLEMENT_CREATE_FUNCTION(QmTriStripData)

QmTriStripData::QmTriStripData(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
                               std::uint16_t usTriangles)
    : QmTriBasedGeomData(static_cast<std::uint16_t>(usTriangles + 2), pkVertex, pkNormal, pkColor, pkTexture,
                         usTriangles),
      m_usActive(usTriangles) {}

// A strip of n vertices has n - 2 triangles. With 10 vertices and 8 triangles, 6 activates 4
// triangles, 2 activates none, and 12 is capped at all 8.
void QmTriStripData::SetActiveVertexCount(std::uint16_t usCount) {
    if (usCount < 3) {
        m_usActive = 0;
    } else if (usCount >= m_usVertices) {
        m_usActive = m_usTriangles;
    } else {
        m_usActive = static_cast<std::uint16_t>(usCount - 2);
    }
}

void QmTriStripData::CalculateNormals() {
    CreateNormals(true);
    if (!m_pkVertex || !m_pkNormal) return;
    const QmPoint3* pkP = m_pkVertex;
    QmPoint3* pkN = m_pkNormal;
    // Triangles are handled in even and odd pairs, with a leftover one at the end. For 5 active
    // triangles the loop covers 0 to 3, and the last uses vertices 4, 5 and 6.
    const std::uint32_t uiT = m_usActive;
    for (std::uint32_t k = 0; k < uiT / 2; ++k) {
        const std::uint32_t i = 2 * k;
        const QmPoint3 kEven = QmUnitOrZero((pkP[i + 1] - pkP[i]).Cross(pkP[i + 2] - pkP[i + 1]));
        pkN[i] += kEven;
        pkN[i + 1] += kEven;
        pkN[i + 2] += kEven;
        // The odd triangle runs the other way round.
        const QmPoint3 kOdd = QmUnitOrZero((pkP[i + 3] - pkP[i + 2]).Cross(pkP[i + 2] - pkP[i + 1]));
        pkN[i + 1] += kOdd;
        pkN[i + 2] += kOdd;
        pkN[i + 3] += kOdd;
    }
    if (uiT & 1) {
        // With an odd count the last triangle has an even number, so it takes the even edge order.
        const QmPoint3 kLast = QmUnitOrZero((pkP[uiT] - pkP[uiT - 1]).Cross(pkP[uiT + 1] - pkP[uiT]));
        pkN[uiT - 1] += kLast;
        pkN[uiT] += kLast;
        pkN[uiT + 1] += kLast;
    }
    QmMath::NormalizeArray(m_pkNormal, ActiveVertexCount(), sizeof(QmPoint3));
    MarkChanged(NORMAL_MASK);
}

void QmTriStripData::LoadFromStream(QmStream& kStream) {
    QmTriBasedGeomData::LoadFromStream(kStream);
    kStream.Read(m_usActive);
    // The sum is computed in unsigned int, so 65535 triangles give 65537 instead of wrapping to 1.
    // An empty strip may have any number of vertices.
    const bool bFits = m_usTriangles == 0 || m_usTriangles + 2u <= m_usVertices;
    if (!bFits || m_usActive > m_usTriangles) kStream.MarkDamaged("a strip has more triangles than vertices");
}

void QmTriStripData::SaveToStream(QmStream& kStream) {
    QmTriBasedGeomData::SaveToStream(kStream);
    kStream.Write(m_usActive);
}

void QmTriStripData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeomData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriStripData"));
}
