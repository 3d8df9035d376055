/*
 * Builds, copies, loads, saves and compares chained blobs of extra data. The base class handles
 * the chain link, the size and, for a plain object, the payload; when loading and saving, the
 * string and weight classes call it first and then handle their own buffers. The test
 * IsExactly(ms_kTypeRecord) draws that line: it holds for plain extra data alone, so a subclass
 * has its size stored but no payload allocated, read or written. Loading takes two steps,
 * LoadFromStream for the data and LinkRefs for the chain.
 */
#include "engine/scene/qm_extra_data.h"

#include <cstring>

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmExtraData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmExtraData)
QM_IMPLEMENT_TYPE_RECORD(QmStringExtraData, QmExtraData)
QM_IMPLEMENT_CREATE_FUNCTION(QmStringExtraData)
QM_IMPLEMENT_TYPE_RECORD(QmVertWeightsExtraData, QmExtraData)
QM_IMPLEMENT_CREATE_FUNCTION(QmVertWeightsExtraData)

// --- QmExtraData -------------------------------------------------------------------------------

QmExtraData::~QmExtraData() {
    delete[] m_pucPayload;
    // Release a long chain one element at a time instead of by nested destructors.
    QmRef<QmExtraData> spNext = std::move(m_spNext);
    // With A, B, C in a chain and no other owners, B's link is moved out before B is let go, so B
    // dies with an empty link and C is handled by the next round. The loop stops at the first
    // element that someone else also holds, since its rest of the chain must live on.
    while (spNext && spNext->GetRefCount() == 1) {
        QmRef<QmExtraData> spAfter = std::move(spNext->m_spNext);
        spNext = std::move(spAfter);
    }
}

// The old bytes are freed before the new ones are copied, so pData must not point into the current
// payload. On a subclass, or with null data, only the size is set.
void QmExtraData::SetPayload(const void* pData, std::uint32_t uiSize) {
    delete[] m_pucPayload;
    m_pucPayload = nullptr;
    m_uiSize = uiSize;
    if (uiSize && pData && IsExactly(ms_kTypeRecord)) {
        m_pucPayload = new unsigned char[uiSize];
        std::memcpy(m_pucPayload, pData, uiSize);
    }
}

// Expects a freshly built copy, as its payload pointer is overwritten without being freed. The
// rest of the chain is duplicated too, through the virtual MakeDuplicate, so each element keeps
// its class and the two chains share none.
void QmExtraData::CopyMembers(QmExtraData* pkCopy) const {
    QmObject::CopyMembers(pkCopy);
    pkCopy->m_uiSize = m_uiSize;
    if (m_uiSize && m_pucPayload && IsExactly(ms_kTypeRecord)) {
        pkCopy->m_pucPayload = new unsigned char[m_uiSize];
        std::memcpy(pkCopy->m_pucPayload, m_pucPayload, m_uiSize);
    }
    if (m_spNext) pkCopy->m_spNext = static_cast<QmExtraData*>(m_spNext->MakeDuplicate());
}

QmObject* QmExtraData::MakeDuplicate() {
    QmExtraData* pkCopy = new QmExtraData;
    CopyMembers(pkCopy);
    return pkCopy;
}

void QmExtraData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    // Only reads the reference to the next element; LinkRefs turns it into a pointer later. The
    // order link, size, payload must match SaveToStream.
    kStream.ReadObjectRef();
    kStream.Read(m_uiSize);
    if (m_uiSize && IsExactly(ms_kTypeRecord)) {
        // Checked before the allocation, so a damaged size cannot ask for more memory than the
        // file could fill.
        if (!kStream.CheckArraySize(m_uiSize, 1, "an extra-data payload is longer than the file")) return;
        m_pucPayload = new unsigned char[m_uiSize];
        kStream.ReadBytes(m_pucPayload, m_uiSize);
    }
}

void QmExtraData::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    QmExtraData* pkNext = kStream.ResolveNextObjectRefAs<QmExtraData>();
    // A chain that leads back to this element would never end (and never be freed).
    for (QmExtraData* pk = pkNext; pk; pk = pk->GetNext()) {
        if (pk == this) {
            kStream.MarkDamaged("an extra-data chain runs into itself");
            return;
        }
    }
    m_spNext = pkNext;
}

