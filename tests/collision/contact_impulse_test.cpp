#include "collision_rig.h"

#include "dynamics/core/collision_manager.h"
#include "collision/collision_message.h"
#include "dynamics/core/entity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CollisionRig::BoxBody;
using CollisionRig::World;

class ImpulseWorld : public World {
public:
    BoxBody& box(const QmPoint3& half, float mass) { return addBox(half, mass); }
    void join(BoxBody& b) { attach(b); }
    void step() { tick(); }
};

// Double-precision reference of one contact against static ground, from first principles: the
// impulse x along n that makes the contact point's normal velocity -e' vn.
struct Reference {
    double vn = 0.0;
    double x = 0.0;
    double dv[3] = {};
    double dw[3] = {};
};

Reference singleContact(const double R[3][3], const double v[3], const double w[3], const double r[3],
                        const double nWorld[3], double mass, const double inertia[3], double e) {
    double n[3];  // world normal into body axes: n × Rᵀ
    for (int i = 0; i < 3; ++i)
        n[i] = nWorld[0] * R[i][0] + nWorld[1] * R[i][1] + nWorld[2] * R[i][2];
    const double pv[3] = {w[1] * r[2] - w[2] * r[1] + v[0], w[2] * r[0] - w[0] * r[2] + v[1],
                          w[0] * r[1] - w[1] * r[0] + v[2]};
    const double vn = n[0] * pv[0] + n[1] * pv[1] + n[2] * pv[2];
    const double rn[3] = {r[1] * n[2] - r[2] * n[1], r[2] * n[0] - r[0] * n[2], r[0] * n[1] - r[1] * n[0]};
    double k = 1.0 / mass;
    for (int i = 0; i < 3; ++i)
        k += rn[i] * rn[i] / inertia[i];
    const double eUsed = vn > -1.5 ? e * vn / -1.5 : e;
    double restitution = -eUsed * vn;
    if (std::fabs(restitution) < 0.01)
        restitution = 0.0;
    Reference out;
    out.vn = vn;
    if (vn > 0.0)
        return out;  // separating: no impulse
    out.x = (-vn + restitution) / k;
    for (int i = 0; i < 3; ++i) {
        out.dv[i] = out.x * n[i] / mass;
        out.dw[i] = out.x * rn[i] / inertia[i];
    }
    return out;
}

class ImpulseResponse : public ImpulseWorld {};

