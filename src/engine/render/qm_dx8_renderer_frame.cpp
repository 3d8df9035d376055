// Frame cycle, targets, clearing, camera, screen shots and texture-data operations of the DX8
// renderer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_color_local.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dev_image_converter.h"
#include "engine/render/qm_dx8_stage_settings.h"
#include "engine/render/qm_dx8_texture_data.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/render/qm_source_cube_map.h"
#include "engine/render/qm_source_texture.h"

namespace {

// Runs a Direct3D 8 frame from opening the scene to presenting it, and turns the camera's vectors,
// frustum and port into device transforms and a viewport. m_pkCurrentTarget ties the parts
// together: it points at the back-buffer record or a rendered texture's record, and clearing,
// viewport sizes and presenting all read it. SetRenderTarget changes it only outside a frame, and
// SetCameraView has to follow ClearTarget, which resets the viewport to the whole target. Texture
// and blit data hang as linked records on their owners: the Prepare methods find or create this
// renderer's record, and the Drop methods unlink a record before deleting it.
constexpr float MIN_FAR_FOG_AMOUNT = 0.00001f;

}  // namespace

// --- Frame cycle --------------------------------------------------------------------------------

bool QmDX8Renderer::OpenFrame(QmCamera* /*pkCamera*/) {
    // This comes before the device check, so it runs even for a frame that is then refused.
    RunPendingRepacks();
    if (!CheckDeviceState()) return false;
    if (m_pkGeometry) m_pkGeometry->OpenFrame();
    // The flag is set only once BeginScene has succeeded; until CloseFrame clears it,
    // SetRenderTarget refuses to switch.
    if (SUCCEEDED(m_pkDevice->BeginScene())) m_bInFrame = true;
    return m_bInFrame;
}

bool QmDX8Renderer::CloseFrame() {
    // With no frame open this skips the device and reports success. If EndScene fails the flag
    // stays set, so the result is false and the frame still counts as open.
    if (m_bInFrame && SUCCEEDED(m_pkDevice->EndScene())) m_bInFrame = false;
    return !m_bInFrame;
}

void QmDX8Renderer::PresentFrame() {
    // A record with a texture is an off-screen target, so there is nothing to show and the vertex
    // storage below is not advanced either.
    if (m_pkCurrentTarget->m_pkTexture) return;
    m_pkDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (m_pkGeometry) m_pkGeometry->m_spVertices->NextFrame();
}

// --- Targets and clearing -----------------------------------------------------------------------

bool QmDX8Renderer::SetRenderTarget(QmTexture* pkTexture) {
    // A pass into a texture therefore needs its own open and close, with the switch made before
    // OpenFrame.
    if (m_bInFrame) return false;
    // Rendered textures carry their target records in their renderer data.
    QmDX8TargetData* pkRecord = &m_kBackBuffer;
    // A null texture selects the back buffer. A texture without a rendered record of this
    // renderer, or without a colour surface, is refused and the current target stays as it was.
    if (pkTexture) {
        QmDX8TextureRecord* pkData = QmDX8TextureRecord::Find(pkTexture, this);
        QmDX8RenderedTextureData* pkRendered = pkData ? pkData->AsRenderedRecord() : nullptr;
        pkRecord = pkRendered ? pkRendered->TargetRecord() : nullptr;
        if (!pkRecord || !pkRecord->m_pkColor) return false;
    }
    // The device switches first and the record follows only on success, so m_pkCurrentTarget keeps
    // describing the surface the device really draws to.
    if (FAILED(m_pkDevice->SetRenderTarget(pkRecord->m_pkColor, pkRecord->m_pkDepthStencil))) return false;
    m_pkCurrentTarget = pkRecord;
    return true;
}

int QmDX8Renderer::GetTargetBitDepth() {
    return m_pkCurrentTarget->m_pkFormat ? int(m_pkCurrentTarget->m_pkFormat->GetFormat().GetBits()) : 0;
}

