/*
 * Plays a set of keyframe controllers as one animation and blends it with a partner. A sequence is
 * loaded or filled first, its names are bound to objects by BindTargets, Activate attaches the
 * controllers, the update methods run them, and Deactivate takes them off again. Names,
 * controllers and targets are parallel arrays, so one index stands for one track throughout. Root
 * motion is kept in the manager's single accumulated transform, which sequences load before and
 * save after their own root update. Text keys mark times, used to find the next event and to match
 * the phase of two sequences.
 */
#include "engine/anim/qm_sequence.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/anim/qm_keyframe_manager.h"
#include "engine/anim/qm_sequence_stream_helper.h"
#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_hash_map.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_quat.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_system.h"

QM_IMPLEMENT_TYPE_RECORD(QmTextKeyExtraData, QmExtraData)
QM_IMPLEMENT_CREATE_FUNCTION(QmTextKeyExtraData)
QM_IMPLEMENT_TYPE_RECORD(QmSequence, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmSequence)

// --- QmTextKeyExtraData -----------------------------------------------------------------------

void QmTextKeyExtraData::AddKey(float fTime, const char* pcText) {
    // Appends without sorting. NextTextKeyTime and MorphTime read the keys in stored order, so
    // callers have to add them in ascending time.
    TextKey kKey;
    kKey.m_fTime = fTime;
    // Kept beside the text because a string cannot tell null from empty, and the two are saved
    // differently.
    kKey.m_bHasText = pcText != nullptr;
    if (pcText) kKey.m_kText = pcText;
    m_kKeys.push_back(std::move(kKey));
}

QmObject* QmTextKeyExtraData::MakeDuplicate() {
    QmTextKeyExtraData* pkCopy = new QmTextKeyExtraData;
    CopyMembers(pkCopy);
    if (IsExactly(ms_kTypeRecord)) pkCopy->m_kKeys = m_kKeys;
    return pkCopy;
}

void QmTextKeyExtraData::LoadFromStream(QmStream& kStream) {
    QmExtraData::LoadFromStream(kStream);
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    // Eight bytes is the least an entry takes, a time and a string count, so 100 keys need at
    // least 800 bytes left. The check comes before the resize, so a bad count cannot cause a huge
    // allocation.
    if (!kStream.CheckArraySize(uiCount, 8, "a text key count is larger than the file")) return;
    m_kKeys.resize(uiCount);
    for (TextKey& kKey : m_kKeys) {
        kStream.Read(kKey.m_fTime);
        char* pcText = nullptr;
        kStream.GetCountedString(pcText);
        kKey.m_bHasText = pcText != nullptr;
        kKey.m_kText = pcText ? pcText : "";
        // The string arrives in an array that this method has to free; deleting null is harmless.
        delete[] pcText;
        // Stops at the first damaged key. The vector already has its full size, so the keys after
        // it stay at their defaults.
        if (kStream.IsDamaged()) return;
    }
}

void QmTextKeyExtraData::SaveToStream(QmStream& kStream) {
    QmExtraData::SaveToStream(kStream);
    kStream.Write(GetNumKeys());
    for (const TextKey& kKey : m_kKeys) {
        kStream.Write(kKey.m_fTime);
        // A key without text is written as null and not as an empty string, so loading restores
        // the same state.
        kStream.PutCountedString(kKey.m_bHasText ? kKey.m_kText.c_str() : nullptr);
    }
}

// Keys match by position, time and text. The null mark is not compared, so a key without text
// equals one with empty text.
bool QmTextKeyExtraData::IsSameAs(const QmObject* pkOther) const {
    if (!QmExtraData::IsSameAs(pkOther)) return false;
    const QmTextKeyExtraData* pkKeys = static_cast<const QmTextKeyExtraData*>(pkOther);
    if (m_kKeys.size() != pkKeys->m_kKeys.size()) return false;
    for (std::size_t i = 0; i < m_kKeys.size(); ++i) {
        if (m_kKeys[i].m_fTime != pkKeys->m_kKeys[i].m_fTime || m_kKeys[i].m_kText != pkKeys->m_kKeys[i].m_kText) {
            return false;
        }
    }
    return true;
}

void QmTextKeyExtraData::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmExtraData::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
    kStrings.push_back(MakeDebugUIntLine("m_uiNumKeys", GetNumKeys()));
}

// --- QmSequence: data -------------------------------------------------------------------------

QmSequence::QmSequence() {
    // With identity as the start, a sequence whose root has no rotation keys adds no turn when it
    // loops.
    m_kLoopRotate.MakeIdentity();
    m_kAccumRotate.MakeIdentity();
}

QmSequence::~QmSequence() = default;

void QmSequence::SetFileName(const char* pcFile) {
    m_bHasFileName = pcFile != nullptr;
    m_kFileName = pcFile ? pcFile : "";
    if (!m_kFileName.empty()) {
        // The path conversion edits characters in place, so it works on a writable, terminated
        // buffer; the assignment back stops at the first terminator.
        std::vector<char> kBuffer(m_kFileName.begin(), m_kFileName.end());
        kBuffer.push_back('\0');
        QmPath::MakePlatformPath(kBuffer.data());
        m_kFileName = kBuffer.data();
    }
}

