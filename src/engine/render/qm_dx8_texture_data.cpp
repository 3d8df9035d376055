// Device texture data of the DX8 renderer: source textures and cube maps uploaded from their
// images, rendered textures and cube maps made as render targets.
#include "engine/render/qm_dx8_texture_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/qm_dx8_diagnostics.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_image_converter.h"
#include "engine/render/qm_source_cube_map.h"
#include "engine/render/qm_source_texture.h"

namespace {

// The format must contain exactly one %s, which receives the result's name. Text beyond 255
// characters is cut off.
std::string WithName(const char* pcFormat, HRESULT hr) {
    char acText[256];
    std::snprintf(acText, sizeof(acText), pcFormat, QmDX8ResultName(hr));
    return acText;
}

// The format must take a %d and then a %s, in that order; the level is cast to int to match the
// %d.
std::string WithLevelAndName(const char* pcFormat, std::uint32_t uiLevel, HRESULT hr) {
    char acText[256];
    std::snprintf(acText, sizeof(acText), pcFormat, int(uiLevel), QmDX8ResultName(hr));
    return acText;
}

// A power of two has a single bit set, so clearing the lowest set bit leaves nothing: 8 & 7 is 0,
// while 6 & 5 is 4. Zero is ruled out separately because it would pass the bit test.
bool IsPowerOfTwo(std::uint32_t ui) { return ui != 0 && (ui & (ui - 1)) == 0; }

// The image of a source texture or face: read from its platform file name when it has one, else
// its pixel data.
QmRef<QmPixelData> ImageOf(const char* pcOpenName, QmPixelData* pkPixels) {
    // A file name takes precedence: when there is one, the pixel data is not used as a fallback,
    // not even when no converter is installed.
    if (pcOpenName) {
        QmImageConverter* pkConverter = QmDX8Renderer::ImageConverter();
        return pkConverter ? pkConverter->LoadImage(pcOpenName, nullptr) : nullptr;
    }
    return pkPixels;
}

}  // namespace

// Gives static text that is never null and must not be freed. The cast to unsigned is needed
// because HRESULT is signed and these failure codes have the top bit set.
const char* QmDX8ResultName(HRESULT hr) {
    switch (std::uint32_t(hr)) {
        case 0x80004005u: return "E_FAIL";
        case 0x8007000Eu: return "E_OUTOFMEMORY";
        case 0x80070057u: return "E_INVALIDARG";
        case 0x8876017Cu: return "D3DERR_OUTOFVIDEOMEMORY";
        case 0x88760818u: return "D3DERR_WRONGTEXTUREFORMAT";
        case 0x88760819u: return "D3DERR_UNSUPPORTEDCOLOROPERATION";
        case 0x8876081Au: return "D3DERR_UNSUPPORTEDCOLORARG";
        case 0x8876081Bu: return "D3DERR_UNSUPPORTEDALPHAOPERATION";
        case 0x8876081Cu: return "D3DERR_UNSUPPORTEDALPHAARG";
        case 0x8876081Du: return "D3DERR_TOOMANYOPERATIONS";
        case 0x8876081Eu: return "D3DERR_CONFLICTINGTEXTUREFILTER";
        case 0x8876081Fu: return "D3DERR_UNSUPPORTEDFACTORVALUE";
        case 0x88760821u: return "D3DERR_CONFLICTINGRENDERSTATE";
        case 0x88760822u: return "D3DERR_UNSUPPORTEDTEXTUREFILTER";
        case 0x88760826u: return "D3DERR_CONFLICTINGTEXTUREPALETTE";
        case 0x88760827u: return "D3DERR_DRIVERINTERNALERROR";
        case 0x88760866u: return "D3DERR_NOTFOUND";
        case 0x88760867u: return "D3DERR_MOREDATA";
        case 0x88760868u: return "D3DERR_DEVICELOST";
        case 0x88760869u: return "D3DERR_DEVICENOTRESET";
        case 0x8876086Au: return "D3DERR_NOTAVAILABLE";
        case 0x8876086Bu: return "D3DERR_INVALIDDEVICE";
        case 0x8876086Cu: return "D3DERR_INVALIDCALL";
        default: return "UNKNOWN!";
    }
}

// --- Common record ------------------------------------------------------------------------------

QmDX8TextureRecord* QmDX8TextureRecord::Find(const QmTexture* pkTexture, const QmDX8Renderer* pkRenderer) {
    // Records of several renderers can hang on one texture as a linked chain. The dynamic_cast
    // passes over records of other types, and the owner comparison passes over those of other
    // renderers.
    for (QmTextureRendererData* pk = pkTexture ? pkTexture->GetRendererData() : nullptr; pk; pk = pk->m_pkNextRecord) {
        auto* pkRecord = dynamic_cast<QmDX8TextureRecord*>(pk);
        if (pkRecord && pkRecord->m_pkOwnerRenderer == pkRenderer) return pkRecord;
    }
    return nullptr;
}