bool QmDX8Renderer::ClearTarget(const QmCamera::Viewport* pkRect, unsigned int uiFlags) {
    if (!CheckDeviceState()) return false;
    const float fW = float(m_pkCurrentTarget->m_uiWidth), fH = float(m_pkCurrentTarget->m_uiHeight);
    D3DRECT kRect{0, 0, std::int32_t(m_pkCurrentTarget->m_uiWidth), std::int32_t(m_pkCurrentTarget->m_uiHeight)};
    if (pkRect) {
        // The port is given in fractions with the vertical axis pointing up, while pixels count
        // downwards, hence 1 - top. On a 640x480 target, top 1.0 and bottom 0.5 give y1 = 0 and y2
        // = 240, the upper half.
        kRect.x1 = std::int32_t(fW * pkRect->m_fLeft);
        kRect.y1 = std::int32_t(fH * (1.0f - pkRect->m_fTop));
        kRect.x2 = std::int32_t(fW * pkRect->m_fRight);
        kRect.y2 = std::int32_t(fH * (1.0f - pkRect->m_fBottom));
    }
    const bool bDepthSurface = m_pkCurrentTarget->m_pkDepthStencil != nullptr;
    std::uint32_t uiD3DFlags = 0;
    if (uiFlags & CLEAR_COLOR) uiD3DFlags |= D3DCLEAR_TARGET;
    // Direct3D fails the whole Clear when depth or stencil is requested and the surface has none,
    // which would lose the colour clear too. Such requests are dropped here instead.
    if ((uiFlags & CLEAR_DEPTH) && bDepthSurface) uiD3DFlags |= D3DCLEAR_ZBUFFER;
    if ((uiFlags & CLEAR_STENCIL) && bDepthSurface && (m_uiFlags & QMDX8_FLAG_STENCIL)) uiD3DFlags |= D3DCLEAR_STENCIL;
    // Direct3D clips the clear rectangle to the viewport, so the viewport is opened to the full
    // target first. The camera's port is gone until the next SetCameraView.
    m_kViewport = D3DVIEWPORT8{0, 0, m_pkCurrentTarget->m_uiWidth, m_pkCurrentTarget->m_uiHeight, 0.0f, 1.0f};
    m_pkDevice->SetViewport(&m_kViewport);
    // With no flags left the clear is skipped, but the viewport has been reset all the same. The
    // result of Clear is not reported; true means only that the device was ready.
    if (uiD3DFlags) m_pkDevice->Clear(1, &kRect, uiD3DFlags, m_uiBackground, m_fClearDepth, m_uiClearStencil);
    return true;
}

bool QmDX8Renderer::SetClearColor(const QmRGB& kColor) {
    m_uiBackground = QmDX8OpaqueWord(kColor);
    return true;
}

// --- Camera -------------------------------------------------------------------------------------

