// Two-subtree collision traversal.
#include "engine/bounds/qm_collision_traversal.h"

#include <cstring>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_object.h"

namespace {

constexpr int kNone = QmAVObject::NONE;
constexpr int kContinue = QmAVObject::CONTINUE;
constexpr int kObbs = QmCollisionTraversal::MODE_OBBS_WITHOUT_VOLUME;

QmNode* AsNode(QmAVObject* pkObject) { return QmDynamicCast<QmNode>(pkObject); }

// The triangle geometries live above this folder; they are recognised by their type record.
bool IsTriBasedGeom(const QmObject* pkObject) {
    // Walks from the object's own type up through its bases, so derived geometry types match too.
    // A null object has no chain and answers false.
    for (const QmTypeRecord* p = pkObject ? pkObject->GetTypeRecord() : nullptr; p; p = p->m_pkBase) {
        if (std::strcmp(p->m_pcName, "QmTriBasedGeom") == 0) return true;
    }
    return false;
}

// The owner and tree settings are inherited, so contacts still go to the registered object. The
// handled flag and bound state keep their defaults, which makes the child's bounds be tested
// afresh.
QmCollisionEntry ChildEntry(const QmCollisionEntry& kParent, QmAVObject* pkChild) {
    QmCollisionEntry k;
    k.m_pkOwner = kParent.m_pkOwner;
    k.m_pkObject = pkChild;
    k.m_iMaxDepth = kParent.m_iMaxDepth;
    k.m_iLeafSize = kParent.m_iLeafSize;
    return k;
}

// One call of the form on an object; returns non-zero to stop.
int Call(bool bFind, QmAVObject* pkObject, float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) {
    if (bFind) return pkObject->FindCollisions(fDt, pkA, pkB) == 1 ? 1 : 0;
    return pkObject->TestCollision(fDt, pkA, pkB) ? 1 : 0;
}

// Any mode apart from the three that Classify names; such a side is worked on only when the bounds
// meet.
bool IsOther(int iMode) { return iMode != kNone && iMode != kContinue && iMode != kObbs; }

}  // namespace

// State 2 runs the volume test now; 0 or 1 is an answer carried down by Run for this same pair.
// Only the first entry's state is consulted.
QmCollisionTraversal::QmCollisionTraversal(QmCollisionEntry* pkA, QmCollisionEntry* pkB, float fDt)
    : m_pkEntryA(pkA), m_pkEntryB(pkB), m_fTimeStep(fDt) {
    if (pkA->m_eBoundState == 2) {
        m_bBoundsMeet = pkA->m_pkObject->TestCollisionVolumes(fDt, pkB->m_pkObject);
    } else {
        m_bBoundsMeet = pkA->m_eBoundState != 0;
    }
    // The carried answer is good for one pair. Without this reset, the same entry used against B's
    // children would skip their own bounds test.
    pkA->m_eBoundState = 2;
}

int QmCollisionTraversal::EffectiveMode(const QmAVObject* pkObject) {
    const int iMode = pkObject->GetCollisionPropagate();
    if (iMode == QmAVObject::USE_OBBS && pkObject->GetModelBoundingVolume() == nullptr) {
        return kObbs;
    }
    return iMode;
}

