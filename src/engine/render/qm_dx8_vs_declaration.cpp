/*
 * Turns a table of vertex elements, grouped by stream, into a Direct3D 8 declaration token array,
 * makes vertex and pixel shaders, and packs geometry into vertex buffers in the layout so
 * declared. Editing an entry only marks the declaration changed; the next token build works out
 * the element offsets and stream strides, and the vertex shaders are then made again from their
 * remembered functions and usages. Packing depends on that order: it makes sure shader 0 exists,
 * takes the stride, finds and locks a span, and converts one element at a time into the
 * interleaved vertices. The drawable's record receives the stride, the vertex count and, in place
 * of a vertex format, the handle of shader 0.
 */
#include "engine/render/qm_dx8_vs_declaration.h"

#include "engine/render/qm_dx8_element_converters.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_vertex_buffer_manager.h"
#include "engine/scene/qm_geometry_data.h"

namespace {

// Token data types of element types 0-7 (packed bytes go as a colour).
constexpr std::uint32_t TOKEN_DATA_TYPE[8] = {0, 1, 2, 3, 4, 6, 7, 4};
// The stream number is added in the low bits, so stream 1 gives 0x20000001.
constexpr std::uint32_t TOKEN_STREAM = 0x20000000u;
constexpr std::uint32_t TOKEN_REGISTER = 0x40000000u;
constexpr std::uint32_t TOKEN_END = 0xFFFFFFFFu;

}  // namespace

// Makes a declaration with all its entries still unassigned, or null when Setup refuses the
// renderer. A refused object is dropped through a QmRef going out of scope, not by a direct
// delete.
QmDX8VSDeclaration* QmDX8VSDeclaration::Build(QmDX8Renderer* pkRenderer, std::uint32_t uiEntriesPerStream,
                                              std::uint32_t uiStreamCount) {
    auto* pkDeclaration = new QmDX8VSDeclaration;
    if (pkDeclaration->Setup(pkRenderer, uiEntriesPerStream, uiStreamCount)) return pkDeclaration;
    QmRef<QmDX8VSDeclaration> spDrop = pkDeclaration;
    return nullptr;
}

QmDX8VSDeclaration::QmDX8VSDeclaration() = default;

QmDX8VSDeclaration::~QmDX8VSDeclaration() {
    if (m_pkDevice) m_pkDevice->Release();
}

bool QmDX8VSDeclaration::Setup(QmDX8Renderer* pkRenderer, std::uint32_t uiEntriesPerStream,
                               std::uint32_t uiStreamCount) {
    // Checked before anything is changed, so a refused call leaves the declaration as it was.
    if (!pkRenderer || !pkRenderer->GetDevice() || !pkRenderer->GetGeometryPath()) return false;
    m_pkRenderer = pkRenderer;
    if (m_pkDevice) m_pkDevice->Release();
    m_pkDevice = pkRenderer->GetDevice();
    // The declaration holds its own device reference, given back in the destructor or by the next
    // Setup.
    m_pkDevice->AddRef();
    m_pkVBManager = pkRenderer->GetGeometryPath()->m_spVertices;
    m_uiEntriesPerStream = uiEntriesPerStream;
    m_kStreams.assign(uiStreamCount, Stream{});
    for (Stream& kStream : m_kStreams) kStream.m_kEntries.assign(uiEntriesPerStream, Entry{});
    QmDX8ElementConverters::InstallDefaults();
    return true;
}