bool QmDX8Renderer::SetCameraView(const QmPoint3& L, const QmPoint3& D, const QmPoint3& U, const QmPoint3& R,
                                      const QmCamera::Frustum& kFrustum, const QmCamera::Viewport& kPort) {
    if (!CheckDeviceState()) return false;
    // View: the camera's right, up and direction as columns.
    m_kView = D3DMATRIX{};
    const float afR[3] = {R.x, R.y, R.z}, afU[3] = {U.x, U.y, U.z}, afD[3] = {D.x, D.y, D.z};
    // Direct3D 8 multiplies row vectors from the left, so the axes fill columns and the
    // translation goes into the fourth row.
    for (int i = 0; i < 3; ++i) {
        m_kView.m[i][0] = afR[i];
        m_kView.m[i][1] = afU[i];
        m_kView.m[i][2] = afD[i];
    }
    // The translation is the negated camera position measured along each axis. With L = (0,0,-5)
    // and D = (0,0,1), m[3][2] becomes 5, so the world origin lies 5 units in front of the camera.
    m_kView.m[3][0] = -L.Dot(R);
    m_kView.m[3][1] = -L.Dot(U);
    m_kView.m[3][2] = -L.Dot(D);
    m_kView.m[3][3] = 1.0f;
    m_pkDevice->SetTransform(D3DTS_VIEW, &m_kView);
    // The pipeline takes direction, up, right, location, an order different from this method's own
    // parameters.
    if (m_spPipeline) m_spPipeline->SetCameraView(D, U, R, L);
    m_kCameraRight = R;
    m_kCameraUp = U;
    // Projection.
    const float l = kFrustum.m_fLeft, r = kFrustum.m_fRight, t = kFrustum.m_fTop, b = kFrustum.m_fBottom;
    const float n = kFrustum.m_fNear, f = kFrustum.m_fFar;
    m_fNear = n;
    m_fDepthRange = f - n;
    m_kProjection = D3DMATRIX{};
    // Mirroring negates the x terms of the projection, which flips the picture and reverses
    // triangle winding. SetMirrorMode passes the same flag to the state cache, and the two have to
    // agree.
    const float fSide = m_bMirror ? -1.0f : 1.0f;
    // The near distance is no factor here, so the frustum sides are slopes at distance 1, not
    // extents on the near plane. With l = -0.5 and r = 0.5 the scale is 2, and a point at x = 1, z
    // = 2 gives 2 / 2 = 1, the right edge. Left and right, like top and bottom, must differ or
    // this divides by zero.
    m_kProjection.m[0][0] = fSide * 2.0f / (r - l);
    m_kProjection.m[1][1] = 2.0f / (t - b);
    m_kProjection.m[2][0] = -fSide * (r + l) / (r - l);
    m_kProjection.m[2][1] = -(t + b) / (t - b);
    // Together with m[3][2] this maps the near plane to depth 0 and the far plane to 1. For n = 1
    // and f = 101 the terms are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1.
    // Far must differ from near.
    m_kProjection.m[2][2] = f / (f - n);
    m_kProjection.m[2][3] = 1.0f;
    m_kProjection.m[3][2] = -f * n / (f - n);
    // Only the two depth terms are copied, so the screen projection maps depth exactly as the
    // camera does while its other terms stay untouched.
    m_kScreenProjection.m[2][2] = m_kProjection.m[2][2];
    m_kScreenProjection.m[3][2] = m_kProjection.m[3][2];
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kProjection);
    // Viewport in pixels of the current target.
    const float fW = float(m_pkCurrentTarget->m_uiWidth), fH = float(m_pkCurrentTarget->m_uiHeight);
    // Fractions are cut down to whole pixels. On a target 640 wide, left 0.25 and right 0.75 give
    // X = 160 and Width = 320.
    m_kViewport.X = std::uint32_t(fW * kPort.m_fLeft);
    m_kViewport.Y = std::uint32_t(fH * (1.0f - kPort.m_fTop));
    m_kViewport.Width = std::uint32_t(fW * (kPort.m_fRight - kPort.m_fLeft));
    m_kViewport.Height = std::uint32_t(fH * (kPort.m_fTop - kPort.m_fBottom));
    m_kViewport.MinZ = 0.0f;
    m_kViewport.MaxZ = 1.0f;
    m_pkDevice->SetViewport(&m_kViewport);
    if (m_pkGeometry) m_pkGeometry->m_spStates->SetFogRange(n, f, f - n);
    return true;
}

bool QmDX8Renderer::SetMirrorMode(bool bMirror) {
    // The projection picks this up at the next SetCameraView, while the state cache hears of it at
    // once, so after a change the camera has to be set again before drawing.
    m_bMirror = bMirror;
    if (m_pkGeometry) m_pkGeometry->m_spStates->SetLeftRightSwap(bMirror);
    return true;
}

bool QmDX8Renderer::SetWBuffer(bool bWBuffer) {
    const bool bCan = (m_uiFlags & QMDX8_FLAG_WBUFFER) != 0;
    m_bWBuffer = bWBuffer && bCan;
    if (m_pkGeometry) m_pkGeometry->m_spStates->SetDepthBufferMode(m_bWBuffer);
    // Turning the mode off succeeds on any device. Asking for it without the capability returns
    // false and leaves it off.
    return !bWBuffer || bCan;
}

void QmDX8Renderer::SetFarFogAmount(float fAmount) {
    // The amount is a divisor below, so zero and negative values are raised to a tiny positive
    // one.
    if (fAmount <= 0.0f) fAmount = MIN_FAR_FOG_AMOUNT;
    m_fFarFogAmount = fAmount;
    // An amount of 1 gives a scale of 0, 0.5 gives 1 and 0.25 gives 3: the smaller the amount, the
    // larger the scale.
    m_fFogEndScale = 1.0f / fAmount - 1.0f;
    if (m_pkGeometry) m_pkGeometry->m_spStates->SetMaxFogValue(fAmount);
}

