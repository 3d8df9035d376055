/*
 * Links every palette at the tail of one global list on construction and unlinks it on
 * destruction. Constructors that receive content also announce the finished palette to the
 * renderer; the default one, meant for stream loading, just links. Loading and saving move the
 * same fields in the same order, so a change to one needs the same change to the other.
 */
#include "engine/render/qm_palette.h"

#include <cstring>

#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmPalette, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmPalette)

QmPalette::QmPalette() { LinkIntoList(); }

QmPalette::QmPalette(const Entry* pkEntries, bool bHasAlpha) : m_bHasAlpha(bHasAlpha ? 1 : 0) {
    // A null pointer leaves all entries at zero, their member default.
    if (pkEntries) std::memcpy(m_akColors, pkEntries, sizeof(m_akColors));
    LinkIntoList();
    // Comes last, so the renderer is handed a palette that is already filled and linked.
    QmRenderer::NotifyPreparePalette(this);
}

QmPalette::QmPalette(bool bHasAlpha) : m_bHasAlpha(bHasAlpha ? 1 : 0) {
    LinkIntoList();
    QmRenderer::NotifyPreparePalette(this);
}

QmPalette::QmPalette(const QmPalette& kOther) : QmObject(), m_bHasAlpha(kOther.m_bHasAlpha) {
    std::memcpy(m_akColors, kOther.m_akColors, sizeof(m_akColors));
    LinkIntoList();
    QmRenderer::NotifyPreparePalette(this);
}

// Each neighbour, or the head or tail when there is none, takes over this node's link; removing
// the sole palette leaves both ends null.
QmPalette::~QmPalette() {
    if (m_pkListPrev) {
        m_pkListPrev->m_pkListNext = m_pkListNext;
    } else {
        ms_pkListHead = m_pkListNext;
    }
    if (m_pkListNext) {
        m_pkListNext->m_pkListPrev = m_pkListPrev;
    } else {
        ms_pkListTail = m_pkListPrev;
    }
}

void QmPalette::LinkIntoList() {
    m_pkListPrev = ms_pkListTail;
    if (ms_pkListTail) {
        ms_pkListTail->m_pkListNext = this;
    } else {
        ms_pkListHead = this;
    }
    ms_pkListTail = this;
}

// The list links stay as they are, because a position in the list belongs to the object and not to
// its value.
QmPalette& QmPalette::operator=(const QmPalette& kOther) {
    if (this != &kOther) {
        m_pvDeviceData = nullptr;
        m_bHasAlpha = kOther.m_bHasAlpha;
        std::memcpy(m_akColors, kOther.m_akColors, sizeof(m_akColors));
        m_uiChangeCount = 1;
    }
    return *this;
}

void QmPalette::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint8_t ucAlpha = 0;
    kStream.Read(ucAlpha);
    // Any nonzero byte becomes 1, so the flag comparison in IsSameAs sees just 0 or 1.
    m_bHasAlpha = ucAlpha ? 1 : 0;
    // The stored entry count is always 256; exactly 1024 entry bytes follow whatever it says.
    std::uint32_t uiIgnoredCount = 0;
    kStream.Read(uiIgnoredCount);
    kStream.ReadBytes(m_akColors, sizeof(m_akColors));
}

void QmPalette::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_bHasAlpha);
    kStream.Write<std::uint32_t>(ENTRY_COUNT);
    kStream.WriteBytes(m_akColors, sizeof(m_akColors));
}

bool QmPalette::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmPalette* pkPalette = QmDynamicCast<QmPalette>(pkOther);
    // All 1024 entry bytes take part, not only the first one.
    return pkPalette && m_bHasAlpha == pkPalette->m_bHasAlpha &&
           std::memcmp(m_akColors, pkPalette->m_akColors, sizeof(m_akColors)) == 0;
}

void QmPalette::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmPalette"));
}
