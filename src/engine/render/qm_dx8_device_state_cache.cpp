// Render-state, stage-state and shader caches of the DX8 renderer, and the translation of the
// engine's render-state properties into Direct3D states.
#include "engine/render/qm_dx8_device_state_cache.h"

#include <cstring>

#include "engine/render/qm_dx8_color_local.h"
#include "engine/render/qm_dx8_light_table.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_zbuffer_property.h"

namespace {

// Engine blend factors ALPHA_ONE .. ALPHA_SRCALPHASAT as Direct3D blend values.
constexpr std::uint32_t BLEND_TABLE[11] = {2, 1, 3, 4, 9, 10, 5, 6, 7, 8, 11};
// Engine test functions TEST_ALWAYS .. TEST_NEVER (alpha and z-buffer) as Direct3D compare values.
constexpr std::uint32_t COMPARE_TABLE[8] = {8, 2, 3, 4, 5, 6, 7, 1};
// Cull mode by stencil draw mode x 2 + left-right swap.
constexpr std::uint32_t CULL_TABLE[8] = {2, 3, 2, 3, 3, 2, 1, 1};
constexpr std::uint32_t TEXTURE_OP_MODULATE_CAP = 0x20000;

// Direct3D takes every render state as a 32-bit word, so a float state such as the fog start must
// be sent as its bit pattern, not converted to an integer: 1.0f goes out as 0x3F800000.
std::uint32_t FloatBits(float f) {
    std::uint32_t ui;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}

}  // namespace

// A factor outside the table falls back to its first entry, so 11 or more blends as ALPHA_ONE
// (value 2) instead of reading past the end.
std::uint32_t QmDX8DeviceStateCache::BlendValue(std::uint32_t uiFactor) {
    return uiFactor < 11 ? BLEND_TABLE[uiFactor] : BLEND_TABLE[0];
}

// The mask keeps the index inside the eight entries; a test number of 8 wraps to 0 and compares as
// TEST_ALWAYS.
std::uint32_t QmDX8DeviceStateCache::CompareValue(std::uint32_t uiTest) { return COMPARE_TABLE[uiTest & 7]; }

QmDX8DeviceStateCache::QmDX8DeviceStateCache(IDirect3DDevice8* pkDevice, const D3DCAPS8& kCaps)
    : m_pkDevice(pkDevice), m_kCaps(kCaps) {
    // The cache holds its own device reference until the destructor, so the device outlives the
    // cached state.
    m_pkDevice->AddRef();
    // This table has to mirror what the device really holds after creation or a reset, because
    // ResetDeviceStates copies it into the cache without a device call. A wrong entry would make
    // SetRenderState drop a write that is needed.
    for (std::uint32_t i = 0; i < 256; ++i) m_auiDefaultRenderStates[i] = VykD3D8::DefaultRenderStateValue(i);
    m_pkMaterials = new QmDX8MaterialTable;
    m_pkMaterials->IncRefCount();
}

QmDX8DeviceStateCache::~QmDX8DeviceStateCache() {
    m_pkMaterials->ReleaseReference();
    m_pkDevice->Release();
}

QmDX8DeviceStateCache* QmDX8DeviceStateCache::Create(IDirect3DDevice8* pkDevice, const D3DCAPS8& kCaps,
                                                     bool bOptionA, bool bOptionB, bool b16BitDepth,
                                                     bool bStencil) {
    if (!pkDevice) return nullptr;
    // The new cache is returned without a reference being counted here; taking one is up to the
    // caller.
    auto* pkCache = new QmDX8DeviceStateCache(pkDevice, kCaps);
    if (bOptionA) pkCache->m_uiFlags |= FLAG_OPTION_A;
    pkCache->InitializeFromCaps();
    if (bStencil) {
        pkCache->m_uiFlags |= FLAG_STENCIL;
        // Direct3D starts with depth testing on when it made the depth-stencil buffer with the
        // device, so the default entry is corrected to match.
        pkCache->m_auiDefaultRenderStates[D3DRS_ZENABLE] = 1;
    }
    if (bOptionB) pkCache->m_uiFlags |= FLAG_OPTION_B;
    pkCache->m_b16BitDepth = b16BitDepth;
    // This has to come last: the reset reads the default table, the table-fog and W-buffer flags
    // and the bit depth, which are set in the steps above.
    pkCache->ResetDeviceStates();
    return pkCache;
}