// Grows the three arrays together and returns the index of the new track. A null controller is
// accepted and keeps its name and slot, which the update methods skip over.
std::uint32_t QmSequence::AddController(const char* pcName, QmKeyframeController* pkController) {
    m_kNames.emplace_back(pcName ? pcName : "");
    m_kControllers.emplace_back(pkController);
    m_kTargets.push_back(nullptr);
    return static_cast<std::uint32_t>(m_kControllers.size() - 1);
}

// Erases the same position from all three arrays, so later tracks move down by one and indices
// held by callers change. An index past the end is ignored.
void QmSequence::RemoveController(std::uint32_t uiIndex) {
    if (uiIndex >= m_kControllers.size()) return;
    m_kNames.erase(m_kNames.begin() + uiIndex);
    m_kControllers.erase(m_kControllers.begin() + uiIndex);
    m_kTargets.erase(m_kTargets.begin() + uiIndex);
}

// Turns the older layout, a helper object with extra data and controllers in two chains, into a
// sequence. Returns null if the top object is not such a helper.
QmRef<QmSequence> QmSequence::FromStreamHelper(QmObject* pkTop, const char* pcName) {
    QmSequenceStreamHelper* pkHelper = QmDynamicCast<QmSequenceStreamHelper>(pkTop);
    if (!pkHelper) return nullptr;
    QmRef<QmSequence> spSequence = new QmSequence;
    spSequence->SetName(pcName ? pcName : pkHelper->NameString());
    QmRef<QmExtraData> spExtra = pkHelper->FirstExtraData();
    // Text keys are recognised only as the first extra data; the names then start at the next one.
    if (QmTextKeyExtraData* pkKeys = QmDynamicCast<QmTextKeyExtraData>(spExtra.Get())) {
        spSequence->m_spTextKeys = pkKeys;
        spExtra = pkKeys->GetNext();
    }
    QmRef<QmTimeController> spController = pkHelper->FirstController();
    // The names and the controllers pair up in order; a name beyond the controllers pairs with
    // none, and extra data that is not a name is skipped.
    for (; spExtra; spExtra = spExtra->GetNext()) {
        const QmStringExtraData* pkName = QmDynamicCast<QmStringExtraData>(spExtra.Get());
        QmKeyframeController* pkKeyframe = QmDynamicCast<QmKeyframeController>(spController.Get());
        if (pkName) spSequence->AddController(pkName->Value(), pkKeyframe);
        // The controller advances with each extra item, name or not. Names Hip and Knee with
        // controllers A and B become tracks Hip-A and Knee-B.
        if (spController) spController = spController->GetNext();
    }
    // The helper's chains are emptied after the new sequence has taken its references, so the
    // controllers are no longer attached to the helper.
    pkHelper->RemoveAllExtraData();
    pkHelper->RemoveAllControllers();
    return spSequence;
}

// Null comes back for a missing path, a failed load, an index past the top objects or an object of
// the wrong kind. The returned reference keeps the sequence alive once the local stream is
// destroyed.
QmRef<QmSequence> QmSequence::CreateFromFile(const char* pcFile, std::uint32_t uiIndex, const char* pcName) {
    if (!pcFile) return nullptr;
    QmStream kStream;
    if (!kStream.LoadFromFile(pcFile)) return nullptr;
    if (uiIndex >= kStream.TopObjectCount()) return nullptr;
    QmRef<QmSequence> spSequence;
    if (kStream.Version() < SEQUENCE_RECORD_VERSION) {
        spSequence = FromStreamHelper(kStream.TopObjectAt(uiIndex), pcName);
    } else {
        spSequence = QmDynamicCast<QmSequence>(kStream.TopObjectAt(uiIndex));
        if (spSequence && pcName) spSequence->SetName(pcName);
    }
    return spSequence;
}

// --- Binding and activation -------------------------------------------------------------------

bool QmSequence::BindTargets(QmAVObject* pkObject, std::uint32_t& uiCursor) {
    // Walks the tree depth first with one cursor shared by all levels, so the names must stand in
    // the order of the walk. Names Hip, Knee under Root, Hip, Knee bind fully. If Knee is met
    // before Hip, it is passed over and stays unbound unless it is met again.
    if (!pkObject) return false;
    m_kTargets.resize(m_kNames.size(), nullptr);
    if (uiCursor < m_kNames.size() && pkObject->NameString() && m_kNames[uiCursor] == pkObject->NameString()) {
        m_kTargets[uiCursor] = pkObject;
        ++uiCursor;
    }
    // True means that every name has been used and stops the whole walk early. It is also the
    // immediate answer for a sequence without names.
    if (uiCursor == m_kNames.size()) return true;
    if (QmNode* pkNode = QmDynamicCast<QmNode>(pkObject)) {
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) {
            if (QmAVObject* pkChild = pkNode->GetAt(i)) {
                if (BindTargets(pkChild, uiCursor)) return true;
            }
        }
    }
    return false;
}

