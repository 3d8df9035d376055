#pragma once
// Scene files (.qmf): a flat list of engine objects, each its class name and the fields its class
// chain writes, with links between objects stored as indices into that list, and a short list of
// top objects. QmStream reads and writes them through files, memory buffers or any binary stream.
// The game's subclass, VykQm::QmStream, adds its own lookup of texture files.
//
// Failure: nothing is thrown. Every load returns false and sets the process-wide last error
// (code and text, listed below); a scene file is outside input, so every length, count, index,
// link and class name is checked and a damaged file gives code 6 instead of undefined behaviour.
// Objects: the create functions of all engine classes sit in one registry, filled once before
// the first lookup (see QmStream::AddCreateFunction). Single-threaded.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/qm_hash_map.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_tarray.h"
#include "engine/scene/qm_value_array.h"

class QmBinaryStream;
class QmFile;

class QmStream {
public:
    using CreateFunction = QmObject* (*)();

    // Buffer of the file a stream is loaded from or saved to, in bytes.
    static constexpr std::uint32_t FILE_BUFFER_SIZE = 10240;

    // Last-error codes.
    enum ErrorCode : std::uint32_t {
        ERROR_NONE = 0,
        ERROR_CANNOT_OPEN = 1,     // "<path> cannot load file"
        ERROR_NOT_QMF = 2,         // "is not a QMF file"
        ERROR_TOO_OLD = 3,         // "QMF version is too old."
        ERROR_UNKNOWN_VERSION = 4,  // "Unknown QMF version."
        ERROR_NO_CREATE_FUNCTION = 5,  // "cannot find create function <class>"
        ERROR_DAMAGED = 6,         // "QMF file is damaged: <what>"
    };

    // Incremental-load states.
    enum LoadState { LOAD_IDLE = 0, LOAD_READING = 1, LOAD_CREATING = 2, LOAD_LINKING = 3 };

    static constexpr const char* HEADER_TEXT = "Quellmarin File Format, Version 4.1.0.12";
    static constexpr const char* HEADER_PREFIX = "Quellmarin File Format";
    static constexpr std::uint32_t OLDEST_VERSION = 0x0303000B;   // 3.3.0.11
    static constexpr std::uint32_t CURRENT_VERSION = 0x0401000C;  // 4.1.0.12
    static constexpr std::uint32_t MAX_CLASS_NAME = 255;

    QmStream();
    virtual ~QmStream();

    QmStream(const QmStream&) = delete;
    QmStream& operator=(const QmStream&) = delete;

    // --- Class registry (process-wide) ---
    // Enters or replaces the create function of a class name (the text must outlive the
    // process; pass a constant). Returns 0.
    static int AddCreateFunction(const char* pcClassName, CreateFunction pfnCreate);
    static CreateFunction FindCreateFunction(const char* pcClassName);
    static std::uint32_t RegisteredClassCount();
    // Calls f(name) for every registered class name.
    template <class F>
    static void ForEachRegisteredClass(F&& f);

    static std::uint32_t PackVersion(const char* pcVersion);
    static void SetSearchDirectory(const char* pcDirectory);
    static const std::string& SearchDirectory();

    static std::uint32_t LastErrorCode();
    static const std::string& LastErrorText();
    static void ClearLastError();

    // --- Top objects ---
    void InsertTopObject(QmObject* pkObject);
    void RemoveTopObject(QmObject* pkObject);
    // Drops every top object at once (removing them one by one leaves empty slots behind).
    void RemoveAllTopObjects() { m_kTopObjects.RemoveAll(); }
    std::uint32_t TopObjectCount() const { return m_kTopObjects.UsedTop(); }
    QmObject* TopObjectAt(std::uint32_t i) const { return m_kTopObjects.ItemAt(i); }

    // --- Loading ---
    bool LoadFromFile(const char* pcPath);
    bool LoadFromMemory(const void* pBuffer, std::uint32_t uiSize);
    bool LoadFromStream(QmBinaryStream* pkInput);

    bool BeginIncrementalLoad(const char* pcPath);
    int IncrementalLoadStep();
    int IncrementalLoadState() const { return m_iLoadState; }

