#pragma once
// QmRecordingRenderer: a renderer that draws nothing and logs every call it receives, in order,
// with the object it was given and the states in force; for tests of everything that drives a
// renderer (cameras, geometry, accumulators, destructor notifications) and of renderers' logic.
//
// Scriptable: the target size, and the answers of OpenFrame, CloseFrame,
// SetRenderTarget, ClearTarget, PrepareTexture and the other boolean slots.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/qm_renderer.h"

class QmRecordingRenderer : public QmRenderer {
    QM_DECLARE_TYPE_RECORD

public:
    struct Call {
        std::string m_kName;             // the slot's name, as in QmRenderer
        const void* m_pvObject = nullptr;  // the data, geometry or object handed over
        const void* m_pvSkin = nullptr;    // the skin instance of the skinnable draws
        QmPropertyState* m_pkProperties = nullptr;  // current states when it was called
        QmDynamicEffectState* m_pkEffects = nullptr;
        std::uint32_t m_uiCount = 0;     // clip planes listed, clear flags, ...
        std::uint32_t m_uiExtra = 0;     // frustum planes listed, ...
        std::uint32_t m_uiMask = 0;      // frustum-plane mask
    };

    QmRecordingRenderer() = default;

    // --- The log ---
    const std::vector<Call>& Calls() const { return m_kCalls; }
    void ClearCalls() { m_kCalls.clear(); }
    std::uint32_t CountOf(const char* pcName) const;
    // Names in call order, optionally only the draw calls (the Draw slots).
    std::vector<std::string> Names(bool bDrawsOnly = false) const;
    // The objects handed to the Draw slots, in order.
    std::vector<const void*> DrawnObjects() const;

    // --- Script ---
    int m_iTargetWidth = 640;   // pixels
    int m_iTargetHeight = 480;  // pixels
    bool m_bOpenFrameResult = true;
    bool m_bCloseFrameResult = true;
    bool m_bSetRenderTargetResult = true;
    bool m_bClearResult = true;
    bool m_bPrepareTextureResult = true;
    bool m_bPrepareRenderedTextureResult = true;
    bool m_bPrepareSourceCubeMapResult = true;
    const char* m_pcDescription = "Recording (REF-SWVP)";
    std::uint32_t m_uiCapabilities = 0;

    // --- Slots ---
    const char* GetDriverDescription() override;
    std::uint32_t GetFlags() override;
    QmPixelFormat* FindTextureFormat(const QmTexture::FormatPrefs& kPrefs) override;
    bool SetRenderTarget(QmTexture* pkTexture) override;
    void PresentFrame() override;
    bool ClearTarget(const QmCamera::Viewport* pkViewport, unsigned int uiFlags) override;
    int GetTargetWidth() override { return m_iTargetWidth; }
    int GetTargetHeight() override { return m_iTargetHeight; }
    int GetTargetBitDepth() override { return 0; }
    QmPixelData* CaptureTarget(const QmPixelRect* pkRect) override;
    void BlitToTarget(QmBltSource* pkSource, const QmPixelRect* pkRect, int iX, int iY) override;
    bool SetClearColor(const QmRGB& kColor) override;
    bool PreloadTexture(QmSourceTexture* pkTexture, int iA, int iB) override;
    bool DropAllTextureData(QmTexture* pkTexture) override;
    bool DropTextureData(QmTexture* pkTexture) override;
    bool Slot37(void* /*pvA*/) override { return false; }
    int Slot38() override { return 0; }
    void DrawBatch() override;
    bool OpenFrame(QmCamera* pkCamera) override;
    bool CloseFrame() override;
    bool SetCameraView(const QmPoint3& kLocation, const QmPoint3& kDirection, const QmPoint3& kUp,
                           const QmPoint3& kRight, const QmCamera::Frustum& kFrustum,
                           const QmCamera::Viewport& kViewport) override;
    void DrawTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                        const QmBoundSphere& kBound) override;
    void DrawTriangles(QmTrianglesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawTriStrip(QmTriStripData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                         const QmBoundSphere& kBound) override;
    void DrawParticles(QmParticlesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawLines(QmLinesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) override;
    void DrawScreenPolygon(QmScreenPolygon* pkPolygon) override;
    void DrawScreenTexture(QmScreenTexture* pkTexture) override;
    void SetFrustumPlanes(const QmPlane* const* ppkPlanes, std::uint32_t uiCount, std::uint32_t uiFrustumCount,
                             std::uint32_t uiFrustumMask) override;
    void DropGeometryData(QmGeometryData* pkData) override;
    void DropMaterialData(QmMaterialProperty* pkMaterial) override;
    void DropEffectData(QmDynamicEffect* pkEffect) override;
    void DropScreenTextureData(QmScreenTexture* pkTexture) override;
    void DropSkinPartitionData(QmSkinPartition* pkPartition) override;
    void DropScreenPolygonData(QmScreenPolygon* pkPolygon) override;
    bool PrepareTexture(QmSourceTexture* pkTexture) override;
    bool PrepareRenderedTexture(QmTexture* pkTexture) override;
    bool PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) override;
    void PreparePalette(QmPalette* pkPalette) override;

    // The view last set by SetCameraView.
    QmPoint3 m_kViewLocation;
    QmPoint3 m_kViewDirection;
    QmCamera::Frustum m_kViewFrustum;

private:
    Call& Record(const char* pcName, const void* pvObject = nullptr);

    std::vector<Call> m_kCalls;
};
