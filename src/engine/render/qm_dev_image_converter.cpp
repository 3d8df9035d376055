/*
 * Loads images through an ordered set of file readers and converts pixel data between formats.
 * CanConvert judges by the formats alone; Convert decompresses, adds mip-maps, tries the reusable
 * image, derives a bump map and fills a new image, in that order, then drops what it made on the
 * way. Much of the pixel work is passed on to QmPixelConversion, while the code here picks formats
 * and manages lifetimes. Results are raw pointers that may be an object the caller passed in, so
 * compare before deleting. Failure gives null or false.
 */
#include "engine/render/qm_dev_image_converter.h"

#include <cstring>

#include "engine/render/qm_pixel_conversion.h"

// The arguments are the red, green, blue and alpha masks, then the bits per pixel. This format and
// the next hold red in the low five bits, whereas ARGB1555 holds blue there; an X in the name goes
// with an alpha mask of 0.
const QmPixelFormat QmDevImageConverter::XBGR1555(0x001F, 0x03E0, 0x7C00, 0, 16);
const QmPixelFormat QmDevImageConverter::ABGR1555(0x001F, 0x03E0, 0x7C00, 0x8000, 16);
const QmPixelFormat QmDevImageConverter::RGB565(0xF800, 0x07E0, 0x001F, 0, 16);
const QmPixelFormat QmDevImageConverter::ARGB1555(0x7C00, 0x03E0, 0x001F, 0x8000, 16);
const QmPixelFormat QmDevImageConverter::ARGB4444(0x0F00, 0x00F0, 0x000F, 0xF000, 16);
const QmPixelFormat QmDevImageConverter::XRGB8888(0x00FF0000, 0x0000FF00, 0x000000FF, 0, 32);
const QmPixelFormat QmDevImageConverter::ARGB8888(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 32);
// Equal in value to RGB565 and ARGB4444 but separate objects, so formats returned by the
// FindDestinationFormat methods must be compared by value, not by address.
const QmPixelFormat QmDevImageConverter::RGB565_B(0xF800, 0x07E0, 0x001F, 0, 16);
const QmPixelFormat QmDevImageConverter::ARGB4444_B(0x0F00, 0x00F0, 0x000F, 0xF000, 16);

namespace {
bool KindIn(const QmPixelFormat& k, std::initializer_list<int> kKinds) {
    for (int i : kKinds)
        if (k.GetKind() == i) return true;
    return false;
}
bool BitsIn16To32(const QmPixelFormat& k) { return k.GetBits() == 16 || k.GetBits() == 24 || k.GetBits() == 32; }

// Temporaries of a conversion: deleted unless somebody holds them or they are the caller's.
void DropTemporary(QmPixelData* pk, const QmPixelData* pkKeep1, const QmPixelData* pkKeep2) {
    // A fresh result also has count 0, so the count alone would not spare it; it has to be passed
    // as one of the two kept pointers.
    if (pk && pk != pkKeep1 && pk != pkKeep2 && pk->GetRefCount() == 0) delete pk;
}
}  // namespace

QmDevImageConverter::QmDevImageConverter() {
    // Asked in this order.
    m_kReaders.push_back(std::make_unique<QmSceneImageReader>());
    m_kReaders.push_back(std::make_unique<QmTgaFileReader>());
    m_kReaders.push_back(std::make_unique<QmSgiFileReader>());
    m_kReaders.push_back(std::make_unique<QmDdsFileReader>());
    m_kReaders.push_back(std::make_unique<QmBmpFileReader>());
    // These pointers only borrow from m_kReaders, which owns the readers. Its growth does not move
    // the readers themselves, but removing one there would leave its pointer here dangling.
    for (const auto& up : m_kReaders) m_kReaderOrder.push_back(up.get());
}

QmDevImageConverter::~QmDevImageConverter() = default;

bool QmDevImageConverter::QueryImage(const char* pcFileName, QmPixelFormat& kFormat, bool& bMipmapped,
                                     std::uint32_t& uiWidth, std::uint32_t& uiHeight) {
    return QueryWith(m_kReaderOrder, pcFileName, kFormat, bMipmapped, uiWidth, uiHeight);
}

QmPixelData* QmDevImageConverter::LoadImage(const char* pcFileName, QmPixelData* pkReusable) {
    return LoadWith(m_kReaderOrder, pcFileName, pkReusable);
}

