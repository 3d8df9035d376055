/*
 * Maintains the static and moving objects that collisions are tested against, and the triangle
 * data behind the static ones. addStaticGeometry hangs a triangle list on each included geometry,
 * the ground height query reads these lists, and releaseStaticGeometry deletes them. The group
 * itself owns only its records, not the objects, bodies or spheres they refer to. Movers live in
 * three parallel arrays that share one index, so additions and removals must treat all three
 * alike.
 */
#include "collision/collision_group.h"
#include "collision/collision_local.h"

#include "collision/collision_body.h"
#include "collision/collision_triangle.h"
#include "collision/grid.h"
#include "collision/surface_type.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/scene/qm_bsp_node.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_based_geom.h"

#include <cmath>
#include <cstring>

namespace VykCollision {

namespace {

constexpr char kBuildExcludeTag[] = "QmData_VykCollision_Exclude=";  // prefix, 28 characters
constexpr char kReleaseExcludeTag[] = "VykCollision_Exclude";          // whole string

// The first string extra data of the object (no other is examined), or null.
const char* firstStringTag(const QmAVObject* object) {
    for (QmExtraData* extra = object->FirstExtraData(); extra != nullptr; extra = extra->GetNext()) {
        if (const auto* text = QmDynamicCast<QmStringExtraData>(extra))
            return text->Value();
    }
    return nullptr;
}

bool hasBuildExclude(const QmAVObject* object) {
    const char* tag = firstStringTag(object);
    return tag != nullptr && std::strncmp(tag, kBuildExcludeTag, sizeof(kBuildExcludeTag) - 1) == 0;
}

bool hasReleaseExclude(const QmAVObject* object) {
    const char* tag = firstStringTag(object);
    return tag != nullptr && std::strcmp(tag, kReleaseExcludeTag) == 0;
}

template <class Visit>
void forEachChild(QmNode* node, Visit&& visit) {
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        if (QmAVObject* child = node->GetAt(i))
            visit(child);
    }
}

// The cast is unchecked: the collision data of a geometry must be null or a list made by
// addStaticGeometry.
CollisionTriangleList* triangleListOf(const QmAVObject* geometry) {
    return static_cast<CollisionTriangleList*>(geometry->GetCollisionData());
}

bool groundHeightOf(QmAVObject* object, const QmPoint3& point, int mode, float& best) {
    const QmBoundSphere& bound = object->GetWorldBound();
    const float dx = point.x - bound.m_kCenter.x;
    const float dy = point.y - bound.m_kCenter.y;
    // Compares in the ground plane only, so a point far above or below the object still counts.
    // Outside the bound's circle the whole subtree is skipped.
    if (dx * dx + dy * dy > bound.m_fRadius * bound.m_fRadius)
        return false;
    bool found = false;
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        // The call stands before "|| found" on purpose: the other way round, the first success
        // would short-circuit the remaining children, and a better height there would be missed.
        forEachChild(node, [&](QmAVObject* child) { found = groundHeightOf(child, point, mode, best) || found; });
        return found;
    }
    auto* geometry = QmDynamicCast<QmTriBasedGeom>(object);
    CollisionTriangleList* list = geometry != nullptr ? triangleListOf(geometry) : nullptr;
    if (list == nullptr || geometry->GetCollisionPropagate() != QmAVObject::USE_TRIANGLES)
        return false;
    // The list can be shorter than the geometry, because addStaticGeometry stops at the first
    // triangle without world vertices.
    const std::size_t count = std::min<std::size_t>(geometry->TriangleCount(), list->triangles.size());
    for (std::size_t i = 0; i < count; ++i) {
        CollisionTriangle* triangle = list->triangles[i];
        float u = 0.0f, v = 0.0f, w = 0.0f;
        if (!triangle->barycentricXY(point, u, v, w))
            continue;
        // The barycentric weights interpolate the corner heights: weights 0.5, 0.25, 0.25 on
        // heights 10, 12, 14 give 5 + 3 + 3.5 = 11.5.
        const float h = u * triangle->vertex(0).z + v * triangle->vertex(1).z + w * triangle->vertex(2).z;
        if (Local::acceptHeight(mode, h, point.z, best)) {
            best = h;
            found = true;
        }
    }
    return found;
}

} // namespace

