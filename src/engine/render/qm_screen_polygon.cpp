/*
 * Keeps the vertex, texture coordinate and colour arrays of a screen polygon under one shared
 * count, together with a property state that every constructor creates. Drawing hands that state
 * and then the polygon to the renderer. Loading takes two steps: LoadFromStream reads the arrays
 * and the list of references, and LinkRefs later puts the resolved properties into their slots.
 * Saving mirrors this, with RegisterForSave covering the properties that SaveToStream refers to.
 */
#include "engine/render/qm_screen_polygon.h"

#include <algorithm>

#include "engine/scene/qm_debug_lines.h"
#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmScreenPolygon, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmScreenPolygon)

namespace {

// Files before this version store the two array flags as 4-byte values.
const std::uint32_t SCREEN_POLYGON_BYTE_FLAGS = QmStream::PackVersion("4.1.0.0");

// Takes 1 or 4 bytes from the stream depending on its version, so a flag must be read through here
// for the data after it to line up.
bool ReadArrayFlag(QmStream& kStream) {
    if (kStream.Version() >= SCREEN_POLYGON_BYTE_FLAGS) {
        std::uint8_t ucFlag = 0;
        kStream.Read(ucFlag);
        return ucFlag != 0;
    }
    std::uint32_t uiFlag = 0;
    kStream.Read(uiFlag);
    return uiFlag != 0;
}

// A null source or a count of 0 gives null, so an array that exists has at least one element.
template <class V>
std::unique_ptr<V[]> CopyOf(const V* pkFrom, std::uint16_t usCount) {
    if (!pkFrom || usCount == 0) return nullptr;
    std::unique_ptr<V[]> spCopy(new V[usCount]);
    std::copy(pkFrom, pkFrom + usCount, spCopy.get());
    return spCopy;
}

// Two missing arrays are equal, a missing and a present one are not. The caller must have checked
// that both have usCount elements.
template <class V>
bool SameArrays(const V* pkA, const V* pkB, std::uint16_t usCount) {
    if (!pkA || !pkB) return !pkA && !pkB;
    return std::equal(pkA, pkA + usCount, pkB);
}

}  // namespace

QmScreenPolygon::QmScreenPolygon() : m_spRenderState(new QmPropertyState) {}

QmScreenPolygon::QmScreenPolygon(std::uint16_t usVertices, const QmPoint3* pkVertex, const QmPoint2D* pkTexture,
                                 const QmRGBA* pkColor)
    : m_spRenderState(new QmPropertyState) {
    // Without vertices the count becomes 0, which also drops any texture coordinates and colours
    // passed in.
    CopyArrays(pkVertex ? usVertices : 0, pkVertex, pkTexture, pkColor);
}

// The destructor body runs before the members are destroyed, so the arrays still exist during this
// notification.
QmScreenPolygon::~QmScreenPolygon() { QmRenderer::NotifyDropScreenPolygonData(this); }

void QmScreenPolygon::CopyArrays(std::uint16_t usVertices, const QmPoint3* pkVertex, const QmPoint2D* pkTexture,
                                 const QmRGBA* pkColor) {
    m_usVertices = usVertices;
    m_pVertex = CopyOf(pkVertex, usVertices);
    m_pTexture = CopyOf(pkTexture, usVertices);
    m_pColor = CopyOf(pkColor, usVertices);
}

void QmScreenPolygon::Draw(QmRenderer* pkRenderer) {
    if (!pkRenderer) return;
    // Both states have to be set before the draw call.
    pkRenderer->SetCurrentPropertyState(m_spRenderState);
    pkRenderer->SetCurrentEffectState(nullptr);
    pkRenderer->DrawScreenPolygon(this);
}

void QmScreenPolygon::AttachProperty(QmProperty* pkProperty) {
    if (pkProperty) m_spRenderState->SetAt(pkProperty->PropertyKind(), pkProperty);
}

// Compares by address: a property that is merely equal to the one in the slot changes nothing.
void QmScreenPolygon::ReplaceWithDefault(QmProperty* pkProperty) {
    if (!pkProperty) return;
    const int iKind = pkProperty->PropertyKind();
    if (m_spRenderState->GetAt(iKind) == pkProperty) m_spRenderState->SetAt(iKind, QmProperty::DefaultInstance(iKind));
}

