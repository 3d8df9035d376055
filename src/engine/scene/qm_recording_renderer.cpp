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

const char* QmRecordingRenderer::DescribeDevice() {
    Record("DescribeDevice");
    return m_pcDescription;
}

std::uint32_t QmRecordingRenderer::CapabilityFlags() {
    Record("CapabilityFlags");
    return m_uiCapabilities;
}

QmPixelFormat* QmRecordingRenderer::MatchPixelFormat(const QmTexture::FormatPrefs& kPrefs) {
    Record("MatchPixelFormat", &kPrefs);
    return nullptr;
}

bool QmRecordingRenderer::SelectDrawTarget(QmTexture* pkTexture) {
    Record("SelectDrawTarget", pkTexture);
    return m_bSelectTargetResult;
}

void QmRecordingRenderer::ShowFrame() { Record("ShowFrame"); }

bool QmRecordingRenderer::ClearTarget(const QmCamera::Viewport* pkViewport, unsigned int uiFlags) {
    Record("ClearTarget", pkViewport).m_uiCount = uiFlags;
    return m_bClearResult;
}

QmPixelData* QmRecordingRenderer::CaptureTarget(const QmPixelRect* pkRect) {
    Record("CaptureTarget", pkRect);
    return nullptr;
}

void QmRecordingRenderer::CopyBlitSource(QmBlitSource* pkSource, const QmPixelRect* /*pkRect*/, int /*iX*/,
                                         int /*iY*/) {
    Record("CopyBlitSource", pkSource);
}

bool QmRecordingRenderer::SetClearColor(const QmRGB& kColor) {
    Record("SetClearColor", &kColor);
    return true;
}

bool QmRecordingRenderer::PreloadTexture(QmSourceTexture* pkTexture, int /*iA*/, int /*iB*/) {
    Record("PreloadTexture", pkTexture);
    return m_bPrepareTextureResult;
}

bool QmRecordingRenderer::ReleaseAllTextureData(QmTexture* pkTexture) {
    Record("ReleaseAllTextureData", pkTexture);
    return true;
}

bool QmRecordingRenderer::ReleaseTextureData(QmTexture* pkTexture) {
    Record("ReleaseTextureData", pkTexture);
    return true;
}

void QmRecordingRenderer::DrawQueue() { Record("DrawQueue"); }

bool QmRecordingRenderer::StartDrawing(QmCamera* pkCamera) {
    Record("StartDrawing", pkCamera);
    return m_bStartDrawingResult;
}

bool QmRecordingRenderer::FinishDrawing() {
    Record("FinishDrawing");
    return m_bFinishDrawingResult;
}

bool QmRecordingRenderer::SetViewFromCamera(const QmPoint3& kLocation, const QmPoint3& kDirection, const QmPoint3& /*kUp*/,
                                            const QmPoint3& /*kRight*/, const QmCamera::Frustum& kFrustum,
                                            const QmCamera::Viewport& /*kViewport*/) {
    Record("SetViewFromCamera");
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

void QmRecordingRenderer::SetActiveClipPlanes(const QmPlane* const* ppkPlanes, std::uint32_t uiCount,
                                              std::uint32_t uiFrustumCount, std::uint32_t uiFrustumMask) {
    Call& kCall = Record("SetActiveClipPlanes", ppkPlanes);
    kCall.m_uiCount = uiCount;
    kCall.m_uiExtra = uiFrustumCount;
    kCall.m_uiMask = uiFrustumMask;
}

void QmRecordingRenderer::ForgetGeometryData(QmGeometryData* pkData) { Record("ForgetGeometryData", pkData); }
void QmRecordingRenderer::ForgetMaterial(QmMaterialProperty* pkMaterial) { Record("ForgetMaterial", pkMaterial); }
void QmRecordingRenderer::ForgetEffect(QmDynamicEffect* pkEffect) { Record("ForgetEffect", pkEffect); }
void QmRecordingRenderer::ForgetScreenTexture(QmScreenTexture* pkTexture) { Record("ForgetScreenTexture", pkTexture); }
void QmRecordingRenderer::ForgetSkinPartition(QmSkinPartition* pkPartition) {
    Record("ForgetSkinPartition", pkPartition);
}
void QmRecordingRenderer::ForgetScreenPolygon(QmScreenPolygon* pkPolygon) { Record("ForgetScreenPolygon", pkPolygon); }

bool QmRecordingRenderer::PrepareTexture(QmSourceTexture* pkTexture) {
    Record("PrepareTexture", pkTexture);
    return m_bPrepareTextureResult;
}

bool QmRecordingRenderer::Slot65(QmTexture* pkTexture) {
    Record("Slot65", pkTexture);
    return m_bSlot65Result;
}

bool QmRecordingRenderer::PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) {
    Record("PrepareSourceCubeMap", pkCubeMap);
    return m_bPrepareSourceCubeMapResult;
}

void QmRecordingRenderer::OfferPalette(QmPalette* pkPalette) { Record("OfferPalette", pkPalette); }
