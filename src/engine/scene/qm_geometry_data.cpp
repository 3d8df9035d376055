/*
 * Owns the vertex, normal, colour and texture arrays of a mesh, with a bound and identifying
 * numbers. Vertices, normals and colours have one element per vertex, and texture coordinates one
 * per vertex for each set; a null pointer means the array is absent. Arrays come from the
 * constructor, the Create methods, ReplaceData, AttachData or a stream, and the destructor deletes
 * them, so they must be allocated with new[]. Loading and saving follow one fixed field order,
 * with two differences for files older than 4.1.0.0.
 */
#include "engine/scene/qm_geometry_data.h"

#include <cstring>

#include "engine/scene/qm_renderer.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmGeometryData, QmObject)

namespace {
// Older files store a presence flag as a 32-bit word instead of a byte, and carry one extra word
// after the texture set count.
const std::uint32_t VERSION_4_1_0_0 = QmStream::PackVersion("4.1.0.0");

template <class T>
T* NewArray(std::uint32_t uiCount) {
    // A count of zero gives null, not an empty array, so an empty block looks the same as one
    // without the array.
    return uiCount ? new T[uiCount] : nullptr;
}

// Reads uiCount values of V when the file holds them; null (and the file damaged) otherwise.
template <class V>
V* ReadValueArray(QmStream& kStream, std::uint32_t uiCount, const char* pcWhat) {
    // The size is checked before the allocation, so a damaged count cannot ask for more memory
    // than the file could fill.
    if (!kStream.CheckArraySize(uiCount, sizeof(V), pcWhat) || uiCount == 0) return nullptr;
    V* pkArray = new V[uiCount];
    // Reads the elements as one run of floats, which the packing assertion below makes valid: 100
    // texture coordinates are 200 floats.
    kStream.ReadFloats(reinterpret_cast<float*>(pkArray), uiCount * V::FloatCount);
    return pkArray;
}

template <class V>
void WriteValueArray(QmStream& kStream, const V* pkArray, std::uint32_t uiCount) {
    kStream.WriteFloats(reinterpret_cast<const float*>(pkArray), uiCount * V::FloatCount);
}

template <class V>
bool SameArrays(const V* pkA, const V* pkB, std::uint32_t uiCount) {
    // Two absent arrays are equal; an absent and a present one are not.
    if (!pkA || !pkB) return pkA == pkB;
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        if (!(pkA[i] == pkB[i])) return false;
    }
    return true;
}
}  // namespace

static_assert(sizeof(QmPoint3) == 3 * sizeof(float) && sizeof(QmRGBA) == 4 * sizeof(float) &&
                  sizeof(QmPoint2D) == 2 * sizeof(float),
              "vertex arrays are read and written as packed floats");

// Must consume exactly the width the file's version uses, or every field after it would be read
// from the wrong place.
bool QmReadPresence(QmStream& kStream) {
    if (kStream.Version() < VERSION_4_1_0_0) {
        std::uint32_t uiWord = 0;
        kStream.Read(uiWord);
        return uiWord != 0;
    }
    std::uint8_t ucByte = 0;
    kStream.Read(ucByte);
    return ucByte != 0;
}

// Starts without arrays, but still takes its numbers, as the other constructor does.
QmGeometryData::QmGeometryData() { TakeId(); }

QmGeometryData::QmGeometryData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                               QmPoint2D* pkTexture)
    : m_usVertices(usVertices),
      m_usTextureSets(pkTexture ? 1 : 0),
      m_pkVertex(pkVertex),
      m_pkNormal(pkNormal),
      m_pkColor(pkColor),
      m_pkTexture(pkTexture) {
    TakeId();
    // With no vertices there is nothing to fit, and the bound keeps its default.
    if (usVertices > 0 && pkVertex) m_kBound.FitToPoints(usVertices, pkVertex);
}

QmGeometryData::~QmGeometryData() {
    // The renderer is told first, while the arrays and numbers of this block still exist.
    QmRenderer::NotifyDropGeometryData(this);
    FreeArrays();
}

void QmGeometryData::TakeId() {
    m_usDataId = ms_usNextDataId++;
    m_uiSerial = ms_uiNextSerial++;
}

void QmGeometryData::FreeArrays() {
    delete[] m_pkVertex;
    delete[] m_pkNormal;
    delete[] m_pkColor;
    delete[] m_pkTexture;
    // The pointers are reset because LoadFromStream goes on using the object and may leave some
    // arrays absent. The vertex and set counts are not touched.
    m_pkVertex = nullptr;
    m_pkNormal = nullptr;
    m_pkColor = nullptr;
    m_pkTexture = nullptr;
}

// --- Array management --------------------------------------------------------------------------

