/*
 * Checks the collision helpers around a skeleton's probe segments: the volume's keyed segment
 * table and live registry, the isector that places world-space copies, and free functions for
 * contact planes, triangle heights and sphere contact. A volume is filled with segments keyed by
 * address; an isector given a transform and that volume places the copies that getSegment hands
 * back. The free functions get small hand-made triangles and points, so their results can be
 * worked out on paper.
 */
#include "collision/skeleton_volume.h"

#include "collision/collision_triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using VykCollision::Detection::Isector;
using VykCollision::Detection::LineSeg;
using VykCollision::Detection::SkeletonVolume;
using VykCollision::Detection::orientContactPlane;
using VykCollision::Detection::probeTriangleHeights;
using VykCollision::Detection::sphereTouchesTriangle;

TEST(SkeletonVolume, SegmentsAreKeyedOnceKeptInOrderAndLimitedToTwenty) {
    SkeletonVolume volume;
    LineSeg keys[21];
    EXPECT_TRUE(volume.addSegment(&keys[0]));
    EXPECT_FALSE(volume.addSegment(&keys[0]));
    EXPECT_FALSE(volume.addSegment(nullptr));
    EXPECT_TRUE(volume.addSegment(&keys[1]));
    EXPECT_TRUE(volume.addSegment(&keys[2]));
    // Removing the middle key closes the gap: the third key moves down to index 1 and the order is
    // kept.
    volume.removeSegment(&keys[1]);
    ASSERT_EQ(volume.segmentCount(), 2);
    EXPECT_EQ(volume.getSegmentKey(0), &keys[0]);
    EXPECT_EQ(volume.getSegmentKey(1), &keys[2]);
    EXPECT_EQ(volume.getSegmentKey(2), nullptr);
    EXPECT_EQ(volume.getSegment(2), nullptr);
    // Three were added and one removed, so the results stay at 3 while the segment count drops to
    // 2.
    EXPECT_EQ(volume._aSegmentResults.size(), 3u);  // results keep their count
    // Two segments remain and keys 3 to 20 add eighteen, which lands exactly on the limit; the
    // removed slot must be reusable for this to pass.
    for (int i = 3; i < 21; ++i)
        EXPECT_TRUE(volume.addSegment(&keys[i]));
    EXPECT_EQ(volume.segmentCount(), 20);
}

TEST(SkeletonVolume, TwentyFirstProbeSegmentIsRefusedSoTheColliderPointTableCannotOverflow) {
    SkeletonVolume volume;
    LineSeg keys[21];
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(volume.addSegment(&keys[i]));
    // This key is new and not null, so only the limit can refuse it.
    EXPECT_FALSE(volume.addSegment(&keys[20]));
    EXPECT_EQ(volume.segmentCount(), SkeletonVolume::kMaxSegments);
}

TEST(SkeletonVolume, DestroyingTheSecondOfThreeMovesTheThirdToIndexOne) {
    // The registry is shared by the whole process, so indices are measured from the count found
    // here, not from 0.
    const int base = SkeletonVolume::liveCount();
    auto a = std::make_unique<SkeletonVolume>();
    auto b = std::make_unique<SkeletonVolume>();
    auto c = std::make_unique<SkeletonVolume>();
    b.reset();
    EXPECT_EQ(c->getRegistryIndex(), base + 1);
    EXPECT_EQ(SkeletonVolume::get(base + 1), c.get());
}

TEST(Isector, WorldCopiesFollowARotatedTransform) {
    SkeletonVolume volume;
    const LineSeg key(QmPoint3(1.0f, 0.0f, -1.0f), QmPoint3(1.0f, 0.0f, 1.0f));
    volume.addSegment(&key);
    Isector isector;
    isector.update();  // no volume: nothing
    VykMath::Matrix4x3 pose;
    pose.setRotationZ(0.5f);  // the shared rotation; checked against its own rows below
    pose.setTranslation(QmPoint3(10.0f, 20.0f, 30.0f));
    isector.setTransform(pose);
    // No update() follows, so the copies must already carry the pose, set beforehand, when
    // getSegment is read.
    isector.setVolume(&volume);
    const LineSeg* world = volume.getSegment(0);
    // Row-vector form: the head (1, 0, -1) goes to row 0 - row 2 + t.
    const QmPoint3 expected(pose.m[0][0] - pose.m[2][0] + 10.0f, pose.m[0][1] - pose.m[2][1] + 20.0f,
                            pose.m[0][2] - pose.m[2][2] + 30.0f);
    EXPECT_NEAR(world->getHead().x, expected.x, 1e-5f);
    EXPECT_NEAR(world->getHead().y, expected.y, 1e-5f);
    EXPECT_NEAR(world->getHead().z, 29.0f, 1e-5f);
    // Rotation keeps the head's distance of 1 from the z axis, whichever way the angle turns.
    EXPECT_NEAR(std::hypot(world->getHead().x - 10.0f, world->getHead().y - 20.0f), 1.0f, 1e-5f);
    // The delta is head minus tail, -1 - 1 = -2; the translation cancels out.
    EXPECT_NEAR(world->getDelta().z, -2.0f, 1e-5f);
}