TEST_F(ImpulseResponse, OneContactOfARotatedHeavyBodyMatchesTheFirstPrinciplesImpulse) {
    struct Case {
        float speed;  // ft/s down at the body's centre
        float e;
    };
    const Case cases[] = {{6.0f, 0.5f}, {0.9f, 0.5f}, {0.02f, 0.4f}, {8.0f, 1.0f}};
    for (const Case& c : cases) {
        BoxBody& box = this->box(QmPoint3(2.0f, 1.0f, 0.5f), 7.5f);
        box.collider.setProp(0, c.e);
        VykMath::Matrix4x3 pose;
        pose.setEulerAngles(0.3f, -0.2f, 0.7f);
        pose.setTranslation(QmPoint3(1.0f, 2.0f, 0.4f));
        const float scale = c.speed / 6.0f;  // the whole motion scales, so every case approaches
        box.place(pose, QmPoint3(0.7f, -0.4f, -6.0f) * scale, QmPoint3(0.3f, -0.5f, 0.2f) * scale);
        join(box);
        box.body.isHit() = 1;

        VykCollision::ContactRecord contact;
        contact.hit.normal = QmPoint3(0.0f, 0.0f, 1.0f);
        contact.hit.point = box.cornerWorld(1);
        contact.data.collider = &box.collider;
        contact.data.colliderPoint = 1;
        analyzer->clearContacts();
        analyzer->appendContact(&contact);
        analyzer->solveImpulses(true, 0.5f);

        double R[3][3], v[3], w[3], r[3];
        QmPoint3 bv, bw;
        box.body.getVector(4, bv);
        box.body.getVector(5, bw);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                R[i][j] = pose.m[i][j];
        }
        const QmPoint3& corner = box.corners[1].getHead();
        const double nWorld[3] = {0, 0, 1};
        const double inertia[3] = {box.inertia.x, box.inertia.y, box.inertia.z};
        v[0] = bv.x, v[1] = bv.y, v[2] = bv.z;
        w[0] = bw.x, w[1] = bw.y, w[2] = bw.z;
        r[0] = corner.x, r[1] = corner.y, r[2] = corner.z;
        const Reference expected = singleContact(R, v, w, r, nWorld, box.mass, inertia, c.e);
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " e " << c.e << " vn " << expected.vn);
        EXPECT_LT(expected.vn, 0.0);  // every case approaches
        const double tolerance = 1e-4 * (1.0 + std::fabs(expected.dv[0]) + std::fabs(expected.dv[2]));
        EXPECT_NEAR(box.body._impBVel.x, expected.dv[0], tolerance);
        EXPECT_NEAR(box.body._impBVel.y, expected.dv[1], tolerance);
        EXPECT_NEAR(box.body._impBVel.z, expected.dv[2], tolerance);
        EXPECT_NEAR(box.body._impBRVel.x, expected.dw[0], 1e-3);
        EXPECT_NEAR(box.body._impBRVel.y, expected.dw[1], 1e-3);
        EXPECT_NEAR(box.body._impBRVel.z, expected.dw[2], 1e-3);
        EXPECT_EQ(box.body.isHit(), 1);
        // Energy is never gained (the fully elastic case keeps it within rounding).
        float before = 0.0f, after = 0.0f;
        box.body.kineticEnergy(before, after, bv + box.body._impBVel, bw + box.body._impBRVel);
        EXPECT_LE(after, before * 1.0001f);
        box.body.isHit() = 0;
        box.body.setAnalyzer(nullptr);
    }
}

// A long body driven square into a fixed face at its nose corner, with no restitution: the
// impulse stops the corner's approach at once, and the body's centre loses as much of its speed
// into the face as the corner's arm leaves it (here 80 %, 336 of 420 ft/s). The spin-change
// limit, given as a car's motion gives it (1 rad/s for roll and pitch, 3 for yaw), cuts only the
// turn the impulse adds to a spin the body already has; it never holds back the change of
// velocity, and a turn the body did not have is left whole.
TEST_F(ImpulseResponse, ASquareStrikeStopsTheCornerAtOnceAndTheSpinLimitCutsOnlyAnAddedTurn) {
    constexpr float kYawLimit = 3.0f;  // rad/s
    struct Case {
        const char* name;
        float yaw;    // rad/s about the body's up axis before the strike
        bool limited; // the impulse's turn adds to that spin
    };
    const Case cases[] = {{"no spin before", 0.0f, false}, {"turning the impulse's way", -0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxBody& box = this->box(QmPoint3(3.0f, 10.0f, 0.5f), 72.0f);
        box.body.setProperty(22, 1.0f);
        box.body.setProperty(23, kYawLimit);
        box.place(VykMath::Matrix4x3(), QmPoint3(0.0f, 420.0f, 0.0f), QmPoint3(0.0f, 0.0f, c.yaw));
        join(box);
        box.body.isHit() = 1;

        constexpr int kNoseCorner = 3;  // (+x, +y, -z)
        VykCollision::ContactRecord contact;
        contact.hit.normal = QmPoint3(0.0f, -1.0f, 0.0f);
        contact.hit.point = box.cornerWorld(kNoseCorner);
        contact.data.collider = &box.collider;
        contact.data.colliderPoint = kNoseCorner;
        analyzer->clearContacts();
        analyzer->appendContact(&contact);
        analyzer->solveImpulses(true, 0.5f);

        const double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const double v[3] = {0, 420, 0}, w[3] = {0, 0, c.yaw};
        const QmPoint3& corner = box.corners[kNoseCorner].getHead();
        const double r[3] = {corner.x, corner.y, corner.z};
        const double nWorld[3] = {0, -1, 0};
        const double inertia[3] = {box.inertia.x, box.inertia.y, box.inertia.z};
        const Reference expected = singleContact(R, v, w, r, nWorld, box.mass, inertia, 0.0);
        ASSERT_NEAR(expected.vn, -420.0 - c.yaw * r[0], 1e-3);
        // The velocity change is the whole impulse's.
        EXPECT_NEAR(box.body._impBVel.x, 0.0f, 1e-3f);
        EXPECT_NEAR(box.body._impBVel.y, expected.dv[1], 1e-3 * std::fabs(expected.dv[1]));
        EXPECT_NEAR(box.body._impBVel.y, -0.80f * 420.0f, 0.01f * 420.0f);
        // The turn: whole, or cut to the yaw limit along the impulse's own axis.
        const double turn = std::sqrt(expected.dw[0] * expected.dw[0] + expected.dw[1] * expected.dw[1] +
                                      expected.dw[2] * expected.dw[2]);
        ASSERT_GT(turn, 5.0 * kYawLimit);
        const double kept = c.limited ? kYawLimit / turn : 1.0;
        const float got[3] = {box.body._impBRVel.x, box.body._impBRVel.y, box.body._impBRVel.z};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], expected.dw[k] * kept, 1e-3 * turn) << "axis " << k;
        // Nothing was gained.
        float before = 0.0f, after = 0.0f;
        box.body.kineticEnergy(before, after, QmPoint3(0.0f, 420.0f, 0.0f) + box.body._impBVel,
                               QmPoint3(0.0f, 0.0f, c.yaw) + box.body._impBRVel);
        EXPECT_LT(after, before);
        box.body.isHit() = 0;
        box.body.setAnalyzer(nullptr);
    }
}

