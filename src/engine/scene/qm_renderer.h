#pragma once
// QmRenderer: the abstract drawing back end of the scene graph.
//
// The engine core never talks to a graphics device: cameras, geometry, screen items and the
// destructors of device-backed objects call the virtual operations here, in the slot order the
// engine has always used, and a concrete renderer implements them (the recording renderer in
// qm_recording_renderer.h logs them for tests). Live renderers sit in one process-wide list
// (not counted references) from the end of construction to the start of destruction; objects
// that own device data notify every listed renderer, oldest first, when they go.
//
// The base keeps the accumulator and the current property and effect states (counted); the
// drawing order that the slots assume: SetCameraView, OpenFrame, culled geometry (each
// piece pushes its states, may be accumulated, sets its clip planes and calls its Draw slot),
// the accumulator's deferred drawing, screen items, CloseFrame, PresentFrame. Single-threaded.

#include <cstdint>

#include "engine/render/qm_texture.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_rgb.h"

class QmAccumulator;
class QmBltSource;
class QmDynamicEffect;
class QmGeometry;
class QmGeometryData;
class QmLinesData;
class QmMaterialProperty;
class QmPalette;
class QmParticlesData;
class QmPixelData;
class QmPixelFormat;
class QmPlane;
class QmRendererSpecificProperty;
class QmScreenPolygon;
class QmScreenTexture;
class QmSkinInstance;
class QmSkinPartition;
class QmSourceCubeMap;
class QmSourceTexture;
class QmTriShapeData;
class QmTrianglesData;
class QmTriStripData;
class QmTriStripsData;

// A rectangle of pixels, bounds inclusive.
struct QmPixelRect {
    int m_iLeft = 0;
    int m_iTop = 0;
    int m_iRight = 0;
    int m_iBottom = 0;
};

class QmRenderer : public QmObject {
    QM_DECLARE_TYPE_RECORD

public:
    // ClearTarget flags.
    enum ClearFlags : unsigned int { CLEAR_COLOR = 1, CLEAR_STENCIL = 2, CLEAR_DEPTH = 4 };

