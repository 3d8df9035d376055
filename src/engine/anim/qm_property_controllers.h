/*
 * Gives the controllers one shared base that links, saves, compares and duplicates a single data
 * object, so that the concrete classes add just their target and the value they write. Replacing
 * keys passes them to the data and then adopts their time range, while replacing the data object
 * leaves that range alone. The colour controllers keep their selector in bits of the inherited
 * flag word, so it needs no field of its own in the record. Evaluation reuses a remembered key
 * index, which has to be reset whenever the keys change.
 */
#pragma once
// Controllers that animate one value of their target from one key array: a material's alpha,
// an object's roll about its local z axis, a light's or a material's colour (position keys,
// x red, y green, z blue) and an object's visibility. A controller without its data or without
// keys does nothing.

#include <cstdint>

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_stream.h"

// A controller whose record ends with the link of one data object, shared by its duplicates.
template <class Data>
class QmDataController : public QmTimeController {
public:
    Data* GetData() const { return m_spData; }
    // Resets the index, since it belonged to the former keys. The low and high key times are not
    // touched, so a caller that needs a new range has to set it separately.
    void SetData(Data* pkData) {
        m_spData = pkData;
        m_uiLastIdx = 0;
    }

    void LoadFromStream(QmStream& kStream) override {
        QmTimeController::LoadFromStream(kStream);
        kStream.ReadObjectRef();
    }
    // The base resolves its links first, because its part of the record was read first; the next
    // link is then the data.
    void LinkRefs(QmStream& kStream) override {
        QmTimeController::LinkRefs(kStream);
        m_spData = kStream.ResolveNextObjectRefAs<Data>();
    }
    bool RegisterForSave(QmStream& kStream) override {
        if (!QmTimeController::RegisterForSave(kStream)) return false;
        if (m_spData) m_spData->RegisterForSave(kStream);
        return true;
    }
    void SaveToStream(QmStream& kStream) override {
        QmTimeController::SaveToStream(kStream);
        kStream.WriteObjectRef(m_spData);
    }
    // Two controllers without data are equal, and one with data never equals one without.
    // Otherwise the contents decide, so separate data objects with the same keys match.
    bool IsSameAs(const QmObject* pkOther) const override {
        if (!QmTimeController::IsSameAs(pkOther)) return false;
        const Data* pkData = static_cast<const QmDataController*>(pkOther)->m_spData;
        if (!m_spData || !pkData) return !m_spData && !pkData;
        return m_spData->IsSameAs(pkData);
    }
    void AppendDebugStrings(QmDebugStrings& kStrings) const override {
        QmTimeController::AppendDebugStrings(kStrings);
        kStrings.push_back(MakeDebugHeader(ClassName()));
    }

protected:
    // Copies the reference and not the keys. The key index is left out, so the duplicate begins
    // its search at zero.
    void CopyMembers(QmDataController* pkCopy) const {
        QmTimeController::CopyMembers(pkCopy);
        pkCopy->m_spData = m_spData;
    }
    // Keys of keyed data, or null when there is no data or no keys.
    QmAnimKey* DataKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        // Cleared first so that callers read a count and type of zero when there is no data.
        uiCount = 0;
        uiType = 0;
        return m_spData ? m_spData->GetKeys(uiCount, uiType) : nullptr;
    }
    // Hands keys to the data (made on demand) and takes their time range.
    void ReplaceDataKeys(std::uint32_t uiCount, QmAnimKey* pkKeys, std::uint32_t uiType) {
        if (!m_spData) m_spData = new Data;
        m_spData->ReplaceKeys(pkKeys, uiCount, uiType);
        m_uiLastIdx = 0;
        // Null or empty keys leave the former time range in place.
        if (pkKeys && uiCount) {
            m_fLoKeyTime = pkKeys->m_fTime;
            // The keys are reached through a base pointer and differ in size by type, so plain
            // indexing would step by the wrong distance. The keys have to be sorted by time for
            // this to be the latest one.
            m_fHiKeyTime = QmKeyTables::KeyAt(pkKeys, uiCount - 1)->m_fTime;
        }
    }

    QmRef<Data> m_spData;
    // Where the last evaluation ended, passed back in as the starting hint for the next. It is
    // valid for the present key array alone.
    std::uint32_t m_uiLastIdx = 0;
};

