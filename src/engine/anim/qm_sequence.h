#pragma once
// Animation sequences: a named clip of keyframe controllers, each paired with the name of the
// object it animates, with named time markers (text keys). The keyframe manager binds a
// sequence to a character by names, activates it and drives its controllers through the update
// steps here (priority arbitration, root accumulation, pose snapshots and blends, text-key
// synchronised morph times).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/qm_keyframe_controller.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_point3.h"

class QmAVObject;
class QmKeyframeManager;

// Named time markers of a sequence.
class QmTextKeyExtraData : public QmExtraData {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    struct TextKey {
        float m_fTime = 0.0f;  // s
        std::string m_kText;
        bool m_bHasText = false;  // a null text is stored as length 0
    };

    QmTextKeyExtraData() = default;

    void SetKeys(std::vector<TextKey> kKeys) { m_kKeys = std::move(kKeys); }
    void AddKey(float fTime, const char* pcText);
    const std::vector<TextKey>& GetKeys() const { return m_kKeys; }
    std::uint32_t GetNumKeys() const { return static_cast<std::uint32_t>(m_kKeys.size()); }

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

private:
    std::vector<TextKey> m_kKeys;
};

class QmSequence : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // The first file version with the sequence record; older files hold stream helpers.
    static constexpr std::uint32_t SEQUENCE_RECORD_VERSION = 0x04010003;

    struct Pose {
        QmAVObject* m_pkTarget = nullptr;
        QmMatrix3x3 m_kRotate;
        QmPoint3 m_kTranslate;
        float m_fScale = 1.0f;
    };

    QmSequence();
    ~QmSequence() override;

    // The sequence uiIndex of a scene file (renamed to pcName when given), or null.
    static QmRef<QmSequence> CreateFromFile(const char* pcFile, std::uint32_t uiIndex, const char* pcName);

    void SetName(const char* pcName) { m_kName = pcName ? pcName : ""; }
    const char* GetName() const { return m_kName.c_str(); }
    void SetFileName(const char* pcFile);
    const char* GetFileName() const { return m_bHasFileName ? m_kFileName.c_str() : nullptr; }
    void SetFileIndex(std::uint32_t uiIndex) { m_uiFileIndex = uiIndex; }
    std::uint32_t GetFileIndex() const { return m_uiFileIndex; }

    std::uint32_t AddController(const char* pcName, QmKeyframeController* pkController);
    void RemoveController(std::uint32_t uiIndex);
    std::uint32_t GetControllerCount() const { return static_cast<std::uint32_t>(m_kControllers.size()); }
    QmKeyframeController* GetControllerAt(std::uint32_t i) const {
        return i < m_kControllers.size() ? m_kControllers[i].Get() : nullptr;
    }
    const char* GetNameAt(std::uint32_t i) const { return i < m_kNames.size() ? m_kNames[i].c_str() : nullptr; }
    QmAVObject* GetTargetAt(std::uint32_t i) const { return i < m_kTargets.size() ? m_kTargets[i] : nullptr; }
    QmTextKeyExtraData* GetTextKeys() const { return m_spTextKeys; }
    void SetTextKeys(QmTextKeyExtraData* pkKeys) { m_spTextKeys = pkKeys; }
    std::uint32_t GetRootIndex() const { return m_uiRootIndex; }
    void SetRootIndex(std::uint32_t uiIndex) { m_uiRootIndex = uiIndex; }
    QmKeyframeController* GetRoot() const { return GetControllerAt(m_uiRootIndex); }
    const std::vector<Pose>& GetPoses() const { return m_kPoses; }

    bool BindTargets(QmAVObject* pkObject, std::uint32_t& uiCursor);
    void ComputeLoopDelta();
    bool Activate(bool bTakeAccum, int iPriority);
    bool Deactivate(bool bKeepAccum);
    float NextTextKeyTime(const char* pcName, float fTime);

    bool UpdateController(float fTime, std::uint32_t i);
    void UpdateAll(float fTime);
    void UpdateTwo(float fTime, float fPartnerTime, float fWeight);
    void CapturePoses();
    void SnapshotPoses(float fTime);
    void SnapshotPosesUnmatched(float fTime, QmSequence* pkPartner, float fPartnerTime);
    void BlendPoses(float fWeight);
    float MorphTime(QmSequence* pkPartner, float fPartnerTime);
    void RemoveControllersNotIn(const QmSequence* pkOther);

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

    // Manager-side state (Part of the manager's bookkeeping; see qm_keyframe_manager.h).
    QmKeyframeManager* m_pkManager = nullptr;
    int m_eState = 0;
    float m_fBlendTime = 0.0f;
    QmSequence* m_pkPartner = nullptr;
    float m_fOffset = 0.0f;
    bool m_bAccumulates = false;
    bool m_bFirstAccumUpdate = false;
    float m_fLastRootTime = -FLT_MAX;
    bool m_bFirstBlendUpdate = false;
    bool m_bUnmatchedBlend = false;
    QmMatrix3x3 m_kLoopRotate;
    QmPoint3 m_kLoopTranslate;
    QmMatrix3x3 m_kAccumRotate;
    QmPoint3 m_kAccumTranslate;

private:
    static QmRef<QmSequence> FromStreamHelper(QmObject* pkTop, const char* pcName);
    Pose PoseOf(QmAVObject* pkTarget) const;
    // The manager's accumulator to and from this sequence's copy.
    void LoadAccum();
    void SaveAccum();
    bool IsAccumRoot(std::uint32_t i) const { return m_bAccumulates && i == m_uiRootIndex; }
    void Compact();

    std::string m_kName;
    std::string m_kFileName;
    bool m_bHasFileName = false;
    std::uint32_t m_uiFileIndex = 0;
    std::vector<std::string> m_kNames;
    std::vector<QmRef<QmKeyframeController>> m_kControllers;
    std::vector<QmAVObject*> m_kTargets;
    std::vector<Pose> m_kPoses;
    QmRef<QmTextKeyExtraData> m_spTextKeys;
    std::uint32_t m_uiRootIndex = 0;
    // Counts of links read, for LinkRefs.
    std::uint32_t m_uiLoadedCount = 0;
};
