#include "collision_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using CollisionRig::BoxBody;
using CollisionRig::World;


VykMath::Matrix4x3 tilted(float roll, const QmPoint3& at) {
    VykMath::Matrix4x3 pose;
    pose.setRotationX(roll);
    pose.setTranslation(at);
    return pose;
}

// Runs the drop; fails when the box's energy ever exceeds its starting energy (the free fall of
// the test's own integrator drifts by at most m g² dt² / 2, 1.4 ft·lbf).
void dropAndCheckEnergy(World& world, BoxBody& box, int ticks, void (World::*tick)()) {
    const float start = box.energy();
    for (int i = 0; i < ticks; ++i) {
        (world.*tick)();
        ASSERT_LE(box.energy(), start + 2.0f) << "tick " << i;
    }
}

class DropWorld : public World {
public:
    void step() { tick(); }
    BoxBody& box(const QmPoint3& half, float mass) { return addBox(half, mass); }
    void join(BoxBody& b) { attach(b); }
};

class AnalyzerSettling : public DropWorld {};

TEST_F(AnalyzerSettling, ABoxDroppedFlatComesToRestOnTheGroundTheSameWayTwice) {
    BoxBody& box = this->box(QmPoint3(2.0f, 1.0f, 0.5f), 10.0f);
    box.collider.setProp(0, 0.3f);
    join(box);
    float finalPose[2][12] = {};
    for (int run = 0; run < 2; ++run) {
        box.place(tilted(0.0f, QmPoint3(3, -2, 3)), QmPoint3(), QmPoint3());
        dropAndCheckEnergy(*this, box, 150, static_cast<void (World::*)()>(&DropWorld::step));
        const VykMath::Matrix4x3 pose = box.pose();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                finalPose[run][r * 3 + c] = pose.m[r][c];
            finalPose[run][9 + r] = pose.t[r];
        }
        // At rest on its bottom face: centre half a height up, every corner on or above the ground.
        EXPECT_NEAR(pose.t[2], 0.5f, 0.03f);
        EXPECT_NEAR(pose.t[0], 3.0f, 1e-3f);
        EXPECT_LT(box.worldVelocity().Length(), 0.05f);
        EXPECT_LT(box.spin().Length(), 0.05f);
        for (int c = 0; c < 8; ++c)
            EXPECT_GT(box.cornerWorld(c).z, -0.03f) << c;
    }
    EXPECT_EQ(std::memcmp(finalPose[0], finalPose[1], sizeof(finalPose[0])), 0);
}

TEST_F(AnalyzerSettling, ABoxLandingOnAnEdgeLosesEnergyAndEndsOnItsFace) {
    BoxBody& box = this->box(QmPoint3(2.0f, 1.0f, 0.5f), 10.0f);
    box.collider.setProp(0, 0.3f);
    box.place(tilted(0.15f, QmPoint3(0, 0, 3)), QmPoint3(), QmPoint3());
    join(box);
    const float start = box.energy();
    dropAndCheckEnergy(*this, box, 240, static_cast<void (World::*)()>(&DropWorld::step));
    EXPECT_LT(box.energy(), 0.25f * start);  // the impact took most of the fall's energy
    EXPECT_NEAR(box.pose().t[2], 0.5f, 0.1f);
    for (int c = 0; c < 8; ++c)
        EXPECT_GT(box.cornerWorld(c).z, -0.1f) << c;
}

// A pass whose pending contacts no body offers any more (here a body marked advanced before its
// contacts were gathered) gives them up for the step instead of looping for ever; the next
// step resolves the landing as usual.
TEST_F(AnalyzerSettling, ContactsNoBodyOffersEndThePassInsteadOfLoopingForEver) {
    BoxBody& box = this->box(QmPoint3(1.0f, 1.0f, 0.5f), 5.0f);
    box.place(tilted(0.0f, QmPoint3(0, 0, 0.52f)), QmPoint3(0, 0, -6.0f), QmPoint3());
    join(box);
    int marked = 0;
    box.body.setCallback(
        1,
        [](void* argument, void* context) {
            static_cast<VykCollision::ResponsiveCBody*>(argument)->_advanced = true;
            ++*static_cast<int*>(context);
            return 0;
        },
        &marked);
    step();
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(analyzer->_pendingContacts, 0);
    EXPECT_LT(box.pose().t[2], 0.5f);  // the landing was not resolved in that step
    box.body.setCallback(1, VykCollision::ContactCallback{}, nullptr);
    for (int i = 0; i < 60; ++i)
        step();
    EXPECT_NEAR(box.pose().t[2], 0.5f, 0.05f);
}

