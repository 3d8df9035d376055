/*
 * Stores per-particle sizes and the live count beside the vertex arrays, and keeps the live
 * particles packed at the front. Removal fills the gap with the last live particle, so it takes
 * constant time but changes the order. Loading accepts two stream layouts and rebuilds the size
 * array from the vertex count, while saving writes only the newer layout. The size array belongs
 * to the block and is freed with delete[].
 */
#include "engine/scene/qm_particles_data.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmParticlesData, QmGeometryData)
QM_IMPLEMENT_CREATE_FUNCTION(QmParticlesData)
QM_IMPLEMENT_TYPE_RECORD(QmAutoNormalParticlesData, QmParticlesData)
QM_IMPLEMENT_CREATE_FUNCTION(QmAutoNormalParticlesData)

namespace {
// Streams below this version carry an extra 16-bit value before the radius and a 32-bit sizes flag
// where later ones have 8 bits.
const std::uint32_t VERSION_4_1_0_7 = QmStream::PackVersion("4.1.0.7");

float* NewSizes(std::uint16_t usCount) {
    // A count of zero still yields a valid one-element array, whose element is left unset.
    float* pfSizes = new float[usCount ? usCount : 1];
    for (std::uint32_t i = 0; i < usCount; ++i) pfSizes[i] = 1.0f;
    return pfSizes;
}
}  // namespace

QmParticlesData::QmParticlesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor)
    : QmGeometryData(usVertices, pkVertex, pkNormal, pkColor, nullptr),
      m_usActive(usVertices),
      m_pfSizes(NewSizes(usVertices)) {}

QmParticlesData::~QmParticlesData() { delete[] m_pfSizes; }

void QmParticlesData::SetSizes(float* pfSizes) {
    // Handing back the current array must not free it, since it is kept as the new one. Other
    // arrays must come from new[] and hold m_usVertices entries.
    if (pfSizes != m_pfSizes) delete[] m_pfSizes;
    m_pfSizes = pfSizes;
}

// Clamped to the arrays' length: asking for 12 in a block of 10 gives 10.
void QmParticlesData::SetActiveCount(std::uint16_t usCount) { m_usActive = usCount < m_usVertices ? usCount : m_usVertices; }

void QmParticlesData::MoveLastInto(std::uint16_t usIndex) {
    // Needs at least one live particle and a live index, which RemoveParticle checks first. With 5
    // live, removing index 1 copies slot 4 into slot 1 and leaves 4 live. A loop that removes
    // while counting upwards must look at the same index again.
    const std::uint16_t usLast = static_cast<std::uint16_t>(m_usActive - 1);
    if (usIndex != usLast) {
        if (m_pkVertex) m_pkVertex[usIndex] = m_pkVertex[usLast];
        if (m_pkColor) m_pkColor[usIndex] = m_pkColor[usLast];
        if (m_pkNormal) m_pkNormal[usIndex] = m_pkNormal[usLast];
        if (m_pfSizes) m_pfSizes[usIndex] = m_pfSizes[usLast];
    }
    --m_usActive;
}

void QmParticlesData::RemoveParticle(std::uint16_t usIndex) {
    if (usIndex >= m_usActive) return;
    MoveLastInto(usIndex);
}

void QmParticlesData::LoadFromStream(QmStream& kStream) {
    // The base class goes first because the checks and the size array below depend on its vertex
    // count and positions.
    QmGeometryData::LoadFromStream(kStream);
    const bool bOld = kStream.Version() < VERSION_4_1_0_7;
    if (bOld) {
        std::uint16_t usUnused = 0;
        kStream.Read(usUnused);
    }
    kStream.Read(m_fRadius);
    kStream.Read(m_usActive);
    bool bSizes;
    if (bOld) {
        std::uint32_t uiWord = 0;
        kStream.Read(uiWord);
        bSizes = uiWord != 0;
    } else {
        std::uint8_t ucByte = 0;
        kStream.Read(ucByte);
        bSizes = ucByte != 0;
    }
    if (m_usActive > m_usVertices) kStream.MarkDamaged("more live particles than particles");
    // Particles are emitted by writing their positions: a count without them cannot be stepped.
    if (m_usVertices > 0 && !m_pkVertex) kStream.MarkDamaged("particles without positions");
    delete[] m_pfSizes;
    // A block without particles has no sizes to hold (and saves as it was).
    m_pfSizes = m_usVertices ? NewSizes(m_usVertices) : nullptr;
    // Without stored sizes each one stays at 1.0. The length check comes before the read, so a
    // count that exceeds the file is not read.
    if (m_pfSizes && bSizes &&
        kStream.CheckArraySize(m_usVertices, sizeof(float), "particle sizes are longer than the file")) {
        kStream.ReadFloats(m_pfSizes, m_usVertices);
    }
}

void QmParticlesData::SaveToStream(QmStream& kStream) {
    QmGeometryData::SaveToStream(kStream);
    // The order and widths must match the newer branch of LoadFromStream. Sizes are written for
    // the whole vertex count, not just the live particles.
    kStream.Write(m_fRadius);
    kStream.Write(m_usActive);
    kStream.Write<std::uint8_t>(m_pfSizes ? 1 : 0);
    if (m_pfSizes) kStream.WriteFloats(m_pfSizes, m_usVertices);
}

bool QmParticlesData::IsSameAs(const QmObject* pkOther) const {
    if (!QmGeometryData::IsSameAs(pkOther)) return false;
    const QmParticlesData* pk = QmDynamicCast<QmParticlesData>(pkOther);
    if (!pk || m_fRadius != pk->m_fRadius || m_usActive != pk->m_usActive) return false;
    // Two blocks without sizes are equal here, but a missing array differs from one filled with
    // 1.0.
    if (!m_pfSizes || !pk->m_pfSizes) return m_pfSizes == pk->m_pfSizes;
    for (std::uint32_t i = 0; i < m_usVertices; ++i) {
        if (m_pfSizes[i] != pk->m_pfSizes[i]) return false;
    }
    return true;
}

void QmParticlesData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmGeometryData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmParticlesData"));
    kStrings.push_back(MakeDebugFloatLine("m_fRadius", m_fRadius));
    kStrings.push_back(MakeDebugUShortLine("m_usActive", m_usActive));
    kStrings.push_back(MakeDebugPointerLine("m_pfSizes", m_pfSizes));
}

QmAutoNormalParticlesData::QmAutoNormalParticlesData(std::uint16_t usVertices, QmPoint3* pkVertex, QmRGBA* pkColor)
    : QmParticlesData(usVertices, pkVertex, nullptr, pkColor) {
    // The values may start unset because the auto-normal draw fills the whole array before
    // submitting it; that step is skipped if there is no array.
    CreateNormals(false);
}

void QmAutoNormalParticlesData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmParticlesData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmAutoNormalParticlesData"));
}
