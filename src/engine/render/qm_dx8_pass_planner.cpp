// The pass planner: from a texturing property and the texture effects to texture passes.
//
// Contents: pooled passes and stages; map and effect stages; coordinate generators and clip
// planes; ConfigurePasses in its stages (simple case, lights, base, decals, shadows,
// environment, glow, fog); SetupPass; the base-map planner.
#include "engine/render/qm_dx8_pass_planner.h"

#include <algorithm>

#include "engine/render/qm_dx8_device_state_cache.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_texture_effect.h"

namespace {

// Turns one object's texturing property and texture effects into a list of texture passes, then
// puts them on the device one by one. ConfigurePasses empties the passes, collects effects when
// the effect state changed, fills map stages from a pool and hands them to the Place methods;
// GetPass opens another pass when the current one lacks room. SetupPass then applies one
// configured pass per call. Initialize must come first, since it supplies the manager, binder and
// state cache. A stage is appended before FinishStage, because its place in the pass decides its
// operations.
constexpr std::uint32_t DEFAULT_CLAMP = 3;  // WRAP_S_WRAP_T
constexpr std::uint32_t PRESET_BASE = 2, PRESET_DETAIL = 3, PRESET_GLOW = 0, PRESET_DECAL = 1, PRESET_BUMP = 8;
constexpr std::uint32_t PRESET_EFFECT = 0, PRESET_FOG = 1;

// out = in * T: a 3 x 3 linear part (rows of world quantities) and a translation row.
D3DMATRIX TextureMatrix(const float (&aafLinear)[3][3], const float (&afTranslate)[3]) {
    D3DMATRIX k;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) k.m[r][c] = aafLinear[r][c];
    for (int c = 0; c < 3; ++c) k.m[3][c] = afTranslate[c];
    k.m[3][3] = 1.0f;
    return k;
}

}  // namespace

QmDX8PassPlanner::QmDX8PassPlanner() {
    // Stage objects are allocated once and refilled for each object, so a field that one use sets
    // must be set again by the next.
    for (auto& sp : m_aspMapStages) sp = new QmDX8StageSettings;
    for (auto* pa : {&m_aspLights, &m_aspClipLights, &m_aspClipLightPlanes, &m_aspShadows, &m_aspClipShadows,
                     &m_aspClipShadowPlanes})
        for (auto& sp : *pa) sp = new QmDX8StageSettings;
    m_spEnvironment = new QmDX8StageSettings;
    m_spFog = new QmDX8StageSettings;
    m_spFallback = new QmDX8StageSettings;
    // Used when an object has no base stage that can be placed. It gets no texture here, so
    // FinishStage passes the other argument through when modulation is on.
    QmDX8StageSettings& F = *m_spFallback;
    F.m_uiColorOp = F.m_uiAlphaOp = D3DTOP_MODULATE;
    F.m_uiAddressU = F.m_uiAddressV = D3DTADDRESS_WRAP;
    F.m_uiTextureFactor = 0;
    F.m_uiPreset = PRESET_BASE;
    m_kPasses.reserve(2);
}

QmDX8PassPlanner::~QmDX8PassPlanner() {
    m_kPasses.clear();
    m_spClipTexture = nullptr;
    if (m_pkDevice) m_pkDevice->Release();
}

void QmDX8PassPlanner::Initialize(QmDX8Renderer* pkRenderer, QmDX8TexturePipelineManager* pkManager) {
    // A repeated Initialize adds no second reference, which matches the single Release in the
    // destructor.
    if (!m_pkDevice) {
        m_pkDevice = pkRenderer->GetDevice();
        m_pkDevice->AddRef();
    }
    m_pkRenderer = pkRenderer;
    m_pkStates = pkRenderer->GetGeometryPath()->m_spStates;
    m_pkManager = pkManager;
    m_pkBinder = pkRenderer->GetTextureBinder();
    // The clip texture: texel 0 all zero, texel 1 all ones, in the default texture format.
    if (!m_spClipTexture) {
        QmDX8PixelFormat* pkFormat = pkRenderer->GetDefaultFormat(QmDX8Renderer::TABLE_TEXTURE);
        // Without a default format the clip texture stays null, and a later Initialize tries
        // again.
        if (pkFormat) {
            QmPixelData* pkImage = new QmPixelData(2, 1, pkFormat->GetFormat(), 1);
            const std::uint32_t uiStride = pkImage->GetPixelStride();
            // Filling whole bytes with 0 and 0xFF gives zero and full channels whatever the pixel
            // stride is.
            std::fill(pkImage->GetPixels(), pkImage->GetPixels() + uiStride, std::uint8_t(0));
            std::fill(pkImage->GetPixels() + uiStride, pkImage->GetPixels() + 2 * uiStride, std::uint8_t(0xFF));
            QmTexture::FormatPrefs kPrefs;
            kPrefs.m_eLayout = QmTexture::LAYOUT_DEFAULT;
            kPrefs.m_eMipmapMode = QmTexture::MIPMAP_OFF;
            kPrefs.m_eAlphaMode = QmTexture::ALPHA_FORMAT_NONE;
            // The flag is static and affects other textures too, so it is switched off for this
            // one creation and then put back.
            const bool bPrepare = QmSourceTexture::ms_bPrepareOnCreate;
            QmSourceTexture::ms_bPrepareOnCreate = false;
            m_spClipTexture = QmSourceTexture::Create(pkImage, kPrefs);
            QmSourceTexture::ms_bPrepareOnCreate = bPrepare;
        }
    }
    for (auto* pa : {&m_aspClipLightPlanes, &m_aspClipShadowPlanes})
        for (auto& sp : *pa) {
            sp->m_spTexture = m_spClipTexture.Get();
            // Clamping lets a coordinate far outside 0..1 read the nearest end texel, so the plane
            // distance needs no limit: 10.5 reads texel 1 and -3 reads texel 0.
            sp->m_uiAddressU = sp->m_uiAddressV = D3DTADDRESS_CLAMP;
            sp->m_uiTexCoordIndex = D3DTSS_TCI_CAMERASPACEPOSITION;
            sp->m_uiTransformFlags = D3DTTFF_COUNT2;
            sp->m_eFilter = 0;
            sp->m_uiPreset = PRESET_BASE;
        }
    ResetEffects();
}