QmObject* QmScreenPolygon::MakeDuplicate() {
    // The constructor copies the arrays and leaves the new polygon with a changed word of 0 and no
    // renderer data. Its default state is replaced on the next line.
    auto* pkCopy = new QmScreenPolygon(m_usVertices, m_pVertex.get(), m_pTexture.get(), m_pColor.get());
    pkCopy->m_spRenderState = new QmPropertyState(*m_spRenderState);  // the properties are shared
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmScreenPolygon::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint16_t usVertices = 0;
    kStream.Read(usVertices);
    // A vertex takes three floats, 12 bytes. When the check fails the count drops to 0, so nothing
    // is allocated for the stored number.
    if (!kStream.CheckArraySize(usVertices, 3 * sizeof(float), "screen polygon vertices")) usVertices = 0;
    m_usVertices = usVertices;
    m_pVertex.reset(usVertices ? new QmPoint3[usVertices] : nullptr);
    for (std::uint16_t i = 0; i < usVertices; ++i) kStream.ReadValue(m_pVertex[i]);
    m_pTexture.reset();
    // The flag is read before the count is tested: with the operands swapped, a polygon without
    // vertices would leave the flag in the stream and shift all later reads.
    if (ReadArrayFlag(kStream) && usVertices) {
        m_pTexture.reset(new QmPoint2D[usVertices]);
        for (std::uint16_t i = 0; i < usVertices; ++i) kStream.ReadValue(m_pTexture[i]);
    }
    m_pColor.reset();
    if (ReadArrayFlag(kStream) && usVertices) {
        m_pColor.reset(new QmRGBA[usVertices]);
        for (std::uint16_t i = 0; i < usVertices; ++i) kStream.ReadValue(m_pColor[i]);
    }
    kStream.ReadObjectRefList();
}

void QmScreenPolygon::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    const std::uint32_t uiCount = kStream.NextStoredCount();
    // AttachProperty files each property under its own kind, so its position in the list does not
    // matter. A null reference is skipped and the slot keeps what the constructor's state gave it.
    for (std::uint32_t i = 0; i < uiCount; ++i) AttachProperty(kStream.ResolveNextObjectRefAs<QmProperty>());
}

bool QmScreenPolygon::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    QmProperty* apkProperties[QmProperty::MAX_TYPES];
    m_spRenderState->Properties(apkProperties);
    for (QmProperty* pkProperty : apkProperties)
        if (pkProperty) pkProperty->RegisterForSave(kStream);
    return true;
}

void QmScreenPolygon::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_usVertices);
    for (std::uint16_t i = 0; i < m_usVertices; ++i) kStream.WriteValue(m_pVertex[i]);
    // Flags are written in the one-byte form only.
    kStream.Write<std::uint8_t>(m_pTexture ? 1 : 0);
    for (std::uint16_t i = 0; m_pTexture && i < m_usVertices; ++i) kStream.WriteValue(m_pTexture[i]);
    kStream.Write<std::uint8_t>(m_pColor ? 1 : 0);
    for (std::uint16_t i = 0; m_pColor && i < m_usVertices; ++i) kStream.WriteValue(m_pColor[i]);
    QmProperty* apkProperties[QmProperty::MAX_TYPES];
    m_spRenderState->Properties(apkProperties);
    // The count is fixed at MAX_TYPES, with every slot written even when null. LoadFromStream
    // takes this count and the references as one list.
    kStream.Write<std::uint32_t>(QmProperty::MAX_TYPES);
    for (QmProperty* pkProperty : apkProperties) kStream.WriteObjectRef(pkProperty);
}

bool QmScreenPolygon::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const auto* pkPolygon = QmDynamicCast<QmScreenPolygon>(pkOther);
    // This count test has to precede SameArrays, which reads as many elements from both sides.
    if (!pkPolygon || pkPolygon->m_usVertices != m_usVertices) return false;
    if (!SameArrays(m_pVertex.get(), pkPolygon->m_pVertex.get(), m_usVertices) ||
        !SameArrays(m_pTexture.get(), pkPolygon->m_pTexture.get(), m_usVertices) ||
        !SameArrays(m_pColor.get(), pkPolygon->m_pColor.get(), m_usVertices))
        return false;
    // The same property in every slot: the same object, or an equal one (after a load).
    for (int i = 0; i < QmProperty::MAX_TYPES; ++i) {
        QmProperty* pkA = m_spRenderState->GetAt(i);
        QmProperty* pkB = pkPolygon->m_spRenderState->GetAt(i);
        // Different pointers are equal only when neither is null and IsSameAs agrees; two null
        // slots already match by address.
        if (pkA != pkB && (!pkA || !pkB || !pkA->IsSameAs(pkB))) return false;
    }
    return true;
}

void QmScreenPolygon::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmScreenPolygon"));
    kStrings.push_back(QmFormat("%s = %hu", "m_usVertices", m_usVertices));
    kStrings.push_back(QmFormat("%s = %p", "m_pVertex", static_cast<const void*>(m_pVertex.get())));
    kStrings.push_back(QmFormat("%s = %p", "m_pTexture", static_cast<const void*>(m_pTexture.get())));
    kStrings.push_back(QmFormat("%s = %p", "m_pColor", static_cast<const void*>(m_pColor.get())));
    for (int i = 0; i < QmProperty::MAX_TYPES; ++i) {
        const QmProperty* pkProperty = m_spRenderState->GetAt(i);
        // An empty slot still gets its line, so the position in the output tells the property
        // kind.
        kStrings.push_back(QmFormat("%s = %p", pkProperty ? pkProperty->GetTypeRecord()->m_pcName : "(none)",
                                    static_cast<const void*>(pkProperty)));
    }
}