void QmGeometryData::CreateVertices(bool bZero) {
    // An existing array is kept, so a call without bZero leaves its contents alone, while bZero
    // clears old and new arrays alike.
    if (!m_pkVertex) m_pkVertex = NewArray<QmPoint3>(m_usVertices);
    if (bZero && m_pkVertex) std::memset(static_cast<void*>(m_pkVertex), 0, sizeof(QmPoint3) * m_usVertices);
}

void QmGeometryData::CreateNormals(bool bZero) {
    if (!m_pkNormal) m_pkNormal = NewArray<QmPoint3>(m_usVertices);
    if (bZero && m_pkNormal) std::memset(static_cast<void*>(m_pkNormal), 0, sizeof(QmPoint3) * m_usVertices);
}

void QmGeometryData::CreateColors(bool bFill) {
    if (!m_pkColor) m_pkColor = m_usVertices ? new QmRGBA[m_usVertices]() : nullptr;
    if (bFill) {
        // Overwrites existing colours too, with opaque black.
        for (std::uint32_t i = 0; i < m_usVertices; ++i) m_pkColor[i] = QmRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void QmGeometryData::CreateTextureSets(bool bZero, std::uint16_t usSets) {
    // A different set count discards the old coordinates; AppendTextureSet is the way to add a set
    // and keep them.
    if (m_pkTexture && usSets != m_usTextureSets) {
        delete[] m_pkTexture;
        m_pkTexture = nullptr;
    }
    if (!m_pkTexture) {
        // Widened before multiplying, since two 16-bit values multiply as int: 65535 * 65535 is
        // 4294836225, which fits 32 unsigned bits but not a signed int.
        m_pkTexture = NewArray<QmPoint2D>(static_cast<std::uint32_t>(usSets) * m_usVertices);
        m_usTextureSets = usSets;
    }
    if (bZero && m_pkTexture) {
        std::memset(static_cast<void*>(m_pkTexture), 0,
                    sizeof(QmPoint2D) * static_cast<std::size_t>(m_usTextureSets) * m_usVertices);
    }
}

QmPoint2D* QmGeometryData::TextureSet(std::uint16_t usSet) const {
    if (!m_pkTexture || usSet >= m_usTextureSets) return nullptr;
    // Sets lie one after another, so with 100 vertices set 2 starts at element 200.
    return m_pkTexture + static_cast<std::size_t>(usSet) * m_usVertices;
}

// Copies one coordinate per vertex, so pkCoords must hold at least m_usVertices elements; the
// caller keeps ownership of it.
void QmGeometryData::AppendTextureSet(const QmPoint2D* pkCoords) {
    const std::size_t uiSetSize = m_usVertices;
    if (m_pkTexture) {
        const std::size_t uiOld = static_cast<std::size_t>(m_usTextureSets) * uiSetSize;
        QmPoint2D* pkNew = new QmPoint2D[uiOld + uiSetSize];
        for (std::size_t i = 0; i < uiOld; ++i) pkNew[i] = m_pkTexture[i];
        // With two sets of 100, elements 0 to 199 are carried over and the new set fills 200 to
        // 299. The old array is deleted only after this copy, so pkCoords may point into it.
        for (std::size_t i = 0; i < uiSetSize; ++i) pkNew[uiOld + i] = pkCoords[i];
        delete[] m_pkTexture;
        m_pkTexture = pkNew;
        ++m_usTextureSets;
    } else {
        m_pkTexture = NewArray<QmPoint2D>(static_cast<std::uint32_t>(uiSetSize));
        for (std::size_t i = 0; i < uiSetSize; ++i) m_pkTexture[i] = pkCoords[i];
        m_usTextureSets = 1;
    }
}

void QmGeometryData::ReplaceData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                                 QmPoint2D* pkTexture) {
    // An array passed back in is recognised by its pointer and kept. Any other current array is
    // deleted, and the block takes ownership of the new one.
    if (m_pkVertex != pkVertex) delete[] m_pkVertex;
    if (m_pkNormal != pkNormal) delete[] m_pkNormal;
    if (m_pkColor != pkColor) delete[] m_pkColor;
    if (m_pkTexture != pkTexture) delete[] m_pkTexture;
    m_usVertices = usVertices;
    // The incoming coordinates are counted as a single set.
    m_usTextureSets = pkTexture ? 1 : 0;
    m_pkVertex = pkVertex;
    m_pkNormal = pkNormal;
    m_pkColor = pkColor;
    m_pkTexture = pkTexture;
    if (pkVertex) m_kBound.FitToPoints(usVertices, pkVertex);
}

void QmGeometryData::AttachData(std::uint16_t usVertices, QmPoint3* pkVertex, QmPoint3* pkNormal, QmRGBA* pkColor,
                                QmPoint2D* pkTexture) {
    // Unlike ReplaceData, this deletes nothing: the previous pointers are just overwritten, so a
    // caller that needs them must fetch them first.
    m_usVertices = usVertices;
    m_usTextureSets = pkTexture ? 1 : 0;
    m_pkVertex = pkVertex;
    m_pkNormal = pkNormal;
    m_pkColor = pkColor;
    m_pkTexture = pkTexture;
    if (usVertices > 0) FitBound(usVertices);
}

// The count is a parameter so that a caller can fit only the active vertices, as
// QmGeometry::ApplyTransform does. It must not exceed the array's length.
void QmGeometryData::FitBound(unsigned int uiCount) {
    if (m_pkVertex) m_kBound.FitToPoints(uiCount, m_pkVertex);
}

// --- Stream, equality, debug -------------------------------------------------------------------

void QmGeometryData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    FreeArrays();
    kStream.Read(m_usVertices);
    if (QmReadPresence(kStream)) m_pkVertex = ReadValueArray<QmPoint3>(kStream, m_usVertices, "vertices");
    if (QmReadPresence(kStream)) m_pkNormal = ReadValueArray<QmPoint3>(kStream, m_usVertices, "normals");
    // The bound is stored between normals and colours and is taken from the file, not refitted.
    kStream.ReadValue(m_kBound);
    if (QmReadPresence(kStream)) m_pkColor = ReadValueArray<QmRGBA>(kStream, m_usVertices, "colours");
    kStream.Read(m_usTextureSets);
    if (kStream.Version() < VERSION_4_1_0_0) {
        std::uint32_t uiUnused = 0;
        // The value is dropped, but it must be read to reach the coordinates.
        kStream.Read(uiUnused);
    }
    const std::uint32_t uiCoords = static_cast<std::uint32_t>(m_usTextureSets) * m_usVertices;
    m_pkTexture = ReadValueArray<QmPoint2D>(kStream, uiCoords, "texture coordinates");
}

