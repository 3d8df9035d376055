/*
 * Computes flat normals for a triangle list and reads and writes its active count. The base class
 * streams the shared geometry first and the active count follows it, so loading and saving must
 * keep that order. Constructing from arrays derives the vertex count from the triangle count and
 * starts with all triangles active.
 */
#include "engine/scene/qm_triangles_data.h"

#include "engine/scene/qm_face_normal_local.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTrianglesData, QmTriBasedGeomData)
QM_IMPLEMENT_CREATE_FUNCTION(QmTrianglesData)

QmTrianglesData::QmTrianglesData(QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor, QmPoint2D* pkTexture,
                                 std::uint16_t usTriangles)
    : QmTriBasedGeomData(static_cast<std::uint16_t>(3 * usTriangles), pkVertex, pkNormal, pkColor, pkTexture,
                         usTriangles),
      m_usActive(usTriangles) {}

// No vertex is shared between triangles, so normals are assigned rather than summed, and edges
// stay hard. The loop covers all m_usTriangles, not just the active ones, so raising the active
// count later needs no new normals.
void QmTrianglesData::CalculateNormals() {
    CreateNormals(true);
    if (!m_pkVertex || !m_pkNormal) return;
    // Flat: each triangle's face normal is written to its three vertices.
    for (std::uint32_t t = 0; t < m_usTriangles; ++t) {
        const QmPoint3& kA = m_pkVertex[3 * t];
        const QmPoint3& kB = m_pkVertex[3 * t + 1];
        const QmPoint3& kC = m_pkVertex[3 * t + 2];
        const QmPoint3 kN = QmFaceNormal(kA, kB, kC);
        m_pkNormal[3 * t] = kN;
        m_pkNormal[3 * t + 1] = kN;
        m_pkNormal[3 * t + 2] = kN;
    }
    MarkChanged(NORMAL_MASK);
}

void QmTrianglesData::LoadFromStream(QmStream& kStream) {
    QmTriBasedGeomData::LoadFromStream(kStream);
    kStream.Read(m_usActive);
    // Needs the counts read by the base part. Ten triangles need 30 vertices, so 29 marks the
    // stream damaged, as does an active count of 11. Multiplying as unsigned int keeps the product
    // from wrapping.
    if (3u * m_usTriangles > m_usVertices || m_usActive > m_usTriangles) {
        kStream.MarkDamaged("a triangle list has more triangles than vertices");
    }
}

void QmTrianglesData::SaveToStream(QmStream& kStream) {
    QmTriBasedGeomData::SaveToStream(kStream);
    kStream.Write(m_usActive);
}

void QmTrianglesData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTriBasedGeomData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTrianglesData"));
}