void QmDX8PassPlanner::ResetEffects() {
    m_uiLights = m_uiClipLights = m_uiShadows = m_uiClipShadows = 0;
    m_bEnvironment = m_bFog = false;
    m_uiEffectsTaken = 0;
    // The recorded state must match the counts. With null recorded, the next real effect state is
    // collected again, while a null one needs nothing because the counts are already 0.
    if (m_pkManager) m_pkManager->RecordEffects(nullptr);
}

void QmDX8PassPlanner::SetPass0(QmDX8TexturePass* pkPass) {
    // An empty entry is added so that index 0 exists; GetPass then uses the given pass as the
    // first one.
    if (m_kPasses.empty()) m_kPasses.emplace_back();
    m_kPasses[0] = pkPass;
}

// --- Passes -------------------------------------------------------------------------------------

void QmDX8PassPlanner::ClearPasses() {
    // The pass objects stay in the vector for reuse; m_uiPassCount alone says how many belong to
    // the current object.
    for (auto& spPass : m_kPasses)
        if (spPass) spPass->Clear();
    m_pkCurrentPass = nullptr;
    m_uiPassCount = 0;
}

QmDX8TexturePass* QmDX8PassPlanner::GetPass(std::uint32_t uiStages, std::uint32_t uiTextures) {
    if (m_pkCurrentPass && m_uiPassCount > 0) {
        std::uint32_t uiFreeStages = 0, uiFreeTextures = 0;
        m_pkCurrentPass->GetFreeCounts(uiFreeStages, uiFreeTextures);
        // Both kinds of room must suffice. A request for two stages with one free opens a new
        // pass, which keeps stages that belong together in one pass.
        if (uiFreeStages >= uiStages && uiFreeTextures >= uiTextures) return m_pkCurrentPass;
    }
    // Grows past the index about to be used: with two passes in use and two entries, the size
    // becomes 4. New entries are null and get their pass object on first use.
    if (m_uiPassCount >= m_kPasses.size()) m_kPasses.resize(m_uiPassCount + 2);
    QmRef<QmDX8TexturePass>& spPass = m_kPasses[m_uiPassCount];
    if (!spPass) spPass = new QmDX8TexturePass;
    spPass->Clear();
    spPass->SetPassNumber(m_uiPassCount);
    ++m_uiPassCount;
    m_pkCurrentPass = spPass;
    return m_pkCurrentPass;
}

void QmDX8PassPlanner::NewPass() {
    // A current pass without stages is kept, so calling this twice in a row leaves no empty pass
    // behind. The count rises only when GetPass opens the next pass.
    if (m_pkCurrentPass && m_pkCurrentPass->StagesInUse() > 0) {
        m_pkCurrentPass = nullptr;  // the next GetPass opens another
    }
}

bool QmDX8PassPlanner::PassNeedsBreak(std::uint32_t uiPreset, std::uint32_t uiStages, std::uint32_t uiTextures) {
    if (!m_pkCurrentPass || m_uiPassCount == 0) {
        // With no pass open, one is opened here and there is nothing to break away from.
        GetPass(uiStages, uiTextures);
        return false;
    }
    std::uint32_t uiFreeStages = 0, uiFreeTextures = 0;
    m_pkCurrentPass->GetFreeCounts(uiFreeStages, uiFreeTextures);
    const bool bRoom = uiFreeStages >= uiStages && uiFreeTextures >= uiTextures;
    QmDX8StageSettings* pkFirst = m_pkCurrentPass->Stage(0);
    // The first stage's preset sets the blending of the whole pass, so a stage with another preset
    // needs its own pass even if there is room. A pass led by PRESET_BASE (2) breaks for
    // PRESET_GLOW (0).
    const bool bSamePreset = !pkFirst || m_pkCurrentPass->StagesInUse() <= 0 || pkFirst->m_uiPreset == uiPreset;
    return !(bSamePreset && bRoom);
}

bool QmDX8PassPlanner::AddStage(QmDX8StageSettings* pkStage, std::uint32_t uiStages, std::uint32_t uiTextures) {
    // The two counts are the room asked for; one stage is appended whatever they are.
    QmDX8TexturePass* pkPass = GetPass(uiStages, uiTextures);
    if (!pkPass || !pkPass->AppendStage(pkStage)) return false;
    QmDX8StageSettings* pkFirst = pkPass->Stage(0);
    // Code that appends to a pass directly skips this step, which is why the Place methods set the
    // blend themselves after such an append.
    if (m_uiPassCount > 0 && pkFirst) pkPass->SetBlend(m_pkManager->BlendPreset(pkFirst->m_uiPreset));
    return true;
}

// --- Stages -------------------------------------------------------------------------------------