// --- Information --------------------------------------------------------------------------------

const char* QmDX8Renderer::GetDriverDescription() {
    D3DADAPTER_IDENTIFIER8 kId;
    // On failure the caller gets an empty string, not null.
    if (!ms_pkD3D || FAILED(ms_pkD3D->GetAdapterIdentifier(m_uiAdapter, 0, &kId))) {
        m_acDriverDesc[0] = '\0';
        return m_acDriverDesc;
    }
    char acBehavior[32] = {};
    // The five tags together take 23 characters plus the terminator; strcat checks nothing, so a
    // further tag must fit in what remains of the 32.
    if (m_uiBehavior & D3DCREATE_PUREDEVICE) std::strcat(acBehavior, "PURE");
    if (m_uiBehavior & D3DCREATE_MULTITHREADED) std::strcat(acBehavior, " MT");
    if (m_uiBehavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) std::strcat(acBehavior, " HWVP");
    if (m_uiBehavior & D3DCREATE_MIXED_VERTEXPROCESSING) std::strcat(acBehavior, " MIXVP");
    if (m_uiBehavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) std::strcat(acBehavior, " SWVP");
    const char* pcType = m_uiDevType == D3DDEVTYPE_HAL   ? "HAL"
                         : m_uiDevType == D3DDEVTYPE_REF ? "REF"
                         : m_uiDevType == D3DDEVTYPE_SW  ? "SW"
                                                         : "???";
    kId.Description[sizeof(kId.Description) - 1] = '\0';
    const std::string kText = std::string(kId.Description) + " (" + pcType + "-" + acBehavior + ")";
    // strncpy writes no terminator when the text fills the buffer, so the next line sets one. The
    // returned pointer refers to this member and its text changes with the next call.
    std::strncpy(m_acDriverDesc, kText.c_str(), sizeof(m_acDriverDesc) - 1);
    m_acDriverDesc[sizeof(m_acDriverDesc) - 1] = '\0';
    return m_acDriverDesc;
}

QmPixelFormat* QmDX8Renderer::FindTextureFormat(const QmTexture::FormatPrefs& kPrefs) {
    QmDX8PixelFormat* pkFormat = QmDX8FormatChoice::ChooseTextureFormat(kPrefs, m_aapkFormats[TABLE_TEXTURE]);
    return pkFormat ? pkFormat->GetFormatPtr() : nullptr;
}

// --- Screen shots -------------------------------------------------------------------------------

QmPixelData* QmDX8Renderer::CaptureTarget(const QmPixelRect* pkRect) {
    // The shot comes from the back buffer even while a texture is the current target.
    const std::int64_t iW = m_kBackBuffer.m_uiWidth, iH = m_kBackBuffer.m_uiHeight;
    if (!m_kBackBuffer.m_pkColor || !m_kBackBuffer.m_pkFormat) return nullptr;
    std::int64_t iLeft = 0, iTop = 0, iWidth = iW, iHeight = iH;
    if (pkRect) {
        if (pkRect->m_iLeft < 0 || pkRect->m_iTop < 0 || pkRect->m_iLeft >= iW || pkRect->m_iTop >= iH) return nullptr;
        iLeft = pkRect->m_iLeft;
        iTop = pkRect->m_iTop;
        // Right and bottom are inclusive, hence + 1, and 64-bit arithmetic keeps that from
        // overflowing. In a 640 wide buffer, left 600 and right 699 ask for 100 columns and get
        // 40. An inverted rectangle ends up at zero or less and is refused below.
        iWidth = std::min<std::int64_t>(std::int64_t(pkRect->m_iRight) - iLeft + 1, iW - iLeft);
        iHeight = std::min<std::int64_t>(std::int64_t(pkRect->m_iBottom) - iTop + 1, iH - iTop);
        if (iWidth <= 0 || iHeight <= 0) return nullptr;
    }
    QmPixelData* pkImage =
        new QmPixelData(std::uint32_t(iWidth), std::uint32_t(iHeight), m_kBackBuffer.m_pkFormat->GetFormat(), 1);
    // A RECT excludes its right and bottom edges, unlike QmPixelRect.
    const RECT kLock{std::int32_t(iLeft), std::int32_t(iTop), std::int32_t(iLeft + iWidth),
                     std::int32_t(iTop + iHeight)};
    D3DLOCKED_RECT kLocked;
    if (FAILED(m_kBackBuffer.m_pkColor->LockRect(&kLocked, &kLock, D3DLOCK_READONLY))) {
        delete pkImage;  // nobody holds it yet
        return nullptr;
    }
    const std::size_t uiRowBytes = std::size_t(iWidth) * pkImage->GetPixelStride();
    // Rows are copied singly because the surface's pitch may be larger than the row's pixels,
    // while the image is packed without gaps.
    for (std::int64_t y = 0; y < iHeight; ++y)
        std::memcpy(pkImage->GetPixels() + std::size_t(y) * uiRowBytes,
                    static_cast<const std::uint8_t*>(kLocked.pBits) + std::size_t(y) * std::size_t(kLocked.Pitch),
                    uiRowBytes);
    m_kBackBuffer.m_pkColor->UnlockRect();
    return pkImage;
}

