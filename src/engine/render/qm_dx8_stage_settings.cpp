/*
 * Sends one texture stage's settings to the device and finds the Direct3D texture behind a scene
 * texture. Apply asks the renderer's binder for the texture, then writes coordinates, filters,
 * addressing and operations through the geometry path's state cache; only the texture transform
 * goes directly to the device. The binder looks up a texture's record, creates one for source
 * textures when needed and refreshes their contents. It also reports whether there are mip levels,
 * which decides the filters SetFilters may use.
 */
#include "engine/render/qm_dx8_stage_settings.h"

#include <cstring>

#include "engine/render/qm_dx8_device_state_cache.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_texture_data.h"
#include "engine/render/qm_source_cube_map.h"
#include "engine/render/qm_source_texture.h"

namespace {

// GetFormatCode's answer for a null texture or one without a record.
constexpr int NO_FORMAT_CODE = 14;

// Stage states take 32-bit words, and Direct3D expects a float's bit pattern there, not its
// converted value: 1.0f goes out as 0x3F800000, not as 1.
std::uint32_t FloatBits(float f) {
    std::uint32_t ui;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}

QmDX8DeviceStateCache& StatesOf(QmDX8Renderer* pkRenderer) { return *pkRenderer->GetGeometryPath()->m_spStates; }

}  // namespace

// --- Stage settings -----------------------------------------------------------------------------

QmDX8StageSettings::QmDX8StageSettings() {
    for (int i = 0; i < 3; ++i) m_auiFilterWords[i] = ms_aauiFilterTable[0][i];
}

// Always returns true. A stage without a device texture is no failure: null is bound, coordinates,
// filters and addressing keep their earlier values, and the operations are still written.
bool QmDX8StageSettings::Apply(QmDX8Renderer* pkRenderer) {
    QmDX8DeviceStateCache& kStates = StatesOf(pkRenderer);
    const std::uint32_t s = m_uiStage;
    // Texture, and with it transform, coordinates, filters and addressing.
    IDirect3DBaseTexture8* pkD3DTexture = nullptr;
    bool bMipmapped = false;
    if (m_spTexture) {
        bool bCreated = false;
        pkD3DTexture = pkRenderer->GetTextureBinder()->GetD3DTexture(m_spTexture, bCreated, bMipmapped);
        if (pkD3DTexture) kStates.SetTexture(s, pkD3DTexture);
    }
    if (pkD3DTexture) {
        // The matrix is sent only when used, but the flags are written even when 0, which switches
        // off a transform left by an earlier user of the stage.
        if (m_uiTransformFlags) pkRenderer->GetDevice()->SetTransform(D3DTS_TEXTURE0 + s, &m_kTransform);
        kStates.SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, m_uiTransformFlags);
        kStates.SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, m_uiTexCoordIndex);
        SetFilters(pkRenderer, bMipmapped);
        SetAddress(pkRenderer);
    } else {
        kStates.SetTexture(s, nullptr);
    }
    // Operations, texture factor, bump environment.
    kStates.SetTextureStageState(s, D3DTSS_COLOROP, m_uiColorOp);
    kStates.SetTextureStageState(s, D3DTSS_COLORARG1, m_uiColorArg1);
    kStates.SetTextureStageState(s, D3DTSS_COLORARG2, m_uiColorArg2);
    kStates.SetTextureStageState(s, D3DTSS_ALPHAOP, m_uiAlphaOp);
    kStates.SetTextureStageState(s, D3DTSS_ALPHAARG1, m_uiAlphaArg1);
    kStates.SetTextureStageState(s, D3DTSS_ALPHAARG2, m_uiAlphaArg2);
    // A render state, so there is one factor for the whole device: the stage applied last sets it
    // for all.
    kStates.SetRenderState(D3DRS_TEXTUREFACTOR, m_uiTextureFactor);
    if (m_bBumpEnv) {
        for (std::uint32_t i = 0; i < 4; ++i)
            kStates.SetTextureStageState(s, D3DTSS_BUMPENVMAT00 + i, FloatBits(m_afBumpMat[i]));
        kStates.SetTextureStageState(s, D3DTSS_BUMPENVLSCALE, FloatBits(m_fBumpLumaScale));
        kStates.SetTextureStageState(s, D3DTSS_BUMPENVLOFFSET, FloatBits(m_fBumpLumaOffset));
    }
    return true;
}

