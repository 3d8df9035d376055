// Lights and materials of the DX8 renderer.
#include "engine/render/qm_dx8_light_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/qm_dx8_device_state_cache.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_spot_light.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"

namespace {

// Materials and lights each keep a cached Direct3D record in their renderer-data slot, refilled
// when the object's revision differs from the one last built. Materials travel in two steps:
// SetMaterial selects a record and marks it dirty, ApplyMaterial sends it. For lights, SetState
// decides from the texturing and vertex-colour properties whether lighting applies, then
// ApplyLights replaces the enabled set and folds ambient lights into one render state. A repeated
// SetState returns early on the remembered effect state, so code that changes the enabled set must
// also clear that memory.
constexpr float MIN_DIMMER = 0.01f;     // dimmer below which a light is left out
constexpr float PI_F = 3.14159265358979f;

// Alpha stays 0 because the dimmer scales colour only: (1, 0.5, 0) at 0.5 gives (0.5, 0.25, 0, 0).
D3DCOLORVALUE ScaledColor(const QmRGB& k, float fScale) { return D3DCOLORVALUE{k.r * fScale, k.g * fScale, k.b * fScale, 0.0f}; }
D3DCOLORVALUE WithAlpha(const QmRGB& k, float fAlpha) { return D3DCOLORVALUE{k.r, k.g, k.b, fAlpha}; }
D3DVECTOR Vector(const QmPoint3& k) { return D3DVECTOR{k.x, k.y, k.z}; }

}  // namespace

// --- Materials ----------------------------------------------------------------------------------

QmDX8MaterialTable::~QmDX8MaterialTable() {
    for (QmMaterialProperty* pkOwner : m_kOwners) {
        // m_kOwners stores properties, not records, so the slot is the only way to the record and
        // must be read before it is cleared. Each owner must still be alive here; DropMaterialData
        // takes one out of the set.
        delete static_cast<Record*>(pkOwner->GetRendererData());
        pkOwner->SetRendererData(nullptr);
    }
}

bool QmDX8MaterialTable::SetMaterial(QmMaterialProperty* pkMaterial) {
    auto* pkRecord = static_cast<Record*>(pkMaterial->GetRendererData());
    // An empty slot means a property new to this table. The new record has m_bBuilt false, so it
    // is filled below even if the property's revision is 0.
    if (!pkRecord) {
        pkRecord = new Record;
        pkMaterial->SetRendererData(pkRecord);
        m_kOwners.insert(pkMaterial);
    }
    bool bUpdated = false;
    if (!pkRecord->m_bBuilt || pkRecord->m_uiRevision != pkMaterial->GetRevision()) {
        const float fAlpha = pkMaterial->GetAlpha();
        pkRecord->m_kMaterial.Diffuse = WithAlpha(pkMaterial->GetDiffuseColor(), fAlpha);
        pkRecord->m_kMaterial.Ambient = WithAlpha(pkMaterial->GetAmbientColor(), fAlpha);
        pkRecord->m_kMaterial.Specular = WithAlpha(pkMaterial->GetSpecularColor(), fAlpha);
        pkRecord->m_kMaterial.Emissive = WithAlpha(pkMaterial->GetEmittance(), fAlpha);
        pkRecord->m_kMaterial.Power = pkMaterial->GetShineness();
        pkRecord->m_uiRevision = pkMaterial->GetRevision();
        pkRecord->m_bBuilt = true;
        bUpdated = true;
    }
    // A rebuild of the current record keeps the same pointer, so the pointer test alone would miss
    // it. Setting an unchanged current material again leaves the flag alone and costs no device
    // call.
    if (bUpdated || pkRecord != m_pkCurrent) {
        m_bDirty = true;
        m_pkCurrent = pkRecord;
    }
    return bUpdated;
}

void QmDX8MaterialTable::SetDefaultMaterial() {
    auto* pkDefault = static_cast<QmMaterialProperty*>(QmProperty::DefaultInstance(QmProperty::MATERIAL));
    if (!pkDefault) return;
    SetMaterial(pkDefault);
    // Forces a send even when the default material was already current, where SetMaterial leaves
    // the flag as it was.
    m_bDirty = true;
}

void QmDX8MaterialTable::ApplyMaterial(IDirect3DDevice8* pkDevice) {
    if (!m_bDirty || !m_pkCurrent) return;
    m_bDirty = false;
    pkDevice->SetMaterial(&m_pkCurrent->m_kMaterial);
}