// Computes the movement of one full loop: the transform that takes the root's first key pose to
// its last. UpdateController adds it each time the root's scaled time wraps.
void QmSequence::ComputeLoopDelta() {
    QmKeyframeController* pkRoot = GetRoot();
    QmKeyframeData* pkData = pkRoot ? pkRoot->GetKeyData() : nullptr;
    if (!pkData) return;
    float fRatio = 1.0f;
    const auto& kScale = pkData->Scale();
    if (!kScale.IsEmpty()) {
        const float fFirst = static_cast<const QmFloatKey*>(kScale.Keys())->m_fValue;
        const float fLast = static_cast<const QmFloatKey*>(QmKeyTables::KeyAt(kScale.Keys(), kScale.Count() - 1))->m_fValue;
        // A first scale of zero cannot be divided by, so the ratio stays 1.
        if (fFirst != 0.0f) fRatio = fLast / fFirst;
    }
    const auto& kRot = pkData->Rot();
    if (!kRot.IsEmpty()) {
        float fLo = kRot.Keys()->m_fTime;
        float fHi = QmKeyTables::KeyAt(kRot.Keys(), kRot.Count() - 1)->m_fTime;
        // Euler rotation keeps its keys per axis, so the outer array's times do not give the
        // range; it is collected from the axes, starting from an inverted range.
        if (kRot.Type() == KEYTYPE_EULER) {
            fLo = FLT_MAX;
            fHi = -FLT_MAX;
            QmKeyTables::EulerTimeRange(static_cast<const QmEulerRotKey*>(kRot.Keys()), fLo, fHi);
        }
        const QmQuat q0 = QmKeyTables::RotAtOrDefault(kRot.Keys(), kRot.Type(), fLo, kRot.Count());
        const QmQuat q1 = QmKeyTables::RotAtOrDefault(kRot.Keys(), kRot.Type(), fHi, kRot.Count());
        (q1 * q0.Conjugate()).MakeRotationMatrix(m_kLoopRotate);
        m_kLoopRotate = m_kLoopRotate * fRatio;
    }
    const auto& kPos = pkData->Pos();
    if (!kPos.IsEmpty()) {
        const QmPoint3& p0 = static_cast<const QmPosKey*>(kPos.Keys())->m_kValue;
        const QmPoint3& p1 = static_cast<const QmPosKey*>(QmKeyTables::KeyAt(kPos.Keys(), kPos.Count() - 1))->m_kValue;
        // Solved so that applying the delta to the first position gives the last. With no turn,
        // from (0,0,0) to (2,0,0), every loop moves the root by 2 along x.
        m_kLoopTranslate = p1 - m_kLoopRotate * p0;
    }
}

// Attaches the controllers to their bound targets. It refuses unless m_eState is 0 and does not
// change that state itself, and neither does Deactivate, so the caller has to keep it.
bool QmSequence::Activate(bool bTakeAccum, int iPriority) {
    if (m_eState != 0) return false;
    QmAVObject* pkManagerTarget = m_pkManager ? m_pkManager->GetRootTarget() : nullptr;
    for (std::uint32_t i = 0; i < m_kControllers.size(); ++i) {
        QmKeyframeController* pkController = m_kControllers[i];
        QmAVObject* pkTarget = GetTargetAt(i);
        // Tracks without a controller or a bound object are left out, so a partly bound sequence
        // can still play.
        if (!pkController || !pkTarget) continue;
        pkController->SetTarget(pkTarget);
        pkController->SetPriority(iPriority);
        // Stopped, so that the target's own controller pass does not run it; UpdateController
        // switches it on just for its own call.
        pkController->Stop();
        if (pkTarget == pkManagerTarget && pkTarget->FirstController() == pkController) {
            // Moved behind the manager, which heads the root's chain.
            QmRef<QmKeyframeController> spHold = pkController;
            pkTarget->RemoveController(pkController);
            if (pkTarget->ControllerChainContains(m_pkManager)) {
                // The controller takes over the manager's next link before the manager points to
                // it. In the other order the rest of the chain would be lost.
                pkController->SetNext(m_pkManager->GetNext());
                m_pkManager->SetNext(pkController);
            } else {
                pkTarget->PrependController(pkController);
            }
        }
    }
    QmKeyframeController* pkRoot = GetRoot();
    // Root motion accumulates only if the manager is cumulative and the root controller drives the
    // manager's own root target. The later accumulation steps depend on this one flag.
    m_bAccumulates = m_pkManager && m_pkManager->m_bCumulative && pkRoot && pkRoot->GetTarget() &&
                     pkRoot->GetTarget() == pkManagerTarget;
    if (m_bAccumulates) {
        // The first update lines the root up with the accumulated transform, and the lowest
        // possible last time keeps that update from being taken for a wrap.
        m_bFirstAccumUpdate = true;
        m_fLastRootTime = -FLT_MAX;
        if (bTakeAccum) m_pkManager->GetAccumulatedTransform(m_kAccumRotate, m_kAccumTranslate);
    }
    return true;
}

bool QmSequence::Deactivate(bool bKeepAccum) {
    if (m_eState == 0) return false;
    QmKeyframeController* pkRoot = GetRoot();
    if (m_bAccumulates && !bKeepAccum && pkRoot) {
        // Hands the root's present pose to the manager, so motion can go on from where the object
        // stands. It has to happen before the controllers lose their targets below.
        if (QmAVObject* pkTarget = QmDynamicCast<QmAVObject>(pkRoot->GetTarget())) {
            m_pkManager->SetAccumulatedTransform(pkTarget->GetRotate() * pkTarget->GetScale(), pkTarget->GetTranslate());
        }
    }
    if (pkRoot && pkRoot->GetLastTime() != QmTimeController::TIME_UNSET && pkRoot->GetFrequency() != 0.0f) {
        // Keeps the position reached for a later start: with accumulated time 3, frequency 2 and
        // last time 10, the offset changes by 3 / 2 - 10 = -8.5. A frequency of zero is excluded
        // because it is the divisor.
        m_fOffset += pkRoot->GetAccumTime() / pkRoot->GetFrequency() - pkRoot->GetLastTime();
    }
    for (const QmRef<QmKeyframeController>& spController : m_kControllers) {
        if (!spController || !spController->GetTarget()) continue;
        // Holds the controller while the target lets go of it. The bound objects stay in
        // m_kTargets, so a later Activate can attach again without a new search.
        QmRef<QmKeyframeController> spHold = spController;
        spController->GetTarget()->RemoveController(spController);
        spController->SetTarget(nullptr);
    }
    return true;
}