// Links the record behind the existing ones, so theirs stay reachable. Call it once per record: a
// second call would find this record at the end and link it to itself, and chain walks would never
// finish.
void QmDX8TextureRecord::AppendToOwner() {
    QmTextureRendererData* pkLast = m_pkOwnerTexture->GetRendererData();
    if (!pkLast) {
        m_pkOwnerTexture->SetRendererData(this);
        return;
    }
    while (pkLast->m_pkNextRecord) pkLast = pkLast->m_pkNextRecord;
    pkLast->m_pkNextRecord = this;
}

// --- Source textures ----------------------------------------------------------------------------

QmDX8SourceTextureData::~QmDX8SourceTextureData() {
    // The texture is unbound while this record's reference still keeps it alive; only then is that
    // reference given up.
    m_pkOwnerRenderer->UnbindTexture(m_pkDeviceTexture);
    if (m_pkDeviceTexture) m_pkDeviceTexture->Release();
    m_pkDeviceTexture = nullptr;
}

// Reads the device format and the mip-map flag from this record, so both must be set before the
// call. Null comes back when there is no converter or no image.
QmPixelData* QmDX8SourceTextureData::ConvertForDevice(QmPixelData* pkImage) const {
    QmImageConverter* pkConverter = QmDX8Renderer::ImageConverter();
    if (!pkConverter || !pkImage) return nullptr;
    return pkConverter->Convert(pkImage, m_kDeviceFormat.GetFormat(), pkImage, m_bWithMipmaps);
}

// Builds and links the record for a source texture. It returns a record on every path, so callers
// must check for the device texture and not just for the record.
QmDX8SourceTextureData* QmDX8SourceTextureData::Create(QmSourceTexture* pkTexture, QmDX8Renderer* pkRenderer) {
    // The data and the image.
    auto* pkData = new QmDX8SourceTextureData(pkTexture, pkRenderer);
    QmRef<QmPixelData> spImage = ImageOf(pkTexture->GetPlatformSpecificFilename(), pkTexture->GetSourcePixelData());
    // The device format, or the replacement image.
    QmDX8PixelFormat* pkFormat = nullptr;
    // Both sides must be powers of two, though they may differ: 256 x 128 goes on to the format
    // choice, 300 x 256 does not.
    if (spImage && IsPowerOfTwo(spImage->GetWidth(0)) && IsPowerOfTwo(spImage->GetHeight(0)))
        pkFormat = pkRenderer->ChooseSourceTextureFormat(spImage->GetPixelFormat(), pkTexture->GetFormatPrefs());
    // Image and format are replaced together, so the size, revision and conversion below all
    // describe the replacement and never mix with the rejected image.
    if (!pkFormat) {
        spImage = pkRenderer->GetDefaultTexture(QmDX8Renderer::TABLE_TEXTURE);
        pkFormat = pkRenderer->GetDefaultFormat(QmDX8Renderer::TABLE_TEXTURE);
    }
    if (!spImage || !pkFormat) {
        // The empty record is linked as well, so a later Find for this renderer meets it instead
        // of reporting that nothing was made.
        pkData->AppendToOwner();
        return pkData;  // no texture format at all: the data stays without a device texture
    }
    // Format, size, mip-maps, conversion.
    pkData->m_uiImageChangeCount = spImage->GetRevisionID();
    pkData->m_kDeviceFormat = *pkFormat;
    pkData->m_uiWidth = spImage->GetWidth(0);
    pkData->m_uiHeight = spImage->GetHeight(0);
    // MIPMAP_ON asks for mip-maps outright, MIPMAP_DEFAULT follows the global setting, and other
    // modes go without. This has to be settled before the conversion, which generates the levels.
    const int iMipmaps = pkTexture->GetFormatPrefs().m_eMipmapMode;
    pkData->m_bWithMipmaps =
        iMipmaps == QmTexture::MIPMAP_ON || (iMipmaps == QmTexture::MIPMAP_DEFAULT && QmTexture::ms_bDefaultMipmaps);
    QmRef<QmPixelData> spConverted = pkData->ConvertForDevice(spImage);
    // The device texture and its levels.
    if (spConverted && pkData->CreateSurf(*spConverted)) pkData->CopyDataToSurface(*spConverted);
    // Palette, size, chain.
    if (spImage->GetPalette()) pkData->TrackPalette(spImage->GetPalette());
    if (spConverted) pkData->m_uiSizeInBytes = spConverted->GetTotalSizeInBytes();
    pkData->AppendToOwner();
    return pkData;
}

// Uses the size and format already stored in the record and takes the level count from the
// converted image, so the texture has a level for each one to be copied. In the managed pool
// Direct3D keeps a system-memory copy and restores the texture itself after a device reset.
bool QmDX8SourceTextureData::CreateSurf(const QmPixelData& kConverted) {
    m_uiLevels = kConverted.GetNumMipmapLevels();
    const HRESULT hr = m_pkOwnerRenderer->GetDevice()->CreateTexture(
        m_uiWidth, m_uiHeight, m_uiLevels, 0, m_kDeviceFormat.GetStoredD3DFormat(), D3DPOOL_MANAGED, &m_pkDeviceTexture);
    if (FAILED(hr)) {
        // The null marks the record as having no texture, so the destructor and the copy loop
        // leave it alone.
        m_pkDeviceTexture = nullptr;
        QmDX8Diagnostics::Warning(WithName("QmDX8SourceTextureData::CreateSurf> Failed CreateImageSurface - %s\n", hr));
        return false;
    }
    return true;
}