QmDX8StageSettings* QmDX8PassPlanner::SetupMapStage(QmTexture* pkTexture, std::uint32_t uiClamp,
                                                    std::uint32_t uiFilter, std::uint32_t uiPreset, std::uint32_t uiSet,
                                                    std::uint32_t uiSets, const void* pvSource) {
    // Null means that there is no texture, that the eight map stages are used up or, below, that
    // the geometry has no coordinate sets. Callers treat null as a map that is absent.
    if (!pkTexture || m_uiMapStagesUsed >= 8) return nullptr;
    QmDX8StageSettings* pkStage = m_aspMapStages[m_uiMapStagesUsed++];
    if (uiSets == 0) return nullptr;
    pkStage->m_spTexture = pkTexture;
    m_pkManager->ApplyAddressMode(uiClamp, pkStage);
    m_pkManager->ApplyFilterMode(uiFilter, pkStage);
    pkStage->m_uiPreset = uiPreset;
    // A map that asks for a set the geometry lacks gets the last one: set 3 of 2 sets becomes set
    // 1.
    pkStage->m_uiTexCoordIndex = uiSet < uiSets ? uiSet : uiSets - 1;
    // The pooled stage may still hold a transform, source or flags from an earlier object, so
    // these are reset on each use.
    pkStage->m_uiTransformFlags = D3DTTFF_DISABLE;
    pkStage->m_pvSource = pvSource;
    pkStage->m_bModulate = false;
    pkStage->m_bBumpEnv = false;
    return pkStage;
}

void QmDX8PassPlanner::FinishStage(QmDX8StageSettings* pkStage, bool bForceLater) {
    if (!pkStage) return;
    // m_uiStage must already hold the stage's place in its pass. A later stage combines with the
    // result before it, while stage 0 has no earlier texture stage to combine with.
    if (pkStage->m_uiStage != 0 || bForceLater) {
        pkStage->SetOperations(m_pkManager->LaterStageOps(pkStage->m_uiPreset));
        return;
    }
    pkStage->SetOperations(m_pkManager->FirstStageOps(pkStage->m_uiPreset));
    // Without modulation the first stage shows the texture alone and ignores the surface colour,
    // as APPLY_REPLACE asks.
    if (!pkStage->m_bModulate) {
        pkStage->m_uiColorOp = pkStage->m_uiAlphaOp = D3DTOP_SELECTARG1;
        pkStage->m_uiColorArg1 = pkStage->m_uiAlphaArg1 = D3DTA_TEXTURE;
    } else if (!pkStage->m_spTexture) {
        // There is no texture to multiply with, so the second argument passes through unchanged.
        pkStage->m_uiColorOp = pkStage->m_uiAlphaOp = D3DTOP_SELECTARG2;
    }
}

bool QmDX8PassPlanner::TakeEffect(QmTextureEffect* pkEffect, QmDX8StageSettings* pkStage) {
    // A refused effect leaves the stage untouched, and the caller's count does not rise, so the
    // next effect reuses the same slot. Null is accepted, which lets CollectEffects pass a missing
    // environment or fog map.
    if (m_uiEffectsTaken >= MAX_EFFECTS || !pkEffect || !pkEffect->GetSwitch() || !pkEffect->GetEffectTexture())
        return false;
    if (m_pkBinder->GetFormatCode(pkEffect->GetEffectTexture()) == 14) return false;
    pkStage->m_spTexture = pkEffect->GetEffectTexture();
    pkStage->m_bBumpEnv = false;
    // Coordinates generated in camera space, carried to the effect's projection by the matrix:
    // world = Rot * camera + location, so the texture coordinate is (M Rot) camera + (M location + T).
    const QmMatrix3x3& M = pkEffect->GetWorldProjectionMatrix();
    const QmPoint3& T = pkEffect->GetWorldProjectionTranslation();
    const auto& Rot = m_pkManager->CameraRotation();
    const QmPoint3& L = m_pkManager->CameraLocation();
    // Direct3D multiplies a row vector by the matrix, so the product is stored with camera axes as
    // rows and texture coordinates as columns.
    float aafLinear[3][3];
    for (int r = 0; r < 3; ++r)      // input component (camera axis)
        for (int c = 0; c < 3; ++c)  // output coordinate
            aafLinear[r][c] = M(c, 0) * Rot[0][r] + M(c, 1) * Rot[1][r] + M(c, 2) * Rot[2][r];
    const std::uint32_t uiMode = pkEffect->GetTextureCoordGen();
    float afTranslate[3] = {T.x, T.y, T.z};
    // Reflection vectors and normals are directions, so the camera's location must not shift them.
    // The test relies on the position modes being numbered up to WORLD_PERSPECTIVE. With M the
    // identity, T zero and the camera at x = 10, a point at the camera gets coordinate 10, its
    // world x.
    if (uiMode <= QmTextureEffect::WORLD_PERSPECTIVE)
        for (int c = 0; c < 3; ++c) afTranslate[c] += M(c, 0) * L.x + M(c, 1) * L.y + M(c, 2) * L.z;
    pkStage->m_kTransform = TextureMatrix(aafLinear, afTranslate);
    switch (uiMode) {
        case QmTextureEffect::WORLD_PERSPECTIVE:
            pkStage->m_uiTexCoordIndex = D3DTSS_TCI_CAMERASPACEPOSITION;
            pkStage->m_uiTransformFlags = m_pkManager->ProjectedFlags();
            break;
        case QmTextureEffect::SPHERE_MAP:
            pkStage->m_uiTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
            pkStage->m_uiTransformFlags = D3DTTFF_COUNT2;
            break;
        case QmTextureEffect::SPECULAR_CUBE_MAP:
            pkStage->m_uiTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
            // A cube map is looked up by direction and so needs three coordinates; the sphere map
            // uses two.
            pkStage->m_uiTransformFlags = D3DTTFF_COUNT3;
            break;
        case QmTextureEffect::DIFFUSE_CUBE_MAP:
            pkStage->m_uiTexCoordIndex = D3DTSS_TCI_CAMERASPACENORMAL;
            pkStage->m_uiTransformFlags = D3DTTFF_COUNT3;
            break;
        // Modes without a case of their own project the camera-space position to two coordinates,
        // with no perspective divide.
        default:
            pkStage->m_uiTexCoordIndex = D3DTSS_TCI_CAMERASPACEPOSITION;
            pkStage->m_uiTransformFlags = D3DTTFF_COUNT2;
            break;
    }
    // Counted only once the effect is accepted: ConfigurePasses takes a count above 0 to mean that
    // the simple case does not apply.
    ++m_uiEffectsTaken;
    pkStage->m_pvSource = pkEffect;
    pkStage->m_bModulate = false;
    m_pkManager->ApplyAddressMode(pkEffect->GetTextureClamp(), pkStage);
    m_pkManager->ApplyFilterMode(pkEffect->GetTextureFilter(), pkStage);
    return true;
}

