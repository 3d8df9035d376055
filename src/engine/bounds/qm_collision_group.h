#pragma once
// The engine's collision group base: two lists of records, the movers and the obstacles, each
// record naming an added scene object and the two integer parameters it was added with. The
// game's collision group derives from it and keeps its own per-mover arrays in step with the
// mover list. The group owns its records, not the objects (the caller keeps them alive while
// they are registered).

#include "engine/scene/qm_tarray.h"

class QmAVObject;

class QmCollisionGroup {
public:
    struct Record {
        QmAVObject* m_pkObject = nullptr;
        int m_iParamA = 0;
        int m_iParamB = 0;
    };

    QmCollisionGroup() = default;
    QmCollisionGroup(const QmCollisionGroup&) = delete;
    QmCollisionGroup& operator=(const QmCollisionGroup&) = delete;
    // Deletes every record of both lists.
    virtual ~QmCollisionGroup();

    // Prepare the object's world vertices (a node passes this to its subtree), then append a
    // record to the mover, respectively obstacle, list. A null object is ignored.
    void AddMovingRecord(QmAVObject* pkObject, int iParamA, int iParamB);
    void AddStaticRecord(QmAVObject* pkObject, int iParamA, int iParamB);

    QmTArray<Record*>& Movers() { return m_kMovers; }
    QmTArray<Record*>& Obstacles() { return m_kObstacles; }
    const QmTArray<Record*>& Movers() const { return m_kMovers; }
    const QmTArray<Record*>& Obstacles() const { return m_kObstacles; }

protected:
    QmTArray<Record*> m_kMovers{1, 1};
    QmTArray<Record*> m_kObstacles{1, 1};
};
