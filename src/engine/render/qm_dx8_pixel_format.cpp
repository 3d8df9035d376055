/*
 * Translates between the engine's pixel format descriptions and Direct3D 8 format codes, and picks
 * the device format for a texture. Going to a code and back can lose detail, because several
 * descriptions share one code and several codes share one description. TableEntryFormat gives the
 * numbered slots their meaning, and the preference lists in both choosers are written in those
 * slot numbers, so the numbering and the lists must change together. One chooser takes the first
 * slot that is present; the other also asks a callback whether the source can be converted to it.
 */
#include "engine/render/qm_dx8_pixel_format.h"

#include <initializer_list>
#include <vector>

#include "engine/render/qm_dx8_diagnostics.h"
#include "platform/d3d8/d3d8_types.h"

QmDX8PixelFormat::QmDX8PixelFormat(const QmPixelFormat& kFormat, std::uint32_t uiIndex)
    : m_kFormat(kFormat), m_uiIndex(uiIndex) {
    // Runs in the body because GetD3DFormat reads m_kFormat, which the initialiser list has set by
    // now. A description without a match stores D3DFMT_UNKNOWN.
    m_uiD3DFormat = GetD3DFormat();
}

std::uint32_t QmDX8PixelFormat::GetD3DFormat() const {
    const std::uint32_t uiBits = m_kFormat.GetBits();
    // The green width is enough to tell the 16-bit layouts apart. A green mask of 0x07E0 has six
    // bits and means 5-6-5, 0x03E0 has five and means 5-5-5, and 0x00F0 has four and means
    // 4-4-4-4.
    const std::uint32_t uiGreenBits = m_kFormat.ChannelBits(1);
    switch (m_kFormat.GetKind()) {
        case QmPixelFormat::KIND_RGB:
            if (uiBits == 8) return D3DFMT_UNKNOWN;
            if (uiBits == 16) return uiGreenBits == 6 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
            // Reached for every depth other than 8 and 16, so 24-bit and 32-bit RGB both become
            // the 32-bit code.
            return D3DFMT_X8R8G8B8;
        case QmPixelFormat::KIND_RGBA:
            if (uiBits == 8) return D3DFMT_UNKNOWN;
            if (uiBits == 16) {
                // Five, six and five bits fill all 16, so this code has no alpha even though the
                // kind is RGBA.
                if (uiGreenBits == 6) return D3DFMT_R5G6B5;
                return uiGreenBits == 4 ? D3DFMT_A4R4G4B4 : D3DFMT_A1R5G5B5;
            }
            // The message does not stop the conversion: the caller still gets a usable code, but
            // one without alpha.
            if (uiBits == 24) {
                QmDX8Diagnostics::DebuggerOutput("QmDX8PixelFormat> 24Bit ILLEGAL!");
                return D3DFMT_X8R8G8B8;
            }
            return D3DFMT_A8R8G8B8;
        case QmPixelFormat::KIND_PALETTE:
        // Both palette kinds share one code, so whether the palette had alpha cannot be read back
        // from it; SetFromD3DFormat passes false for it.
        case QmPixelFormat::KIND_PALETTE_ALPHA:
            return D3DFMT_P8;
        case QmPixelFormat::KIND_DXT1: return D3DFMT_DXT1;
        case QmPixelFormat::KIND_DXT3: return D3DFMT_DXT3;
        case QmPixelFormat::KIND_DXT5: return D3DFMT_DXT5;
        case QmPixelFormat::KIND_BUMP: return uiBits == 16 ? D3DFMT_V8U8 : D3DFMT_UNKNOWN;
        case QmPixelFormat::KIND_BUMP_LUMA:
            if (uiBits == 16) return D3DFMT_L6V5U5;
            return uiBits == 32 ? D3DFMT_X8L8V8U8 : D3DFMT_UNKNOWN;
        default: return D3DFMT_UNKNOWN;
    }
}