void QmDX8PassPlanner::SetClipPlane(QmTextureEffect* pkEffect, QmDX8StageSettings* pkStage, bool bReversed) {
    // First output: n . P - d + 0.5 (reversed for shadows) with P = Rot * camera + location; the
    // second output stays 0.5, inside the clip texture's one row.
    const QmPlane& kPlane = pkEffect->GetWorldClippingPlane();
    const float fSign = bReversed ? -1.0f : 1.0f;
    const QmPoint3 n = kPlane.m_kNormal * fSign;
    const auto& Rot = m_pkManager->CameraRotation();
    float aafLinear[3][3] = {};
    // Only the first output column is filled; the second is zero, so its 0.5 comes from the
    // translation alone.
    for (int r = 0; r < 3; ++r) aafLinear[r][0] = n.x * Rot[0][r] + n.y * Rot[1][r] + n.z * Rot[2][r];
    // For normal (1, 0, 0), constant 2 and an unrotated camera at x = 5, the first entry is 5 - 2
    // + 0.5 = 3.5, and a point at the camera reads texel 1. Reversed, it is -5 + 2 + 0.5 = -2.5
    // and reads texel 0. A point on the plane gives 0.5, the border between the texels.
    const float afTranslate[3] = {n.Dot(m_pkManager->CameraLocation()) - fSign * kPlane.m_fConstant + 0.5f, 0.5f, 0.0f};
    pkStage->m_kTransform = TextureMatrix(aafLinear, afTranslate);
    // The clip stage counts as an effect as well, so a clipped light or shadow uses up two of
    // MAX_EFFECTS.
    ++m_uiEffectsTaken;
}

void QmDX8PassPlanner::CollectEffects(QmDynamicEffectState* pkEffects) {
    ResetEffects();
    if (!pkEffects) return;
    for (QmDynamicEffect* pkEffect : pkEffects->ProjectedLights()) {
        auto* pkTexture = static_cast<QmTextureEffect*>(pkEffect);
        if (pkTexture->GetClippingPlaneEnable()) {
            // A light and its plane share one index in the two arrays, and PlaceLights pairs them
            // by it. The count rises only after both are filled.
            if (m_uiClipLights < 8 && TakeEffect(pkTexture, m_aspClipLights[m_uiClipLights])) {
                SetClipPlane(pkTexture, m_aspClipLightPlanes[m_uiClipLights], false);
                ++m_uiClipLights;
            }
        } else if (m_uiLights < 8 && TakeEffect(pkTexture, m_aspLights[m_uiLights])) {
            ++m_uiLights;
        }
    }
    for (QmDynamicEffect* pkEffect : pkEffects->ProjectedShadows()) {
        auto* pkTexture = static_cast<QmTextureEffect*>(pkEffect);
        if (pkTexture->GetClippingPlaneEnable()) {
            if (m_uiClipShadows < 8 && TakeEffect(pkTexture, m_aspClipShadows[m_uiClipShadows])) {
                SetClipPlane(pkTexture, m_aspClipShadowPlanes[m_uiClipShadows], true);
                ++m_uiClipShadows;
            }
        } else if (m_uiShadows < 8 && TakeEffect(pkTexture, m_aspShadows[m_uiShadows])) {
            ++m_uiShadows;
        }
    }
    // These two come last, so they are the ones left out when lights and shadows have already used
    // up MAX_EFFECTS.
    m_bEnvironment = TakeEffect(static_cast<QmTextureEffect*>(pkEffects->EnvironmentMap()), m_spEnvironment);
    m_bFog = TakeEffect(static_cast<QmTextureEffect*>(pkEffects->FogMap()), m_spFog);
}

// --- Configuration ------------------------------------------------------------------------------

