// Engine collision group base.
#include "engine/bounds/qm_collision_group.h"

#include "engine/scene/qm_av_object.h"

namespace {

// Frees the records, not the objects they name. Each slot is cleared right after its delete, so
// the list holds no dangling pointer before it is shrunk.
void DeleteRecords(QmTArray<QmCollisionGroup::Record*>& kList) {
    for (std::uint32_t i = 0; i < kList.UsedTop(); i++) {
        delete kList.ItemAt(i);
        kList.PutAt(i, nullptr);
    }
    kList.Reserve(0);
}

// Dereferences the object at once, so both callers check for null first. The new record belongs to
// the list it is added to.
QmCollisionGroup::Record* MakeRecord(QmAVObject* pkObject, int iParamA, int iParamB) {
    pkObject->CreateWorldVertices();
    return new QmCollisionGroup::Record{pkObject, iParamA, iParamB};
}

}  // namespace

QmCollisionGroup::~QmCollisionGroup() {
    DeleteRecords(m_kMovers);
    DeleteRecords(m_kObstacles);
}

void QmCollisionGroup::AddMovingRecord(QmAVObject* pkObject, int iParamA, int iParamB) {
    if (pkObject) m_kMovers.Add(MakeRecord(pkObject, iParamA, iParamB));
}

void QmCollisionGroup::AddStaticRecord(QmAVObject* pkObject, int iParamA, int iParamB) {
    if (pkObject) m_kObstacles.Add(MakeRecord(pkObject, iParamA, iParamB));
}