void QmDX8DeviceStateCache::InitializeFromCaps() {
    // Both capability bits are required; with only one of them fog stays on the vertex path.
    if ((m_kCaps.RasterCaps & D3DPRASTERCAPS_FOG_TABLE) && (m_kCaps.RasterCaps & 0x100000)) {
        m_uiFlags |= FLAG_TABLE_FOG;
    }
    if (m_kCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) m_auiDefaultRenderStates[D3DRS_SOFTWAREVERTEXPROCESSING] = 0;
    m_uiSrcBlendMask = m_uiDestBlendMask = 0;
    for (std::uint32_t i = 0; i < 11; ++i) {
        // Direct3D's blend capability bits follow its blend values, bit (value - 1) standing for
        // each. Engine factor 0 has value 2 and so tests bit 0x2, and the answer is stored at bit
        // 0 of the mask, which GetBlendFlags can then index by engine factor.
        const std::uint32_t uiBit = 1u << (BLEND_TABLE[i] - 1);
        if (m_kCaps.SrcBlendCaps & uiBit) m_uiSrcBlendMask |= 1u << i;
        if (m_kCaps.DestBlendCaps & uiBit) m_uiDestBlendMask |= 1u << i;
    }
    if (m_kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER) m_uiFlags |= FLAG_WBUFFER;
}

// --- Cached writes ------------------------------------------------------------------------------

void QmDX8DeviceStateCache::SetRenderState(std::uint32_t uiState, std::uint32_t uiValue, bool bRemember) {
    // Slot 0 is the value the device has now, slot 1 the remembered one. Writing a state to the
    // device directly would leave slot 0 stale, and later calls could then be skipped wrongly.
    std::uint32_t(&kPair)[2] = m_aakRenderStates[uiState & 0xFF];
    // Remembering comes before the equality test, so that slot 1 is refreshed even when the value
    // does not change; otherwise a later restore would bring back an older value.
    if (bRemember) kPair[1] = kPair[0];
    if (kPair[0] == uiValue) return;
    kPair[0] = uiValue;
    m_pkDevice->SetRenderState(uiState, uiValue);
}

void QmDX8DeviceStateCache::SetTextureStageState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue,
                                                 bool bRemember) {
    std::uint32_t(&kPair)[2] = m_aaakStageStates[uiStage % STAGES][uiType % STAGE_TYPES];
    if (bRemember) kPair[1] = kPair[0];
    if (kPair[0] == uiValue) return;
    kPair[0] = uiValue;
    m_pkDevice->SetTextureStageState(uiStage, uiType, uiValue);
}

void QmDX8DeviceStateCache::SetPixelShader(std::uint32_t uiShader, bool bRemember) {
    if (bRemember) m_auiPixelShader[1] = m_auiPixelShader[0];
    if (m_auiPixelShader[0] == uiShader) return;
    m_auiPixelShader[0] = uiShader;
    m_pkDevice->SetPixelShader(uiShader);
}

void QmDX8DeviceStateCache::SetVertexShader(std::uint32_t uiShader, bool bRemember) {
    if (bRemember) m_auiVertexShader[1] = m_auiVertexShader[0];
    if (m_auiVertexShader[0] == uiShader) return;
    m_auiVertexShader[0] = uiShader;
    m_pkDevice->SetVertexShader(uiShader);
}

void QmDX8DeviceStateCache::SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pkTexture) {
    // Textures have no remembered slot, so none of the save and restore pairs brings back a
    // binding.
    if (m_apkTextures[uiStage % STAGES] == pkTexture) return;
    m_apkTextures[uiStage % STAGES] = pkTexture;
    m_pkDevice->SetTexture(uiStage, pkTexture);
}

void QmDX8DeviceStateCache::SaveRenderStates() {
    // There is one level of memory only: a second save, or a write with bRemember, overwrites what
    // the first one kept, so saves cannot be nested.
    for (auto& kPair : m_aakRenderStates) kPair[1] = kPair[0];
}

void QmDX8DeviceStateCache::RestoreRenderStates() {
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Only states that differ are sent. A state saved as 1 and then set to 0 holds (0, 1) and
        // goes back to 1; afterwards both slots agree and a second restore does nothing. Without a
        // save before it, this would bring back whatever was remembered last, however old.
        if (m_aakRenderStates[i][1] != m_aakRenderStates[i][0]) SetRenderState(i, m_aakRenderStates[i][1]);
    }
}

void QmDX8DeviceStateCache::SaveTextureStageStates() {
    for (auto& kStage : m_aaakStageStates) {
        for (auto& kPair : kStage) kPair[1] = kPair[0];
    }
}