// --- Updates ----------------------------------------------------------------------------------

void QmSequence::LoadAccum() {
    // The manager has a single accumulated transform while each sequence keeps its own. Loading
    // puts this sequence's into the manager before its root is updated; SaveAccum takes it back
    // afterwards.
    if (m_pkManager) m_pkManager->SetAccumulatedTransform(m_kAccumRotate, m_kAccumTranslate);
}

void QmSequence::SaveAccum() {
    if (m_pkManager) m_pkManager->GetAccumulatedTransform(m_kAccumRotate, m_kAccumTranslate);
}

// Runs one track at the given time and tells whether it wrote its target. False means a missing
// controller, key data or target, or a track that was outranked.
bool QmSequence::UpdateController(float fTime, std::uint32_t i) {
    QmKeyframeController* pkController = GetControllerAt(i);
    if (!pkController || !pkController->GetKeyData() || !pkController->GetTarget()) return false;
    // Starts at the lowest integer so that negative priorities work. Controllers tied for the
    // highest all pass, which is what lets two sequences of equal priority be blended.
    int iHighest = INT_MIN;
    for (QmTimeController* pk = pkController->GetTarget()->FirstController(); pk; pk = pk->GetNext()) {
        if (const QmKeyframeController* pkKeyframe = QmDynamicCast<QmKeyframeController>(pk)) {
            iHighest = std::max(iHighest, pkKeyframe->GetPriority());
        }
    }
    if (pkController->GetPriority() < iHighest) return false;
    pkController->SetFlags(static_cast<std::uint16_t>(pkController->GetFlags() | QmTimeController::ACTIVE_MASK));
    // Forced because the same target may be evaluated several times for one frame, and an update
    // at an unchanged time must still write the pose.
    pkController->SetForceUpdate(true);
    pkController->Update(fTime);
    pkController->SetFlags(static_cast<std::uint16_t>(pkController->GetFlags() & ~QmTimeController::ACTIVE_MASK));

    if (IsAccumRoot(i)) {
        QmAVObject* pkTarget = QmDynamicCast<QmAVObject>(pkController->GetTarget());
        if (pkTarget) {
            const float fScaled = pkController->ComputeScaledTime(fTime);
            // Adds the inverse of the starting pose, so that accumulated transform times pose
            // gives back the old accumulated value and the object does not jump. The inverse of a
            // scaled rotation is its transpose over the scale; a zero scale is treated as 1.
            if (m_bFirstAccumUpdate) {
                const float fScale = pkTarget->GetScale();
                const QmMatrix3x3 kInverse = pkTarget->GetRotate().Transpose() * (fScale != 0.0f ? 1.0f / fScale : 1.0f);
                m_pkManager->AccumulateDelta(kInverse, -(kInverse * pkTarget->GetTranslate()));
                m_bFirstAccumUpdate = false;
            } else if (fScaled < m_fLastRootTime) {
                // Time running backwards means the animation wrapped: on a loop from 0 to 2, a
                // last time of 1.9 followed by 0.1 adds one loop's movement.
                m_pkManager->AccumulateDelta(m_kLoopRotate, m_kLoopTranslate);
            }
            m_fLastRootTime = fScaled;
            QmMatrix3x3 kAccum;
            QmPoint3 kAccumTranslate;
            m_pkManager->GetAccumulatedTransform(kAccum, kAccumTranslate);
            // The controller has just written the pose within the loop, and the accumulated
            // transform is applied in front of it. Without that fresh write it would be applied
            // twice.
            pkTarget->SetRotate(kAccum * pkTarget->GetRotate());
            pkTarget->SetTranslate(kAccumTranslate + kAccum * pkTarget->GetTranslate());
        }
    }
    return true;
}

// For a sequence playing without a partner. It saves the accumulated transform but does not load
// it first, so the manager must already hold this sequence's value.
void QmSequence::UpdateAll(float fTime) {
    for (std::uint32_t i = 0; i < m_kControllers.size(); ++i) {
        UpdateController(fTime, i);
        if (IsAccumRoot(i)) SaveAccum();
    }
}

// A null target gives a default pose with a null target, so the pose lists keep one entry per
// track and WriteBlend skips that entry.
QmSequence::Pose QmSequence::PoseOf(QmAVObject* pkTarget) const {
    Pose kPose;
    kPose.m_pkTarget = pkTarget;
    if (pkTarget) {
        kPose.m_kRotate = pkTarget->GetRotate();
        kPose.m_kTranslate = pkTarget->GetTranslate();
        kPose.m_fScale = pkTarget->GetScale();
    }
    return kPose;
}