bool QmDevImageConverter::CanConvert(const QmPixelFormat& kSource, const QmPixelFormat& kDest) {
    using F = QmPixelFormat;
    // Comes before the compressed check, so a compressed format still converts to itself while
    // every other compressed target is refused.
    if (kSource == kDest) return true;
    if (kDest.IsCompressed()) return false;
    // A 24-bit target must have green in the middle byte and red in either outer one, which admits
    // RGB and BGR order and nothing else.
    if (kDest.GetBits() == 24 &&
        (kDest.GetMask(1) != 0xFF00 || (kDest.GetMask(0) != 0xFF && kDest.GetMask(0) != 0xFF0000)))
        return false;
    if (kSource == F::INDEXED_8 || kSource == F::INDEXED_ALPHA_8)
        return kDest == F::INDEXED_8 || kDest == F::INDEXED_ALPHA_8 ||
               (KindIn(kDest, {F::KIND_RGB, F::KIND_RGBA}) && BitsIn16To32(kDest));
    if (kSource == F::COLOR_24 || kSource == F::COLOR_ALPHA_32 || kSource.IsCompressed())
        return KindIn(kDest, {F::KIND_RGB, F::KIND_RGBA, F::KIND_BUMP, F::KIND_BUMP_LUMA}) && BitsIn16To32(kDest);
    if (kSource == F::BUMP_16 || kSource == F::BUMP_LUMA_32)
        return KindIn(kDest, {F::KIND_BUMP, F::KIND_BUMP_LUMA}) && BitsIn16To32(kDest);
    // A source format that none of the branches names converts only to itself, through the
    // equality check at the top.
    return false;
}

bool QmDevImageConverter::ConvertLevels(QmPixelData& kDest, const QmPixelData& kSource, std::uint32_t uiLevel) {
    return QmPixelConversion::ConvertLevels(kDest, kSource, uiLevel);
}

// Returns pkReusable or a new image, and null on failure. Equal formats still give a copy unless
// pkReusable is used, so the result can be changed without touching pkSource, provided the two are
// not the same object.
QmPixelData* QmDevImageConverter::Convert(QmPixelData* pkSource, const QmPixelFormat& kFormat, QmPixelData* pkReusable,
                                          bool bGenerateMipmaps) {
    using F = QmPixelFormat;
    if (!pkSource) return nullptr;
    QmPixelData* pkDecoded = nullptr;
    QmPixelData* pkChain = nullptr;
    QmPixelData* pkBump = nullptr;
    // Exits taken once an intermediate exists go through here. pkReusable is spared as well as the
    // result, because BuildMipChain is given it and may hand it back.
    auto Finish = [&](QmPixelData* pkResult) {
        for (QmPixelData* pk : {pkBump, pkChain, pkDecoded}) DropTemporary(pk, pkResult, pkReusable);
        return pkResult;
    };

    // A compressed source of another kind is decompressed first.
    if (pkSource->GetPixelFormat().IsCompressed() && pkSource->GetPixelFormat().GetKind() != kFormat.GetKind()) {
        // Kinds are compared, so DXT1 to DXT1 keeps its blocks while DXT1 to an RGB format is
        // decoded.
        pkDecoded = DecodeDxt(*pkSource);
        if (!pkDecoded) return nullptr;
        pkSource = pkDecoded;
    }
    // A mip-map chain when asked for and the source has none; a source that cannot be
    // mip-mapped stays as it is.
    if (bGenerateMipmaps && pkSource->GetNumMipmapLevels() < 2 &&
        KindIn(kFormat, {F::KIND_RGB, F::KIND_RGBA, F::KIND_BUMP, F::KIND_BUMP_LUMA})) {
        // Built before any bump map is derived, so DeriveBumpMap further down receives the image
        // with its chain.
        pkChain = BuildMipChain(*pkSource, pkReusable);
        if (pkChain) pkSource = pkChain;
    }
    // The reusable pixel data when it fits.
    if (pkReusable && pkReusable->GetPixelFormat() == kFormat &&
        (!bGenerateMipmaps || pkReusable->GetNumMipmapLevels() >= 2) &&
        (pkReusable == pkSource || ConvertLevels(*pkReusable, *pkSource, ALL_LEVELS))) {
        // The object stays the same while its pixels may differ, so the change has to be marked
        // for whoever already uses it.
        pkReusable->MarkAsChanged();
        return Finish(pkReusable);
    }
    // A new pixel data; bump destinations derive their bump map first.
    if (KindIn(kFormat, {F::KIND_BUMP, F::KIND_BUMP_LUMA}) &&
        (pkSource->GetPixelFormat() == F::COLOR_24 || pkSource->GetPixelFormat() == F::COLOR_ALPHA_32)) {
        pkBump = DeriveBumpMap(*pkSource, kFormat);
        if (!pkBump) return Finish(nullptr);
        pkSource = pkBump;
    }
    // By now pkSource may be the decoded, chained or bump image, so size and level count follow
    // the steps above and not the caller's original.
    QmPixelData* pkNew = new QmPixelData(pkSource->GetWidth(), pkSource->GetHeight(), kFormat, pkSource->GetNumMipmapLevels());
    if (!ConvertLevels(*pkNew, *pkSource, ALL_LEVELS)) {
        // Finish does not know pkNew, so it is deleted here before the intermediates are dropped.
        delete pkNew;
        return Finish(nullptr);
    }
    return Finish(pkNew);
}