TEST_F(ImpulseResponse, ASeparatingContactGetsNoImpulseAndMarksItsBody) {
    BoxBody& box = this->box(QmPoint3(1.0f, 1.0f, 1.0f), 3.0f);
    box.place(VykMath::Matrix4x3(), QmPoint3(0.0f, 0.0f, 2.0f), QmPoint3());
    join(box);
    VykCollision::ContactRecord contact;
    contact.hit.normal = QmPoint3(0.0f, 0.0f, 1.0f);
    contact.hit.point = box.cornerWorld(0);
    contact.data.collider = &box.collider;
    analyzer->clearContacts();
    analyzer->appendContact(&contact);
    analyzer->solveImpulses(true, 1.0f);
    EXPECT_EQ(box.body.isHit(), 2);
    EXPECT_FLOAT_EQ(box.body._impBVel.z, 0.0f);
    box.body.isHit() = 0;
}

// Two boxes on the ground slide at each other; their collider callbacks record the contacts the
// way a car does, and each record goes out as a collision message to the game's manager.
struct RecordingCar : VykDynamics::Entity {
    std::int32_t id = allocateId(this);
    int asFirst = 0;
    int asSecond = 0;
    ~RecordingCar() { releaseId(id); }
    void handleCollision(const VykCollision::CollisionMessage& message, bool isFirst) override {
        (isFirst ? asFirst : asSecond) += 1;
        fastest = std::max(fastest, message.closingSpeed);
    }
    float fastest = 0.0f;  // ft/s, the largest closing speed reported
};

struct CarRecords {
    RecordingCar* car = nullptr;
    const std::vector<std::pair<VykCollision::CollisionBody*, RecordingCar*>>* cars = nullptr;
    std::vector<VykCollision::CollisionMessage> pending;
};

int recordContact(void* argument, void* context) {
    auto& data = *static_cast<VykCollision::ContactData*>(argument);
    auto& records = *static_cast<CarRecords*>(context);
    const VykCollision::CarCollisionRecord record = VykCollision::CarCollisionRecord::fromContact(data);
    if (record.otherVehicle == nullptr)
        return 0;  // ground contacts are not collisions between cars
    VykCollision::CollisionMessage message;
    message.firstEntityId = records.car->id;
    for (const auto& entry : *records.cars) {
        if (entry.first == record.otherVehicle)
            message.secondEntityId = entry.second->id;
    }
    message.point = record.point;
    message.closingSpeed = record.closingSpeed;
    message.colliderPointIndex = record.colliderPoint;
    records.pending.push_back(message);
    return 0;
}

