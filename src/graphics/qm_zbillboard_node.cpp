/*
 * Turns a node about its own z axis toward the camera at each draw, then updates its children so
 * they follow before drawing. The factory only places a new node, moving the old billboard's pivot
 * without moving its contents.
 */
#include "graphics/qm_zbillboard_node.h"

#include <cmath>

#include "engine/scene/qm_camera.h"

namespace VykQm {

QM_IMPLEMENT_TYPE_RECORD(QmZBillboardNode, QmBillboardNode)

namespace {
constexpr float kOverheadTolerance = 1e-12f;  // horizontal camera distance, node units
} // namespace

QmZBillboardNode::QmZBillboardNode() { SetMode(ROTATE_ABOUT_UP); }

QmZBillboardNode* QmZBillboardNode::createFromBillboard(QmBillboardNode* billboard) {
    auto* node = new QmZBillboardNode();
    // Without a first child there is no centre to pivot on, so the node keeps its default
    // placement.
    if (billboard == nullptr || billboard->GetArrayCount() == 0 || billboard->GetAt(0) == nullptr)
        return node;
    // Contents move by d and the node by -d: with no rotation or scale, an origin at 0 and a
    // centre at x = 5 give d = -5, and the node ends at 5.
    const QmPoint3 d = billboard->GetWorldTranslate() - billboard->GetAt(0)->GetWorldBound().m_kCenter;
    billboard->ApplyTransform(QmMatrix3x3::Identity, d, true);
    billboard->SetTranslate(billboard->GetTranslate() - d);
    node->SetTranslate(billboard->GetTranslate());
    node->SetRotate(billboard->GetRotate());
    node->SetScale(std::fabs(billboard->GetScale()));
    return node;
}

QmObject* QmZBillboardNode::MakeDuplicate() {
    auto* clone = new QmZBillboardNode();
    CopyMembers(clone);
    return clone;
}

void QmZBillboardNode::orientToCamera(const QmPoint3& cameraWorldPosition) {
    // Starting again from the parent's transform keeps turns from adding up between draws.
    UpdateWorldTransform();
    if (GetMode() != ROTATE_ABOUT_UP)
        return;
    const QmPoint3 d = m_kWorld.m_kRotate.TransposeTimes(cameraWorldPosition - m_kWorld.m_kTranslate);
    const float x = d.x / m_kWorld.m_fScale;
    const float y = d.y / m_kWorld.m_fScale;
    const float h = std::sqrt(x * x + y * y);
    if (h < kOverheadTolerance)
        return;
    // For a camera at local x = 3, y = 4, h is 5 and the y axis turns to (0.6, 0.8, 0).
    const QmMatrix3x3 turn(y / h, x / h, 0.0f, -x / h, y / h, 0.0f, 0.0f, 0.0f, 1.0f);
    m_kWorld.m_kRotate = m_kWorld.m_kRotate * turn;
}

void QmZBillboardNode::DrawVisible(QmCamera* pkCamera) {
    orientToCamera(pkCamera->GetWorldLocation());
    // The children follow the new orientation, at the time of the last update.
    for (std::uint32_t i = 0; i < GetArrayCount(); ++i) {
        if (QmAVObject* child = GetAt(i))
            child->UpdateDown(LastUpdateTime(), false);
    }
    QmNode::DrawVisible(pkCamera);
}

} // namespace VykQm
