/*
 * Animates surfaces, either by swapping the texture in one map of a texturing property or by
 * rewriting a geometry's texture coordinates. Both controllers ask TimeDue whether a time brings
 * anything new and then work from the scaled time it stored. The flip controller changes the map
 * at once in Update, while the coordinate controller only marks a change there and touches the
 * vertices in ApplyBeforeDraw. Loading takes two steps: LoadFromStream reads values and
 * references, then LinkRefs resolves the references in the order they were read.
 */
#include "engine/anim/qm_texture_controllers.h"

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmFlipController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmFlipController)
QM_IMPLEMENT_TYPE_RECORD(QmUVController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmUVController)

// --- QmFlipController -------------------------------------------------------------------------

bool QmFlipController::SetAffectedMap(const QmTexturingProperty::Map* pkMap) {
    // The map is looked up by address in the current target, so the target has to be set first. On
    // failure the previous index stays in force.
    const QmTexturingProperty* pkProperty = QmDynamicCast<QmTexturingProperty>(m_pTarget);
    if (!pkProperty || !pkMap) return false;
    for (std::uint32_t i = 0; i < pkProperty->GetMapCount(); ++i) {
        if (pkProperty->GetMap(i) == pkMap) {
            m_uiAffectedMap = i;
            return true;
        }
    }
    return false;
}

QmTexturingProperty::Map* QmFlipController::GetAffectedMap() const {
    const QmTexturingProperty* pkProperty = QmDynamicCast<QmTexturingProperty>(m_pTarget);
    // SetAffectedMapIndex accepts any number, so the index may lie beyond the property's maps.
    if (!pkProperty || m_uiAffectedMap >= pkProperty->GetMapCount()) return nullptr;
    return pkProperty->GetMap(m_uiAffectedMap);
}

std::uint32_t QmFlipController::SetTextureAt(QmTexture* pkTexture, std::uint32_t uiIndex) {
    // Writing past the end fills the gap with empty slots, and these count as frames: index 4 in a
    // list of 2 gives 5 slots, with 2 and 3 empty. The index is widened before the addition so
    // that the largest 32-bit value does not wrap to 0 where size_t has 64 bits.
    if (uiIndex >= m_kTextures.size()) m_kTextures.resize(std::size_t(uiIndex) + 1);
    m_kTextures[uiIndex] = pkTexture;
    UpdateDuration();
    return GetTextureCount();
}

QmRef<QmTexture> QmFlipController::RemoveTextureAt(std::uint32_t uiIndex) {
    if (uiIndex >= m_kTextures.size()) return nullptr;
    QmRef<QmTexture> spRemoved = std::move(m_kTextures[uiIndex]);
    m_kTextures[uiIndex] = nullptr;
    // Only a slot at the end is taken out. An inner one stays as an empty frame so that later
    // textures keep their indices: of 3 slots, removing index 1 leaves 3, removing index 2 leaves
    // 2.
    if (uiIndex + 1 == m_kTextures.size()) m_kTextures.pop_back();
    UpdateDuration();
    return spRemoved;
}

void QmFlipController::UpdateDuration() {
    // Duration and range end are derived values, so this must run after a change to the list or
    // the frame time. Six textures at 1/30 s last 0.2 s; with a start of 1 s the range ends at 1.2
    // s.
    m_fFlipDuration = static_cast<float>(m_kTextures.size()) * m_fSecsPerFrame;
    m_fHiKeyTime = m_fFlipStartTime + m_fFlipDuration;
    if (m_uiIndex >= m_kTextures.size()) m_uiIndex = 0;
}

void QmFlipController::SetFlipStartTime(float fTime) {
    m_fFlipStartTime = fTime;
    m_fLoKeyTime = fTime;
    m_fHiKeyTime = fTime + m_fFlipDuration;
}

void QmFlipController::SetSecsPerFrame(float fSeconds) {
    m_fSecsPerFrame = fSeconds;
    UpdateDuration();
}