std::uint32_t QmDX8PassPlanner::ConfigurePasses(QmPropertyState* pkState, QmDynamicEffectState* pkEffects,
                                                std::uint32_t uiSets) {
    using TP = QmTexturingProperty;
    // Passes emptied, effects collected, map stages from the first.
    const std::uint32_t uiPreviousNext = m_uiNextPass;
    ClearPasses();
    // Objects sharing an effect state reuse the stages collected for the first of them, transforms
    // included. Those hold the camera's rotation and location, so ResetEffects has to run after
    // the camera moves.
    if (pkEffects != m_pkManager->RecordedEffects()) {
        CollectEffects(pkEffects);
        // Recorded after collecting, because CollectEffects clears the record through
        // ResetEffects.
        m_pkManager->RecordEffects(pkEffects);
    }
    m_uiMapStagesUsed = 0;
    auto* pkTexturing = pkState ? static_cast<TP*>(pkState->GetAt(QmProperty::TEXTURING)) : nullptr;
    auto MapOf = [pkTexturing](std::uint32_t i) { return pkTexturing ? pkTexturing->GetMap(i) : nullptr; };
    // The base stage.
    m_uiApplyMode = pkTexturing ? pkTexturing->GetApplyMode() : std::uint32_t(TP::APPLY_MODULATE);
    const bool bModulate = m_uiApplyMode != TP::APPLY_REPLACE;
    TP::Map* pkBase = MapOf(TP::BASE_INDEX);
    QmDX8StageSettings* F =
        pkBase ? SetupMapStage(pkBase->m_spTexture, pkBase->m_uiClamp, pkBase->m_uiFilter, PRESET_BASE,
                               pkBase->m_uiTexCoord, uiSets, pkBase->m_spTexture.Get())
               : nullptr;
    const bool bAnyEffect = m_uiEffectsTaken > 0;
    const bool bExtraMaps = pkTexturing && pkTexturing->HasExtraMaps();
    // The simple case: the base map alone.
    if (!bAnyEffect && !bExtraMaps) {
        QmDX8StageSettings* pkStage = F && AddStage(F, 1, 1) ? F : nullptr;
        if (pkStage) {
            // SetupMapStage cleared this flag and FinishStage reads it, so it must be set between
            // the two.
            F->m_bModulate = bModulate;
        } else {
            m_spFallback->m_bModulate = bModulate;
            AddStage(m_spFallback, 1, 1);
            pkStage = m_spFallback;
        }
        FinishStage(pkStage);
    } else {
        // Detail, glow and dark stages need texture coordinates.
        auto Stage = [&](std::uint32_t uiIndex, std::uint32_t uiPreset) -> QmDX8StageSettings* {
            // Without coordinate sets the lookup is skipped, so no pooled stage is spent.
            TP::Map* pkMap = uiSets > 0 ? MapOf(uiIndex) : nullptr;
            return pkMap ? SetupMapStage(pkMap->m_spTexture, pkMap->m_uiClamp, pkMap->m_uiFilter, uiPreset,
                                         pkMap->m_uiTexCoord, uiSets, pkMap->m_spTexture.Get())
                         : nullptr;
        };
        // The pool is shared in a fixed order: base, detail, glow, dark, then decals, bump and
        // gloss. An object that uses the first four leaves four stages for the rest.
        QmDX8StageSettings* D = Stage(TP::DETAIL_INDEX, PRESET_DETAIL);
        QmDX8StageSettings* G = Stage(TP::GLOW_INDEX, PRESET_GLOW);
        QmDX8StageSettings* K = Stage(TP::DARK_INDEX, PRESET_BASE);
        const std::uint32_t uiSlots = std::max(QmDX8TexturePass::ms_uiMaxSimultaneous, QmDX8TexturePass::ms_uiStagesInUse);
        QmDX8StageSettings* pkPending = nullptr;
        if (m_uiLights + m_uiClipLights > 0) {
            // Projected lights, then the base pass.
            PlaceLights(F, D, K, pkPending, uiSlots);
            if (F) F->m_bModulate = bModulate;
        } else {
            // No projected lights.
            if (F) F->m_bModulate = true;
            const std::uint32_t uiPlaced = F ? GetPass(2, 2)->AppendStages(F, D, true) : 0;
            // Bit 0 of the result says that the base stage went in, bit 1 the detail stage.
            // Without a placed base stage the detail map is not drawn.
            if (uiPlaced & 1) {
                F->m_bModulate = bModulate;
                FinishStage(F);
                FinishStage(D);
                if (K && AddStage(K, 1, 1)) pkPending = K;
            } else if (K) {
                // With no base stage, the dark map takes its place and is multiplied with the
                // surface colour.
                K->m_bModulate = true;
                AddStage(K, 1, 1);
                pkPending = K;
            } else {
                // Neither a base nor a dark map is usable, so the fallback gives the object its
                // pass.
                m_spFallback->m_bModulate = bModulate;
                AddStage(m_spFallback, 1, 1);
                pkPending = m_spFallback;
            }
        }
        // The stage left pending.
        FinishStage(pkPending);
        // Decals, each in its own pass.
        if (uiSets > 0 && pkTexturing) {
            for (std::uint32_t i = TP::DECAL_BASE; i < pkTexturing->GetMapCount(); ++i) {
                TP::Map* pkDecal = pkTexturing->GetMap(i);
                if (!pkDecal) continue;
                QmDX8StageSettings* pkStage = SetupMapStage(pkDecal->m_spTexture, pkDecal->m_uiClamp, pkDecal->m_uiFilter,
                                                            PRESET_DECAL, pkDecal->m_uiTexCoord, uiSets, pkDecal);
                // Once the pool is used up, the remaining decals are left out without an error.
                if (!pkStage) continue;
                pkStage->m_bModulate = bModulate;
                NewPass();
                if (AddStage(pkStage, 1, 1)) FinishStage(pkStage);
            }
        }
        // Shadows and the environment map.
        if (m_uiShadows + m_uiClipShadows > 0) PlaceShadows(pkState, F, uiSlots);
        if (m_bEnvironment) PlaceEnvironment(pkTexturing, uiSets, bModulate);
        // Glow.
        if (G) {
            // PRESET_GLOW and PRESET_EFFECT are both 0, so glow can join an environment pass that
            // has a stage free. Behind a pass led by the base map it opens its own.
            if (PassNeedsBreak(PRESET_GLOW, 1, 1)) NewPass();
            if (AddStage(G, 1, 1)) FinishStage(G);
        }
        // The fog map. The new pass is decided by this configuration's own pass count: the
        // next-pass index another object's draw left behind says nothing about this object.
        static_cast<void>(uiPreviousNext);
        if (m_bFog) {
            if (m_uiPassCount != 0) NewPass();
            // The collected fog stage is reused between objects, so its flag and preset are set
            // each time. Without modulation, as the first stage of its pass it shows the fog
            // texture alone.
            m_spFog->m_bModulate = false;
            m_spFog->m_uiPreset = PRESET_FOG;
            if (AddStage(m_spFog, 1, 1)) FinishStage(m_spFog);
        }
    }
    // Counted for SetupPass.
    m_uiConfiguredPasses = m_uiPassCount;
    m_uiNextPass = 0;
    // An object with a clipped light or shadow does not report OBJECT_MULTIPASS, however many
    // passes it has.
    const bool bClipped = m_uiClipLights + m_uiClipShadows > 0;
    return m_uiPassCount > 1 && !bClipped ? OBJECT_MULTIPASS : 0;
}

