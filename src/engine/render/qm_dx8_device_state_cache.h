#pragma once
// QmDX8DeviceStateCache: the renderer's one point of contact with Direct3D's render states,
// texture-stage states, shaders and bound textures.
//
// Every value sent is cached, so a repeated value costs nothing, and the engine's render-state
// properties (alpha, dither, fog, material, shade, specular, stencil, wireframe, z-buffer) are
// translated into Direct3D states through fixed tables. A property object applied last is
// skipped entirely until the next frame opens (OpenFrame) or the re-apply flag is raised. The
// cache owns the material table. One per renderer, created with the device; ResetDeviceStates
// after every device reset. Device errors of state writes are not examined.

#include <cstdint>

#include "engine/scene/qm_ref_object.h"
#include "engine/scene/qm_rgb.h"
#include "platform/d3d8/d3d8.h"

class QmAlphaProperty;
class QmDX8MaterialTable;
class QmFogProperty;
class QmMaterialProperty;
class QmProperty;
class QmPropertyState;
class QmStencilProperty;
class QmZBufferProperty;

class QmDX8DeviceStateCache : public QmRefObject {
public:
    enum Flags : std::uint32_t {
        FLAG_TABLE_FOG = 0x01,  // per-pixel z-based fog usable
        FLAG_OPTION_A = 0x02,
        FLAG_STENCIL = 0x04,  // a stencil buffer exists
        FLAG_OPTION_B = 0x08,
        FLAG_WBUFFER = 0x10  // the device can W-buffer
    };
    // GetBlendFlags bits.
    enum BlendFlags : std::uint32_t {
        BLEND_UNSUPPORTED = 0x02,
        BLEND_APPLY_MODE = 0x04,
        BLEND_NO_STENCIL = 0x200000
    };
    static constexpr std::uint32_t STAGES = 8;
    static constexpr std::uint32_t STAGE_TYPES = 32;

    static QmDX8DeviceStateCache* Create(IDirect3DDevice8* pkDevice, const D3DCAPS8& kCaps, bool bOptionA,
                                         bool bOptionB, bool b16BitDepth, bool bStencil);
    ~QmDX8DeviceStateCache() override;