namespace {
// Writes the blend of two poses (weight w of the second) into a target.
void WriteBlend(QmAVObject* pkTarget, const QmSequence::Pose& kA, const QmSequence::Pose& kB, float w) {
    if (!pkTarget) return;
    QmQuat qA;
    QmQuat qB;
    qA.FromRotation(kA.m_kRotate);
    qB.FromRotation(kB.m_kRotate);
    // A quaternion and its negative are the same rotation; flipping one when they point apart
    // makes the blend turn the short way round.
    if (QmQuat::Dot(qA, qB) < 0.0f) qA = -qA;
    QmMatrix3x3 kRotate;
    QmQuat::Slerp(w, qA, qB).MakeRotationMatrix(kRotate);
    pkTarget->SetRotate(kRotate);
    // With w at 0.25, positions (0,0,0) and (4,0,0) give (1,0,0).
    pkTarget->SetTranslate(kA.m_kTranslate * (1.0f - w) + kB.m_kTranslate * w);
    pkTarget->SetScale(std::fabs((1.0f - w) * kA.m_fScale + w * kB.m_fScale));
}
}  // namespace

// Blends with the partner track by track, pairing equal indices, so both sequences must list the
// same objects in the same order. The partner's update overwrites the same target, so each pose is
// recorded right after its own update.
void QmSequence::UpdateTwo(float fTime, float fPartnerTime, float fWeight) {
    QmSequence* pkPartner = m_pkPartner;
    if (!pkPartner) return;
    for (std::uint32_t i = 0; i < m_kControllers.size(); ++i) {
        const bool bRoot = IsAccumRoot(i);
        if (bRoot) LoadAccum();
        Pose kA;
        const bool bA = UpdateController(fTime, i);
        if (bA) {
            kA = PoseOf(QmDynamicCast<QmAVObject>(GetControllerAt(i)->GetTarget()));
            if (bRoot) {
                // The manager's transform changes hands between the two root updates: this
                // sequence stores its result, then the partner loads its own. Otherwise one's root
                // motion would leak into the other.
                SaveAccum();
                pkPartner->LoadAccum();
            }
        }
        Pose kB;
        const bool bB = pkPartner->UpdateController(fPartnerTime, i);
        if (bB) {
            kB = PoseOf(QmDynamicCast<QmAVObject>(pkPartner->GetControllerAt(i)->GetTarget()));
            if (bRoot) pkPartner->SaveAccum();
        }
        // If just one of the two wrote the target, its pose stays there unblended.
        if (bA && bB) WriteBlend(kA.m_pkTarget, kA, kB, fWeight);
    }
}

// Records the targets as they stand, without running a controller, so whatever last moved them is
// captured.
void QmSequence::CapturePoses() {
    m_kPoses.clear();
    for (const QmRef<QmKeyframeController>& spController : m_kControllers) {
        m_kPoses.push_back(PoseOf(spController ? QmDynamicCast<QmAVObject>(spController->GetTarget()) : nullptr));
    }
}

// Updates each track at the given time and records the result. A track that was outranked still
// gets an entry, taken from its target's current pose, so index and track stay aligned.
void QmSequence::SnapshotPoses(float fTime) {
    m_kPoses.clear();
    for (std::uint32_t i = 0; i < m_kControllers.size(); ++i) {
        const bool bRoot = IsAccumRoot(i);
        if (bRoot) LoadAccum();
        UpdateController(fTime, i);
        QmKeyframeController* pkController = GetControllerAt(i);
        m_kPoses.push_back(PoseOf(pkController ? QmDynamicCast<QmAVObject>(pkController->GetTarget()) : nullptr));
        if (bRoot) SaveAccum();
    }
}

// Lines up two sequences with different track lists. It walks both and gives both pose lists an
// entry per step, so that equal indices mean the same object. For tracks Hip, Knee against Hip,
// Tail, Knee both lists end with three entries, and this sequence's entry for Tail is the object's
// pose before the partner moves it.
void QmSequence::SnapshotPosesUnmatched(float fTime, QmSequence* pkPartner, float fPartnerTime) {
    if (!pkPartner) return;
    m_kPoses.clear();
    pkPartner->m_kPoses.clear();
    QmHashMap<const QmAVObject*, int> kOwn(37);
    QmHashMap<const QmAVObject*, int> kPartners(37);
    for (QmAVObject* pk : m_kTargets) {
        if (pk) kOwn.Insert(pk, 1);
    }
    for (QmAVObject* pk : pkPartner->m_kTargets) {
        if (pk) kPartners.Insert(pk, 1);
    }
    auto kTargetOf = [](QmSequence* pkSequence, std::uint32_t i) {
        QmKeyframeController* pkController = pkSequence->GetControllerAt(i);
        return pkController ? QmDynamicCast<QmAVObject>(pkController->GetTarget()) : nullptr;
    };
    // One step of the walk: update, record, and for the root swap the accumulated transform around
    // it. The pose is added even if the update was refused.
    auto kUpdateInto = [](QmSequence* pkSequence, float fAt, std::uint32_t i, QmAVObject* pkTarget) {
        const bool bRoot = pkSequence->IsAccumRoot(i);
        if (bRoot) pkSequence->LoadAccum();
        pkSequence->UpdateController(fAt, i);
        pkSequence->m_kPoses.push_back(pkSequence->PoseOf(pkTarget));
        if (bRoot) pkSequence->SaveAccum();
    };
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    const std::uint32_t n = GetControllerCount();
    const std::uint32_t m = pkPartner->GetControllerCount();
    while (i < n || j < m) {
        QmAVObject* q = i < n ? kTargetOf(this, i) : nullptr;
        QmAVObject* p = j < m ? kTargetOf(pkPartner, j) : nullptr;
        if (i < n && j >= m) {
            pkPartner->m_kPoses.push_back(PoseOf(q));
            kUpdateInto(this, fTime, i, q);
            ++i;
            continue;
        }
        if (i >= n && j < m) {
            m_kPoses.push_back(PoseOf(p));
            kUpdateInto(pkPartner, fPartnerTime, j, p);
            ++j;
            continue;
        }
        bool bOwnStep = true;
        bool bPartnerStep = true;
        if (q != p) {
            int iFound = 0;
            // If the partner has this sequence's object later on, the partner's extra object is
            // handled first and this sequence waits. Otherwise this sequence's object is the extra
            // one and the partner waits.
            if (q && kPartners.Find(q, iFound)) {
                m_kPoses.push_back(PoseOf(p));
                bOwnStep = false;
            } else {
                pkPartner->m_kPoses.push_back(PoseOf(q));
                bPartnerStep = false;
            }
        }
        // When both hold the same object, each records its pose directly after its own update,
        // before the next one overwrites it.
        if (bOwnStep) {
            kUpdateInto(this, fTime, i, q);
            ++i;
        }
        if (bPartnerStep) {
            kUpdateInto(pkPartner, fPartnerTime, j, p);
            ++j;
        }
    }
}