bool QmDX8VSDeclaration::AssignElement(std::uint32_t uiEntry, std::int32_t iRegister, std::int32_t iInput,
                                       std::uint32_t uiType, std::uint32_t uiStream) {
    if (uiEntry >= m_uiEntriesPerStream || uiStream >= m_kStreams.size()) return false;
    Entry& kEntry = m_kStreams[uiStream].m_kEntries[uiEntry];
    // An identical assignment does not mark the declaration changed, which spares a rebuild of the
    // tokens and shaders.
    if (kEntry.m_iRegister == iRegister && kEntry.m_iInput == iInput && kEntry.m_uiType == uiType) return true;
    kEntry.m_iRegister = iRegister;
    kEntry.m_iInput = iInput;
    // Weights go as three floats, bone indices as four bytes, whatever type is given.
    kEntry.m_uiType = iInput == INPUT_WEIGHTS ? 2 : iInput == INPUT_BONE_INDICES ? 7 : uiType;
    m_bChanged = true;
    return true;
}

bool QmDX8VSDeclaration::RemoveElement(std::uint32_t uiEntry, std::uint32_t uiStream) {
    if (uiEntry >= m_uiEntriesPerStream || uiStream >= m_kStreams.size()) return false;
    Entry& kEntry = m_kStreams[uiStream].m_kEntries[uiEntry];
    // The entry is emptied in place; later entries keep their indices, and the gap takes no bytes
    // because the token build skips invalid entries.
    kEntry.m_iRegister = -1;
    kEntry.m_iInput = -1;
    kEntry.m_uiType = TYPE_NONE;
    m_bChanged = true;
    return true;
}

bool QmDX8VSDeclaration::RemoveStreamElements(std::uint32_t uiStream) {
    if (uiStream >= m_kStreams.size()) return false;
    for (std::uint32_t i = 0; i < m_uiEntriesPerStream; ++i) RemoveElement(i, uiStream);
    m_bChanged = true;
    return true;
}

std::uint32_t QmDX8VSDeclaration::AppendRegisterToken(const Entry& kEntry) {
    // Such an entry writes no token and, by returning 0, adds nothing to the stride.
    if (kEntry.m_uiType > 7) return 0;
    // Data type from bit 16 up, register in the low bits: element type 2 (three floats) for
    // register 3 gives 0x40020003.
    m_kTokens[m_uiTokenCount++] = TOKEN_REGISTER | TOKEN_DATA_TYPE[kEntry.m_uiType] << 16 | std::uint32_t(kEntry.m_iRegister);
    return QmDX8ElementConverters::ElementSize(kEntry.m_uiType);
}

const std::uint32_t* QmDX8VSDeclaration::GetTokenStream() {
    // The pointer handed out is into m_kTokens, so it holds only until the next rebuild.
    if (!m_bChanged) return m_kTokens.empty() ? nullptr : m_kTokens.data();
    // Count and room: a stream token per active stream, a register token per valid
    // entry, the end token.
    std::uint32_t uiCount = 0;
    for (Stream& kStream : m_kStreams) {
        kStream.m_bActive = false;
        for (const Entry& kEntry : kStream.m_kEntries)
            if (kEntry.IsValid()) {
                kStream.m_bActive = true;
                ++uiCount;
            }
        if (kStream.m_bActive) ++uiCount;
    }
    if (uiCount == 0) {
        m_kTokens.clear();
        return nullptr;  // still changed: the next call counts again
    }
    ++uiCount;
    // Filled to the full count up front, since AppendRegisterToken writes by index and does not
    // grow the array.
    m_kTokens.assign(uiCount, 0);
    m_uiTokenCount = 0;
    // Each active stream's valid entries packed without gaps.
    for (std::uint32_t j = 0; j < m_kStreams.size(); ++j) {
        Stream& kStream = m_kStreams[j];
        if (!kStream.m_bActive) continue;
        m_kTokens[m_uiTokenCount++] = TOKEN_STREAM | j;
        std::uint32_t uiOffset = 0;
        for (Entry& kEntry : kStream.m_kEntries) {
            if (!kEntry.IsValid()) continue;
            // The tokens carry no offsets: the device takes a stream's elements as lying one after
            // another in token order, so the offsets used for packing must follow the same order.
            // A 12-byte element followed by an 8-byte one gives offsets 0 and 12 and a stride of
            // 20.
            kEntry.m_uiOffset = uiOffset;
            uiOffset += AppendRegisterToken(kEntry);
        }
        kStream.m_uiStride = uiOffset;
    }
    // The end.
    m_kTokens[m_uiTokenCount++] = TOKEN_END;
    // Room was counted for every valid entry, including any that AppendRegisterToken passed over.
    m_kTokens.resize(m_uiTokenCount);
    m_bChanged = false;
    return m_kTokens.data();
}