// Copies as many levels as m_uiLevels says; the converted image must have at least that many.
void QmDX8SourceTextureData::CopyDataToSurface(const QmPixelData& kConverted) {
    for (std::uint32_t uiLevel = 0; uiLevel < m_uiLevels && m_pkDeviceTexture; ++uiLevel) {
        IDirect3DSurface8* pkSurface = nullptr;
        const HRESULT hr = m_pkDeviceTexture->GetSurfaceLevel(uiLevel, &pkSurface);
        if (FAILED(hr)) {
            QmDX8Diagnostics::Warning(WithLevelAndName(
                "QmDX8SourceTextureData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", uiLevel, hr));
            // A texture with some levels missing is dropped entirely. The null pointer tells the
            // rest of the class that there is nothing to bind.
            m_pkDeviceTexture->Release();
            m_pkDeviceTexture = nullptr;
            return;
        }
        UploadLevel(kConverted, uiLevel, pkSurface);
        // GetSurfaceLevel added a reference to the surface, which is given back here for each
        // level.
        pkSurface->Release();
    }
}

// Copies one mip level into a device surface, for flat textures and cube faces alike. If the
// description or the lock fails, that level keeps its old contents and the caller is not told.
void QmDX8SourceTextureData::UploadLevel(const QmPixelData& kPixels, std::uint32_t uiLevel,
                                         IDirect3DSurface8* pkSurface) {
    D3DSURFACE_DESC kDesc;
    HRESULT hr = pkSurface->GetDesc(&kDesc);
    if (FAILED(hr)) {
        QmDX8Diagnostics::Warning(WithName("QmDX8SourceTextureData::CopyDataToSurface> Failed GetDesc - %s", hr));
        return;
    }
    D3DLOCKED_RECT kLocked;
    if (FAILED(pkSurface->LockRect(&kLocked, nullptr, 0))) return;
    const std::uint8_t* pucSource = kPixels.GetPixels() + kPixels.GetLevelOffset(uiLevel);
    const std::uint32_t uiLevelBytes = kPixels.GetSizeInBytes(uiLevel);
    // Bytes in one tightly packed source row, so 64 pixels of 2 bytes give 128. The device's pitch
    // may be larger because rows can be padded.
    const std::uint32_t uiRowBytes = kPixels.GetWidth(uiLevel) * kPixels.GetPixelStride();
    const int iKind = kPixels.GetPixelFormat().GetKind();
    // DXT data is stored in rows of 4 x 4 blocks, so width times stride does not describe a row of
    // it, and such levels are copied whole.
    const bool bCompressed =
        iKind == QmPixelFormat::KIND_DXT1 || iKind == QmPixelFormat::KIND_DXT3 || iKind == QmPixelFormat::KIND_DXT5;
    auto* pucDest = static_cast<std::uint8_t*>(kLocked.pBits);
    if (bCompressed || std::uint32_t(kLocked.Pitch) == uiRowBytes) {
        // One block; never past what either side holds.
        std::memcpy(pucDest, pucSource, std::min<std::size_t>(uiLevelBytes, kDesc.Size ? kDesc.Size : uiLevelBytes));
    } else {
        // With padded rows, source and destination advance by different steps: for 6-byte rows and
        // a pitch of 8, row 2 is read at byte 12 and written at byte 16. Taking the smaller height
        // and the smaller row size keeps the copy inside both buffers.
        const std::uint32_t uiRows = std::min(kDesc.Height, kPixels.GetHeight(uiLevel));
        for (std::uint32_t y = 0; y < uiRows; ++y)
            std::memcpy(pucDest + std::size_t(y) * std::uint32_t(kLocked.Pitch), pucSource + std::size_t(y) * uiRowBytes,
                        std::min<std::uint32_t>(uiRowBytes, std::uint32_t(kLocked.Pitch)));
    }
    pkSurface->UnlockRect();
}

// Answers whether the palette is new or has changed since the last call, and remembers it in the
// same step. Asking again about the same state gives false, so the caller must act on the first
// answer.
bool QmDX8SourceTextureData::TrackPalette(QmPalette* pkPalette) {
    if (!pkPalette) return false;
    if (pkPalette == m_spHeldPalette && pkPalette->GetRevisionID() == m_uiPaletteChangeCount) return false;
    m_spHeldPalette = pkPalette;
    m_uiPaletteChangeCount = pkPalette->GetRevisionID();
    return true;
}