void QmDX8MaterialTable::DropMaterialData(QmMaterialProperty* pkMaterial) {
    auto* pkRecord = static_cast<Record*>(pkMaterial->GetRendererData());
    if (!pkRecord) return;
    // Forgotten before the delete, or ApplyMaterial and GetCurrent would reach a freed record. The
    // next SetMaterial then differs from null and marks the table dirty.
    if (pkRecord == m_pkCurrent) m_pkCurrent = nullptr;
    m_kOwners.erase(pkMaterial);
    delete pkRecord;
    pkMaterial->SetRendererData(nullptr);
}

// --- Lights -------------------------------------------------------------------------------------

QmDX8LightTable::QmDX8LightTable(QmDX8DeviceStateCache* pkStates, IDirect3DDevice8* pkDevice)
    : m_pkDevice(pkDevice), m_pkStates(pkStates) {
    // Lights are set on the device directly, not through the state cache, so the table holds its
    // own reference until the destructor.
    m_pkDevice->AddRef();
    ResetRenderStates();
}

QmDX8LightTable::~QmDX8LightTable() {
    for (auto& [pkLight, pkRecord] : m_kRecords) {
        pkLight->SetRendererData(nullptr);
        delete pkRecord;
    }
    m_pkDevice->Release();
}

void QmDX8LightTable::ResetRenderStates() {
    // The members set here mirror the device states and decide later whether a write is skipped,
    // so both must change together. ApplyLights puts 0xFF in the top byte, so 0 never matches its
    // result and the next ApplyLights writes the ambient state.
    m_uiAmbient = 0;
    m_pkStates->SetRenderState(D3DRS_AMBIENT, 0);
    m_pkStates->SetRenderState(D3DRS_LIGHTING, 0);
    m_pkStates->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    m_pkStates->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    m_pkStates->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    m_bLightingOn = false;
    // 0 means that all three sources are the material, which is also what SetState assumes for an
    // object without a vertex-colour property.
    m_uiLastSource = 0;
}

void QmDX8LightTable::ResetState() {
    ResetRenderStates();
    // Otherwise a SetState with the same effects would return early and leave the ambient state at
    // the 0 just written.
    m_spLastEffectState = nullptr;
    m_bHaveLast = false;
}

void QmDX8LightTable::SetLighting(bool bOn) {
    // The cache is shared with the rest of the renderer, so the member alone does not prove what
    // D3DRS_LIGHTING holds; both must agree before the write is skipped.
    if (bOn == m_bLightingOn && m_pkStates->GetRenderState(D3DRS_LIGHTING) == (bOn ? 1u : 0u)) return;
    m_pkStates->SetRenderState(D3DRS_LIGHTING, bOn ? 1 : 0);
    m_bLightingOn = bOn;
}

void QmDX8LightTable::SetState(QmDynamicEffectState* pkEffects, QmTexturingProperty* pkTexturing,
                               QmVertexColorProperty* pkVertexColor) {
    // A replacing base texture ignores the lit colour.
    if (pkTexturing && pkTexturing->GetApplyMode() == QmTexturingProperty::APPLY_REPLACE) {
        const QmTexturingProperty::Map* pkBase = pkTexturing->GetMap(QmTexturingProperty::BASE_INDEX);
        if (pkBase && pkBase->m_spTexture) {
            // Enabled lights and the remembered state stay untouched, so the next lit object with
            // the same effects needs only the lighting switch.
            SetLighting(false);
            return;
        }
    }
    // The vertex-colour property picks the material sources and whether lights apply.
    const std::uint32_t uiSource = pkVertexColor ? pkVertexColor->GetSourceMode() : 0;
    const std::uint32_t uiMode =
        pkVertexColor ? pkVertexColor->GetLightingMode() : std::uint32_t(QmVertexColorProperty::LIGHTING_E_A_D);
    if (uiMode == QmVertexColorProperty::LIGHTING_E_A_D) {
        if (uiSource != m_uiLastSource) {
            const bool bEmissive = uiSource == QmVertexColorProperty::SOURCE_EMISSIVE;
            const bool bAmbDiff = uiSource == QmVertexColorProperty::SOURCE_AMB_DIFF;
            // All three are written because the new source may have to undo the old one: going
            // from SOURCE_EMISSIVE to SOURCE_AMB_DIFF returns emissive to the material and moves
            // the other two to the vertex colour.
            m_pkStates->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, bEmissive ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
            m_pkStates->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, bAmbDiff ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
            m_pkStates->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, bAmbDiff ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
            m_uiLastSource = uiSource;
        }
        m_bLightingWanted = true;
    } else {
        // Without lights only the emissive term is left. For other sources lighting goes off
        // altogether, and Direct3D then uses the vertex colour as it is.
        if (uiSource != QmVertexColorProperty::SOURCE_IGNORE && uiSource != QmVertexColorProperty::SOURCE_AMB_DIFF) {
            SetLighting(false);
            return;
        }
        m_bLightingWanted = false;
        // Emissive must come from the material here. After SOURCE_EMISSIVE the ambient and diffuse
        // sources are already on the material, so 0 describes all three.
        if (m_uiLastSource == QmVertexColorProperty::SOURCE_EMISSIVE) {
            m_pkStates->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
            m_uiLastSource = 0;
        }
    }
    // Lights on; the lights themselves only when the state or decision changed.
    SetLighting(true);
    // Only the pointer is compared, so a change inside the same effect state is not seen until
    // OpenFrame or a reset. m_bHaveLast is needed because a null pkEffects would equal the cleared
    // pointer.
    if (m_bHaveLast && m_spLastEffectState.Get() == pkEffects && m_bLastLightingWanted == m_bLightingWanted) return;
    ApplyLights(pkEffects);
    m_spLastEffectState = pkEffects;
    m_bLastLightingWanted = m_bLightingWanted;
    m_bHaveLast = true;
}

