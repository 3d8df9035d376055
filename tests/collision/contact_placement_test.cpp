#include "collision/contact_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykCollision::PlacementSet;
using VykCollision::placeOnContactsFromNormals;

QmPoint3 toWorld(const VykMath::Matrix4x3& pose, const QmPoint3& p) {
    return {p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + pose.t[0],
            p.x * pose.m[0][1] + p.y * pose.m[1][1] + p.z * pose.m[2][1] + pose.t[1],
            p.x * pose.m[0][2] + p.y * pose.m[1][2] + p.z * pose.m[2][2] + pose.t[2]};
}

TEST(InsertContactByKey, KeepsTheLargestKeysInOrder) {
    const QmPoint3 p[5];
    const QmPoint3 n;
    struct Step {
        float key;
        int start;
        int index;
        int count;
    };
    // Keys offered in turn to a set of start 0 (three places): the results and sizes.
    const Step steps[] = {{0.2f, 0, 0, 1}, {0.5f, 0, 0, 2}, {0.2f, 0, 2, 3},  // equal key goes after
                          {0.1f, 0, -1, 3},                                   // smaller than all: dropped
                          {0.9f, 0, 0, 3}};                                   // pushes the smallest out
    PlacementSet set;
    int count = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(insertContactByKey(steps[i].start, &p[i], steps[i].key, steps[i].key, &n, set, count), steps[i].index)
            << i;
        EXPECT_EQ(count, steps[i].count) << i;
    }
    EXPECT_FLOAT_EQ(set.key[0], 0.9f);
    EXPECT_FLOAT_EQ(set.key[1], 0.5f);
    EXPECT_FLOAT_EQ(set.key[2], 0.2f);
    EXPECT_EQ(set.point[2], &p[0]);  // the first 0.2 stays in front of the second, which fell off

    PlacementSet pending;  // start 2 leaves room for one entry
    int kept = 0;
    EXPECT_EQ(insertContactByKey(2, &p[0], 0.3f, 0.3f, &n, pending, kept), 0);
    EXPECT_EQ(insertContactByKey(2, &p[1], 0.1f, 0.1f, &n, pending, kept), -1);
    EXPECT_EQ(insertContactByKey(2, &p[2], 0.4f, 0.4f, &n, pending, kept), 0);
    EXPECT_EQ(kept, 1);
}

TEST(PlaceOnContacts, OneContactTranslatesByItsKeyAlongTheDirection) {
    const QmPoint3 point(1, 2, 3);
    const QmPoint3 normal(0, 0.6f, 0.8f);
    PlacementSet set;
    int count = 0;
    insertContactByKey(0, &point, 0.25f, 0.2f, &normal, set, count);
    VykMath::Matrix4x3 pose;
    pose.setRotationZ(0.3f);
    pose.setTranslation(QmPoint3(5, 6, 7));
    const VykMath::Matrix4x3 before = pose;
    VykMath::Matrix3x3 rotationOut;
    EXPECT_TRUE(placeOnContacts(0, pose, rotationOut, QmPoint3(0, 0, 1), set, count, false));
    EXPECT_FLOAT_EQ(pose.t[2], 7.25f);
    EXPECT_FLOAT_EQ(pose.t[0], 5.0f);
    EXPECT_EQ(pose.m[0][1], before.m[0][1]);  // no turn
    // Single mode: along the first entry's own normal by its key, then done.
    pose = before;
    EXPECT_TRUE(placeOnContacts(0, pose, rotationOut, QmPoint3(0, 0, 1), set, count, true));
    EXPECT_FLOAT_EQ(pose.t[1], 6.0f + 0.25f * 0.6f);
    EXPECT_FLOAT_EQ(pose.t[2], 7.0f + 0.25f * 0.8f);
}