void QmFlipController::Update(float fTime) {
    const std::uint32_t n = GetTextureCount();
    // Without textures or display time there is no texture to choose.
    if (n == 0 || !(m_fFlipDuration > 0.0f)) return;
    if (!TimeDue(fTime)) return;
    // Maps the position in the key range to a slot. With 4 textures, a duration of 2 s and a start
    // of 10 s, a scaled time of 11.2 gives 1.2 * 4 / 2 = 2.4, so slot 2.
    const float fIndex = (m_fScaledTime - m_fLoKeyTime) * static_cast<float>(n) / m_fFlipDuration;
    std::uint32_t i = 0;
    // The end of the range itself gives exactly n, one past the last slot, so it shows the last
    // texture.
    if (fIndex >= static_cast<float>(n)) {
        i = n - 1;
    } else if (fIndex > 0.0f) {
        i = static_cast<std::uint32_t>(fIndex);
    }
    m_uiIndex = i;
    QmTexturingProperty* pkProperty = QmDynamicCast<QmTexturingProperty>(m_pTarget);
    if (!pkProperty) return;
    QmTexture* pkTexture = m_kTextures[i];
    // An existing map keeps its other settings; only its texture is replaced, and only when it
    // differs.
    if (m_uiAffectedMap < pkProperty->GetMapCount() && pkProperty->GetMap(m_uiAffectedMap)) {
        QmTexturingProperty::Map* pkMap = pkProperty->GetMap(m_uiAffectedMap);
        if (pkMap->m_spTexture != pkTexture) pkMap->m_spTexture = pkTexture;
        return;
    }
    // A missing map may be created in the first seven slots or in an empty slot the property
    // already has. With 3 maps, index 5 is allowed and index 7 is not; with 10 maps, index 8 is
    // allowed.
    if (m_uiAffectedMap >= std::max(NEW_MAP_CAPACITY, pkProperty->GetMapCount())) return;
    QmTexturingProperty::Map* pkMap =
        m_uiAffectedMap == BUMP_MAP_INDEX ? new QmTexturingProperty::LumaBumpMap : new QmTexturingProperty::Map;
    pkMap->m_spTexture = pkTexture;
    pkProperty->SetMap(m_uiAffectedMap, pkMap);
}

bool QmFlipController::HasValidTarget() const { return QmDynamicCast<QmTexturingProperty>(m_pTarget) != nullptr; }

QmObject* QmFlipController::MakeDuplicate() {
    QmFlipController* pkCopy = new QmFlipController;
    CopyMembers(pkCopy);
    pkCopy->m_fFlipStartTime = m_fFlipStartTime;
    pkCopy->m_fLoKeyTime = m_fFlipStartTime;
    pkCopy->m_fSecsPerFrame = m_fSecsPerFrame;
    pkCopy->m_uiAffectedMap = m_uiAffectedMap;
    pkCopy->m_kTextures = m_kTextures;
    // Comes last because it needs the start time, frame time and textures copied above. The shown
    // index is not copied, so the duplicate begins at 0.
    pkCopy->UpdateDuration();
    return pkCopy;
}

void QmFlipController::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    kStream.Read(m_uiAffectedMap);
    kStream.Read(m_fFlipStartTime);
    kStream.Read(m_fSecsPerFrame);
    kStream.ReadObjectRefList();
}

void QmFlipController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    // The base class has to resolve its own references first, because they were read first. Empty
    // entries stay in the list as empty frames, and the duration is rebuilt since it is not
    // stored.
    const std::uint32_t uiCount = kStream.NextStoredCount();
    m_kTextures.assign(uiCount, nullptr);
    for (std::uint32_t i = 0; i < uiCount; ++i) m_kTextures[i] = kStream.ResolveNextObjectRefAs<QmTexture>();
    UpdateDuration();
}

bool QmFlipController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    for (const QmRef<QmTexture>& spTexture : m_kTextures) {
        // Empty slots have nothing to register, but SaveToStream still writes them so that count
        // and positions survive.
        if (spTexture) spTexture->RegisterForSave(kStream);
    }
    return true;
}

void QmFlipController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    kStream.Write(m_uiAffectedMap);
    kStream.Write(m_fFlipStartTime);
    kStream.Write(m_fSecsPerFrame);
    kStream.Write(GetTextureCount());
    for (const QmRef<QmTexture>& spTexture : m_kTextures) kStream.WriteObjectRef(spTexture);
}