std::uint32_t QmDX8LightTable::AmbientByte(float fSum) {
    // The cast truncates: 0.5 gives 127, while 1.0 and 1.7 both give 255.
    return static_cast<std::uint32_t>(std::clamp(fSum, 0.0f, 1.0f) * 255.0f);
}

void QmDX8LightTable::ApplyLights(QmDynamicEffectState* pkEffects) {
    // The old set goes off first, or a light missing from the new state would keep shining.
    for (QmLight* pkLight : m_kActive) {
        auto* pkRecord = static_cast<Record*>(pkLight->GetRendererData());
        if (pkRecord) m_pkDevice->LightEnable(pkRecord->m_uiIndex, false);
    }
    m_kActive.clear();
    float afAmbient[3] = {0.0f, 0.0f, 0.0f};
    if (m_bLightingWanted && pkEffects) {
        for (QmDynamicEffect* pkEffect : pkEffects->Lights()) {
            auto* pkLight = static_cast<QmLight*>(pkEffect);
            if (!pkLight->GetSwitch() || pkLight->GetDimmer() < MIN_DIMMER) continue;
            // Ambient lights get no record and no device index. Two at dimmer 0.5 with red 1.0 and
            // 0.5 sum to 0.75, which becomes byte 191.
            if (pkLight->EffectKind() == QmDynamicEffect::AMBIENT_LIGHT) {
                const QmRGB& kAmb = pkLight->GetAmbientColor();
                afAmbient[0] += pkLight->GetDimmer() * kAmb.r;
                afAmbient[1] += pkLight->GetDimmer() * kAmb.g;
                afAmbient[2] += pkLight->GetDimmer() * kAmb.b;
                continue;
            }
            auto* pkRecord = static_cast<Record*>(pkLight->GetRendererData());
            const bool bNew = pkRecord == nullptr;
            if (bNew) {
                pkRecord = new Record;
                // The slot gives quick access from the light; the map lets the table find and free
                // the record later.
                m_kRecords[pkLight] = pkRecord;
                pkLight->SetRendererData(pkRecord);
            }
            // The device keeps a light's values by index, so an unchanged light only needs
            // enabling.
            if (BuildRecord(pkLight, *pkRecord, bNew)) m_pkDevice->SetLight(pkRecord->m_uiIndex, &pkRecord->m_kLight);
            m_pkDevice->LightEnable(pkRecord->m_uiIndex, true);
            m_kActive.insert(m_kActive.begin(), pkLight);
        }
    }
    // Sums of 1.0, 0.5 and 0 pack to 0xFFFF7F00.
    const std::uint32_t uiAmbient = 0xFF000000u | AmbientByte(afAmbient[0]) << 16 | AmbientByte(afAmbient[1]) << 8 |
                                    AmbientByte(afAmbient[2]);
    if (uiAmbient != m_uiAmbient) {
        m_pkStates->SetRenderState(D3DRS_AMBIENT, uiAmbient);
        m_uiAmbient = uiAmbient;
    }
}

