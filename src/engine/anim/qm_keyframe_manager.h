#pragma once
// The keyframe manager: a time controller at the head of a character root's chain that keeps
// the character's sequences by name, activates them with a priority, cross-fades into them
// (from the current pose or from another sequence), morphs between two sequences matched by
// text keys, sums two with a weight and, with m_bCumulative set, carries the root's motion from
// cycle to cycle.

#include <cstdint>
#include <vector>

#include "engine/anim/qm_sequence.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/scene/qm_hash_map.h"
#include "engine/scene/qm_matrix3x3.h"

class QmAVObject;

class QmKeyframeManager : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    enum SequenceState {
        INACTIVE = 0,
        ACTIVE = 1,
        BLEND_FROM_POSE = 2,
        SYNC_BLEND_DEST = 3,
        BLEND_SOURCE = 4,
        BLEND_DEST = 5,
        MORPH_FIRST = 6,
        MORPH_SECOND = 7,
        SUM_FIRST = 8,
        SUM_SECOND = 9,
    };
    static constexpr const char* TEMP_BLEND_SOURCE = "TempBlendSource";
    static constexpr const char* TEMP_SYNC_DEST = "TempSyncSeqBlendDest";
    static inline bool ms_bSaveFileReferences = true;

    explicit QmKeyframeManager(QmAVObject* pkRoot = nullptr);
    ~QmKeyframeManager() override;

    // Sequence table.
    bool AddSequenceFromFile(const char* pcFile, const char* pcName, std::uint32_t uiIndex, bool bBind);
    bool AddSequence(QmSequence* pkSequence, bool bBind);
    bool RemoveSequence(const char* pcName);
    bool RemoveSequence(QmSequence* pkSequence);
    void RemoveAllSequences();
    QmSequence* GetSequence(const char* pcName) const;
    std::uint32_t GetSequenceCount() const { return m_kSequences.Count(); }

    bool ActivateSequence(const char* pcName, int iPriority);
    bool ActivateSequence(QmSequence* pkSequence, int iPriority);
    bool DeactivateSequence(const char* pcName);
    bool DeactivateSequence(QmSequence* pkSequence);
    bool DeactivateAllSequences();

    bool BlendFromPose(const char* pcName, const char* pcTextKey, float fEndTime, int iPriority);
    bool BlendFromPose(QmSequence* pkSequence, const char* pcTextKey, float fEndTime, int iPriority);
    bool BlendFromSequence(const char* pcSource, const char* pcDestination, const char* pcTextKey, float fStartTime,
                           float fEndTime);
    bool BlendFromSequence(QmSequence* pkSource, QmSequence* pkDestination, const char* pcTextKey, float fStartTime,
                           float fEndTime);
    bool StopBlend(const char* pcSource, const char* pcDestination);
    bool StopBlend(QmSequence* pkSource, QmSequence* pkDestination);
    bool SyncBlend(const char* pcFirst, const char* pcSecond, const char* pcTextKey, float fEndTime, int iPriority);
    bool SyncBlend(QmSequence* pkFirst, QmSequence* pkSecond, const char* pcTextKey, float fEndTime, int iPriority);
    bool MorphActivate(const char* pcFirst, const char* pcSecond, float fStartTime, float fEndTime);
    bool MorphActivate(QmSequence* pkFirst, QmSequence* pkSecond, float fStartTime, float fEndTime);
    bool StopMorph(const char* pcFirst, const char* pcSecond);
    bool StopMorph(QmSequence* pkFirst, QmSequence* pkSecond);
    bool SumActivate(const char* pcFirst, const char* pcSecond, float fWeight);
    bool SumActivate(QmSequence* pkFirst, QmSequence* pkSecond, float fWeight);
    bool StopSum(const char* pcFirst, const char* pcSecond);
    bool StopSum(QmSequence* pkFirst, QmSequence* pkSecond);
    void SetSumWeight(float fWeight);
    float GetSumWeight() const { return m_fSumWeight; }

    // Root-motion accumulation.
    void GetAccumulatedTransform(QmMatrix3x3& kRotate, QmPoint3& kTranslate) const {
        kRotate = m_kAccumRotate;
        kTranslate = m_kAccumTranslate;
    }
    void SetAccumulatedTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate);
    void AccumulateDelta(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate);
    QmAVObject* GetRootTarget() const;

    bool m_bCumulative = false;

    void Start(float) override {}
    void Stop() override {}
    void Update(float fTime) override;
    bool IsTransformController() const override { return true; }
    bool HasValidTarget() const override { return GetRootTarget() != nullptr; }

    QmObject* MakeDuplicate() override;
    void FixupDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    void AfterLink() override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

    // True for a file name from content that stays under the data roots: relative, without
    // ".." components. Others are refused before any file is opened.
    static bool IsContentPathSafe(const char* pcPath);

private:
    // Sequences in table order (bucket by bucket, newest first within a bucket).
    std::vector<QmSequence*> SequencesInOrder() const;
    bool BlendSequences(QmSequence* pkSource, QmSequence* pkDestination, const char* pcTextKey, float fStart,
                        float fEnd, int iPriority);
    void BlendUpdate(QmSequence* pkDestination, float fTime);
    void MorphUpdate(QmSequence* pkFirst, float fTime);
    static bool SameTargets(const QmSequence* pkA, const QmSequence* pkB);
    // Ends a morph or a sum: false when the two are not partners in the given states; else both
    // are deactivated and unpartnered, and the answer is whether both deactivations succeeded.
    static bool EndPair(QmSequence* pkFirst, QmSequence* pkSecond, SequenceState eFirst, SequenceState eSecond);
    void RootTransformToCopy(QmSequence* pkSequence) const;

    QmStringRefMap<QmRef<QmSequence>> m_kSequences{37, true};
    QmMatrix3x3 m_kAccumRotate;
    QmPoint3 m_kAccumTranslate;
    float m_fSumWeight = 0.0f;
    bool m_bSumActive = false;
    QmSequence* m_pkSumFirst = nullptr;
    QmSequence* m_pkSumSecond = nullptr;

    // Older files: inline sequences waiting for their links.
    struct PendingSequence {
        std::string m_kName;
        std::uint32_t m_uiRootIndex = 0;
        std::vector<std::string> m_kNames;
    };
    std::vector<PendingSequence> m_kPending;
    bool m_bOldLayout = false;
};
