// QmStream: construction, top objects, checked reads and writes, links and shared textures.

#include "engine/scene/qm_stream.h"

#include <limits>

#include "engine/scene/qm_binary_stream.h"
#include "engine/scene/qm_file.h"

namespace {
// A caller's binary stream does not tell its size; a single array read from it is capped here.
constexpr std::uint64_t UNKNOWN_INPUT_ARRAY_LIMIT = 256ull * 1024 * 1024;  // bytes
}  // namespace

// The stream starts with a texture map of its own. Creating a stream also clears the process-wide
// last error, so read an earlier stream's error before making another one.
QmStream::QmStream() : m_pkTextureMap(new TextureMap(37, true)) { ClearLastError(); }

// Deletes only what the stream owns. Inputs and outputs passed in by a caller are merely
// forgotten, and a texture map set through SetTextureMap is left to its owner.
QmStream::~QmStream() {
    delete m_pkIncrementalFile;
    m_pkIncrementalFile = nullptr;
    // The input of an incremental load is a memory stream the stream made itself.
    if (m_iLoadState != LOAD_IDLE) delete m_pkInput;
    m_pkInput = nullptr;
    m_pkOutput = nullptr;
    m_kTopObjects.RemoveAll();
    m_kObjects.RemoveAll();
    m_kSaveMap.RemoveAll();
    if (m_bOwnsTextureMap) delete m_pkTextureMap;
}

void QmStream::InsertTopObject(QmObject* pkObject) { m_kTopObjects.Add(pkObject); }

// Removes the first match only; an object inserted twice needs two calls.
void QmStream::RemoveTopObject(QmObject* pkObject) {
    for (std::uint32_t i = 0; i < m_kTopObjects.UsedTop(); ++i) {
        if (m_kTopObjects.SlotAt(i).Get() == pkObject) {
            m_kTopObjects.RemoveAt(i);
            return;
        }
    }
}

// --- Reads -------------------------------------------------------------------------------------

std::uint64_t QmStream::BytesLeft() const {
    if (!m_bInputSizeKnown) return std::numeric_limits<std::uint64_t>::max();
    // Gives 0 instead of letting the unsigned subtraction wrap when more was read than the known
    // size.
    return m_uiInputSize > m_uiBytesRead ? m_uiInputSize - m_uiBytesRead : 0;
}

// Keeps the first reason only, since later failures are often consequences of it. The process-wide
// error is set later, by FailDamaged.
void QmStream::MarkDamaged(const char* pcWhat) {
    if (!m_bDamaged) {
        m_bDamaged = true;
        m_kDamage = pcWhat ? pcWhat : "";
    }
}

// The whole buffer is always defined afterwards: if 8 bytes are asked for and 5 arrive, the last 3
// become zero. A request for 0 bytes succeeds even on a damaged stream.
bool QmStream::ReadBytes(void* pBuffer, std::uint32_t uiBytes) {
    if (uiBytes == 0) return true;
    std::uint32_t uiRead = 0;
    // Once the stream is damaged nothing more is taken from the input, so later reads yield zeros
    // until the load gives up.
    if (m_pkInput && !m_bDamaged) uiRead = m_pkInput->Read(pBuffer, uiBytes);
    m_uiBytesRead += uiRead;
    if (uiRead == uiBytes) return true;
    std::memset(static_cast<unsigned char*>(pBuffer) + uiRead, 0, uiBytes - uiRead);
    MarkDamaged("the file ends inside an object");
    return false;
}

bool QmStream::ReadFloats(float* pfValues, std::uint32_t uiCount) {
    // Must come before the 32-bit multiplication below: 0x40000000 floats would wrap to 0 bytes
    // and pass as a successful read.
    if (!CheckArraySize(uiCount, sizeof(float), "a float array is longer than the file")) {
        std::memset(pfValues, 0, sizeof(float) * uiCount);
        return false;
    }
    return ReadBytes(pfValues, uiCount * static_cast<std::uint32_t>(sizeof(float)));
}

