// QmStream loading: header, object records, top list, linking, the repair of older files and
// the incremental loader.

#include <algorithm>
#include <memory>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_binary_stream.h"
#include "engine/scene/qm_file.h"
#include "engine/scene/qm_mem_stream.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_system.h"

namespace {
constexpr std::uint32_t HEADER_LINE_SIZE = 128;   // at most 127 characters kept
}  // namespace

// Links, counts and their cursors are reset together; a leftover entry would give objects the
// wrong links. Top objects, the file name and the input size are not touched here, so each loader
// sets the size itself.
void QmStream::ResetForLoad() {
    ClearLastError();
    m_kObjects.RemoveAll();
    m_kLinks.Clear();
    m_uiLinkCursor = 0;
    m_kCounts.Clear();
    m_uiCountCursor = 0;
    m_uiBytesRead = 0;
    m_bDamaged = false;
    m_kDamage.clear();
    m_uiVersion = 0;
    m_uiObjectCount = 0;
}

// Expects MarkDamaged to have recorded the reason already. Returns false so that callers can
// return its result directly.
bool QmStream::FailDamaged() {
    SetLastError(ERROR_DAMAGED, "QMF file is damaged: " + m_kDamage);
    // Nothing of a failed load survives, so the stream can be used again.
    m_kObjects.RemoveAll();
    m_kTopObjects.RemoveAll();
    return false;
}

bool QmStream::LoadFromFile(const char* pcPath) {
    m_kFileName = pcPath ? pcPath : "";
    m_bHasFileName = pcPath != nullptr;
    // Runs before the file is opened, because it clears the last error that a failed opening then
    // sets.
    ResetForLoad();
    QmFile kFile(pcPath, QmFile::READ_ONLY, FILE_BUFFER_SIZE);
    if (!kFile.IsGood()) {
        SetLastError(ERROR_CANNOT_OPEN, m_kFileName + " cannot load file");
        return false;
    }
    m_uiInputSize = FileSize(pcPath);
    m_bInputSizeKnown = true;
    m_pkInput = &kFile;
    const bool bResult = ReadObjects();
    // The file object is local to this call, so the pointer to it must not stay behind.
    m_pkInput = nullptr;
    return bResult;
}

bool QmStream::LoadFromMemory(const void* pBuffer, std::uint32_t uiSize) {
    ResetForLoad();
    QmMemStream kMemory(pBuffer, uiSize);
    // A null buffer counts as empty whatever size was passed, so any stored count above zero is
    // refused.
    m_uiInputSize = pBuffer ? uiSize : 0;
    m_bInputSizeKnown = true;
    m_pkInput = &kMemory;
    const bool bResult = ReadObjects();
    m_pkInput = nullptr;
    return bResult;
}

bool QmStream::LoadFromStream(QmBinaryStream* pkInput) {
    if (!pkInput) {
        // The text of the previous error stays.
        SetLastError(ERROR_CANNOT_OPEN, LastErrorText());
        return false;
    }
    if (!pkInput->IsGood()) return false;
    ResetForLoad();
    // A memory block tells how much is left, which bounds every stored count by the bytes that
    // can hold it; other streams fall back to the fixed limit for unknown input.
    const QmMemStream* pkMemory = dynamic_cast<const QmMemStream*>(pkInput);
    m_bInputSizeKnown = pkMemory != nullptr;
    // Counts from the current read position, to match m_uiBytesRead, which was just reset to 0. A
    // 1000-byte block already read up to 200 leaves 800. Taking the minimum keeps the subtraction
    // from wrapping.
    m_uiInputSize = pkMemory ? pkMemory->Size() - std::min(pkMemory->ReadPosition(), pkMemory->Size()) : 0;
    m_pkInput = pkInput;
    const bool bResult = ReadObjects();
    m_pkInput = nullptr;
    return bResult;
}