void QmDX8StageSettings::Disable(QmDX8Renderer* pkRenderer) {
    QmDX8DeviceStateCache& kStates = StatesOf(pkRenderer);
    kStates.SetTexture(m_uiStage, nullptr);
    // A disabled color operation also ends the blending cascade, so later stages have no effect
    // either.
    kStates.SetTextureStageState(m_uiStage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    kStates.SetTextureStageState(m_uiStage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void QmDX8StageSettings::SetFilters(QmDX8Renderer* pkRenderer, bool bMipmapped) {
    // Modes from 6 up count as 0. Without mip levels 2 and 5 become 1, and 3 and 4 become 0.
    // Rendered textures take this path too, since the binder leaves bMipmapped false for them.
    std::uint32_t uiMode = m_eFilter < 6 ? m_eFilter : 0;
    if (!bMipmapped) {
        if (uiMode == 2 || uiMode == 5) uiMode = 1;
        else if (uiMode == 3 || uiMode == 4) uiMode = 0;
    }
    QmDX8DeviceStateCache& kStates = StatesOf(pkRenderer);
    // The table's columns are minification, magnification and mip filter, so the magnification
    // call reads column 1.
    kStates.SetTextureStageState(m_uiStage, D3DTSS_MAGFILTER, ms_aauiFilterTable[uiMode][1]);
    kStates.SetTextureStageState(m_uiStage, D3DTSS_MINFILTER, ms_aauiFilterTable[uiMode][0]);
    kStates.SetTextureStageState(m_uiStage, D3DTSS_MIPFILTER, ms_aauiFilterTable[uiMode][2]);
}

void QmDX8StageSettings::SetAddress(QmDX8Renderer* pkRenderer) {
    QmDX8DeviceStateCache& kStates = StatesOf(pkRenderer);
    kStates.SetTextureStageState(m_uiStage, D3DTSS_ADDRESSU, m_uiAddressU);
    // Unless independent addressing is on, V follows U and m_uiAddressV is ignored.
    kStates.SetTextureStageState(m_uiStage, D3DTSS_ADDRESSV, ms_bIndependentUV ? m_uiAddressV : m_uiAddressU);
}

// --- Texture binder -----------------------------------------------------------------------------

QmDX8TextureBinder::QmDX8TextureBinder(QmDX8Renderer* pkRenderer)
    : m_pkRenderer(pkRenderer), m_pkDevice(pkRenderer->GetDevice()) {
    // Paired with the Release in the destructor, so the device outlives the binder.
    m_pkDevice->AddRef();
}

QmDX8TextureBinder::~QmDX8TextureBinder() { m_pkDevice->Release(); }

// Only source textures get a record made here; any other kind must already have one, or null comes
// back. bCreated is written only on creation, so callers set it to false first.
QmDX8TextureRecord* QmDX8TextureBinder::RecordOf(QmTexture* pkTexture, bool& bCreated) {
    QmDX8TextureRecord* pkRecord = QmDX8TextureRecord::Find(pkTexture, m_pkRenderer);
    if (pkRecord) return pkRecord;
    auto* pkSource = QmDynamicCast<QmSourceTexture>(pkTexture);
    if (!pkSource) return nullptr;
    // A cube map also passes the source texture cast above, so it must be singled out before the
    // plain case.
    if (auto* pkCube = QmDynamicCast<QmSourceCubeMap>(pkTexture)) {
        pkRecord = QmDX8SourceCubeMapData::Create(pkCube, m_pkRenderer);
    } else {
        pkRecord = QmDX8SourceTextureData::Create(pkSource, m_pkRenderer);
    }
    bCreated = pkRecord != nullptr;
    return pkRecord;
}

IDirect3DBaseTexture8* QmDX8TextureBinder::GetD3DTexture(QmTexture* pkTexture, bool& bCreated, bool& bMipmapped) {
    bCreated = false;
    bMipmapped = false;
    if (!pkTexture) return nullptr;
    QmDX8TextureRecord* pkRecord = RecordOf(pkTexture, bCreated);
    if (!pkRecord) return nullptr;
    if (QmDX8RenderedTextureData* pkRendered = pkRecord->AsRenderedRecord()) return pkRendered->DeviceTexture();
    if (QmDX8SourceTextureData* pkSource = pkRecord->AsSourceRecord()) {
        auto* pkSourceTexture = static_cast<QmSourceTexture*>(pkTexture);
        // First use fills the device texture and reports it as created. After that a static
        // texture is left alone, while a non-static one is refreshed at each request.
        if (!pkSource->HasDeviceTexture()) {
            pkSource->Refresh();
            bCreated = true;
        } else if (!pkSourceTexture->GetStatic()) {
            pkSource->Refresh();
        }
    }
    bMipmapped = pkRecord->LevelCount() > 1;
    return pkRecord->DeviceTexture();
}

bool QmDX8TextureBinder::IsTextureReady(QmTexture* pkTexture) {
    if (!pkTexture) return false;
    bool bCreated = false;
    QmDX8TextureRecord* pkRecord = RecordOf(pkTexture, bCreated);
    if (!pkRecord) return false;
    QmDX8RenderedTextureData* pkRendered = pkRecord->AsRenderedRecord();
    // A source texture is ready once it has a record, which this call may create; a rendered one
    // also needs its target record.
    return !pkRendered || pkRendered->TargetRecord() != nullptr;
}

int QmDX8TextureBinder::GetFormatCode(QmTexture* pkTexture) {
    bool bCreated = false;
    QmDX8TextureRecord* pkRecord = pkTexture ? RecordOf(pkTexture, bCreated) : nullptr;
    return pkRecord ? int(pkRecord->DeviceFormat().GetIndex()) : NO_FORMAT_CODE;
}
