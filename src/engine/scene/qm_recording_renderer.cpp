#include "engine/scene/qm_recording_renderer.h"

#include <cstring>

QM_IMPLEMENT_TYPE_RECORD(QmRecordingRenderer, QmRenderer)

QmRecordingRenderer::Call& QmRecordingRenderer::Record(const char* pcName, const void* pvObject) {
    Call kCall;
    kCall.m_kName = pcName;
    kCall.m_pvObject = pvObject;
    kCall.m_pkProperties = GetCurrentPropertyState();
    kCall.m_pkEffects = GetCurrentEffectState();
    m_kCalls.push_back(std::move(kCall));
    return m_kCalls.back();
}

std::uint32_t QmRecordingRenderer::CountOf(const char* pcName) const {
    std::uint32_t uiCount = 0;
    for (const Call& kCall : m_kCalls) {
        if (kCall.m_kName == pcName) ++uiCount;
    }
    return uiCount;
}

std::vector<std::string> QmRecordingRenderer::Names(bool bSubmitsOnly) const {
    std::vector<std::string> kNames;
    for (const Call& kCall : m_kCalls) {
        if (!bSubmitsOnly || kCall.m_kName.rfind("Submit", 0) == 0) kNames.push_back(kCall.m_kName);
    }
    return kNames;
}

std::vector<const void*> QmRecordingRenderer::SubmittedObjects() const {
    std::vector<const void*> kObjects;
    for (const Call& kCall : m_kCalls) {
        if (kCall.m_kName.rfind("Submit", 0) == 0) kObjects.push_back(kCall.m_pvObject);
    }
    return kObjects;
}

const char* QmRecordingRenderer::GetDriverDescription() {
    Record("GetDriverDescription");
    return m_pcDescription;
}

std::uint32_t QmRecordingRenderer::GetFlags() {
    Record("GetFlags");
    return m_uiCapabilities;
}

QmPixelFormat* QmRecordingRenderer::FindTextureFormat(const QmTexture::FormatPrefs& kPrefs) {
    Record("FindTextureFormat", &kPrefs);
    return nullptr;
}

bool QmRecordingRenderer::SetRenderTarget(QmTexture* pkTexture) {
    Record("SetRenderTarget", pkTexture);
    return m_bSetRenderTargetResult;
}

void QmRecordingRenderer::PresentFrame() { Record("PresentFrame"); }

bool QmRecordingRenderer::ClearTarget(const QmCamera::Viewport* pkViewport, unsigned int uiFlags) {
    Record("ClearTarget", pkViewport).m_uiCount = uiFlags;
    return m_bClearResult;
}

QmPixelData* QmRecordingRenderer::CaptureTarget(const QmPixelRect* pkRect) {
    Record("CaptureTarget", pkRect);
    return nullptr;
}

void QmRecordingRenderer::BlitToTarget(QmBlitSource* pkSource, const QmPixelRect* /*pkRect*/, int /*iX*/,
                                         int /*iY*/) {
    Record("BlitToTarget", pkSource);
}

bool QmRecordingRenderer::SetClearColor(const QmRGB& kColor) {
    Record("SetClearColor", &kColor);
    return true;
}

bool QmRecordingRenderer::PreloadTexture(QmSourceTexture* pkTexture, int /*iA*/, int /*iB*/) {
    Record("PreloadTexture", pkTexture);
    return m_bPrepareTextureResult;
}

bool QmRecordingRenderer::DropAllTextureData(QmTexture* pkTexture) {
    Record("DropAllTextureData", pkTexture);
    return true;
}

bool QmRecordingRenderer::DropTextureData(QmTexture* pkTexture) {
    Record("DropTextureData", pkTexture);
    return true;
}

void QmRecordingRenderer::DrawQueue() { Record("DrawQueue"); }

bool QmRecordingRenderer::OpenFrame(QmCamera* pkCamera) {
    Record("OpenFrame", pkCamera);
    return m_bOpenFrameResult;
}

bool QmRecordingRenderer::CloseFrame() {
    Record("CloseFrame");
    return m_bCloseFrameResult;
}