bool QmStream::ReadHeader() {
    char acLine[HEADER_LINE_SIZE];
    const std::uint32_t uiRead = ReadLine(*m_pkInput, acLine, HEADER_LINE_SIZE);
    // ReadLine does not go through ReadBytes, so its bytes are added by hand; otherwise BytesLeft
    // would be too large for the rest of the load.
    m_uiBytesRead += uiRead;
    if (std::strncmp(acLine, HEADER_PREFIX, std::strlen(HEADER_PREFIX)) != 0) {
        SetLastError(ERROR_NOT_QMF, "is not a QMF file");
        return false;
    }
    if (!Read(m_uiVersion)) {
        SetLastError(ERROR_NOT_QMF, "is not a QMF file");
        return false;
    }
    if (m_uiVersion < OLDEST_VERSION) {
        SetLastError(ERROR_TOO_OLD, "QMF version is too old.");
        return false;
    }
    if (m_uiVersion > CURRENT_VERSION) {
        SetLastError(ERROR_UNKNOWN_VERSION, "Unknown QMF version.");
        return false;
    }
    if (!Read(m_uiObjectCount)) return FailDamaged();
    // Every record holds at least its name length.
    if (!CheckArraySize(m_uiObjectCount, sizeof(std::uint32_t), "the object count is larger than the file")) {
        return FailDamaged();
    }
    return true;
}

bool QmStream::ReadObject() {
    std::uint32_t uiLength = 0;
    if (!Read(uiLength)) return FailDamaged();
    // Checked before the read because the name goes into a fixed buffer with one byte kept for the
    // terminator.
    if (uiLength > MAX_CLASS_NAME) {
        MarkDamaged("a class name is longer than 255 bytes");
        return FailDamaged();
    }
    char acName[MAX_CLASS_NAME + 1] = {};
    if (!ReadBytes(acName, uiLength)) return FailDamaged();
    acName[uiLength] = '\0';

    const CreateFunction pfnCreate = FindCreateFunction(acName);
    if (!pfnCreate) {
        SetLastError(ERROR_NO_CREATE_FUNCTION, std::string("cannot find create function ") + acName);
        // An unknown class ends the whole load: records carry no size, so there is no way to skip
        // one and find the next.
        m_kObjects.RemoveAll();
        m_kTopObjects.RemoveAll();
        return false;
    }
    // Held here, so an object that never reaches the loaded-object list is still freed.
    QmRef<QmObject> spObject = pfnCreate();
    const std::uint32_t uiBefore = m_kObjects.UsedTop();
    spObject->LoadFromStream(*this);
    // Links are positions in this list, so every record must add exactly one entry. One more or
    // one less would shift the index of all later objects.
    if (m_kObjects.UsedTop() != uiBefore + 1) MarkDamaged("an object did not enter the object list");
    if (m_bDamaged) return FailDamaged();
    return true;
}

bool QmStream::ReadTopObjectList() {
    std::uint32_t uiCount = 0;
    if (!Read(uiCount)) return FailDamaged();
    if (!CheckArraySize(uiCount, sizeof(std::int32_t), "the top count is larger than the file")) {
        return FailDamaged();
    }
    // Cleared first, so the list ends up holding the file's entries alone. A link of -1 is kept as
    // an empty slot and the others retain their positions.
    m_kTopObjects.RemoveAll();
    m_kTopObjects.Reserve(uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        std::int32_t iLink = -1;
        if (!Read(iLink)) return FailDamaged();
        if (iLink == -1) {
            m_kTopObjects.PutAt(i, nullptr);
        } else if (iLink < 0 || static_cast<std::uint32_t>(iLink) >= m_kObjects.UsedTop()) {
            MarkDamaged("a top link lies outside the object list");
            return FailDamaged();
        } else {
            m_kTopObjects.PutAt(i, m_kObjects.ItemAt(static_cast<std::uint32_t>(iLink)));
        }
    }
    return true;
}