// Returns the address of a static format, which the caller must not delete, or null for a layout
// without a case here. Alpha counts only if the preferences allow it: LAYOUT_COLOR16 with alpha
// gives ABGR1555, and the same with ALPHA_FORMAT_NONE gives XBGR1555. LAYOUT_COLOR32 has one
// answer either way.
const QmPixelFormat* QmDevImageConverter::FindDestinationFormatA(const QmTexture::FormatPrefs& kPrefs, bool bWantAlpha) {
    const bool bAlpha = bWantAlpha && kPrefs.m_eAlphaMode != QmTexture::ALPHA_FORMAT_NONE;
    switch (kPrefs.m_eLayout) {
        case QmTexture::LAYOUT_COLOR32: return &QmPixelFormat::COLOR_ALPHA_32;
        case QmTexture::LAYOUT_COLOR16: return bAlpha ? &ABGR1555 : &XBGR1555;
        case QmTexture::LAYOUT_PALETTE8: return bAlpha ? &QmPixelFormat::INDEXED_ALPHA_8 : &QmPixelFormat::INDEXED_8;
        case QmTexture::LAYOUT_DEFAULT: return bAlpha ? &QmPixelFormat::COLOR_ALPHA_32 : &QmPixelFormat::COLOR_24;
        default: return nullptr;
    }
}

// Never returns null: a layout that is neither palette nor small gets a 32-bit format.
// LAYOUT_COMPRESSED is answered with 16 bits, like LAYOUT_COLOR16. The alpha mode matters only for
// small layouts with alpha, where it decides between one and four alpha bits.
const QmPixelFormat* QmDevImageConverter::FindDestinationFormatB(const QmTexture::FormatPrefs& kPrefs, bool bWantAlpha) {
    if (kPrefs.m_eLayout == QmTexture::LAYOUT_PALETTE8)
        return bWantAlpha ? &QmPixelFormat::INDEXED_ALPHA_8 : &QmPixelFormat::INDEXED_8;
    const bool bSmall = kPrefs.m_eLayout == QmTexture::LAYOUT_COLOR16 || kPrefs.m_eLayout == QmTexture::LAYOUT_COMPRESSED;
    if (bWantAlpha) {
        if (!bSmall) return &ARGB8888;
        return kPrefs.m_eAlphaMode == QmTexture::ALPHA_FORMAT_1BIT ? &ARGB1555 : &ARGB4444;
    }
    return bSmall ? &RGB565 : &XRGB8888;
}

// Does not read the alpha mode. LAYOUT_PALETTE8 gives the same format with and without alpha, and
// a layout without a case gives null.
const QmPixelFormat* QmDevImageConverter::FindDestinationFormatC(const QmTexture::FormatPrefs& kPrefs, bool bWantAlpha) {
    switch (kPrefs.m_eLayout) {
        case QmTexture::LAYOUT_PALETTE8: return &QmPixelFormat::INDEXED_8;
        case QmTexture::LAYOUT_COLOR16: return bWantAlpha ? &ARGB4444_B : &RGB565_B;
        case QmTexture::LAYOUT_DEFAULT: return bWantAlpha ? &QmPixelFormat::COLOR_ALPHA_32 : &QmPixelFormat::COLOR_24;
        case QmTexture::LAYOUT_COLOR32: return &QmPixelFormat::COLOR_ALPHA_32;
        default: return nullptr;
    }
}

