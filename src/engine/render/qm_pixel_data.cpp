/*
 * Sizes, allocates, copies, compares and streams the one buffer that holds an image's mip-map
 * levels. A width and a height per level describe it, with offsets that have one extra entry: a
 * level's size is the difference of two neighbours and the last entry is the total. Constructors
 * and loading call AllocateLevels before they fill these arrays. Loading reads in the order
 * SaveToStream writes and then checks the layout; the palette arrives later, in LinkRefs.
 */
#include "engine/render/qm_pixel_data.h"

#include <bit>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmPixelData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmPixelData)

namespace {
// DXT sides round up to whole 4 x 4 blocks: a 5 x 5 DXT1 level counts as 8 x 8, so 4 blocks or 32
// bytes, and a 1 x 1 level still takes one block. The arithmetic is 64-bit because 65536 x 65536
// at 4 bytes is 2^34, which 32 bits would turn into 0.
std::uint64_t LevelBytes(const QmPixelFormat& kFormat, std::uint32_t uiStride, std::uint64_t uiWidth,
                         std::uint64_t uiHeight) {
    if (kFormat.IsCompressed()) {
        const std::uint64_t uiBlocks = ((uiHeight + 3) & ~3ull) * ((uiWidth + 3) & ~3ull) / 16;
        return uiBlocks * (kFormat.GetKind() == QmPixelFormat::KIND_DXT1 ? 8 : 16);
    }
    return uiWidth * uiHeight * uiStride;
}

std::uint32_t StrideOf(const QmPixelFormat& kFormat) { return kFormat.IsCompressed() ? 0 : kFormat.GetBits() / 8; }
}  // namespace

// Reading m_kFormat here relies on its being declared before m_uiBytesPerPixel. AllocateLevels(0)
// still makes the one offset entry that GetTotalSizeInBytes reads.
QmPixelData::QmPixelData() : m_uiBytesPerPixel(StrideOf(m_kFormat)) { AllocateLevels(0); }

QmPixelData::QmPixelData(std::uint32_t uiWidth, std::uint32_t uiHeight, const QmPixelFormat& kFormat,
                         std::uint32_t uiLevels)
    : m_kFormat(kFormat), m_uiBytesPerPixel(StrideOf(kFormat)) {
    if (uiLevels == 0) uiLevels = FullChainLevels(uiWidth, uiHeight);
    AllocateLevels(uiLevels);
    std::uint64_t uiOffset = 0;
    for (std::uint32_t i = 0; i < uiLevels; ++i) {
        // Sides halve, rounding down, and stop at 1: 16 x 4 is followed by 8 x 2, 4 x 1, 2 x 1 and
        // 1 x 1. The test i < 32 comes first because shifting a 32-bit value by 32 or more is
        // undefined.
        const std::uint32_t uiW = i < 32 && (uiWidth >> i) ? uiWidth >> i : 1;
        const std::uint32_t uiH = i < 32 && (uiHeight >> i) ? uiHeight >> i : 1;
        m_puiLevelWidth[i] = uiW;
        m_puiLevelHeight[i] = uiH;
        m_puiLevelOffset[i] = static_cast<std::uint32_t>(uiOffset);
        uiOffset += LevelBytes(m_kFormat, m_uiBytesPerPixel, uiW, uiH);
    }
    m_puiLevelOffset[uiLevels] = static_cast<std::uint32_t>(uiOffset);
    m_pucImage = new unsigned char[uiOffset ? uiOffset : 1];
}

// The base is default-constructed, so nothing of the other's QmObject part is taken here, and the
// revision starts again at 1.
QmPixelData::QmPixelData(const QmPixelData& kOther)
    : QmObject(), m_kFormat(kOther.m_kFormat), m_uiBytesPerPixel(kOther.m_uiBytesPerPixel) {
    AllocateLevels(kOther.m_uiLevelCount);
    for (std::uint32_t i = 0; i < m_uiLevelCount; ++i) {
        m_puiLevelWidth[i] = kOther.m_puiLevelWidth[i];
        m_puiLevelHeight[i] = kOther.m_puiLevelHeight[i];
    }
    std::memcpy(m_puiLevelOffset, kOther.m_puiLevelOffset, (m_uiLevelCount + 1) * sizeof(std::uint32_t));
    const std::uint32_t uiTotal = GetTotalSizeInBytes();
    m_pucImage = new unsigned char[uiTotal ? uiTotal : 1];
    if (uiTotal) std::memcpy(m_pucImage, kOther.m_pucImage, uiTotal);
    // The palette is copied, not shared.
    if (kOther.m_spColorTable) m_spColorTable = new QmPalette(*kOther.m_spColorTable);
}

