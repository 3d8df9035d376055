#pragma once
// Collision between two scene subtrees, asked one pair of objects at a time. From the two
// objects' collision propagate modes and whether their bounding volumes meet during the step,
// the traversal descends into the first subtree, into the second, tests the two objects'
// volumes as a pair, or hands the pair to the triangle geometries below. The test form stops at
// the first collision; the find form reports every contact to the owners' callbacks and stops
// only when a callback asks it to. QmNode's TestCollision and FindCollisions run it; the first
// entry's object is always the object the call is made on.
//
// Classification tables (m = the bounds meet, N = the second object is a node; effective modes
// 0 NONE, 3 CONTINUE, 5 USE_OBBS without a model volume, "other" = 1, 2 with a volume, 4):
//   entry a not handled      B: 0               3                  5                 other
//     A 0                    pair if m          hand; pair if m    hand if N         hand if m
//     A 3                    A; hand if m&N     hand; A            A; hand if m&N    A; hand if m
//     A 5                    A                  hand; A            hand; A           A; hand if m
//     A other                A if m             hand; A if m       A if m            A if m
//   entry a handled          not met: B only when B is 3; met: A 0/3 vs B 0: pair,
//                            vs B 3: pair and B, vs B 5/other: B; A 5: B unless B is 0;
//                            A other: A.
// (A = descend the first object, B = descend the second, hand = hand over.)

#include "engine/bounds/qm_collision_record.h"

class QmCollisionTraversal {
public:
    QmCollisionTraversal(QmCollisionEntry* pkA, QmCollisionEntry* pkB, float fDt);

    void Classify();
    bool TestAll();
    int FindAll();

    // Effective mode for an object: its stored mode, or 5 for USE_OBBS without a model volume.
    static int EffectiveMode(const QmAVObject* pkObject);

    int m_eModeA = 0;
    int m_eModeB = 0;
    QmCollisionEntry* m_pkEntryA;
    QmCollisionEntry* m_pkEntryB;
    bool m_bBoundsMeet = false;
    bool m_bHandOver = false;
    bool m_bTestPair = false;
    bool m_bDescendA = false;
    bool m_bDescendB = false;
    float m_fTimeStep;

    static constexpr int MODE_OBBS_WITHOUT_VOLUME = 5;
    static constexpr int MODE_EXCLUDED = 4;

private:
    // The shared descent and hand-off step; bFind selects FindCollisions over TestCollision.
    // Returns non-zero to stop.
    int VisitChildren(bool bFind);
    int Run(bool bFind);
};
