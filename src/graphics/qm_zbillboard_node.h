#pragma once
// VykQm::QmZBillboardNode: a billboard that turns only about its own z axis (up), so that its
// y axis faces the camera; the track puts it in place of the engine billboards of its scenes
// (createFromBillboard is the billboard swapper's create function). In the other billboard
// modes it does not turn: each draw only recomputes its world transform.

#include "engine/scene/qm_billboard_node.h"

namespace VykQm {

class QmZBillboardNode : public QmBillboardNode {
    QM_DECLARE_TYPE_RECORD

public:
    // Mode ROTATE_ABOUT_UP.
    QmZBillboardNode();

    // A node in the default state with the old billboard's placement, its first child's world
    // bound centre becoming the pivot (the old subtree is moved to keep its place). Children
    // are not taken over: the swapper moves them.
    static QmZBillboardNode* createFromBillboard(QmBillboardNode* billboard);

    QmObject* MakeDuplicate() override;
    void DrawVisible(QmCamera* pkCamera) override;

    // The world transform from the parent's, turned about z toward the camera in mode
    // ROTATE_ABOUT_UP (unturned when the camera stands straight above or below).
    void orientToCamera(const QmPoint3& cameraWorldPosition);
};

} // namespace VykQm