void QmDX8Renderer::BlitToTarget(QmBltSource* pkSource, const QmPixelRect* pkRect, int iX, int iY) {
    // The source's surface, prepared on first use.
    if (!pkSource || !m_pkDevice) return;
    QmDX8BltSourceData* pkData = QmDX8BltSourceData::Find(pkSource, this);
    // PrepareBltSource reports only success, so the new record has to be looked up again.
    if (!pkData && PrepareBltSource(pkSource)) pkData = QmDX8BltSourceData::Find(pkSource, this);
    if (!pkData || !pkData->Surface() || !m_kBackBuffer.m_pkColor) return;
    // The source rectangle cut to the source.
    const std::int64_t iW = pkData->GetWidth(), iH = pkData->GetHeight();
    std::int64_t l = 0, t = 0, r = iW, b = iH;
    if (pkRect) {
        // Each edge is clamped by itself, so a rectangle partly outside is trimmed, not refused as
        // in CaptureTarget. The destination point does not move with the trimmed edge.
        l = std::clamp<std::int64_t>(pkRect->m_iLeft, 0, iW);
        t = std::clamp<std::int64_t>(pkRect->m_iTop, 0, iH);
        r = std::clamp<std::int64_t>(std::int64_t(pkRect->m_iRight) + 1, 0, iW);
        b = std::clamp<std::int64_t>(std::int64_t(pkRect->m_iBottom) + 1, 0, iH);
    }
    // Cut to the back buffer. A destination outside it (or a region left empty) copies
    // nothing: the device must never be asked to write beyond the back buffer.
    const std::int64_t iTargetW = m_kBackBuffer.m_uiWidth, iTargetH = m_kBackBuffer.m_uiHeight;
    if (iX < 0 || iY < 0 || iX >= iTargetW || iY >= iTargetH) return;
    // With a target 640 wide, iX = 600, l = 10 and r = 110, r becomes 10 + 40 = 50, so 40 columns
    // are copied.
    r = std::min(r, l + (iTargetW - iX));
    b = std::min(b, t + (iTargetH - iY));
    if (r <= l || b <= t) return;
    // The copy.
    const RECT kSource{std::int32_t(l), std::int32_t(t), std::int32_t(r), std::int32_t(b)};
    const POINT kAt{iX, iY};
    // CopyRects neither stretches nor converts, so the surface must already have the back buffer's
    // format.
    m_pkDevice->CopyRects(pkData->Surface(), &kSource, 1, m_kBackBuffer.m_pkColor, &kAt);
}

bool QmDX8Renderer::PrepareBltSource(QmBltSource* pkSource) {
    if (!pkSource || !m_pkDevice) return false;
    // Looking first keeps repeated calls from adding a second record to the same source.
    return QmDX8BltSourceData::Find(pkSource, this) || QmDX8BltSourceData::Create(pkSource, this);
}