bool QmRecordingRenderer::SetCameraView(const QmPoint3& kLocation, const QmPoint3& kDirection, const QmPoint3& /*kUp*/,
                                            const QmPoint3& /*kRight*/, const QmCamera::Frustum& kFrustum,
                                            const QmCamera::Viewport& /*kViewport*/) {
    Record("SetCameraView");
    m_kViewLocation = kLocation;
    m_kViewDirection = kDirection;
    m_kViewFrustum = kFrustum;
    return true;
}

void QmRecordingRenderer::SubmitTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& /*kWorld*/,
                                         const QmBoundSphere& /*kBound*/) {
    Record("SubmitTriShape", pkData).m_pvSkin = pkSkin;
}

void QmRecordingRenderer::SubmitTriangles(QmTrianglesData* pkData, const QmXform& /*kWorld*/,
                                          const QmBoundSphere& /*kBound*/) {
    Record("SubmitTriangles", pkData);
}

void QmRecordingRenderer::SubmitTriStrip(QmTriStripData* pkData, const QmXform& /*kWorld*/,
                                         const QmBoundSphere& /*kBound*/) {
    Record("SubmitTriStrip", pkData);
}

void QmRecordingRenderer::SubmitTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& /*kWorld*/,
                                          const QmBoundSphere& /*kBound*/) {
    Record("SubmitTriStrips", pkData).m_pvSkin = pkSkin;
}

void QmRecordingRenderer::SubmitParticles(QmParticlesData* pkData, const QmXform& /*kWorld*/,
                                          const QmBoundSphere& /*kBound*/) {
    Record("SubmitParticles", pkData);
}

void QmRecordingRenderer::SubmitLines(QmLinesData* pkData, const QmXform& /*kWorld*/, const QmBoundSphere& /*kBound*/) {
    Record("SubmitLines", pkData);
}

void QmRecordingRenderer::SubmitScreenPolygon(QmScreenPolygon* pkPolygon) { Record("SubmitScreenPolygon", pkPolygon); }

void QmRecordingRenderer::SubmitScreenTexture(QmScreenTexture* pkTexture) { Record("SubmitScreenTexture", pkTexture); }

void QmRecordingRenderer::SetFrustumPlanes(const QmPlane* const* ppkPlanes, std::uint32_t uiCount,
                                              std::uint32_t uiFrustumCount, std::uint32_t uiFrustumMask) {
    Call& kCall = Record("SetFrustumPlanes", ppkPlanes);
    kCall.m_uiCount = uiCount;
    kCall.m_uiExtra = uiFrustumCount;
    kCall.m_uiMask = uiFrustumMask;
}

void QmRecordingRenderer::DropGeometryDataData(QmGeometryData* pkData) { Record("DropGeometryDataData", pkData); }
void QmRecordingRenderer::DropMaterialData(QmMaterialProperty* pkMaterial) { Record("DropMaterialData", pkMaterial); }
void QmRecordingRenderer::DropEffectData(QmDynamicEffect* pkEffect) { Record("DropEffectData", pkEffect); }
void QmRecordingRenderer::DropScreenTextureData(QmScreenTexture* pkTexture) { Record("DropScreenTextureData", pkTexture); }
void QmRecordingRenderer::DropSkinPartitionData(QmSkinPartition* pkPartition) {
    Record("DropSkinPartitionData", pkPartition);
}
void QmRecordingRenderer::DropScreenPolygonData(QmScreenPolygon* pkPolygon) { Record("DropScreenPolygonData", pkPolygon); }

bool QmRecordingRenderer::PrepareTexture(QmSourceTexture* pkTexture) {
    Record("PrepareTexture", pkTexture);
    return m_bPrepareTextureResult;
}

bool QmRecordingRenderer::PrepareRenderedTexture(QmTexture* pkTexture) {
    Record("PrepareRenderedTexture", pkTexture);
    return m_bPrepareRenderedTextureResult;
}

bool QmRecordingRenderer::PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) {
    Record("PrepareSourceCubeMap", pkCubeMap);
    return m_bPrepareSourceCubeMapResult;
}

void QmRecordingRenderer::PreparePalette(QmPalette* pkPalette) { Record("PreparePalette", pkPalette); }
