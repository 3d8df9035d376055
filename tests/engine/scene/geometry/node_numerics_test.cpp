// Scene-graph numerics under rotation and non-unit scale, against transforms composed in double
// precision here: a child's world transform under a rotated, scaled parent, the geometry's world
// bound, the stored model bound, the BSP node's world plane and the switch node's bound.

#include <cmath>

#include "engine/scene/qm_bsp_node.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_switch_node.h"
#include "engine/scene/test_controller.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {

struct M3 {
    double a[3][3];
};
struct V3 {
    double x, y, z;
};

M3 FromMatrix(const QmMatrix3x3& m) {
    M3 k;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) k.a[r][c] = m.GetEntry(r, c);
    }
    return k;
}
M3 Mul(const M3& p, const M3& q) {
    M3 k{};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            for (int i = 0; i < 3; i++) k.a[r][c] += p.a[r][i] * q.a[i][c];
        }
    }
    return k;
}
V3 Mul(const M3& m, const V3& v) {
    return {m.a[0][0] * v.x + m.a[0][1] * v.y + m.a[0][2] * v.z,
            m.a[1][0] * v.x + m.a[1][1] * v.y + m.a[1][2] * v.z,
            m.a[2][0] * v.x + m.a[2][1] * v.y + m.a[2][2] * v.z};
}
V3 MulT(const M3& m, const V3& v) {
    return {m.a[0][0] * v.x + m.a[1][0] * v.y + m.a[2][0] * v.z,
            m.a[0][1] * v.x + m.a[1][1] * v.y + m.a[2][1] * v.z,
            m.a[0][2] * v.x + m.a[1][2] * v.y + m.a[2][2] * v.z};
}
V3 Of(const QmPoint3& p) { return {p.x, p.y, p.z}; }
V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Scale(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Distance(const V3& a, const QmPoint3& b) {
    const V3 d = Sub(a, Of(b));
    return std::sqrt(Dot(d, d));
}

QmMatrix3x3 Rotation(float x, float y, float z) {
    QmMatrix3x3 k;
    k.FromEulerAnglesXYZ(x, y, z);
    return k;
}

// World = parent o local: scale, rotation and translation composed in double.
struct DoubleXform {
    M3 r;
    double s;
    V3 t;
    V3 Apply(const V3& p) const { return Add(Scale(Mul(r, p), s), t); }
    DoubleXform Then(const QmMatrix3x3& kR, float fS, const QmPoint3& kT) const {
        return {Mul(r, FromMatrix(kR)), s * fS, Add(t, Scale(Mul(r, Of(kT)), s))};
    }
};

}  // namespace