TEST(ContactPlane, TurnsToFaceTheReferencePointUnlessTooClose) {
    VykCollision::CollisionHit hit;
    hit.normal = QmPoint3(0, 0, 1);
    hit.planeOffset = 2.0f;
    hit.point = QmPoint3(0, 0, 2);
    // The origin lies at 0 - 2 = -2 from the plane, so normal and offset are negated together,
    // which leaves the plane itself in place.
    EXPECT_TRUE(orientContactPlane(hit, QmPoint3(0, 0, 0)));  // below the plane: normal turned down
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
    EXPECT_FLOAT_EQ(hit.planeOffset, -2.0f);
    // The origin is now at +2, on the facing side, so nothing turns and the result is false.
    EXPECT_FALSE(orientContactPlane(hit, QmPoint3(0, 0, 0)));
    // This point is 0.00005 behind the turned plane; only the closeness limit stops a second turn.
    EXPECT_FALSE(orientContactPlane(hit, QmPoint3(0, 0, 2.00005f)));  // closer than 0.0001
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
}

TEST(HeightProbe, ModesAndSlopeLimitsOverCandidateTriangles) {
    // A flat floor at 0 and a 45-degree ramp rising along x over the same square.
    CollisionTriangle floor(QmPoint3(0, 0, 0), QmPoint3(10, 0, 0), QmPoint3(0, 10, 0));
    // The ramp's height is x + 1, giving 3 at x = 2.
    CollisionTriangle ramp(QmPoint3(0, 0, 1), QmPoint3(10, 0, 11), QmPoint3(0, 10, 1));
    const std::vector<CollisionTriangle*> list = {&floor, &ramp};
    float height = 0.0f;
    VykMath::Plane3 plane;
    VykTrack::SurfaceType* surface = nullptr;
    const QmPoint3 point(2, 2, 5);  // ramp height 3 here
    ASSERT_TRUE(probeTriangleHeights(height, plane, surface, point, 0, list, 2, nullptr, 0, 0, point));
    EXPECT_FLOAT_EQ(height, 3.0f);
    EXPECT_TRUE(probeTriangleHeights(height, plane, surface, point, 0, list, 1, nullptr, 0, 0, point));
    EXPECT_FLOAT_EQ(height, 0.0f);  // only the first candidate counted
    // Both surfaces, at 0 and 3, lie below the point at z = 5, and mode 1 accepts neither.
    EXPECT_FALSE(probeTriangleHeights(height, plane, surface, point, 1, list, 2, nullptr, 0, 0, point));

    // Up (0, 0, 1) as reference: the ramp's normal meets it at cos 45 = 0.7071. A limit of 0.8
    // refuses the ramp and leaves the floor; 0.6 accepts it.
    const QmPoint3 up(0, 0, 1);
    // A centre above both triangles keeps their planes facing up, so the slope limits alone
    // decide.
    const QmPoint3 centre(2, 2, 10);
    ASSERT_TRUE(probeTriangleHeights(height, plane, surface, point, 0, list, 2, &up, 0.8f, 0.8f, centre));
    EXPECT_FLOAT_EQ(height, 0.0f);
    ASSERT_TRUE(probeTriangleHeights(height, plane, surface, point, 0, list, 2, &up, 0.6f, 0.6f, centre));
    EXPECT_FLOAT_EQ(height, 3.0f);
    // The plane handed back belongs to the ramp that gave the height, not to the floor.
    EXPECT_NEAR(plane.n.z, std::sqrt(0.5f), 1e-5f);
    // Seen from below (centre under both) the planes are turned to face down and refused.
    EXPECT_FALSE(probeTriangleHeights(height, plane, surface, point, 2, list, 2, &up, 0.6f, 0.6f, QmPoint3(2, 2, -10)));
}

TEST(SphereTouchesTriangle, DistanceToTheNearestPointOfTheTriangle) {
    CollisionTriangle triangle(QmPoint3(0, 0, 0), QmPoint3(4, 0, 0), QmPoint3(0, 4, 0));
    // The distance equals the radius exactly, and touching counts as a hit.
    EXPECT_TRUE(sphereTouchesTriangle(QmPoint3(1, 1, 0.5f), 0.5f, triangle));
    EXPECT_FALSE(sphereTouchesTriangle(QmPoint3(1, 1, 0.6f), 0.5f, triangle));
    EXPECT_TRUE(sphereTouchesTriangle(QmPoint3(5, 0, 0), 1.0f, triangle));   // off the corner by 1
    // The nearest edge is x + y = 4, so the distance is (6 - 4) / sqrt(2) = 1.414, beyond the
    // radius.
    EXPECT_FALSE(sphereTouchesTriangle(QmPoint3(3, 3, 0), 0.7f, triangle));  // edge at 1.414
}

} // namespace
