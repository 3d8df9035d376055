#pragma once
// What takes part in collision: the bodies (movers, each with its body and sweep sphere, kept in
// arrays parallel to the engine base's mover list) and the static scene parts (obstacles).
// The analyzer owns two groups: one for bodies and static parts, one for ground-height queries.
//
// The free functions below prepare static scene parts: triangle collision on every tri-based
// geometry, one CollisionTriangle per triangle in a CollisionTriangleList hung on the geometry
// (its collision-data field) and filed in the grid, owner tags, and release. An object whose
// first string extra data begins with "QmData_VykCollision_Exclude=" is not built (nor its
// subtree); one whose first string extra data is exactly "VykCollision_Exclude" is not released.

#include "engine/bounds/qm_collision_group.h"
#include "engine/bounds/qm_sphere_bv.h"

struct CollisionTriangleOwner;

namespace VykCollision {

class CollisionBody;

namespace Detection {

class Grid;

class CollisionGroup : public QmCollisionGroup {
public:
    static constexpr int kNoQueryMode = -1;

    CollisionGroup() = default;
    ~CollisionGroup() override;

    // A static part as an obstacle, once.
    void addObject(QmAVObject* object, int a, int b);
    // A body as a mover; an object already listed gets the new body and sphere.
    void addBody(QmAVObject* object, CollisionBody* body, QmSphereBV* sphere, int a, int b);
    // Frees the object's world vertices and moves the last record into its place.
    void removeObject(QmAVObject* object);
    void removeBody(QmAVObject* object);
    void removeAll();

    // The other bodies whose sweep spheres, moving with their sweep velocities over dt, meet
    // the given sphere moving with the body's; at most capacity (the rest are dropped).
    void findBodyCandidates(const CollisionBody* body, const QmAVObject* ownObject, const QmSphereBV& sphere,
                            float dt, QmAVObject** outObjects, CollisionBody** outBodies, int capacity,
                            int& outCount) const;
    // Height of the static triangles below (mode 0: highest at or below), above (1: lowest at or
    // above) or nearest (2) the point; false and outHeight untouched when none.
    bool getGroundHeight(float& outHeight, const QmPoint3& point, int mode) const;

    int bodyCount() const { return static_cast<int>(_aBodyPtrArray.UsedTop()); }
    CollisionBody* bodyAt(int i) const { return _aBodyPtrArray.ItemAt(static_cast<unsigned>(i)); }
    QmSphereBV* sphereAt(int i) const { return _aSpherePtrArray.ItemAt(static_cast<unsigned>(i)); }

private:
    static int find(const QmTArray<Record*>& list, const QmAVObject* object);
    static void removeRecordAt(QmTArray<Record*>& list, unsigned index);

    QmTArray<CollisionBody*> _aBodyPtrArray{1, 1};
    QmTArray<QmSphereBV*> _aSpherePtrArray{1, 1};
};

} // namespace Detection

// The propagate mode of every tri-based geometry under the object (the analyzer passes 1).
void setTriangleCollision(QmAVObject* object, int mode);
// Builds the collision triangles of every geometry below plain and BSP nodes and files them in
// the grid (a null grid only builds them).
void addStaticGeometry(QmAVObject* object, Detection::Grid* grid, bool include);
// Deletes the triangle lists built by addStaticGeometry.
void releaseStaticGeometry(QmAVObject* object, bool include);
// Tags every collision triangle under the object; true when any was tagged.
bool setTriangleOwner(QmAVObject* object, CollisionTriangleOwner* owner);
// Widens the four floats to the x-y extent of every triangle under the object (no tag or mode
// consulted). Start them at +1e10 / -1e10.
void accumulateExtents(QmAVObject* object, float& minX, float& maxX, float& minY, float& maxY);

} // namespace VykCollision
