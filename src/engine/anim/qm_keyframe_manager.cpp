/*
 * Keeps a table of named sequences and, on each Update, picks from a sequence's state how it is
 * driven: alone, as a blend destination, or as the first of a morph or sum pair. Starting calls
 * change states, partners and time offsets, and Update then does the posing. Partners are plain
 * pointers, so the table's references keep both ends alive. In a blend or a pair, the first
 * sequence's m_fBlendTime holds the start of the window and the second's holds the end. Loading
 * runs in three steps: LoadFromStream reads records, LinkRefs turns them into sequences, and
 * AfterLink binds them to the root's tree.
 */
#include "engine/anim/qm_keyframe_manager.h"

#include <cmath>
#include <cstring>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmKeyframeManager, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmKeyframeManager)

QmKeyframeManager::QmKeyframeManager(QmAVObject* pkRoot) {
    // AccumulateDelta multiplies onto this matrix, so it has to start as the identity for the
    // first delta to come through unchanged.
    m_kAccumRotate.MakeIdentity();
    if (pkRoot) SetTarget(pkRoot);
}

// Goes through RemoveAllSequences so that a sequence someone else still references loses its
// m_pkManager pointer and can be added to another manager.
QmKeyframeManager::~QmKeyframeManager() { RemoveAllSequences(); }

// Gives null both when there is no target and when the target is not a QmAVObject, so callers test
// the result.
QmAVObject* QmKeyframeManager::GetRootTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget); }

bool QmKeyframeManager::IsContentPathSafe(const char* pcPath) {
    if (!pcPath || !*pcPath) return false;
    const std::string kPath(pcPath);
    if (kPath[0] == '/' || kPath[0] == '\\') return false;
    if (kPath.size() >= 2 && kPath[1] == ':') return false;  // a drive letter
    std::size_t uiStart = 0;
    // The bound includes size() so that the empty piece after a trailing slash ends the loop
    // normally. For "a/../b" the pieces are "a" and then "..", which is refused; a name such as
    // "a..b" passes, because only a whole piece equal to ".." counts.
    while (uiStart <= kPath.size()) {
        std::size_t uiEnd = kPath.find_first_of("/\\", uiStart);
        if (uiEnd == std::string::npos) uiEnd = kPath.size();
        if (kPath.compare(uiStart, uiEnd - uiStart, "..") == 0) return false;
        uiStart = uiEnd + 1;
    }
    return true;
}

// The pointers are borrowed from the table. A caller that may remove sequences while walking the
// list has to take its own references first, as Update and DeactivateAllSequences do.
std::vector<QmSequence*> QmKeyframeManager::SequencesInOrder() const {
    std::vector<QmSequence*> kOut;
    m_kSequences.ForEach([&](const char*, const QmRef<QmSequence>& spSequence) { kOut.push_back(spSequence); });
    return kOut;
}

// --- Sequence table ---------------------------------------------------------------------------

bool QmKeyframeManager::AddSequenceFromFile(const char* pcFile, const char* pcName, std::uint32_t uiIndex, bool bBind) {
    // Content names files: only names under the data roots are opened.
    if (!IsContentPathSafe(pcFile)) return false;
    QmRef<QmSequence> spSequence = QmSequence::CreateFromFile(pcFile, uiIndex, pcName);
    if (!spSequence) return false;
    // The name must be final before AddSequence, which uses it as the table key. A null pcName
    // leaves the sequence with the name it was created with.
    if (pcName) spSequence->SetName(pcName);
    // SaveToStream later uses the file name and index to write a reference to the file instead of
    // the sequence itself.
    spSequence->SetFileName(pcFile);
    spSequence->SetFileIndex(uiIndex);
    return AddSequence(spSequence, bBind);
}

// Takes only a sequence that has no manager yet. With bBind set, a sequence that fails to bind is
// refused; without a root target the binding is skipped and the sequence is still entered.
bool QmKeyframeManager::AddSequence(QmSequence* pkSequence, bool bBind) {
    if (!pkSequence || pkSequence->m_pkManager) return false;
    // Holds the sequence for the whole call, so one that arrives without any other reference is
    // released on the way out if it is refused.
    QmRef<QmSequence> spHold = pkSequence;
    pkSequence->m_pkManager = this;
    if (bBind) {
        pkSequence->ComputeLoopDelta();
        if (QmAVObject* pkRoot = GetRootTarget()) {
            std::uint32_t uiCursor = 0;
            if (!pkSequence->BindTargets(pkRoot, uiCursor)) {
                // A sequence that was not entered belongs to no manager.
                pkSequence->m_pkManager = nullptr;
                return false;
            }
        }
    }
    // A sequence already stored under the same name is replaced. Its back pointer is cleared
    // before Insert, while spOld still keeps it alive.
    QmRef<QmSequence> spOld;
    if (m_kSequences.Find(pkSequence->GetName(), spOld) && spOld != pkSequence) spOld->m_pkManager = nullptr;
    m_kSequences.Insert(pkSequence->GetName(), pkSequence);
    return true;
}