QmPixelData::~QmPixelData() {
    FreeLevels();
    delete[] m_pucImage;
}

// Leaves m_pucImage alone, so the caller must supply pixel bytes that match the offsets it writes.
// In a constructor the arrays freed first are still null, and deleting null does nothing.
void QmPixelData::AllocateLevels(std::uint32_t uiLevels) {
    FreeLevels();
    m_uiLevelCount = uiLevels;
    m_puiLevelWidth = new std::uint32_t[uiLevels ? uiLevels : 1]();
    m_puiLevelHeight = new std::uint32_t[uiLevels ? uiLevels : 1]();
    m_puiLevelOffset = new std::uint32_t[uiLevels + 1]();
}

void QmPixelData::FreeLevels() {
    delete[] m_puiLevelWidth;
    delete[] m_puiLevelHeight;
    delete[] m_puiLevelOffset;
    m_puiLevelWidth = m_puiLevelHeight = m_puiLevelOffset = nullptr;
    m_uiLevelCount = 0;
}

// The longer side decides: 16 x 4 has the logarithms 4 and 2, hence 5 levels. A side of 0 gives no
// levels.
std::uint32_t QmPixelData::FullChainLevels(std::uint32_t uiWidth, std::uint32_t uiHeight) {
    if (uiWidth == 0 || uiHeight == 0) return 0;
    if (!std::has_single_bit(uiWidth) || !std::has_single_bit(uiHeight)) return 1;
    const std::uint32_t uiLogW = static_cast<std::uint32_t>(std::countr_zero(uiWidth));
    const std::uint32_t uiLogH = static_cast<std::uint32_t>(std::countr_zero(uiHeight));
    return (uiLogW > uiLogH ? uiLogW : uiLogH) + 1;
}

// Rows are packed without padding: with a level width of 8 and a stride of 4, pixel (3, 2) lies (3
// + 2 * 8) * 4 = 76 bytes after the level's offset.
unsigned char* QmPixelData::PixelAddress(std::uint32_t uiX, std::uint32_t uiY, std::uint32_t uiLevel) const {
    if (m_kFormat.IsCompressed() || uiLevel >= m_uiLevelCount) return nullptr;
    return m_pucImage + m_puiLevelOffset[uiLevel] +
           (static_cast<std::size_t>(uiX) + static_cast<std::size_t>(uiY) * m_puiLevelWidth[uiLevel]) * m_uiBytesPerPixel;
}

bool QmPixelData::ValidLayout() const {
    // Stored layouts are taken as they are, but every level must lie inside the pixel bytes,
    // because pixel addresses are not checked when they are used.
    for (std::uint32_t i = 0; i < m_uiLevelCount; ++i) {
        if (m_puiLevelOffset[i] > m_puiLevelOffset[i + 1]) return false;
        // A level without pixels on one side needs no bytes whatever its other side, so a huge
        // width over a height of 0 would pass and make every conversion allocate gigabytes.
        if (m_puiLevelWidth[i] == 0 || m_puiLevelHeight[i] == 0) return false;
        const std::uint64_t uiNeeded =
            LevelBytes(m_kFormat, m_uiBytesPerPixel, m_puiLevelWidth[i], m_puiLevelHeight[i]);
        // The order test above keeps this subtraction from wrapping. A level may have more bytes
        // than it needs, but not fewer.
        if (uiNeeded > m_puiLevelOffset[i + 1] - m_puiLevelOffset[i]) return false;
    }
    return true;
}