// Choices 1, 2 and 3 pick the format table A, B or C; 0 hands the image back untouched and any
// other number gives null. The result is either pkPixelData itself or a new image, and pkPixelData
// is not deleted in either case, so the caller has to tell the two apart.
QmPixelData* QmDevImageConverter::ConvertByChoice(int iChoice, const QmTexture::FormatPrefs& kPrefs,
                                                  QmPixelData* pkPixelData) {
    if (iChoice == 0 || !pkPixelData) return pkPixelData;
    const QmPixelFormat& kFormat = pkPixelData->GetPixelFormat();
    const bool bPalette = kFormat.GetKind() == QmPixelFormat::KIND_PALETTE || kFormat.GetKind() == QmPixelFormat::KIND_PALETTE_ALPHA;
    // A palette format shows its alpha by its kind; for other formats the width of channel 3, the
    // alpha mask, decides.
    const bool bWantAlpha = kFormat.GetKind() == QmPixelFormat::KIND_PALETTE_ALPHA || (!bPalette && kFormat.ChannelBits(3) != 0);
    const QmPixelFormat* pkDest = iChoice == 1   ? FindDestinationFormatA(kPrefs, bWantAlpha)
                                  : iChoice == 2 ? FindDestinationFormatB(kPrefs, bWantAlpha)
                                  : iChoice == 3 ? FindDestinationFormatC(kPrefs, bWantAlpha)
                                                 : nullptr;
    if (!pkDest) return nullptr;
    // No copy is made when the image already has the wanted format.
    if (*pkDest == kFormat) return pkPixelData;
    if (!CanConvert(kFormat, *pkDest)) return nullptr;
    QmPixelData* pkNew = new QmPixelData(pkPixelData->GetWidth(), pkPixelData->GetHeight(), *pkDest,
                                         pkPixelData->GetNumMipmapLevels());
    if (!ConvertLevels(*pkNew, *pkPixelData, ALL_LEVELS)) {
        delete pkNew;
        return nullptr;
    }
    return pkNew;
}

// Builds one image from a file per level. The first file sets size and format; the base level of
// file i must have that format and as many bytes as level i of the result. For a 64x64 COLOR_24
// image the first file holds 12288 bytes of pixels and the second, at 32x32, 3072. One file that
// does not match fails the whole call.
QmPixelData* QmDevImageConverter::AssembleLevelsFromFiles(const char* const* ppcFileNames, std::uint32_t uiLevels) {
    if (!ppcFileNames || !ppcFileNames[0]) return nullptr;
    QmPixelFormat kFormat;
    bool bMipmapped = false;
    std::uint32_t uiWidth = 0, uiHeight = 0;
    if (!QueryImage(ppcFileNames[0], kFormat, bMipmapped, uiWidth, uiHeight)) return nullptr;
    if (uiWidth == 0 || uiHeight == 0) return nullptr;
    QmPixelData* pkResult = new QmPixelData(uiWidth, uiHeight, kFormat, uiLevels);
    // With no levels asked for, the image is returned as constructed, after the first file was
    // queried but without loading it.
    if (uiLevels == 0) return pkResult;
    bool bNamesLeft = true;
    for (std::uint32_t i = 0; i < uiLevels; ++i) {
        // Once a null name is met the flag stays false, so the array is not read beyond its
        // terminator. A list shorter than uiLevels therefore ends in null.
        bNamesLeft = bNamesLeft && ppcFileNames[i];
        QmRef<QmPixelData> spLevel = bNamesLeft ? LoadImage(ppcFileNames[i], nullptr) : nullptr;
        if (!spLevel || spLevel->GetPixelFormat() != kFormat || spLevel->GetSizeInBytes(0) != pkResult->GetSizeInBytes(i)) {
            delete pkResult;
            return nullptr;
        }
        std::memcpy(pkResult->GetPixels() + pkResult->GetLevelOffset(i), spLevel->GetPixels(), pkResult->GetSizeInBytes(i));
        // The palette is copied because the level image goes away at the end of this pass. Only
        // the first file's palette is taken, so the indices of later levels are looked up in it.
        if (i == 0 && spLevel->GetPalette()) pkResult->SetPalette(new QmPalette(*spLevel->GetPalette()));
    }
    return pkResult;
}