void QmDX8DeviceStateCache::RestoreTextureStageStates() {
    for (std::uint32_t s = 0; s < STAGES; ++s) {
        for (std::uint32_t t = 0; t < STAGE_TYPES; ++t) {
            if (m_aaakStageStates[s][t][1] != m_aaakStageStates[s][t][0])
                SetTextureStageState(s, t, m_aaakStageStates[s][t][1]);
        }
    }
}

void QmDX8DeviceStateCache::SaveShaders() {
    m_auiPixelShader[1] = m_auiPixelShader[0];
    m_auiVertexShader[1] = m_auiVertexShader[0];
}

void QmDX8DeviceStateCache::RestoreShaders() {
    // The setters are called without bRemember, so the remembered shaders stay in place and can be
    // restored again.
    SetPixelShader(m_auiPixelShader[1]);
    SetVertexShader(m_auiVertexShader[1]);
}

// --- Renderer-facing operations -----------------------------------------------------------------

void QmDX8DeviceStateCache::ResetDeviceStates() {
    // The caches take the device's defaults without a call; only differences are then sent.
    for (std::uint32_t i = 0; i < 256; ++i) m_aakRenderStates[i][0] = m_aakRenderStates[i][1] = m_auiDefaultRenderStates[i];
    // Stage states follow the same scheme as the render states, but two kinds of default depend on
    // the stage number and are patched in here.
    for (std::uint32_t s = 0; s < STAGES; ++s) {
        for (std::uint32_t t = 0; t < STAGE_TYPES; ++t) {
            std::uint32_t uiValue = VykD3D8::DefaultTextureStageStateValue(t);
            if (s > 0 && (t == 1 || t == 4)) uiValue = 1;  // colour and alpha operations disabled
            if (t == 11) uiValue = s;                       // each stage reads its own coordinates
            m_aaakStageStates[s][t][0] = m_aaakStageStates[s][t][1] = uiValue;
        }
    }
    m_auiPixelShader[0] = m_auiPixelShader[1] = 0;
    m_auiVertexShader[0] = m_auiVertexShader[1] = 2;
    for (auto& pkTexture : m_apkTextures) pkTexture = nullptr;
    m_pkMaterials->Reset();
    // With no property on record, the next one of each kind passes the skip test and is applied in
    // full, even if it is the object used before the reset.
    m_spAlpha = m_spFog = m_spStencil = m_spZBuffer = nullptr;
    m_spShade = m_spSpecular = m_spDither = m_spWireframe = nullptr;

    // From here on the writes go through the cache, so only values that differ from the defaults
    // taken above reach the device. They form the base state that holds until a property of the
    // matching kind is applied: blending, alpha test, depth writes and fog off, and a depth
    // compare that always passes.
    SetRenderState(D3DRS_CULLMODE, 2);
    SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, 0);
    SetRenderState(D3DRS_FILLMODE, 3);
    SetRenderState(D3DRS_SHADEMODE, 2);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetRenderState(D3DRS_SRCBLEND, BlendValue(QmAlphaProperty::ALPHA_SRCALPHA));
    SetRenderState(D3DRS_DESTBLEND, BlendValue(QmAlphaProperty::ALPHA_INVSRCALPHA));
    SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    SetRenderState(D3DRS_ALPHAFUNC, 8);
    SetRenderState(D3DRS_ALPHAREF, 0);
    SetRenderState(D3DRS_ZFUNC, 8);
    SetRenderState(D3DRS_ZWRITEENABLE, 0);
    SetRenderState(D3DRS_DITHERENABLE, 0);
    SetRenderState(D3DRS_SPECULARENABLE, 0);
    SetRenderState(D3DRS_FOGENABLE, 0);
    SetRenderState(D3DRS_FOGTABLEMODE, (m_uiFlags & FLAG_TABLE_FOG) ? 3 : 0);
    SetRenderState(D3DRS_FOGVERTEXMODE, 3);
    SetRenderState(D3DRS_RANGEFOGENABLE, 0);
    SetRenderState(D3DRS_FOGCOLOR, 0);
    SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    // W-buffering (2) is chosen only for a 16-bit depth buffer on a device that supports it;
    // otherwise ordinary z-buffering (1) is used.
    SetRenderState(D3DRS_ZENABLE, (m_b16BitDepth && (m_uiFlags & FLAG_WBUFFER)) ? 2 : 1);
    SetRenderState(D3DRS_COLORVERTEX, 1);
}

