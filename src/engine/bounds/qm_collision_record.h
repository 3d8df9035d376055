#pragma once
// The two records every engine collision operation passes around: the collision entry (one per
// participating object, owned by the collision group) and the collision record (one contact,
// filled on the stack of the operation that found it and handed to the owners' callbacks).

#include "engine/scene/qm_point3.h"

class QmAVObject;

struct QmCollisionEntry {
    bool m_bHandled = false;             // the other side is being worked against this object
    int m_eBoundState = 2;               // 2: bounds still to test; 0 / 1: answer carried down
    QmAVObject* m_pkOwner = nullptr;     // registered object; its callback gets the contacts
    QmAVObject* m_pkObject = nullptr;    // the owner or a descendant during a traversal
    int m_iMaxDepth = -1;                // box-tree depth limit below the owner; < 0 no limit
    int m_iLeafSize = 1;                 // leaf size of the box trees built below the owner
};

struct QmCollisionRecord {
    QmAVObject* m_pkOwner0 = nullptr;
    QmAVObject* m_pkOwner1 = nullptr;
    QmAVObject* m_pkObject0 = nullptr;
    QmAVObject* m_pkObject1 = nullptr;
    float m_fTime = 0.0f;        // contact time within the step
    QmPoint3 m_kPoint;           // world contact point
    QmPoint3 m_kNormal0;         // normal of the first side
    QmPoint3 m_kNormal1;         // normal of the second side
};

// Receives one contact; a non-zero answer asks the search to stop.
using QmContactSink = int (*)(QmCollisionRecord& kRecord, void* pvContext);