// The result is borrowed, not owned. A null or unknown name gives null, which the pointer
// overloads refuse, so the overloads taking names can pass it on unchecked.
QmSequence* QmKeyframeManager::GetSequence(const char* pcName) const {
    QmRef<QmSequence> spSequence;
    if (!pcName || !m_kSequences.Find(pcName, spSequence)) return nullptr;
    return spSequence;
}

bool QmKeyframeManager::RemoveSequence(const char* pcName) {
    QmSequence* pkSequence = GetSequence(pcName);
    if (!pkSequence) return false;
    // Cleared before Remove, since the table may hold the last reference and the sequence may be
    // gone afterwards.
    pkSequence->m_pkManager = nullptr;
    return m_kSequences.Remove(pcName);
}

bool QmKeyframeManager::RemoveSequence(QmSequence* pkSequence) {
    // Compares the pointer as well as the name, so that a different sequence stored under the same
    // name is not removed by mistake.
    if (!pkSequence || GetSequence(pkSequence->GetName()) != pkSequence) return false;
    return RemoveSequence(pkSequence->GetName());
}

void QmKeyframeManager::RemoveAllSequences() {
    for (QmSequence* pkSequence : SequencesInOrder()) pkSequence->m_pkManager = nullptr;
    m_kSequences.RemoveAll();
}

bool QmKeyframeManager::ActivateSequence(const char* pcName, int iPriority) {
    return ActivateSequence(GetSequence(pcName), iPriority);
}

bool QmKeyframeManager::ActivateSequence(QmSequence* pkSequence, int iPriority) {
    if (!pkSequence || !pkSequence->Activate(false, iPriority)) return false;
    // Set only once Activate has succeeded. From the next Update on, this state is what gets the
    // sequence advanced.
    pkSequence->m_eState = ACTIVE;
    return true;
}

bool QmKeyframeManager::DeactivateSequence(const char* pcName) { return DeactivateSequence(GetSequence(pcName)); }

bool QmKeyframeManager::DeactivateSequence(QmSequence* pkSequence) {
    // A failed Deactivate leaves the state as it was, whereas DeactivateAllSequences marks the
    // sequence INACTIVE either way and only reports the failure.
    if (!pkSequence || !pkSequence->Deactivate(false)) return false;
    pkSequence->m_eState = INACTIVE;
    return true;
}

bool QmKeyframeManager::DeactivateAllSequences() {
    // The temporary source goes before the list is taken, so the loop below does not treat it as
    // one of the character's own sequences.
    if (GetSequence(TEMP_BLEND_SOURCE)) RemoveSequence(TEMP_BLEND_SOURCE);
    bool bAll = true;
    std::vector<QmRef<QmSequence>> kHeld;
    for (QmSequence* pk : SequencesInOrder()) kHeld.emplace_back(pk);
    for (QmSequence* pkSequence : kHeld) {
        if (pkSequence->m_eState == INACTIVE) continue;
        if (!pkSequence->Deactivate(false)) bAll = false;
        pkSequence->m_eState = INACTIVE;
        pkSequence->m_pkPartner = nullptr;
    }
    // SumActivate refuses to start while this flag is set, so it has to be cleared along with the
    // two pointers.
    m_bSumActive = false;
    m_pkSumFirst = nullptr;
    m_pkSumSecond = nullptr;
    return bAll;
}

// --- Blends, morphs and sums ------------------------------------------------------------------

bool QmKeyframeManager::BlendSequences(QmSequence* pkSource, QmSequence* pkDestination, const char* pcTextKey,
                                       float fStart, float fEnd, int iPriority) {
    // Both sequences must be INACTIVE. The destination is activated first and is taken back if the
    // source cannot be activated, so a failed call leaves neither one blending. A null source
    // means blending from the pose found at the first update.
    if (!pkDestination || pkDestination->m_eState != INACTIVE) return false;
    if (pkSource && pkSource->m_eState != INACTIVE) return false;
    if (!pkDestination->Activate(true, iPriority)) return false;
    if (pkSource && !pkSource->Activate(true, iPriority)) {
        pkDestination->m_eState = BLEND_DEST;
        pkDestination->Deactivate(true);
        pkDestination->m_eState = INACTIVE;
        return false;
    }
    pkDestination->m_pkPartner = pkSource;
    if (pkSource) {
        pkSource->m_pkPartner = pkDestination;
        // With differing targets the two pose sets cannot be paired by index, so the first
        // BlendUpdate takes the snapshot by another call.
        pkDestination->m_bUnmatchedBlend = !SameTargets(pkSource, pkDestination);
    }
    float e = 0.0f;
    QmKeyframeController* pkRoot = pkDestination->GetRoot();
    if (pcTextKey && pkDestination->GetTextKeys() && pkRoot) {
        for (const auto& kKey : pkDestination->GetTextKeys()->GetKeys()) {
            if (kKey.m_kText == pcTextKey) {
                // Inverts time = frequency * t + phase to find the t at which the destination
                // reaches the key. A key at 1.5 with phase 0.5 and frequency 2 gives (1.5 - 0.5) /
                // 2 = 0.5. A zero frequency is replaced by 1 to avoid dividing by zero. The first
                // key with matching text wins; without a match e stays 0.
                const float fFrequency = pkRoot->GetFrequency() != 0.0f ? pkRoot->GetFrequency() : 1.0f;
                e = (kKey.m_fTime - pkRoot->GetPhase()) / fFrequency;
                break;
            }
        }
    }
    if (pkSource) {
        pkSource->m_eState = BLEND_SOURCE;
        pkSource->m_fBlendTime = fStart;
    }
    pkDestination->m_fBlendTime = fEnd;
    pkDestination->m_eState = BLEND_DEST;
    // Nothing is sampled at activation. The poses are taken at the first update that falls inside
    // the blend window.
    pkDestination->m_bFirstBlendUpdate = true;
    // Lines the key up with the end of the blend. With e = 0.5 and fEnd = 10 the offset is -9.5,
    // so at manager time 10 the destination is updated at 0.5, exactly on the key.
    pkDestination->m_fOffset = e - fEnd;
    return true;
}

