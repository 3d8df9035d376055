// Two bodies that end a step one inside the other (a car steered across at speed into the car
// beside it). The probe of the one inside starts within the other's box, so its hit comes at a
// fraction at or below 0; the settle moved the body back to its probe's start every step with its
// velocity untouched, and the two stood frozen one inside the other while their speed still read
// hundreds of mph. The body is pushed out sideways instead, a little each step, the two share
// their closing speed as a plastic impact does, and its motion along the other's side goes on.

#include "collision_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using CollisionRig::BoxBody;
using CollisionRig::World;

VykMath::Matrix4x3 at(const QmPoint3& position, float yaw = 0.0f) {
    VykMath::Matrix4x3 pose;
    pose.setRotationZ(yaw);
    pose.setTranslation(position);
    return pose;
}

class OverlapWorld : public World {
public:
    static constexpr QmPoint3 kHalf{3.4f, 7.5f, 0.75f};  // ft, a car-sized box
    // Two car-sized boxes clear of the ground, standing as cars do: a, whose centre (its probe
    // point) starts `inside` ft within b's side face and `along` ft from b's centre along its
    // length, moving at `v` (world), and b beside it moving at `vb`.
    void place(float inside, const QmPoint3& v, const QmPoint3& vb = QmPoint3(), float yaw = 0.0f,
               float along = 0.0f) {
        for (BoxBody** box : {&a, &b}) {
            *box = &addBox(kHalf, 100.0f);
            (*box)->gravity = false;
            (*box)->collider.setProp(1, 0.4f);
            (*box)->body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
        }
        b->place(at(QmPoint3(0.0f, 0.0f, 2.0f)), vb, QmPoint3());
        a->place(at(QmPoint3(kHalf.x - inside, along, 2.0f), yaw), v, QmPoint3());
        attach(*a);
        attach(*b);
    }
    BoxBody* a = nullptr;
    BoxBody* b = nullptr;
};