// The vehicle motion registers callback 6 with the others; the body stores it and never calls
// it, while detection (1) and the impact (2, 7) report as they happen.
TEST_F(AnalyzerSettling, CallbackSixIsKeptButNeverCalledWhileTheOthersReport) {
    BoxBody& box = this->box(QmPoint3(1.0f, 1.0f, 0.5f), 5.0f);
    box.place(tilted(0.0f, QmPoint3(0, 0, 1.5f)), QmPoint3(0, 0, -8.0f), QmPoint3());
    join(box);
    int calls[9] = {};
    const VykCollision::ContactCallback count = [](void*, void* context) {
        ++*static_cast<int*>(context);
        return 0;
    };
    for (int index : {1, 2, 5, 6, 7, 8})
        box.body.setCallback(index, count, &calls[index]);
    for (int i = 0; i < 60; ++i)
        step();
    EXPECT_EQ(calls[6], 0);
    EXPECT_GT(calls[1], 0);
    EXPECT_GT(calls[2] + calls[7], 0);
    EXPECT_NEAR(box.pose().t[2], 0.5f, 0.05f);
}

TEST_F(AnalyzerSettling, AnalyzeDoesNothingUntilAClockIsAttachedAndRunning) {
    BoxBody& box = this->box(QmPoint3(1.0f, 1.0f, 1.0f), 2.0f);
    box.place(tilted(0.0f, QmPoint3(0, 0, 0.5f)), QmPoint3(), QmPoint3());  // half sunk in the ground
    join(box);
    analyzer->setClock(nullptr);
    analyzer->analyze();
    EXPECT_FLOAT_EQ(box.pose().t[2], 0.5f);
    analyzer->setClock(clock);
    clock->stop();
    master->advance(CollisionRig::kStep);
    analyzer->analyze();
    EXPECT_FLOAT_EQ(box.pose().t[2], 0.5f);
}

} // namespace

namespace {

TEST_F(AnalyzerSettling, SceneObjectRecordsOutliveAClearSoOldOwnersStayReadableAndAreAllDeleted) {
    QmRef<QmNode> lineA = new QmNode;
    lineA->AddChild(CollisionFixture::makeQuad(0, 0, 1, 50, 0.1f));
    QmRef<QmNode> lineB = new QmNode;
    lineB->AddChild(CollisionFixture::makeQuad(10, 0, 11, 50, 0.1f));
    ground->AddChild(lineA);
    ground->AddChild(lineB);
    ground->UpdateBranch(0.0f, false);
    for (QmNode* line : {lineA.Get(), lineB.Get()}) {
        line->CreateWorldVertices();
        analyzer->refreshSceneObject(line);
    }
    EXPECT_TRUE(analyzer->addSceneObject(lineA, 3));
    analyzer->clearSceneObjects();
    EXPECT_TRUE(analyzer->addSceneObject(lineB, 4));
    auto* trianglesA = static_cast<CollisionTriangleList*>(lineA->GetAt(0)->GetCollisionData());
    ASSERT_NE(trianglesA, nullptr);
    EXPECT_EQ(trianglesA->triangles[0]->getOwner()->kind, 3);  // still the record of the first add
    auto* trianglesB = static_cast<CollisionTriangleList*>(lineB->GetAt(0)->GetCollisionData());
    EXPECT_EQ(trianglesB->triangles[0]->getOwner()->kind, 4);
    // The lines' triangles go with the static scene and every record with the analyzer at the
    // fixture's tear-down; the leak checker sees any that do not.
}

} // namespace