// Compares position by position, so the same targets in another order do not match. A missing
// controller counts as equal to one without a target.
bool QmKeyframeManager::SameTargets(const QmSequence* pkA, const QmSequence* pkB) {
    if (pkA->GetControllerCount() != pkB->GetControllerCount()) return false;
    for (std::uint32_t i = 0; i < pkA->GetControllerCount(); ++i) {
        const QmKeyframeController* a = pkA->GetControllerAt(i);
        const QmKeyframeController* b = pkB->GetControllerAt(i);
        if ((a ? a->GetTarget() : nullptr) != (b ? b->GetTarget() : nullptr)) return false;
    }
    return true;
}

bool QmKeyframeManager::BlendFromPose(const char* pcName, const char* pcTextKey, float fEndTime, int iPriority) {
    return BlendFromPose(GetSequence(pcName), pcTextKey, fEndTime, iPriority);
}

bool QmKeyframeManager::BlendFromPose(QmSequence* pkSequence, const char* pcTextKey, float fEndTime, int iPriority) {
    if (!BlendSequences(nullptr, pkSequence, pcTextKey, 0.0f, fEndTime, iPriority)) return false;
    // Replaces the BLEND_DEST set by BlendSequences. The difference shows once the blend is over:
    // BlendUpdate then drops the temporary source and turns the sequence ACTIVE, while a
    // BLEND_DEST keeps its state until StopBlend.
    pkSequence->m_eState = BLEND_FROM_POSE;
    return true;
}

bool QmKeyframeManager::BlendFromSequence(const char* pcSource, const char* pcDestination, const char* pcTextKey,
                                          float fStartTime, float fEndTime) {
    QmSequence* pkSource = pcSource ? GetSequence(pcSource) : nullptr;
    // A null source name is allowed and means blending from the current pose; a name that is given
    // but not found is an error.
    if (pcSource && !pkSource) return false;
    return BlendFromSequence(pkSource, GetSequence(pcDestination), pcTextKey, fStartTime, fEndTime);
}

bool QmKeyframeManager::BlendFromSequence(QmSequence* pkSource, QmSequence* pkDestination, const char* pcTextKey,
                                          float fStartTime, float fEndTime) {
    return BlendSequences(pkSource, pkDestination, pcTextKey, fStartTime, fEndTime, 0);
}

bool QmKeyframeManager::StopBlend(const char* pcSource, const char* pcDestination) {
    QmSequence* pkSource = pcSource ? GetSequence(pcSource) : nullptr;
    if (pcSource && !pkSource) return false;
    return StopBlend(pkSource, GetSequence(pcDestination));
}

bool QmKeyframeManager::StopBlend(QmSequence* pkSource, QmSequence* pkDestination) {
    if (!pkDestination || pkDestination->m_eState != BLEND_DEST) return false;
    if (pkSource && pkSource->m_eState != BLEND_SOURCE) return false;
    // Keeps the destination alive until its state and partner have been reset.
    QmRef<QmSequence> spHold = pkDestination;
    bool bResult = pkDestination->Deactivate(false);
    if (pkSource) {
        if (!pkSource->Deactivate(true)) bResult = false;
        pkSource->m_eState = INACTIVE;
        pkSource->m_pkPartner = nullptr;
    } else {
        // Without a source sequence the blend ran from a captured pose, whose temporary sequence
        // is still in the table. If the blend was never updated there is none, and the call does
        // nothing.
        RemoveSequence(TEMP_BLEND_SOURCE);
    }
    pkDestination->m_eState = INACTIVE;
    pkDestination->m_pkPartner = nullptr;
    return bResult;
}

bool QmKeyframeManager::SyncBlend(const char* pcFirst, const char* pcSecond, const char* pcTextKey, float fEndTime,
                                  int iPriority) {
    return SyncBlend(GetSequence(pcFirst), GetSequence(pcSecond), pcTextKey, fEndTime, iPriority);
}