bool QmDX8LightTable::BuildRecord(QmLight* pkLight, Record& kRecord, bool bNew) {
    // A fresh record's revision of 0 could match the light's, hence bNew. Everything copied below,
    // position and dimmer included, reaches the device only when the light's revision changes.
    if (!bNew && kRecord.m_uiRevision == pkLight->GetRevision()) return false;
    kRecord.m_uiRevision = pkLight->GetRevision();
    // The index comes from the light, so lights enabled together need different ones.
    kRecord.m_uiIndex = pkLight->GetIndex();
    D3DLIGHT8& k = kRecord.m_kLight;
    k = D3DLIGHT8{};
    // About 1.8e19, the largest range Direct3D accepts, so attenuation alone fades the light.
    static const float s_fRange = std::sqrt(std::numeric_limits<float>::max());
    switch (pkLight->EffectKind()) {
        case QmDynamicEffect::DIRECTIONAL_LIGHT:
            k.Type = D3DLIGHT_DIRECTIONAL;
            k.Direction = Vector(static_cast<QmDirectionalLight*>(pkLight)->GetWorldDirection());
            break;
        case QmDynamicEffect::SPOT_LIGHT: {
            auto* pkSpot = static_cast<QmSpotLight*>(pkLight);
            k.Type = D3DLIGHT_SPOT;
            k.Direction = Vector(pkSpot->GetWorldDirection());
            // Direct3D wants the full cone in radians, so a half angle of 45 degrees gives about
            // 1.571. Equal inner and outer cones make a sharp edge.
            k.Theta = k.Phi = pkSpot->GetSpotAngle() * PI_F / 90.0f;
            k.Falloff = pkSpot->GetSpotExponent();
            [[fallthrough]];
        }
        case QmDynamicEffect::POINT_LIGHT: {
            auto* pkPoint = static_cast<QmPointLight*>(pkLight);
            // Spot lights arrive here by fallthrough and must keep D3DLIGHT_SPOT. The cast above
            // needs the spot class to derive from QmPointLight.
            if (pkLight->EffectKind() == QmDynamicEffect::POINT_LIGHT) k.Type = D3DLIGHT_POINT;
            k.Position = Vector(pkLight->GetWorldTransform().m_kTranslate);
            k.Attenuation0 = pkPoint->GetConstantAttenuation();
            k.Attenuation1 = pkPoint->GetLinearAttenuation();
            k.Attenuation2 = pkPoint->GetQuadraticAttenuation();
            k.Range = s_fRange;
            break;
        }
        default: break;
    }
    const float fDimmer = pkLight->GetDimmer();
    k.Diffuse = ScaledColor(pkLight->GetDiffuseColor(), fDimmer);
    k.Specular = ScaledColor(pkLight->GetSpecularColor(), fDimmer);
    k.Ambient = ScaledColor(pkLight->GetAmbientColor(), fDimmer);
    return true;
}

void QmDX8LightTable::DisableAllLights() {
    for (QmLight* pkLight : m_kActive) {
        auto* pkRecord = static_cast<Record*>(pkLight->GetRendererData());
        if (pkRecord) m_pkDevice->LightEnable(pkRecord->m_uiIndex, false);
    }
    m_kActive.clear();
    // The records stay, but the next SetState has to enable the lights again instead of returning
    // early.
    m_spLastEffectState = nullptr;
    m_bHaveLast = false;
}

void QmDX8LightTable::RemoveLight(const QmDynamicEffect* pkLight) {
    // The key is converted to the base type for the comparison, so the light being destroyed is
    // neither downcast nor read.
    auto it = std::find_if(m_kRecords.begin(), m_kRecords.end(),
                           [pkLight](const auto& kEntry) { return kEntry.first == pkLight; });
    if (it == m_kRecords.end()) return;
    Record* pkRecord = it->second;
    m_pkDevice->LightEnable(pkRecord->m_uiIndex, false);
    // A pointer left here would make the next ApplyLights read the slot of a destroyed light.
    std::erase_if(m_kActive, [pkLight](const QmLight* pk) { return pk == pkLight; });
    m_kRecords.erase(it);
    delete pkRecord;
    // The last effect state may have held this light.
    m_spLastEffectState = nullptr;
    m_bHaveLast = false;
}

void QmDX8LightTable::PurgeLights() {
    for (auto& [pkLight, pkRecord] : m_kRecords) {
        m_pkDevice->LightEnable(pkRecord->m_uiIndex, false);
        // The lights live on, so a cleared slot makes their next use build a new record and send
        // it again.
        pkLight->SetRendererData(nullptr);
        delete pkRecord;
    }
    m_kRecords.clear();
    m_kActive.clear();
    m_spLastEffectState = nullptr;
    m_bHaveLast = false;
}