void QmDX8Renderer::DropAllBltSourceData() {
    for (QmBltSource* pkSource = QmBltSource::ListHead(); pkSource; pkSource = pkSource->GetListNext()) {
        QmDX8BltSourceData* pkData = QmDX8BltSourceData::Find(pkSource, this);
        if (!pkData) continue;
        QmBltSourceRendererData* pkPrevious = nullptr;
        // The list is linked one way, so unlinking needs a walk to find the predecessor. The walk
        // ends because Find has just returned a record of this source.
        for (QmBltSourceRendererData* pk = pkSource->GetRendererData(); pk != pkData; pk = pk->m_pkNextRecord)
            pkPrevious = pk;
        if (pkPrevious) pkPrevious->m_pkNextRecord = pkData->m_pkNextRecord;
        else pkSource->SetRendererData(pkData->m_pkNextRecord);
        pkData->m_pkNextRecord = nullptr;
        delete pkData;
    }
}

// --- Texture data -------------------------------------------------------------------------------

bool QmDX8Renderer::PreloadTexture(QmSourceTexture* pkTexture, int /*iA*/, int /*iB*/) {
    if (!pkTexture || !m_pkDevice || !m_spTextureBinder) return false;
    bool bCreated = false;
    bool bMipmapped = false;
    // The two flags only satisfy the call; success is judged by the texture pointer alone.
    return m_spTextureBinder->GetD3DTexture(pkTexture, bCreated, bMipmapped) != nullptr;
}

bool QmDX8Renderer::DropTextureData(QmTexture* pkTexture) {
    QmTextureRendererData* pkData = pkTexture ? pkTexture->GetRendererData() : nullptr;
    if (!pkData) return true;
    // This takes the record at the head of the list, whichever renderer it belongs to;
    // DropOwnRecord is the one that picks out this renderer's.
    pkTexture->SetRendererData(pkData->m_pkNextRecord);
    pkData->m_pkNextRecord = nullptr;  // destroy this record alone
    delete pkData;
    return true;
}

bool QmDX8Renderer::DropAllTextureData(QmTexture* /*pkTexture*/) {
    for (QmTexture* pkTexture = QmTexture::ListHead(); pkTexture; pkTexture = pkTexture->GetListNext())
        DropTextureData(pkTexture);
    return true;
}

void QmDX8Renderer::DropAllRecords() {
    // Only this renderer's records: another renderer's stay with their textures.
    for (QmTexture* pkTexture = QmTexture::ListHead(); pkTexture; pkTexture = pkTexture->GetListNext())
        DropOwnRecord(pkTexture);
}

void QmDX8Renderer::DropOwnRecord(QmTexture* pkTexture) {
    QmDX8TextureRecord* pkRecord = QmDX8TextureRecord::Find(pkTexture, this);
    if (!pkRecord) return;
    QmTextureRendererData* pkPrevious = nullptr;
    for (QmTextureRendererData* pk = pkTexture->GetRendererData(); pk != pkRecord; pk = pk->m_pkNextRecord)
        pkPrevious = pk;
    // Without a predecessor the record is the head, so the texture itself must be pointed at the
    // next one. Records of other renderers stay linked.
    if (pkPrevious) pkPrevious->m_pkNextRecord = pkRecord->m_pkNextRecord;
    else pkTexture->SetRendererData(pkRecord->m_pkNextRecord);
    pkRecord->m_pkNextRecord = nullptr;
    delete pkRecord;
}

bool QmDX8Renderer::PrepareTexture(QmSourceTexture* pkTexture) {
    if (!pkTexture || !m_pkDevice) return false;
    // A cube map also arrives as a QmSourceTexture, so it is sorted out before the plain path
    // could give it the wrong kind of record.
    if (auto* pkCube = QmDynamicCast<QmSourceCubeMap>(pkTexture)) return PrepareSourceCubeMap(pkCube);
    if (!QmDX8TextureRecord::Find(pkTexture, this)) QmDX8SourceTextureData::Create(pkTexture, this);
    return true;
}

