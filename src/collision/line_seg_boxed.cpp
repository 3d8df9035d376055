// Segment tests against the boxes of scene geometries flagged for box collision.
#include "collision/line_seg.h"

#include "engine/bounds/qm_box_bv.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_based_geom.h"

namespace VykCollision::Detection {

namespace {

// The engine keeps rotations in column form (R·p); the collision transforms are row vectors.
VykMath::Matrix4x3 worldTransformOf(const QmAVObject& object) {
    VykMath::Matrix4x3 result;
    const QmMatrix3x3& rotation = object.GetWorldRotate();
    for (int i = 0; i < 3; ++i) {
        // Reading entry (j, i) into [i][j] transposes the rotation; a plain copy would turn points
        // the opposite way.
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = rotation.GetEntry(j, i);
    }
    result.setTranslation(object.GetWorldTranslate());
    return result;
}

// Depth-first walk that narrows one shared hit. hit.fraction is both the best result so far and
// the limit for the next box, so it must be set before the first visit.
struct BoxedWalk {
    const LineSeg& segment;
    CollisionHit& hit;
    QmAVObject* root;
    CollisionBody* owner;
    bool insideAllowed;

    bool visit(QmAVObject* object) {
        if (auto* node = QmDynamicCast<QmNode>(object)) {
            bool any = false;
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
                // visit(child) stands first in the ||, because the other order would skip the
                // remaining children after one hit and could miss a nearer box.
                if (QmAVObject* child = node->GetAt(i))
                    any = visit(child) || any;
            }
            return any;
        }
        auto* geometry = QmDynamicCast<QmTriBasedGeom>(object);
        // Only the geometry's own mode decides; the modes of the nodes above it are not read.
        if (geometry == nullptr || geometry->GetCollisionPropagate() != QmAVObject::USE_OBBS)
            return false;
        QmBoxBV fitted;
        const QmBoxBV* box = nullptr;
        QmBoundingVolume* model = geometry->GetModelBoundingVolume();
        if (model == nullptr) {
            auto* made = new QmBoxBV;
            fitModelBox(*made, *geometry);
            // The geometry keeps the fitted box, so later walks need not run over its triangles
            // again.
            geometry->SetModelBoundingVolume(made);
            box = made;
        } else if (model->TypeId() == QmBoundingVolume::BOX_BV) {
            box = static_cast<const QmBoxBV*>(model);
        } else {
            // Another kind of volume stays the geometry's own; the test uses a fitted box.
            fitModelBox(fitted, *geometry);
            box = &fitted;
        }
        float t = 0.0f;
        ContactPlane plane;
        // From the starting limit of 1.1, a box at t = 0.6 is taken and one at 0.8 is then
        // refused; an equal t replaces the earlier box. An inside result of -0.1 beats a crossing
        // ahead.
        if (!segment.intersectModelBox(*box, worldTransformOf(*geometry), t, plane, insideAllowed) || t > hit.fraction)
            return false;
        hit.fraction = t;
        hit.normal = plane.n;
        hit.planeOffset = plane.d;
        hit.hitObject = root;
        hit.hitBody = owner;
        return true;
    }
};

} // namespace

bool LineSeg::intersectBoxedGeometry(CollisionHit& hit, QmAVObject* object, CollisionBody* owner,
                                     bool insideAllowed) const {
    // 1.1 lies beyond the head at t = 1, so a crossing right at the head still counts. A miss or a
    // null object leaves this value in the hit.
    hit.fraction = 1.1f;
    if (object == nullptr)
        return false;
    BoxedWalk walk{*this, hit, object, owner, insideAllowed};
    if (!walk.visit(object))
        return false;
    // For an inside result, t = -0.1 puts the point a tenth of the delta behind the tail.
    hit.point = pointAt(hit.fraction);
    hit.bodyPoint = hit.point;
    return true;
}

void fitModelBox(QmBoxBV& box, QmTriBasedGeom& geometry) {
    // The limits start inverted so that the first corner replaces both.
    QmPoint3 low(1e10f, 1e10f, 1e10f);
    QmPoint3 high(-1e10f, -1e10f, -1e10f);
    bool any = false;
    for (std::uint16_t i = 0; i < geometry.TriangleCount(); ++i) {
        QmPoint3* corners[3] = {};
        geometry.GetModelTriangle(i, corners[0], corners[1], corners[2]);
        for (const QmPoint3* p : corners) {
            if (p == nullptr)
                continue;
            any = true;
            low = QmPoint3(std::min(low.x, p->x), std::min(low.y, p->y), std::min(low.z, p->z));
            high = QmPoint3(std::max(high.x, p->x), std::max(high.y, p->y), std::max(high.z, p->z));
        }
    }
    QmBox& shape = box.GetBox();
    shape.m_akAxis[0] = QmPoint3::UnitX;
    shape.m_akAxis[1] = QmPoint3::UnitY;
    shape.m_akAxis[2] = QmPoint3::UnitZ;
    if (!any) {
        // No triangles: an empty box at the origin rather than one spanning ±1e10.
        shape.m_kCenter = QmPoint3();
        shape.m_afExtent[0] = shape.m_afExtent[1] = shape.m_afExtent[2] = 0.0f;
        return;
    }
    // With x running from -2 to 6, the centre is 2 and the half extent 4.
    shape.m_kCenter = (low + high) * 0.5f;
    shape.m_afExtent[0] = (high.x - low.x) * 0.5f;
    shape.m_afExtent[1] = (high.y - low.y) * 0.5f;
    shape.m_afExtent[2] = (high.z - low.z) * 0.5f;
}

} // namespace VykCollision::Detection