// Brings the device texture up to date with the pixel data held in memory. Files are not read
// again: a texture without pixel data returns at once.
void QmDX8SourceTextureData::Refresh() {
    auto* pkTexture = static_cast<QmSourceTexture*>(m_pkOwnerTexture);
    QmPixelData* pkPixels = pkTexture->GetSourcePixelData();
    if (!pkPixels) return;
    // The palette has its own revision. Changing its colours leaves the pixel revision as it was,
    // yet the converted image can differ, so either change leads to a new conversion.
    const bool bPalette = pkPixels->GetPalette() && TrackPalette(pkPixels->GetPalette());
    if (!bPalette && pkPixels->GetRevisionID() == m_uiImageChangeCount) return;
    QmRef<QmPixelData> spConverted = ConvertForDevice(pkPixels);
    // The revision is noted even when the conversion failed, so the same image is not converted
    // again on each call but only after its next change.
    m_uiImageChangeCount = pkPixels->GetRevisionID();
    if (!spConverted || !m_pkDeviceTexture) return;
    // Levels beyond what the device texture has are not copied.
    m_uiLevels = std::min(m_uiLevels, spConverted->GetNumMipmapLevels());
    CopyDataToSurface(*spConverted);
}

// --- Source cube maps ---------------------------------------------------------------------------

QmDX8SourceCubeMapData::~QmDX8SourceCubeMapData() {
    m_pkOwnerRenderer->UnbindTexture(m_pkDeviceCubeTexture);
    if (m_pkDeviceCubeTexture) m_pkDeviceCubeTexture->Release();
    m_pkDeviceCubeTexture = nullptr;
}

// The cube texture must exist on entry. On failure the whole cube texture is released and set to
// null, not just this face, so callers going through the faces must test the pointer again before
// the next one.
bool QmDX8SourceCubeMapData::UploadFace(std::uint32_t uiFace, const QmPixelData& kConverted) {
    for (std::uint32_t uiLevel = 0; uiLevel < m_uiLevels; ++uiLevel) {
        IDirect3DSurface8* pkSurface = nullptr;
        const HRESULT hr = m_pkDeviceCubeTexture->GetCubeMapSurface(uiFace, uiLevel, &pkSurface);
        if (FAILED(hr)) {
            QmDX8Diagnostics::Warning(WithLevelAndName(
                "QmDX8SourceCubeMapData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", uiLevel, hr));
            m_pkDeviceCubeTexture->Release();
            m_pkDeviceCubeTexture = nullptr;
            return false;
        }
        // Levels the converted face does not have are passed over and keep what they held.
        if (uiLevel < kConverted.GetNumMipmapLevels()) UploadLevel(kConverted, uiLevel, pkSurface);
        pkSurface->Release();
    }
    return true;
}

