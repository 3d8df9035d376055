/*
 * Keeps a list of tinted rectangles and one shared texturing property, and hands itself to a
 * renderer to be drawn. Loading takes two passes: LoadFromStream reads the rectangles and notes an
 * object reference, then LinkRefs turns that reference into the property. RegisterForSave and
 * SaveToStream are the matching pair for writing. Editing rectangles here leaves the changed word
 * alone, so the caller must set it.
 */
#include "engine/render/qm_screen_texture.h"

#include <algorithm>

#include "engine/render/qm_texture.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmScreenTexture, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmScreenTexture)

namespace {
// Six two-byte fields and a 16-byte tint give 28 bytes per rectangle, so 10 rectangles take 280.
// It must change together with the fields that the read and write loops handle.
constexpr std::uint64_t SCREEN_RECT_FILE_BYTES = 6 * 2 + 4 * 4;
}  // namespace

QmScreenTexture::QmScreenTexture() { m_kRects.reserve(1); }

QmScreenTexture::QmScreenTexture(QmTexture* pkTexture) : m_spTexturing(new QmTexturingProperty) {
    m_kRects.reserve(1);
    m_spTexturing->SetApplyMode(QmTexturingProperty::APPLY_REPLACE);
    // Nearest filtering keeps neighbouring texels from blending, and clamping keeps coordinates
    // past an edge from wrapping to the opposite side.
    m_spTexturing->SetMap(QmTexturingProperty::BASE_INDEX,
                          new QmTexturingProperty::Map(pkTexture, QmTexturingProperty::CLAMP_S_CLAMP_T,
                                                       QmTexturingProperty::FILTER_NEAREST, 0));
}

// The destructor body runs before the members are destroyed, so the rectangles and the renderer
// data pointer are still intact during this call.
QmScreenTexture::~QmScreenTexture() { QmRenderer::NotifyDropScreenTextureData(this); }

QmTexture* QmScreenTexture::GetTexture() const {
    QmTexturingProperty::Map* pkBase = m_spTexturing ? m_spTexturing->GetMap(QmTexturingProperty::BASE_INDEX) : nullptr;
    return pkBase ? pkBase->m_spTexture.Get() : nullptr;
}

std::uint32_t QmScreenTexture::AppendRect(std::int16_t sTop, std::int16_t sLeft, std::uint16_t usWidth,
                                          std::uint16_t usHeight, std::uint16_t usTextureTop,
                                          std::uint16_t usTextureLeft, const QmRGBA& kTint) {
    // Capacity doubles when full, as the engine's growable arrays do.
    if (m_kRects.size() == m_kRects.capacity()) m_kRects.reserve(std::max<std::size_t>(1, 2 * m_kRects.capacity()));
    // Growth can move the array, so references from GetRect must not be held across this call.
    // With three rectangles present, the new one gets index 3.
    m_kRects.push_back(ScreenRect{sTop, sLeft, usWidth, usHeight, usTextureTop, usTextureLeft, kTint});
    return GetRectCount() - 1;
}

void QmScreenTexture::EraseRect(std::uint32_t uiIndex) {
    // Indices that AppendRect returned for later rectangles are one too high after this: erasing 1
    // of 0 to 3 turns 2 into 1 and 3 into 2.
    if (uiIndex < m_kRects.size()) m_kRects.erase(m_kRects.begin() + uiIndex);
}

void QmScreenTexture::Draw(QmRenderer* pkRenderer) {
    if (pkRenderer) pkRenderer->DrawScreenTexture(this);
}

QmObject* QmScreenTexture::MakeDuplicate() {
    auto* pkCopy = new QmScreenTexture;
    pkCopy->m_kRects = m_kRects;
    // The copy gets its own rectangles but shares the texturing property, so a change to the
    // property shows in both. The renderer data pointer is not copied and stays null in the copy.
    pkCopy->m_spTexturing = m_spTexturing;
    pkCopy->m_usChanged = m_usChanged;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmScreenTexture::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    // The count comes from the stream, so it is checked before any memory is sized by it; a
    // refused count loads as no rectangles.
    if (!kStream.CheckArraySize(uiCount, SCREEN_RECT_FILE_BYTES, "screen texture rectangles")) uiCount = 0;
    m_kRects.assign(uiCount, ScreenRect{});
    for (ScreenRect& kRect : m_kRects) {
        kStream.Read(kRect.m_sScreenTop);
        kStream.Read(kRect.m_sScreenLeft);
        kStream.Read(kRect.m_usWidth);
        kStream.Read(kRect.m_usHeight);
        kStream.Read(kRect.m_usTextureTop);
        kStream.Read(kRect.m_usTextureLeft);
        kStream.ReadValue(kRect.m_kTint);
    }
    kStream.ReadObjectRef();
}

void QmScreenTexture::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    // References resolve in the order they were read, so the base class must take its own first.
    m_spTexturing = kStream.ResolveNextObjectRefAs<QmTexturingProperty>();
}

bool QmScreenTexture::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spTexturing) m_spTexturing->RegisterForSave(kStream);
    return true;
}

void QmScreenTexture::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(GetRectCount());
    for (const ScreenRect& kRect : m_kRects) {
        kStream.Write(kRect.m_sScreenTop);
        kStream.Write(kRect.m_sScreenLeft);
        kStream.Write(kRect.m_usWidth);
        kStream.Write(kRect.m_usHeight);
        kStream.Write(kRect.m_usTextureTop);
        kStream.Write(kRect.m_usTextureLeft);
        kStream.WriteValue(kRect.m_kTint);
    }
    kStream.WriteObjectRef(m_spTexturing);
}

bool QmScreenTexture::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const auto* pkTexture = QmDynamicCast<QmScreenTexture>(pkOther);
    if (!pkTexture || pkTexture->m_kRects != m_kRects) return false;
    const QmTexturingProperty* pkA = m_spTexturing;
    const QmTexturingProperty* pkB = pkTexture->m_spTexturing;
    // The same property, or none on both sides, is equal at once; two different ones are compared
    // by content, and one against none is unequal. The changed word and renderer data play no
    // part.
    return pkA == pkB || (pkA && pkB && pkA->IsSameAs(pkB));
}