bool QmStream::CheckArraySize(std::uint64_t uiCount, std::uint64_t uiItemSize, const char* pcWhat) {
    if (m_bDamaged) return false;
    const std::uint64_t uiLimit = m_bInputSizeKnown ? BytesLeft() : UNKNOWN_INPUT_ARRAY_LIMIT;
    // Dividing the limit avoids an overflow in the product. With 10 bytes left and 4-byte items
    // the limit is 2, so a count of 3 is refused.
    if (uiItemSize && uiCount > uiLimit / uiItemSize) {
        MarkDamaged(pcWhat);
        return false;
    }
    // Byte counts are passed on as 32-bit numbers, so a larger array is refused even when the
    // input could hold it.
    if (uiCount * uiItemSize > 0xFFFFFFFFull) {
        MarkDamaged(pcWhat);
        return false;
    }
    return true;
}

// Returns true with a null text for length 0, so test the pointer as well as the result. On
// failure the pointer is null and nothing is left to free.
bool QmStream::GetCountedString(char*& pcOut) {
    pcOut = nullptr;
    std::uint32_t uiLength = 0;
    if (!Read(uiLength)) return false;
    if (uiLength < 1) return true;
    if (!CheckArraySize(uiLength, 1, "a text is longer than the file")) return false;
    // The stored length excludes the terminator, hence the extra byte.
    char* pcText = new char[uiLength + 1];
    if (!ReadBytes(pcText, uiLength)) {
        delete[] pcText;
        return false;
    }
    pcText[uiLength] = '\0';
    pcOut = pcText;
    return true;
}

bool QmStream::ReadCountedStringInto(char* pcBuffer, std::uint32_t uiBufferSize) {
    std::uint32_t uiLength = 0;
    if (uiBufferSize) pcBuffer[0] = '\0';
    if (!Read(uiLength)) return false;
    // The zero test comes first because uiBufferSize - 1 would wrap. A 16-byte buffer takes at
    // most 15 characters, which leaves room for the terminator.
    if (uiBufferSize == 0 || uiLength > uiBufferSize - 1) {
        MarkDamaged("a text is longer than its buffer");
        return false;
    }
    if (!ReadBytes(pcBuffer, uiLength)) return false;
    pcBuffer[uiLength] = '\0';
    return true;
}

// Only the index is queued here, because the linked object may come later in the file.
// ResolveNextObjectRef takes the indices out in the same order.
void QmStream::ReadObjectRef() {
    std::int32_t iLink = -1;
    Read(iLink);
    m_kLinks.Append(iLink);
}

std::uint32_t QmStream::ReadObjectRefList() {
    std::uint32_t uiCount = 0;
    Read(uiCount);
    if (!CheckArraySize(uiCount, sizeof(std::int32_t), "a link list is longer than the file")) uiCount = 0;
    // The count is stored even when it was reset to 0, so each list read has one entry for
    // NextStoredCount.
    m_kCounts.Append(uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) ReadObjectRef();
    return uiCount;
}

// Swaps the newest object for another while keeping its index, so links to that index find the
// replacement. Does nothing on an empty list.
void QmStream::ReplaceLastLoaded(QmObject* pkObject) {
    const std::uint32_t uiTop = m_kObjects.UsedTop();
    if (uiTop > 0) m_kObjects.PutAt(uiTop - 1, pkObject);
}

// --- Links -------------------------------------------------------------------------------------

QmObject* QmStream::ResolveNextObjectRef() {
    if (m_uiLinkCursor >= m_kLinks.Count()) {
        MarkDamaged("an object resolves more links than it read");
        return nullptr;
    }
    // The cursor moves on for null links too; a class that skips one link shifts all links after
    // it, including those of later objects.
    const std::int32_t iLink = m_kLinks.At(m_uiLinkCursor++);
    if (iLink == -1) return nullptr;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (iLink < 0 || static_cast<std::uint32_t>(iLink) >= m_kObjects.UsedTop()) {
        MarkDamaged("a link index lies outside the object list");
        return nullptr;
    }
    return m_kObjects.ItemAt(static_cast<std::uint32_t>(iLink));
}