bool QmDevImageConverter::MultiplyAlpha(QmPixelData& kPixelData, std::uint8_t ucAlpha) {
    const float fScale = float(ucAlpha) * (1.0f / 255.0f);
    // The cast cuts off the fraction: with ucAlpha 128 an alpha of 200 becomes 100.39 and is
    // stored as 100.
    auto Scale = [fScale](std::uint8_t& uc) { uc = static_cast<std::uint8_t>(float(uc) * fScale); };
    if (kPixelData.GetPixelFormat() == QmPixelFormat::INDEXED_ALPHA_8) {
        // Without a palette there is nothing to scale, which is a success only for 255, where
        // nothing would change anyway.
        if (ucAlpha == 255 || !kPixelData.GetPalette()) return ucAlpha == 255 || kPixelData.GetPalette();
        // The alpha sits in the palette, so the pixel indices stay as they are and the palette is
        // what gets marked as changed.
        for (std::uint32_t e = 0; e < QmPalette::ENTRY_COUNT; ++e) Scale(kPixelData.GetPalette()->GetEntries()[e].m_ucAlpha);
        kPixelData.GetPalette()->MarkAsChanged();
        return true;
    }
    if (kPixelData.GetPixelFormat() != QmPixelFormat::COLOR_ALPHA_32) return false;
    if (ucAlpha == 255) return true;
    for (std::uint32_t i = 0; i < kPixelData.GetNumMipmapLevels(); ++i) {
        std::uint8_t* puc = kPixelData.GetPixels() + kPixelData.GetLevelOffset(i);
        const std::uint64_t n = std::uint64_t(kPixelData.GetWidth(i)) * kPixelData.GetHeight(i);
        // Checked before writing, since the loop touches 4 bytes for each of the n pixels.
        if (n * 4 > kPixelData.GetSizeInBytes(i)) return false;
        for (std::uint64_t p = 0; p < n; ++p) Scale(puc[p * 4 + 3]);
    }
    kPixelData.MarkAsChanged();
    return true;
}

// Rearranges interleaved colours into three planes per level, all reds, then greens, then blues,
// each scaled by fScale / 255. With fScale 64 a value of 100 becomes 25. The caller keeps
// pkPixelData and receives a new image, or null on failure.
QmPixelData* QmDevImageConverter::SplitColorPlanes(QmPixelData* pkPixelData, float fScale) {
    if (!pkPixelData) return nullptr;
    QmPixelData* pkColor = pkPixelData;
    if (pkPixelData->GetPixelFormat() != QmPixelFormat::COLOR_24) {
        if (!CanConvert(pkPixelData->GetPixelFormat(), QmPixelFormat::COLOR_24)) return nullptr;
        // Mip-maps are requested only if the source has them, so a source with a single level
        // stays at one.
        pkColor = Convert(pkPixelData, QmPixelFormat::COLOR_24, nullptr, pkPixelData->GetNumMipmapLevels() > 1);
        if (!pkColor) return nullptr;
    }
    const std::uint32_t uiLevels = pkColor->GetNumMipmapLevels();
    QmPixelData* pkPlanes = new QmPixelData(pkColor->GetWidth(), pkColor->GetHeight(),
                                            QmPixelFormat::FromKind(QmPixelFormat::KIND_RGB_PLANAR), uiLevels);
    const float fFactor = fScale * (1.0f / 255.0f);
    for (std::uint32_t i = 0; pkPlanes && i < uiLevels; ++i) {
        const std::uint64_t n = std::uint64_t(pkColor->GetWidth(i)) * pkColor->GetHeight(i);
        if (pkColor->GetWidth(i) != pkPlanes->GetWidth(i) || pkColor->GetHeight(i) != pkPlanes->GetHeight(i) ||
            n * 3 > pkColor->GetSizeInBytes(i) || n * 3 > pkPlanes->GetSizeInBytes(i)) {
            // Leaves the loop instead of returning, so that the converted copy is still dropped
            // below.
            delete pkPlanes;
            pkPlanes = nullptr;
            break;
        }
        const std::uint8_t* s = pkColor->GetPixels() + pkColor->GetLevelOffset(i);
        std::uint8_t* d = pkPlanes->GetPixels() + pkPlanes->GetLevelOffset(i);
        // With n = 4, the green of pixel 1 moves from s[4] to d[5].
        for (std::uint64_t p = 0; p < n; ++p)
            for (std::uint64_t c = 0; c < 3; ++c) d[c * n + p] = static_cast<std::uint8_t>(float(s[p * 3 + c]) * fFactor);
    }
    // When no conversion was needed pkColor is the caller's own image, and passing pkPixelData as
    // a kept pointer protects it.
    DropTemporary(pkColor, pkPixelData, pkPlanes);
    return pkPlanes;
}

QmPixelData* QmDevImageConverter::DeriveBumpMap(const QmPixelData& kSource, const QmPixelFormat& /*kDest*/) {
    return QmPixelConversion::DeriveBumpMap(kSource);
}

QmPixelData* QmDevImageConverter::BuildMipChain(QmPixelData& kSource, QmPixelData* pkReusable) {
    return QmPixelConversion::BuildMipChain(kSource, pkReusable);
}

QmPixelData* QmDevImageConverter::DecodeDxt(const QmPixelData& kSource) { return QmPixelConversion::DecodeDxt(kSource); }