// Unlike the flat source texture, a cube map gets no replacement image: a missing face, a
// mismatch, or a failed conversion or creation gives null and leaves no record behind.
QmDX8SourceCubeMapData* QmDX8SourceCubeMapData::Create(QmSourceCubeMap* pkCubeMap, QmDX8Renderer* pkRenderer) {
    // Six faces of one square power-of-two size, level count and format.
    QmRef<QmPixelData> aspFace[6];
    for (std::uint32_t f = 0; f < 6; ++f) {
        QmSourceCubeMap::Face eFace = QmSourceCubeMap::Face(f);
        // MakeOpenName hands over an array that is freed below, after ImageOf has used it;
        // deleting null for a face without a file name does nothing.
        const char* pcName = pkCubeMap->GetFaceFilename(eFace) ? QmImageConverter::MakeOpenName(pkCubeMap->GetFaceFilename(eFace)) : nullptr;
        aspFace[f] = ImageOf(pcName, pkCubeMap->GetFacePixelData(eFace));
        delete[] pcName;
        if (!aspFace[f]) return nullptr;
    }
    const QmPixelData& kFirst = *aspFace[0];
    if (kFirst.GetWidth(0) != kFirst.GetHeight(0) || !IsPowerOfTwo(kFirst.GetWidth(0))) return nullptr;
    // A cube texture has one edge length, one level count and one format for all its faces, and
    // these are taken from face 0, so the other five must agree with it.
    for (std::uint32_t f = 1; f < 6; ++f) {
        const QmPixelData& k = *aspFace[f];
        if (k.GetWidth(0) != kFirst.GetWidth(0) || k.GetHeight(0) != kFirst.GetHeight(0) ||
            k.GetNumMipmapLevels() != kFirst.GetNumMipmapLevels() || !(k.GetPixelFormat() == kFirst.GetPixelFormat()))
            return nullptr;
    }
    // Format and mip-maps.
    QmDX8PixelFormat* pkFormat =
        pkRenderer->ChooseSourceTextureFormat(kFirst.GetPixelFormat(), pkCubeMap->GetFormatPrefs());
    if (!pkFormat) return nullptr;
    auto* pkData = new QmDX8SourceCubeMapData(pkCubeMap, pkRenderer);
    pkData->m_kDeviceFormat = *pkFormat;
    pkData->m_uiWidth = pkData->m_uiHeight = kFirst.GetWidth(0);
    const int iMipmaps = pkCubeMap->GetFormatPrefs().m_eMipmapMode;
    // MIPMAP_ON yields mip-maps even when the device cannot use them on cube maps. The level count
    // set further down is then 1, so the extra levels are never uploaded.
    pkData->m_bWithMipmaps = iMipmaps == QmTexture::MIPMAP_ON ||
                             (iMipmaps == QmTexture::MIPMAP_DEFAULT && QmTexture::ms_bDefaultMipmaps &&
                              pkRenderer->SupportsMipmapCubeMaps());
    // Each face converted.
    QmRef<QmPixelData> aspConverted[6];
    // All faces are converted before the device texture is made. The record is not yet linked to
    // the cube map, so deleting it on failure leaves no dangling entry in the chain.
    for (std::uint32_t f = 0; f < 6; ++f) {
        aspConverted[f] = pkData->ConvertForDevice(aspFace[f]);
        if (!aspConverted[f]) {
            delete pkData;
            return nullptr;
        }
        // Each face keeps its own revision, which lets Refresh upload just the faces that changed.
        pkData->m_auiFaceChangeCount[f] = aspFace[f]->GetRevisionID();
        pkData->m_uiSizeInBytes += aspConverted[f]->GetTotalSizeInBytes();
    }
    // The cube texture and its faces.
    pkData->m_uiLevels = pkRenderer->SupportsMipmapCubeMaps() ? aspConverted[0]->GetNumMipmapLevels() : 1;
    const HRESULT hr = pkRenderer->GetDevice()->CreateCubeTexture(pkData->m_uiWidth, pkData->m_uiLevels, 0,
                                                                  pkFormat->GetStoredD3DFormat(), D3DPOOL_MANAGED,
                                                                  &pkData->m_pkDeviceCubeTexture);
    if (FAILED(hr)) {
        pkData->m_pkDeviceCubeTexture = nullptr;
        QmDX8Diagnostics::Warning(WithName("QmDX8SourceCubeMapData::CreateSurf> Failed CreateImageSurface - %s", hr));
        delete pkData;
        return nullptr;
    }
    // UploadFace may drop the cube texture part way, which is why the pointer is tested before
    // each face.
    for (std::uint32_t f = 0; f < 6 && pkData->m_pkDeviceCubeTexture; ++f) pkData->UploadFace(f, *aspConverted[f]);
    // Palette and chain.
    if (kFirst.GetPalette()) pkData->TrackPalette(kFirst.GetPalette());
    // Linking comes last because the failure paths above delete the record, and nothing may point
    // to it by then.
    pkData->AppendToOwner();
    return pkData;
}

// Works from the faces' pixel data in memory; faces without any are skipped and keep their
// uploaded contents.
void QmDX8SourceCubeMapData::Refresh() {
    auto* pkCubeMap = static_cast<QmSourceCubeMap*>(m_pkOwnerTexture);
    bool bPalette = false;
    for (std::uint32_t f = 0; f < 6; ++f) {
        QmPixelData* pkFace = pkCubeMap->GetFacePixelData(QmSourceCubeMap::Face(f));
        if (pkFace) {
            // The palette is taken from the first face that has pixel data, and the answer then
            // stands for all faces.
            bPalette = pkFace->GetPalette() && TrackPalette(pkFace->GetPalette());
            break;
        }
    }
    for (std::uint32_t f = 0; f < 6 && m_pkDeviceCubeTexture; ++f) {
        QmPixelData* pkFace = pkCubeMap->GetFacePixelData(QmSourceCubeMap::Face(f));
        // A changed palette forces every face with pixel data through conversion; otherwise a face
        // is handled only when its own revision has moved.
        if (!pkFace || (!bPalette && pkFace->GetRevisionID() == m_auiFaceChangeCount[f])) continue;
        QmRef<QmPixelData> spConverted = ConvertForDevice(pkFace);
        m_auiFaceChangeCount[f] = pkFace->GetRevisionID();
        if (spConverted) UploadFace(f, *spConverted);
    }
}

// --- Rendered textures --------------------------------------------------------------------------

QmDX8PixelFormat* QmDX8RenderedTextureData::ChooseTargetFormat(const QmTexture* pkTexture, QmDX8Renderer* pkRenderer,
                                                               bool bCube) {
    // Picks the first available entry of the renderer's render-target table, in an order set by
    // the preferences.
    const QmTexture::FormatPrefs& kPrefs = pkTexture->GetFormatPrefs();
    const bool bAlpha = kPrefs.m_eAlphaMode == QmTexture::ALPHA_FORMAT_1BIT ||
                        kPrefs.m_eAlphaMode == QmTexture::ALPHA_FORMAT_MULTIBIT;
    const QmDX8Renderer::TableKind eTable =
        bCube ? QmDX8Renderer::TABLE_RENDER_TARGET_CUBE : QmDX8Renderer::TABLE_RENDER_TARGET;
    std::vector<std::uint32_t> kOrder;
    // A 16-bit wish puts entries 1 and 0 in front of the normal order, so without alpha the
    // sequence is 1, 0, 2, 5, 1, 0, 4, 3. Trying an absent entry twice does no harm.
    if (kPrefs.m_eLayout == QmTexture::LAYOUT_COLOR16) kOrder = {1, 0};
    for (std::uint32_t ui : bAlpha ? std::vector<std::uint32_t>{5, 4, 3, 2, 1, 0} : std::vector<std::uint32_t>{2, 5, 1, 0, 4, 3})
        kOrder.push_back(ui);
    for (std::uint32_t uiEntry : kOrder)
        if (QmDX8PixelFormat* pkFormat = pkRenderer->GetTableFormat(eTable, uiEntry)) return pkFormat;
    return nullptr;
}

