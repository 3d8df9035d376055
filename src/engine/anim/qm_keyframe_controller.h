/*
 * Splits keyed transform animation into a data object that owns the key arrays and a controller
 * that refers to it and holds the playback state. Key arrays enter through the controller's
 * setters, which create the data object if needed and pass the array on to one of its channels.
 * Update then reads the channels and advances the controller's own indices, so controllers sharing
 * data do not disturb each other's position.
 */
#pragma once
// Keyframe data and the keyframe controller: the rotation, position and scale keys of one scene
// object's local transform, and the time controller that evaluates them at its scaled time and
// writes the result into its target's local rotation, translation and uniform scale. A channel
// without keys leaves its part of the transform alone. Duplicated controllers share the data.

#include <cstdint>

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_time_controller.h"

// Has no destructor of its own: each channel frees its array when the object goes away.
class QmKeyframeData : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // Frees the array held before, so a pointer obtained earlier from GetRotKeys must not be used
    // afterwards. The position and scale setters work the same way.
    void SetRotKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) { m_kRot.Replace(pkKeys, uiCount, uiType); }
    void SetPosKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) { m_kPos.Replace(pkKeys, uiCount, uiType); }
    void SetScaleKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_kScale.Replace(pkKeys, uiCount, uiType);
    }
    // The Adopt methods overwrite the stored pointer without freeing it. They suit an array whose
    // predecessor is already gone; with a live one, that array would leak.
    void AdoptRotKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) { m_kRot.Adopt(pkKeys, uiCount, uiType); }
    void AdoptPosKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) { m_kPos.Adopt(pkKeys, uiCount, uiType); }
    void AdoptScaleKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
        m_kScale.Adopt(pkKeys, uiCount, uiType);
    }
    // Returns the held array itself, not a copy, so the caller must not delete it. An empty
    // channel gives null and count 0.
    QmAnimKey* GetRotKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const { return m_kRot.GetKeys(uiCount, uiType); }
    QmAnimKey* GetPosKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const { return m_kPos.GetKeys(uiCount, uiType); }
    QmAnimKey* GetScaleKeys(std::uint32_t& uiCount, std::uint32_t& uiType) const {
        return m_kScale.GetKeys(uiCount, uiType);
    }
    // Const access protects the channel's count, type and pointer, but the keys behind the pointer
    // stay writable.
    const QmKeyChannel<KEYCONTENT_ROT>& Rot() const { return m_kRot; }
    const QmKeyChannel<KEYCONTENT_POS>& Pos() const { return m_kPos; }
    const QmKeyChannel<KEYCONTENT_FLOAT>& Scale() const { return m_kScale; }

    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

private:
    QmKeyChannel<KEYCONTENT_ROT> m_kRot;
    QmKeyChannel<KEYCONTENT_POS> m_kPos;
    QmKeyChannel<KEYCONTENT_FLOAT> m_kScale;
};

class QmKeyframeController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // A null pointer is allowed; the data object is then created by the first key setter.
    explicit QmKeyframeController(QmKeyframeData* pkData = nullptr);

    void SetRotKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bRecomputeRange);
    void SetPosKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bRecomputeRange);
    void SetScaleKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bRecomputeRange);
    void RecomputeKeyRange();

    QmKeyframeData* GetKeyData() const { return m_spKeyData; }
    // Swaps only the reference: the search indices and the key time range keep their values until
    // they are set elsewhere.
    void SetKeyData(QmKeyframeData* pkData) { m_spKeyData = pkData; }
    int GetPriority() const { return m_iPriority; }
    void SetPriority(int iPriority) { m_iPriority = iPriority; }
    // The request lasts for one completed update, after which Update clears it.
    void SetForceUpdate(bool bForce) { m_bForceUpdate = bForce; }
    bool GetForceUpdate() const { return m_bForceUpdate; }

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void Update(float fTime) override;
    bool IsTransformController() const override { return true; }
    QmTimeController* CreateRangeController(const QmTimeControllerRange& kRange) override;
    void InsertRangeBoundKeys(const QmTimeControllerRange& kRange) override;
    bool HasValidTarget() const override;

protected:
    // Fills an existing controller, so the caller allocates the copy first.
    void CopyMembers(QmKeyframeController* pkCopy) const;
    QmKeyframeData* EnsureData();

    // Last search positions, one per channel. They are kept out of the key data because
    // controllers sharing it may be at different times.
    std::uint32_t m_uiRotIndex = 0;
    std::uint32_t m_uiPosIndex = 0;
    std::uint32_t m_uiScaleIndex = 0;
    // May be null, in which case Update writes no transform and the range methods have no keys to
    // process.
    QmRef<QmKeyframeData> m_spKeyData;
    int m_iPriority = -1;
    bool m_bForceUpdate = false;
};
