/*
 * Turns application time into the scaled time at which a controller applies its keys, and manages
 * controller chains. A derived Update calls BeginUpdate or TimeDue, which run ComputeScaledTime
 * and report whether there is work to do. The clock is incremental: m_fLastTime and m_fAccumTime
 * carry over from one update to the next, and Start and Stop reset it by unsetting m_fLastTime.
 * The target pointer is not counted, whereas each controller holds the next one through m_spNext.
 */
#include "engine/anim/qm_time_controller.h"

#include <cmath>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_object_net.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmTimeController, QmObject)

QmTimeController::~QmTimeController() {
    // Release a long chain one element at a time instead of by nested destructors.
    QmRef<QmTimeController> spNext = std::move(m_spNext);
    // A count of 1 means only spNext holds the element. The walk stops at one held elsewhere,
    // whose rest of the chain must stay intact.
    while (spNext && spNext->GetRefCount() == 1) {
        // The successor is moved out first, so the element destroyed by the next assignment has no
        // chain left to release.
        QmRef<QmTimeController> spAfter = std::move(spNext->m_spNext);
        spNext = std::move(spAfter);
    }
}

void QmTimeController::Start(float fTime) {
    m_usFlags |= ACTIVE_MASK;
    // An unset last time makes the next ComputeScaledTime clear the accumulated time.
    m_fLastTime = TIME_UNSET;
    if (GetAnimType() == APP_INIT) m_fStartTime = fTime;
}

void QmTimeController::Stop() {
    m_usFlags &= static_cast<std::uint16_t>(~ACTIVE_MASK);
    m_fLastTime = TIME_UNSET;
    if (GetAnimType() == APP_INIT) m_fStartTime = TIME_UNSET;
}

float QmTimeController::ComputeScaledTime(float fTime) {
    if (m_fStartTime == TIME_UNSET) m_fStartTime = fTime;
    float fDelta;
    if (m_fLastTime == TIME_UNSET) {
        m_fAccumTime = 0.0f;
        // The first update counts the whole application time for APP_TIME but nothing for
        // APP_INIT. At 100 s with frequency 2 they begin at 200 and 0; an update at 101 s gives
        // 202 and 2.
        fDelta = GetAnimType() == APP_INIT ? 0.0f : fTime;
    } else {
        fDelta = fTime - m_fLastTime;
    }
    m_fLastTime = fTime;
    // Only the time since the last update is scaled, so changing the frequency does not rescale
    // time already accumulated.
    m_fAccumTime += fDelta * m_fFrequency;
    float fScaled = m_fAccumTime + m_fPhase;

    const float fLo = m_fLoKeyTime;
    const float fHi = m_fHiKeyTime;
    const float fSpan = fHi - fLo;
    switch (GetCycleTypeValue()) {
        case LOOP:
            // A range of zero length would make fmod return NaN.
            if (fSpan == 0.0f) {
                fScaled = fLo;
            } else {
                float fRest = std::fmod(fScaled, fSpan);
                // fmod keeps the sign of its first argument, so negative times are shifted up. For
                // a range of 1 to 5, a time of 6 leaves 2 and gives 3, while -1 becomes 3 and
                // gives 4.
                if (fRest < 0.0f) fRest += fSpan;
                fScaled = fLo + fRest;
            }
            break;
        case REVERSE:
            if (fSpan == 0.0f) {
                fScaled = fLo;
            } else {
                const float fPeriod = 2.0f * fSpan;
                float fRest = std::fmod(fScaled, fPeriod);
                if (fRest < 0.0f) fRest += fPeriod;
                // The second half of the period runs backwards. For a range of 1 to 5 the period
                // is 8: time 3 gives 4 on the way up, and time 6 gives 1 + (8 - 6) = 3 on the way
                // down.
                fScaled = fLo + (fRest > fSpan ? fPeriod - fRest : fRest);
            }
            break;
        default:  // CLAMP, and the undefined value 3 like it
            break;
    }
    // For CLAMP this is the whole mapping.
    if (fScaled > fHi) return fHi;
    if (fScaled < fLo) return fLo;
    return fScaled;
}

bool QmTimeController::BeginUpdate(float fTime) {
    // Tested before TimeDue, so the clock does not advance while there is no target.
    if (!m_pTarget) return false;
    return TimeDue(fTime);
}

bool QmTimeController::TimeDue(float fTime) {
    // ComputeScaledTime records fTime as the last time, so a second call with the same time
    // returns false. Call this once per update.
    if (!IsActive() || fTime == m_fLastTime) return false;
    if (m_bComputeScaledTime) {
        const float fScaled = ComputeScaledTime(fTime);
        // Ends repeated work once the time is clamped: with a range of 0 to 2, times 3 and 4 both
        // give 2 and the second is skipped.
        if (fScaled == m_fScaledTime) return false;
        m_fScaledTime = fScaled;
    }
    return true;
}

