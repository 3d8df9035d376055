// The free-body motion.

#include "dynamics/motion/body.h"
#include "dynamics/motion/body_motion.h"

#include <gtest/gtest.h>

namespace {

using VykDynamics::Body;
using VykDynamics::MotionModels::BodyMotion;

TEST(BodyMotion, WithoutForceABodyFallsAtGravity) {
    Body body;
    body.setScalar(Body::kMass, 2.0f);
    BodyMotion motion(&body);
    const float v0[3] = {3.0f, 0.0f, 0.0f};
    body.setVector(Body::kWorldVelocity, v0);
    // One step of 0.01 s changes the vertical speed by -32.174 × 0.01 = -0.32174 ft/s. The mass of
    // 2 does not enter, and x moves 3.0 × 0.01 = 0.03 ft.
    motion.stepFreeBody(0.01f);
    EXPECT_FLOAT_EQ(body.worldVelocity()[2], -0.32174f);
    EXPECT_EQ(body.worldVelocity()[0], 3.0f);
    EXPECT_FLOAT_EQ(body.pose().row(3)[0], 0.03f);
}

// Overrides the force hook so that the motion meets a known push without any vehicle around it.
struct PushedBody : Body {
    void computeExternalForce(float* force) const override {
        force[0] = 0.0f;
        force[1] = 4.0f;  // lb, body axes
        force[2] = 0.0f;
    }
};

TEST(BodyMotion, BodyForceIsTurnedIntoWorldAxes) {
    PushedBody body;
    body.setScalar(Body::kMass, 2.0f);
    VykMath::Matrix4x3 pose;
    pose.setRotationZ(1.5707964f);  // body y along world -x
    body.setTransform(Body::kPosition, pose);
    BodyMotion motion(&body);
    motion.stepFreeBody(0.5f);
    // 4 lb on a mass of 2 gives 2 ft/s², so half a second adds 1 ft/s along row 1 of the pose, the
    // body's y axis in world terms. Gravity is added in world axes and must not be turned with the
    // push.
    const float expected[3] = {pose.m[1][0] * 2.0f * 0.5f, pose.m[1][1] * 2.0f * 0.5f, -32.174f * 0.5f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(body.worldVelocity()[i], expected[i], 1e-5);
}

TEST(BodyMotion, ListIndicesCloseUpAndPassesDoNothing) {
    Body a, b, c;
    // The list is shared by all motions, so indices are checked relative to the count found here.
    const int base = BodyMotion::getBodyMotionCount();
    BodyMotion first(&a);
    auto* second = new BodyMotion(&b);
    BodyMotion third(&c);
    delete second;
    EXPECT_EQ(third.getBodyIndex(), base + 1);
    EXPECT_EQ(BodyMotion::getBodyMotion(base + 1), &third);
    const float v[3] = {1.0f, 2.0f, 3.0f};
    c.setVector(Body::kWorldVelocity, v);
    // The moving body must keep its velocity and stay at the origin, since the passes do not
    // integrate it.
    third.stepPass1();
    third.stepPass2();
    EXPECT_EQ(c.worldVelocity()[1], 2.0f);
    EXPECT_EQ(c.pose().row(3)[1], 0.0f);
}

} // namespace