// The track and the cars reach the analyzer only as the subsystem's first analyzer: its ground
// query must answer through that interface, not only through the analyzer's own type.
TEST_F(AnalyzerSettling, GroundHeightAnswersThroughTheAnalyzerInterface) {
    VykCollision::CollisionAnalyzer* any = analyzer.get();
    float height = 7.0f;
    EXPECT_TRUE(any->getGroundHeight(height, QmPoint3(10.0f, -20.0f, 5.0f), 2));
    EXPECT_EQ(height, 0.0f);
    height = 7.0f;
    EXPECT_FALSE(any->getGroundHeight(height, QmPoint3(300.0f, 0.0f, 5.0f), 2)) << "off the ground quad";
    EXPECT_EQ(height, 7.0f);
}

namespace {

// A box the size of a car's body, standing as a car does (faces steeper than 45 degrees are too
// steep to stand on), driven at 100 mph at a shallow angle into a wall laid by hand (one upright
// quad, x = 10 ft) and pushed on toward it at about 1 g, as a car steered into the wall: the wall
// turns it along its face, and no corner of the box ever ends a step behind the face.
class WallWorld : public DropWorld {
public:
    static constexpr float kWallX = 10.0f;  // ft
    void addScenery(QmNode& scene) override {
        scene.AddChild(CollisionFixture::makeShape({{kWallX, -100, 0}, {kWallX, 300, 0}, {kWallX, 300, 4},
                                                    {kWallX, -100, 0}, {kWallX, 300, 4}, {kWallX, -100, 4}}));
    }
};

TEST_F(WallWorld, ABoxDrivenOnIntoAWallIsTurnedAlongItAndStaysInFrontOfItsFace) {
    BoxBody& box = this->box(QmPoint3(3.4f, 7.5f, 0.75f), 100.0f);
    box.gravity = false;  // clear of the ground: only the wall is struck
    box.collider.setProp(1, 0.4f);
    box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
    box.place(tilted(0.0f, QmPoint3(3.0f, -80.0f, 2.0f)), QmPoint3(20.0f, 146.7f, 0.0f), QmPoint3());
    join(box);
    float reach = -1e9f;
    for (int t = 0; t < 120; ++t) {  // the box is past the wall's end at y = 300 ft after 155
        QmPoint3 v = box.worldVelocity();
        v.x += 0.5f;  // the push toward the wall, 30 ft/s² over the tick
        box.body.setVector(4, BoxBody::rotateInto(v, box.pose()));
        step();
        float stepReach = -1e9f;
        for (int c = 0; c < 8; ++c)
            stepReach = std::max(stepReach, box.cornerWorld(c).x);
        ASSERT_LE(stepReach, kWallX + 0.005f) << "a corner behind the wall's face after tick " << t;
        reach = std::max(reach, stepReach);
    }
    EXPECT_GT(reach, kWallX - 0.05f) << "the box came to the wall";
    EXPECT_LT(box.worldVelocity().x, 1.0f) << "no longer moving into the wall";
    EXPECT_GT(box.worldVelocity().y, 100.0f) << "turned along the wall, not stopped";
}

// The same box whose own motion all but stopped its approach early in the step, as a car's own
// forces do against the wall (it began the step closing at 60 ft/s and ends it at 6, its corners
// a fifth of a foot past the face): the re-integration to the time of impact follows the step's
// velocities, not that path, and set the corners a third of a foot behind the face, too deep to
// be pushed back out. Never struck again, the box then sank on through the wall as its motion
// pressed it on. Each tick, pressed on toward the wall at 0.5 ft/s more, no corner ends behind
// the face.
TEST_F(WallWorld, ABoxWhoseMotionStoppedItAtTheWallWithinTheStepStaysInFrontOfItsFace) {
    BoxBody& box = this->box(QmPoint3(3.4f, 7.5f, 0.75f), 100.0f);
    box.gravity = false;  // clear of the ground: only the wall is struck
    // Probe points, as a car's corners are: no segment in from the body's centre, which the
    // settle would find crossing the face and push back out.
    for (auto& corner : box.corners)
        corner.setTail(corner.getHead());
    box.collider.setProp(1, 0.4f);
    box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
    const float startX = kWallX - 0.2f - box.half.x;  // the corners 0.2 ft short of the face
    box.place(tilted(0.0f, QmPoint3(startX, 0.0f, 2.0f)), QmPoint3(60.0f, 146.7f, 0.0f), QmPoint3());
    join(box);
    // The motion's step: 0.22 ft toward the wall, ending at 6 ft/s into it.
    const QmPoint3 end(6.0f, 146.7f, 0.0f);
    const VykMath::Matrix4x3 moved = tilted(0.0f, QmPoint3(startX + 0.22f, 146.7f * CollisionRig::kStep, 2.0f));
    box.body.setTransform(3, moved);
    box.body.setVector(4, BoxBody::rotateInto(end, moved));
    box.body.setQueryCircle(moved.t[0], moved.t[1], 2.0f * box.half.Length() + 10.0f);
    master->advance(CollisionRig::kStep);
    analyzer->analyze();
    for (int t = 0; t < 30; ++t) {
        float reach = -1e9f;
        for (int c = 0; c < 8; ++c)
            reach = std::max(reach, box.cornerWorld(c).x);
        ASSERT_LE(reach, kWallX + 0.005f) << "a corner behind the wall's face after tick " << t;
        QmPoint3 v = box.worldVelocity();
        v.x += 0.5f;  // pressed on toward the wall
        box.body.setVector(4, BoxBody::rotateInto(v, box.pose()));
        step();
    }
    EXPECT_GT(box.worldVelocity().y, 100.0f) << "sliding along the wall";
}

// The same box held against the wall at its rear corner and turning on into it, as a car whose
// tail has touched the wall while its nose swings in: the rear corner a fiftieth of a foot short
// of the face, the front one 0.28 ft short, closing at 5 and 35 ft/s. The rear corner strikes a
// quarter of the way through the step and the front one would cross the face half way through
// it: answered at the rear alone, the impulse there sped the nose on into the wall, from 35 to
// 40 ft/s, and only the setting back of a crossed point held it at the face. Every corner that
// would cross the face after the impact joins it: the impact's step ends with neither corner
// closing on the face, and none ever stands behind it.
TEST_F(WallWorld, ABoxTurningOnIntoTheWallAtItsTailKeepsItsNoseInFrontOfTheFace) {
    BoxBody& box = this->box(QmPoint3(3.4f, 7.5f, 0.75f), 100.0f);
    box.gravity = false;  // clear of the ground: only the wall is struck
    box.collider.setProp(1, 0.4f);
    box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
    // Yawed nose out by the angle whose sine over the box's length puts the front corner 0.28 ft
    // further from the face than the rear one (world = body x R: the rows are the body's axes).
    const float s = 0.28f / 15.0f, c = std::sqrt(1.0f - s * s);
    VykMath::Matrix4x3 pose;
    pose.m[0][0] = c, pose.m[0][1] = s, pose.m[0][2] = 0.0f;
    pose.m[1][0] = -s, pose.m[1][1] = c, pose.m[1][2] = 0.0f;
    pose.m[2][0] = 0.0f, pose.m[2][1] = 0.0f, pose.m[2][2] = 1.0f;
    pose.setTranslation(QmPoint3(kWallX - 0.02f - 3.4f * c - 7.5f * s, 0.0f, 2.0f));
    // 20 ft/s toward the wall and 100 along it; the nose swinging in at 2 rad/s.
    box.place(pose, QmPoint3(20.0f, 100.0f, 0.0f), QmPoint3(0.0f, 0.0f, -2.0f));
    join(box);
    ASSERT_NEAR(box.cornerWorld(3).x, kWallX - 0.30f, 0.001f) << "the front right corner";
    ASSERT_NEAR(box.cornerWorld(1).x, kWallX - 0.02f, 0.001f) << "the rear right corner";
    for (int t = 0; t < 30; ++t) {
        QmPoint3 v = box.worldVelocity();
        v.x += 0.5f;  // pressed on toward the wall
        box.body.setVector(4, BoxBody::rotateInto(v, box.pose()));
        step();
        for (int k = 0; k < 8; ++k)
            ASSERT_LE(box.cornerWorld(k).x, kWallX + 0.005f) << "corner " << k << " behind the face after tick " << t;
        if (t == 0) {
            // The impact's step: neither corner closes on the face any more.
            const QmPoint3 w = BoxBody::rotateOut(box.spin(), box.pose());
            for (int k : {1, 3}) {
                const QmPoint3 r = box.cornerWorld(k) - box.pose().getTranslation();
                EXPECT_LT(box.worldVelocity().x + w.y * r.z - w.z * r.y, 1.0f)
                    << "ft/s corner " << k << " still closes on the face";
            }
        }
    }
    EXPECT_GT(box.worldVelocity().y, 50.0f) << "sliding along the wall";
}

// The end of a wall a foot thick (x 10 to 11 ft, from y = 50 ft on) met head-on by the same box
// between its front corners, which pass either side of it: no probe point strikes the end's
// face, and before the outline the points span took part the box ran through the wall
// unchecked. The end is struck by the box's front: the box is stopped or thrown back, and the
// wall's end never stands inside its outline after a step.
class WallEndWorld : public DropWorld {
public:
    void addScenery(QmNode& scene) override {
        scene.AddChild(CollisionFixture::makeBoxShape(QmPoint3(10.0f, 50.0f, 0.0f), QmPoint3(11.0f, 300.0f, 4.0f)));
    }