// Blends the recorded poses: weight 0 gives the partner's and 1 this sequence's. The shorter list
// sets the count, and the target comes from this sequence's entry, so both lists have to be
// aligned beforehand.
void QmSequence::BlendPoses(float fWeight) {
    if (!m_pkPartner) return;
    const std::vector<Pose>& kSource = m_pkPartner->m_kPoses;
    const std::size_t n = std::min(kSource.size(), m_kPoses.size());
    for (std::size_t i = 0; i < n; ++i) WriteBlend(m_kPoses[i].m_pkTarget, kSource[i], m_kPoses[i], fWeight);
}

// --- Text keys --------------------------------------------------------------------------------

float QmSequence::NextTextKeyTime(const char* pcName, float fTime) {
    QmKeyframeController* pkRoot = GetRoot();
    if (!pkRoot || !pcName) return fTime;
    // The comparison is made in key time, after the offset, and the distance found is turned back
    // into caller time at the end.
    const float s = pkRoot->ComputeScaledTime(fTime + m_fOffset);
    const int iCycle = pkRoot->GetCycleTypeValue();
    const float fLo = pkRoot->GetBeginKeyTime();
    const float fHi = pkRoot->GetEndKeyTime();
    float f = 0.0f;
    bool bFound = false;
    float e = fLo;
    bool bFirstMatch = true;
    if (m_spTextKeys) {
        for (const QmTextKeyExtraData::TextKey& kKey : m_spTextKeys->GetKeys()) {
            if (kKey.m_kText != pcName) continue;
            // The fallback if no match lies ahead. A loop meets the first match again in its next
            // pass, while a reversing cycle takes the latest match at or before the present time.
            if (iCycle == QmTimeController::LOOP && bFirstMatch) e = kKey.m_fTime;
            if (iCycle == QmTimeController::REVERSE && kKey.m_fTime <= s) e = kKey.m_fTime;
            bFirstMatch = false;
            // Strictly later, so a key exactly at the present time does not count as the next.
            // Stopping at the first hit relies on ascending keys.
            if (kKey.m_fTime > s) {
                f = kKey.m_fTime;
                bFound = true;
                break;
            }
        }
    }
    if (!bFound) f = e;
    if (iCycle == QmTimeController::REVERSE && fHi != fLo) {
        const float fCycles = ((fTime + m_fOffset) * pkRoot->GetFrequency() + pkRoot->GetPhase()) / (fHi - fLo);
        // Every float from 2^24 up is even; a cycle count that is not a number (a damaged rate or
        // phase) counts as even too, instead of converting to an undefined integer.
        const bool bOdd = std::fabs(fCycles) < 16777216.0f && (static_cast<long long>(fCycles) & 1) != 0;
        if (bFound) {
            // Moving backwards, time first runs down to the start and then up to the key. On a
            // range of 0 to 2, at 0.5 with the key at 1.5, f becomes 1.5 + 2 * 0.5 = 2.5, a
            // distance of 2.
            if (bOdd) f += 2.0f * (s - fLo);
        } else {
            f = bOdd ? 2.0f * s - f : 2.0f * fHi - f - fLo;
        }
    } else if (iCycle == QmTimeController::LOOP && !bFound) {
        // Moves the match into the next pass: on a range of 0 to 2, at 1.5 with the key at 0.5, f
        // becomes 2.5 and lies 1 ahead.
        f += fHi - fLo;
    }
    // A zero frequency is replaced by 1 to avoid a division by zero. At frequency 2 and phase 0, a
    // distance of 1 in key time is half a unit of caller time.
    const float fFrequency = pkRoot->GetFrequency() != 0.0f ? pkRoot->GetFrequency() : 1.0f;
    return fTime + (f - s - pkRoot->GetPhase()) / fFrequency;
}