// Gives back one reference for each interface the record holds and deletes the record. The
// caller's pointer is passed by reference and set to null, so a second call does nothing.
void QmDX8RenderedTextureData::ReleaseTarget(QmDX8TargetData*& pkTarget) {
    if (!pkTarget) return;
    if (pkTarget->m_pkColor) pkTarget->m_pkColor->Release();
    if (pkTarget->m_pkDepthStencil) pkTarget->m_pkDepthStencil->Release();
    if (pkTarget->m_pkTexture) pkTarget->m_pkTexture->Release();
    delete pkTarget;
    pkTarget = nullptr;
}

// Makes a texture that can be drawn into, together with its target record. Null comes back when no
// format fits, a side is 0, or the texture or its colour surface cannot be had.
QmDX8RenderedTextureData* QmDX8RenderedTextureData::Create(QmTexture* pkTexture, QmDX8Renderer* pkRenderer) {
    // Size and target format.
    QmDX8PixelFormat* pkFormat = ChooseTargetFormat(pkTexture, pkRenderer, false);
    if (!pkFormat || pkTexture->GetWidth() == 0 || pkTexture->GetHeight() == 0) return nullptr;
    IDirect3DDevice8* pkDevice = pkRenderer->GetDevice();
    // The render-target texture.
    IDirect3DTexture8* pkTargetTexture = nullptr;
    // Direct3D 8 accepts render targets only in the default pool. Such resources are not restored
    // by the runtime and must be released before the device is reset.
    HRESULT hr = pkDevice->CreateTexture(pkTexture->GetWidth(), pkTexture->GetHeight(), 1, D3DUSAGE_RENDERTARGET,
                                         pkFormat->GetStoredD3DFormat(), D3DPOOL_DEFAULT, &pkTargetTexture);
    if (FAILED(hr)) {
        QmDX8Diagnostics::Warning(WithName("QmDX8RenderedTextureData::CreateSurf> Failed CreateImageSurface - %s", hr));
        return nullptr;
    }
    auto* pkData = new QmDX8RenderedTextureData(pkTexture, pkRenderer);
    pkData->m_uiWidth = pkTexture->GetWidth();
    pkData->m_uiHeight = pkTexture->GetHeight();
    pkData->m_uiLevels = 1;
    pkData->m_kDeviceFormat = *pkFormat;
    pkData->m_pkTargetTexture = pkTargetTexture;
    // The target record: depth like the device's current depth surface, colour level 0.
    auto* pkTarget = new QmDX8TargetData;
    // Attached to the data straight away, so that deleting the data on the failure path below also
    // frees the target record.
    pkData->m_pkTarget = pkTarget;
    pkTarget->m_uiWidth = pkData->m_uiWidth;
    pkTarget->m_uiHeight = pkData->m_uiHeight;
    pkTarget->m_pkFormat = pkFormat;
    pkTarget->m_pkTexture = pkTargetTexture;
    // The texture has two holders, the data and the target record. The creation reference serves
    // the first and this one the second; the destructor releases both.
    pkTargetTexture->AddRef();
    // This is the default for the colour format. It is overridden when the device has a depth
    // surface whose description can be read, so the new target then gets the same depth format.
    std::uint32_t uiDepthFormat = pkRenderer->GetRenderTargetDepthFormat(pkFormat->GetIndex());
    IDirect3DSurface8* pkCurrentDepth = nullptr;
    if (SUCCEEDED(pkDevice->GetDepthStencilSurface(&pkCurrentDepth)) && pkCurrentDepth) {
        D3DSURFACE_DESC kDesc;
        if (SUCCEEDED(pkCurrentDepth->GetDesc(&kDesc))) uiDepthFormat = kDesc.Format;
        // GetDepthStencilSurface added a reference, and the surface was needed only for its
        // format.
        pkCurrentDepth->Release();
    }
    // A format of 0 means the target goes without a depth surface.
    if (uiDepthFormat)
        pkDevice->CreateDepthStencilSurface(pkData->m_uiWidth, pkData->m_uiHeight, uiDepthFormat, 0,
                                            &pkTarget->m_pkDepthStencil);
    hr = pkTargetTexture->GetSurfaceLevel(0, &pkTarget->m_pkColor);
    if (FAILED(hr)) {
        QmDX8Diagnostics::Warning(
            WithName("QmDX8Renderer::CreateRenderedTextureRendererData> FAILED- GetSurfaceLevel - %s", hr));
        // Cleared so that ReleaseTarget, reached through the destructor, does not release a
        // surface that was never obtained.
        pkTarget->m_pkColor = nullptr;
        delete pkData;
        return nullptr;
    }
    // The chain.
    pkData->AppendToOwner();
    // The renderer is told only once everything has succeeded; the destructor's
    // ForgetRenderedTexture is the counterpart.
    pkRenderer->RememberRenderedTexture(pkTexture);
    return pkData;
}