bool QmFlipController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmFlipController* pkFlip = static_cast<const QmFlipController*>(pkOther);
    return m_uiAffectedMap == pkFlip->m_uiAffectedMap && m_fFlipStartTime == pkFlip->m_fFlipStartTime &&
           m_fFlipDuration == pkFlip->m_fFlipDuration && m_fSecsPerFrame == pkFlip->m_fSecsPerFrame;
}

// --- QmUVController ---------------------------------------------------------------------------

void QmUVController::ReplaceCurve(int iCurve, QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType,
                                  bool bUpdateRange) {
    // The key data is created on first use, so a controller built without any can be filled curve
    // by curve.
    if (!m_spUVData) m_spUVData = new QmUVData;
    switch (iCurve) {
        case U_OFFSET: m_spUVData->ReplaceUOffsetKeys(pkKeys, uiCount, uiType); break;
        case V_OFFSET: m_spUVData->ReplaceVOffsetKeys(pkKeys, uiCount, uiType); break;
        case U_TILING: m_spUVData->ReplaceUTilingKeys(pkKeys, uiCount, uiType); break;
        default: m_spUVData->ReplaceVTilingKeys(pkKeys, uiCount, uiType); break;
    }
    // The remembered key index belongs to the old keys and could lie beyond the new ones.
    m_auiLastIdx[iCurve] = 0;
    // A caller replacing several curves can pass false and call UpdateKeyRange once at the end.
    if (bUpdateRange) UpdateKeyRange();
}

void QmUVController::SetUOffsetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdate) {
    ReplaceCurve(U_OFFSET, pkKeys, uiCount, uiType, bUpdate);
}
void QmUVController::SetVOffsetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdate) {
    ReplaceCurve(V_OFFSET, pkKeys, uiCount, uiType, bUpdate);
}
void QmUVController::SetUTilingKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdate) {
    ReplaceCurve(U_TILING, pkKeys, uiCount, uiType, bUpdate);
}
void QmUVController::SetVTilingKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdate) {
    ReplaceCurve(V_TILING, pkKeys, uiCount, uiType, bUpdate);
}

void QmUVController::UpdateKeyRange() {
    // Starts from an inverted range, which remains if no curve has keys. Curves covering 0 to 2 s
    // and 1 to 5 s give 0 to 5 s.
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    if (!m_spUVData) return;
    for (int i = 0; i < 4; ++i) {
        const auto& kGroup = m_spUVData->GroupAt(i);
        if (kGroup.IsEmpty()) continue;
        // Reading just the first and last key relies on keys being sorted by time.
        m_fLoKeyTime = std::min(m_fLoKeyTime, kGroup.Keys()->m_fTime);
        m_fHiKeyTime = std::max(m_fHiKeyTime, QmKeyTables::KeyAt(kGroup.Keys(), kGroup.Count() - 1)->m_fTime);
    }
}

void QmUVController::SetTarget(QmObjectNET* pkTarget) {
    m_fLastUOffset = 0.0f;
    m_fLastVOffset = 0.0f;
    m_fLastUTiling = 1.0f;
    m_fLastVTiling = 1.0f;
    // The saved coordinates belong to the previous geometry. Without them the next draw takes a
    // new copy.
    m_kOriginal.clear();
    m_pkOriginalOf = nullptr;
    QmTimeController::SetTarget(pkTarget);
}

// No curve is evaluated here. TimeDue stores the scaled time, so several updates between two draws
// cost a single pass over the vertices.
void QmUVController::Update(float fTime) {
    // A time that brings nothing new keeps a change that is still waiting to be drawn.
    if (TimeDue(fTime)) m_bUVPending = true;
}

float QmUVController::CurveAt(int iCurve, float fDefault) {
    const auto& kGroup = m_spUVData->GroupAt(iCurve);
    // A curve without keys yields the neutral value its caller passes: 0 for an offset, 1 for a
    // tiling. Key data must exist; ApplyBeforeDraw checks that beforehand.
    if (kGroup.IsEmpty()) return fDefault;
    return QmKeyTables::FloatAt(kGroup.Keys(), kGroup.Count(), kGroup.Type(), m_fScaledTime, m_auiLastIdx[iCurve]);
}

