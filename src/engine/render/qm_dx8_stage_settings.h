#pragma once
// QmDX8StageSettings: one configured texture stage (texture, operations and arguments,
// coordinate source, addressing, filtering, texture transform, bump environment, texture factor)
// pushed to the device through the state cache, so unchanged states cost nothing.
// QmDX8TextureBinder: from an engine texture to its Direct3D texture, making the renderer data
// on first use and refreshing it while the image may change.

#include <cstdint>

#include "engine/render/qm_texture.h"
#include "engine/scene/qm_ref_object.h"
#include "platform/d3d8/d3d8.h"

class QmDX8Renderer;
class QmDX8TextureRecord;

class QmDX8StageSettings : public QmRefObject {
public:
    QmDX8StageSettings();

    // Pushes the whole stage; true.
    bool Apply(QmDX8Renderer* pkRenderer);
    // Unbinds the stage's slot and disables its colour and alpha operations.
    void Disable(QmDX8Renderer* pkRenderer);
    void SetFilters(QmDX8Renderer* pkRenderer, bool bMipmapped);
    void SetAddress(QmDX8Renderer* pkRenderer);
    // Colour operation, arguments 1 and 2, alpha operation, arguments 1 and 2.
    void SetOperations(const std::uint32_t (&auiOps)[6]) {
        m_uiColorOp = auiOps[0];
        m_uiColorArg1 = auiOps[1];
        m_uiColorArg2 = auiOps[2];
        m_uiAlphaOp = auiOps[3];
        m_uiAlphaArg1 = auiOps[4];
        m_uiAlphaArg2 = auiOps[5];
    }

    // (min, mag, mip) filters of each engine filter mode; filled by the pipeline manager.
    static inline std::uint32_t ms_aauiFilterTable[6][3] = {};
    // Engine clamp mode to U and V addressing; filled by the pipeline manager.
    static inline std::uint32_t ms_aauiAddressTable[4][2] = {};
    // Whether the device addresses U and V independently (pipeline manager).
    static inline bool ms_bIndependentUV = false;

    std::uint32_t m_uiStage = 0;
    QmRef<QmTexture> m_spTexture;
    std::uint32_t m_uiColorOp = D3DTOP_SELECTARG1;
    std::uint32_t m_uiColorArg1 = D3DTA_TEXTURE;
    std::uint32_t m_uiColorArg2 = D3DTA_DIFFUSE;
    std::uint32_t m_uiAlphaOp = D3DTOP_SELECTARG1;
    std::uint32_t m_uiAlphaArg1 = D3DTA_TEXTURE;
    std::uint32_t m_uiAlphaArg2 = D3DTA_DIFFUSE;
    std::uint32_t m_uiTexCoordIndex = 0;
    std::uint32_t m_uiAddressU = D3DTADDRESS_CLAMP;
    std::uint32_t m_uiAddressV = D3DTADDRESS_CLAMP;
    std::uint32_t m_uiAddressW = D3DTADDRESS_CLAMP;
    std::uint32_t m_eFilter = 0;
    std::uint32_t m_auiFilterWords[3] = {};  // copied from filter entry 0 at construction
    std::uint32_t m_uiTransformFlags = D3DTTFF_DISABLE;
    D3DMATRIX m_kTransform;
    std::uint32_t m_uiTextureFactor = 0xFFFFFFFFu;
    bool m_bModulate = true;
    std::uint32_t m_uiPreset = 9;
    bool m_bBumpEnv = false;
    float m_afBumpMat[4] = {};
    float m_fBumpLumaScale = 1.0f;
    float m_fBumpLumaOffset = 0.0f;
    const void* m_pvSource = nullptr;  // the map or texture effect the stage was built from
    std::uint32_t m_uiReserved = 0;
    char m_acName[16] = {};
};

class QmDX8TextureBinder : public QmRefObject {
public:
    explicit QmDX8TextureBinder(QmDX8Renderer* pkRenderer);
    ~QmDX8TextureBinder() override;

    virtual int Unused(int /*iA*/, int /*iB*/) { return 0; }
    // The texture's Direct3D texture (its renderer data made or refreshed as needed), or null.
    virtual IDirect3DBaseTexture8* GetD3DTexture(QmTexture* pkTexture, bool& bCreated, bool& bMipmapped);
    virtual bool IsTextureReady(QmTexture* pkTexture);
    // The pixel-format code (format-table index) of the texture's renderer data; 14 when it has
    // none and cannot be prepared.
    virtual int GetFormatCode(QmTexture* pkTexture);

private:
    // This renderer's record of the texture, made for a source texture when missing.
    QmDX8TextureRecord* RecordOf(QmTexture* pkTexture, bool& bCreated);

    QmDX8Renderer* m_pkRenderer;
    IDirect3DDevice8* m_pkDevice;
};