QmDX8RenderedTextureData::~QmDX8RenderedTextureData() {
    // The record may be the renderer's current target: the renderer goes back to its back
    // buffer first, so it never draws into (or reads) a released surface.
    if (m_pkTarget) m_pkOwnerRenderer->TargetGoing(m_pkTarget);
    ReleaseTarget(m_pkTarget);
    // The target record has already dropped its reference. The data's own one keeps the texture
    // alive until it has been unbound.
    m_pkOwnerRenderer->UnbindTexture(m_pkTargetTexture);
    if (m_pkTargetTexture) m_pkTargetTexture->Release();
    m_pkTargetTexture = nullptr;
    m_pkOwnerRenderer->ForgetRenderedTexture(m_pkOwnerTexture);
}

// Makes a cube texture with one target record per face, so that each side can be drawn into
// separately. The edge length is the texture's width.
QmDX8RenderedCubeMapData* QmDX8RenderedCubeMapData::Create(QmTexture* pkTexture, QmDX8Renderer* pkRenderer) {
    QmDX8PixelFormat* pkFormat = ChooseTargetFormat(pkTexture, pkRenderer, true);
    const std::uint32_t uiEdge = pkTexture->GetWidth();
    if (!pkFormat || uiEdge == 0) return nullptr;
    IDirect3DDevice8* pkDevice = pkRenderer->GetDevice();
    IDirect3DCubeTexture8* pkCube = nullptr;
    HRESULT hr = pkDevice->CreateCubeTexture(uiEdge, 1, D3DUSAGE_RENDERTARGET, pkFormat->GetStoredD3DFormat(),
                                             D3DPOOL_DEFAULT, &pkCube);
    if (FAILED(hr)) {
        QmDX8Diagnostics::Warning(WithName("QmDX8RenderedCubeMapData::CreateSurf> Failed CreateImageSurface - %s", hr));
        return nullptr;
    }
    auto* pkData = new QmDX8RenderedCubeMapData(pkTexture, pkRenderer);
    pkData->m_uiWidth = pkData->m_uiHeight = uiEdge;
    pkData->m_uiLevels = 1;
    pkData->m_kDeviceFormat = *pkFormat;
    pkData->m_pkTargetTexture = pkCube;
    IDirect3DSurface8* pkDepth = nullptr;
    // One 16-bit depth surface serves all six faces, so its contents are shared between them and
    // belong to whichever face was drawn last.
    pkDevice->CreateDepthStencilSurface(uiEdge, pkTexture->GetHeight(), D3DFMT_D16, 0, &pkDepth);
    for (std::uint32_t f = 0; f < 6; ++f) {
        auto* pkTarget = new QmDX8TargetData;
        pkData->m_apkFaces[f] = pkTarget;
        pkTarget->m_uiWidth = pkTarget->m_uiHeight = uiEdge;
        pkTarget->m_pkFormat = pkFormat;
        pkTarget->m_pkTexture = pkCube;
        // One reference per face record, matching the one that ReleaseTarget gives back for each
        // face.
        pkCube->AddRef();
        pkTarget->m_pkDepthStencil = pkDepth;
        // The first face takes over the creation reference and the other five add their own, which
        // makes six to match the six releases.
        if (pkDepth && f > 0) pkDepth->AddRef();
        hr = pkCube->GetCubeMapSurface(f, 0, &pkTarget->m_pkColor);
        // A face without a colour surface is reported and left null while the rest are still set
        // up; the call as a whole does not fail.
        if (FAILED(hr)) {
            pkTarget->m_pkColor = nullptr;
            QmDX8Diagnostics::Warning(
                WithName("QmDX8Renderer::CreateRenderedTextureRendererData> FAILED- GetSurfaceLevel - %s", hr));
        }
    }
    pkData->AppendToOwner();
    pkRenderer->RememberRenderedCubeMap(pkTexture);
    return pkData;
}

QmDX8RenderedCubeMapData::~QmDX8RenderedCubeMapData() {
    m_pkOwnerRenderer->ForgetRenderedCubeMap(m_pkOwnerTexture);
    for (QmDX8TargetData*& pkFace : m_apkFaces) {
        // The renderer must leave this face before its surfaces are released, in case the face is
        // the current target.
        m_pkOwnerRenderer->TargetGoing(pkFace);
        ReleaseTarget(pkFace);
    }
}

// --- Blit sources -------------------------------------------------------------------------------