    std::uint32_t Version() const { return m_uiVersion; }
    std::uint32_t ObjectCount() const { return m_uiObjectCount; }
    const char* FileName() const { return m_bHasFileName ? m_kFileName.c_str() : nullptr; }

    // The steps of a load and a save one by one.
    bool ReadHeader();
    bool ReadObject();
    bool ReadTopObjectList();
    bool WriteHeader();
    bool WriteTopObjectList();

    QmObject* LoadedObjectAt(std::uint32_t i) const { return m_kObjects.ItemAt(i); }
    std::uint32_t LoadedObjectCount() const { return m_kObjects.UsedTop(); }
    void ReleaseLoadedObjects() { m_kObjects.RemoveAll(); }

    // --- Reading, for classes' LoadFromStream ---
    // Raw little-endian reads; a short read zero-fills, marks the file damaged and returns false.
    bool ReadBytes(void* pBuffer, std::uint32_t uiBytes);
    template <class T>
    bool Read(T& kValue);
    bool ReadFloats(float* pfValues, std::uint32_t uiCount);
    // A value type in its file form (its FloatCount floats, FromFloats).
    template <class V>
    bool ReadValue(V& kValue) {
        float afValues[V::FloatCount];
        const bool bResult = ReadFloats(afValues, V::FloatCount);
        kValue.FromFloats(afValues);
        return bResult;
    }
    // True when uiCount items of uiItemSize bytes can still lie in the input; otherwise the
    // file is marked damaged. Every count read from a file passes here before it sizes memory.
    bool CheckArraySize(std::uint64_t uiCount, std::uint64_t uiItemSize, const char* pcWhat);
    // A new text (delete[]) or null for length 0.
    bool GetCountedString(char*& pcOut);
    // Reads a length and that many bytes into a caller's buffer of uiBufferSize bytes.
    bool ReadCountedStringInto(char* pcBuffer, std::uint32_t uiBufferSize);
    void ReadObjectRef();
    // Reads a count (stored for the link step) and that many link indices; returns the count.
    std::uint32_t ReadObjectRefList();
    void StoreCount(std::uint32_t uiCount) { m_kCounts.Append(uiCount); }
    void ReplaceLastLoaded(QmObject* pkObject);
    void AddLoadedObject(QmObject* pkObject) { m_kObjects.Add(pkObject); }
    // Marks the file being read as damaged; the load then fails with code 6.
    void MarkDamaged(const char* pcWhat);
    bool IsDamaged() const { return m_bDamaged; }

    // --- Linking, for classes' LinkRefs, in the order of the reads ---
    QmObject* ResolveNextObjectRef();
    // As above, but a linked object that is not a T marks the file damaged and gives null.
    template <class T>
    T* ResolveNextObjectRefAs();
    std::uint32_t NextStoredCount();

    // --- Shared textures of one load (keyed by resolved path) ---
    QmObject* FindSharedTexture(const char* pcPath) const;
    void RegisterSharedTexture(const char* pcPath, QmObject* pkTexture);
    using TextureMap = QmStringRefMap<QmRef<QmObject>>;
    void SetTextureMap(TextureMap* pkMap);
    TextureMap* GetTextureMap() const { return m_pkTextureMap; }

    // Looks for a file named in a scene file: as given, beside the current directory, in the
    // scene file's directory, in the search directory. Replaces the path with the first that
    // exists; false and unchanged when none does.
    virtual bool FindExternalFile(std::string& kPath);

    // --- Saving ---
    bool SaveToFile(const char* pcPath);
    // Hands out a new buffer (delete[]) and its size.
    bool SaveToMemory(unsigned char*& pucBuffer, std::uint32_t& uiSize);
    bool SaveToStream(QmBinaryStream* pkOutput);