bool QmExtraData::RegisterForSave(QmStream& kStream) {
    // A false from the base ends the call before the chain is followed. The result for the next
    // element is ignored, as it says nothing about this one.
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spNext) m_spNext->RegisterForSave(kStream);
    return true;
}

void QmExtraData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spNext);
    kStream.Write(m_uiSize);
    if (m_uiSize && IsExactly(ms_kTypeRecord)) {
        if (m_pucPayload) {
            kStream.WriteBytes(m_pucPayload, m_uiSize);
        } else {
            // A size without bytes (never built that way here) still writes its size's worth.
            for (std::uint32_t i = 0; i < m_uiSize; ++i) kStream.Write<std::uint8_t>(0);
        }
    }
}

bool QmExtraData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmExtraData* pkExtra = QmDynamicCast<QmExtraData>(pkOther);
    if (!pkExtra || m_uiSize != pkExtra->m_uiSize) return false;
    // Bytes are compared only when both objects are plain; subclasses compare their own data
    // themselves.
    if (IsExactly(ms_kTypeRecord) && pkExtra->IsExactly(ms_kTypeRecord) && m_uiSize) {
        if (!m_pucPayload || !pkExtra->m_pucPayload) return m_pucPayload == pkExtra->m_pucPayload;
        if (std::memcmp(m_pucPayload, pkExtra->m_pucPayload, m_uiSize) != 0) return false;
    }
    // Both chains must end at the same element; otherwise the comparison goes on down the chain.
    if (!m_spNext || !pkExtra->m_spNext) return !m_spNext && !pkExtra->m_spNext;
    return m_spNext->IsSameAs(pkExtra->m_spNext);
}

void QmExtraData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    kStrings.push_back(MakeDebugHeader("QmExtraData"));
    kStrings.push_back(MakeDebugUIntLine("m_uiSize", m_uiSize));
}

// --- QmStringExtraData -------------------------------------------------------------------------

QmStringExtraData::QmStringExtraData(const char* pcString) { SetValue(pcString); }

QmStringExtraData::~QmStringExtraData() { delete[] m_pString; }

// The new copy is made before the old string is freed, so pcString may point into the current
// value. The size is the length without the terminator plus 4: "abc" gives 7, an empty string 4
// and null 0.
void QmStringExtraData::SetValue(const char* pcString) {
    char* pcCopy = nullptr;
    if (pcString) {
        const std::size_t uiLength = std::strlen(pcString);
        pcCopy = new char[uiLength + 1];
        std::memcpy(pcCopy, pcString, uiLength + 1);
        m_uiSize = static_cast<std::uint32_t>(uiLength) + 4;
    } else {
        m_uiSize = 0;
    }
    delete[] m_pString;
    m_pString = pcCopy;
}

QmObject* QmStringExtraData::MakeDuplicate() {
    QmStringExtraData* pkCopy = new QmStringExtraData;
    // Brings over the size and the chain but no payload, since this object is not a plain
    // QmExtraData; the text gets a buffer of its own below.
    QmExtraData::CopyMembers(pkCopy);
    if (m_pString) {
        const std::size_t uiLength = std::strlen(m_pString);
        pkCopy->m_pString = new char[uiLength + 1];
        std::memcpy(pkCopy->m_pString, m_pString, uiLength + 1);
    }
    return pkCopy;
}

void QmStringExtraData::LoadFromStream(QmStream& kStream) {
    QmExtraData::LoadFromStream(kStream);
    char* pcString = nullptr;
    kStream.GetCountedString(pcString);
    delete[] m_pString;
    // The string received is now owned here and is later freed with delete[]. The size stays as
    // the base read it from the file.
    m_pString = pcString;
}

void QmStringExtraData::SaveToStream(QmStream& kStream) {
    QmExtraData::SaveToStream(kStream);
    kStream.PutCountedString(m_pString);
}