bool QmKeyframeManager::SyncBlend(QmSequence* pkFirst, QmSequence* pkSecond, const char* pcTextKey, float fEndTime,
                                  int iPriority) {
    if (!pkFirst || !pkSecond) return false;
    const int iMode = QmObjectNET::CopyMode();
    // The copy mode is shared by all object duplication, so the caller's mode is saved and put
    // back right after this one copy.
    QmObjectNET::SetCopyMode(QmObjectNET::COPY_EXACT);
    QmRef<QmSequence> spTemp = static_cast<QmSequence*>(pkSecond->MakeDuplicate());
    QmObjectNET::SetCopyMode(iMode);
    // The blend works on a trimmed copy, so neither pkFirst nor pkSecond is activated or changed.
    // The copy takes a name of its own before it is entered, as it would otherwise replace
    // pkSecond in the table.
    spTemp->RemoveControllersNotIn(pkFirst);
    spTemp->SetName(TEMP_SYNC_DEST);
    if (!AddSequence(spTemp, true)) return false;
    if (!BlendSequences(nullptr, spTemp, pcTextKey, 0.0f, fEndTime, iPriority)) {
        RemoveSequence(spTemp);
        return false;
    }
    // Marks the copy as disposable: the first update past fEndTime deactivates it and removes it
    // from the table.
    spTemp->m_eState = SYNC_BLEND_DEST;
    return true;
}

// Records where the root stands now as the starting point for a sequence that is about to take
// over. The scale is multiplied into the rotation, the same form SetAccumulatedTransform expects.
void QmKeyframeManager::RootTransformToCopy(QmSequence* pkSequence) const {
    QmAVObject* pkRoot = GetRootTarget();
    if (!pkSequence || !pkRoot) return;
    pkSequence->m_kAccumRotate = pkRoot->GetRotate() * pkRoot->GetScale();
    pkSequence->m_kAccumTranslate = pkRoot->GetTranslate();
}

void QmKeyframeManager::BlendUpdate(QmSequence* pkDestination, float fTime) {
    QmSequence* pkSource = pkDestination->m_pkPartner;
    // Without a partner the window opens at the current time, so the branch for times before the
    // start is not taken and blending begins with the first update.
    const float fStart = pkSource ? pkSource->m_fBlendTime : fTime;
    const float fEnd = pkDestination->m_fBlendTime;
    if (fTime < fStart) {
        if (pkSource) pkSource->UpdateAll(fTime + pkSource->m_fOffset);
        // The root may still be moving under the source, so the destination's starting transform
        // is refreshed on each update until the window opens.
        RootTransformToCopy(pkDestination);
        return;
    }
    // Strictly greater, so an update exactly at fEnd still blends, with full weight. If the first
    // update already lies past fEnd, no snapshot is taken and the blend is skipped.
    if (fTime > fEnd) {
        if (pkDestination->m_eState == BLEND_FROM_POSE) {
            RemoveSequence(TEMP_BLEND_SOURCE);
            // The partner was the temporary sequence just removed, and m_pkPartner does not own
            // it, so the pointer must not be kept.
            pkDestination->m_pkPartner = nullptr;
            pkDestination->m_eState = ACTIVE;
        } else if (pkDestination->m_eState == SYNC_BLEND_DEST) {
            RemoveSequence(TEMP_BLEND_SOURCE);
            // The table may hold the last other reference, and RemoveSequence still reads the name
            // through this pointer.
            QmRef<QmSequence> spHold = pkDestination;
            pkDestination->Deactivate(true);
            pkDestination->m_eState = INACTIVE;
            pkDestination->m_pkPartner = nullptr;
            RemoveSequence(pkDestination);
            return;
        }
        pkDestination->UpdateAll(fTime + pkDestination->m_fOffset);
        return;
    }
    if (pkDestination->m_bFirstBlendUpdate) {
        if (pkSource) {
            // Either way the two ends are fixed poses: the source at the start of the window and
            // the destination at its end. Later updates only change the weight between them.
            if (pkDestination->m_bUnmatchedBlend) {
                pkDestination->SnapshotPosesUnmatched(fEnd + pkDestination->m_fOffset, pkSource,
                                                      fStart + pkSource->m_fOffset);
                pkDestination->m_bUnmatchedBlend = false;
            } else {
                pkSource->SnapshotPoses(fStart + pkSource->m_fOffset);
                pkDestination->SnapshotPoses(fEnd + pkDestination->m_fOffset);
            }
        } else {
            // Stands in for the missing source so that the rest of the blend has two ends in
            // either case. It borrows the destination's controllers only to learn which targets to
            // capture.
            QmRef<QmSequence> spTemp = new QmSequence;
            spTemp->SetName(TEMP_BLEND_SOURCE);
            for (std::uint32_t i = 0; i < pkDestination->GetControllerCount(); ++i) {
                spTemp->AddController(nullptr, pkDestination->GetControllerAt(i));
            }
            spTemp->m_eState = BLEND_SOURCE;
            // The window starts at this first update and not at the time of the activating call,
            // so the weight begins at 0 on the captured pose.
            spTemp->m_fBlendTime = fTime;
            // The table's reference keeps the temporary alive after spTemp goes out of scope, as
            // the partner pointers do not. It needs no binding because it only holds captured
            // poses.
            AddSequence(spTemp, false);
            pkDestination->m_pkPartner = spTemp;
            spTemp->m_pkPartner = pkDestination;
            // The pose now, taken through the destination's targets.
            spTemp->CapturePoses();
            // A sync blend samples its destination at fEnd itself, so the offset worked out from
            // the text key plays no part there.
            pkDestination->SnapshotPoses(pkDestination->m_eState == SYNC_BLEND_DEST ? fEnd
                                                                                     : fEnd + pkDestination->m_fOffset);
        }
        pkDestination->m_bFirstBlendUpdate = false;
    }
    // Read again because the block above may just have created the partner. For a window from 2.0
    // to 2.5, time 2.25 gives (2.25 - 2.0) / 0.5 = 0.5; an empty window gives 1, the destination's
    // pose.
    QmSequence* pkFrom = pkDestination->m_pkPartner;
    const float fFrom = pkFrom ? pkFrom->m_fBlendTime : fTime;
    const float fSpan = fEnd - fFrom;
    pkDestination->BlendPoses(fSpan > 0.0f ? (fTime - fFrom) / fSpan : 1.0f);
}