bool QmDX8Renderer::PrepareSourceCubeMap(QmSourceCubeMap* pkCubeMap) {
    if (!pkCubeMap || !m_pkDevice) return false;
    return QmDX8TextureRecord::Find(pkCubeMap, this) || QmDX8SourceCubeMapData::Create(pkCubeMap, this);
}

bool QmDX8Renderer::PrepareRenderedTexture(QmTexture* pkTexture) {
    if (!pkTexture || !m_pkDevice) return false;
    return QmDX8TextureRecord::Find(pkTexture, this) || QmDX8RenderedTextureData::Create(pkTexture, this);
}

bool QmDX8Renderer::PrepareRenderedCubeMap(QmTexture* pkTexture) {
    if (!pkTexture || !m_pkDevice) return false;
    return QmDX8TextureRecord::Find(pkTexture, this) || QmDX8RenderedCubeMapData::Create(pkTexture, this);
}

// --- Texture data bookkeeping -------------------------------------------------------------------

QmDX8TextureBinder* QmDX8Renderer::GetTextureBinder() const { return m_spTextureBinder; }

QmDX8TexturePipelineManager* QmDX8Renderer::GetPipelineManager() const { return m_spPipeline; }

QmImageConverter* QmDX8Renderer::ImageConverter() {
    // The installed converter is looked up on every call, so one installed later takes over. The
    // fallback is created on first need and then shared by all renderers.
    if (QmImageConverter* pkInstalled = QmImageConverter::GetInstalled()) return pkInstalled;
    static QmRef<QmImageConverter> s_spOwn = new QmDevImageConverter;
    return s_spOwn;
}

QmDX8PixelFormat* QmDX8Renderer::ChooseSourceTextureFormat(const QmPixelFormat& kSource,
                                                           const QmTexture::FormatPrefs& kPrefs) {
    QmImageConverter* pkConverter = ImageConverter();
    return QmDX8FormatChoice::ChooseSourceTextureFormat(
        kSource, kPrefs, m_aapkFormats[TABLE_TEXTURE],
        [pkConverter](const QmPixelFormat& kDest, const QmPixelFormat& kFrom) {
            // The chooser passes the destination first, but CanConvert expects the source first,
            // so the arguments are swapped here.
            return pkConverter->CanConvert(kFrom, kDest);
        });
}

// The list stores bare pointers and does not check for duplicates, so a texture has to be
// forgotten before it is destroyed.
void QmDX8Renderer::RememberRenderedTexture(QmTexture* pkTexture) { m_kRenderedTextures.push_back(pkTexture); }

void QmDX8Renderer::ForgetRenderedTexture(QmTexture* pkTexture) {
    // Removes every matching entry; a texture that is not listed is no error.
    std::erase(m_kRenderedTextures, pkTexture);
}

void QmDX8Renderer::RememberRenderedCubeMap(QmTexture* pkTexture) { m_kRenderedCubeMaps.push_back(pkTexture); }

void QmDX8Renderer::ForgetRenderedCubeMap(QmTexture* pkTexture) {
    std::erase(m_kRenderedCubeMaps, pkTexture);
}

void QmDX8Renderer::TargetGoing(const QmDX8TargetData* pkTarget) {
    if (!pkTarget || m_pkCurrentTarget != pkTarget) return;
    // The dying target is current, possibly inside a frame where SetRenderTarget refuses:
    // point the renderer at its back-buffer record directly, so nothing reads the freed one.
    m_pkCurrentTarget = &m_kBackBuffer;
    if (m_pkDevice && m_kBackBuffer.m_pkColor)
        m_pkDevice->SetRenderTarget(m_kBackBuffer.m_pkColor, m_kBackBuffer.m_pkDepthStencil);
}

void QmDX8Renderer::UnbindTexture(const IDirect3DBaseTexture8* pkTexture) {
    if (!m_pkGeometry || !pkTexture) return;
    // One texture can be bound to several stages, so the loop checks them all instead of stopping
    // at the first match.
    for (std::uint32_t s = 0; s < QmDX8DeviceStateCache::STAGES; ++s)
        if (m_pkGeometry->m_spStates->GetTexture(s) == pkTexture) m_pkGeometry->m_spStates->SetTexture(s, nullptr);
}
