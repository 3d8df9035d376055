/*
 * Chooses the pass planner for each object and forwards the pass steps to it, after preparing the
 * tables, presets and device states used for texturing. Create builds the manager and ends in
 * ResetDeviceState, which also builds the default planner's pass. For an object the order is
 * BeginObject, ConfigurePasses, SetupPass and EndObject, since BeginObject selects the planner and
 * stores the state that ConfigurePasses hands on. The filter and address tables and the device
 * limits are static, so they are shared by all stages and passes, whichever manager wrote them
 * last.
 */
#include "engine/render/qm_dx8_texture_pipeline_manager.h"

#include <algorithm>
#include <cstring>

#include "engine/render/qm_dx8_device_state_cache.h"
#include "engine/render/qm_dx8_diagnostics.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/scene/qm_property_state.h"

namespace {

constexpr std::uint32_t TEXTURE = D3DTA_TEXTURE, DIFFUSE = D3DTA_DIFFUSE, CURRENT = D3DTA_CURRENT;

// Fills one preset row in the fixed order colour operation, its two arguments, alpha operation,
// its two arguments.
void SetOps(std::uint32_t (&auiOps)[6], std::uint32_t uiColorOp, std::uint32_t uiColor1, std::uint32_t uiColor2,
            std::uint32_t uiAlphaOp, std::uint32_t uiAlpha1, std::uint32_t uiAlpha2) {
    auiOps[0] = uiColorOp;
    auiOps[1] = uiColor1;
    auiOps[2] = uiColor2;
    auiOps[3] = uiAlphaOp;
    auiOps[4] = uiAlpha1;
    auiOps[5] = uiAlpha2;
}

QmAlphaProperty* Blend(bool bBlending, std::uint32_t uiSource, std::uint32_t uiDest) {
    auto* pkAlpha = new QmAlphaProperty;
    pkAlpha->SetAlphaBlending(bBlending);
    pkAlpha->SetSrcBlendMode(uiSource);
    pkAlpha->SetDestBlendMode(uiDest);
    return pkAlpha;
}

}  // namespace

QmDX8TexturePipelineManager::QmDX8TexturePipelineManager(QmDX8Renderer* pkRenderer, const D3DCAPS8& kCaps,
                                                         QmDX8DeviceStateCache* pkStates, QmDX8TextureBinder* pkBinder)
    : m_pkRenderer(pkRenderer), m_pkDevice(pkRenderer->GetDevice()), m_kCaps(kCaps), m_pkStates(pkStates),
      m_spBinder(pkBinder) {
    // The manager holds its own device reference, given back in the destructor.
    m_pkDevice->AddRef();
}

