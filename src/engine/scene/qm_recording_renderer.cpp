/*
 * Implements the renderer interface by logging calls instead of drawing. The overrides go through
 * Record, which appends an entry with the call's name, an object pointer and the property and
 * effect states current at that moment; some then add a skin, flags or counts to the entry.
 * Results come from members or are fixed, so a caller can be steered down its success or failure
 * path. CountOf, Names and DrawnObjects read the log back in call order.
 */
#include "engine/scene/qm_recording_renderer.h"

#include <cstring>

QM_IMPLEMENT_TYPE_RECORD(QmRecordingRenderer, QmRenderer)

QmRecordingRenderer::Call& QmRecordingRenderer::Record(const char* pcName, const void* pvObject) {
    Call kCall;
    kCall.m_kName = pcName;
    kCall.m_pvObject = pvObject;
    // The states are taken at the time of the call, so they must be set on the renderer before the
    // draw they are meant for.
    kCall.m_pkProperties = GetCurrentPropertyState();
    kCall.m_pkEffects = GetCurrentEffectState();
    m_kCalls.push_back(std::move(kCall));
    // The reference lets the caller fill in further fields of the new entry. Use it at once,
    // because a later Record may move the stored entries.
    return m_kCalls.back();
}

std::uint32_t QmRecordingRenderer::CountOf(const char* pcName) const {
    std::uint32_t uiCount = 0;
    for (const Call& kCall : m_kCalls) {
        // Compares the whole name by content, so counting "Draw" does not include "DrawLines".
        if (kCall.m_kName == pcName) ++uiCount;
    }
    return uiCount;
}

// The per-object draw slots; the batch's DrawBatch is a flush, not a draw of one object.
static bool IsObjectDrawCall(const std::string& kName) { return kName.rfind("Draw", 0) == 0 && kName != "DrawBatch"; }

std::vector<std::string> QmRecordingRenderer::Names(bool bDrawsOnly) const {
    std::vector<std::string> kNames;
    for (const Call& kCall : m_kCalls) {
        // The draw filter is a prefix test: "DrawLines" and "DrawScreenPolygon" pass,
        // "DropEffectData" and "DrawBatch" do not.
        if (!bDrawsOnly || IsObjectDrawCall(kCall.m_kName)) kNames.push_back(kCall.m_kName);
    }
    return kNames;
}

std::vector<const void*> QmRecordingRenderer::DrawnObjects() const {
    std::vector<const void*> kObjects;
    for (const Call& kCall : m_kCalls) {
        // Uses the same filter as Names(true), so entry i of both results describes the same draw.
        // An object drawn twice appears twice.
        if (IsObjectDrawCall(kCall.m_kName)) kObjects.push_back(kCall.m_pvObject);
    }
    return kObjects;
}

const char* QmRecordingRenderer::GetDriverDescription() {
    // Plain queries are logged too, so they show up in CountOf and in the unfiltered Names.
    Record("GetDriverDescription");
    return m_pcDescription;
}

std::uint32_t QmRecordingRenderer::GetFlags() {
    Record("GetFlags");
    return m_uiCapabilities;
}

QmPixelFormat* QmRecordingRenderer::FindTextureFormat(const QmTexture::FormatPrefs& kPrefs) {
    // Logs only the address of the preferences, which is of use for identity, not for reading them
    // later.
    Record("FindTextureFormat", &kPrefs);
    // No format is ever found, so callers get the null result.
    return nullptr;
}

bool QmRecordingRenderer::SetRenderTarget(QmTexture* pkTexture) {
    // Logged before the result is returned, so a call set up to fail still leaves an entry.
    Record("SetRenderTarget", pkTexture);
    return m_bSetRenderTargetResult;
}

void QmRecordingRenderer::PresentFrame() { Record("PresentFrame"); }

bool QmRecordingRenderer::ClearTarget(const QmCamera::Viewport* pkViewport, unsigned int uiFlags) {
    // The clear flags travel in m_uiCount, the field that SetFrustumPlanes uses for its plane
    // count.
    Record("ClearTarget", pkViewport).m_uiCount = uiFlags;
    return m_bClearResult;
}

QmPixelData* QmRecordingRenderer::CaptureTarget(const QmPixelRect* pkRect) {
    Record("CaptureTarget", pkRect);
    // No pixels exist to be captured, so the result is null whatever the rectangle.
    return nullptr;
}

void QmRecordingRenderer::BlitToTarget(QmBltSource* pkSource, const QmPixelRect* /*pkRect*/, int /*iX*/,
                                         int /*iY*/) {
    // Only the source is kept; the rectangle and the target position are dropped.
    Record("BlitToTarget", pkSource);
}

bool QmRecordingRenderer::SetClearColor(const QmRGB& kColor) {
    // The entry holds the address of the colour, not its value, and that address may be stale once
    // the call returns.
    Record("SetClearColor", &kColor);
    return true;
}