bool QmKeyframeManager::MorphActivate(const char* pcFirst, const char* pcSecond, float fStartTime, float fEndTime) {
    return MorphActivate(GetSequence(pcFirst), GetSequence(pcSecond), fStartTime, fEndTime);
}

bool QmKeyframeManager::MorphActivate(QmSequence* pkFirst, QmSequence* pkSecond, float fStartTime, float fEndTime) {
    if (!pkFirst || !pkSecond || pkFirst == pkSecond) return false;
    if (pkFirst->m_eState != INACTIVE || pkSecond->m_eState != INACTIVE) return false;
    if (!pkSecond->Activate(true, 0)) return false;
    if (!pkFirst->Activate(true, 0)) {
        pkSecond->m_eState = MORPH_SECOND;
        pkSecond->Deactivate(false);
        pkSecond->m_eState = INACTIVE;
        return false;
    }
    // A morph mixes the two sequences controller by controller, so they must drive the same
    // targets in the same order. On a mismatch both activations are undone before returning.
    if (!SameTargets(pkFirst, pkSecond)) {
        pkSecond->m_eState = MORPH_SECOND;
        pkFirst->m_eState = MORPH_FIRST;
        pkSecond->Deactivate(false);
        pkFirst->Deactivate(true);
        pkSecond->m_eState = INACTIVE;
        pkFirst->m_eState = INACTIVE;
        return false;
    }
    pkFirst->m_pkPartner = pkSecond;
    pkSecond->m_pkPartner = pkFirst;
    // Asks the second sequence for its own time matching the place the first one has reached at
    // fStartTime.
    const float f = pkSecond->MorphTime(pkFirst, pkFirst->m_fOffset + fStartTime);
    pkFirst->m_eState = MORPH_FIRST;
    pkFirst->m_fBlendTime = fStartTime;
    pkSecond->m_fBlendTime = fEndTime;
    pkSecond->m_eState = MORPH_SECOND;
    QmKeyframeController* pkRoot = pkSecond->GetRoot();
    const float fFrequency = pkRoot && pkRoot->GetFrequency() != 0.0f ? pkRoot->GetFrequency() : 1.0f;
    // Chooses the offset so that the second sequence stands at f when the morph starts. With f =
    // 3, phase 1, frequency 2 and start 10 it is (3 - 1) / 2 - 10 = -9; at time 10 the update time
    // is 1, and 2 * 1 + 1 = 3.
    pkSecond->m_fOffset = (f - (pkRoot ? pkRoot->GetPhase() : 0.0f)) / fFrequency - fStartTime;
    return true;
}

void QmKeyframeManager::MorphUpdate(QmSequence* pkFirst, float fTime) {
    QmSequence* pkSecond = pkFirst->m_pkPartner;
    if (!pkSecond) return;
    const float fStart = pkFirst->m_fBlendTime;
    const float fEnd = pkSecond->m_fBlendTime;
    // Before the window the first sequence plays alone, and after it the second does. The states
    // stay as they are until StopMorph.
    if (fTime < fStart) {
        pkFirst->UpdateAll(fTime + pkFirst->m_fOffset);
        RootTransformToCopy(pkSecond);
        return;
    }
    if (fTime > fEnd) {
        pkSecond->UpdateAll(fTime + pkSecond->m_fOffset);
        return;
    }
    // Inside the window the second sequence sets the pace and the first is moved to the matching
    // time. That time already includes phase and frequency, so both are taken out again before
    // UpdateTwo gets it.
    const float g = pkFirst->MorphTime(pkSecond, fTime + pkSecond->m_fOffset);
    QmKeyframeController* pkRoot = pkFirst->GetRoot();
    const float fFrequency = pkRoot && pkRoot->GetFrequency() != 0.0f ? pkRoot->GetFrequency() : 1.0f;
    const float fSpan = fEnd - fStart;
    pkFirst->UpdateTwo((g - (pkRoot ? pkRoot->GetPhase() : 0.0f)) / fFrequency, fTime + pkSecond->m_fOffset,
                       fSpan > 0.0f ? (fTime - fStart) / fSpan : 1.0f);
}

bool QmKeyframeManager::StopMorph(const char* pcFirst, const char* pcSecond) {
    return StopMorph(GetSequence(pcFirst), GetSequence(pcSecond));
}