TEST_F(ImpulseResponse, TwoBodiesCollideConserveMomentumAndEachCarHearsOfIt) {
    BoxBody& a = this->box(QmPoint3(2.0f, 1.0f, 0.5f), 5.0f);
    BoxBody& b = this->box(QmPoint3(2.0f, 1.0f, 0.5f), 10.0f);
    for (BoxBody* box : {&a, &b})
        box->collider.setProp(0, 0.5f);
    VykMath::Matrix4x3 poseA, poseB;
    poseA.setTranslation(QmPoint3(-5.0f, 0.0f, 0.5f));
    poseB.setTranslation(QmPoint3(5.0f, 0.0f, 0.5f));
    a.place(poseA, QmPoint3(12.0f, 0.0f, 0.0f), QmPoint3());
    b.place(poseB, QmPoint3(-6.0f, 0.0f, 0.0f), QmPoint3());
    join(a);
    join(b);
    RecordingCar carA, carB;
    const std::vector<std::pair<VykCollision::CollisionBody*, RecordingCar*>> cars = {{&a.body, &carA}, {&b.body, &carB}};
    CarRecords recordsA{&carA, &cars, {}}, recordsB{&carB, &cars, {}};
    a.collider.setCallback(0, &recordContact, &recordsA);
    b.collider.setCallback(0, &recordContact, &recordsB);
    VykVORNX::CollisionManager manager;

    const float momentumBefore = a.mass * 12.0f + b.mass * -6.0f;
    const float energyBefore = 0.5f * a.mass * 144.0f + 0.5f * b.mass * 36.0f;
    bool collided = false;
    for (int i = 0; i < 90 && !collided; ++i) {
        step();
        // The car's second pass: one message per record, in record order.
        for (CarRecords* records : {&recordsA, &recordsB}) {
            for (VykCollision::CollisionMessage& message : records->pending)
                message.broadcast();
            collided = collided || !records->pending.empty();
            records->pending.clear();
        }
    }
    ASSERT_TRUE(collided);
    EXPECT_GE(carA.asFirst + carA.asSecond, 1);
    EXPECT_GE(carB.asFirst + carB.asSecond, 1);
    EXPECT_GT(std::max(carA.fastest, carB.fastest), 1.0f);  // the impact, not only resting touches
    const float vA = a.worldVelocity().x;
    const float vB = b.worldVelocity().x;
    EXPECT_LT(vA, vB + 1e-3f);  // no longer closing
    EXPECT_NEAR(a.mass * vA + b.mass * vB, momentumBefore, 0.02f * std::fabs(momentumBefore) + 0.5f);
    const float energyAfter = 0.5f * a.mass * (a.worldVelocity() * a.worldVelocity()) +
                              0.5f * b.mass * (b.worldVelocity() * b.worldVelocity());
    EXPECT_LE(energyAfter, energyBefore * 1.01f);
}

} // namespace

namespace {

TEST_F(ImpulseResponse, AContactOfABodyThatCannotMoveGetsNoImpulseInsteadOfAnInfiniteOne) {
    BoxBody& box = this->box(QmPoint3(1.0f, 1.0f, 1.0f), 3.0f);
    box.body.setProperty(13, 0.0f);  // neither mass nor inertia can respond: a zero pivot
    box.body.setVector(14, QmPoint3());
    box.place(VykMath::Matrix4x3(), QmPoint3(0.0f, 0.0f, -4.0f), QmPoint3());
    join(box);
    box.body.isHit() = 1;
    VykCollision::ContactRecord contact;
    contact.hit.normal = QmPoint3(0.0f, 0.0f, 1.0f);
    contact.hit.point = box.cornerWorld(0);
    contact.data.collider = &box.collider;
    analyzer->clearContacts();
    analyzer->appendContact(&contact);
    analyzer->solveImpulses(true, 1.0f);
    EXPECT_TRUE(std::isfinite(box.body._impBVel.z));
    EXPECT_FLOAT_EQ(box.body._impBVel.z, 0.0f);
    EXPECT_FLOAT_EQ(box.body._impBRVel.Length(), 0.0f);
    box.body.isHit() = 0;
}

} // namespace