// Turns the two modes and the bounds answer into the four steps Run may take. With both sides on
// CONTINUE and bounds meeting, the first pass sets hand-over and descent of A; the nested pass,
// with A handled, sets the pair test and descent of B. The pair itself is thus tested once.
void QmCollisionTraversal::Classify() {
    m_bHandOver = m_bTestPair = m_bDescendA = m_bDescendB = false;
    m_eModeA = EffectiveMode(m_pkEntryA->m_pkObject);
    m_eModeB = EffectiveMode(m_pkEntryB->m_pkObject);
    const bool m = m_bBoundsMeet;
    const bool bNodeB = AsNode(m_pkEntryB->m_pkObject) != nullptr;
    const int a = m_eModeA, b = m_eModeB;

    // A is already being worked on by an outer call. No path here sets m_bHandOver, which keeps
    // the hand-over from repeating itself endlessly.
    if (m_pkEntryA->m_bHandled) {
        if (!m) {
            m_bDescendB = b == kContinue;
        } else if (a == kNone || a == kContinue) {
            m_bTestPair = b == kNone || b == kContinue;
            m_bDescendB = b != kNone;
        } else if (a == kObbs) {
            m_bDescendB = b != kNone;
        } else {
            m_bDescendA = true;
        }
        return;
    }
    if (a == kNone) {
        if (b == kNone) m_bTestPair = m;
        else if (b == kContinue) { m_bHandOver = true; m_bTestPair = m; }
        else if (b == kObbs) m_bHandOver = bNodeB;
        else m_bHandOver = m;
    } else if (a == kContinue) {
        // A CONTINUE node is descended even when the bounds are apart; the last branch below does
        // so only when they meet.
        m_bDescendA = true;
        if (b == kNone || b == kObbs) m_bHandOver = m && bNodeB;
        else if (b == kContinue) m_bHandOver = true;
        else m_bHandOver = m;
    } else if (a == kObbs) {
        m_bDescendA = true;
        if (b == kContinue || b == kObbs) m_bHandOver = true;
        else if (IsOther(b)) m_bHandOver = m;
    } else {
        m_bDescendA = m;
        m_bHandOver = b == kContinue;
    }
}

// Goes through child nodes first, then hands geometry to its own collision calls. A non-zero
// answer from any call ends the walk at once.
int QmCollisionTraversal::VisitChildren(bool bFind) {
    QmAVObject* pkA = m_pkEntryA->m_pkObject;
    QmAVObject* pkB = m_pkEntryB->m_pkObject;
    QmNode* pkNodeA = AsNode(pkA);
    QmNode* pkNodeB = AsNode(pkB);
    const float fDt = m_fTimeStep;
    if (m_bDescendA && pkNodeA) {
        for (std::uint32_t i = 0; i < pkNodeA->GetArrayCount(); i++) {
            QmAVObject* pkChild = pkNodeA->GetAt(i);
            // Children that are not nodes are passed over here; triangle geometries get their turn
            // in the loops further down.
            if (!AsNode(pkChild) || pkChild->GetCollisionPropagate() == MODE_EXCLUDED) continue;
            QmCollisionEntry kEntry = ChildEntry(*m_pkEntryA, pkChild);
            if (Call(bFind, pkChild, fDt, &kEntry, m_pkEntryB)) return 1;
        }
    }
    if (m_bDescendB && pkNodeB) {
        for (std::uint32_t i = 0; i < pkNodeB->GetArrayCount(); i++) {
            QmAVObject* pkChild = pkNodeB->GetAt(i);
            if (!AsNode(pkChild) || pkChild->GetCollisionPropagate() == MODE_EXCLUDED) continue;
            QmCollisionEntry kEntry = ChildEntry(*m_pkEntryB, pkChild);
            // The call still goes to A, with its own entry and a fresh one for B's child.
            if (Call(bFind, pkA, fDt, m_pkEntryA, &kEntry)) return 1;
        }
    }
    if (!m_bBoundsMeet) {
        return 0;
    }
    if (!pkNodeA) {
        return Call(bFind, pkA, fDt, m_pkEntryA, m_pkEntryB);
    }
    // Only B is a leaf, so it takes the call and the entries swap to keep the called object's
    // entry first.
    if (!pkNodeB) {
        return Call(bFind, pkB, fDt, m_pkEntryB, m_pkEntryA);
    }
    const bool bAObbs = m_eModeA == kObbs, bBObbs = m_eModeB == kObbs;
    // Neither node has a volume of its own, so each triangle geometry of A is paired with each one
    // of B. Two and three geometries make up to six calls.
    if (bAObbs && bBObbs) {
        for (std::uint32_t i = 0; i < pkNodeA->GetArrayCount(); i++) {
            QmAVObject* g = pkNodeA->GetAt(i);
            if (!IsTriBasedGeom(g)) continue;
            for (std::uint32_t j = 0; j < pkNodeB->GetArrayCount(); j++) {
                QmAVObject* h = pkNodeB->GetAt(j);
                if (!IsTriBasedGeom(h)) continue;
                QmCollisionEntry kG = ChildEntry(*m_pkEntryA, g);
                QmCollisionEntry kH = ChildEntry(*m_pkEntryB, h);
                if (Call(bFind, g, fDt, &kG, &kH)) return 1;
            }
        }
    } else if (bAObbs && (m_eModeB == kNone || m_eModeB == kContinue)) {
        for (std::uint32_t i = 0; i < pkNodeA->GetArrayCount(); i++) {
            QmAVObject* g = pkNodeA->GetAt(i);
            if (!IsTriBasedGeom(g)) continue;
            QmCollisionEntry kG = ChildEntry(*m_pkEntryA, g);
            if (Call(bFind, g, fDt, &kG, m_pkEntryB)) return 1;
        }
    } else if (bBObbs && (m_eModeA == kNone || m_eModeA == kContinue)) {
        for (std::uint32_t j = 0; j < pkNodeB->GetArrayCount(); j++) {
            QmAVObject* h = pkNodeB->GetAt(j);
            if (!IsTriBasedGeom(h)) continue;
            QmCollisionEntry kH = ChildEntry(*m_pkEntryB, h);
            if (Call(bFind, h, fDt, &kH, m_pkEntryA)) return 1;
        }
    }
    return 0;
}