bool QmKeyframeManager::EndPair(QmSequence* pkFirst, QmSequence* pkSecond, SequenceState eFirst,
                                SequenceState eSecond) {
    if (!pkFirst || !pkSecond || pkFirst->m_eState != eFirst || pkSecond->m_eState != eSecond) return false;
    // Both results are stored before they are combined, so a failure of one does not keep the
    // other from being deactivated. The states are reset only after both calls.
    const bool bSecond = pkSecond->Deactivate(false);
    const bool bFirst = pkFirst->Deactivate(true);
    pkFirst->m_eState = INACTIVE;
    pkSecond->m_eState = INACTIVE;
    pkFirst->m_pkPartner = nullptr;
    pkSecond->m_pkPartner = nullptr;
    return bFirst && bSecond;
}

bool QmKeyframeManager::StopMorph(QmSequence* pkFirst, QmSequence* pkSecond) {
    return EndPair(pkFirst, pkSecond, MORPH_FIRST, MORPH_SECOND);
}

bool QmKeyframeManager::SumActivate(const char* pcFirst, const char* pcSecond, float fWeight) {
    return SumActivate(GetSequence(pcFirst), GetSequence(pcSecond), fWeight);
}

bool QmKeyframeManager::SumActivate(QmSequence* pkFirst, QmSequence* pkSecond, float fWeight) {
    // A manager runs one sum at a time, because the weight and the two sum pointers are single
    // members.
    if (m_bSumActive || !pkFirst || !pkSecond || pkFirst == pkSecond) return false;
    if (pkFirst->m_eState != INACTIVE || pkSecond->m_eState != INACTIVE) return false;
    if (!pkSecond->Activate(true, 0)) return false;
    if (!pkFirst->Activate(true, 0) || !SameTargets(pkFirst, pkSecond)) {
        pkSecond->m_eState = SUM_SECOND;
        pkSecond->Deactivate(false);
        pkSecond->m_eState = INACTIVE;
        if (pkFirst->GetControllerCount() && pkFirst->GetControllerAt(0) && pkFirst->GetControllerAt(0)->GetTarget()) {
            pkFirst->m_eState = SUM_FIRST;
            pkFirst->Deactivate(true);
            pkFirst->m_eState = INACTIVE;
        }
        return false;
    }
    m_fSumWeight = fWeight;
    pkFirst->m_pkPartner = pkSecond;
    pkSecond->m_pkPartner = pkFirst;
    pkFirst->m_eState = SUM_FIRST;
    pkSecond->m_eState = SUM_SECOND;
    // Both sequences of a sum run on the same time, so the second takes over the first one's
    // offset.
    pkSecond->m_fOffset = pkFirst->m_fOffset;
    m_bSumActive = true;
    m_pkSumFirst = pkFirst;
    m_pkSumSecond = pkSecond;
    return true;
}

bool QmKeyframeManager::StopSum(const char* pcFirst, const char* pcSecond) {
    return StopSum(GetSequence(pcFirst), GetSequence(pcSecond));
}

bool QmKeyframeManager::StopSum(QmSequence* pkFirst, QmSequence* pkSecond) {
    // Tested here as well as in EndPair, whose false can also mean a failed deactivation. Past
    // this line the pair really is summed, so the sum is cleared whatever EndPair answers.
    if (!pkFirst || !pkSecond || pkFirst->m_eState != SUM_FIRST || pkSecond->m_eState != SUM_SECOND) return false;
    const bool bEnded = EndPair(pkFirst, pkSecond, SUM_FIRST, SUM_SECOND);
    m_bSumActive = false;
    m_pkSumFirst = nullptr;
    m_pkSumSecond = nullptr;
    return bEnded;
}

void QmKeyframeManager::SetSumWeight(float fWeight) {
    // Written as a negated range test so that NaN is refused too; a refused weight leaves the old
    // one in place.
    if (!(fWeight >= 0.0f && fWeight <= 1.0f)) return;
    // A new weight changes what the two root motions add up to. Both sequences therefore restart
    // their accumulation from the root's present transform before the weight changes.
    if (m_bSumActive && m_bCumulative) {
        for (QmSequence* pkSequence : {m_pkSumFirst, m_pkSumSecond}) {
            if (!pkSequence) continue;
            RootTransformToCopy(pkSequence);
            pkSequence->m_bFirstAccumUpdate = true;
        }
    }
    m_fSumWeight = fWeight;
}

// --- Accumulation -----------------------------------------------------------------------------

void QmKeyframeManager::SetAccumulatedTransform(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate) {
    m_kAccumRotate = kRotate;
    m_kAccumTranslate = kTranslate;
    const QmAVObject* pkRoot = GetRootTarget();
    const float fScale = pkRoot ? pkRoot->GetScale() : 1.0f;
    // The rotation carries the root's scale, so each column's squared length should be the scale
    // squared. With scale 2 that is 4; a column of length 2.01 gives 4.0401, which is off by more
    // than 0.01 and triggers the rebuild.
    const float fScaleSqr = fScale * fScale;
    bool bDrifted = false;
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(m_kAccumRotate.GetColumn(c).SqrLength() - fScaleSqr) > 0.01f) bDrifted = true;
    }
    if (!bDrifted) return;
    // Gram-Schmidt over the columns, keeping the scale the rotation carries.
    QmPoint3 c0 = m_kAccumRotate.GetColumn(0);
    QmPoint3 c1 = m_kAccumRotate.GetColumn(1);
    QmPoint3 c2 = m_kAccumRotate.GetColumn(2);
    c0.Unitize();
    // Removes the part of c1 that lies along c0. With c0 = (1, 0, 0) and c1 = (0.1, 1, 0) the dot
    // product is 0.1 and (0, 1, 0) remains. Column 0 keeps its direction and the others adjust to
    // it, so c0 must be of unit length first.
    c1 = c1 - c0 * c0.Dot(c1);
    c1.Unitize();
    c2 = c2 - c0 * c0.Dot(c2) - c1 * c1.Dot(c2);
    c2.Unitize();
    m_kAccumRotate.SetColumns(c0 * fScale, c1 * fScale, c2 * fScale);
}