void QmDX8DeviceStateCache::OpenFrame() {
    // Properties may have been edited since the last frame: every kind is applied again once.
    m_spAlpha = m_spFog = m_spStencil = m_spZBuffer = nullptr;
    // The cached state values are kept, so applying the properties again costs device calls only
    // where a value has really changed.
    m_spShade = m_spSpecular = m_spDither = m_spWireframe = nullptr;
}

void QmDX8DeviceStateCache::SetDepthBufferMode(bool bUseW) {
    // A request for W on a device without it falls back to z-buffering; depth buffering is not
    // turned off here.
    SetRenderState(D3DRS_ZENABLE, (bUseW && (m_uiFlags & FLAG_WBUFFER)) ? 2 : 1);
}

void QmDX8DeviceStateCache::SetFogColor(const QmRGB& kColor) {
    SetRenderState(D3DRS_FOGCOLOR, QmDX8OpaqueWord(kColor));
}

void QmDX8DeviceStateCache::SetFogRange(float fNear, float fFar, float fRange) {
    // The values are only stored here. They reach the device as fog start and end when ApplyFog
    // next runs with fog enabled, which dropping the recorded property below makes sure is not
    // skipped.
    m_fFogNear = fNear;
    m_fFogFar = fFar;
    m_fFogRange = fRange;
    m_spFog = nullptr;  // the fog planes move with the camera
}

void QmDX8DeviceStateCache::SetMaxFogValue(float fMax) {
    m_fMaxFog = fMax;
    // The factor stretches the fog end beyond the far plane: a maximum of 1 gives 0 and ends the
    // fog at the far plane, while 0.5 gives 1. The maximum is a divisor and must not be 0.
    m_fFogEndFactor = 1.0f / fMax - 1.0f;
    m_spFog = nullptr;
}

void QmDX8DeviceStateCache::DropMaterialData(QmMaterialProperty* pkMaterial) { m_pkMaterials->DropMaterialData(pkMaterial); }

// --- Property application -----------------------------------------------------------------------

void QmDX8DeviceStateCache::ApplyPropertyState(QmPropertyState* pkState) {
    // A null state changes nothing and leaves a requested re-apply pending for the next call.
    if (!pkState) return;
    ApplyWireframe(pkState->GetAt(QmProperty::WIREFRAME));
    ApplyShade(pkState->GetAt(QmProperty::SHADE));
    // The casts are unchecked and rely on each slot of the property state holding the property
    // type that belongs to its index.
    ApplyAlpha(static_cast<QmAlphaProperty*>(pkState->GetAt(QmProperty::ALPHA)));
    ApplyZBuffer(static_cast<QmZBufferProperty*>(pkState->GetAt(QmProperty::ZBUFFER)));
    ApplyFog(static_cast<QmFogProperty*>(pkState->GetAt(QmProperty::FOG)));
    ApplyDither(pkState->GetAt(QmProperty::DITHER));
    ApplySpecular(pkState->GetAt(QmProperty::SPECULAR));
    ApplyStencil(static_cast<QmStencilProperty*>(pkState->GetAt(QmProperty::STENCIL)));
    ApplyMaterial(static_cast<QmMaterialProperty*>(pkState->MaterialForRender()));
    // The flag is lowered only after every kind has seen it. The Apply methods do not clear it
    // themselves, so calling one directly leaves the request standing.
    m_bReapply = false;
}

void QmDX8DeviceStateCache::ApplyWireframe(QmProperty* pkWireframe) {
    // The same test opens the other Apply methods except ApplyMaterial. A missing property leaves
    // the device as the previous one set it, and the comparison is by object, so an edit to the
    // property applied last is not noticed until OpenFrame or RequestReapply.
    if (!pkWireframe || (pkWireframe == m_spWireframe.Get() && !m_bReapply)) return;
    m_spWireframe = pkWireframe;
    SetRenderState(D3DRS_FILLMODE, pkWireframe->GetFlagBit(0) ? 2 : 3);
}

void QmDX8DeviceStateCache::ApplyShade(QmProperty* pkShade) {
    if (!pkShade || (pkShade == m_spShade.Get() && !m_bReapply)) return;
    m_spShade = pkShade;
    SetRenderState(D3DRS_SHADEMODE, pkShade->GetFlagBit(0) ? 2 : 1);
}