// The order is hand-over, children, then the pair itself, and a stop request from any stage skips
// the rest.
int QmCollisionTraversal::Run(bool bFind) {
    Classify();
    QmAVObject* pkA = m_pkEntryA->m_pkObject;
    QmAVObject* pkB = m_pkEntryB->m_pkObject;
    if (m_bHandOver) {
        // The nested call finds the bound answer already made and sees a as handled.
        m_pkEntryA->m_bHandled = true;
        m_pkEntryA->m_eBoundState = m_bBoundsMeet ? 1 : 0;
        const int iStop = Call(bFind, pkA, m_fTimeStep, m_pkEntryA, m_pkEntryB);
        // Both fields are put back before VisitChildren uses this entry again; a leftover handled
        // flag would change how the next pair is classified.
        m_pkEntryA->m_bHandled = false;
        m_pkEntryA->m_eBoundState = 2;
        if (iStop) return 1;
    }
    if (VisitChildren(bFind)) return 1;
    if (m_bBoundsMeet && m_bTestPair) {
        // For a yes-or-no query the meeting bounds are the answer; the find form goes on to
        // compute time, point and normals.
        if (!bFind) return 1;
        QmCollisionRecord kRecord;
        kRecord.m_pkOwner0 = m_pkEntryA->m_pkOwner;
        kRecord.m_pkOwner1 = m_pkEntryB->m_pkOwner;
        kRecord.m_pkObject0 = pkA;
        kRecord.m_pkObject1 = pkB;
        if (pkA->FindCollisionVolumes(m_fTimeStep, pkB, &kRecord.m_fTime, &kRecord.m_kPoint, true,
                                      &kRecord.m_kNormal0, &kRecord.m_kNormal1)) {
            return QmAVObject::NotifyCollision(kRecord) ? 1 : 0;
        }
    }
    return 0;
}

bool QmCollisionTraversal::TestAll() { return Run(false) != 0; }

// Returns 1 when a callback asked to stop. A 0 does not mean there was no contact, since contacts
// may have been reported along the way.
int QmCollisionTraversal::FindAll() { return Run(true); }