void QmKeyframeManager::AccumulateDelta(const QmMatrix3x3& kRotate, const QmPoint3& kTranslate) {
    // The delta is expressed in the accumulated frame, so it is turned by the rotation from before
    // this step. If that rotation takes x to y, a delta of (1, 0, 0) moves the total by (0, 1, 0).
    // Both results are computed before either member is overwritten.
    const QmPoint3 kNewTranslate = m_kAccumTranslate + m_kAccumRotate * kTranslate;
    const QmMatrix3x3 kNewRotate = m_kAccumRotate * kRotate;
    SetAccumulatedTransform(kNewRotate, kNewTranslate);
}

// --- Update -----------------------------------------------------------------------------------

void QmKeyframeManager::Update(float fTime) {
    // BlendUpdate can add and remove table entries, so the loop walks a list of its own whose
    // references keep each sequence alive.
    std::vector<QmRef<QmSequence>> kHeld;
    for (QmSequence* pk : SequencesInOrder()) kHeld.emplace_back(pk);
    for (QmSequence* pkSequence : kHeld) {
        switch (pkSequence->m_eState) {
            case ACTIVE: pkSequence->UpdateAll(fTime + pkSequence->m_fOffset); break;
            case BLEND_FROM_POSE:
            case SYNC_BLEND_DEST:
            case BLEND_DEST: BlendUpdate(pkSequence, fTime); break;
            case MORPH_FIRST: MorphUpdate(pkSequence, fTime); break;
            case SUM_FIRST:
                if (pkSequence->m_pkPartner) {
                    pkSequence->UpdateTwo(fTime + pkSequence->m_fOffset, fTime + pkSequence->m_pkPartner->m_fOffset,
                                          m_fSumWeight);
                }
                break;
            // Sources and the second halves of pairs land here because their partner's case
            // already drives them; updating them again would move them twice.
            default: break;
        }
    }
}

// --- Copies and streams -----------------------------------------------------------------------

QmObject* QmKeyframeManager::MakeDuplicate() {
    QmKeyframeManager* pkCopy = new QmKeyframeManager;
    CopyMembers(pkCopy);
    pkCopy->m_bCumulative = m_bCumulative;
    pkCopy->m_fSumWeight = m_fSumWeight;
    for (QmSequence* pkSequence : SequencesInOrder()) {
        QmRef<QmSequence> spCopy = static_cast<QmSequence*>(pkSequence->MakeDuplicate());
        // Not bound yet: the copy's targets are looked up in FixupDuplicate.
        pkCopy->AddSequence(spCopy, false);
    }
    return pkCopy;
}

void QmKeyframeManager::FixupDuplicate() {
    QmTimeController::FixupDuplicate();
    QmKeyframeManager* pkCopy = static_cast<QmKeyframeManager*>(LookUpDuplicate(this));
    // Without a separate copy there is nothing to bind.
    if (!pkCopy || pkCopy == this) return;
    for (QmSequence* pkSequence : pkCopy->SequencesInOrder()) {
        pkSequence->ComputeLoopDelta();
        if (QmAVObject* pkRoot = pkCopy->GetRootTarget()) {
            std::uint32_t uiCursor = 0;
            // The result is ignored here, so a sequence that cannot be bound stays in the copy's
            // table, unlike in AddSequence with bBind set.
            pkSequence->BindTargets(pkRoot, uiCursor);
        }
    }
}