void QmTimeController::SetTarget(QmObjectNET* pkTarget) {
    if (pkTarget == m_pTarget) return;
    // Leaving the old chain may drop the last reference to this controller; the hold keeps it
    // alive until the function ends.
    QmRef<QmTimeController> spHold = this;
    if (m_pTarget && m_pTarget->FirstController()) m_pTarget->RemoveController(this);
    // Set before joining the chain, so a nested call with the same target would return at the
    // first test.
    m_pTarget = pkTarget;
    if (pkTarget && !pkTarget->ControllerChainContains(this)) pkTarget->PrependController(this);
}

void QmTimeController::ConfigureRangeCopy(QmTimeController* pkCopy, const QmTimeControllerRange& kRange) const {
    pkCopy->SetAnimType(GetAnimType());
    if (GetAnimType() == APP_TIME) {
        // An APP_TIME copy runs at once, whereas an APP_INIT copy waits for Start.
        pkCopy->m_usFlags |= ACTIVE_MASK;
    } else {
        pkCopy->m_usFlags &= static_cast<std::uint16_t>(~ACTIVE_MASK);
    }
    if (kRange.m_ucLoop) {
        pkCopy->SetCycleType(LOOP);
    } else {
        // Copies the raw bits, so even the undefined cycle value 3 is preserved.
        pkCopy->m_usFlags = static_cast<std::uint16_t>((pkCopy->m_usFlags & ~CYCLE_TYPE_MASK) |
                                                       (m_usFlags & CYCLE_TYPE_MASK));
    }
    pkCopy->m_fFrequency = m_fFrequency;
    pkCopy->m_fPhase = m_fPhase;
    // The copy's keys count from the start of the range: 2 to 5 s becomes 0 to 3 s.
    pkCopy->m_fLoKeyTime = 0.0f;
    pkCopy->m_fHiKeyTime = kRange.m_fEndTime - kRange.m_fStartTime;
}

std::uint32_t QmTimeController::ChainLength(const QmTimeController* pkController) {
    std::uint32_t uiLength = 0;
    for (; pkController; pkController = pkController->GetNext()) ++uiLength;
    return uiLength;
}

void QmTimeController::VisitAnimations(QmObjectNET* pkObject, int iMode, float fTime) {
    for (QmTimeController* pk = pkObject->FirstController(); pk; pk = pk->GetNext()) {
        if (iMode == 0) {
            pk->Start(fTime);
        } else {
            pk->Stop();
        }
    }
    if (QmAVObject* pkAV = QmDynamicCast<QmAVObject>(pkObject)) {
        for (const QmRef<QmProperty>& spProperty : pkAV->GetPropertyList()) {
            if (!spProperty->FirstController()) continue;
            // Keeps the property alive during its visit, even if the list lets go of it.
            QmRef<QmProperty> spHold = spProperty;
            VisitAnimations(spHold, iMode, fTime);
        }
    }
    if (QmNode* pkNode = QmDynamicCast<QmNode>(pkObject)) {
        for (std::uint32_t i = 0; i < pkNode->GetArrayCount(); ++i) {
            if (QmAVObject* pkChild = pkNode->GetAt(i)) VisitAnimations(pkChild, iMode, fTime);
        }
    }
}

// With the unset time, APP_INIT controllers take their start time from their first update.
void QmTimeController::StartAnimations(QmObjectNET* pkObject) { VisitAnimations(pkObject, 0, TIME_UNSET); }

void QmTimeController::StartAnimations(QmObjectNET* pkObject, float fTime) { VisitAnimations(pkObject, 0, fTime); }

void QmTimeController::StopAnimations(QmObjectNET* pkObject) { VisitAnimations(pkObject, 1, 0.0f); }

void QmTimeController::CopyMembers(QmTimeController* pkCopy) const {
    QmObject::CopyMembers(pkCopy);
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_fFrequency = m_fFrequency;
    pkCopy->m_fPhase = m_fPhase;
    pkCopy->m_fLoKeyTime = m_fLoKeyTime;
    pkCopy->m_fHiKeyTime = m_fHiKeyTime;
    pkCopy->m_fStartTime = m_fStartTime;
    pkCopy->m_fLastTime = m_fLastTime;
    pkCopy->m_fAccumTime = m_fAccumTime;
    QmObject* pkTargetCopy = LookUpDuplicate(m_pTarget);
    // The copy gets a target only if the target has a duplicate of the same type; otherwise the
    // pointer is left alone. It is assigned directly, without SetTarget, so no chain is changed
    // here.
    if (pkTargetCopy && m_pTarget && pkTargetCopy->GetTypeRecord() == m_pTarget->GetTypeRecord()) {
        pkCopy->m_pTarget = static_cast<QmObjectNET*>(pkTargetCopy);
    }
    // Copies the rest of the chain recursively, as each MakeDuplicate calls CopyMembers again.
    if (m_spNext) pkCopy->m_spNext = static_cast<QmTimeController*>(m_spNext->MakeDuplicate());
}