TEST(QmNodeNumerics, ChildUnderRotatedScaledParentComposesScaleRotationAndTranslation) {
    const QmMatrix3x3 kR0 = Rotation(0.3f, -1.1f, 0.7f), kR1 = Rotation(-0.4f, 0.2f, 2.0f);
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->SetRotate(kR0);
    spRoot->SetScale(2.5f);
    spRoot->SetTranslate(QmPoint3(10, -4, 3));
    QmNode* pkChild = new QmNode;
    pkChild->SetRotate(kR1);
    pkChild->SetScale(0.4f);
    pkChild->SetTranslate(QmPoint3(1, 2, -3));
    QmTriShape* pkShape = MakeShape({{0, 0, 0}, {3, 0, 0}, {0, 2, 1}, {1, 1, 4}}, {0, 1, 2, 0, 2, 3});
    pkShape->SetTranslate(QmPoint3(-1, 0.5f, 2));
    pkChild->AddChild(pkShape);
    spRoot->AddChild(pkChild);
    spRoot->UpdateDown(0.0f, true);

    const DoubleXform kRoot{FromMatrix(kR0), 2.5, {10, -4, 3}};
    const DoubleXform kChild = kRoot.Then(kR1, 0.4f, QmPoint3(1, 2, -3));
    EXPECT_NEAR(pkChild->GetWorldScale(), kChild.s, 1e-6);
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) EXPECT_NEAR(pkChild->GetWorldRotate().GetEntry(r, c), kChild.r.a[r][c], 1e-5);
    }
    EXPECT_LT(Distance(kChild.t, pkChild->GetWorldTranslate()), 1e-4);

    // Every vertex, moved by the composed transform, lies in the shape's world bound, and the
    // bound is no larger than the vertex spread allows.
    const DoubleXform kShape = kChild.Then(QmMatrix3x3::Identity, 1.0f, QmPoint3(-1, 0.5f, 2));
    const QmBoundSphere& kBound = pkShape->GetWorldBound();
    double fFarthest = 0.0;
    for (const QmPoint3& v : {QmPoint3(0, 0, 0), QmPoint3(3, 0, 0), QmPoint3(0, 2, 1), QmPoint3(1, 1, 4)}) {
        const double d = Distance(kShape.Apply(Of(v)), kBound.m_kCenter);
        EXPECT_LE(d, kBound.m_fRadius * (1 + 1e-5) + 1e-5);
        fFarthest = std::fmax(fFarthest, d);
    }
    EXPECT_GT(fFarthest, 0.5 * kBound.m_fRadius);
    // The root's bound holds the shape's.
    EXPECT_LE(Distance(Of(kBound.m_kCenter), spRoot->GetWorldBound().m_kCenter) + kBound.m_fRadius,
              spRoot->GetWorldBound().m_fRadius * (1 + 1e-5) + 1e-5);

    // The stored model bound is the world bound moved back by the inverse world transform.
    pkChild->StoreModelBound();
    const QmBoundSphere& kWorld = pkChild->GetWorldBound();
    const V3 kBack = Scale(MulT(kChild.r, Sub(Of(kWorld.m_kCenter), kChild.t)), 1.0 / kChild.s);
    EXPECT_LT(Distance(kBack, pkChild->GetModelBound().m_kCenter), 1e-4);
    EXPECT_NEAR(pkChild->GetModelBound().m_fRadius, kWorld.m_fRadius / kChild.s, 1e-4);
}

TEST(QmNodeNumerics, BspWorldPlaneFollowsRotationScaleAndTranslation) {
    const QmMatrix3x3 kR = Rotation(0.9f, 0.1f, -0.6f);
    QmRef<QmBSPNode> spNode = new QmBSPNode;
    spNode->SetModelPlane(QmPlane(QmPoint3(0, 0.6f, 0.8f), 1.5f));
    spNode->SetRotate(kR);
    spNode->SetScale(3.0f);
    spNode->SetTranslate(QmPoint3(2, -1, 5));
    spNode->UpdateDown(0.0f, true);
    // A point on the model plane, moved to the world, lies on the world plane.
    const DoubleXform k{FromMatrix(kR), 3.0, {2, -1, 5}};
    const V3 n = Mul(k.r, V3{0, 0.6, 0.8});
    const QmPlane& kWorld = spNode->GetWorldPlane();
    EXPECT_LT(Distance(n, kWorld.m_kNormal), 1e-5);
    for (const V3& p : {V3{0, 1.5 * 0.6, 1.5 * 0.8}, V3{4, 2.5, 0}, V3{-3, -0.5, 2.25}}) {
        const V3 w = k.Apply(p);
        EXPECT_NEAR(Dot(n, w), kWorld.m_fConstant, 1e-4);
    }
}