void QmPixelData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    m_kFormat.ReadWords(kStream);
    kStream.ReadObjectRef();
    std::uint32_t uiLevels = 0;
    kStream.Read(uiLevels);
    kStream.Read(m_uiBytesPerPixel);
    // A level record is three 32-bit words, hence 12 bytes.
    if (!kStream.CheckArraySize(uiLevels, 12, "pixel levels run past the file")) return;
    // The level records are read before anything is sized by the stored count: a stream of
    // unknown length lets a count of millions through, and a file that ends early must stop
    // the reading at once rather than after millions of failed reads.
    std::vector<std::uint32_t> kLevels;
    // The cap bounds only the first reservation; the vector grows when there are more than 64
    // levels.
    kLevels.reserve(std::min<std::uint32_t>(uiLevels, 64) * 3u);
    for (std::uint32_t i = 0; i < uiLevels; ++i) {
        std::uint32_t auiLevel[3] = {};
        if (!kStream.Read(auiLevel[0]) || !kStream.Read(auiLevel[1]) || !kStream.Read(auiLevel[2])) return;
        kLevels.insert(kLevels.end(), auiLevel, auiLevel + 3);
    }
    AllocateLevels(uiLevels);
    for (std::uint32_t i = 0; i < uiLevels; ++i) {
        m_puiLevelWidth[i] = kLevels[3 * i];
        m_puiLevelHeight[i] = kLevels[3 * i + 1];
        m_puiLevelOffset[i] = kLevels[3 * i + 2];
    }
    kStream.Read(m_puiLevelOffset[uiLevels]);
    const std::uint32_t uiTotal = m_puiLevelOffset[uiLevels];
    if (!kStream.CheckArraySize(uiTotal, 1, "pixel bytes run past the file")) return;
    delete[] m_pucImage;
    m_pucImage = new unsigned char[uiTotal ? uiTotal : 1];
    kStream.ReadBytes(m_pucImage, uiTotal);
    // The per-level check compares neighbouring offsets only, so the first offset has to be tested
    // for 0 separately.
    if (m_uiBytesPerPixel > 16 || (uiLevels && m_puiLevelOffset[0] != 0) || !ValidLayout()) {
        kStream.MarkDamaged("pixel levels do not fit their pixel bytes");
    }
}

void QmPixelData::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    m_spColorTable = kStream.ResolveNextObjectRefAs<QmPalette>();
}

bool QmPixelData::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spColorTable) m_spColorTable->RegisterForSave(kStream);
    return true;
}

// The order of these writes is the file format, and LoadFromStream has to change with it. The
// total goes out after the level records because loading stores it as the extra offset entry.
void QmPixelData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    m_kFormat.WriteWords(kStream);
    kStream.WriteObjectRef(m_spColorTable);
    kStream.Write(m_uiLevelCount);
    kStream.Write(m_uiBytesPerPixel);
    for (std::uint32_t i = 0; i < m_uiLevelCount; ++i) {
        kStream.Write(m_puiLevelWidth[i]);
        kStream.Write(m_puiLevelHeight[i]);
        kStream.Write(m_puiLevelOffset[i]);
    }
    kStream.Write(GetTotalSizeInBytes());
    kStream.WriteBytes(m_pucImage, GetTotalSizeInBytes());
}

bool QmPixelData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmPixelData* pkData = QmDynamicCast<QmPixelData>(pkOther);
    if (!pkData || m_kFormat != pkData->m_kFormat) return false;
    if (m_spColorTable && (!pkData->m_spColorTable || !m_spColorTable->IsSameAs(pkData->m_spColorTable))) return false;
    if (m_uiLevelCount != pkData->m_uiLevelCount || m_uiBytesPerPixel != pkData->m_uiBytesPerPixel) return false;
    for (std::uint32_t i = 0; i < m_uiLevelCount; ++i) {
        if (m_puiLevelWidth[i] != pkData->m_puiLevelWidth[i] || m_puiLevelHeight[i] != pkData->m_puiLevelHeight[i] ||
            m_puiLevelOffset[i] != pkData->m_puiLevelOffset[i]) {
            return false;
        }
    }
    // The loop above stops before the extra offset entry, so the totals are compared here; memcmp
    // needs them equal to stay inside both buffers.
    const std::uint32_t uiTotal = GetTotalSizeInBytes();
    if (uiTotal != pkData->GetTotalSizeInBytes()) return false;
    return uiTotal == 0 || std::memcmp(m_pucImage, pkData->m_pucImage, uiTotal) == 0;
}

void QmPixelData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmPixelData"));
}