// Must cover the objects in file order and without gaps, because LinkRefs takes from the shared
// link and count cursors. The range may be split over several calls, as the incremental loader
// does.
bool QmStream::LinkLoadedObjects(std::uint32_t uiFirst, std::uint32_t uiCount) {
    for (std::uint32_t i = uiFirst; i < uiFirst + uiCount; ++i) {
        if (QmObject* pkObject = m_kObjects.ItemAt(i)) pkObject->LinkRefs(*this);
        if (m_bDamaged) return FailDamaged();
    }
    return true;
}

// Runs after linking, since it needs the parents to tell which objects are roots.
void QmStream::RepairOldUpdateFlags() {
    // Files before 4.1.0.12 carry no selective-update bits: derive them for every root.
    if (m_uiVersion >= CURRENT_VERSION) return;
    for (std::uint32_t i = 0; i < m_kObjects.UsedTop(); ++i) {
        // The cast gives null for objects of other classes, which are skipped.
        QmAVObject* pkObject = QmDynamicCast<QmAVObject>(m_kObjects.ItemAt(i));
        if (pkObject && !pkObject->GetParent()) {
            // These two only satisfy the call; their values are not used afterwards.
            bool bNeedsUpdate = false;
            bool bRigid = true;
            pkObject->ComputeUpdateFlags(bNeedsUpdate, false, bRigid);
        }
    }
}

// AfterLink runs in a pass of its own, so each object sees all the others fully linked. The top
// list and the links between objects hold references, which keep the scene alive once the object
// list is emptied.
void QmStream::FinishLoad() {
    for (std::uint32_t i = 0; i < m_kObjects.UsedTop(); ++i) {
        if (QmObject* pkObject = m_kObjects.ItemAt(i)) pkObject->AfterLink();
    }
    RepairOldUpdateFlags();
    // Objects that nothing refers to go now.
    m_kObjects.RemoveAll();
}

bool QmStream::ReadObjects() {
    if (!ReadHeader()) return false;
    // Done after the header is accepted, so a file turned down for its first line or version
    // leaves the earlier top objects in place.
    m_kTopObjects.RemoveAll();
    for (std::uint32_t i = 0; i < m_uiObjectCount; ++i) {
        if (!ReadObject()) return false;
    }
    if (!ReadTopObjectList()) return false;
    // Linking waits until every object exists, because a link may point forward to a later record.
    if (!LinkLoadedObjects(0, m_kObjects.UsedTop())) return false;
    FinishLoad();
    return true;
}

// --- Incremental loading -----------------------------------------------------------------------

bool QmStream::BeginIncrementalLoad(const char* pcPath) {
    // A second start is refused and leaves the running load as it is.
    if (m_iLoadState != LOAD_IDLE) return false;
    m_kFileName = pcPath ? pcPath : "";
    m_bHasFileName = pcPath != nullptr;
    ResetForLoad();
    m_uiFileSize = FileSize(pcPath);
    // An empty file is treated like one that cannot be opened. The upper bound is needed because
    // the memory stream takes a 32-bit size.
    if (m_uiFileSize == 0 || m_uiFileSize > 0xFFFFFFFFull) {
        SetLastError(ERROR_CANNOT_OPEN, m_kFileName + " cannot load file");
        return false;
    }
    auto pkFile = std::make_unique<QmFile>(pcPath, QmFile::READ_ONLY, FILE_BUFFER_SIZE);
    if (!pkFile->IsGood()) {
        SetLastError(ERROR_CANNOT_OPEN, m_kFileName + " cannot load file");
        return false;
    }
    m_uiInputSize = m_uiFileSize;
    m_bInputSizeKnown = true;
    m_pkInput = pkFile.get();
    // The header is read right away, so a wrong format or version is reported here and not in a
    // later step. On failure the unique pointer closes the file.
    const bool bHeader = ReadHeader();
    m_pkInput = nullptr;
    if (!bHeader) return false;
    m_kTopObjects.RemoveAll();
    m_kFileBuffer.assign(static_cast<std::size_t>(m_uiFileSize), 0);
    m_uiBytesBuffered = 0;
    m_pkIncrementalFile = pkFile.release();
    m_iLoadState = LOAD_READING;
    return true;
}

