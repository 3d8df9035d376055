#pragma once
// Moves a penetrating body out of up to three contacts with as little motion as possible: a
// translation along a placement direction until the last contact (smallest key) just touches,
// a pivot about it until the next touches, a hinge about the line through those two until the
// first touches. The responsive bodies call these when they settle on their contacts.
//
// Poses are row-vector transforms (world(p) = p·R + T); points and normals of the set are in
// the body frame and world frame respectively, as the settle hands them; rotationOut holds the
// transpose of the pose's rotation on entry and is kept so after every turn.

#include "core/math/matrix4x3.h"
#include "engine/scene/qm_point3.h"

namespace VykCollision {

// Up to three contacts sorted by key, largest first. key: translation along the placement
// direction that removes the contact (ft); depth: remaining penetration along its normal (ft).
struct PlacementSet {
    static constexpr int kMax = 3;
    float key[kMax] = {};
    float depth[kMax] = {};
    const QmPoint3* point[kMax] = {};   // body frame, ft
    const QmPoint3* normal[kMax] = {};  // unit, world
};

// Inserts before the first entry of smaller key (equal keys stay in front); keeps at most
// 3 - start entries. The index used, or -1 when not kept.
int insertContactByKey(int start, const QmPoint3* point, float key, float depth, const QmPoint3* normal,
                       PlacementSet& set, int& count);

// Runs the placement steps start .. start + count - 1. singleMode: only the first entry, moved
// along its own normal. False when a turn's cosine falls outside [-1, 1] (the pose keeps the
// moves made so far).
bool placeOnContacts(int start, VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut,
                     const QmPoint3& direction, PlacementSet& set, int count, bool singleMode);

// The same for a body that may only turn about its axis (body frame, unit).
bool placeOnContactsAboutAxis(const QmPoint3& axis, VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut,
                              const QmPoint3& direction, PlacementSet& set, int count, bool singleMode);

// Placement from depths and normals alone: the direction is the (normalised) sum of normals.
// False when count is 0.
bool placeOnContactsFromNormals(VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut, const float* depths,
                                const QmPoint3* points, const QmPoint3* normals, int count);

} // namespace VykCollision