class QmFloatController : public QmDataController<QmFloatData> {
    QM_DECLARE_TYPE_RECORD

public:
    QmAnimKey* GetKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const { return DataKeys(uiCount, uiType); }
    void ReplaceKeys(std::uint32_t uiCount, QmAnimKey* pkKeys, std::uint32_t uiType) {
        ReplaceDataKeys(uiCount, pkKeys, uiType);
    }
    QmFloatData* GetFloatData() const { return m_spData; }

protected:
    // The value at the due scaled time; false when nothing is to be done.
    bool DueValue(float fTime, float& fValue);
};

class QmAlphaController : public QmFloatController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmObject* MakeDuplicate() override;
    void Update(float fTime) override;
    bool HasValidTarget() const override;
};

class QmRollController : public QmFloatController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmObject* MakeDuplicate() override;
    void Update(float fTime) override;
    bool HasValidTarget() const override;
    // Marks the controller as one that changes its target's transform, since the roll is written
    // into the rotation.
    bool IsTransformController() const override { return true; }
};

class QmLightColorController : public QmDataController<QmPosData> {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Bit 4 of the inherited flags. QmMaterialColorController uses the same bit as the lowest of
    // its selector.
    static constexpr std::uint16_t AMBIENT_MASK = 0x0010;

    QmLightColorController() = default;
    explicit QmLightColorController(QmPosData* pkData);

    void ReplaceKeys(std::uint32_t uiCount, QmAnimKey* pkKeys, std::uint32_t uiType) {
        ReplaceDataKeys(uiCount, pkKeys, uiType);
    }
    bool GetAmbient() const { return (m_usFlags & AMBIENT_MASK) != 0; }
    void SetAmbient(bool bAmbient) {
        m_usFlags = static_cast<std::uint16_t>(bAmbient ? (m_usFlags | AMBIENT_MASK) : (m_usFlags & ~AMBIENT_MASK));
    }

    QmObject* MakeDuplicate() override;
    void Update(float fTime) override;
    bool HasValidTarget() const override;
    bool IsSameAs(const QmObject* pkOther) const override;
};

class QmMaterialColorController : public QmDataController<QmPosData> {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum Field { AMB = 0, DIFF = 1, SPEC = 2, SELF_ILLUM = 3 };
    // Three bits, 4 to 6, hold the selector, which gives room for 0 to 7 although four values are
    // named.
    static constexpr std::uint16_t FIELD_MASK = 0x0070;
    static constexpr std::uint16_t FIELD_SHIFT = 4;

    QmMaterialColorController() = default;
    explicit QmMaterialColorController(QmPosData* pkData);

    void ReplaceKeys(std::uint32_t uiCount, QmAnimKey* pkKeys, std::uint32_t uiType) {
        ReplaceDataKeys(uiCount, pkKeys, uiType);
    }
    int GetField() const { return (m_usFlags & FIELD_MASK) >> FIELD_SHIFT; }
    void SetField(int iField) {
        // Other flag bits are kept and the selector is cut to its three bits: 3 is stored as 0x30,
        // while 9 becomes 0x90, is masked to 0x10 and reads back as 1.
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~FIELD_MASK) | ((iField << FIELD_SHIFT) & FIELD_MASK));
    }

    QmObject* MakeDuplicate() override;
    void Update(float fTime) override;
    bool HasValidTarget() const override;
    bool IsSameAs(const QmObject* pkOther) const override;
};

class QmVisController : public QmDataController<QmVisData> {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    QmVisController() = default;
    explicit QmVisController(QmVisData* pkData);

    // The keys come before the count here, the reverse of the other controllers' ReplaceKeys, and
    // the range is updated on request only.
    void ReplaceKeys(QmVisKey* pkKeys, std::uint32_t uiCount, bool bUpdateRange);
    void UpdateKeyRange();

    QmObject* MakeDuplicate() override;
    void Update(float fTime) override;
    bool HasValidTarget() const override;
};