    // The box with its centre at x (ft) driven up y at 100 mph into the end.
    void driveAtTheEnd(float x) {
        BoxBody& box = this->box(QmPoint3(3.4f, 7.5f, 0.75f), 100.0f);
        box.gravity = false;  // clear of the ground: only the wall is struck
        box.collider.setProp(1, 0.4f);
        box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
        box.place(tilted(0.0f, QmPoint3(x, -80.0f, 2.0f)), QmPoint3(0.0f, 146.7f, 0.0f), QmPoint3());
        join(box);
        float deepest = 0.0f;
        for (int t = 0; t < 90; ++t) {  // at 146.7 ft/s the box's front reaches the end after 50
            step();
            const VykMath::Matrix4x3 pose = box.pose();
            for (const float edge : {10.0f, 11.0f}) {
                const QmPoint3 end = BoxBody::rotateInto(QmPoint3(edge, 50.0f, 2.0f) - pose.getTranslation(), pose);
                const float inside = std::min({end.x + box.half.x, box.half.x - end.x, end.y + box.half.y, box.half.y - end.y});
                deepest = std::max(deepest, inside);
            }
        }
        EXPECT_LT(deepest, 0.05f) << "the wall's end inside the box's outline";
        EXPECT_LT(box.worldVelocity().y, 30.0f) << "stopped or thrown back by the wall's end";
        EXPECT_LT(box.pose().getTranslation().y, 50.0f) << "in front of the wall's end";
    }
};

TEST_F(WallEndWorld, ABoxDrivenAtTheEndOfAWallBetweenItsCornersIsStoppedByIt) {
    driveAtTheEnd(10.5f);  // the end at the box's middle
}

TEST_F(WallEndWorld, ABoxDrivenAtTheEndOfAWallOffItsMiddleIsStoppedByIt) {
    driveAtTheEnd(12.0f);  // the end 1.5 ft off the middle, 2 ft inside a corner's line
}

} // namespace