std::uint32_t QmDX8VSDeclaration::MakeVertexShader(const std::uint32_t* puiFunction, std::uint32_t uiUsage,
                                                   std::uint32_t uiIndex) {
    // Function and usage are remembered before anything can fail, so that MakeAllVertexShaders can
    // try again once the declaration has elements. A null function is legal in Direct3D 8 and
    // gives a handle for the fixed-function pipeline.
    GrowAndPut(m_kVSFunctions, uiIndex, puiFunction);
    GrowAndPut(m_kVSUsages, uiIndex, uiUsage);
    const std::uint32_t* puiTokens = GetTokenStream();
    if (!puiTokens || !m_pkDevice) return 0;
    std::uint32_t uiHandle = 0;
    if (FAILED(m_pkDevice->CreateVertexShader(puiTokens, puiFunction, &uiHandle, uiUsage)) || uiHandle == 0) {
        // Clears the slot, so that lookups do not find a handle made for an earlier declaration.
        GrowAndPut(m_kVSRecords, uiIndex, QmRef<QmDX8VertexShaderRecord>());
        GrowAndPut(m_kVSHandles, uiIndex, 0u);
        return 0;
    }
    // An existing record is kept and given the new handle, so whoever shares the record sees the
    // change.
    QmRef<QmDX8VertexShaderRecord> spRecord = uiIndex < m_kVSRecords.size() ? m_kVSRecords[uiIndex] : nullptr;
    if (!spRecord) spRecord = new QmDX8VertexShaderRecord;
    spRecord->m_uiHandle = uiHandle;
    GrowAndPut(m_kVSRecords, uiIndex, spRecord);
    GrowAndPut(m_kVSHandles, uiIndex, uiHandle);
    return uiHandle;
}

// A Direct3D 8 vertex shader handle is bound to the declaration it was created with, so a changed
// declaration means making every shader again. The first one rebuilds the tokens and the rest
// reuse them. The result speaks for shader 0 only.
std::uint32_t QmDX8VSDeclaration::MakeAllVertexShaders() {
    for (std::uint32_t i = 0; i < m_kVSFunctions.size(); ++i) MakeVertexShader(m_kVSFunctions[i], m_kVSUsages[i], i);
    return GetVertexShaderHandle(0);
}

std::uint32_t QmDX8VSDeclaration::FindVertexShader(std::uint32_t uiIndex) const {
    // Falls back to lower indices until a usable handle turns up: asked for 5 with records 0 to 2
    // and no handle in 2, it answers that of 1. The signed index lets an empty list start at -1
    // and skip the loop.
    for (std::int64_t i = std::min<std::int64_t>(uiIndex, std::int64_t(m_kVSRecords.size()) - 1); i >= 0; --i)
        if (m_kVSRecords[std::size_t(i)] && m_kVSRecords[std::size_t(i)]->m_uiHandle) return m_kVSRecords[std::size_t(i)]->m_uiHandle;
    return 0;
}

// Pixel shaders do not depend on the vertex declaration, so no tokens are needed and
// MakeAllVertexShaders leaves them alone. Success puts a new record in the slot, while
// StorePixelShaderHandle updates the one already there.
std::uint32_t QmDX8VSDeclaration::MakePixelShader(const std::uint32_t* puiFunction, std::uint32_t uiIndex) {
    GrowAndPut(m_kPSFunctions, uiIndex, puiFunction);
    if (!puiFunction || !m_pkDevice) return 0;
    std::uint32_t uiHandle = 0;
    if (FAILED(m_pkDevice->CreatePixelShader(puiFunction, &uiHandle))) {
        GrowAndPut(m_kPSRecords, uiIndex, QmRef<QmDX8PixelShaderRecord>());
        return 0;
    }
    QmRef<QmDX8PixelShaderRecord> spRecord = new QmDX8PixelShaderRecord;
    spRecord->m_uiHandle = uiHandle;
    GrowAndPut(m_kPSRecords, uiIndex, spRecord);
    return uiHandle;
}