bool QmStringExtraData::IsSameAs(const QmObject* pkOther) const {
    const QmStringExtraData* pkString = QmDynamicCast<QmStringExtraData>(pkOther);
    if (!pkString || m_uiSize != pkString->m_uiSize) return false;
    // Two null strings are equal, but a null string never equals an empty one.
    if (!m_pString || !pkString->m_pString) return !m_pString && !pkString->m_pString;
    return std::strcmp(m_pString, pkString->m_pString) == 0;
}

void QmStringExtraData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmExtraData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmStringExtraData"));
    kStrings.push_back(MakeDebugStringLine("m_pString", m_pString));
}

// --- QmVertWeightsExtraData --------------------------------------------------------------------

QmVertWeightsExtraData::QmVertWeightsExtraData(std::uint16_t usCount, const float* pfWeights) {
    SetWeights(usCount, pfWeights);
}

QmVertWeightsExtraData::~QmVertWeightsExtraData() { delete[] m_pfWeights; }

// The old array goes first, so pfWeights must not be the current one. The size covers a two-byte
// count and four bytes per weight: 3 weights give 3 * 4 + 2 = 14.
void QmVertWeightsExtraData::SetWeights(std::uint16_t usCount, const float* pfWeights) {
    delete[] m_pfWeights;
    m_pfWeights = nullptr;
    m_usVertexCount = 0;
    if (usCount && pfWeights) {
        m_pfWeights = new float[usCount];
        std::memcpy(m_pfWeights, pfWeights, usCount * sizeof(float));
        m_usVertexCount = usCount;
        m_uiSize = static_cast<std::uint32_t>(usCount) * 4 + 2;
    }
}

QmObject* QmVertWeightsExtraData::MakeDuplicate() {
    QmVertWeightsExtraData* pkCopy = new QmVertWeightsExtraData;
    QmExtraData::CopyMembers(pkCopy);
    if (m_usVertexCount && m_pfWeights) {
        pkCopy->m_pfWeights = new float[m_usVertexCount];
        std::memcpy(pkCopy->m_pfWeights, m_pfWeights, m_usVertexCount * sizeof(float));
        pkCopy->m_usVertexCount = m_usVertexCount;
    }
    return pkCopy;
}

void QmVertWeightsExtraData::LoadFromStream(QmStream& kStream) {
    QmExtraData::LoadFromStream(kStream);
    std::uint16_t usCount = 0;
    kStream.Read(usCount);
    delete[] m_pfWeights;
    m_pfWeights = nullptr;
    m_usVertexCount = 0;
    // The count is set only once the array exists. If the check fails, both stay empty, so code
    // that loops up to the count never touches a null array.
    if (usCount && kStream.CheckArraySize(usCount, sizeof(float), "vertex weights run past the file")) {
        m_pfWeights = new float[usCount];
        kStream.ReadFloats(m_pfWeights, usCount);
        m_usVertexCount = usCount;
    }
}

void QmVertWeightsExtraData::SaveToStream(QmStream& kStream) {
    QmExtraData::SaveToStream(kStream);
    // Written even when zero, because the loader reads a count in every case.
    kStream.Write(m_usVertexCount);
    if (m_usVertexCount) kStream.WriteFloats(m_pfWeights, m_usVertexCount);
}

bool QmVertWeightsExtraData::IsSameAs(const QmObject* pkOther) const {
    if (!QmExtraData::IsSameAs(pkOther)) return false;
    const QmVertWeightsExtraData* pkWeights = QmDynamicCast<QmVertWeightsExtraData>(pkOther);
    if (!pkWeights || m_usVertexCount != pkWeights->m_usVertexCount) return false;
    for (std::uint16_t i = 0; i < m_usVertexCount; ++i) {
        // An exact comparison without tolerance; a weight that is not a number makes even an
        // object differ from itself.
        if (m_pfWeights[i] != pkWeights->m_pfWeights[i]) return false;
    }
    return true;
}

void QmVertWeightsExtraData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmExtraData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader("QmVertWeightsExtraData"));
}