// The two run side by side at 150 ft/s, a moving into b at 30 ft/s besides; when pressed, a is
// pushed on toward b each step at about 1 g, as a car still steered into the other.
TEST_F(OverlapWorld, ABodyMovingIntoAnotherItIsInsideIsPushedOutAndRunsOnAlongIt) {
    const struct {
        const char* name;
        float inside;  // ft the probe point starts within b's side face
        bool pressed;
    } cases[] = {
        {"0.5 ft in, let go", 0.5f, false},
        {"2 ft in, pressed on into it", 2.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bodies.clear();
        place(c.inside, QmPoint3(-30.0f, 150.0f, 0.0f), QmPoint3(0.0f, 150.0f, 0.0f));
        const QmPoint3 start = a->pose().getTranslation();
        float apart = start.x;
        for (int t = 0; t < 60; ++t) {
            if (c.pressed) {
                QmPoint3 v = a->worldVelocity();
                v.x -= 0.5f;
                a->body.setVector(4, BoxBody::rotateInto(v, a->pose()));
            }
            tick();
            const QmPoint3 v = a->worldVelocity();
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "tick " << t;
            // While a's probe point is inside b: never deeper, and pushed apart no faster than
            // about 20 ft/s (each from the other). (Once it is out, a's corners left inside b are
            // set clear of it by the settle.)
            const float now = a->pose().getTranslation().x - b->pose().getTranslation().x;
            if (apart < kHalf.x) {
                ASSERT_GT(now, apart - 0.01f) << "pushed deeper into the other body, tick " << t;
                if (now < kHalf.x) {
                    ASSERT_LT(now - apart, 2.0f * 20.0f * CollisionRig::kStep + 0.01f) << "tick " << t;
                }
            }
            apart = now;
        }
        EXPECT_NEAR(a->pose().getTranslation().z, start.z, 0.05f) << "the push out has an up component";
        if (c.pressed) {
            // Out, then pressed against b's side as against any body it meets.
            EXPECT_GT(apart, kHalf.x) << "its probe point still inside the other";
        } else {
            EXPECT_GT(apart, start.x + 0.1f) << "not pushed out of the other body";
            // The closing speed shared by the equal masses: both move on at -15 ft/s across.
            EXPECT_NEAR(a->worldVelocity().x, -15.0f, 0.01f);
            EXPECT_NEAR(b->worldVelocity().x, -15.0f, 0.01f);
        }
        // Both went on at their speed: their distance agrees with it, where they stood still at
        // their start while the speed read on.
        for (BoxBody* box : {a, b}) {
            EXPECT_NEAR(box->pose().getTranslation().y, 150.0f * 60.0f * CollisionRig::kStep, 5.0f);
            EXPECT_NEAR(box->worldVelocity().y, 150.0f, 5.0f);
        }
    }
}

// Side by side, a's centre a little inside b's side and a little further from b's back end (in
// proportion to the box, nearer the end than the side), and b's centre as far inside a: a runs
// up beside b's tail at 10 ft/s more and closes across at 6 ft/s. Each is set out of the other
// through the side it is least deep behind, and both run on along their length at their own
// speed. Set out through the end they were nearer in proportion, a was set back half a foot a
// step, b on, and the closing speed along the strip shared: a slowed, b sped up.
TEST_F(OverlapWorld, ABodyInsideAnotherNearItsSideAndItsEndIsPushedOutThroughTheSide) {
    const float along = -(kHalf.y - 0.6f);  // a's centre 0.6 ft inside b's back face
    const QmPoint3 va(-6.0f, 160.0f, 0.0f), vb(0.0f, 150.0f, 0.0f);
    place(0.3f, va, vb, 0.0f, along);
    const QmPoint3 startA = a->pose().getTranslation(), startB = b->pose().getTranslation();
    tick();
    const QmPoint3 endA = a->pose().getTranslation(), endB = b->pose().getTranslation();
    // Across, out through the sides: apart by more than they closed.
    EXPECT_GT(endA.x - endB.x, startA.x - startB.x + 0.1f) << "not pushed apart across";
    // Along the strip each ran its own step and kept its speed.
    EXPECT_NEAR(endA.y - startA.y, va.y * CollisionRig::kStep, 0.05f) << "a set back or on along its length";
    EXPECT_NEAR(endB.y - startB.y, vb.y * CollisionRig::kStep, 0.05f) << "b set back or on along its length";
    EXPECT_NEAR(a->worldVelocity().y, va.y, 0.5f);
    EXPECT_NEAR(b->worldVelocity().y, vb.y, 0.5f);
    // The closing speed across is shared by the equal masses.
    EXPECT_NEAR(a->worldVelocity().x, b->worldVelocity().x, 0.5f);
    EXPECT_NEAR(endA.z, startA.z, 0.05f) << "the push out has an up component";
}

// The push is limited per step: a body deep inside another is not thrown out in one step.
TEST_F(OverlapWorld, ThePushOutOfADeepOverlapIsSpreadOverSteps) {
    place(2.0f, QmPoint3(-30.0f, 0.0f, 0.0f));
    const float before = a->pose().getTranslation().x;
    tick();
    const float moved = a->pose().getTranslation().x - before;
    // Its own move into b this step (0.5 ft) undone, and at most 20 ft/s's worth more.
    EXPECT_GT(moved, 0.1f);
    EXPECT_LT(moved, 20.0f * CollisionRig::kStep + 0.01f);
    // Their closing speed shared as a plastic impact shares it: equal masses, half each.
    EXPECT_NEAR(a->worldVelocity().x, -15.0f, 1e-3f);
    EXPECT_NEAR(b->worldVelocity().x, -15.0f, 1e-3f);
}

// a runs beside b, steered on into b's side: closing across at 5 ft/s and pressed on toward it
// each step at about 1 g, both at 150 ft/s along their length. It starts the step with its
// nearest corner a hundredth of a foot behind b's side face, where the last impact left it. A
// segment starting inside a box crosses none of its faces, so the corner was never met again and
// a sank on into b step after step. Each body's corners stay out of the other's box (within a
// step's press), and both run on along their length at their speed: no step's motion is thrown
// away.
TEST_F(OverlapWorld, ABodyPressedOnIntoTheOthersSideKeepsItsCornersOutOfItStepAfterStep) {
    const struct {
        const char* name;
        float yaw;  // rad, a turned nose first into b
    } cases[] = {
        {"side against side", 0.0f},
        {"nose first", 0.15f},
    };
    // How deep the deepest corner of `box` stands inside `other`'s box (ft, through the side,
    // front or back it is least deep behind; 0 when none is inside).
    const auto depthIn = [](const BoxBody& box, const BoxBody& other) {
        float deepest = 0.0f;
        const VykMath::Matrix4x3 pose = other.pose();
        for (int i = 0; i < 8; ++i) {
            const QmPoint3 q = BoxBody::rotateInto(box.cornerWorld(i) - pose.getTranslation(), pose);
            if (!(std::fabs(q.x) < kHalf.x && std::fabs(q.y) < kHalf.y && std::fabs(q.z) < kHalf.z))
                continue;
            deepest = std::max(deepest, std::min(kHalf.x - std::fabs(q.x), kHalf.y - std::fabs(q.y)));
        }
        return deepest;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bodies.clear();
        // a's nearest corner 0.01 ft inside b's side, a tenth of a foot higher (its lower corners
        // within b's height).
        const float reach = kHalf.x * std::cos(c.yaw) + kHalf.y * std::sin(c.yaw);
        place(-(reach - 0.01f), QmPoint3(-5.0f, 150.0f, 0.0f), QmPoint3(0.0f, 150.0f, 0.0f), c.yaw);
        a->place(at(a->pose().getTranslation() + QmPoint3(0.0f, 0.0f, 0.1f), c.yaw), QmPoint3(-5.0f, 150.0f, 0.0f),
                 QmPoint3());
        // Probe points as a car's body corners are: points, not segments in from the corner, so
        // the settle finds no contact for a corner inside the other box.
        for (BoxBody* box : {a, b})
            for (auto& corner : box->corners)
                corner.setTail(corner.getHead());
        float deepest = 0.0f;
        int deepestTick = -1;
        // Each body's travel along the strip against its speed along it summed over the steps:
        // a step whose motion was thrown away falls 2.5 ft behind.
        float travel[2] = {}, speedSum[2] = {};
        for (int t = 0; t < 90; ++t) {
            QmPoint3 v = a->worldVelocity();
            v.x -= 0.5f;
            a->body.setVector(4, BoxBody::rotateInto(v, a->pose()));
            const float before[2] = {a->pose().getTranslation().y, b->pose().getTranslation().y};
            tick();
            const float depth = std::max(depthIn(*a, *b), depthIn(*b, *a));
            if (depth > deepest)
                deepest = depth, deepestTick = t;
            for (int k = 0; k < 2; ++k) {
                const BoxBody& box = k == 0 ? *a : *b;
                travel[k] += box.pose().getTranslation().y - before[k];
                speedSum[k] += box.worldVelocity().y * CollisionRig::kStep;
            }
        }
        EXPECT_LT(deepest, 0.05f) << "a corner sank into the other body, deepest at tick " << deepestTick;
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(travel[k], speedSum[k], 0.5f) << (k == 0 ? "a" : "b") << " fell behind its speed";
            EXPECT_NEAR(travel[k], 150.0f * 90.0f * CollisionRig::kStep, 5.0f) << (k == 0 ? "a" : "b");
        }
    }
}

} // namespace