// A bar on flat ground, its two ends 2 ft apart below the surface by 0.05 and 0.15: the
// translation lifts the shallow end to the surface, the pivot about it lifts the deep end.
TEST(PlaceOnContacts, PivotAboutTheTouchingContactFreesTheOther) {
    const QmPoint3 shallow(0, 0, 0);
    const QmPoint3 deep(2, 0, 0);
    const QmPoint3 up(0, 0, 1);
    PlacementSet set;
    int count = 0;
    insertContactByKey(0, &shallow, 0.05f, 0.05f, &up, set, count);
    insertContactByKey(0, &deep, 0.15f, 0.15f, &up, set, count);
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 rotationOut;  // identity: the transpose of the pose's rotation
    ASSERT_TRUE(placeOnContacts(0, pose, rotationOut, up, set, count, false));
    EXPECT_NEAR(toWorld(pose, shallow).z, 0.05f, 1e-6f);
    EXPECT_NEAR(toWorld(pose, deep).z, 0.15f, 1e-5f);  // lifted by exactly its remaining 0.1
    EXPECT_NEAR(toWorld(pose, deep).x, std::sqrt(4.0f - 0.01f), 1e-5f);
    // rotationOut follows the new rotation, transposed.
    EXPECT_FLOAT_EQ(rotationOut.m[0][2], pose.m[2][0]);
    EXPECT_FLOAT_EQ(rotationOut.m[2][0], pose.m[0][2]);
}

TEST(PlaceOnContacts, StartOneSkipsTheTranslation) {
    const QmPoint3 fresh(2, 0, 0);
    const QmPoint3 pending(0, 0, 0);
    const QmPoint3 up(0, 0, 1);
    PlacementSet set;
    int count = 0;
    insertContactByKey(1, &fresh, 0.1f, 0.1f, &up, set, count);
    set.point[count] = &pending;  // the kept pending contact follows with key 0, depth 0
    set.normal[count] = &up;
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 rotationOut;
    ASSERT_TRUE(placeOnContacts(1, pose, rotationOut, up, set, count, false));
    EXPECT_NEAR(toWorld(pose, pending).z, 0.0f, 1e-6f);
    EXPECT_NEAR(toWorld(pose, fresh).z, 0.1f, 1e-5f);
}

TEST(PlaceOnContacts, CoincidentContactsSkipThePivotInsteadOfDividingByZero) {
    const QmPoint3 a(1, 1, 0);
    const QmPoint3 up(0, 0, 1);
    PlacementSet set;
    int count = 0;
    insertContactByKey(0, &a, 0.1f, 0.1f, &up, set, count);
    insertContactByKey(0, &a, 0.2f, 0.3f, &up, set, count);
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 rotationOut;
    EXPECT_TRUE(placeOnContacts(0, pose, rotationOut, up, set, count, false));
    EXPECT_TRUE(pose.isFinite());
    EXPECT_FLOAT_EQ(pose.t[2], 0.1f);
    EXPECT_FLOAT_EQ(pose.m[0][0], 1.0f);
}

TEST(PlaceOnContactsAboutAxis, FreedPointOnTheAxisSkipsTheTurnInsteadOfDividingByZero) {
    const QmPoint3 p0(0, 0, 1);
    const QmPoint3 p1(0, 0, 0);
    const QmPoint3 up(0, 0, 1);
    PlacementSet set;
    int count = 0;
    insertContactByKey(0, &p0, 0.3f, 0.3f, &up, set, count);
    insertContactByKey(0, &p1, 0.1f, 0.1f, &up, set, count);
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 rotationOut;
    EXPECT_TRUE(placeOnContactsAboutAxis(up, pose, rotationOut, up, set, count, false));
    EXPECT_TRUE(pose.isFinite());
    EXPECT_FLOAT_EQ(pose.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(pose.t[2], 0.1f);
}

TEST(PlaceOnContactsFromNormals, NoContactsIsAFailure) {
    VykMath::Matrix4x3 pose;
    VykMath::Matrix3x3 rotationOut;
    EXPECT_FALSE(placeOnContactsFromNormals(pose, rotationOut, nullptr, nullptr, nullptr, 0));
    const float depth[1] = {0.4f};
    const QmPoint3 point[1] = {QmPoint3(0, 0, 0)};
    const QmPoint3 normal[1] = {QmPoint3(1, 0, 0)};
    EXPECT_TRUE(placeOnContactsFromNormals(pose, rotationOut, depth, point, normal, 1));
    EXPECT_FLOAT_EQ(pose.t[0], 0.4f);
}

} // namespace