// Finds the time in this sequence that lies at the same fraction between two morph markers as the
// partner's time does. Without both roots and both sets of text keys the partner's time is
// returned unchanged.
float QmSequence::MorphTime(QmSequence* pkPartner, float fPartnerTime) {
    QmKeyframeController* pkPartnerRoot = pkPartner ? pkPartner->GetRoot() : nullptr;
    QmKeyframeController* pkRoot = GetRoot();
    if (!pkPartnerRoot || !pkRoot || !pkPartner->m_spTextKeys || !m_spTextKeys) return fPartnerTime;
    const float d = pkPartnerRoot->ComputeScaledTime(fPartnerTime);
    const QmTextKeyExtraData::TextKey* pkFirst = nullptr;
    const QmTextKeyExtraData::TextKey* pkBefore = nullptr;
    const QmTextKeyExtraData::TextKey* pkAfter = nullptr;
    const QmTextKeyExtraData::TextKey* pkLast = nullptr;
    for (const QmTextKeyExtraData::TextKey& kKey : pkPartner->m_spTextKeys->GetKeys()) {
        // Matches the prefix alone. The text after it tells the markers apart and is compared in
        // full when they are looked up in this sequence.
        if (kKey.m_kText.compare(0, 6, "morph:") != 0) continue;
        if (!pkFirst) pkFirst = &kKey;
        pkLast = &kKey;
        // Ends on the last marker before the partner's time, while pkAfter keeps the first at or
        // after it; this needs the keys in ascending time.
        if (kKey.m_fTime < d) pkBefore = &kKey;
        if (kKey.m_fTime >= d && !pkAfter) pkAfter = &kKey;
    }
    // Without a morph marker there is no phase to match.
    if (!pkFirst) return fPartnerTime;
    const float fSpan = pkPartnerRoot->GetEndKeyTime() - pkPartnerRoot->GetBeginKeyTime();
    float u = 0.0f;
    if (pkAfter) {
        if (pkBefore) {
            const float fWidth = pkAfter->m_fTime - pkBefore->m_fTime;
            u = fWidth != 0.0f ? (d - pkBefore->m_fTime) / fWidth : 0.0f;
        } else {
            // Before the first marker, the interval began in the previous loop. With markers at
            // 0.5 and 1.5, a span of 2 and a time of 0.25, it starts at -0.5, is 1 wide, and u is
            // 0.75.
            pkBefore = pkLast;
            const float fPrevious = pkBefore->m_fTime - fSpan;
            const float fWidth = pkAfter->m_fTime - fPrevious;
            u = fWidth != 0.0f ? (d - fPrevious) / fWidth : 0.0f;
        }
    } else {
        // Past the last marker, the interval ends at the first one of the next loop. With the same
        // markers and a time of 1.75 the width is 2 + 0.5 - 1.5 = 1 and u is 0.25.
        const float fWidth = fSpan + pkFirst->m_fTime - pkBefore->m_fTime;
        u = fWidth != 0.0f ? (d - pkBefore->m_fTime) / fWidth : 0.0f;
        pkAfter = pkFirst;
    }
    float m = 0.0f;
    float b = 0.0f;
    // The first key with the same text counts. A marker that this sequence lacks leaves its time
    // at 0.
    for (const QmTextKeyExtraData::TextKey& kKey : m_spTextKeys->GetKeys()) {
        if (kKey.m_kText == pkAfter->m_kText) {
            m = kKey.m_fTime;
            break;
        }
    }
    for (const QmTextKeyExtraData::TextKey& kKey : m_spTextKeys->GetKeys()) {
        if (kKey.m_kText == pkBefore->m_kText) {
            b = kKey.m_fTime;
            break;
        }
    }
    // The interval crosses this sequence's loop end, so its end moves one span on: from 1.5 to 0.5
    // with span 2 becomes 1.5 to 2.5, and u of 0.25 gives 1.75. The result may lie past the end
    // key time.
    if (m < b) m += pkRoot->GetEndKeyTime() - pkRoot->GetBeginKeyTime();
    return b + u * (m - b);
}

// Keeps the tracks that the other sequence also names. The search resumes after the last match, so
// common names count only in the same order: A, B against B, A keeps A alone. Called on both
// sequences, it prepares the index pairing that UpdateTwo needs.
void QmSequence::RemoveControllersNotIn(const QmSequence* pkOther) {
    if (!pkOther) return;
    std::size_t uiSearch = 0;
    std::vector<bool> kKeep(m_kNames.size(), false);
    for (std::size_t i = 0; i < m_kNames.size(); ++i) {
        for (std::size_t j = uiSearch; j < pkOther->m_kNames.size(); ++j) {
            if (pkOther->m_kNames[j] == m_kNames[i]) {
                kKeep[i] = true;
                uiSearch = j + 1;
                break;
            }
        }
    }
    // Goes from the back, because each removal moves later tracks down and would spoil the marks
    // of tracks still to be visited.
    for (std::size_t i = m_kNames.size(); i-- > 0;) {
        if (!kKeep[i]) RemoveController(static_cast<std::uint32_t>(i));
    }
}

// --- Copies and streams -----------------------------------------------------------------------