void QmKeyframeManager::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    // The count comes from the file, so it is checked against the file's size before the loop
    // relies on it.
    if (!kStream.CheckArraySize(uiCount, 5, "a sequence count is larger than the file")) return;
    // The older layout stores a name ahead of each record and writes sequences inline. The newer
    // one stores a name only for sequences kept by file and links to the others as objects.
    m_bOldLayout = kStream.Version() < QmSequence::SEQUENCE_RECORD_VERSION;
    std::uint32_t uiLinks = 0;
    auto kReadString = [&]() {
        char* pc = nullptr;
        kStream.GetCountedString(pc);
        std::string k = pc ? pc : "";
        // The stream hands over an array that the caller must free; a null string becomes an empty
        // one.
        delete[] pc;
        return k;
    };
    for (std::uint32_t i = 0; i < uiCount && !kStream.IsDamaged(); ++i) {
        std::uint8_t ucByFile = 0;
        kStream.Read(ucByFile);
        std::string kName;
        if (m_bOldLayout) kName = kReadString();
        if (ucByFile == 1) {
            if (!m_bOldLayout) kName = kReadString();
            const std::string kFile = kReadString();
            std::uint32_t uiIndex = 0;
            kStream.Read(uiIndex);
            // Checked before the name is used, so that a damaged record does not lead to opening a
            // file.
            if (kStream.IsDamaged()) return;
            // Binding waits for AfterLink. The result is ignored, so a sequence whose file is
            // refused or cannot be loaded is left out and loading goes on.
            AddSequenceFromFile(kFile.c_str(), kName.c_str(), uiIndex, false);
        } else if (!m_bOldLayout) {
            kStream.ReadObjectRef();
            // Only linked sequences are counted. Of five sequences with two kept by file, LinkRefs
            // is told to resolve three.
            ++uiLinks;
        } else {
            PendingSequence kPending;
            kPending.m_kName = kName;
            kStream.Read(kPending.m_uiRootIndex);
            // The text keys' reference comes first, followed by one for each controller. LinkRefs
            // must resolve them in this same order, since references are matched by position
            // alone.
            kStream.ReadObjectRef();
            std::uint32_t uiControllers = 0;
            kStream.Read(uiControllers);
            if (!kStream.CheckArraySize(uiControllers, 8, "a sequence's controller count is larger than the file")) return;
            for (std::uint32_t c = 0; c < uiControllers && !kStream.IsDamaged(); ++c) {
                kPending.m_kNames.push_back(kReadString());
                kStream.ReadObjectRef();
            }
            m_kPending.push_back(std::move(kPending));
        }
    }
    if (!m_bOldLayout) kStream.StoreCount(uiLinks);
}

void QmKeyframeManager::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    if (!m_bOldLayout) {
        const std::uint32_t uiCount = kStream.NextStoredCount();
        for (std::uint32_t i = 0; i < uiCount; ++i) {
            // An entry that resolves to null has still used up its reference, so skipping it
            // leaves the following ones in step.
            if (QmSequence* pkSequence = kStream.ResolveNextObjectRefAs<QmSequence>()) AddSequence(pkSequence, false);
        }
        return;
    }
    for (const PendingSequence& kPending : m_kPending) {
        QmRef<QmSequence> spSequence = new QmSequence;
        spSequence->SetName(kPending.m_kName.c_str());
        spSequence->SetRootIndex(kPending.m_uiRootIndex);
        spSequence->SetTextKeys(kStream.ResolveNextObjectRefAs<QmTextKeyExtraData>());
        for (const std::string& kName : kPending.m_kNames) {
            spSequence->AddController(kName.c_str(), kStream.ResolveNextObjectRefAs<QmKeyframeController>());
        }
        AddSequence(spSequence, false);
    }
    // The records have served their purpose, and leaving them would enter the sequences again on
    // another link pass.
    m_kPending.clear();
}

// Targets are looked up below the root, which has to wait until the objects are linked. Each
// sequence starts with its own cursor at 0.
void QmKeyframeManager::AfterLink() {
    for (QmSequence* pkSequence : SequencesInOrder()) {
        pkSequence->ComputeLoopDelta();
        if (QmAVObject* pkRoot = GetRootTarget()) {
            std::uint32_t uiCursor = 0;
            pkSequence->BindTargets(pkRoot, uiCursor);
        }
    }
}

bool QmKeyframeManager::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    // Sequences without a file are written by link, so they are registered too.
    for (QmSequence* pkSequence : SequencesInOrder()) {
        // This condition must stay the exact opposite of the one in SaveToStream; otherwise a link
        // could be written to a sequence that was never registered.
        if (!ms_bSaveFileReferences || !pkSequence->GetFileName()) pkSequence->RegisterForSave(kStream);
    }
    return true;
}

void QmKeyframeManager::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    // Counts sequences of both kinds. The flag byte ahead of each record tells the reader which
    // kind follows.
    kStream.Write(GetSequenceCount());
    m_kSequences.ForEach([&](const char* pcKey, const QmRef<QmSequence>& spSequence) {
        if (ms_bSaveFileReferences && spSequence->GetFileName()) {
            kStream.Write<std::uint8_t>(1);
            kStream.PutCountedString(pcKey);
            kStream.PutCountedString(spSequence->GetFileName());
            kStream.Write(spSequence->GetFileIndex());
        } else {
            kStream.Write<std::uint8_t>(0);
            // No name is written with a link, because LinkRefs enters the sequence under the name
            // it carries itself.
            kStream.WriteObjectRef(spSequence);
        }
    });
}

bool QmKeyframeManager::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    // The cast is unchecked and relies on the base comparison having refused null and other types.
    // Sequences are then compared pairwise in table order.
    const QmKeyframeManager* pkManager = static_cast<const QmKeyframeManager*>(pkOther);
    const std::vector<QmSequence*> kMine = SequencesInOrder();
    const std::vector<QmSequence*> kTheirs = pkManager->SequencesInOrder();
    if (kMine.size() != kTheirs.size()) return false;
    for (std::size_t i = 0; i < kMine.size(); ++i) {
        if (!kMine[i]->IsSameAs(kTheirs[i])) return false;
    }
    return true;
}