namespace Detection {

CollisionGroup::~CollisionGroup() { removeAll(); }

int CollisionGroup::find(const QmTArray<Record*>& list, const QmAVObject* object) {
    for (std::uint32_t i = 0; i < list.UsedTop(); ++i) {
        const Record* record = list.ItemAt(i);
        if (record != nullptr && record->m_pkObject == object)
            return static_cast<int>(i);
    }
    return -1;
}

// Fills the gap with the last record, so removal needs no shifting but changes the order; an index
// kept from before may name another record afterwards. When index is the last one, the record is
// simply written onto itself first.
void CollisionGroup::removeRecordAt(QmTArray<Record*>& list, unsigned index) {
    Record* record = list.ItemAt(index);
    const unsigned last = list.UsedTop() - 1;
    list.PutAt(index, list.ItemAt(last));
    list.RemoveAt(last);
    delete record;
}

void CollisionGroup::addObject(QmAVObject* object, int a, int b) {
    if (object != nullptr && find(m_kObstacles, object) < 0)
        AddStaticRecord(object, a, b);
}

void CollisionGroup::addBody(QmAVObject* object, CollisionBody* body, QmSphereBV* sphere, int a, int b) {
    if (object == nullptr)
        return;
    const int index = find(m_kMovers, object);
    if (index >= 0) {
        // An object already present keeps its record and only gets the new body and sphere; a and
        // b are ignored then.
        _aBodyPtrArray.PutAt(static_cast<unsigned>(index), body);
        _aSpherePtrArray.PutAt(static_cast<unsigned>(index), sphere);
        return;
    }
    AddMovingRecord(object, a, b);
    _aBodyPtrArray.Add(body);
    _aSpherePtrArray.Add(sphere);
}

void CollisionGroup::removeObject(QmAVObject* object) {
    const int index = find(m_kObstacles, object);
    if (index < 0)
        return;
    object->DestroyWorldVertices();
    removeRecordAt(m_kObstacles, static_cast<unsigned>(index));
}

void CollisionGroup::removeBody(QmAVObject* object) {
    const int index = find(m_kMovers, object);
    if (index < 0)
        return;
    object->DestroyWorldVertices();
    const unsigned i = static_cast<unsigned>(index);
    // Repeats on the body and sphere arrays the swap that removeRecordAt makes on the records.
    // Removing index 1 of four moves entry 3 into slot 1 in each array. The last index must be
    // read before removeRecordAt shortens m_kMovers.
    const unsigned last = m_kMovers.UsedTop() - 1;
    _aBodyPtrArray.PutAt(i, _aBodyPtrArray.ItemAt(last));
    _aBodyPtrArray.RemoveAt(last);
    _aSpherePtrArray.PutAt(i, _aSpherePtrArray.ItemAt(last));
    _aSpherePtrArray.RemoveAt(last);
    removeRecordAt(m_kMovers, i);
}

void CollisionGroup::removeAll() {
    for (QmTArray<Record*>* list : {&m_kObstacles, &m_kMovers}) {
        for (std::uint32_t i = 0; i < list->UsedTop(); ++i) {
            Record* record = list->ItemAt(i);
            if (record == nullptr)
                continue;
            record->m_pkObject->DestroyWorldVertices();
            delete record;
        }
        list->RemoveAll();
    }
    // The parallel arrays are emptied together with the records; leftovers would pair the next
    // mover with an old body.
    _aBodyPtrArray.RemoveAll();
    _aSpherePtrArray.RemoveAll();
}

void CollisionGroup::findBodyCandidates(const CollisionBody* body, const QmAVObject* ownObject,
                                        const QmSphereBV& sphere, float dt, QmAVObject** outObjects,
                                        CollisionBody** outBodies, int capacity, int& outCount) const {
    outCount = 0;
    for (std::uint32_t i = 0; i < m_kMovers.UsedTop(); ++i) {
        const Record* record = m_kMovers.ItemAt(i);
        if (record == nullptr || record->m_pkObject == ownObject)
            continue;
        CollisionBody* other = _aBodyPtrArray.ItemAt(i);
        const QmSphereBV* otherSphere = _aSpherePtrArray.ItemAt(i);
        if (other == nullptr || otherSphere == nullptr)
            continue;
        if (!TestSphereSphere(sphere, body->getSweepVelocity(), dt, *otherSphere, other->getSweepVelocity()))
            continue;
        // Candidates beyond capacity are dropped without notice, and they come in record order,
        // not by distance, so the caller's arrays should hold as many as can be near at once.
        if (outCount < capacity) {
            outObjects[outCount] = record->m_pkObject;
            outBodies[outCount] = other;
            ++outCount;
        }
    }
}

bool CollisionGroup::getGroundHeight(float& outHeight, const QmPoint3& point, int mode) const {
    // Starts at the far end of the range, so that the first real height can replace it: very low
    // when the highest surface is wanted, very high for the lowest.
    float best = mode == 0 ? -kUnsetHigh : kUnsetHigh;
    bool found = false;
    for (std::uint32_t i = 0; i < m_kObstacles.UsedTop(); ++i) {
        const Record* record = m_kObstacles.ItemAt(i);
        if (record != nullptr)
            found = groundHeightOf(record->m_pkObject, point, mode, best) || found;
    }
    if (found)
        outHeight = best;
    return found;
}

} // namespace Detection

void setTriangleCollision(QmAVObject* object, int mode) {
    if (auto* node = QmDynamicCast<QmNode>(object))
        forEachChild(node, [&](QmAVObject* child) { setTriangleCollision(child, mode); });
    else if (QmDynamicCast<QmTriBasedGeom>(object) != nullptr)
        object->SetCollisionPropagate(mode);
}