QmObject* QmSequence::MakeDuplicate() {
    // Controllers are duplicated, but the text keys are shared. Targets stay null and the playing
    // state starts fresh, so the copy has to be bound before it can be activated.
    QmSequence* pkCopy = new QmSequence;
    QmObject::CopyMembers(pkCopy);
    pkCopy->m_kName = m_kName;
    if (QmObjectNET::CopyMode() == QmObjectNET::COPY_UNIQUE) pkCopy->m_kName += "$";
    pkCopy->m_kFileName = m_kFileName;
    pkCopy->m_bHasFileName = m_bHasFileName;
    pkCopy->m_uiFileIndex = m_uiFileIndex;
    pkCopy->m_spTextKeys = m_spTextKeys;
    pkCopy->m_uiRootIndex = m_uiRootIndex;
    const int iMode = QmObjectNET::CopyMode();
    // The copy mode is shared by all objects, so it is switched to exact for the controllers and
    // put back afterwards; an early exit between the two calls would change how later copies are
    // made.
    QmObjectNET::SetCopyMode(QmObjectNET::COPY_EXACT);
    for (std::uint32_t i = 0; i < m_kControllers.size(); ++i) {
        QmKeyframeController* pkController = m_kControllers[i];
        pkCopy->AddController(m_kNames[i].c_str(),
                              pkController ? static_cast<QmKeyframeController*>(pkController->MakeDuplicate()) : nullptr);
    }
    QmObjectNET::SetCopyMode(iMode);
    return pkCopy;
}

void QmSequence::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    char* pcName = nullptr;
    kStream.GetCountedString(pcName);
    m_kName = pcName ? pcName : "";
    delete[] pcName;
    kStream.Read(m_uiRootIndex);
    kStream.ReadObjectRef();
    std::uint32_t uiCount = 0;
    kStream.Read(uiCount);
    // An entry takes at least eight bytes, a string count and a four-byte link, which bounds the
    // count before the loop starts.
    if (!kStream.CheckArraySize(uiCount, 8, "a sequence's controller count is larger than the file")) return;
    for (std::uint32_t i = 0; i < uiCount && !kStream.IsDamaged(); ++i) {
        char* pcTarget = nullptr;
        kStream.GetCountedString(pcTarget);
        // Appends, so it expects a sequence without names. Each turn reads one name and one link
        // together.
        m_kNames.emplace_back(pcTarget ? pcTarget : "");
        delete[] pcTarget;
        kStream.ReadObjectRef();
    }
    // Counts the entries actually read, even if damage ended the loop early, so LinkRefs asks for
    // as many controller links as were read.
    m_uiLoadedCount = static_cast<std::uint32_t>(m_kNames.size());
}

// Resolves in record order, text keys before controllers. A controller link that yields null still
// takes its slot, which keeps names and controllers aligned; the targets start empty until
// BindTargets runs.
void QmSequence::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    m_spTextKeys = kStream.ResolveNextObjectRefAs<QmTextKeyExtraData>();
    m_kControllers.clear();
    for (std::uint32_t i = 0; i < m_uiLoadedCount; ++i) {
        m_kControllers.emplace_back(kStream.ResolveNextObjectRefAs<QmKeyframeController>());
    }
    m_kTargets.assign(m_kNames.size(), nullptr);
}

bool QmSequence::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spTextKeys) m_spTextKeys->RegisterForSave(kStream);
    for (const QmRef<QmKeyframeController>& spController : m_kControllers) {
        if (spController) spController->RegisterForSave(kStream);
    }
    return true;
}

// Mirrors LoadFromStream. The file name, file index and offset are not written, so a loaded
// sequence has to get them from its user.
void QmSequence::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.PutCountedString(m_kName.c_str());
    kStream.Write(m_uiRootIndex);
    kStream.WriteObjectRef(m_spTextKeys);
    kStream.Write(GetControllerCount());
    for (std::uint32_t i = 0; i < m_kControllers.size(); ++i) {
        kStream.PutCountedString(m_kNames[i].c_str());
        kStream.WriteObjectRef(m_kControllers[i]);
    }
}

// Compares names, file data, text keys and controllers track by track. Bound targets and playing
// state take no part.
bool QmSequence::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmSequence* pkSequence = static_cast<const QmSequence*>(pkOther);
    if (m_kName != pkSequence->m_kName || m_bHasFileName != pkSequence->m_bHasFileName ||
        m_kFileName != pkSequence->m_kFileName || m_uiFileIndex != pkSequence->m_uiFileIndex ||
        m_uiRootIndex != pkSequence->m_uiRootIndex || m_kControllers.size() != pkSequence->m_kControllers.size()) {
        return false;
    }
    if ((m_spTextKeys == nullptr) != (pkSequence->m_spTextKeys == nullptr)) return false;
    if (m_spTextKeys && !m_spTextKeys->IsSameAs(pkSequence->m_spTextKeys)) return false;
    for (std::size_t i = 0; i < m_kControllers.size(); ++i) {
        if (m_kNames[i] != pkSequence->m_kNames[i]) return false;
        const QmKeyframeController* a = m_kControllers[i];
        const QmKeyframeController* b = pkSequence->m_kControllers[i];
        // Two empty slots match, and an empty one against a filled one does not; the test also
        // keeps the call below away from null.
        if (!a || !b) {
            if (a != b) return false;
            continue;
        }
        if (!a->IsSameAs(b)) return false;
    }
    return true;
}