QmDX8TexturePipelineManager* QmDX8TexturePipelineManager::Create(QmDX8Renderer* pkRenderer, const D3DCAPS8& kCaps,
                                                                 QmDX8DeviceStateCache* pkStates,
                                                                 QmDX8TextureBinder* pkBinder) {
    QmDX8Diagnostics::Info("(Creation): Attempting to create the configurable texture pipeline manager\n");
    // Construction and tables.
    auto* pkManager = new QmDX8TexturePipelineManager(pkRenderer, kCaps, pkStates, pkBinder);
    // The order matters: ResetDeviceState below uses the default planner and, through
    // ApplyFilterMode, row 0 of the filter table, so both must be ready before it runs.
    pkManager->FillTables();
    // The default planner.
    pkManager->m_spDefault = new QmDX8PassPlanner;
    // What the caps say.
    const std::uint32_t aauiFilters[6][3] = {{D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
                                             {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
                                             {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
                                             {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
                                             {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},
                                             {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT}};
    // Replaces the provisional filter rows from FillTables. NONE appears only in the third column,
    // where it turns mipmapping off; row 2, for example, is linear throughout.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) QmDX8StageSettings::ms_aauiFilterTable[i][j] = aauiFilters[i][j];
    // Tells whether the device can address U and V differently, as address rows 1 and 2 ask; the
    // stages read the static copy.
    pkManager->m_bIndependentUV = (kCaps.TextureAddressCaps & D3DPTADDRESSCAPS_INDEPENDENTUV) != 0;
    QmDX8StageSettings::ms_bIndependentUV = pkManager->m_bIndependentUV;
    // A device with projected textures gets three coordinates, the first two divided by the third;
    // others get two coordinates and no division.
    pkManager->m_uiProjectedFlags =
        (kCaps.TextureCaps & D3DPTEXTURECAPS_PROJECTED) ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED) : D3DTTFF_COUNT2;
    // Device state; the bound textures forgotten.
    pkManager->ResetDeviceState();
    QmDX8Diagnostics::Info("(Creation): Configurable texture pipeline manager creation succeeded\n");
    return pkManager;
}

// Fills the address table, blend presets and operation presets. It reads the caps for the bump
// operation, so m_kCaps must be set before.
void QmDX8TexturePipelineManager::FillTables() {
    for (auto& auiFilter : QmDX8StageSettings::ms_aauiFilterTable)
        for (std::uint32_t& ui : auiFilter) ui = D3DTEXF_NONE;
    for (auto& auiFilter : QmDX8StageSettings::ms_aauiFilterTable) auiFilter[0] = auiFilter[1] = D3DTEXF_POINT;
    // In the row number, 2 stands for wrapping U and 1 for wrapping V: row 2 wraps U and clamps V,
    // row 3 wraps both.
    const std::uint32_t aauiAddress[4][2] = {{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                                             {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP},
                                             {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
                                             {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) QmDX8StageSettings::ms_aauiAddressTable[i][j] = aauiAddress[i][j];
    // Blend presets.
    using A = QmAlphaProperty;
    // Presets 0 and 8 add the pass to the frame buffer, 1 and 6 mix by source alpha, and 2 and 4
    // multiply the frame buffer by the pass colour. Those made with false have blending off, so
    // their modes have no effect until it is turned on.
    m_aspBlend[0] = Blend(true, A::ALPHA_ONE, A::ALPHA_ONE);
    m_aspBlend[1] = Blend(true, A::ALPHA_SRCALPHA, A::ALPHA_INVSRCALPHA);
    m_aspBlend[2] = Blend(true, A::ALPHA_ZERO, A::ALPHA_SRCCOLOR);
    m_aspBlend[3] = Blend(false, A::ALPHA_SRCALPHA, A::ALPHA_INVSRCALPHA);
    m_aspBlend[4] = Blend(true, A::ALPHA_ZERO, A::ALPHA_SRCCOLOR);
    m_aspBlend[4]->SetAlphaTesting(true);
    m_aspBlend[4]->SetTestMode(A::TEST_GREATER);
    // With GREATER the reference itself fails: alpha 128 is dropped and 129 is drawn.
    m_aspBlend[4]->SetTestRef(128);
    m_aspBlend[5] = Blend(false, A::ALPHA_SRCALPHA, A::ALPHA_INVSRCALPHA);
    m_aspBlend[6] = Blend(true, A::ALPHA_SRCALPHA, A::ALPHA_INVSRCALPHA);
    m_aspBlend[7] = Blend(false, A::ALPHA_SRCALPHA, A::ALPHA_INVSRCALPHA);
    m_aspBlend[8] = Blend(true, A::ALPHA_ONE, A::ALPHA_ONE);
    m_aspBlend[9] = Blend(false, A::ALPHA_SRCALPHA, A::ALPHA_INVSRCALPHA);
    m_aspBlend[9]->SetAlphaTesting(false);
    m_aspBlend[9]->SetTestMode(A::TEST_ALWAYS);
    m_aspBlend[9]->SetTestRef(0);
    // The bump operation.
    m_uiBumpOp = (m_kCaps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE) ? std::uint32_t(D3DTOP_BUMPENVMAPLUMINANCE)
                 : (m_kCaps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP)        ? std::uint32_t(D3DTOP_BUMPENVMAP)
                                                                            : 0;
    // Operation presets.
    auto& F = m_aauiFirstStage;
    // The F rows open a pass and the L rows follow another stage. L rows take CURRENT as second
    // argument, so they continue from the earlier stages' result.
    auto& L = m_aauiLaterStage;
    SetOps(F[0], D3DTOP_SELECTARG1, TEXTURE, DIFFUSE, D3DTOP_SELECTARG1, TEXTURE, DIFFUSE);
    SetOps(F[1], D3DTOP_MODULATE, TEXTURE, DIFFUSE, D3DTOP_MODULATE, TEXTURE, DIFFUSE);
    SetOps(F[2], D3DTOP_MODULATE, TEXTURE, DIFFUSE, D3DTOP_MODULATE, TEXTURE, DIFFUSE);
    SetOps(F[4], D3DTOP_MODULATE, TEXTURE, DIFFUSE, D3DTOP_MODULATE, TEXTURE, DIFFUSE);
    SetOps(F[6], D3DTOP_MODULATE, TEXTURE, DIFFUSE, D3DTOP_SELECTARG1, TEXTURE, DIFFUSE);
    // In the first stage Direct3D reads CURRENT as the diffuse colour, so the alpha here is the
    // vertex alpha.
    SetOps(F[8], m_uiBumpOp, TEXTURE, CURRENT, D3DTOP_SELECTARG2, TEXTURE, CURRENT);
    // Presets 3, 5, 7 and 9 can open a pass too (a detail or shadow stage that did not fit the
    // pass before): left empty, such a stage would run with operation 0 and draw nothing
    // defined. They open a pass as preset 2 does, modulating the texture with the lit colour.
    for (std::uint32_t uiPreset : {3u, 5u, 7u, 9u})
        for (int i = 0; i < 6; ++i) F[uiPreset][i] = F[2][i];
    // Alpha SELECTARG2 with CURRENT, here and in rows 1, 3, 5 and 7, passes on the earlier stages'
    // alpha and changes only the colour.
    SetOps(L[0], D3DTOP_ADD, TEXTURE, CURRENT, D3DTOP_SELECTARG2, TEXTURE, CURRENT);
    // Mixes by the texture's alpha: at 0.25 the result is a quarter texture and three quarters
    // earlier colour.
    SetOps(L[1], D3DTOP_BLENDTEXTUREALPHA, TEXTURE, CURRENT, D3DTOP_SELECTARG2, TEXTURE, CURRENT);
    SetOps(L[2], D3DTOP_MODULATE, TEXTURE, CURRENT, D3DTOP_MODULATE, TEXTURE, CURRENT);
    // Doubling makes a texture value of 0.5 neutral (0.5 * 2 = 1); darker texels darken and
    // brighter ones brighten.
    SetOps(L[3], D3DTOP_MODULATE2X, TEXTURE, CURRENT, D3DTOP_SELECTARG2, TEXTURE, CURRENT);
    SetOps(L[4], D3DTOP_SELECTARG1, TEXTURE, CURRENT, D3DTOP_SELECTARG1, TEXTURE, CURRENT);
    SetOps(L[5], D3DTOP_SELECTARG1, TEXTURE, CURRENT, D3DTOP_SELECTARG2, TEXTURE, CURRENT);
    SetOps(L[6], D3DTOP_MODULATE, TEXTURE, CURRENT, D3DTOP_SELECTARG1, TEXTURE, CURRENT);
    SetOps(L[7], D3DTOP_MODULATE, TEXTURE, CURRENT, D3DTOP_SELECTARG2, TEXTURE, CURRENT);
    SetOps(L[8], m_uiBumpOp, TEXTURE, CURRENT, D3DTOP_SELECTARG1, TEXTURE, CURRENT);
    SetOps(L[9], D3DTOP_MODULATE, TEXTURE, CURRENT, D3DTOP_MODULATE, TEXTURE, CURRENT);
}

QmDX8TexturePipelineManager::~QmDX8TexturePipelineManager() {
    for (auto& spStage : m_aspDefaultStages) spStage = nullptr;
    m_pkDevice->Release();
    for (auto& spBlend : m_aspBlend) spBlend = nullptr;
    m_spDefault = nullptr;
    m_spCurrent = nullptr;
}

// Puts the texture stages into a known state. It can run again: the default pass is built only
// when the planner has none, while the device states, default stages and limits are set on each
// call.
void QmDX8TexturePipelineManager::ResetDeviceState() {
    // The default planner knows the manager and the renderer.
    m_spDefault->Initialize(m_pkRenderer, this);
    // Stage states through the cache.
    QmDX8DeviceStateCache& S = *m_pkStates;
    S.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    S.SetTextureStageState(0, D3DTSS_COLORARG1, TEXTURE);
    S.SetTextureStageState(0, D3DTSS_COLORARG2, DIFFUSE);
    S.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    S.SetTextureStageState(0, D3DTSS_ALPHAARG1, TEXTURE);
    S.SetTextureStageState(0, D3DTSS_ALPHAARG2, DIFFUSE);
    for (std::uint32_t s = 1; s < 8; ++s) {
        // Stage 1 stays on here and 2 to 7 are off; the default pass's second stage, applied
        // further down, carries DISABLE for it.
        const std::uint32_t uiOp = s == 1 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        S.SetTextureStageState(s, D3DTSS_COLOROP, uiOp);
        S.SetTextureStageState(s, D3DTSS_COLORARG1, TEXTURE);
        S.SetTextureStageState(s, D3DTSS_COLORARG2, CURRENT);
        S.SetTextureStageState(s, D3DTSS_ALPHAOP, uiOp);
        S.SetTextureStageState(s, D3DTSS_ALPHAARG1, TEXTURE);
        S.SetTextureStageState(s, D3DTSS_ALPHAARG2, CURRENT);
    }
    const float fHalf = 0.5f, fZero = 0.0f, fOne = 1.0f;
    // Stage states are 32-bit words, so a float must go in as its bit pattern. A plain conversion
    // would turn 0.5 into 0, while the copied bits give 0x3F000000.
    auto Bits = [](float f) {
        std::uint32_t ui;
        std::memcpy(&ui, &f, 4);
        return ui;
    };
    for (std::uint32_t s = 0; s < 8; ++s) {
        S.SetTexture(s, nullptr);
        // The bump matrix is half the identity, so an offset of 0.4 moves the coordinate by 0.2;
        // scale 1 and offset 0 leave the luminance as it is.
        S.SetTextureStageState(s, D3DTSS_BUMPENVMAT00, Bits(fHalf));
        S.SetTextureStageState(s, D3DTSS_BUMPENVMAT01, Bits(fZero));
        S.SetTextureStageState(s, D3DTSS_BUMPENVMAT10, Bits(fZero));
        S.SetTextureStageState(s, D3DTSS_BUMPENVMAT11, Bits(fHalf));
        S.SetTextureStageState(s, D3DTSS_BUMPENVLSCALE, Bits(fOne));
        S.SetTextureStageState(s, D3DTSS_BUMPENVLOFFSET, Bits(fZero));
        // All stages start on coordinate set 0; a pass later points its unused stages at their own
        // sets.
        S.SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
        S.SetTextureStageState(s, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        S.SetTextureStageState(s, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        S.SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        S.SetTextureStageState(s, D3DTSS_MINFILTER, D3DTEXF_POINT);
        S.SetTextureStageState(s, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        S.SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    // The default pass: three stages kept here.
    if (!m_spDefault->PassAt(0)) {
        const std::uint32_t aauiOps[3][6] = {
            {D3DTOP_SELECTARG1, TEXTURE, DIFFUSE, D3DTOP_SELECTARG1, TEXTURE, DIFFUSE},
            {D3DTOP_DISABLE, TEXTURE, CURRENT, D3DTOP_DISABLE, TEXTURE, CURRENT},
            {D3DTOP_DISABLE, CURRENT, DIFFUSE, D3DTOP_DISABLE, CURRENT, DIFFUSE}};
        QmRef<QmDX8TexturePass> spPass = new QmDX8TexturePass;
        for (std::uint32_t i = 0; i < 3; ++i) {
            QmDX8StageSettings* pkStage = new QmDX8StageSettings;
            // The pass only borrows its stages, so this reference is what keeps them alive.
            m_aspDefaultStages[i] = pkStage;
            pkStage->m_uiStage = i;
            pkStage->m_uiAddressU = pkStage->m_uiAddressV = D3DTADDRESS_WRAP;
            ApplyFilterMode(0, pkStage);
            pkStage->SetOperations(aauiOps[i]);
            // SetStage keeps the operations as given. AppendStage would rewrite the colour
            // arguments of stages 1 and 2 and refuse stages past the device limit.
            spPass->SetStage(i, pkStage);
        }
        m_spDefault->SetPass0(spPass);
    }
    // Those stages on the device.
    for (auto& spStage : m_aspDefaultStages) {
        if (!spStage) continue;
        spStage->Apply(m_pkRenderer);
        spStage->SetFilters(m_pkRenderer, true);
        spStage->SetAddress(m_pkRenderer);
    }
    // Wrapping off, the default planner current, the device limits.
    S.SetRenderState(D3DRS_WRAP0, 0);
    S.SetRenderState(D3DRS_WRAP1, 0);
    m_spCurrent = m_spDefault;
    // The cap of 8 matches the pass's stage array; a device reporting 4 stages gives 4, one
    // reporting 16 gives 8.
    QmDX8TexturePass::ms_uiStagesInUse = std::min<std::uint32_t>(m_kCaps.MaxTextureBlendStages, 8);
    QmDX8TexturePass::ms_uiMaxSimultaneous = m_kCaps.MaxSimultaneousTextures;
}

// Stores the three axes as matrix columns, R, U, D from left to right, so row i holds component i
// of each. R = (0, 0, 1) puts its 1 in row 2, column 0. Multiplying the matrix by a column (a, b,
// c) gives aR + bU + cD.
void QmDX8TexturePipelineManager::SetCameraView(const QmPoint3& D, const QmPoint3& U, const QmPoint3& R,
                                                const QmPoint3& L) {
    const float afR[3] = {R.x, R.y, R.z}, afU[3] = {U.x, U.y, U.z}, afD[3] = {D.x, D.y, D.z};
    for (int i = 0; i < 3; ++i) {
        m_aafCameraRotation[i][0] = afR[i];
        m_aafCameraRotation[i][1] = afU[i];
        m_aafCameraRotation[i][2] = afD[i];
    }
    m_kCameraLocation = L;
}

void QmDX8TexturePipelineManager::ApplyAddressMode(std::uint32_t uiClamp, QmDX8StageSettings* pkStage) const {
    // A mode outside the table wraps both directions. This changes only the stage's fields; the
    // device sees them when the stage is applied.
    const std::uint32_t uiMode = uiClamp < 4 ? uiClamp : 3;
    pkStage->m_uiAddressU = QmDX8StageSettings::ms_aauiAddressTable[uiMode][0];
    pkStage->m_uiAddressV = QmDX8StageSettings::ms_aauiAddressTable[uiMode][1];
}

void QmDX8TexturePipelineManager::ApplyFilterMode(std::uint32_t uiFilter, QmDX8StageSettings* pkStage) const {
    // A mode outside the table becomes 0, point filtering without mipmaps, and the stage records
    // that corrected mode.
    const std::uint32_t uiMode = uiFilter < 6 ? uiFilter : 0;
    pkStage->m_eFilter = uiMode;
    for (int i = 0; i < 3; ++i) pkStage->m_auiFilterWords[i] = QmDX8StageSettings::ms_aauiFilterTable[uiMode][i];
}

// The planner must not be null, since it is used right after the assignment. When it is already
// current nothing is reset, so its collected effects carry over from object to object.
void QmDX8TexturePipelineManager::SetCurrent(QmDX8PassPlanner* pkPlanner) {
    if (pkPlanner == m_spCurrent.Get()) return;
    m_spCurrent = pkPlanner;
    // A planner taking over starts from no collected effects.
    m_spCurrent->ResetEffects();
    // Goes together with the reset: an old pointer would name effects this planner no longer
    // holds.
    m_pkRecordedEffects = nullptr;
}

// Selects the object's own planner when its renderer-specific property carries one, else the
// default. The property and effect pointers are kept only until EndObject clears them.
void QmDX8TexturePipelineManager::BeginObject(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects,
                                              bool /*bNormals*/, QmGeometryData* /*pkData*/,
                                              QmSkinInstance* /*pkSkin*/, const QmXform& /*kWorld*/,
                                              const QmBoundSphere& /*kBound*/) {
    m_pkObjectState = pkProperties;
    m_pkObjectEffects = pkEffects;
    QmDX8PassPlanner* pkOwn = nullptr;
    auto* pkSpecific = pkProperties ? static_cast<QmRendererSpecificProperty*>(
                                          pkProperties->GetAt(QmProperty::RENDERER_SPECIFIC))
                                    : nullptr;
    // The static_cast has no check of its own, so the kind test must come first.
    if (pkSpecific && pkSpecific->GetData() && pkSpecific->GetData()->RendererKind() == 7)
        pkOwn = static_cast<QmDX8PlannerData*>(pkSpecific->GetData())->Planner();
    // An object's planner first meets this manager here, so it is initialized before SetCurrent
    // and BeginObject call into it.
    if (pkOwn && !pkOwn->IsInitialized()) pkOwn->Initialize(m_pkRenderer, this);
    SetCurrent(pkOwn ? pkOwn : m_spDefault.Get());
    m_spCurrent->BeginObject();
}

std::uint32_t QmDX8TexturePipelineManager::ConfigurePasses(std::uint32_t uiTextureSets) {
    return m_spCurrent->ConfigurePasses(m_pkObjectState, m_pkObjectEffects, uiTextureSets);
}

std::uint32_t QmDX8TexturePipelineManager::SetupPass() { return m_spCurrent->SetupPass(); }

// NextPass is one past the pass in use, so at 2 this answers the shader of pass 1. At 0 no pass
// has been set up and the answer is 0, as it is for a missing pass.
std::uint32_t QmDX8TexturePipelineManager::GetPassPixelShader() const {
    const std::uint32_t uiNext = m_spCurrent ? m_spCurrent->NextPass() : 0;
    if (uiNext == 0) return 0;
    QmDX8TexturePass* pkPass = m_spCurrent->PassAt(uiNext - 1);
    return pkPass ? pkPass->PixelShader() : 0;
}

void QmDX8TexturePipelineManager::EndObject() {
    // Without a current planner the default one ends the object. The planner stays current
    // afterwards, so a next object using it too skips the reset in SetCurrent.
    if (!m_spCurrent) m_spCurrent = m_spDefault;
    m_spCurrent->EndObject();
    m_pkObjectState = nullptr;
    m_pkObjectEffects = nullptr;
}

// Drops the effects collected in the last frame. SetCurrent would not do it when the first object
// uses the planner that is already current.
void QmDX8TexturePipelineManager::OpenFrame() {
    if (m_spCurrent) m_spCurrent->ResetEffects();
    m_pkRecordedEffects = nullptr;
}