void QmDX8DeviceStateCache::ApplyDither(QmProperty* pkDither) {
    if (!pkDither || (pkDither == m_spDither.Get() && !m_bReapply)) return;
    m_spDither = pkDither;
    SetRenderState(D3DRS_DITHERENABLE, pkDither->GetFlagBit(0) ? 1 : 0);
}

void QmDX8DeviceStateCache::ApplySpecular(QmProperty* pkSpecular) {
    if (!pkSpecular || (pkSpecular == m_spSpecular.Get() && !m_bReapply)) return;
    m_spSpecular = pkSpecular;
    SetRenderState(D3DRS_SPECULARENABLE, pkSpecular->GetFlagBit(0) ? 1 : 0);
}

void QmDX8DeviceStateCache::ApplyAlpha(QmAlphaProperty* pkAlpha) {
    if (!pkAlpha || (pkAlpha == m_spAlpha.Get() && !m_bReapply)) return;
    m_spAlpha = pkAlpha;
    if (pkAlpha->GetAlphaBlending()) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        SetRenderState(D3DRS_SRCBLEND, BlendValue(pkAlpha->GetSrcBlendMode()));
        SetRenderState(D3DRS_DESTBLEND, BlendValue(pkAlpha->GetDestBlendMode()));
    } else {
        // The blend factors are left as they were, since they have no effect while blending is
        // off; the alpha test below treats its function and reference in the same way.
        SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    if (pkAlpha->GetAlphaTesting()) {
        SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        SetRenderState(D3DRS_ALPHAFUNC, CompareValue(pkAlpha->GetTestMode()));
        SetRenderState(D3DRS_ALPHAREF, pkAlpha->GetTestRef());
    } else {
        SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
}

void QmDX8DeviceStateCache::ApplyZBuffer(QmZBufferProperty* pkZBuffer) {
    if (!pkZBuffer || (pkZBuffer == m_spZBuffer.Get() && !m_bReapply)) return;
    m_spZBuffer = pkZBuffer;
    SetRenderState(D3DRS_ZWRITEENABLE, pkZBuffer->GetZBufferWrite() ? 1 : 0);
    // A disabled test becomes compare value 8 (always pass) rather than a disabled depth buffer,
    // because Direct3D also stops depth writes when ZENABLE is off. A property can thus write
    // depth without testing it.
    SetRenderState(D3DRS_ZFUNC, pkZBuffer->GetZBufferTest() ? CompareValue(pkZBuffer->GetTestFunction()) : 8);
}

void QmDX8DeviceStateCache::ApplyFog(QmFogProperty* pkFog) {
    if (!pkFog || (pkFog == m_spFog.Get() && !m_bReapply)) return;
    m_spFog = pkFog;
    const std::uint32_t uiFunction = pkFog->GetFogFunction();
    // Fog by vertex alpha is handled like no fog at all: the device's own fog is turned off.
    if (!pkFog->GetFog() || uiFunction == QmFogProperty::FOG_VERTEX_ALPHA) {
        SetRenderState(D3DRS_FOGENABLE, 0);
    } else {
        SetRenderState(D3DRS_FOGENABLE, 1);
        const float fDepth = pkFog->GetDepth();
        // The depth is a fraction of the camera range, counted back from the far plane. With far
        // 100.1, range 100, depth 0.5 and a maximum of 0.5 (end factor 1), fog runs from 50.1 to
        // 150.1, so at the far plane it is (100.1 - 50.1) / 100 = 0.5, just the maximum asked for.
        SetRenderState(D3DRS_FOGSTART, FloatBits(m_fFogFar - fDepth * m_fFogRange));
        SetRenderState(D3DRS_FOGEND, FloatBits(m_fFogFar + fDepth * m_fFogRange * m_fFogEndFactor));
        const bool bTable = (m_uiFlags & FLAG_TABLE_FOG) != 0;
        if (uiFunction == QmFogProperty::FOG_Z_LINEAR) {
            // Table and vertex fog are switched as a pair so that only one is linear (3) while the
            // other is off (0). Without table fog the modes stay as ResetDeviceStates set them,
            // and vertex fog serves both functions.
            if (bTable) {
                SetRenderState(D3DRS_FOGTABLEMODE, 3);
                SetRenderState(D3DRS_FOGVERTEXMODE, 0);
            }
            SetRenderState(D3DRS_RANGEFOGENABLE, 0);
        } else {
            if (bTable) {
                SetRenderState(D3DRS_FOGTABLEMODE, 0);
                SetRenderState(D3DRS_FOGVERTEXMODE, 3);
            }
            // Range-based fog is computed per vertex in Direct3D, which is why this branch moves
            // fog to the vertex mode first.
            SetRenderState(D3DRS_RANGEFOGENABLE, 1);
        }
    }
    SetFogColor(pkFog->GetFogColor());
}

void QmDX8DeviceStateCache::ApplyStencil(QmStencilProperty* pkStencil) {
    if (!pkStencil || (pkStencil == m_spStencil.Get() && !m_bReapply)) return;
    m_spStencil = pkStencil;
    if (pkStencil->GetStencilOn()) {
        // Engine numbers start at 0 and Direct3D's at 1, hence the added 1. The mask and the
        // remainders below keep the result valid: function 7 becomes 8, and an action of 6 wraps
        // to 0 and is sent as 1.
        SetRenderState(D3DRS_STENCILFUNC, (pkStencil->GetStencilFunction() & 7) + 1);
        SetRenderState(D3DRS_STENCILREF, pkStencil->GetStencilReference());
        SetRenderState(D3DRS_STENCILMASK, pkStencil->GetStencilMask());
        SetRenderState(D3DRS_STENCILFAIL, (pkStencil->GetStencilFailAction() % 6) + 1);
        SetRenderState(D3DRS_STENCILZFAIL, (pkStencil->GetStencilPassZFailAction() % 6) + 1);
        SetRenderState(D3DRS_STENCILPASS, (pkStencil->GetStencilPassAction() % 6) + 1);
    }
    SetRenderState(D3DRS_STENCILENABLE, pkStencil->GetStencilOn() ? 1 : 0);
    // The cull mode comes from this property too and is set even when the stencil is off. Draw
    // mode 2 with the swap on reads entry 2 * 2 + 1 = 5, which is 2; draw mode 3 gives 1 (no
    // culling) either way. SetLeftRightSwap sends nothing itself, so a new swap takes effect only
    // when a stencil property is next applied and not skipped.
    SetRenderState(D3DRS_CULLMODE, CULL_TABLE[(pkStencil->GetDrawMode() & 3) * 2 + m_uiSwap]);
}

void QmDX8DeviceStateCache::ApplyMaterial(QmMaterialProperty* pkMaterial) {
    if (!pkMaterial) return;
    // There is no skip test here: every material given is passed to the table, even the one
    // applied last.
    m_pkMaterials->SetMaterial(pkMaterial);
    m_pkMaterials->ApplyMaterial(m_pkDevice);
}

std::uint32_t QmDX8DeviceStateCache::GetBlendFlags(QmPropertyState* pkState) const {
    if (!pkState) return 0;
    std::uint32_t uiFlags = 0;
    const auto* pkAlpha = static_cast<const QmAlphaProperty*>(pkState->GetAt(QmProperty::ALPHA));
    if (pkAlpha && pkAlpha->GetAlphaBlending()) {
        const std::uint32_t uiSrc = pkAlpha->GetSrcBlendMode(), uiDest = pkAlpha->GetDestBlendMode();
        // The range checks must stand before the shifts, which would be undefined for a factor of
        // 32 or more. A factor of 11 or above is reported as unsupported here, although BlendValue
        // would still map it to a usable value.
        if (uiSrc >= 11 || uiDest >= 11 || !(m_uiSrcBlendMask & (1u << uiSrc)) || !(m_uiDestBlendMask & (1u << uiDest)))
            uiFlags |= BLEND_UNSUPPORTED;
    }
    const auto* pkTexturing = static_cast<const QmTexturingProperty*>(pkState->GetAt(QmProperty::TEXTURING));
    if (pkTexturing) {
        const std::uint32_t uiMode = pkTexturing->GetApplyMode();
        if ((uiMode == QmTexturingProperty::APPLY_MODULATE && !(m_kCaps.TextureOpCaps & TEXTURE_OP_MODULATE_CAP)) ||
            uiMode == QmTexturingProperty::APPLY_HILIGHT || uiMode == QmTexturingProperty::APPLY_HILIGHT2)
            uiFlags |= BLEND_APPLY_MODE;
    }
    const auto* pkStencil = static_cast<const QmStencilProperty*>(pkState->GetAt(QmProperty::STENCIL));
    // Reported only when the property really turns the stencil on, so a disabled stencil property
    // raises no flag on a device without a stencil buffer.
    if (pkStencil && pkStencil->GetStencilOn() && !(m_uiFlags & FLAG_STENCIL)) uiFlags |= BLEND_NO_STENCIL;
    return uiFlags;
}