    // --- Cached writes: the device is called only on a change; remember keeps the old value ---
    void SetRenderState(std::uint32_t uiState, std::uint32_t uiValue, bool bRemember = false);
    std::uint32_t GetRenderState(std::uint32_t uiState) const { return m_aakRenderStates[uiState & 0xFF][0]; }
    void SetTextureStageState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue,
                              bool bRemember = false);
    std::uint32_t GetTextureStageState(std::uint32_t uiStage, std::uint32_t uiType) const {
        return m_aaakStageStates[uiStage % STAGES][uiType % STAGE_TYPES][0];
    }
    void SetPixelShader(std::uint32_t uiShader, bool bRemember = false);
    void SetVertexShader(std::uint32_t uiShader, bool bRemember = false);
    std::uint32_t GetVertexShader() const { return m_auiVertexShader[0]; }
    // Binds a texture to a stage when another one is bound there.
    void SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pkTexture);
    IDirect3DBaseTexture8* GetTexture(std::uint32_t uiStage) const { return m_apkTextures[uiStage % STAGES]; }
    void SaveRenderStates();
    void RestoreRenderStates();
    void SaveTextureStageStates();
    void RestoreTextureStageStates();
    void SaveShaders();
    void RestoreShaders();

    // --- Property application ---
    void ApplyPropertyState(QmPropertyState* pkState);
    void ApplyAlpha(QmAlphaProperty* pkAlpha);
    void ApplyFog(QmFogProperty* pkFog);
    void ApplyStencil(QmStencilProperty* pkStencil);
    void ApplyZBuffer(QmZBufferProperty* pkZBuffer);
    void ApplyShade(QmProperty* pkShade);
    void ApplySpecular(QmProperty* pkSpecular);
    void ApplyDither(QmProperty* pkDither);
    void ApplyWireframe(QmProperty* pkWireframe);
    void ApplyMaterial(QmMaterialProperty* pkMaterial);

    // --- Renderer-facing operations ---
    void SetDepthBufferMode(bool bUseW);
    void SetAntialiasing(bool bOn) { SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, bOn ? 1 : 0); }
    void SetDepthBias(std::uint32_t uiBias) { SetRenderState(D3DRS_ZBIAS, uiBias); }
    std::uint32_t GetDepthBias() const { return GetRenderState(D3DRS_ZBIAS); }
    // Channels clamped to 0..1 before scaling.
    void SetFogColor(const QmRGB& kColor);
    void OpenFrame();
    void ResetDeviceStates();
    void DropMaterialData(QmMaterialProperty* pkMaterial);
    std::uint32_t GetBlendFlags(QmPropertyState* pkState) const;
    void WorldTransformChanged() {}
    // Camera units: near, far and far - near (SetCameraView).
    void SetFogRange(float fNear, float fFar, float fRange);
    // The fog amount at the far plane, 0..1 (SetFarFogAmount); kept with 1/m - 1.
    void SetMaxFogValue(float fMax);
    void SetLeftRightSwap(bool bSwap) { m_uiSwap = bSwap ? 1 : 0; }
    bool GetLeftRightSwap() const { return m_uiSwap != 0; }
    void RequestReapply() { m_bReapply = true; }

    std::uint32_t GetFlags() const { return m_uiFlags; }
    const D3DCAPS8& GetCaps() const { return m_kCaps; }
    QmDX8MaterialTable& GetMaterialTable() { return *m_pkMaterials; }

    // Engine blend factor (ALPHA_ONE..ALPHA_SRCALPHASAT) to Direct3D blend value.
    static std::uint32_t BlendValue(std::uint32_t uiFactor);
    // Engine test function (TEST_ALWAYS..TEST_NEVER) to Direct3D compare value.
    static std::uint32_t CompareValue(std::uint32_t uiTest);

private:
    QmDX8DeviceStateCache(IDirect3DDevice8* pkDevice, const D3DCAPS8& kCaps);
    void InitializeFromCaps();

    IDirect3DDevice8* m_pkDevice;
    D3DCAPS8 m_kCaps;
    std::uint32_t m_uiFlags = 0;
    bool m_b16BitDepth = false;
    std::uint32_t m_uiSrcBlendMask = 0;   // bit i: engine factor i supported as source
    std::uint32_t m_uiDestBlendMask = 0;  // bit i: engine factor i supported as destination
    // Properties applied last (counted so that a freed one cannot be mistaken for a new one).
    QmRef<QmProperty> m_spAlpha;
    QmRef<QmProperty> m_spFog;
    QmRef<QmProperty> m_spStencil;
    QmRef<QmProperty> m_spZBuffer;
    QmRef<QmProperty> m_spShade;
    QmRef<QmProperty> m_spSpecular;
    QmRef<QmProperty> m_spDither;
    QmRef<QmProperty> m_spWireframe;
    float m_fFogNear = 0.1f;     // camera units
    float m_fFogFar = 100.1f;    // camera units
    float m_fFogRange = 100.0f;  // far - near, camera units
    float m_fFogEndFactor = 0.0f;  // 1/m - 1
    float m_fMaxFog = 1.0f;        // fog amount at the far plane
    std::uint32_t m_uiSwap = 0;
    QmDX8MaterialTable* m_pkMaterials = nullptr;
    bool m_bReapply = false;
    std::uint32_t m_aakRenderStates[256][2] = {};            // (current, previous)
    std::uint32_t m_auiDefaultRenderStates[256] = {};         // this device's defaults
    std::uint32_t m_aaakStageStates[STAGES][STAGE_TYPES][2] = {};
    std::uint32_t m_auiPixelShader[2] = {0, 0};
    std::uint32_t m_auiVertexShader[2] = {2, 2};
    IDirect3DBaseTexture8* m_apkTextures[STAGES] = {};  // not counted: the texture data owns them
};
