/*
 * Checks a Camera through the engine objects behind it: a QmCamera for the lens and a parent
 * QmNode that carries the placement. Each test sets values through the Camera or the nodes, then
 * reads frustum, parent links or world vectors back from the engine side, so a value the wrapper
 * merely remembers cannot pass for one that took effect. Distances exist twice, as requested and
 * as applied, and the tests compare both. World vectors are read after the branch has been updated
 * from the attach node down. The last test covers the adapter that presents a node as a target
 * with an optional offset.
 */
#include "graphics/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VykGraphics::Camera;

// Restores the engine's minimum near distance a test changes.
struct NearLimitGuard {
    // Copied when the guard is constructed, so the guard must be declared before the first write
    // to NearLimit. The value is static, and without the destructor a changed limit would carry
    // over into later tests.
    float saved = QmCamera::NearLimit;
    ~NearLimitGuard() { QmCamera::NearLimit = saved; }
};

// The absolute tolerance of 1e-5 is needed because the quarter turns below use a float value of
// pi, which leaves tiny remainders where exact zeros are expected.
void expectPoint(const QmPoint3& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

} // namespace

TEST(Camera, DefaultOrientationHasItsFixedAxisRows) {
    const QmMatrix3x3 m = Camera::defaultOrientation();
    // Read by columns, with world = R p, local x goes to (0, 1, 0), local y to (0, 0, 1) and local
    // z to (1, 0, 0). The camera therefore looks along its parent's y, with up along z and right
    // along x.
    const float rows[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m(r, c), rows[r][c], 1e-6f) << r << "," << c;
}

TEST(Camera, ConstructionGivesSixtyDegreesAndTheNearRule) {
    Camera camera;
    const QmCamera::Frustum& f = camera.getQmCamera()->GetFrustum();
    // Half of the 60 degree angle gives the right edge. The top is three quarters of it, about
    // 0.433, so the angle is the horizontal one.
    const float t = 0.5773502692f;  // tan 30°
    EXPECT_NEAR(f.m_fRight, t, 1e-6f);
    EXPECT_NEAR(f.m_fLeft, -t, 1e-6f);
    EXPECT_NEAR(f.m_fTop, 0.75f * t, 1e-6f);
    EXPECT_NEAR(f.m_fBottom, -0.75f * t, 1e-6f);
    EXPECT_FLOAT_EQ(f.m_fFar, 10000.0f);
    EXPECT_FLOAT_EQ(f.m_fNear, 1.0f) << "far / 10,000 beats the requested 0.01";
    // The Camera keeps the distance that was asked for, although the frustum received 1.0.
    EXPECT_FLOAT_EQ(camera.getNear(), 0.01f);
    EXPECT_STREQ(camera.getQmCamera()->NameString(), "Camera::_qmCameraSPtr");
    ASSERT_NE(camera.getParentNode(), nullptr);
    EXPECT_STREQ(camera.getParentNode()->NameString(), "Camera::_parentNodeSPtr");
    EXPECT_EQ(camera.getQmCamera()->GetParent(), camera.getParentNode());
    EXPECT_EQ(camera.getMovableNode(), camera.getParentNode());
}

TEST(Camera, NearRuleTable) {
    NearLimitGuard guard;
    struct Case {
        float limit, nearAsked, farAsked, nearGot;
    };
    // The applied near distance is the largest of the request, the limit and far / 10,000. In the
    // second row 500 / 10,000 = 0.05 is below the limit, so 0.1 wins; in the last, request and
    // quotient are both 0.000001 and the limit 0.00001 wins.
    const Case cases[] = {
        {0.1f, 0.01f, 10000.0f, 1.0f},     // far / 10,000
        {0.1f, 0.01f, 500.0f, 0.1f},       // the engine's minimum
        {0.1f, 5.0f, 500.0f, 5.0f},        // as asked
        {0.00001f, 0.0001f, 1.0f, 0.0001f},
        {0.00001f, 0.00001f, 1.0f, 0.0001f},  // 1 / 10,000
        {0.00001f, 0.000001f, 0.01f, 0.00001f},
    };
    for (const Case& c : cases) {
        // Set before the camera is built, so that construction and setNearFar both run under the
        // case's limit.
        QmCamera::NearLimit = c.limit;
        Camera camera;
        camera.setNearFar(c.nearAsked, c.farAsked);
        EXPECT_FLOAT_EQ(camera.getQmCamera()->GetFrustum().m_fNear, c.nearGot) << c.nearAsked << " " << c.farAsked;
        EXPECT_FLOAT_EQ(camera.getQmCamera()->GetFrustum().m_fFar, c.farAsked);
        EXPECT_FLOAT_EQ(camera.getNear(), c.nearAsked);
        EXPECT_FLOAT_EQ(camera.getFar(), c.farAsked);
    }
}

TEST(Camera, FieldOfViewRoundTripsAndKeepsDepths) {
    Camera camera;
    // 800 / 10,000 = 0.08 is below 2, so the request passes unchanged. Both depths differ from the
    // construction values, so a field of view change that reset them would show.
    camera.setNearFar(2.0f, 800.0f);
    struct Case {
        float degrees, right;
    };
    const Case cases[] = {{60.0f, 0.5773503f}, {90.0f, 1.0f}, {30.0f, 0.2679492f}};
    for (const Case& c : cases) {
        camera.setFieldOfView(c.degrees);
        const QmCamera::Frustum& f = camera.getQmCamera()->GetFrustum();
        EXPECT_NEAR(f.m_fRight, c.right, 1e-6f);
        EXPECT_NEAR(f.m_fTop, 0.75f * c.right, 1e-6f);
        EXPECT_NEAR(camera.getFieldOfView(), c.degrees, 1e-4f);
        EXPECT_FLOAT_EQ(f.m_fNear, 2.0f);
        EXPECT_FLOAT_EQ(camera.getNear(), 2.0f);
        EXPECT_FLOAT_EQ(camera.getFar(), 800.0f);
    }
}

