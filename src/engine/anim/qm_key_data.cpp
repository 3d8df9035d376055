/*
 * Streams, compares and dumps the two kinds of key data that need more than one keyed array: four
 * float channels for UV and a plain array of visibility keys. The UV methods walk the channels by
 * index and leave counts, key types and ownership to each channel, while the visibility methods
 * manage their raw array directly. Load and save go through the same fields in the same order, so
 * they must change together. The visibility lookup is static and keeps no state; its caller holds
 * the search index between calls.
 */
#include "engine/anim/qm_key_data.h"

#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmFloatData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmFloatData)
QM_IMPLEMENT_TYPE_RECORD(QmPosData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmPosData)
QM_IMPLEMENT_TYPE_RECORD(QmColorData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmColorData)
QM_IMPLEMENT_TYPE_RECORD(QmUVData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmUVData)
QM_IMPLEMENT_TYPE_RECORD(QmVisData, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmVisData)

// --- QmUVData ---------------------------------------------------------------------------------

void QmUVData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    // Nothing in this loop identifies a group, so the index order of the Group enum is also the
    // stored order.
    for (QmKeyChannel<KEYCONTENT_FLOAT>& kGroup : m_akGroups) kGroup.Load(kStream);
}

void QmUVData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    for (const QmKeyChannel<KEYCONTENT_FLOAT>& kGroup : m_akGroups) kGroup.Save(kStream);
}

bool QmUVData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmUVData* pkData = static_cast<const QmUVData*>(pkOther);
    for (int i = 0; i < 4; ++i) {
        if (!m_akGroups[i].IsSameAs(pkData->m_akGroups[i])) return false;
    }
    return true;
}

void QmUVData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
    // These lines pair offset with tiling per axis, so they do not follow the index order used for
    // streaming.
    kStrings.push_back(MakeDebugUIntLine("m_uiNumUOffsetKeys", m_akGroups[U_OFFSET].Count()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumUTilingKeys", m_akGroups[U_TILING].Count()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumVOffsetKeys", m_akGroups[V_OFFSET].Count()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumVTilingKeys", m_akGroups[V_TILING].Count()));
}

// --- QmVisData --------------------------------------------------------------------------------

void QmVisData::ReplaceKeys(QmVisKey* pkKeys, std::uint32_t uiCount) {
    // Passing the held array again with a nonzero count keeps it and only changes the count.
    if (pkKeys != m_pkKeys) delete[] m_pkKeys;
    if (pkKeys && uiCount) {
        m_pkKeys = pkKeys;
        m_uiNumVisKeys = uiCount;
    } else {
        // A new array that comes with count 0 is freed, because ownership passed with the call.
        if (pkKeys != m_pkKeys) delete[] pkKeys;
        m_pkKeys = nullptr;
        m_uiNumVisKeys = 0;
    }
}

bool QmVisData::VisibleAt(const QmVisKey* pkKeys, std::uint32_t uiCount, float fTime, std::uint32_t& uiLastIdx) {
    if (fTime <= pkKeys[0].m_fTime) {
        uiLastIdx = 0;
        return pkKeys[0].m_bVisible;
    }
    if (fTime >= pkKeys[uiCount - 1].m_fTime) {
        uiLastIdx = uiCount - 1;
        return pkKeys[uiCount - 1].m_bVisible;
    }
    // The search goes forward from the remembered index and restarts at 0 if time ran backwards or
    // the index no longer fits the array. With keys at 0, 2 and 5 s, time 3 and index 0, it steps
    // to 1 because 2 <= 3, then stops because 5 > 3.
    if (uiLastIdx >= uiCount || fTime < pkKeys[uiLastIdx].m_fTime) uiLastIdx = 0;
    while (uiLastIdx + 1 < uiCount && pkKeys[uiLastIdx + 1].m_fTime <= fTime) ++uiLastIdx;
    return pkKeys[uiLastIdx].m_bVisible;
}

void QmVisData::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    // An empty stored array leaves the keys held so far in place.
    if (uiCount == 0) return;
    // A stored key takes 5 bytes, a 4-byte time and a 1-byte flag. The check comes before new[],
    // so a damaged count cannot cause a huge allocation.
    if (!kStream.CheckArraySize(uiCount, 5, "a visibility key count is larger than the file")) return;
    QmVisKey* pkKeys = new QmVisKey[uiCount];
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        std::uint8_t ucVisible = 0;
        kStream.Read(pkKeys[i].m_fTime);
        kStream.Read(ucVisible);
        pkKeys[i].m_bVisible = ucVisible != 0;
    }
    ReplaceKeys(pkKeys, uiCount);
}

void QmVisData::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.Write(m_uiNumVisKeys);
    for (std::uint32_t i = 0; i < m_uiNumVisKeys; ++i) {
        kStream.Write(m_pkKeys[i].m_fTime);
        kStream.Write<std::uint8_t>(m_pkKeys[i].m_bVisible ? 1 : 0);
    }
}

bool QmVisData::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmVisData* pkData = static_cast<const QmVisData*>(pkOther);
    if (m_uiNumVisKeys != pkData->m_uiNumVisKeys) return false;
    for (std::uint32_t i = 0; i < m_uiNumVisKeys; ++i) {
        // Times are compared exactly, without a tolerance.
        if (m_pkKeys[i].m_fTime != pkData->m_pkKeys[i].m_fTime ||
            m_pkKeys[i].m_bVisible != pkData->m_pkKeys[i].m_bVisible) {
            return false;
        }
    }
    return true;
}

void QmVisData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmObject::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumVisKeys", m_uiNumVisKeys));
}