std::uint32_t QmStream::NextStoredCount() {
    if (m_uiCountCursor >= m_kCounts.Count()) {
        MarkDamaged("an object takes more counts than it stored");
        return 0;
    }
    // Counts have their own cursor, separate from the links, and must also be taken in the order
    // they were stored.
    return m_kCounts.At(m_uiCountCursor++);
}

// --- Shared textures ---------------------------------------------------------------------------

QmObject* QmStream::FindSharedTexture(const char* pcPath) const {
    QmRef<QmObject> spTexture;
    if (m_pkTextureMap && pcPath) m_pkTextureMap->Find(pcPath, spTexture);
    // The local reference ends here, but the map still holds its own, which keeps the returned
    // object alive.
    return spTexture.Get();
}

void QmStream::RegisterSharedTexture(const char* pcPath, QmObject* pkTexture) {
    if (m_pkTextureMap && pcPath) m_pkTextureMap->Insert(pcPath, QmRef<QmObject>(pkTexture));
}

// A map passed in stays the caller's and must outlive its use here. Null switches back to a new
// map of the stream's own, or keeps the present one if the stream already owns it.
void QmStream::SetTextureMap(TextureMap* pkMap) {
    if (pkMap) {
        if (m_bOwnsTextureMap) delete m_pkTextureMap;
        m_pkTextureMap = pkMap;
        m_bOwnsTextureMap = false;
    } else if (!m_bOwnsTextureMap) {
        m_pkTextureMap = new TextureMap(37, true);
        m_bOwnsTextureMap = true;
    }
}

// --- Writes ------------------------------------------------------------------------------------

bool QmStream::WriteBytes(const void* pBuffer, std::uint32_t uiBytes) {
    if (uiBytes == 0) return true;
    // A failure is sticky: after one failed write nothing more is sent, so the output has no gap
    // followed by further data.
    if (!m_pkOutput || m_bWriteFailed) {
        m_bWriteFailed = true;
        return false;
    }
    if (m_pkOutput->Write(pBuffer, uiBytes) != uiBytes) {
        m_bWriteFailed = true;
        return false;
    }
    return true;
}

bool QmStream::WriteFloats(const float* pfValues, std::uint32_t uiCount) {
    return WriteBytes(pfValues, uiCount * static_cast<std::uint32_t>(sizeof(float)));
}

// Writes the length and then the characters without a terminator: "abc" takes 7 bytes. Null and an
// empty text are both written as length 0, so GetCountedString gives null for either.
bool QmStream::PutCountedString(const char* pcText) {
    const std::uint32_t uiLength = pcText ? static_cast<std::uint32_t>(std::strlen(pcText)) : 0;
    if (!Write(uiLength)) return false;
    return WriteBytes(pcText, uiLength);
}

std::int32_t QmStream::SaveIndexOf(const QmObject* pkObject) const {
    if (!pkObject) return -1;
    std::uint32_t uiIndex = 0;
    // The loader reads -1 as a null link, so a link to an object that was never registered comes
    // back as null.
    if (!m_kSaveMap.Find(pkObject, uiIndex)) return -1;
    return static_cast<std::int32_t>(uiIndex);
}

bool QmStream::RegisterSaveObject(QmObject* pkObject) {
    std::uint32_t uiIndex = 0;
    if (m_kSaveMap.Find(pkObject, uiIndex)) return false;
    // The index is taken before the object is added, so the first object gets 0 and the map agrees
    // with the list.
    m_kSaveMap.Insert(pkObject, m_kObjects.UsedTop());
    m_kObjects.Add(pkObject);
    return true;
}