TEST(Camera, LooksAlongItsParentsYAxisThroughARotatedAttachNode) {
    Camera camera;
    QmRef<QmNode> car = new QmNode();
    // The car turned 90° about z (x goes to y, y to -x) and moved; the camera node scaled by 2.
    QmMatrix3x3 turn;
    turn.MakeZRotation(3.14159265f / 2.0f);
    car->SetRotate(turn);
    car->SetTranslate(QmPoint3(10.0f, 20.0f, 0.0f));
    camera.attach(car, 0);
    camera.getParentNode()->SetTranslate(QmPoint3(1.0f, 0.0f, 3.0f));
    camera.getParentNode()->SetScale(2.0f);
    // Comes after the last local change, because the world getters below are read with no further
    // update.
    car->UpdateBranch(0.0f, true);
    QmCamera* engine = camera.getQmCamera();
    // Parent y (forward) seen in the world: turn * (0, 1, 0) = (-1, 0, 0) for this engine's
    // column form (world = R p).
    const QmPoint3 forward = turn * QmPoint3(0.0f, 1.0f, 0.0f);
    const QmPoint3 right = turn * QmPoint3(1.0f, 0.0f, 0.0f);
    expectPoint(engine->GetWorldDirection(), forward.x, forward.y, forward.z);
    expectPoint(engine->GetWorldUpVector(), 0.0f, 0.0f, 1.0f);
    expectPoint(engine->GetWorldRightVector(), right.x, right.y, right.z);
    // turn * (1, 0, 3) is (0, 1, 3), so the camera stands at (10, 21, 3). The node's scale of 2
    // does not enter, since it applies below the node and not to the node's own translation.
    const QmPoint3 offset = turn * QmPoint3(1.0f, 0.0f, 3.0f);
    expectPoint(engine->GetWorldLocation(), 10.0f + offset.x, 20.0f + offset.y, offset.z);
}

TEST(Camera, AttachBySlotReplacesAndDetachLeavesTheNode) {
    Camera camera;
    QmRef<QmNode> host = new QmNode();
    QmRef<QmNode> old = new QmNode();
    for (int i = 0; i < 4; ++i)
        host->AddChild(i == 3 ? static_cast<QmAVObject*>(old) : new QmNode());
    // The reference held in old keeps that node alive once the host lets go of it, so its parent
    // can still be queried.
    camera.attach(host, 3);
    EXPECT_EQ(host->GetAt(3), camera.getParentNode());
    EXPECT_EQ(old->GetParent(), nullptr) << "the child in slot 3 is released";
    EXPECT_EQ(camera.getAttachNode(), host.Get());

    QmRef<QmNode> other = new QmNode();
    camera.attach(other, 0);
    EXPECT_EQ(other->GetAt(0), camera.getParentNode());
    EXPECT_EQ(host->GetAt(3), nullptr) << "moved away from the old attach node";
    camera.attach(nullptr, 0);
    EXPECT_EQ(camera.getParentNode()->GetParent(), nullptr);
    EXPECT_EQ(camera.getAttachNode(), nullptr);
}

TEST(Camera, WrappingASceneCameraKeepsItsPlace) {
    QmRef<QmNode> scene = new QmNode();
    QmRef<QmCamera> found = new QmCamera();
    scene->AddChild(found);
    // Wrapping puts the new parent node between the scene and the camera that was found, so the
    // camera stays in the scene one level deeper.
    Camera camera(found);
    EXPECT_EQ(found->GetParent(), camera.getParentNode());
    EXPECT_EQ(camera.getParentNode()->GetParent(), scene.Get());
    EXPECT_FLOAT_EQ(camera.getNear(), 0.0f);
}

TEST(Camera, TargetAdapterAddsTheRotatedOffset) {
    QmRef<QmNode> car = new QmNode();
    QmMatrix3x3 turn;
    turn.MakeZRotation(3.14159265f / 2.0f);
    car->SetRotate(turn);
    car->SetTranslate(QmPoint3(5.0f, 0.0f, 0.0f));
    car->UpdateBranch(0.0f, true);
    VykGraphics::TargetAdapter<QmNode> target(car);
    QmPoint3 out;
    expectPoint(target.getPosition(out), 5.0f, 0.0f, 0.0f);
    target.useOffset = true;
    target.offset = QmPoint3(1.0f, 0.0f, 2.5f);  // 1 ft forward of the origin in x, 2.5 ft up
    // The quarter turn takes (1, 0, 2.5) to (0, 1, 2.5), so the target lies at (5, 1, 2.5).
    const QmPoint3 rotated = turn * target.offset;
    expectPoint(target.getPosition(out), 5.0f + rotated.x, rotated.y, 2.5f);
    // Addresses are compared: the adapter hands out the node's own world rotation, not a copy, so
    // the pointer is good no longer than the node.
    EXPECT_EQ(target.getOrientation(), &car->GetWorldRotate());
}
