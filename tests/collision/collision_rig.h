#pragma once
// A small world for the analyzer tests: flat ground, a clock under a fake master clock, and box
// bodies with a probe point at each corner, moved by a gravity-only motion written here from
// first principles (the test's own integrator, not the collision code's).

#include "collision/analyzer_numerics.h"
#include "collision/collider.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/skeleton_volume.h"
#include "collision_scene_fixture.h"
#include "core/time/timer_tree_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace CollisionRig {

constexpr float kGravity = 32.174f;  // ft/s²
constexpr float kStep = 1.0f / 60.0f;

struct BoxBody {
    // Declared so that the body goes first and the pieces it refers to after it.
    QmRef<QmNode> node = new QmNode;
    VykCollision::Detection::LineSeg corners[8];
    VykCollision::Detection::SkeletonVolume volume;
    VykCollision::Detection::Isector isector;
    VykCollision::Collider collider;
    VykCollision::ActiveRCBody body;
    QmPoint3 half;
    float mass = 0.0f;  // slug
    QmPoint3 inertia;   // slug ft², body axes
    bool gravity = true;

    BoxBody(const QmPoint3& halfExtents, float massSlugs) : half(halfExtents), mass(massSlugs) {
        for (int i = 0; i < 8; ++i) {
            const QmPoint3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            corners[i] = VykCollision::Detection::LineSeg(corner, QmPoint3());
            volume.addSegment(&corners[i]);
        }
        isector.setVolume(&volume);
        collider.setIsector(&isector);
        body.setSceneObject(node);
        body.addCollider(&collider);
        QmBox box;
        box.m_afExtent[0] = half.x;
        box.m_afExtent[1] = half.y;
        box.m_afExtent[2] = half.z;
        body.setBox(box);
        body.setProperty(1, half.Length());
        // A solid box: I = m (b² + c²) / 3 with half extents.
        inertia = QmPoint3(mass * (half.y * half.y + half.z * half.z) / 3.0f,
                           mass * (half.x * half.x + half.z * half.z) / 3.0f,
                           mass * (half.x * half.x + half.y * half.y) / 3.0f);
        body.setProperty(13, 1.0f / mass);
        body.setVector(14, QmPoint3(1.0f / inertia.x, 1.0f / inertia.y, 1.0f / inertia.z));
    }

    void place(const VykMath::Matrix4x3& pose, const QmPoint3& worldVelocity, const QmPoint3& spin) {
        body.setTransform(3, pose);
        body.setVector(4, rotateInto(worldVelocity, pose));
        body.setVector(5, spin);
        body.resetHistory();
    }

    static QmPoint3 rotateInto(const QmPoint3& world, const VykMath::Matrix3x3& r) {
        // world = body × R, so body = world × Rᵀ: the dot products with the rows.
        return {world.x * r.m[0][0] + world.y * r.m[0][1] + world.z * r.m[0][2],
                world.x * r.m[1][0] + world.y * r.m[1][1] + world.z * r.m[1][2],
                world.x * r.m[2][0] + world.y * r.m[2][1] + world.z * r.m[2][2]};
    }
    static QmPoint3 rotateOut(const QmPoint3& local, const VykMath::Matrix3x3& r) {
        return {local.x * r.m[0][0] + local.y * r.m[1][0] + local.z * r.m[2][0],
                local.x * r.m[0][1] + local.y * r.m[1][1] + local.z * r.m[2][1],
                local.x * r.m[0][2] + local.y * r.m[1][2] + local.z * r.m[2][2]};
    }

    VykMath::Matrix4x3 pose() const {
        VykMath::Matrix4x3 p;
        body.getTransform(3, p);
        return p;
    }
    QmPoint3 worldVelocity() const {
        QmPoint3 v;
        body.getVector(4, v);
        return rotateOut(v, pose());
    }
    QmPoint3 spin() const {
        QmPoint3 w;
        body.getVector(5, w);
        return w;
    }
    QmPoint3 cornerWorld(int i) const {
        const VykMath::Matrix4x3 p = pose();
        return rotateOut(corners[i].getHead(), p) + p.getTranslation();
    }
    // Kinetic plus potential energy (ft·lbf, z = 0 the zero of height).
    float energy() const {
        const QmPoint3 v = worldVelocity();
        const QmPoint3 w = spin();
        return 0.5f * mass * (v * v) +
               0.5f * (inertia.x * w.x * w.x + inertia.y * w.y * w.y + inertia.z * w.z * w.z) +
               mass * kGravity * pose().t[2];
    }

    // The motion's pass 1: gravity, then a semi-implicit step of the pose (rotation about the
    // body-axis spin, translation by the new velocity).
    void integrate(float dt) {
        VykMath::Matrix4x3 p = pose();
        QmPoint3 v = worldVelocity();
        if (gravity)
            v.z -= kGravity * dt;
        const QmPoint3 w = spin();
        const float rate = w.Length();
        if (rate > 0.0f) {
            VykMath::Matrix3x3 turn;
            turn.setAxisAngle(w / rate, std::cos(rate * dt), std::sin(rate * dt));
            VykMath::Matrix3x3 rotated;
            turn.multiply(p, rotated);
            p.assign(rotated);
            p.orthonormalize();
        }
        p.setTranslation(p.getTranslation() + v * dt);
        body.setTransform(3, p);
        body.setVector(4, rotateInto(v, p));
        const QmPoint3 position = p.getTranslation();
        body.setQueryCircle(position.x, position.y, 2.0f * half.Length() + v.Length() * dt + 1.0f);
    }
};

class World : public TimerTreeTest {
public:
    void SetUp() override {
        TimerTreeTest::SetUp();
        clock = VykTime::TimerFactory::createClock(master.get());
        ground = new QmNode;
        ground->AddChild(CollisionFixture::makeQuad(-200.0f, -200.0f, 200.0f, 200.0f, 0.0f));
        addScenery(*ground);
        ground->UpdateBranch(0.0f, false);
        analyzer = std::make_unique<VykCollision::S2BCollisionAnalyzer>();
        analyzer->setStaticScene(ground);
        analyzer->setClock(clock);
        master->start();
        clock->start();
    }
    void TearDown() override {
        bodies.clear();
        analyzer.reset();
        ground = nullptr;
        TimerTreeTest::TearDown();
    }

    // More static geometry beside the ground, laid before the analyzer takes the scene.
    virtual void addScenery(QmNode& scene) { (void)scene; }

    BoxBody& addBox(const QmPoint3& half, float mass) {
        bodies.push_back(std::make_unique<BoxBody>(half, mass));
        return *bodies.back();
    }
    void attach(BoxBody& box) { box.body.setAnalyzer(analyzer.get()); }

    void tick() {
        for (auto& box : bodies)
            box->integrate(kStep);
        master->advance(kStep);
        analyzer->analyze();
    }

    VykTime::Clock* clock = nullptr;
    QmRef<QmNode> ground;
    std::unique_ptr<VykCollision::S2BCollisionAnalyzer> analyzer;
    std::vector<std::unique_ptr<BoxBody>> bodies;
};

} // namespace CollisionRig