void QmUVController::ApplyBeforeDraw() {
    if (!m_bUVPending) return;
    QmGeometry* pkGeometry = QmDynamicCast<QmGeometry>(m_pTarget);
    QmGeometryData* pkData = pkGeometry ? pkGeometry->ModelData() : nullptr;
    // These early returns leave the pending flag set, so the change is tried again at the next
    // draw.
    if (!pkData || !m_spUVData || m_usTextureSet >= pkData->GetTextureSets()) return;
    QmPoint2D* pkCoords = pkData->TextureSet(m_usTextureSet);
    if (!pkCoords) return;
    const std::uint16_t usVertices = pkData->GetVertexCount();
    // The copy is taken once per geometry data and again if the vertex count changes, before
    // anything is written to the coordinates.
    if (m_pkOriginalOf != pkData || m_kOriginal.size() != usVertices) {
        m_kOriginal.assign(pkCoords, pkCoords + usVertices);
        m_pkOriginalOf = pkData;
    }
    const float fUOffset = CurveAt(U_OFFSET, 0.0f);
    const float fVOffset = CurveAt(V_OFFSET, 0.0f);
    const float fUTiling = CurveAt(U_TILING, 1.0f);
    const float fVTiling = CurveAt(V_TILING, 1.0f);
    // Tiling scales about the texture's centre; the offsets move it.
    for (std::uint16_t i = 0; i < usVertices; ++i) {
        // The U offset is subtracted and the V offset added. With a coordinate of 0.75, tiling 2
        // and offset 0.1, x becomes 0.25 * 2 + 0.5 - 0.1 = 0.9, while y becomes 1.1.
        pkCoords[i].x = (m_kOriginal[i].x - 0.5f) * fUTiling + 0.5f - fUOffset;
        pkCoords[i].y = (m_kOriginal[i].y - 0.5f) * fVTiling + 0.5f + fVOffset;
    }
    m_fLastUOffset = fUOffset;
    m_fLastVOffset = fVOffset;
    m_fLastUTiling = fUTiling;
    m_fLastVTiling = fVTiling;
    pkData->MarkChanged(8);
    m_bUVPending = false;
}

bool QmUVController::HasValidTarget() const { return QmDynamicCast<QmGeometry>(m_pTarget) != nullptr; }

QmObject* QmUVController::MakeDuplicate() {
    QmUVController* pkCopy = new QmUVController;
    CopyMembers(pkCopy);
    pkCopy->m_usTextureSet = m_usTextureSet;
    pkCopy->m_fLastUOffset = m_fLastUOffset;
    pkCopy->m_fLastVOffset = m_fLastVOffset;
    pkCopy->m_fLastUTiling = m_fLastUTiling;
    pkCopy->m_fLastVTiling = m_fLastVTiling;
    if (m_spUVData) {
        // The duplicate refers to the same key data instead of copying it, so replacing a curve
        // through one controller also changes the keys the other reads.
        pkCopy->m_spUVData = m_spUVData;
        pkCopy->UpdateKeyRange();
    }
    return pkCopy;
}

void QmUVController::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    kStream.Read(m_usTextureSet);
    kStream.ReadObjectRef();
}

void QmUVController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    m_spUVData = kStream.ResolveNextObjectRefAs<QmUVData>();
}

bool QmUVController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    if (m_spUVData) m_spUVData->RegisterForSave(kStream);
    return true;
}

void QmUVController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    kStream.Write(m_usTextureSet);
    kStream.WriteObjectRef(m_spUVData);
}

bool QmUVController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmUVController* pkUV = static_cast<const QmUVController*>(pkOther);
    if (m_usTextureSet != pkUV->m_usTextureSet) return false;
    // Two controllers without key data match; if just one has data they differ. Otherwise the keys
    // decide.
    if (!m_spUVData || !pkUV->m_spUVData) return !m_spUVData && !pkUV->m_spUVData;
    return m_spUVData->IsSameAs(pkUV->m_spUVData);
}

void QmUVController::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTimeController::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
}