// Keeps the given code unchanged and rebuilds the description from it. The index becomes 0 for
// every format, so afterwards it does not tell which table slot the format matches.
void QmDX8PixelFormat::SetFromD3DFormat(std::uint32_t uiD3DFormat) {
    m_uiIndex = 0;
    m_uiD3DFormat = uiD3DFormat;
    switch (uiD3DFormat) {
        // The 24-bit code gets the same 32-bit description as X8R8G8B8; only m_uiD3DFormat still
        // tells them apart.
        case D3DFMT_R8G8B8:
        case D3DFMT_X8R8G8B8: m_kFormat = QmPixelFormat(0xFF0000, 0x00FF00, 0x0000FF, 0, 32); break;
        case D3DFMT_R5G6B5: m_kFormat = QmPixelFormat(0xF800, 0x07E0, 0x001F, 0, 16); break;
        case D3DFMT_X1R5G5B5: m_kFormat = QmPixelFormat(0x7C00, 0x03E0, 0x001F, 0, 16); break;
        // Differs from the case above only in the alpha mask: 0x8000 claims the top bit that
        // X1R5G5B5 leaves unused.
        case D3DFMT_A1R5G5B5: m_kFormat = QmPixelFormat(0x7C00, 0x03E0, 0x001F, 0x8000, 16); break;
        case D3DFMT_A4R4G4B4: m_kFormat = QmPixelFormat(0x0F00, 0x00F0, 0x000F, 0xF000, 16); break;
        case D3DFMT_P8: m_kFormat = QmPixelFormat::Palette(false); break;
        case D3DFMT_V8U8: m_kFormat = QmPixelFormat::Bump(0xFF, 0xFF00, 0, 16); break;
        // The masks are U, V and luminance from the low bits up: five, five and six bits, together
        // 0xFFFF. V8U8 passes 0 as its third mask because it has no luminance.
        case D3DFMT_L6V5U5: m_kFormat = QmPixelFormat::Bump(0x001F, 0x03E0, 0xFC00, 16); break;
        case D3DFMT_X8L8V8U8: m_kFormat = QmPixelFormat::Bump(0xFF, 0xFF00, 0xFF0000, 32); break;
        case D3DFMT_DXT1: m_kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT1); break;
        case D3DFMT_DXT3: m_kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT3); break;
        case D3DFMT_DXT5: m_kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT5); break;
        // Serves A8R8G8B8 and also every code not listed, such as D3DFMT_L8 or a depth format. For
        // those the description does not match the code, so test m_uiD3DFormat when the difference
        // matters.
        default: m_kFormat = QmPixelFormat(0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, 32); break;
    }
}

// Slots 0 to 2 have no alpha, 3 to 5 have it, 8 to 10 are compressed and 11 to 13 are bump
// formats. On false kFormat is left untouched, so check the result before using it.
bool QmDX8PixelFormat::TableEntryFormat(std::uint32_t uiIndex, QmPixelFormat& kFormat) {
    switch (uiIndex) {
        case 0: kFormat = QmPixelFormat(0x7C00, 0x03E0, 0x001F, 0, 16); return true;
        case 1: kFormat = QmPixelFormat(0xF800, 0x07E0, 0x001F, 0, 16); return true;
        case 2: kFormat = QmPixelFormat(0xFF0000, 0x00FF00, 0x0000FF, 0, 32); return true;
        case 3: kFormat = QmPixelFormat(0x7C00, 0x03E0, 0x001F, 0x8000, 16); return true;
        case 4: kFormat = QmPixelFormat(0x0F00, 0x00F0, 0x000F, 0xF000, 16); return true;
        case 5: kFormat = QmPixelFormat(0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, 32); return true;
        case 8: kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT1); return true;
        case 9: kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT3); return true;
        case 10: kFormat = QmPixelFormat::FromKind(QmPixelFormat::KIND_DXT5); return true;
        case 11: kFormat = QmPixelFormat::Bump(0xFF, 0xFF00, 0, 16); return true;
        case 12: kFormat = QmPixelFormat::Bump(0x001F, 0x03E0, 0xFC00, 16); return true;
        case 13: kFormat = QmPixelFormat::Bump(0xFF, 0xFF00, 0xFF0000, 32); return true;
        default: return false;  // 6 and 7 are never filled
    }
}