TEST(QmNodeNumerics, SwitchNodeTakesTheBoundOfItsActiveChild) {
    QmRef<QmSwitchNode> spSwitch = new QmSwitchNode;
    QmTriShape* pkNear = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmTriShape* pkFar = MakeShape({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2});
    pkFar->SetTranslate(QmPoint3(50, 0, 0));
    spSwitch->AddChild(pkNear);
    spSwitch->AddChild(pkFar);
    spSwitch->SetScale(2.0f);
    for (int iActive : {1, 0}) {
        spSwitch->SetActiveIndex(iActive);
        spSwitch->UpdateDown(0.0f, true);
        const QmBoundSphere& kChild = (iActive ? static_cast<QmAVObject*>(pkFar) : pkNear)->GetWorldBound();
        EXPECT_EQ(spSwitch->GetWorldBound().m_kCenter, kChild.m_kCenter) << iActive;
        EXPECT_EQ(spSwitch->GetWorldBound().m_fRadius, kChild.m_fRadius) << iActive;
    }
}

TEST(QmNodeNumerics, RigidUpdateMovesTheStoredModelBoundWithARotatedScaledNode) {
    // An animated node over a shape, under a rotated, scaled root: once its model bound is
    // stored, the rigid update moves that bound with the node instead of rebuilding it.
    const QmMatrix3x3 kR0 = Rotation(-0.6f, 0.9f, 0.2f);
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->SetRotate(kR0);
    spRoot->SetScale(1.5f);
    spRoot->SetTranslate(QmPoint3(-2, 7, 1));
    QmNode* pkMoving = new QmNode;
    QmTriShape* pkShape = MakeShape({{0, 0, 0}, {4, 0, 0}, {0, 3, 1}, {2, 2, 5}}, {0, 1, 2, 0, 2, 3});
    pkShape->SetTranslate(QmPoint3(1, -1, 0.5f));
    pkMoving->AddChild(pkShape);
    spRoot->AddChild(pkMoving);
    QmTestController* pkController = new QmTestController(true);
    pkController->SetTarget(pkMoving);
    spRoot->UpdateDown(0.0f, true);
    pkMoving->StoreModelBound();
    bool bNeeds = false;
    bool bRigid = true;
    spRoot->ComputeUpdateFlags(bNeeds, false, bRigid);
    ASSERT_EQ(pkMoving->GetFlags() & 0x80, 0x80) << "the moving node is updated rigidly";
    const QmBoundSphere kModel = pkMoving->GetModelBound();
    const int iUpdates = pkController->m_iUpdates;

    // The node moves to a new rotation, scale and place; only the rigid update runs.
    const QmMatrix3x3 kR1 = Rotation(1.2f, -0.3f, 0.8f);
    pkMoving->SetRotate(kR1);
    pkMoving->SetScale(0.6f);
    pkMoving->SetTranslate(QmPoint3(3, -1, 2));
    spRoot->UpdateAnimated(1.0f);
    EXPECT_EQ(pkController->m_iUpdates, iUpdates + 1);

    const DoubleXform kNode = DoubleXform{FromMatrix(kR0), 1.5, {-2, 7, 1}}.Then(kR1, 0.6f, QmPoint3(3, -1, 2));
    EXPECT_NEAR(pkMoving->GetWorldScale(), kNode.s, 1e-6);
    EXPECT_LT(Distance(kNode.t, pkMoving->GetWorldTranslate()), 1e-4);
    const QmBoundSphere& kWorld = pkMoving->GetWorldBound();
    EXPECT_LT(Distance(kNode.Apply(Of(kModel.m_kCenter)), kWorld.m_kCenter), 1e-4);
    EXPECT_NEAR(kWorld.m_fRadius, kModel.m_fRadius * kNode.s, 1e-4);
    // And the moved bound holds the shape where the new transform puts it.
    const DoubleXform kShape = kNode.Then(QmMatrix3x3::Identity, 1.0f, QmPoint3(1, -1, 0.5f));
    for (const QmPoint3& v : {QmPoint3(0, 0, 0), QmPoint3(4, 0, 0), QmPoint3(0, 3, 1), QmPoint3(2, 2, 5)}) {
        EXPECT_LE(Distance(kShape.Apply(Of(v)), kWorld.m_kCenter), kWorld.m_fRadius * (1 + 1e-5) + 1e-5);
    }
}
