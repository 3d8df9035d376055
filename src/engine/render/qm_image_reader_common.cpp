/*
 * Stream and pixel-data helpers on which image readers build. Bytes, ReadAll and Skip consume the
 * stream from its current position and report a short read as false, each leaving its output in a
 * defined state. MatchingOrNew and DropIfNew form a pair: a reader gets its target from the first
 * and, if the read fails, passes it to the second with the same reusable pointer.
 */
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "engine/render/qm_image_reader_local.h"

namespace QmImageRead {

bool Bytes(QmBinaryStream& kStream, void* pBuffer, std::uint32_t uiBytes) {
    const std::uint32_t uiRead = kStream.Read(pBuffer, uiBytes);
    if (uiRead >= uiBytes) return true;
    std::memset(static_cast<std::uint8_t*>(pBuffer) + uiRead, 0, uiBytes - uiRead);
    return false;
}

bool ReadAll(QmBinaryStream& kStream, std::vector<std::uint8_t>& kOut, std::uint64_t uiBytes) {
    constexpr std::uint64_t CHUNK_BYTES = 1u << 20;
    kOut.clear();
    while (kOut.size() < uiBytes) {
        const std::uint64_t uiLeft = uiBytes - kOut.size();
        // For 2.5 MiB the chunks are 1 MiB, 1 MiB and 0.5 MiB.
        const std::uint32_t uiChunk = std::uint32_t(uiLeft < CHUNK_BYTES ? uiLeft : CHUNK_BYTES);
        const std::size_t uiAt = kOut.size();
        kOut.resize(uiAt + uiChunk);
        const std::uint32_t uiRead = kStream.Read(kOut.data() + uiAt, uiChunk);
        if (uiRead < uiChunk) {
            // Trimmed so that the size tells how many bytes really arrived.
            kOut.resize(uiAt + uiRead);
            return false;
        }
    }
    return true;
}

bool Skip(QmBinaryStream& kStream, std::uint64_t uiBytes) {
    std::uint8_t aucScratch[512];
    while (uiBytes > 0) {
        const std::uint32_t uiChunk = uiBytes < sizeof(aucScratch) ? std::uint32_t(uiBytes) : sizeof(aucScratch);
        if (kStream.Read(aucScratch, uiChunk) != uiChunk) return false;
        uiBytes -= uiChunk;
    }
    return true;
}

QmPixelData* MatchingOrNew(QmPixelData* pkReusable, std::uint32_t uiWidth, std::uint32_t uiHeight,
                           const QmPixelFormat& kFormat, std::uint32_t uiLevels, bool bCheckLevels) {
    // A level count of 0 stands for the full chain, so it is resolved before comparing. Matching
    // data is answered with its old pixels still in it; only new data is zeroed.
    if (pkReusable && pkReusable->GetWidth() == uiWidth && pkReusable->GetHeight() == uiHeight &&
        pkReusable->GetPixelFormat() == kFormat &&
        (!bCheckLevels || pkReusable->GetNumMipmapLevels() ==
                              (uiLevels ? uiLevels : QmPixelData::FullChainLevels(uiWidth, uiHeight))))
        return pkReusable;
    QmPixelData* pkNew = new QmPixelData(uiWidth, uiHeight, kFormat, uiLevels);
    std::memset(pkNew->GetPixels(), 0, pkNew->GetTotalSizeInBytes());
    return pkNew;
}

void DropIfNew(QmPixelData* pkData, QmPixelData* pkReusable) {
    // A count above 0 means some reference still holds the data and will release it.
    if (pkData && pkData != pkReusable && pkData->GetRefCount() == 0) delete pkData;
}

bool ExtensionIs(const char* pcExtension, std::initializer_list<const char*> kNames) {
    if (!pcExtension) return false;
    for (const char* pcName : kNames)
        if (strcasecmp(pcExtension, pcName) == 0) return true;
    return false;
}

}  // namespace QmImageRead