namespace {

// A wall a foot thick (x 10 to 11 ft) ending at y = 50 ft, and the box sliding along it with its
// right side a tenth of a foot inside the concrete, as a car's corners are left by a strike that
// rolled it against the wall: as the box runs past the wall's end its corners leave the concrete
// through the end face. Leaving a solid is no strike: the end face was answered as a head-on hit
// and took the box from 293 to 89 ft/s in one step (crossed within a step at speed, or met as a
// point sunk just behind the face at a crawl).
class WallEndFromInsideWorld : public DropWorld {
public:
    void addScenery(QmNode& scene) override {
        scene.AddChild(CollisionFixture::makeBoxShape(QmPoint3(10.0f, -300.0f, 0.0f), QmPoint3(11.0f, 50.0f, 4.0f)));
    }
};

TEST_F(WallEndFromInsideWorld, ABoxSlidingOutOfTheWallPastItsEndKeepsItsSpeed) {
    const struct {
        float speed;     // ft/s
        float shortBy;   // ft the front corners start short of the wall's end
        int ticks;
    } cases[] = {{293.3f, 15.0f, 12}, {8.0f, 0.5f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " ft/s");
        BoxBody& box = this->box(QmPoint3(3.4f, 7.5f, 0.75f), 100.0f);
        box.gravity = false;  // clear of the ground: only the wall is met
        for (auto& corner : box.corners)  // probe points, as a car's corners are (see above)
            corner.setTail(corner.getHead());
        box.collider.setProp(1, 0.4f);
        box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
        box.place(tilted(0.0f, QmPoint3(10.1f - 3.4f, 50.0f - c.shortBy - 7.5f, 2.0f)), QmPoint3(0.0f, c.speed, 0.0f),
                  QmPoint3());
        join(box);
        float slowest = c.speed;
        for (int t = 0; t < c.ticks; ++t) {
            step();
            slowest = std::min(slowest, box.worldVelocity().y);
        }
        EXPECT_GT(slowest, 0.97f * c.speed) << "ft/s along the wall: struck by the face it left through";
        EXPECT_GT(box.cornerWorld(3).y, 50.0f) << "the front corners past the wall's end";
        bodies.clear();
    }
}

} // namespace

