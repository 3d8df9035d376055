#pragma once
// Shareable key data objects: controllers keep their keys in these, so several controllers (and
// the copies scene duplication makes) can use one array. QmFloatData, QmPosData and QmColorData
// hold one key array of their content; QmUVData four float arrays (U offset, V offset, U tiling,
// V tiling); QmVisData a step function of visibility keys.
//
// MakeDuplicate is the QmObject form: a duplicated controller shares its data object. A key
// array is owned by exactly one holder and replaced, never shared.

#include <cstdint>

#include "engine/anim/qm_anim_keys.h"
#include "engine/scene/qm_object.h"

// One key array of a data object: its count, its array and its key type. Either empty
// (0, null, 0) or count >= 1 with an array.
template <std::uint32_t Content>
class QmKeyChannel {
public:
    QmKeyChannel() = default;
    ~QmKeyChannel() { Free(); }
    QmKeyChannel(const QmKeyChannel&) = delete;
    QmKeyChannel& operator=(const QmKeyChannel&) = delete;

    // Frees the array held so far and takes the given one (or clears for null or count 0).
    void Replace(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        Free();
        Adopt(pkKeys, uiCount, uiType);
    }
    // Takes the given array without freeing the old one (already freed by an insertion).
    void Adopt(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        if (pkKeys && uiCount) {
            m_pKeys = pkKeys;
            m_uiNumKeys = uiCount;
            m_eKeyType = uiType;
        } else {
            m_pKeys = nullptr;
            m_uiNumKeys = 0;
            m_eKeyType = KEYTYPE_NONE;
        }
    }
    void Free() {
        QmKeyTables::Delete(Content, m_eKeyType, m_pKeys);
        m_pKeys = nullptr;
        m_uiNumKeys = 0;
        m_eKeyType = KEYTYPE_NONE;
    }
    // Count, type and keys; a count of 0 leaves the keys held so far.
    void Load(QmStream& kStream) {
        std::uint32_t uiCount = 0;
        std::uint32_t uiType = 0;
        QmAnimKey* pkKeys = nullptr;
        if (QmKeyTables::LoadKeyGroup(kStream, Content, uiCount, uiType, pkKeys)) Replace(pkKeys, uiCount, uiType);
    }
    void Save(QmStream& kStream) const { QmKeyTables::SaveKeyGroup(kStream, Content, m_uiNumKeys, m_eKeyType, m_pKeys); }
    bool IsSameAs(const QmKeyChannel& kOther) const {
        return m_uiNumKeys == kOther.m_uiNumKeys && m_eKeyType == kOther.m_eKeyType &&
               QmKeyTables::ArraysEqual(Content, m_eKeyType, m_pKeys, kOther.m_pKeys, m_uiNumKeys);
    }
    void CopyFrom(const QmKeyChannel& kOther) {
        Replace(QmKeyTables::CopyArray(Content, kOther.m_eKeyType, kOther.m_pKeys, kOther.m_uiNumKeys),
                kOther.m_uiNumKeys, kOther.m_eKeyType);
    }

    QmAnimKey* GetKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        uiCount = m_uiNumKeys;
        uiType = m_eKeyType;
        return m_pKeys;
    }
    QmAnimKey* Keys() const { return m_pKeys; }
    std::uint32_t Count() const { return m_uiNumKeys; }
    std::uint32_t Type() const { return m_eKeyType; }
    bool IsEmpty() const { return m_uiNumKeys == 0; }

private:
    std::uint32_t m_uiNumKeys = 0;
    QmAnimKey* m_pKeys = nullptr;
    std::uint32_t m_eKeyType = KEYTYPE_NONE;
};

// The body shared by the three keyed data classes.
template <std::uint32_t Content>
class QmKeyedData : public QmObject {
public:
    void ReplaceKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_kKeys.Replace(pkKeys, uiCount, uiType);
    }
    QmAnimKey* GetKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const { return m_kKeys.GetKeys(uiCount, uiType); }
    std::uint32_t GetNumKeys() const { return m_kKeys.Count(); }

    void LoadFromStream(QmStream& kStream) override {
        QmObject::LoadFromStream(kStream);
        m_kKeys.Load(kStream);
    }
    void SaveToStream(QmStream& kStream) override {
        QmObject::SaveToStream(kStream);
        m_kKeys.Save(kStream);
    }
    bool IsSameAs(const QmObject* pkOther) const override {
        if (!QmObject::IsSameAs(pkOther)) return false;
        return m_kKeys.IsSameAs(static_cast<const QmKeyedData*>(pkOther)->m_kKeys);
    }
    void AppendDebugStrings(QmDebugStrings& kStrings) const override {
        QmObject::AppendDebugStrings(kStrings);
        kStrings.push_back(MakeDebugHeader(ClassName()));
        kStrings.push_back(MakeDebugUIntLine("m_uiNumKeys", m_kKeys.Count()));
    }

protected:
    QmKeyChannel<Content> m_kKeys;
};

class QmFloatData : public QmKeyedData<KEYCONTENT_FLOAT> {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION
};

class QmPosData : public QmKeyedData<KEYCONTENT_POS> {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION
};

class QmColorData : public QmKeyedData<KEYCONTENT_COLOR> {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION
};

class QmUVData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum Group { U_OFFSET = 0, V_OFFSET = 1, U_TILING = 2, V_TILING = 3 };

    void ReplaceUOffsetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_akGroups[U_OFFSET].Replace(pkKeys, uiCount, uiType);
    }
    void ReplaceVOffsetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_akGroups[V_OFFSET].Replace(pkKeys, uiCount, uiType);
    }
    void ReplaceUTilingKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_akGroups[U_TILING].Replace(pkKeys, uiCount, uiType);
    }
    void ReplaceVTilingKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_akGroups[V_TILING].Replace(pkKeys, uiCount, uiType);
    }
    QmAnimKey* GetUOffsetKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        return m_akGroups[U_OFFSET].GetKeys(uiCount, uiType);
    }
    QmAnimKey* GetVOffsetKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        return m_akGroups[V_OFFSET].GetKeys(uiCount, uiType);
    }
    QmAnimKey* GetUTilingKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        return m_akGroups[U_TILING].GetKeys(uiCount, uiType);
    }
    QmAnimKey* GetVTilingKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        return m_akGroups[V_TILING].GetKeys(uiCount, uiType);
    }
    const QmKeyChannel<KEYCONTENT_FLOAT>& GroupAt(int i) const { return m_akGroups[i]; }

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

private:
    QmKeyChannel<KEYCONTENT_FLOAT> m_akGroups[4];
};

// A visibility key: no key type, no interpolation.
struct QmVisKey {
    float m_fTime = 0.0f;  // s
    bool m_bVisible = false;
};

class QmVisData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    ~QmVisData() override { delete[] m_pkKeys; }

    // Frees the old array and takes the new one (new[]), or none for null or count 0.
    void ReplaceKeys(QmVisKey* pkKeys, std::uint32_t uiCount);
    QmVisKey* GetKeys(std::uint32_t& uiCount) const {
        uiCount = m_uiNumVisKeys;
        return m_pkKeys;
    }
    // The step function at fTime (count >= 1) with the caller's remembered index.
    static bool VisibleAt(const QmVisKey* pkKeys, std::uint32_t uiCount, float fTime, std::uint32_t& uiLastIdx);

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

private:
    std::uint32_t m_uiNumVisKeys = 0;
    QmVisKey* m_pkKeys = nullptr;
};