void QmDX8PassPlanner::PlaceLights(QmDX8StageSettings* F, QmDX8StageSettings* D, QmDX8StageSettings* K,
                                   QmDX8StageSettings*& pkPending, std::uint32_t uiSlots) {
    bool bDarkPlaced = false;
    // Counts down from the end of m_aspLights, so every light below this number is still to be
    // placed, whichever loop takes it.
    std::uint32_t uiLightsLeft = m_uiLights;
    // a. Each clipped light with its clip stage in a pass; room left takes the dark map and lights.
    for (std::uint32_t i = 0; i < m_uiClipLights; ++i) {
        NewPass();
        QmDX8StageSettings* pkLight = m_aspClipLights[i];
        QmDX8StageSettings* pkClip = m_aspClipLightPlanes[i];
        pkLight->m_uiPreset = PRESET_EFFECT;
        QmDX8TexturePass* pkPass = GetPass(2, 2);
        const std::uint32_t uiAdded = pkPass->AppendStagePair(pkLight, pkClip);
        // The pair went straight to the pass without AddStage, so the blend has to be chosen here.
        if (uiAdded && pkPass->Stage(0)) pkPass->SetBlend(m_pkManager->BlendPreset(pkPass->Stage(0)->m_uiPreset));
        FinishStage(pkLight);
        // A result of 2 means that both stages went in; the clip stage is finished only then.
        if (uiAdded == 2) FinishStage(pkClip);
        if (uiSlots > 2) {
            if (K && !bDarkPlaced && AddStage(K, 1, 1)) {
                FinishStage(K);
                bDarkPlaced = true;
            }
            // Two slots belong to the light and its clip stage: with uiSlots 4, up to two plain
            // lights are added per round. AddStage opens a further pass if this one is full.
            for (std::uint32_t n = 0; n + 2 < uiSlots && uiLightsLeft > 0; ++n) {
                QmDX8StageSettings* pkStage = m_aspLights[uiLightsLeft - 1];
                pkStage->m_uiPreset = PRESET_EFFECT;
                if (!AddStage(pkStage, 1, 1)) break;
                FinishStage(pkStage);
                --uiLightsLeft;
            }
        }
    }
    // b-c. The dark map, then the remaining lights, last first.
    if (K && !bDarkPlaced && AddStage(K, 1, 1)) FinishStage(K);
    while (uiLightsLeft > 0) {
        QmDX8StageSettings* pkStage = m_aspLights[--uiLightsLeft];
        pkStage->m_uiPreset = PRESET_EFFECT;
        if (AddStage(pkStage, 1, 1)) FinishStage(pkStage);
    }
    // d. The base pass.
    NewPass();
    if (F) F->m_bModulate = true;
    QmDX8TexturePass* pkPass = GetPass(2, 2);
    const std::uint32_t uiPlaced = F ? pkPass->AppendStages(F, D, true) : 0;
    if (uiPlaced & 1) {
        if (pkPass->Stage(0)) pkPass->SetBlend(m_pkManager->BlendPreset(pkPass->Stage(0)->m_uiPreset));
        FinishStage(F);
        // The detail stage is left for ConfigurePasses to finish, and only if it was placed.
        pkPending = (uiPlaced & 2) ? D : nullptr;
    } else {
        AddStage(m_spFallback, 1, 1);
        pkPending = m_spFallback;
    }
}