// Does one bounded piece of work and returns the new state. LOAD_IDLE means finished or failed
// alike; LastErrorCode tells which.
int QmStream::IncrementalLoadStep() {
    switch (m_iLoadState) {
        case LOAD_READING: {
            const std::uint64_t uiRoom = m_kFileBuffer.size() - m_uiBytesBuffered;
            const std::uint32_t uiAsk =
                static_cast<std::uint32_t>(uiRoom < m_uiBytesPerStep ? uiRoom : m_uiBytesPerStep);
            std::uint32_t uiGot = 0;
            if (uiAsk) uiGot = m_pkIncrementalFile->Read(m_kFileBuffer.data() + m_uiBytesBuffered, uiAsk);
            m_uiBytesBuffered += uiGot;
            // A short read marks the end of the file. If exactly 2048 bytes follow the header, two
            // steps read 1024 each and a third gets 0 and moves on. The byte count from the header
            // carries over, so the size checks still fit the whole file.
            if (uiGot < m_uiBytesPerStep) {
                delete m_pkIncrementalFile;
                m_pkIncrementalFile = nullptr;
                // The header was read from the file already; the rest is in the buffer.
                m_pkInput = new QmMemStream(m_kFileBuffer.data(), static_cast<std::uint32_t>(m_uiBytesBuffered));
                m_uiObjectCursor = 0;
                m_iLoadState = LOAD_CREATING;
            }
            break;
        }
        case LOAD_CREATING: {
            // Takes up to 32 records per step: 70 objects need steps of 32, 32 and 6, and the last
            // of these also reads the top list. A file without objects reads its top list in the
            // first step.
            for (std::uint32_t i = 0; i < m_uiObjectsPerLoadStep && m_uiObjectCursor < m_uiObjectCount; ++i) {
                ++m_uiObjectCursor;
                if (!ReadObject()) return AbortIncrementalLoad();
            }
            if (m_uiObjectCursor == m_uiObjectCount) {
                if (!ReadTopObjectList()) return AbortIncrementalLoad();
                m_uiObjectCursor = 0;
                m_iLoadState = LOAD_LINKING;
            }
            break;
        }
        case LOAD_LINKING: {
            const std::uint32_t uiTotal = m_kObjects.UsedTop();
            std::uint32_t uiCount = uiTotal - m_uiObjectCursor;
            // The cursor now counts linked objects, and each step goes on where the one before
            // stopped.
            if (uiCount > m_uiObjectsPerLinkStep) uiCount = m_uiObjectsPerLinkStep;
            if (!LinkLoadedObjects(m_uiObjectCursor, uiCount)) return AbortIncrementalLoad();
            m_uiObjectCursor += uiCount;
            if (m_uiObjectCursor == uiTotal) {
                // Older files get the same update-flag repair as a whole load (FinishLoad);
                // without it a scene loaded in steps would animate differently.
                FinishLoad();
                EndIncrementalLoad();
            }
            break;
        }
        default:
            break;
    }
    return m_iLoadState;
}

// The failing call has already set the error and dropped the objects; this frees the buffers and
// gives LOAD_IDLE.
int QmStream::AbortIncrementalLoad() {
    EndIncrementalLoad();
    return m_iLoadState;
}

void QmStream::EndIncrementalLoad() {
    delete m_pkIncrementalFile;
    m_pkIncrementalFile = nullptr;
    // The memory stream goes before the buffer it was built on. The stream owns m_pkInput only
    // during an incremental load, and the destructor relies on the state to know that, so both are
    // reset here together.
    delete m_pkInput;
    m_pkInput = nullptr;
    m_kFileBuffer.clear();
    m_kFileBuffer.shrink_to_fit();
    m_iLoadState = LOAD_IDLE;
}