namespace {

// A body narrower at its nose than at its tail, as a dragster is (its nose 2.4 ft wide, its
// rear wheels 5.6 ft), sliding at 200 mph along a wall a foot thick (x 10 to 11 ft) that ends at
// y = 50 ft, yawed 2 degrees toward it with its rear corners at the face and its nose 1.1 ft
// clear of it. The wall's end passes beside the nose: nothing of the body meets it. Tested
// against the rectangle round the probe points, the end was struck by the rectangle's empty
// front corner, head-on: a dragster running along the left wall at 354 mph was stopped at the
// wall's end to 27 mph in one step and rolled.
class TaperedBodyPastAWallsEndWorld : public DropWorld {
public:
    void addScenery(QmNode& scene) override {
        scene.AddChild(CollisionFixture::makeBoxShape(QmPoint3(10.0f, -300.0f, 0.0f), QmPoint3(11.0f, 50.0f, 4.0f)));
    }
};

TEST_F(TaperedBodyPastAWallsEndWorld, ItsNosePassesTheWallsEndWithoutAStrike) {
    BoxBody& box = this->box(QmPoint3(2.8f, 7.5f, 0.75f), 100.0f);
    box.gravity = false;  // clear of the ground: only the wall is met
    for (auto& corner : box.corners) {
        QmPoint3 p = corner.getHead();
        if (p.y > 0.0f)
            p.x *= 1.2f / 2.8f;  // the nose
        corner.setHead(p);
        corner.setTail(p);  // probe points, as a car's corners are
    }
    box.collider.setProp(1, 0.4f);
    box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
    // Yawed toward the wall by 2 degrees (world = body x R: the rows are the body's axes).
    const float s = std::sin(2.0f / 57.29578f), c = std::cos(2.0f / 57.29578f);
    VykMath::Matrix4x3 pose;
    pose.m[0][0] = c, pose.m[0][1] = -s, pose.m[0][2] = 0.0f;
    pose.m[1][0] = s, pose.m[1][1] = c, pose.m[1][2] = 0.0f;
    pose.m[2][0] = 0.0f, pose.m[2][1] = 0.0f, pose.m[2][2] = 1.0f;
    pose.setTranslation(QmPoint3(10.0f - 0.02f - 2.8f * c + 7.5f * s, 50.0f - 10.0f - 7.5f * c, 2.0f));
    const float speed = 293.3f;  // ft/s, along the wall
    box.place(pose, QmPoint3(0.0f, speed, 0.0f), QmPoint3());
    join(box);
    ASSERT_NEAR(box.cornerWorld(1).x, 9.98f, 0.001f) << "the rear right corner at the face";
    ASSERT_NEAR(box.cornerWorld(3).x, 8.90f, 0.01f) << "the nose's right corner clear of it";
    float slowest = speed;
    for (int t = 0; t < 8; ++t) {  // the nose is past the wall's end after 2 ticks
        step();
        slowest = std::min(slowest, box.worldVelocity().y);
    }
    EXPECT_GT(slowest, 0.97f * speed) << "ft/s along the wall: struck by the wall's end";
    EXPECT_GT(box.pose().getTranslation().y, 50.0f) << "past the wall's end";
}

} // namespace

