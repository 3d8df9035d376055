/*
 * Stores the triangle count shared by the triangle data blocks and gives derived blocks their
 * index reading and checking. Loading and saving run the base part first and then the count, so
 * both must keep the same order. Bad input is reported by marking the stream damaged.
 */
#include "engine/scene/qm_tri_based_geom_data.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTriBasedGeomData, QmGeometryData)

QmTriBasedGeomData::QmTriBasedGeomData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal,
                                       QmRGBA* pkColor, QmPoint2D* pkTexture, std::uint16_t usTriangles)
    : QmGeometryData(usVertices, pkVertex, pkNormal, pkColor, pkTexture), m_usTriangles(usTriangles) {}

bool QmTriBasedGeomData::CheckIndices(QmStream& kStream, const std::uint16_t* pusIndices,
                                      std::uint32_t uiCount) const {
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        // Valid indices run from 0 to m_usVertices - 1: with 4 vertices, 3 passes and 4 marks the
        // stream. The first bad index ends the check.
        if (pusIndices[i] >= m_usVertices) {
            kStream.MarkDamaged("a triangle names a vertex the block does not have");
            return false;
        }
    }
    return true;
}

std::uint16_t* QmTriBasedGeomData::ReadIndexArray(QmStream& kStream, std::uint32_t uiCount, const char* pcWhat) {
    // The size is checked before the allocation. Null can therefore mean an empty list as well as
    // a rejected one.
    if (uiCount == 0 || !kStream.CheckArraySize(uiCount, sizeof(std::uint16_t), pcWhat)) return nullptr;
    std::uint16_t* pusArray = new std::uint16_t[uiCount];
    kStream.ReadBytes(pusArray, uiCount * static_cast<std::uint32_t>(sizeof(std::uint16_t)));
    // The caller owns the array and frees it with delete[].
    return pusArray;
}

void QmTriBasedGeomData::LoadFromStream(QmStream& kStream) {
    QmGeometryData::LoadFromStream(kStream);
    kStream.Read(m_usTriangles);
    // Everything that walks triangles reads their corners.
    if (m_usTriangles > 0 && !m_pkVertex) kStream.MarkDamaged("triangles without vertices");
}

void QmTriBasedGeomData::SaveToStream(QmStream& kStream) {
    QmGeometryData::SaveToStream(kStream);
    kStream.Write(m_usTriangles);
}

bool QmTriBasedGeomData::IsSameAs(const QmObject* pkOther) const {
    if (!QmGeometryData::IsSameAs(pkOther)) return false;
    const QmTriBasedGeomData* pk = QmDynamicCast<QmTriBasedGeomData>(pkOther);
    return pk && m_usTriangles == pk->m_usTriangles;
}

void QmTriBasedGeomData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmGeometryData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmTriBasedGeomData"));
    kStrings.push_back(MakeDebugUShortLine("m_usTriangles", m_usTriangles));
}
