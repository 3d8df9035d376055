/*
 * Drives a non-responsive body through its numbered properties, vectors and transforms, with no
 * scene around it. A pose goes in through setTransform, resetHistory makes it the starting pose,
 * and the next setTransform gives the end pose from which step motion and swept sphere follow. A
 * recording analyzer logs registrations and supplies the step length. Segments run from the second
 * constructor point to the first, the head, so hit fractions count from the second point.
 */
#include "collision/collision_analyzer.h"
#include "collision/collision_body.h"
#include "collision/line_seg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using VykCollision::CollisionBody;
using VykCollision::NonResponsiveCBody;

// The logged pointers are for counting only: once a body is destroyed, its entries dangle. A step
// of 0.5 is exact in binary, which lets the sweep velocity be compared with EXPECT_EQ.
struct RecordingAnalyzer : VykCollision::CollisionAnalyzer {
    void analyze() override {}
    void addBody(CollisionBody* body) override { added.push_back(body); }
    void removeBody(CollisionBody* body) override { removed.push_back(body); }
    float getStepLength() const override { return 0.5f; }
    std::vector<CollisionBody*> added, removed;
};

QmBox box(const QmPoint3& extents, const QmPoint3& centre) {
    QmBox b;
    b.m_kCenter = centre;
    b.m_afExtent[0] = extents.x;
    b.m_afExtent[1] = extents.y;
    b.m_afExtent[2] = extents.z;
    return b;
}

// Points multiply as row vectors and m[0][1] is +sin(yaw), so a positive yaw turns model x towards
// world +y.
VykMath::Matrix4x3 pose(float yaw, const QmPoint3& at) {
    VykMath::Matrix4x3 m;
    m.setRotationZ(yaw);
    m.setTranslation(at);
    return m;
}