    // For classes' SaveToStream.
    bool WriteBytes(const void* pBuffer, std::uint32_t uiBytes);
    template <class T>
    bool Write(T kValue);
    bool WriteFloats(const float* pfValues, std::uint32_t uiCount);
    bool PutCountedString(const char* pcText);
    template <class V>
    bool WriteValue(const V& kValue) {
        float afValues[V::FloatCount];
        kValue.ToFloats(afValues);
        return WriteFloats(afValues, V::FloatCount);
    }
    // The object's index in the save list; -1 for null or an unregistered object.
    std::int32_t SaveIndexOf(const QmObject* pkObject) const;
    bool WriteObjectRef(const QmObject* pkObject) { return Write<std::int32_t>(SaveIndexOf(pkObject)); }
    // QmObject's RegisterForSave: false when the object is already registered.
    bool RegisterSaveObject(QmObject* pkObject);

private:
    static void SetLastError(std::uint32_t uiCode, std::string kText);
    bool ReadObjects();
    bool WriteObjects();
    bool FailDamaged();
    void ResetForLoad();
    void FinishLoad();
    bool LinkLoadedObjects(std::uint32_t uiFirst, std::uint32_t uiCount);
    void RepairOldUpdateFlags();
    int AbortIncrementalLoad();
    void EndIncrementalLoad();
    std::uint64_t BytesLeft() const;

    std::uint32_t m_uiVersion = 0;
    std::uint32_t m_uiObjectCount = 0;
    QmTArray<QmRef<QmObject>> m_kObjects{1024, 1024};
    QmTArray<QmRef<QmObject>> m_kTopObjects{1, 1};
    QmBinaryStream* m_pkInput = nullptr;
    QmBinaryStream* m_pkOutput = nullptr;
    QmValueArray<std::int32_t> m_kLinks{1};
    std::uint32_t m_uiLinkCursor = 0;
    QmValueArray<std::uint32_t> m_kCounts{1};
    std::uint32_t m_uiCountCursor = 0;
    QmHashMap<const QmObject*, std::uint32_t> m_kSaveMap{37};
    TextureMap* m_pkTextureMap = nullptr;
    bool m_bOwnsTextureMap = true;
    std::string m_kFileName;
    bool m_bHasFileName = false;

    // Input bookkeeping: bytes consumed and, when known, the input's size.
    std::uint64_t m_uiBytesRead = 0;
    std::uint64_t m_uiInputSize = 0;
    bool m_bInputSizeKnown = false;
    bool m_bDamaged = false;
    std::string m_kDamage;
    bool m_bWriteFailed = false;

    // Incremental load.
    int m_iLoadState = LOAD_IDLE;
    QmFile* m_pkIncrementalFile = nullptr;
    std::vector<unsigned char> m_kFileBuffer;
    std::uint64_t m_uiFileSize = 0;
    std::uint64_t m_uiBytesBuffered = 0;
    std::uint32_t m_uiObjectCursor = 0;
    std::uint32_t m_uiBytesPerStep = 1024;
    std::uint32_t m_uiObjectsPerLoadStep = 32;
    std::uint32_t m_uiObjectsPerLinkStep = 32;
};

// ---------------------------------------------------------------------------------------------

template <class T>
bool QmStream::Read(T& kValue) {
    static_assert(std::is_arithmetic_v<T>, "raw reads are of numbers");
    static_assert(std::endian::native == std::endian::little, "scene files are little-endian");
    return ReadBytes(&kValue, sizeof(T));
}

template <class T>
bool QmStream::Write(T kValue) {
    static_assert(std::is_arithmetic_v<T>, "raw writes are of numbers");
    static_assert(std::endian::native == std::endian::little, "scene files are little-endian");
    return WriteBytes(&kValue, sizeof(T));
}

template <class T>
T* QmStream::ResolveNextObjectRefAs() {
    QmObject* pkObject = ResolveNextObjectRef();
    if (!pkObject) return nullptr;
    if (!pkObject->IsDerivedFrom(T::ms_kTypeRecord)) {
        MarkDamaged("a link names an object of the wrong class");
        return nullptr;
    }
    return static_cast<T*>(pkObject);
}

namespace QmStreamRegistry {
using Map = QmStringHashMap<QmStream::CreateFunction>;
const Map& Registry();
}  // namespace QmStreamRegistry

template <class F>
void QmStream::ForEachRegisteredClass(F&& f) {
    QmStreamRegistry::Registry().ForEach([&](const char* pcName, CreateFunction) { f(pcName); });
}