std::uint32_t QmDX8VSDeclaration::StorePixelShaderHandle(std::uint32_t uiHandle, std::uint32_t uiIndex) {
    if (uiIndex < m_kPSRecords.size() && m_kPSRecords[uiIndex]) {
        m_kPSRecords[uiIndex]->m_uiHandle = uiHandle;
    } else {
        QmRef<QmDX8PixelShaderRecord> spRecord = new QmDX8PixelShaderRecord;
        spRecord->m_uiHandle = uiHandle;
        GrowAndPut(m_kPSRecords, uiIndex, spRecord);
    }
    return uiHandle;
}

std::uint32_t QmDX8VSDeclaration::FindPixelShader(std::uint32_t uiIndex) const {
    // Searches downwards like FindVertexShader, but stops at the first record even when its handle
    // is 0.
    for (std::int64_t i = std::min<std::int64_t>(uiIndex, std::int64_t(m_kPSRecords.size()) - 1); i >= 0; --i)
        if (m_kPSRecords[std::size_t(i)]) return m_kPSRecords[std::size_t(i)]->m_uiHandle;
    return 0;
}

bool QmDX8VSDeclaration::GetStreamLayout(std::uint32_t& uiHandle, std::uint32_t& uiStride, std::uint32_t uiStream) {
    // Must come before the stride is read, because strides are worked out while the tokens are
    // built.
    if (m_bChanged || GetVertexShaderHandle(0) == 0) MakeAllVertexShaders();
    uiHandle = GetVertexShaderHandle(0);
    if (uiHandle == 0 || uiStream >= m_kStreams.size()) return false;
    // Written only when shader 0 exists and the stream is in range; on an earlier false the
    // caller's stride is untouched.
    uiStride = m_kStreams[uiStream].m_uiStride;
    return uiStride != 0;
}

