// QmNode: ray picking through the subtree.

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_pick_request.h"

int QmNode::PickOwnBound(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    if (kRequest.m_bRespectAppCull && GetAppCulled()) return PICK_MISSED;
    if (!RayHitsWorldBound(kOrigin, kDir)) return PICK_MISSED;
    if (kRequest.m_eTestKind == 0 && kRequest.m_eHitMode == 1) {
        // A bound-only hit names the node alone; its other fields carry no value.
        QmPickHit* pkHit = new QmPickHit;
        pkHit->m_spObject = this;
        pkHit->m_kColor = QmRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        kRequest.m_pkLastHit = pkHit;
        kRequest.AddHit(pkHit);
        return PICK_HIT;
    }
    return PICK_GO_ON;
}

bool QmNode::StopsAtFirstHit(const QmPickRequest& kRequest) {
    return kRequest.m_eHitMode == 1 && kRequest.m_eOrderMode == 1 && kRequest.HitCount() != 0;
}

bool QmNode::Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    const int iOwn = PickOwnBound(kOrigin, kDir, kRequest);
    if (iOwn != PICK_GO_ON) return iOwn == PICK_HIT;
    bool bHit = false;
    for (std::uint32_t i = 0; i < m_kChildren.UsedTop(); ++i) {
        if (StopsAtFirstHit(kRequest)) return true;
        // Held for the call: a pick may run callbacks that edit the tree.
        QmRef<QmAVObject> spChild = m_kChildren.ItemAt(i);
        if (spChild && spChild->Pick(kOrigin, kDir, kRequest)) bHit = true;
    }
    return bHit;
}
