// Passive bodies: the pool, launches, drag and contact response.

#include "collision/responsive_body.h"
#include "dynamics/motion/body_motion.h"
#include "dynamics/motion/passive_body.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykDynamics::PassiveBody;
using VykDynamics::PassiveBodyType;
using VykDynamics::PassiveLaunch;

// The pool is static state shared by the whole test program. gtest builds a new fixture object for
// each test, so each one starts with ten fresh bodies and no launch carries over into the next.
struct PoolFixture : ::testing::Test {
    PoolFixture() { PassiveBody::createPool(nullptr); }
    ~PoolFixture() override { PassiveBody::destroyPool(); }
};

TEST_F(PoolFixture, PoolHoldsTenInactivePassiveBodies) {
    EXPECT_EQ(PassiveBody::getBodyCount(), 10);
    for (int i = 0; i < 10; ++i) {
        PassiveBody* body = PassiveBody::getBody(i);
        // The checks below dereference the body, so a null one has to end the test here.
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isActive());
        EXPECT_EQ(body->getBodyKind(), 1);
        EXPECT_EQ(body->getCoefficient(0), 1.2f);
        EXPECT_EQ(body->getCoefficient(1), 1.6f);
        EXPECT_NE(body->getMotion(), nullptr);
        // A body's motion and its collision body have to stay paired. The cast brings both
        // pointers to the same base type, so the addresses can be compared.
        EXPECT_EQ(body->getMotion()->getBoundCollisionBody(),
                  static_cast<VykCollision::CollisionBody*>(body->getCollisionBody()));
    }
}

TEST_F(PoolFixture, WithAllTenActiveTakingReusesTheOneLaunchedFirst) {
    PassiveLaunch launch;
    launch.mass = 2.0f;
    // The launch times run from 5 to 14 in pool order, which makes body 0 the oldest.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(PassiveBody::launch(launch, 5.0f + float(i)), nullptr);
    PassiveBody* first = PassiveBody::getBody(0);
    EXPECT_EQ(first->getLaunchTime(), 5.0f);
    // With no inactive body left, takeBody falls back on the earliest launch time, 5, and hands
    // that body back deactivated. Taking does not activate it, so a second take finds the same
    // body again.
    PassiveBody* taken = PassiveBody::takeBody();
    EXPECT_EQ(taken, first);
    EXPECT_FALSE(taken->isActive()) << "deactivated before reuse";
    EXPECT_EQ(PassiveBody::takeBody(), first) << "now the first inactive body";
    PassiveBody::deactivateAll();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(PassiveBody::getBody(i)->isActive());
}

TEST_F(PoolFixture, LaunchTakesMassInertiaAndStateFromTheObject) {
    PassiveLaunch launch;
    launch.mass = 4.0f;
    // Mass and inertia are stored inverted: 4 becomes 0.25 and 2 becomes 0.5. Row 3 of the pose
    // holds the position.
    launch.inertia[0] = 2.0f;
    launch.velocity[1] = 12.0f;
    launch.pose.row(3)[1] = 100.0f;
    PassiveBody* body = PassiveBody::launch(launch, 1.0f);
    EXPECT_TRUE(body->isActive());
    EXPECT_TRUE(body->isTouched());
    EXPECT_EQ(body->inverseMass(), 0.25f);
    EXPECT_EQ(body->inverseInertia()[0], 0.5f);
    EXPECT_EQ(body->worldVelocity()[1], 12.0f);
    EXPECT_EQ(body->pose().row(3)[1], 100.0f);

    // Far from the reference point it is stopped; near it, it falls.
    const float far[3] = {0.0f, 500.0f, 0.0f};
    // The body sits at y 100, so this reference point is 400 away and the later one, at y 90, only
    // about 10. The stop wipes the velocity, so it has to be set again before the second update.
    PassiveBody::updateAll(0.01f, far);
    EXPECT_EQ(body->worldVelocity()[1], 0.0f);
    body->setVector(VykDynamics::Body::kWorldVelocity, launch.velocity);
    const float near[3] = {0.0f, 90.0f, 0.0f};
    PassiveBody::updateAll(0.01f, near);
    EXPECT_LT(body->worldVelocity()[2], 0.0f);
}

TEST(PassiveBody, DragStartsAboveOneFootASecondAndIsFullFromTwo) {
    PassiveBody body;
    const struct {
        float v[3];
        float ramp;
    } rows[] = {{{0.5f, 0.0f, 0.0f}, 0.0f}, {{0.0f, 3.0f, 0.0f}, 1.0f}, {{0.0f, 0.0f, 1.5f}, 0.5f},
                {{-2.0f, 2.0f, 1.0f}, 1.0f}};
    // Each axis has its own gain, but the ramp follows the total speed: the last row has speed 3,
    // so its z component of 1 still gets full drag. For the third row, z gives -4 * 1.5 * 1.5 *
    // 0.5 * 0.011625, about -0.0523. Multiplying by the absolute value keeps the force opposed to
    // the motion.
    const float gains[3] = {8.0f, 2.0f, 4.0f};
    for (const auto& row : rows) {
        body.setVector(VykDynamics::Body::kBodyVelocity, row.v);
        float force[3];
        body.computeExternalForce(force);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(force[i], -gains[i] * row.v[i] * std::fabs(row.v[i]) * row.ramp * 0.011625f, 1e-6) << i;
    }
}

TEST(PassiveBody, ContactResponseRemovesTheApproachAndReportsMotion) {
    PassiveBody body;
    const float v[3] = {3.0f, 0.0f, -4.0f};
    body.setVector(VykDynamics::Body::kWorldVelocity, v);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float point[3] = {};
    float approach = 0.0f;
    // Along the normal the velocity is -4, which is returned as the approach and taken out. The 3
    // along the surface stays, and the body counts as moving; at 0.05 it no longer does.
    EXPECT_TRUE(body.respondToContact(1, up, point, -0.1f, approach, 1.0f));
    EXPECT_EQ(approach, -4.0f);
    EXPECT_EQ(body.worldVelocity()[2], 0.0f);
    EXPECT_EQ(body.worldVelocity()[0], 3.0f);
    const float slow[3] = {0.05f, 0.0f, 0.0f};
    body.setVector(VykDynamics::Body::kWorldVelocity, slow);
    EXPECT_FALSE(body.respondToContact(0, up, point, 0.0f, approach, 1.0f));
    // A collision without a partner is accepted. The count of 1 shows that the two contact
    // responses above added nothing to it.
    body.onCollision(nullptr);
    EXPECT_TRUE(body.isTouched());
    EXPECT_EQ(body.getCollisionCount(), 1);
}

TEST(PassiveBodyType, TypesAreKeyedByTheirPlaceAndDeletedLastFirst) {
    // A type enters the shared list as it is constructed, and deleteAll frees those still in it,
    // so a and c need no delete of their own.
    auto* a = new PassiveBodyType();
    auto* b = new PassiveBodyType();
    auto* c = new PassiveBodyType();
    struct Piece : PassiveBodyType::Part {};
    b->addPart(std::make_unique<Piece>());
    EXPECT_EQ(PassiveBodyType::find(c->getKey()), c);
    // Deleting b moves c down one place, from a's key + 2 to a's key + 1. A key kept across a
    // deletion can therefore name another type.
    delete b;
    EXPECT_EQ(c->getKey(), a->getKey() + 1);
    EXPECT_EQ(PassiveBodyType::find(99), nullptr);
    PassiveBodyType::deleteAll();
    EXPECT_EQ(PassiveBodyType::getTypeCount(), 0);
}

} // namespace