TEST(CollisionBody, PropertiesPoseAndStepHistory) {
    NonResponsiveCBody body;
    EXPECT_EQ(body.getProperty(0), 1.0f);
    body.setProperty(1, 4.5f);
    EXPECT_EQ(body.getProperty(1), 4.5f);
    EXPECT_EQ(body.getProperty(7), 0.0f);
    body.setBox(box(QmPoint3(2, 5, 1), QmPoint3(0, 1, 0.5f)));
    body.setTransform(3, pose(0.0f, QmPoint3(10, 0, 0)));
    // Makes the pose at x = 10 the previous one; the motion read below is measured from it.
    body.resetHistory();
    body.setTransform(3, pose(0.5f, QmPoint3(12, 1, 0)));
    VykMath::Matrix4x3 motion;
    body.getTransform(8, motion);
    // The step motion carries the previous pose onto the current one.
    VykMath::Matrix4x3 previous = pose(0.0f, QmPoint3(10, 0, 0));
    VykMath::Matrix4x3 composed;
    previous.multiply(motion, composed);
    EXPECT_NEAR(composed.t[0], 12.0f, 1e-5f);
    EXPECT_NEAR(composed.m[0][1], std::sin(0.5f), 1e-6f);
    VykMath::Matrix4x3 boxPose, boxInverse;
    body.getTransform(10, boxPose);
    body.getTransform(11, boxInverse);
    VykMath::Matrix4x3 identity;
    boxPose.multiply(boxInverse, identity);
    EXPECT_NEAR(identity.t[0], 0.0f, 1e-5f);
    EXPECT_NEAR(identity.m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(boxPose.t[0], 12.0f - std::sin(0.5f), 1e-5f);  // box centre (0, 1) carried along
    // The vector form moves the translation only; the step motion waits for the next pose.
    body.setVector(3, QmPoint3(20, 0, 0));
    VykMath::Matrix4x3 unchanged;
    body.getTransform(8, unchanged);
    EXPECT_EQ(unchanged.t[0], motion.t[0]);
    body.getTransform(10, boxPose);
    // The 0.5 rad rotation survives setVector, so the box centre keeps its offset of -0.479: 20 -
    // 0.479 = 19.521.
    EXPECT_NEAR(boxPose.t[0], 20.0f - std::sin(0.5f), 1e-5f);
    QmPoint3 translation;
    body.getVector(3, translation);
    EXPECT_EQ(translation, QmPoint3(20, 0, 0));
}

TEST(CollisionBody, AnalyzerRegistrationAndStep) {
    // Both analyzers are declared ahead of the body because its destruction calls back into the
    // one it is attached to.
    RecordingAnalyzer first, second;
    auto body = std::make_unique<NonResponsiveCBody>();
    body->setAnalyzer(&first);
    body->setAnalyzer(&first);  // the same again: no re-registration
    EXPECT_EQ(first.added.size(), 1u);
    body->setAnalyzer(&second);
    EXPECT_EQ(first.removed.size(), 1u);
    EXPECT_EQ(second.added.size(), 1u);
    body->setProperty(1, 2.0f);
    body->setTransform(3, pose(0.0f, QmPoint3(0, 0, 0)));
    body->resetHistory();
    body->setTransform(3, pose(0.0f, QmPoint3(6, 8, 0)));
    int ended = 0;
    body->setCallback(0, [](CollisionBody*, void* context) { ++*static_cast<int*>(context); }, &ended);
    body->beginStep();
    EXPECT_EQ(body->getSweptCentre(), QmPoint3(3, 4, 0));
    // The centre moves from the origin to (6, 8, 0), a path of 10: its midpoint is (3, 4, 0), and
    // half the path plus property 1 gives 5 + 2 = 7.
    EXPECT_FLOAT_EQ(body->getSweptRadius(), 5.0f + 2.0f);
    EXPECT_EQ(body->getSweepVelocity(), QmPoint3(12, 16, 0));  // over the analyzer's 0.5 s step
    EXPECT_EQ(body->getSweepSphere().GetCenter(), QmPoint3(0, 0, 0));
    body->endStep();
    EXPECT_EQ(ended, 1);
    body.reset();  // detaches first
    EXPECT_EQ(second.removed.size(), 1u);
}

TEST(CollisionBody, SegmentsAgainstTheBox) {
    NonResponsiveCBody body;
    body.setBox(box(QmPoint3(2, 1, 1), QmPoint3(0, 0, 0)));
    body.setTransform(3, pose(1.5707963f, QmPoint3(100, 0, 0)));  // long axis along world y
    VykCollision::CollisionHit hit;
    const VykCollision::Detection::LineSeg into(QmPoint3(100, 0, 0), QmPoint3(104, 0, 0));
    ASSERT_TRUE(body.intersectSegment(hit, into, false, false));
    // Travel is from x = 104 down to x = 100, so the face at 101 is met after 3 of 4 units.
    EXPECT_NEAR(hit.fraction, 0.75f, 1e-5f);  // the face at world x = 101
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal * hit.point, hit.planeOffset, 1e-4f);
    EXPECT_EQ(hit.hitBody, &body);
    EXPECT_TRUE(body.segmentHitsBox(into));
    // Starting inside: a negative fraction and the end point pushed back out along the normal.
    const VykCollision::Detection::LineSeg inside(QmPoint3(100.2f, 1.2f, 0), QmPoint3(100.2f, 1.7f, 0));
    ASSERT_TRUE(body.intersectSegment(hit, inside, false, true));
    EXPECT_LT(hit.fraction, 0.0f);
    // A negative fraction acts as a signed distance, so subtracting normal times fraction moves
    // the head outwards.
    EXPECT_EQ(hit.bodyPoint, inside.getHead() - hit.normal * hit.fraction);
    const VykCollision::Detection::LineSeg away(QmPoint3(104, 0, 0), QmPoint3(103, 0, 0));
    EXPECT_FALSE(body.intersectSegment(hit, away, false, false));
}

TEST(NonResponsiveCBody, RegistryIndicesCloseUp) {
    const int before = NonResponsiveCBody::liveCount();
    auto a = std::make_unique<NonResponsiveCBody>();
    auto b = std::make_unique<NonResponsiveCBody>();
    auto c = std::make_unique<NonResponsiveCBody>();
    b.reset();
    // Indices start as before, before + 1 and before + 2; dropping b must bring c down by one.
    // Counting from before allows for bodies already alive elsewhere.
    EXPECT_EQ(c->getRegistryIndex(), before + 1);
    EXPECT_EQ(a->getRegistryIndex(), before);
}

} // namespace