// Returns string literals, which the caller must not free. Code 0 gives "D3DFMT_UNKNOWN", while a
// code missing from the list gives plain "UNKNOWN".
const char* QmDX8PixelFormat::GetFormatName(std::uint32_t uiD3DFormat) {
    switch (uiD3DFormat) {
        case D3DFMT_UNKNOWN: return "D3DFMT_UNKNOWN";
        case D3DFMT_R8G8B8: return "D3DFMT_R8G8B8";
        case D3DFMT_A8R8G8B8: return "D3DFMT_A8R8G8B8";
        case D3DFMT_X8R8G8B8: return "D3DFMT_X8R8G8B8";
        case D3DFMT_R5G6B5: return "D3DFMT_R5G6B5";
        case D3DFMT_X1R5G5B5: return "D3DFMT_X1R5G5B5";
        case D3DFMT_A1R5G5B5: return "D3DFMT_A1R5G5B5";
        case D3DFMT_A4R4G4B4: return "D3DFMT_A4R4G4B4";
        case D3DFMT_R3G3B2: return "D3DFMT_R3G3B2";
        case D3DFMT_A8: return "D3DFMT_A8";
        case D3DFMT_A8R3G3B2: return "D3DFMT_A8R3G3B2";
        case D3DFMT_X4R4G4B4: return "D3DFMT_X4R4G4B4";
        case D3DFMT_A8P8: return "D3DFMT_A8P8";
        case D3DFMT_P8: return "D3DFMT_P8";
        case D3DFMT_L8: return "D3DFMT_L8";
        case D3DFMT_A8L8: return "D3DFMT_A8L8";
        case D3DFMT_A4L4: return "D3DFMT_A4L4";
        case D3DFMT_V8U8: return "D3DFMT_V8U8";
        case D3DFMT_L6V5U5: return "D3DFMT_L6V5U5";
        case D3DFMT_X8L8V8U8: return "D3DFMT_X8L8V8U8";
        case D3DFMT_Q8W8V8U8: return "D3DFMT_Q8W8V8U8";
        case D3DFMT_V16U16: return "D3DFMT_V16U16";
        case D3DFMT_W11V11U10: return "D3DFMT_W11V11U10";
        case D3DFMT_D16_LOCKABLE: return "D3DFMT_D16_LOCKABLE";
        case D3DFMT_D32: return "D3DFMT_D32";
        case D3DFMT_D15S1: return "D3DFMT_D15S1";
        case D3DFMT_D24S8: return "D3DFMT_D24S8";
        case D3DFMT_D24X8: return "D3DFMT_D24X8";
        case D3DFMT_D24X4S4: return "D3DFMT_D24X4S4";
        case D3DFMT_D16: return "D3DFMT_D16";
        case D3DFMT_VERTEXDATA: return "D3DFMT_VERTEXDATA";
        case D3DFMT_INDEX16: return "D3DFMT_INDEX16";
        case D3DFMT_INDEX32: return "D3DFMT_INDEX32";
        case D3DFMT_DXT1: return "D3DFMT_DXT1";
        case D3DFMT_DXT2: return "D3DFMT_DXT2";
        case D3DFMT_YUY2: return "D3DFMT_YUY2";
        case D3DFMT_DXT3: return "D3DFMT_DXT3";
        case D3DFMT_DXT4: return "D3DFMT_DXT4";
        case D3DFMT_DXT5: return "D3DFMT_DXT5";
        case D3DFMT_UYVY: return "D3DFMT_UYVY";
        default: return "UNKNOWN";
    }
}