void QmGeometryData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_usVertices);
    kStream.Write<std::uint8_t>(m_pkVertex ? 1 : 0);
    if (m_pkVertex) WriteValueArray(kStream, m_pkVertex, m_usVertices);
    kStream.Write<std::uint8_t>(m_pkNormal ? 1 : 0);
    if (m_pkNormal) WriteValueArray(kStream, m_pkNormal, m_usVertices);
    kStream.WriteValue(m_kBound);
    kStream.Write<std::uint8_t>(m_pkColor ? 1 : 0);
    if (m_pkColor) WriteValueArray(kStream, m_pkColor, m_usVertices);
    // A set count without coordinates would make a reader expect them.
    kStream.Write<std::uint16_t>((m_pkTexture || m_usVertices == 0) ? m_usTextureSets : 0);
    if (m_pkTexture) {
        WriteValueArray(kStream, m_pkTexture, static_cast<std::uint32_t>(m_usTextureSets) * m_usVertices);
    }
}

bool QmGeometryData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmGeometryData* pkData = QmDynamicCast<QmGeometryData>(pkOther);
    if (!pkData || m_usVertices != pkData->m_usVertices) return false;
    if (!SameArrays(m_pkVertex, pkData->m_pkVertex, m_usVertices)) return false;
    if (!SameArrays(m_pkNormal, pkData->m_pkNormal, m_usVertices)) return false;
    if (m_kBound != pkData->m_kBound) return false;
    if (!SameArrays(m_pkColor, pkData->m_pkColor, m_usVertices)) return false;
    // If both lack coordinates they match whatever their set counts say; the counts matter only
    // when both arrays exist.
    if (!m_pkTexture || !pkData->m_pkTexture) return m_pkTexture == pkData->m_pkTexture;
    if (m_usTextureSets != pkData->m_usTextureSets) return false;
    return SameArrays(m_pkTexture, pkData->m_pkTexture, static_cast<std::uint32_t>(m_usTextureSets) * m_usVertices);
}

void QmGeometryData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmGeometryData"));
    kStrings.push_back(MakeDebugUShortLine("m_usVertices", m_usVertices));
    // Arrays are printed as addresses, not contents, so the lines differ even between blocks that
    // IsSameAs finds equal.
    kStrings.push_back(MakeDebugPointerLine("m_pkVertex", m_pkVertex));
    kStrings.push_back(MakeDebugPointerLine("m_pkNormal", m_pkNormal));
    kStrings.push_back(QmFormat("%s = (%g, %g, %g) , %g", "m_kBound", m_kBound.m_kCenter.x, m_kBound.m_kCenter.y,
                                m_kBound.m_kCenter.z, m_kBound.m_fRadius));
    kStrings.push_back(MakeDebugPointerLine("m_pkColor", m_pkColor));
    kStrings.push_back(MakeDebugUShortLine("m_usTextureSets", m_usTextureSets));
    kStrings.push_back(MakeDebugPointerLine("m_pkTexture", m_pkTexture));
}
