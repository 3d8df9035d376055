#pragma once
// QmDX8VSDeclaration: how a geometry's vertices are laid out for a vertex shader, and their
// packing. It holds a fixed number of streams of a fixed number of element entries (register,
// engine input, element type); from them it builds the declaration token stream, creates vertex
// shaders by index from function token arrays (a null function asks for fixed-function
// processing with the declaration) and pixel shaders by index, and packs a geometry or a skin
// partition into one stream through the element converters (qm_dx8_element_converters.h).
//
// The renderer takes this path only when a property state's renderer-specific data carries a
// declaration (QmDX8PlannerData::SetDeclaration); otherwise, or when the declaration has no
// shader, it packs flexible vertex formats. Function token arrays are borrowed: they must
// outlive the declaration, which builds its shaders again from them after every change. No
// Direct3D shader is deleted here; the device frees them when it goes. Render thread only.

#include <cstdint>
#include <vector>

#include "engine/render/qm_dx8_buffer_group.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_skin_partition.h"

class QmDX8Renderer;
class QmDX8VertexBufferManager;
class QmGeometryData;
class QmSkinInstance;

struct QmDX8VertexShaderRecord : public QmRefObject {
    char m_acName[16] = {};
    std::uint32_t m_uiHandle = 0;
};

struct QmDX8PixelShaderRecord : public QmRefObject {
    char m_acName[16] = {};
    std::uint32_t m_uiHandle = 0;
};

// Extra streams of engine data a geometry does not have itself.
class QmDX8VertexDataSource : public QmRefObject {
public:
    virtual std::uint32_t GetExtraFormat(std::uint32_t i) const = 0;       // source format
    virtual std::uint32_t GetExtraElementSize(std::uint32_t i) const = 0;  // bytes per element
    virtual std::uint32_t GetExtraStride(std::uint32_t i) const = 0;       // bytes between elements
    virtual const void* GetExtraData(std::uint32_t i) const = 0;           // vertex 0's element
};

class QmDX8VSDeclaration : public QmObject {
public:
    // Inputs: -1 none, 0 positions, 1 blend weights, 2 bone indices, 3 normals, 4 colours,
    // 5-12 texture sets 0-7, EXTRA | i extra stream i of the data source.
    enum Input : std::int32_t {
        INPUT_NONE = -1, INPUT_POSITION = 0, INPUT_WEIGHTS = 1, INPUT_BONE_INDICES = 2, INPUT_NORMAL = 3,
        INPUT_COLOR = 4, INPUT_TEXTURE0 = 5, INPUT_TEXTURE7 = 12
    };
    static constexpr std::uint32_t EXTRA = 0x80000000u;
    static constexpr std::uint32_t TYPE_NONE = 8;

    struct Entry {
        std::int32_t m_iRegister = -1;
        std::int32_t m_iInput = -1;
        std::uint32_t m_uiType = TYPE_NONE;
        std::uint32_t m_uiOffset = 0;  // bytes into its stream's vertex
        bool IsValid() const { return m_iRegister != -1 && m_iInput != -1 && m_uiType != TYPE_NONE; }
    };
    struct Stream {
        bool m_bActive = false;
        std::vector<Entry> m_kEntries;
        std::uint32_t m_uiStride = 0;  // bytes
    };

    // A set-up declaration; null when set-up fails.
    static QmDX8VSDeclaration* Build(QmDX8Renderer* pkRenderer, std::uint32_t uiEntriesPerStream,
                                     std::uint32_t uiStreamCount);
    QmDX8VSDeclaration();
    ~QmDX8VSDeclaration() override;

    bool Setup(QmDX8Renderer* pkRenderer, std::uint32_t uiEntriesPerStream, std::uint32_t uiStreamCount);
    bool AssignElement(std::uint32_t uiEntry, std::int32_t iRegister, std::int32_t iInput, std::uint32_t uiType,
                       std::uint32_t uiStream);
    bool RemoveElement(std::uint32_t uiEntry, std::uint32_t uiStream);
    bool RemoveStreamElements(std::uint32_t uiStream);
    // The token stream, rebuilt after a change; null while no entry is valid.
    virtual const std::uint32_t* GetTokenStream();
    std::uint32_t GetTokenCount() const { return m_uiTokenCount; }
    std::uint32_t AppendRegisterToken(const Entry& kEntry);

    std::uint32_t MakeVertexShader(const std::uint32_t* puiFunction, std::uint32_t uiUsage, std::uint32_t uiIndex);
    std::uint32_t MakeAllVertexShaders();
    std::uint32_t FindVertexShader(std::uint32_t uiIndex) const;
    std::uint32_t MakePixelShader(const std::uint32_t* puiFunction, std::uint32_t uiIndex);
    std::uint32_t StorePixelShaderHandle(std::uint32_t uiHandle, std::uint32_t uiIndex);
    std::uint32_t FindPixelShader(std::uint32_t uiIndex) const;

    // Shader 0's handle and the stream's stride; false (stride untouched) without a shader,
    // or when the stream is empty.
    bool GetStreamLayout(std::uint32_t& uiHandle, std::uint32_t& uiStride, std::uint32_t uiStream);
    // Packs the geometry (or the partition) into the stream; the record's vertex format becomes
    // shader 0's handle. Null when nothing could be packed.
    QmDX8VertexSpan* PackStream(QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmSkinPartition::Partition* pkPartition,
                                const QmDX8VertexDataSource* pkSource, QmDX8VertexSpan* pkChunk,
                                std::uint32_t uiStream, std::uint8_t* pucPreLocked);
    std::uint32_t ConvertElement(std::uint16_t usVertices, QmGeometryData* pkData, QmSkinInstance* pkSkin,
                                 const QmSkinPartition::Partition* pkPartition, const QmDX8VertexDataSource* pkSource, const Entry& kEntry,
                                 std::uint32_t uiDestStride, std::uint8_t* pucDest);

    const Stream& GetStream(std::uint32_t i) const { return m_kStreams[i]; }
    std::uint32_t GetStreamCount() const { return static_cast<std::uint32_t>(m_kStreams.size()); }
    bool IsChanged() const { return m_bChanged; }
    std::uint32_t GetVertexShaderHandle(std::uint32_t i) const { return i < m_kVSHandles.size() ? m_kVSHandles[i] : 0; }

private:
    template <class T>
    static void GrowAndPut(std::vector<T>& kArray, std::uint32_t uiIndex, T kValue) {
        if (uiIndex >= kArray.size()) kArray.resize(uiIndex + 1);
        kArray[uiIndex] = std::move(kValue);
    }

    QmDX8Renderer* m_pkRenderer = nullptr;
    QmDX8VertexBufferManager* m_pkVBManager = nullptr;
    IDirect3DDevice8* m_pkDevice = nullptr;
    std::vector<std::uint32_t> m_kTokens;
    std::uint32_t m_uiTokenCount = 0;
    std::uint32_t m_uiEntriesPerStream = 0;
    std::vector<Stream> m_kStreams;
    bool m_bChanged = false;
    std::vector<const std::uint32_t*> m_kVSFunctions{nullptr};
    std::vector<std::uint32_t> m_kVSUsages{0};
    std::vector<const std::uint32_t*> m_kPSFunctions;
    std::vector<QmRef<QmDX8PixelShaderRecord>> m_kPSRecords;
    std::vector<QmRef<QmDX8VertexShaderRecord>> m_kVSRecords;
    std::vector<std::uint32_t> m_kVSHandles;
};