    QmRenderer();
    ~QmRenderer() override;

    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // --- Slots 11-69 ---
    virtual const char* GetDriverDescription() = 0;
    virtual std::uint32_t GetFlags() = 0;
    virtual QmPixelFormat* FindTextureFormat(const QmTexture::FormatPrefs& kPrefs) = 0;
    virtual int QueryHint(int /*iA*/, int /*iB*/) { return 8388608; }
    virtual bool SetRenderTarget(QmTexture* pkTexture) = 0;
    virtual void PresentFrame() = 0;
    virtual bool ClearTarget(const QmCamera::Viewport* pkViewport, unsigned int uiFlags) = 0;
    virtual bool GetMirrorMode() { return false; }
    virtual bool SetMirrorMode(bool /*bFlip*/) { return false; }
    virtual bool SetWBuffer(bool bWBuffer) { return !bWBuffer; }
    virtual int GetTargetWidth() = 0;   // pixels
    virtual int GetTargetHeight() = 0;  // pixels
    virtual int GetTargetBitDepth() = 0;
    virtual QmPixelData* CaptureTarget(const QmPixelRect* pkRect) = 0;
    virtual void BlitToTarget(QmBltSource* pkSource, const QmPixelRect* pkRect, int iX, int iY) = 0;
    virtual void SetClearDepth(float /*fDepth*/) {}
    virtual bool SetClearColor(const QmRGB& kColor) = 0;
    virtual void SetClearStencil(std::uint32_t /*uiStencil*/) {}
    virtual float GetFarFogAmount() { return 1.0f; }
    virtual void SetFarFogAmount(float /*fScale*/) {}
    virtual bool PreloadTexture(QmSourceTexture* pkTexture, int iA, int iB) = 0;
    virtual bool DropAllTextureData(QmTexture* pkTexture) = 0;
    virtual bool DropTextureData(QmTexture* pkTexture) = 0;
    virtual bool Slot34(void* /*pvA*/, void* /*pvB*/) { return false; }
    virtual bool Slot35(void* /*pvA*/, void* /*pvB*/, void* /*pvC*/, void* /*pvD*/, void* /*pvE*/, void* /*pvF*/) {
        return false;
    }
    virtual int Slot36() { return 0; }
    virtual bool Slot37(void* pvA) = 0;
    virtual int Slot38() = 0;
    virtual bool PreloadGeometry(QmGeometry* /*pkGeometry*/, int /*iA*/, QmRendererSpecificProperty* /*pkData*/,
                                      int /*iB*/, int /*iC*/) {
        return false;
    }
    virtual void Slot40(int /*iA*/, int& iOut) { iOut = 0; }
    virtual void SetBatchState(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects);
    virtual void DrawBatch() {}
    virtual void BatchTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                               const QmBoundSphere& kBound);
    virtual void BatchTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                const QmBoundSphere& kBound);
    virtual bool OpenFrame(QmCamera* /*pkCamera*/) { return false; }
    virtual bool CloseFrame() { return false; }
    virtual bool SetCameraView(const QmPoint3& kLocation, const QmPoint3& kDirection, const QmPoint3& kUp,
                                   const QmPoint3& kRight, const QmCamera::Frustum& kFrustum,
                                   const QmCamera::Viewport& kViewport) = 0;
    virtual void DrawTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                const QmBoundSphere& kBound) = 0;
    virtual void DrawTriangles(QmTrianglesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) = 0;
    virtual void DrawTriStrip(QmTriStripData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) = 0;
    virtual void DrawTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                                 const QmBoundSphere& kBound) = 0;
    virtual void DrawParticles(QmParticlesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) = 0;
    virtual void DrawLines(QmLinesData* pkData, const QmXform& kWorld, const QmBoundSphere& kBound) = 0;
    virtual void DrawScreenPolygon(QmScreenPolygon* pkPolygon) = 0;
    virtual void DrawScreenTexture(QmScreenTexture* pkTexture) = 0;
    // Which culling planes still cut the geometry about to be drawn.
    virtual void SetFrustumPlanes(const QmPlane* const* ppkPlanes, std::uint32_t uiCount,
                                     std::uint32_t uiFrustumCount, std::uint32_t uiFrustumMask) = 0;
    virtual bool Slot57(void* /*pvA*/) { return true; }
    virtual void DropGeometryData(QmGeometryData* /*pkData*/) {}
    virtual void DropMaterialData(QmMaterialProperty* /*pkMaterial*/) {}
    virtual void DropEffectData(QmDynamicEffect* /*pkEffect*/) {}
    virtual void DropScreenTextureData(QmScreenTexture* /*pkTexture*/) {}
    virtual void DropSkinPartitionData(QmSkinPartition* /*pkPartition*/) {}
    virtual void DropScreenPolygonData(QmScreenPolygon* /*pkPolygon*/) {}
    virtual bool PrepareTexture(QmSourceTexture* pkTexture) = 0;
    virtual bool PrepareRenderedTexture(QmTexture* pkTexture) = 0;
    virtual bool PrepareRenderedCubeMap(QmTexture* /*pkTexture*/) { return false; }
    // True when the cube map already has renderer data; a renderer that makes device data
    // replaces this.
    virtual bool PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap);
    virtual void PreparePalette(QmPalette* pkPalette) = 0;
    virtual bool PrepareBltSource(QmBltSource* /*pkSource*/) { return true; }

    // --- Non-virtual operations ---
    // True when an accumulator is set and takes the geometry for later drawing.
    bool AccumulateObject(QmGeometry* pkGeometry);
    // Draws accumulated geometry with its own states, the accumulator removed for the call.
    void DrawDeferred(QmCamera* pkCamera, QmGeometry* pkGeometry);
    // Pixel to viewport fractions (y up); false for a target of zero width or height.
    bool MapPixelToViewport(int iX, int iY, float& fX, float& fY);

    QmAccumulator* GetAccumulator() const { return m_spAccumulator; }
    void SetAccumulator(QmAccumulator* pkAccumulator);
    QmPropertyState* GetCurrentPropertyState() const { return m_spPropertyState; }
    void SetCurrentPropertyState(QmPropertyState* pkState) { m_spPropertyState = pkState; }
    QmDynamicEffectState* GetCurrentEffectState() const { return m_spEffectState; }
    void SetCurrentEffectState(QmDynamicEffectState* pkState) { m_spEffectState = pkState; }

    // --- The live-renderer list ---
    static std::uint32_t LiveCount();
    // The i-th live renderer, oldest first; null past the end.
    static QmRenderer* LiveAt(std::uint32_t uiIndex);
    // Free nodes waiting in the list's free list (for tests of the node recycling).
    static std::uint32_t FreeNodeCount();

    static void NotifyDropGeometryData(QmGeometryData* pkData);
    static void NotifyDropMaterialData(QmMaterialProperty* pkMaterial);
    static void NotifyDropEffectData(QmDynamicEffect* pkEffect);
    static void NotifyDropSkinPartitionData(QmSkinPartition* pkPartition);
    static void NotifyDropScreenTextureData(QmScreenTexture* pkTexture);
    static void NotifyDropScreenPolygonData(QmScreenPolygon* pkPolygon);
    // Every live renderer in list order prepares the texture; false at the first refusal.
    static bool NotifyPrepareTexture(QmSourceTexture* pkTexture);
    static void NotifyPreparePalette(QmPalette* pkPalette);

private:
    template <class F>
    static void ForEachLive(F&& f);

    QmRef<QmAccumulator> m_spAccumulator;
    QmRef<QmPropertyState> m_spPropertyState;
    QmRef<QmDynamicEffectState> m_spEffectState;
};