int QmDX8PixelFormat::GetFormatBitDepth(std::uint32_t uiD3DFormat) { return VykD3D8::FormatBitDepth(uiD3DFormat); }

namespace QmDX8FormatChoice {

namespace {
// The order of the list is the order of preference, and null means none of its slots is present.
// The lists reach slot 13, so the table needs at least 14 entries.
QmDX8PixelFormat* FirstPresent(std::initializer_list<int> kEntries, QmDX8FormatTable& apkTable) {
    for (int iEntry : kEntries)
        if (apkTable[iEntry]) return apkTable[iEntry];
    return nullptr;
}
}  // namespace

// Chooses from the preferences alone, without looking at a source format. LAYOUT_BUMP has no case
// here and ends in null.
QmDX8PixelFormat* ChooseTextureFormat(const QmTexture::FormatPrefs& kPrefs, QmDX8FormatTable& apkTable) {
    int iLayout = kPrefs.m_eLayout;
    if (iLayout == QmTexture::LAYOUT_DEFAULT) iLayout = QmTexture::LAYOUT_COLOR32;
    // The default alpha format is chosen as multibit alpha; the literal rule answered null for
    // every layout, which left such textures without any device format.
    int iAlpha = kPrefs.m_eAlphaMode;
    if (iAlpha == QmTexture::ALPHA_FORMAT_DEFAULT) iAlpha = QmTexture::ALPHA_FORMAT_MULTIBIT;
    // With other values rejected, the last return in each case below can only mean 2. The modes
    // are compared as plain numbers, so the lists depend on the enum's values.
    if (iAlpha < 0 || iAlpha > 2) return nullptr;
    switch (iLayout) {
        case QmTexture::LAYOUT_PALETTE8:
            // Null slots are passed over. If only 2 and 5 are present, then 6, 8, 1 and 0 are
            // skipped and slot 2, X8R8G8B8, is returned.
            if (iAlpha == 0) return FirstPresent({6, 8, 1, 0, 2, 5, 3, 4}, apkTable);
            if (iAlpha == 1) return FirstPresent({7, 8, 3, 4, 5}, apkTable);
            return FirstPresent({7, 9, 4, 5}, apkTable);
        case QmTexture::LAYOUT_COLOR16:
            if (iAlpha == 0) return FirstPresent({1, 0, 2, 5, 3, 4}, apkTable);
            // The lists for alpha leave out slots 0 to 2, so a table holding only opaque formats
            // gives null instead of silently dropping the alpha.
            if (iAlpha == 1) return FirstPresent({3, 4, 5}, apkTable);
            return FirstPresent({4, 5}, apkTable);
        case QmTexture::LAYOUT_COLOR32:
            if (iAlpha == 0) return FirstPresent({2, 5, 1, 0, 3, 4}, apkTable);
            if (iAlpha == 1) return FirstPresent({5, 3, 4}, apkTable);
            return FirstPresent({5, 4}, apkTable);
        case QmTexture::LAYOUT_COMPRESSED:
            if (iAlpha == 0) return FirstPresent({8, 1, 0, 2, 5, 3, 4}, apkTable);
            // DXT1 can store one-bit alpha, so slot 8 leads here; multibit alpha starts at slot 9,
            // DXT3, instead.
            if (iAlpha == 1) return FirstPresent({8, 3, 4, 5}, apkTable);
            return FirstPresent({9, 4, 5}, apkTable);
        default:
            return nullptr;
    }
}

// Builds a preference list from the source kind and the wanted layout, then returns the first
// present slot the callback accepts.
QmDX8PixelFormat* ChooseSourceTextureFormat(const QmPixelFormat& kSource, const QmTexture::FormatPrefs& kPrefs,
                                            QmDX8FormatTable& apkTable, const CanConvertFn& kCanConvert) {
    const int iLayout = kPrefs.m_eLayout;
    // Only the one-bit mode is singled out; every other alpha mode, the default included, uses the
    // multibit order.
    const bool bOneBit = kPrefs.m_eAlphaMode == QmTexture::ALPHA_FORMAT_1BIT;
    const int iKind = kSource.GetKind();
    std::vector<int> kList;
    auto Add = [&kList](std::initializer_list<int> kEntries) {
        for (int iEntry : kEntries) kList.push_back(iEntry);  // (insert trips a false overflow warning)
    };
    // Compressed slots go in front only when that layout was asked for, and uncompressed ones
    // follow as a fallback. Compressed with one-bit alpha gives 8, 9, 10, 5, 3, 4; otherwise
    // compressed gives 9, 10, 8, 5, 4, 3.
    auto AddAsRgba = [&] {
        if (iLayout == QmTexture::LAYOUT_COMPRESSED) bOneBit ? Add({8, 9, 10}) : Add({9, 10, 8});
        if (iLayout != QmTexture::LAYOUT_COLOR16)
            bOneBit ? Add({5, 3, 4}) : Add({5, 4, 3});
        else
            bOneBit ? Add({3, 4, 5}) : Add({4, 5, 3});
    };
    // Only an explicit 16-bit or 32-bit layout forces a compressed source to be unpacked. The
    // default layout is not remapped here, so a DXT source may keep its own format under it.
    const bool bMayKeepCompressed = iLayout != QmTexture::LAYOUT_COLOR16 && iLayout != QmTexture::LAYOUT_COLOR32;

    // The bump layout overrides the source kind, so even an RGBA image gets bump slots. RGBA and
    // luminance sources try slot 13 first because it has room for luminance.
    if (iLayout == QmTexture::LAYOUT_BUMP) {
        if (iKind == QmPixelFormat::KIND_BUMP_LUMA || iKind == QmPixelFormat::KIND_RGBA)
            Add({13, 12, 11});
        else
            Add({11, 13, 12});
    } else {
        switch (iKind) {
            case QmPixelFormat::KIND_RGB:
            case QmPixelFormat::KIND_PALETTE:
                if (iLayout == QmTexture::LAYOUT_COMPRESSED) Add({8, 9, 10});
                iLayout == QmTexture::LAYOUT_COLOR16 ? Add({1, 0, 2, 5}) : Add({2, 5, 1, 0});
                // The low-depth alpha formats come last for opaque sources, tried only when
                // nothing better fits.
                Add({3, 4});
                break;
            case QmPixelFormat::KIND_DXT1:
                // Puts the source's own format first. Under the compressed layout AddAsRgba adds
                // slot 8 again, which costs at most a repeated check.
                if (bMayKeepCompressed) Add({8});
                AddAsRgba();
                break;
            case QmPixelFormat::KIND_DXT3:
                if (bMayKeepCompressed) Add({9});
                AddAsRgba();
                break;
            case QmPixelFormat::KIND_DXT5:
                if (bMayKeepCompressed) Add({10});
                AddAsRgba();
                break;
            case QmPixelFormat::KIND_RGBA:
            case QmPixelFormat::KIND_PALETTE_ALPHA:
                AddAsRgba();
                break;
            case QmPixelFormat::KIND_BUMP: Add({11, 13, 12}); break;
            case QmPixelFormat::KIND_BUMP_LUMA: Add({12, 13, 11}); break;
            // Reached only outside the bump layout, which accepts any source kind.
            default: return nullptr;
        }
    }
    for (int iEntry : kList) {
        QmDX8PixelFormat* pkFormat = apkTable[iEntry];
        // The callback takes the destination first and the source second. Without a callback
        // nothing is accepted and the result is null, even if the table is full.
        if (pkFormat && kCanConvert && kCanConvert(pkFormat->GetFormat(), kSource)) return pkFormat;
    }
    return nullptr;
}

}  // namespace QmDX8FormatChoice