// Packs one stream of a geometry, or of one skin partition when given, and answers the span used.
// With pucPreLocked the caller does the locking and unlocking, no span is looked for, and pkChunk
// comes back as it was passed, even if null.
QmDX8VertexSpan* QmDX8VSDeclaration::PackStream(QmGeometryData* pkData, QmSkinInstance* pkSkin,
                                                const QmSkinPartition::Partition* pkPartition,
                                                const QmDX8VertexDataSource* pkSource, QmDX8VertexSpan* pkChunk,
                                                std::uint32_t uiStream, std::uint8_t* pucPreLocked) {
    // Vertices, shaders, stride.
    const std::uint16_t usVertices = pkPartition ? pkPartition->m_usVertices : pkData ? pkData->ActiveVertexCount() : 0;
    if (usVertices == 0 || uiStream >= m_kStreams.size()) return nullptr;
    if ((m_bChanged || GetVertexShaderHandle(0) == 0) && MakeAllVertexShaders() == 0) return nullptr;
    const Stream& kStream = m_kStreams[uiStream];
    const std::uint32_t uiStride = kStream.m_uiStride;
    if (uiStride == 0) return nullptr;
    // The record.
    auto* R = static_cast<QmDX8DrawableBuffers*>(pkPartition ? pkPartition->m_pvRendererData : pkData->GetRendererData());
    if (!R) return nullptr;
    // Set before a span is requested, because the pooled group takes the size from the record as
    // count times stride.
    R->m_uiVertexStride = uiStride;
    R->m_uiVertexCount = usVertices;
    // Where to write: the caller's locked range, or a span that fits, locked here.
    std::uint8_t* pucOut = pucPreLocked;
    if (!pucOut) {
        // Compared with the span's own size, not the buffer's, since neighbouring spans may follow
        // it: 100 vertices of 32 bytes need 3200, so a span of 3000 is replaced however large its
        // buffer is.
        const std::uint32_t uiBytes = std::uint32_t(usVertices) * uiStride;
        D3DVERTEXBUFFER_DESC kDesc;
        if (!pkChunk || !pkChunk->m_pkVB || FAILED(pkChunk->m_pkVB->GetDesc(&kDesc)) ||
            kDesc.Format != D3DFMT_VERTEXDATA || pkChunk->m_uiSize < uiBytes) {
            pkChunk = QmDX8VertexBufferManager::AllocateChunk(R);
            if (!pkChunk) return nullptr;
        }
        pucOut = QmDX8VertexBufferManager::LockChunk(pkChunk->m_pkVB, pkChunk->m_uiOffset, uiBytes, pkChunk->m_uiLockFlags);
        if (!pucOut) return nullptr;
    }
    // Every element of the stream.
    for (const Entry& kEntry : kStream.m_kEntries)
        if (kEntry.IsValid())
            ConvertElement(usVertices, pkData, pkSkin, pkPartition, pkSource, kEntry, uiStride, pucOut + kEntry.m_uiOffset);
    // Unlock; the record's format is shader 0.
    if (!pucPreLocked && !QmDX8VertexBufferManager::UnlockChunk(pkChunk->m_pkVB)) return nullptr;
    if (GetVertexShaderHandle(0) == 0 && !m_kVSRecords.empty() && m_kVSRecords[0] && m_kVSRecords[0]->m_uiHandle)
        GrowAndPut(m_kVSHandles, 0, m_kVSRecords[0]->m_uiHandle);
    // SetVertexShader in Direct3D 8 accepts either a vertex format or a shader handle, so one
    // field can serve both kinds of drawable.
    R->m_uiFVF = GetVertexShaderHandle(0);
    return pkChunk;
}