namespace {

// A wall a foot thick (x 10 to 11 ft) that starts at y = 50 ft, as a stretch of the left wall
// does past an opening, and the box running at 200 mph along the wall's line with its right
// corners a little past it, as a car that slid along the wall before the opening drifts there,
// still drifting toward it or not. Its front corner meets the start of the wall a fraction of a
// foot from the wall's line while running along it: the box meets the wall's face and slides
// on along it, going no deeper. Met head-on, the end face stopped a funny car at 330 mph to 6
// mph in three steps and rolled it.
class WallStartAlongItsLineWorld : public DropWorld {
public:
    void addScenery(QmNode& scene) override {
        scene.AddChild(CollisionFixture::makeBoxShape(QmPoint3(10.0f, 50.0f, 0.0f), QmPoint3(11.0f, 300.0f, 4.0f)));
    }
};

TEST_F(WallStartAlongItsLineWorld, ABoxRunningAlongTheLineIsSetOntoTheFaceAndSlidesOn) {
    const struct {
        float overlap;  // ft past the wall's line
        float drift;    // ft/s toward the wall
    } cases[] = {{0.03f, 0.0f}, {0.2f, 0.0f}, {0.03f, 3.0f}, {0.2f, 3.0f}};
    for (const auto& [overlap, drift] : cases) {
        SCOPED_TRACE(std::to_string(overlap) + " ft past the line, drifting at " + std::to_string(drift) + " ft/s");
        BoxBody& box = this->box(QmPoint3(3.4f, 7.5f, 0.75f), 100.0f);
        box.gravity = false;  // clear of the ground: only the wall is met
        for (auto& corner : box.corners)  // probe points, as a car's corners are (see above)
            corner.setTail(corner.getHead());
        box.collider.setProp(1, 0.4f);
        box.body.setSlopeLimit(QmPoint3(0.0f, 0.0f, 1.0f), 0.70710678f, 0.70710678f, 3);
        const float speed = 293.3f;  // ft/s
        // Placed so that the drift brings the corners to the overlap as the front one meets the
        // wall's start (two steps on).
        const float x = 10.0f + overlap - drift * 2.0f * CollisionRig::kStep - 3.4f;
        box.place(tilted(0.0f, QmPoint3(x, 50.0f - 10.0f - 7.5f, 2.0f)), QmPoint3(drift, speed, 0.0f), QmPoint3());
        join(box);
        float slowest = speed;
        for (int t = 0; t < 12; ++t) {
            step();
            slowest = std::min(slowest, box.worldVelocity().y);
        }
        EXPECT_GT(slowest, 0.9f * speed) << "ft/s along the wall: stopped by its start";
        float reach = -1e9f;
        for (int c = 0; c < 8; ++c)
            reach = std::max(reach, box.cornerWorld(c).x);
        EXPECT_LT(reach, 10.0f + overlap + 0.005f) << "a corner deeper behind the wall's face";
        EXPECT_LT(box.worldVelocity().x, 0.5f) << "ft/s on into the wall";
        EXPECT_GT(box.worldVelocity().x, -10.0f) << "ft/s across: thrown off the wall";
        bodies.clear();
    }
}

} // namespace