void QmTimeController::FixupDuplicate() {
    QmObject::FixupDuplicate();
    if (m_spNext) m_spNext->FixupDuplicate();
}

void QmTimeController::LoadFromStream(QmStream& kStream) {
    QmObject::LoadFromStream(kStream);
    kStream.ReadObjectRef();
    kStream.Read(m_usFlags);
    kStream.Read(m_fFrequency);
    kStream.Read(m_fPhase);
    kStream.Read(m_fLoKeyTime);
    kStream.Read(m_fHiKeyTime);
    kStream.ReadObjectRef();
}

void QmTimeController::LinkRefs(QmStream& kStream) {
    QmObject::LinkRefs(kStream);
    QmTimeController* pkNext = kStream.ResolveNextObjectRefAs<QmTimeController>();
    // Each controller checks for itself before linking, so the link that would close a loop is
    // refused and walks along a chain come to an end.
    for (QmTimeController* pk = pkNext; pk; pk = pk->GetNext()) {
        if (pk == this) {
            kStream.MarkDamaged("a controller chain runs into itself");
            pkNext = nullptr;
            break;
        }
    }
    m_spNext = pkNext;
    // Resolved second because LoadFromStream reads the chain reference first and the target last.
    m_pTarget = kStream.ResolveNextObjectRefAs<QmObjectNET>();
}

bool QmTimeController::RegisterForSave(QmStream& kStream) {
    if (!QmObject::RegisterForSave(kStream)) return false;
    if (m_spNext) m_spNext->RegisterForSave(kStream);
    return true;
}

void QmTimeController::SaveToStream(QmStream& kStream) {
    QmObject::SaveToStream(kStream);
    kStream.WriteObjectRef(m_spNext);
    kStream.Write(m_usFlags);
    kStream.Write(m_fFrequency);
    kStream.Write(m_fPhase);
    kStream.Write(m_fLoKeyTime);
    kStream.Write(m_fHiKeyTime);
    kStream.WriteObjectRef(m_pTarget);
}

bool QmTimeController::IsSameAs(const QmObject* pkOther) const {
    if (!QmObject::IsSameAs(pkOther)) return false;
    const QmTimeController* pkController = QmDynamicCast<QmTimeController>(pkOther);
    if (!pkController) return false;
    // The active bit and the running times are left out, so a started and a stopped controller can
    // match. Targets are compared only for being present.
    constexpr std::uint16_t uiCompared = ANIM_TYPE_MASK | CYCLE_TYPE_MASK;
    return (m_usFlags & uiCompared) == (pkController->m_usFlags & uiCompared) &&
           m_fFrequency == pkController->m_fFrequency && m_fPhase == pkController->m_fPhase &&
           m_fLoKeyTime == pkController->m_fLoKeyTime && m_fHiKeyTime == pkController->m_fHiKeyTime &&
           (m_pTarget == nullptr) == (pkController->m_pTarget == nullptr);
}

const char* QmTimeController::AnimTypeText(int iType) { return iType == APP_INIT ? "APP_INIT" : "APP_TIME"; }

const char* QmTimeController::CycleTypeText(int iType) {
    switch (iType) {
        case LOOP: return "LOOP";
        case REVERSE: return "REVERSE";
        case CLAMP: return "CLAMP";
        // The two-bit cycle field can hold 3, which has no name.
        default: return "UNKNOWN";
    }
}

void QmTimeController::AppendDebugStrings(QmDebugStrings& kStrings) const {
    kStrings.push_back(MakeDebugHeader(ClassName()));
    kStrings.push_back(MakeDebugFloatLine("m_fFrequency", m_fFrequency));
    kStrings.push_back(MakeDebugFloatLine("m_fPhase", m_fPhase));
    kStrings.push_back(MakeDebugFloatLine("m_fLoKeyTime", m_fLoKeyTime));
    kStrings.push_back(MakeDebugFloatLine("m_fHiKeyTime", m_fHiKeyTime));
    kStrings.push_back(MakeDebugFloatLine("m_fStartTime", m_fStartTime));
    kStrings.push_back(MakeDebugFloatLine("m_fLastTime", m_fLastTime));
    kStrings.push_back(MakeDebugPointerLine("m_pTarget", m_pTarget));
    kStrings.push_back(QmFormat("%s = %s", "anim type", AnimTypeText(GetAnimType())));
    kStrings.push_back(QmFormat("%s = %s", "cycle type", CycleTypeText(GetCycleTypeValue())));
}