void addStaticGeometry(QmAVObject* object, Detection::Grid* grid, bool include) {
    // include is passed down by value and never turned back on, so a tag on a node excludes its
    // whole subtree but not its siblings.
    if (hasBuildExclude(object))
        include = false;
    // Exact types, not derived ones: other kinds of node are not entered, and their geometry gets
    // no triangles. releaseStaticGeometry, setTriangleOwner and accumulateExtents use the dynamic
    // cast and do enter them.
    if (object->IsExactly(QmNode::ms_kTypeRecord) || object->IsExactly(QmBSPNode::ms_kTypeRecord)) {
        forEachChild(static_cast<QmNode*>(object), [&](QmAVObject* child) { addStaticGeometry(child, grid, include); });
        return;
    }
    auto* geometry = QmDynamicCast<QmTriBasedGeom>(object);
    if (!include || geometry == nullptr)
        return;
    auto* list = new CollisionTriangleList;
    // World vertices have to be current before GetWorldTriangle is asked for them, as the
    // triangles are built from world positions.
    geometry->UpdateWorldVertices();
    VykTrack::SurfaceType* surface = VykTrack::surfaceTypeOf(geometry);
    const std::uint16_t count = geometry->TriangleCount();
    list->triangles.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        QmPoint3 *p0 = nullptr, *p1 = nullptr, *p2 = nullptr;
        geometry->GetWorldTriangle(i, p0, p1, p2);
        if (p0 == nullptr || p1 == nullptr || p2 == nullptr)
            break;  // no world vertices: nothing to build from
        auto* triangle = new CollisionTriangle(*p0, *p1, *p2);
        list->triangles.push_back(triangle);
        triangle->setSurfaceType(surface);
        triangle->prepare3D();
        triangle->prepare2D();
    }
    // The list is attached even when it came out empty. The geometry now carries the pointer
    // through which releaseStaticGeometry finds and deletes it, so release the old list before
    // building the same geometry again.
    geometry->SetCollisionData(list);
    if (grid != nullptr)
        grid->insertTriangles(*list);
}

void releaseStaticGeometry(QmAVObject* object, bool include) {
    if (hasReleaseExclude(object))
        include = false;
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        forEachChild(node, [&](QmAVObject* child) { releaseStaticGeometry(child, include); });
        return;
    }
    if (!include || QmDynamicCast<QmTriBasedGeom>(object) == nullptr)
        return;
    CollisionTriangleList* list = triangleListOf(object);
    if (list == nullptr)
        return;
    // The test comes before the decrement takes effect in the body, so the unsigned index runs
    // from size - 1 down to 0 and an empty list is skipped.
    for (std::size_t i = list->triangles.size(); i-- > 0;)
        delete list->triangles[i];
    delete list;
    // Clearing the pointer lets a second release, a ground height query or setTriangleOwner see
    // that no triangles are left, instead of following a deleted list.
    object->SetCollisionData(nullptr);
}

bool setTriangleOwner(QmAVObject* object, CollisionTriangleOwner* owner) {
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        bool any = false;
        // Visits every child even after a success, so that the owner reaches all lists below the
        // node. The result tells whether at least one triangle received it.
        forEachChild(node, [&](QmAVObject* child) { any = setTriangleOwner(child, owner) || any; });
        return any;
    }
    if (QmDynamicCast<QmTriBasedGeom>(object) == nullptr)
        return false;
    CollisionTriangleList* list = triangleListOf(object);
    if (list == nullptr || list->triangles.empty())
        return false;
    for (CollisionTriangle* triangle : list->triangles)
        triangle->setOwner(owner);
    return true;
}

// Only widens the given limits, so the caller must preset them, for instance minima very high and
// maxima very low. They stay unchanged when no geometry is found. Exclusion tags are not looked at
// here.
void accumulateExtents(QmAVObject* object, float& minX, float& maxX, float& minY, float& maxY) {
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        forEachChild(node, [&](QmAVObject* child) { accumulateExtents(child, minX, maxX, minY, maxY); });
        return;
    }
    auto* geometry = QmDynamicCast<QmTriBasedGeom>(object);
    if (geometry == nullptr)
        return;
    geometry->UpdateWorldVertices();
    for (std::uint16_t i = 0; i < geometry->TriangleCount(); ++i) {
        QmPoint3* corners[3] = {};
        geometry->GetWorldTriangle(i, corners[0], corners[1], corners[2]);
        for (const QmPoint3* p : corners) {
            if (p == nullptr)
                continue;
            // Minimum and maximum are tested independently, because the first point has to set
            // both: with x = 5 and limits preset to opposite extremes, minX and maxX both become
            // 5.
            if (p->x < minX) minX = p->x;
            if (p->x > maxX) maxX = p->x;
            if (p->y < minY) minY = p->y;
            if (p->y > maxY) maxY = p->y;
        }
    }
}

} // namespace VykCollision