void QmDX8PassPlanner::PlaceShadows(QmPropertyState* pkState, QmDX8StageSettings* F, std::uint32_t uiSlots) {
    auto* pkAlpha = pkState ? static_cast<QmAlphaProperty*>(pkState->GetAt(QmProperty::ALPHA)) : nullptr;
    std::uint32_t uiRedraw = 0, uiShadowPreset = PRESET_BASE;
    // For an alpha-tested or blended object the base map is repeated at the start of the shadow
    // passes, so that its alpha is available there. uiRedraw is the preset of that base stage and
    // uiShadowPreset that of the shadow after it. Testing wins if both are on.
    if (pkAlpha && pkAlpha->GetAlphaTesting()) {
        uiRedraw = 4;
        uiShadowPreset = 5;
        // The preset belongs to the manager and is shared between objects, so the reference value
        // is written again for each alpha-tested object.
        m_pkManager->BlendPreset(4)->SetTestRef(pkAlpha->GetTestRef());
    } else if (pkAlpha && pkAlpha->GetAlphaBlending()) {
        uiRedraw = 6;
        uiShadowPreset = 7;
    }
    // Only an object with a base map is drawn again under its shadow; a shadow on an object
    // without one (the ground square under a car) multiplies what is already drawn, like the
    // shadows of an object that needs no re-draw.
    if (!F) uiRedraw = 0;
    auto LeadWithBase = [&] {
        // F is not null past this test, because uiRedraw was set to 0 for an object without a base
        // map.
        if (!uiRedraw) return;
        F->m_bModulate = true;
        F->m_uiPreset = uiRedraw;
        if (AddStage(F, 1, 1)) FinishStage(F);
    };
    std::uint32_t uiLeft = m_uiShadows;
    for (std::uint32_t i = 0; i < m_uiClipShadows; ++i) {
        NewPass();
        LeadWithBase();
        QmDX8StageSettings* pkShadow = m_aspClipShadows[i];
        pkShadow->m_uiPreset = uiRedraw ? uiShadowPreset : PRESET_BASE;
        QmDX8TexturePass* pkPass = GetPass(1, 1);
        const std::uint32_t uiAdded = pkPass->AppendStagePair(pkShadow, m_aspClipShadowPlanes[i]);
        if (uiAdded && pkPass->Stage(0)) pkPass->SetBlend(m_pkManager->BlendPreset(pkPass->Stage(0)->m_uiPreset));
        FinishStage(pkShadow);
        if (uiAdded == 2) {
            QmDX8StageSettings* pkClip = m_aspClipShadowPlanes[i];
            FinishStage(pkClip);
            // A shadow pass multiplies the frame. Its clip plane is reversed, so the clip
            // texture gives zero where the shadow falls and one behind the plane; added to the
            // shadow, it turns the cut side white (the frame unchanged) instead of black.
            if (!uiRedraw) {
                // Must follow FinishStage, which sets the stage's operations and would overwrite
                // this one.
                pkClip->m_uiColorOp = D3DTOP_ADD;
                pkClip->m_uiColorArg1 = D3DTA_TEXTURE;
                pkClip->m_uiColorArg2 = D3DTA_CURRENT;
            }
        }
        while (uiLeft > 0 && m_pkCurrentPass && m_pkCurrentPass->AppendedCount() < uiSlots) {
            QmDX8StageSettings* pkStage = m_aspShadows[--uiLeft];
            pkStage->m_uiPreset = PRESET_BASE;
            if (!AddStage(pkStage, 1, 1)) {
                // The shadow was not placed, so it is put back for the loop after the clipped
                // shadows.
                ++uiLeft;
                break;
            }
            FinishStage(pkStage);
        }
    }
    // A base pass led by PRESET_BASE with a stage free can take plain shadows as later stages,
    // which saves a pass. After a decal pass, led by preset 1, a new one is needed.
    if (m_uiClipShadows == 0 && PassNeedsBreak(PRESET_BASE, 1, 1)) NewPass();
    while (uiLeft > 0) {
        if (uiRedraw) {
            NewPass();
            LeadWithBase();
            // Room is kept for the repeated base stage: with uiSlots 4, five shadows split into
            // three and two. The lower limit of 2 makes each round take at least one shadow, so
            // the outer loop ends.
            for (std::uint32_t n = 0; n + 1 < std::max(2u, uiSlots) && uiLeft > 0; ++n) {
                QmDX8StageSettings* pkStage = m_aspShadows[--uiLeft];
                pkStage->m_uiPreset = n == 0 ? uiShadowPreset : PRESET_BASE;
                if (AddStage(pkStage, 1, 1)) FinishStage(pkStage);
            }
        } else {
            // The count drops before the append, so a shadow that cannot be placed is left out and
            // the loop still ends.
            QmDX8StageSettings* pkStage = m_aspShadows[--uiLeft];
            pkStage->m_uiPreset = PRESET_BASE;
            if (AddStage(pkStage, 1, 1)) FinishStage(pkStage);
        }
    }
}