// Describes one element's source and destination as a job and runs the matching converter. It
// answers 0 when the input is missing or no converter exists; PackStream does not look at the
// result and goes on with the next element.
std::uint32_t QmDX8VSDeclaration::ConvertElement(std::uint16_t usVertices, QmGeometryData* pkData,
                                                 QmSkinInstance* /*pkSkin*/,
                                                 const QmSkinPartition::Partition* pkPartition,
                                                 const QmDX8VertexDataSource* pkSource, const Entry& kEntry,
                                                 std::uint32_t uiDestStride, std::uint8_t* pucDest) {
    if (kEntry.m_uiType >= TYPE_NONE || kEntry.m_iInput == INPUT_NONE) return 0;
    QmDX8ElementJob kJob;
    kJob.m_uiDestType = kEntry.m_uiType;
    kJob.m_usVertexCount = usVertices;
    kJob.m_uiDestSize = QmDX8ElementConverters::ElementSize(kEntry.m_uiType);
    kJob.m_uiDestStride = uiDestStride;
    kJob.m_pucDest = pucDest;
    const std::uint32_t uiInput = std::uint32_t(kEntry.m_iInput);
    const std::uint32_t uiWeights = pkPartition ? pkPartition->m_usBonesPerVertex : 0;
    bool bPartitionData = false;
    if (uiInput & EXTRA) {
        // The flag marks extra data, and the remaining bits are its index at the data source.
        const std::uint32_t i = uiInput & ~EXTRA;
        if (!pkSource) return 0;
        kJob.m_pucSource = static_cast<const std::uint8_t*>(pkSource->GetExtraData(i));
        kJob.m_uiSourceBytes = pkSource->GetExtraElementSize(i);
        kJob.m_uiSourceStride = pkSource->GetExtraStride(i);
        kJob.m_uiSourceFormat = pkSource->GetExtraFormat(i);
    } else if (uiInput == INPUT_WEIGHTS) {
        if (!pkPartition || uiWeights < 1 || uiWeights > 4) return 0;
        kJob.m_pucSource = reinterpret_cast<const std::uint8_t*>(pkPartition->m_pfWeights);
        // The stride still steps over every stored weight: with four bones, 12 bytes are read out
        // of each 16; with two, 8 out of 8.
        kJob.m_uiSourceBytes = 4 * std::min(uiWeights, 3u);
        kJob.m_uiSourceStride = 4 * uiWeights;
        kJob.m_uiSourceFormat = std::min(uiWeights, 3u);  // the device derives a fourth weight
        bPartitionData = true;
    } else if (uiInput == INPUT_BONE_INDICES) {
        if (!pkPartition || !pkPartition->m_pucBonePalette || uiWeights < 1 || uiWeights > 4) return 0;
        kJob.m_pucSource = pkPartition->m_pucBonePalette;
        kJob.m_uiSourceBytes = kJob.m_uiSourceStride = uiWeights;
        // The format code depends on the number of indices, from 25 for one to 28 for four.
        kJob.m_uiSourceFormat = 24 + uiWeights;
        bPartitionData = true;
    } else if (!pkData) {
        return 0;
    } else if (uiInput == INPUT_POSITION || uiInput == INPUT_NORMAL) {
        const QmPoint3* pk = uiInput == INPUT_POSITION ? pkData->GetVertices() : pkData->GetNormals();
        kJob.m_pucSource = reinterpret_cast<const std::uint8_t*>(pk);
        kJob.m_uiSourceBytes = kJob.m_uiSourceStride = 12;
        // For float sources the code used here is the number of floats: 3 for these 12 bytes, 4
        // for a 16-byte colour, 2 for an 8-byte texture coordinate.
        kJob.m_uiSourceFormat = 3;
    } else if (uiInput == INPUT_COLOR) {
        kJob.m_pucSource = reinterpret_cast<const std::uint8_t*>(pkData->GetColors());
        kJob.m_uiSourceBytes = kJob.m_uiSourceStride = 16;
        kJob.m_uiSourceFormat = 4;
    } else if (uiInput >= std::uint32_t(INPUT_TEXTURE0) && uiInput <= std::uint32_t(INPUT_TEXTURE7)) {
        // A set the geometry does not have leaves the source null, which also skips the vertex map
        // check below.
        const std::uint16_t usSet = std::uint16_t(uiInput - INPUT_TEXTURE0);
        kJob.m_pucSource = usSet < pkData->GetTextureSets()
                               ? reinterpret_cast<const std::uint8_t*>(pkData->TextureSet(usSet))
                               : nullptr;
        kJob.m_uiSourceBytes = kJob.m_uiSourceStride = 8;
        kJob.m_uiSourceFormat = 2;
    } else {
        return 0;  // no such input
    }
    const QmDX8ElementConverter pfnConvert = QmDX8ElementConverters::Find(kJob.m_uiDestType, kJob.m_uiSourceFormat);
    if (!pfnConvert) return 0;
    // Partition vertices read the geometry through the vertex map; weights and bone indices
    // are the partition's own per-vertex data.
    if (pkPartition && !bPartitionData) {
        kJob.m_pusVertexMap = pkPartition->m_pusVertexMap;
        // A map entry past the geometry's vertices (damaged content) would read outside them.
        const std::uint32_t uiLimit = pkData ? pkData->GetVertexCount() : 0;
        // The whole map is checked before the converter runs, so a bad entry leaves the element
        // unwritten, not half written. Without geometry the limit is 0 and every entry fails.
        for (std::uint16_t k = 0; kJob.m_pucSource && k < usVertices; ++k)
            if (!kJob.m_pusVertexMap || kJob.m_pusVertexMap[k] >= uiLimit) return 0;
    }
    return pfnConvert(kJob);
}
