/*
 * Owns the connection bytes that sit beside a vertex block and carries them through loading,
 * saving and comparison. The byte count is never stored apart: it is the vertex count of
 * QmGeometryData, so the base part is loaded and saved first.
 */
#include "engine/scene/qm_lines_data.h"

#include <cstring>

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmLinesData, QmGeometryData)
QM_IMPLEMENT_CREATE_FUNCTION(QmLinesData)

QmLinesData::QmLinesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor, QmPoint2D* pkTexture,
                         std::uint8_t* pucFlags)
    : QmGeometryData(usVertices, pkVertex, nullptr, pkColor, pkTexture), m_pucFlags(pucFlags) {
    // Without flags, four vertices get 1, 0, 1, 0, which gives the segments 0-1 and 2-3.
    if (!m_pucFlags) {
        m_pucFlags = new std::uint8_t[usVertices ? usVertices : 1];
        for (std::uint32_t i = 0; i < usVertices; ++i) m_pucFlags[i] = (i & 1) ? 0 : 1;
    }
}

QmLinesData::~QmLinesData() { delete[] m_pucFlags; }

void QmLinesData::ReplaceFlags(std::uint8_t* pucFlags) {
    // Passing the current array again must not free it, since the same pointer is stored next.
    if (pucFlags != m_pucFlags) delete[] m_pucFlags;
    m_pucFlags = pucFlags;
}

void QmLinesData::LoadFromStream(QmStream& kStream) {
    QmGeometryData::LoadFromStream(kStream);
    delete[] m_pucFlags;
    m_pucFlags = nullptr;
    // The flags stay null when there are no vertices or the size check fails, so users of GetFlags
    // must expect null.
    if (m_usVertices == 0 || !kStream.CheckArraySize(m_usVertices, 1, "line flags are longer than the file")) return;
    m_pucFlags = new std::uint8_t[m_usVertices];
    kStream.ReadBytes(m_pucFlags, m_usVertices);
}

void QmLinesData::SaveToStream(QmStream& kStream) {
    QmGeometryData::SaveToStream(kStream);
    if (m_pucFlags) {
        kStream.WriteBytes(m_pucFlags, m_usVertices);
    } else {
        // A block never given flags draws no segments: the reader always expects the bytes.
        for (std::uint32_t i = 0; i < m_usVertices; ++i) kStream.Write<std::uint8_t>(0);
    }
}

bool QmLinesData::IsSameAs(const QmObject* pkOther) const {
    if (!QmGeometryData::IsSameAs(pkOther)) return false;
    const QmLinesData* pk = QmDynamicCast<QmLinesData>(pkOther);
    if (!pk) return false;
    // With a null on either side the blocks match only if both are null, which also keeps null
    // away from memcmp.
    if (!m_pucFlags || !pk->m_pucFlags) return m_pucFlags == pk->m_pucFlags;
    return std::memcmp(m_pucFlags, pk->m_pucFlags, m_usVertices) == 0;
}

void QmLinesData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmGeometryData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmLinesData"));
    kStrings.push_back(MakeDebugPointerLine("m_pkFlags", m_pucFlags));
}