QmDX8BltSourceData* QmDX8BltSourceData::Find(const QmBltSource* pkSource, const QmDX8Renderer* pkRenderer) {
    // Same walk as for textures: the first record of this type that belongs to the given renderer,
    // or null, also for a null source.
    for (QmBltSourceRendererData* pk = pkSource ? pkSource->GetRendererData() : nullptr; pk; pk = pk->m_pkNextRecord) {
        auto* pkData = dynamic_cast<QmDX8BltSourceData*>(pk);
        if (pkData && pkData->m_pkRenderer == pkRenderer) return pkData;
    }
    return nullptr;
}

// Converts the image to the format of the render target that is current now and puts it on a
// surface of its own. The record keeps that format; a later change of target does not convert it
// again.
QmDX8BltSourceData* QmDX8BltSourceData::Create(QmBltSource* pkSource, QmDX8Renderer* pkRenderer) {
    // The image in the current target's format.
    QmRef<QmPixelData> spImage = ImageOf(pkSource->GetPlatformSpecificFilename(), pkSource->GetPixelData());
    const QmDX8TargetData* pkTarget = pkRenderer->GetCurrentTarget();
    QmImageConverter* pkConverter = QmDX8Renderer::ImageConverter();
    // Without a current target there is no format to convert to, so a target must be set before
    // this is called.
    if (!spImage || !pkTarget || !pkTarget->m_pkFormat || !pkConverter) return nullptr;
    const QmDX8PixelFormat kFormat = *pkTarget->m_pkFormat;
    // Mip-maps are turned off because the surface holds a single level.
    QmRef<QmPixelData> spConverted = pkConverter->Convert(spImage, kFormat.GetFormat(), spImage, false);
    if (!spConverted) return nullptr;
    // The data and its surface.
    auto* pkData = new QmDX8BltSourceData(pkSource, pkRenderer);
    pkData->m_uiWidth = spImage->GetWidth(0);
    pkData->m_uiHeight = spImage->GetHeight(0);
    // If the surface cannot be made, the record is still linked and returned, with a null surface,
    // so users of the record must test for it.
    pkData->CreateSurf(*spConverted, kFormat);
    // At the end of the chain.
    QmBltSourceRendererData* pkLast = pkSource->GetRendererData();
    if (!pkLast) {
        pkSource->SetRendererData(pkData);
    } else {
        while (pkLast->m_pkNextRecord) pkLast = pkLast->m_pkNextRecord;
        pkLast->m_pkNextRecord = pkData;
    }
    return pkData;
}

// Creates the surface and fills it from level 0. Each failure after creation releases the surface
// and clears the pointer, so the record holds either a filled surface or none.
bool QmDX8BltSourceData::CreateSurf(const QmPixelData& kPixels, const QmDX8PixelFormat& kFormat) {
    IDirect3DDevice8* pkDevice = m_pkRenderer->GetDevice();
    HRESULT hr = pkDevice->CreateImageSurface(kPixels.GetWidth(0), kPixels.GetHeight(0), kFormat.GetStoredD3DFormat(),
                                              &m_pkSurface);
    if (FAILED(hr)) {
        m_pkSurface = nullptr;
        QmDX8Diagnostics::Warning(WithName("QmDX8BltSourceData::CreateSurf> Failed CreateImageSurface - %s", hr));
        return false;
    }
    D3DSURFACE_DESC kDesc;
    hr = m_pkSurface->GetDesc(&kDesc);
    if (FAILED(hr)) {
        QmDX8Diagnostics::Warning(WithName("QmDX8BltSourceData::CreateSurf> Failed GetDesc - %s", hr));
        m_pkSurface->Release();
        m_pkSurface = nullptr;
        return false;
    }
    D3DLOCKED_RECT kLocked;
    hr = m_pkSurface->LockRect(&kLocked, nullptr, 0);
    if (FAILED(hr)) {
        QmDX8Diagnostics::Warning(WithName("QmDX8BltSourceData::CreateSurf> Failed kLockRect - %s", hr));
        m_pkSurface->Release();
        m_pkSurface = nullptr;
        return false;
    }
    const std::uint32_t uiRowBytes = kPixels.GetWidth(0) * kPixels.GetPixelStride();
    // Copied row by row because the locked pitch may exceed the packed row size, with both the row
    // count and the row length limited to the smaller side.
    const std::uint32_t uiRows = std::min(kDesc.Height, kPixels.GetHeight(0));
    for (std::uint32_t y = 0; y < uiRows; ++y)
        std::memcpy(static_cast<std::uint8_t*>(kLocked.pBits) + std::size_t(y) * std::uint32_t(kLocked.Pitch),
                    kPixels.GetPixels() + std::size_t(y) * uiRowBytes,
                    std::min<std::uint32_t>(uiRowBytes, std::uint32_t(kLocked.Pitch)));
    // The surface must be unlocked before Direct3D can use it as a copy source.
    m_pkSurface->UnlockRect();
    return true;
}

QmDX8BltSourceData::~QmDX8BltSourceData() {
    if (m_pkSurface) m_pkSurface->Release();
    m_pkSurface = nullptr;
}