bool QmRecordingRenderer::PreloadTexture(QmSourceTexture* pkTexture, int /*iA*/, int /*iB*/) {
    Record("PreloadTexture", pkTexture);
    // Shares its result member with PrepareTexture, so the two cannot be made to differ.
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

void QmRecordingRenderer::DrawBatch() { Record("DrawBatch"); }

bool QmRecordingRenderer::OpenFrame(QmCamera* pkCamera) {
    Record("OpenFrame", pkCamera);
    // The result does not affect logging: calls made after a failed OpenFrame are still recorded.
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
    // Location, direction and frustum are kept in members, not in the log entry, so each call
    // overwrites the last and only the latest view can be read. The up and right vectors and the
    // viewport are dropped.
    m_kViewLocation = kLocation;
    m_kViewDirection = kDirection;
    m_kViewFrustum = kFrustum;
    return true;
}

void QmRecordingRenderer::DrawTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& /*kWorld*/,
                                         const QmBoundSphere& /*kBound*/) {
    // The entry names the geometry data rather than the shape that owns it, with the skin instance
    // beside it. World transform and bound are not kept.
    Record("DrawTriShape", pkData).m_pvSkin = pkSkin;
}

void QmRecordingRenderer::DrawTriangles(QmTrianglesData* pkData, const QmXform& /*kWorld*/,
                                          const QmBoundSphere& /*kBound*/) {
    Record("DrawTriangles", pkData);
}

void QmRecordingRenderer::DrawTriStrip(QmTriStripData* pkData, const QmXform& /*kWorld*/,
                                         const QmBoundSphere& /*kBound*/) {
    Record("DrawTriStrip", pkData);
}

void QmRecordingRenderer::DrawTriStrips(QmTriStripsData* pkData, QmSkinInstance* pkSkin, const QmXform& /*kWorld*/,
                                          const QmBoundSphere& /*kBound*/) {
    // Strips carry a skin as DrawTriShape does; the other geometry draws take none.
    Record("DrawTriStrips", pkData).m_pvSkin = pkSkin;
}

void QmRecordingRenderer::DrawParticles(QmParticlesData* pkData, const QmXform& /*kWorld*/,
                                          const QmBoundSphere& /*kBound*/) {
    Record("DrawParticles", pkData);
}

void QmRecordingRenderer::DrawLines(QmLinesData* pkData, const QmXform& /*kWorld*/, const QmBoundSphere& /*kBound*/) {
    Record("DrawLines", pkData);
}

void QmRecordingRenderer::DrawScreenPolygon(QmScreenPolygon* pkPolygon) { Record("DrawScreenPolygon", pkPolygon); }

void QmRecordingRenderer::DrawScreenTexture(QmScreenTexture* pkTexture) { Record("DrawScreenTexture", pkTexture); }

void QmRecordingRenderer::SetFrustumPlanes(const QmPlane* const* ppkPlanes, std::uint32_t uiCount,
                                              std::uint32_t uiFrustumCount, std::uint32_t uiFrustumMask) {
    // The address of the plane array is logged, not the planes, so the entry tells how many were
    // passed but not their values.
    Call& kCall = Record("SetFrustumPlanes", ppkPlanes);
    kCall.m_uiCount = uiCount;
    // The frustum count goes into m_uiExtra, which keeps it apart from the plane count above.
    kCall.m_uiExtra = uiFrustumCount;
    kCall.m_uiMask = uiFrustumMask;
}

// The Drop calls here release nothing; they only show that the renderer was told to let go of the
// object.
void QmRecordingRenderer::DropGeometryData(QmGeometryData* pkData) { Record("DropGeometryData", pkData); }
void QmRecordingRenderer::DropMaterialData(QmMaterialProperty* pkMaterial) { Record("DropMaterialData", pkMaterial); }
void QmRecordingRenderer::DropEffectData(QmDynamicEffect* pkEffect) { Record("DropEffectData", pkEffect); }
void QmRecordingRenderer::DropScreenTextureData(QmScreenTexture* pkTexture) { Record("DropScreenTextureData", pkTexture); }
void QmRecordingRenderer::DropSkinPartitionData(QmSkinPartition* pkPartition) {
    Record("DropSkinPartitionData", pkPartition);
}
void QmRecordingRenderer::DropScreenPolygonData(QmScreenPolygon* pkPolygon) { Record("DropScreenPolygonData", pkPolygon); }

bool QmRecordingRenderer::PrepareTexture(QmSourceTexture* pkTexture) {
    // Nothing is attached to the texture; the caller only sees the preset result.
    Record("PrepareTexture", pkTexture);
    return m_bPrepareTextureResult;
}

bool QmRecordingRenderer::PrepareRenderedTexture(QmTexture* pkTexture) {
    Record("PrepareRenderedTexture", pkTexture);
    // Has a result member of its own, so rendered textures can fail while source textures succeed.
    return m_bPrepareRenderedTextureResult;
}

bool QmRecordingRenderer::PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) {
    Record("PrepareSourceCubeMap", pkCubeMap);
    return m_bPrepareSourceCubeMapResult;
}

// Returns nothing, so the log entry is the only trace of this call.
void QmRecordingRenderer::PreparePalette(QmPalette* pkPalette) { Record("PreparePalette", pkPalette); }