void QmDX8PassPlanner::PlaceEnvironment(const QmTexturingProperty* pkTexturing, std::uint32_t uiSets, bool bModulate) {
    using TP = QmTexturingProperty;
    const D3DCAPS8& kCaps = m_pkManager->Caps();
    QmDX8StageSettings* B = nullptr;
    QmDX8StageSettings* pkGloss = nullptr;
    TP::Map* pkBump = pkTexturing && uiSets > 0 ? pkTexturing->GetMap(TP::BUMP_INDEX) : nullptr;
    if (pkBump)
        B = SetupMapStage(pkBump->m_spTexture, pkBump->m_uiClamp, pkBump->m_uiFilter, PRESET_BUMP, pkBump->m_uiTexCoord,
                          uiSets, pkBump);
    TP::Map* pkGlossMap = pkTexturing && uiSets > 0 ? pkTexturing->GetMap(TP::GLOSS_INDEX) : nullptr;
    // Bump, environment and gloss together need three stages and three textures. A device with
    // fewer keeps the bump map and gives up gloss, before a pooled stage is spent on it.
    const bool bDropGloss = B && (kCaps.MaxTextureBlendStages < 3 || kCaps.MaxSimultaneousTextures < 3);
    if (pkGlossMap && !bDropGloss)
        pkGloss = SetupMapStage(pkGlossMap->m_spTexture, pkGlossMap->m_uiClamp, pkGlossMap->m_uiFilter, PRESET_BASE,
                                pkGlossMap->m_uiTexCoord, uiSets, pkGlossMap);
    const std::uint32_t uiNeeded = 1 + (pkGloss ? 1 : 0) + (B ? 1 : 0);
    // Gloss always starts a new pass. Without it the environment may join the current pass if the
    // preset matches and there is room for uiNeeded stages.
    if (pkGloss) NewPass();
    else if (PassNeedsBreak(PRESET_EFFECT, uiNeeded, uiNeeded)) NewPass();
    QmDX8StageSettings* E = m_spEnvironment;
    E->m_uiPreset = PRESET_EFFECT;
    bool bPlaced = false;
    if (B && m_pkManager->BumpOperation()) {
        // The cast needs the map at BUMP_INDEX to be a LumaBumpMap. If the manager has no bump
        // operation, the bump stage is not appended and the environment map is placed without it.
        auto* pkLuma = static_cast<TP::LumaBumpMap*>(pkBump);
        B->m_bBumpEnv = true;
        B->m_afBumpMat[0] = pkLuma->m_fBumpMat00;
        B->m_afBumpMat[1] = pkLuma->m_fBumpMat01;
        B->m_afBumpMat[2] = pkLuma->m_fBumpMat10;
        B->m_afBumpMat[3] = pkLuma->m_fBumpMat11;
        B->m_fBumpLumaScale = pkLuma->m_fLumaScale;
        B->m_fBumpLumaOffset = pkLuma->m_fLumaOffset;
        B->m_bModulate = true;
        QmDX8TexturePass* pkPass = GetPass(2, 2);
        // The order matters: a Direct3D bump stage shifts the texture coordinates of the stage
        // right after it, so the environment map has to follow directly.
        if (pkPass->AppendStage(B) && pkPass->AppendStage(E)) bPlaced = true;
        FinishStage(B);
        FinishStage(E);
        // Set after FinishStage, which would overwrite it. The environment stage then keeps only
        // its first argument instead of combining with the bump stage's result.
        if (m_uiPassCount > 0) E->m_uiColorOp = D3DTOP_SELECTARG1;
    }
    if (pkGloss) {
        pkGloss->m_bModulate = bModulate;
        if (!bPlaced) {
            QmDX8TexturePass* pkPass = GetPass(2, 2);
            // Any stage in the pass counts as placed, so the environment map is not appended a
            // second time at the end when only the gloss stage failed to fit.
            bPlaced = (pkPass->AppendStagePair(E, pkGloss) & 2) != 0 || pkPass->StagesInUse() > 0;
            // Drawn after the base pass, the shine adds to what is there rather than replacing it.
            if (m_uiPassCount > 0 && pkPass->Stage(0))
                pkPass->SetBlend(m_pkManager->BlendPreset(pkPass->Stage(0)->m_uiPreset));
            FinishStage(E);
        } else {
            // The bump and environment stages are already in, so gloss follows them, in the same
            // pass if a stage is free.
            AddStage(pkGloss, 1, 1);
        }
        FinishStage(pkGloss);
    }
    if (!bPlaced && AddStage(E, 1, 1)) FinishStage(E);
}

// --- Passes on the device -----------------------------------------------------------------------

std::uint32_t QmDX8PassPlanner::SetupPass() {
    // Once the configured passes are used up, further calls return 0 and change nothing until the
    // next ConfigurePasses.
    if (m_uiNextPass >= m_uiConfiguredPasses) return 0;
    QmDX8TexturePass* pkPass = m_kPasses[m_uiNextPass];
    m_pkCurrentPass = pkPass;
    // The first pass leaves the alpha state as it was set for the object. Later passes blend over
    // it with the preset of their own first stage.
    if (m_uiNextPass > 0 && pkPass->Blend()) m_pkStates->ApplyAlpha(pkPass->Blend());
    const std::uint32_t uiFlags = pkPass->Apply(m_pkRenderer);
    ++m_uiNextPass;
    // The low bits count the passes still to draw after this one, so the drawing loop ends
    // with the last pass instead of drawing once more.
    return uiFlags | (m_uiConfiguredPasses - m_uiNextPass);
}

// Plans the base map alone: effects, detail, dark, glow and decal maps are ignored. Effects are
// not collected or recorded either, so the counts and stages of an earlier collection stay as they
// are.
std::uint32_t QmDX8BaseMapPassPlanner::ConfigurePasses(QmPropertyState* pkState, QmDynamicEffectState* /*pkEffects*/,
                                                       std::uint32_t uiSets) {
    using TP = QmTexturingProperty;
    ClearPasses();
    m_uiMapStagesUsed = 0;
    auto* pkTexturing = pkState ? static_cast<TP*>(pkState->GetAt(QmProperty::TEXTURING)) : nullptr;
    m_uiApplyMode = pkTexturing ? pkTexturing->GetApplyMode() : std::uint32_t(TP::APPLY_MODULATE);
    const bool bModulate = m_uiApplyMode != TP::APPLY_REPLACE;
    TP::Map* pkBase = pkTexturing ? pkTexturing->GetMap(TP::BASE_INDEX) : nullptr;
    QmDX8StageSettings* F = pkBase ? SetupMapStage(pkBase->m_spTexture, pkBase->m_uiClamp, pkBase->m_uiFilter, 2,
                                                   pkBase->m_uiTexCoord, uiSets, pkBase)
                                   : nullptr;
    QmDX8StageSettings* pkStage = F && AddStage(F, 1, 1) ? F : nullptr;
    // The base stage is null without a base map, texture or coordinate sets; the fallback then
    // keeps the object drawable.
    if (!pkStage) {
        AddStage(m_spFallback, 1, 1);
        pkStage = m_spFallback;
    }
    // Set on whichever stage was chosen, before FinishStage reads it. The fallback may still hold
    // the value of an earlier object.
    pkStage->m_bModulate = bModulate;
    FinishStage(pkStage);
    m_uiConfiguredPasses = m_uiPassCount;
    m_uiNextPass = 0;
    return 0x800000;
}
