// Switch, level-of-detail, flip-book, billboard, BSP and collision-switch nodes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_bsp_node.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_collision_switch.h"
#include "engine/scene/qm_flt_animation_node.h"
#include "engine/scene/qm_lod_node.h"
#include "engine/scene/qm_pick_request.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_switch_node.h"

namespace {
// A leaf that counts its updates and draws.
class QmCountingLeaf : public QmAVObject {
public:
    bool HasWorldBound() const override { return true; }
    void UpdateDown(float fTime, bool bUpdateControllers) override {
        ++m_iUpdates;
        QmAVObject::UpdateDown(fTime, bUpdateControllers);
    }
    // The sphere ignores the leaf's scale and always has radius 0.5, so expected values follow
    // from positions alone: a leaf at x = 3 reaches 3.5 from the origin.
    void RefitWorldBound() override { m_kWorldBound = QmBoundSphere(m_kWorld.m_kTranslate, 0.5f); }
    void DrawVisible(QmCamera*) override { ++m_iDraws; }
    int m_iUpdates = 0;
    int m_iDraws = 0;
};

// A camera at a point, looking along +x with a frustum wide and deep enough for every test.
struct TestCamera {
    QmCamera kCamera;
    explicit TestCamera(const QmPoint3& kAt) {
        // The camera is a member, not a heap object. This reference, held for the camera's whole
        // life, keeps the count from falling to zero when code under test takes and drops a QmRef
        // to it.
        kCamera.IncRefCount();
        QmCamera::Frustum kFrustum;
        kFrustum.m_fLeft = -100.0f;
        kFrustum.m_fRight = 100.0f;
        kFrustum.m_fTop = 100.0f;
        kFrustum.m_fBottom = -100.0f;
        kFrustum.m_fNear = 0.001f;
        kFrustum.m_fFar = 1000.0f;
        kCamera.SetFrustum(kFrustum);
        kCamera.SetTranslate(kAt);
        // The nodes judge distance and side from the camera's world position, so the local
        // translation has to be carried into the world transform before any test uses the camera.
        kCamera.UpdateWorldTransform();
    }
};

// The node owns the leaves once AddChild has taken them. The returned raw pointers are for reading
// counters only and are valid just as long as the caller keeps the node alive.
std::vector<QmCountingLeaf*> AddLeaves(QmNode* pkNode, int iCount) {
    std::vector<QmCountingLeaf*> kLeaves;
    for (int i = 0; i < iCount; ++i) {
        kLeaves.push_back(new QmCountingLeaf);
        kLeaves.back()->SetTranslate(QmPoint3(5.0f, 0, 0));
        pkNode->AddChild(kLeaves.back());
    }
    return kLeaves;
}
}  // namespace

TEST(QmSwitchNode, NoActiveChildUpdatesAndDrawsNothing) {
    QmRef<QmSwitchNode> spSwitch = new QmSwitchNode;
    auto kLeaves = AddLeaves(spSwitch, 2);
    spSwitch->SetTranslate(QmPoint3(1, 0, 0));
    // No active index has been set, so this relies on a new switch having no child selected.
    spSwitch->UpdateDown(0.0f, true);
    EXPECT_EQ(kLeaves[0]->m_iUpdates + kLeaves[1]->m_iUpdates, 0);
    // The local translation is (1, 0, 0), yet the world translation stays at the origin: with no
    // active child the switch leaves out its own world update as well as its children's.
    EXPECT_EQ(spSwitch->GetWorldTranslate(), QmPoint3());
    TestCamera kView{QmPoint3()};
    spSwitch->DrawVisible(&kView.kCamera);
    EXPECT_EQ(kLeaves[0]->m_iDraws + kLeaves[1]->m_iDraws, 0);
}

TEST(QmSwitchNode, NewlyActiveChildCatchesUpOnceAtItsFirstDraw) {
    QmRef<QmSwitchNode> spSwitch = new QmSwitchNode;
    auto kLeaves = AddLeaves(spSwitch, 2);
    spSwitch->SetActiveIndex(0);
    spSwitch->UpdateDown(1.0f, false);
    EXPECT_EQ(kLeaves[0]->m_iUpdates, 1);
    EXPECT_EQ(kLeaves[1]->m_iUpdates, 0);
    // Changing the index runs no update. Leaf 1 was skipped by the update above, so its world data
    // is still out of date when the first draw reaches it.
    spSwitch->SetActiveIndex(1);
    TestCamera kView{QmPoint3()};
    spSwitch->DrawVisible(&kView.kCamera);
    // The second draw must find leaf 1 already up to date, which gives one update against two
    // draws.
    spSwitch->DrawVisible(&kView.kCamera);
    EXPECT_EQ(kLeaves[1]->m_iUpdates, 1);
    EXPECT_EQ(kLeaves[1]->m_iDraws, 2);
    EXPECT_EQ(kLeaves[0]->m_iDraws, 0);
}

TEST(QmSwitchNode, RemovingTheActiveLastChildLowersTheIndex) {
    QmRef<QmSwitchNode> spSwitch = new QmSwitchNode;
    AddLeaves(spSwitch, 3);
    spSwitch->SetActiveIndex(2);
    // After the removal only slots 0 and 1 exist. An index left at 2 would point past the
    // children, so it has to drop to 1.
    spSwitch->RemoveChildAt(2);
    EXPECT_EQ(spSwitch->GetActiveIndex(), 1);
}

// Computing a world range for every child slot writes past a range table that has fewer
// entries than the node has children.
TEST(QmLODNode, LevelOfDetailNodeWritingPastItsRangeTable) {
    QmRef<QmLODNode> spLod = new QmLODNode;
    auto kLeaves = AddLeaves(spLod, 5);
    const float afRanges[] = {0.0f, 10.0f, 5.0f, 20.0f};
    // The floats are near and far pairs, and the count is in pairs, not floats: child 0 gets 0 to
    // 10 and child 1 gets 5 to 20. Children 2 to 4 have no entry.
    spLod->SetRanges(afRanges, 2);
    spLod->UpdateDown(0.0f, false);
    ASSERT_EQ(spLod->GetRangeCount(), 2u);
    // The world range is stored squared: far 20 at world scale 1 gives 20 * 20 = 400.
    EXPECT_EQ(spLod->GetRange(1).m_fWorldFar2, 400.0f);
    // Children without a range are never chosen.
    TestCamera kFar(QmPoint3(-1000.0f, 0, 0));
    spLod->DrawVisible(&kFar.kCamera);
    EXPECT_EQ(spLod->GetActiveIndex(), -1);
}

TEST(QmLODNode, RangeChoiceByDistanceScaleAndLodAdjust) {
    QmRef<QmLODNode> spLod = new QmLODNode;
    auto kLeaves = AddLeaves(spLod, 2);
    const float afRanges[] = {0.0f, 10.0f, 5.0f, 20.0f};
    spLod->SetRanges(afRanges, 2);
    // This update turns the ranges into world ranges. It has to come after SetRanges and SetScale
    // and before the draw that makes the choice.
    spLod->UpdateDown(0.0f, false);
    struct Case {
        float fDistance;
        float fAdjust;
        int iExpected;
    };
    // The ranges overlap between 5 and 10, and there the later child wins, so distance 7 gives 1
    // and not 0. The adjustment multiplies the distance: 7 x 2 = 14 is still inside 5 to 20, while
    // 11 x 2 = 22 is past both ranges and selects nothing.
    for (const Case& kCase : {Case{7.0f, 1.0f, 1}, Case{3.0f, 1.0f, 0}, Case{25.0f, 1.0f, -1}, Case{7.0f, 2.0f, 1},
                              Case{11.0f, 2.0f, -1}}) {
        // Distance is measured to the node at the origin, not to the leaves at x = 5. From the
        // leaves, the case of 3 would be 8 and would choose child 1 instead of 0.
        TestCamera kView(QmPoint3(-kCase.fDistance, 0, 0));
        kView.kCamera.SetLODAdjust(kCase.fAdjust);
        spLod->DrawVisible(&kView.kCamera);
        EXPECT_EQ(spLod->GetActiveIndex(), kCase.iExpected) << kCase.fDistance << " x" << kCase.fAdjust;
    }
    // A world scale of 2 doubles the ranges: distance 25 now lies in [10, 40).
    QmRef<QmLODNode> spScaled = new QmLODNode;
    AddLeaves(spScaled, 2);
    spScaled->SetRanges(afRanges, 2);
    // Without this scale the same distance of 25 selects no child, as the third case above shows.
    spScaled->SetScale(2.0f);
    spScaled->UpdateDown(0.0f, false);
    TestCamera kView(QmPoint3(-25.0f, 0, 0));
    spScaled->DrawVisible(&kView.kCamera);
    EXPECT_EQ(spScaled->GetActiveIndex(), 1);
}

TEST(QmFltAnimationNode, ChildByTimeWithAndWithoutBounce) {
    QmRef<QmFltAnimationNode> spFlip = new QmFltAnimationNode;
    AddLeaves(spFlip, 4);
    spFlip->SetPeriod(2.0f);
    struct Case {
        bool bBounce;
        float fTime;
        int iExpected;
    };
    // Without bounce each of the four children gets 2.0 / 4 = 0.5 of the period, so 0.6 falls to
    // child 1, and 2.1 wraps to 0.1 and child 0. With bounce the way out and the way back share
    // one period, so each child gets 0.25 per direction: 0.9 is child 3 going out, and 1.5 is 0.5
    // before the end, which is child 2 coming back.
    for (const Case& kCase : {Case{false, 0.3f, 0}, Case{false, 0.6f, 1}, Case{false, 1.9f, 3}, Case{false, 2.1f, 0},
                              Case{true, 1.5f, 2}, Case{true, 0.9f, 3}}) {
        spFlip->SetBounce(kCase.bBounce);
        spFlip->SelectChildAt(kCase.fTime);
        EXPECT_EQ(spFlip->GetActiveIndex(), kCase.iExpected) << kCase.fTime;
    }
    // A zero period cannot be divided into shares. The index is expected to be the 3 that the last
    // case selected; with the period of 2 and bounce still on, time 0.3 would have given 1.
    spFlip->SetPeriod(0.0f);
    spFlip->SelectChildAt(0.3f);
    EXPECT_EQ(spFlip->GetActiveIndex(), 3);
}

TEST(QmBillboardNode, BoundWidensAboutTheOrigin) {
    QmRef<QmBillboardNode> spBillboard = new QmBillboardNode;
    QmCountingLeaf* pkLeaf = new QmCountingLeaf;
    pkLeaf->SetTranslate(QmPoint3(3, 0, 0));
    spBillboard->AddChild(pkLeaf);
    spBillboard->UpdateDown(0.0f, false);
    // The bound is centred on the billboard's own origin and not on the leaf, because the leaf
    // swings around that origin as the node turns. Radius 3 + 0.5 holds it in every orientation.
    EXPECT_EQ(spBillboard->GetWorldBound().m_kCenter, QmPoint3());
    EXPECT_FLOAT_EQ(spBillboard->GetWorldBound().m_fRadius, 3.5f);
}

TEST(QmBillboardNode, OrientationModes) {
    // Rigid: the world rotation's columns become the camera's right, up and direction.
    QmRef<QmBillboardNode> spRigid = new QmBillboardNode;
    spRigid->SetMode(QmBillboardNode::RIGID_FACE_CAMERA);
    spRigid->AddChild(new QmCountingLeaf);
    TestCamera kView(QmPoint3(-10, 0, 0));
    // No update has run on this node, so RotateToCamera has to produce the world rotation by
    // itself.
    spRigid->RotateToCamera(&kView.kCamera);
    EXPECT_EQ(spRigid->GetWorldRotate().GetColumn(0), kView.kCamera.GetWorldRightVector());
    EXPECT_EQ(spRigid->GetWorldRotate().GetColumn(1), kView.kCamera.GetWorldUpVector());
    EXPECT_EQ(spRigid->GetWorldRotate().GetColumn(2), kView.kCamera.GetWorldDirection());
    // About up, with the camera straight above: no turn.
    QmRef<QmBillboardNode> spUp = new QmBillboardNode;
    TestCamera kAbove(QmPoint3(0, 10, 0));
    // No mode is set here, so the default one is under test. The line to the camera runs along the
    // up axis and leaves nothing in the plane across it, so there is no direction to turn toward
    // and the rotation must stay as it was.
    spUp->RotateToCamera(&kAbove.kCamera);
    EXPECT_EQ(spUp->GetWorldRotate(), QmMatrix3x3::Identity);
}

TEST(QmBSPNode, DrawOrderFollowsTheCameraSide) {
    QmRef<QmBSPNode> spBsp = new QmBSPNode;
    auto kLeaves = AddLeaves(spBsp, 2);
    EXPECT_EQ(spBsp->GetArrayCount(), 2u);
    // Normal (1, 0, 0) with constant 0 is the plane x = 0. A camera at x = -10 is therefore on the
    // negative side, reported as 2, and one at x = 10 on the positive side, reported as 1.
    spBsp->SetModelPlane(QmPlane(QmPoint3(1, 0, 0), 0.0f));
    spBsp->UpdateDown(0.0f, false);
    TestCamera kNegative(QmPoint3(-10, 0, 0));
    EXPECT_EQ(spBsp->WhichSide(&kNegative.kCamera), 2);
    TestCamera kPositive(QmPoint3(10, 0, 0));
    EXPECT_EQ(spBsp->WhichSide(&kPositive.kCamera), 1);
    // On the plane, looking along +x (the plane's normal): the positive order.
    TestCamera kOnPlane(QmPoint3(0, 3, 0));
    EXPECT_EQ(spBsp->WhichSide(&kOnPlane.kCamera), 1);
    // A third child does not fit the two slots.
    QmRef<QmCountingLeaf> spThird = new QmCountingLeaf;
    spBsp->AddChild(spThird);
    EXPECT_EQ(spBsp->GetArrayCount(), 2u);
    EXPECT_EQ(spThird->GetParent(), nullptr);
}

TEST(QmSpecialNodes, RoundTripWithTheirOwnFields) {
    QmRef<QmNode> spRoot = new QmNode;
    QmLODNode* pkLod = new QmLODNode;
    const float afRanges[] = {0.0f, 10.0f, 10.0f, 50.0f};
    pkLod->SetRanges(afRanges, 2);
    pkLod->SetLODCenter(QmPoint3(1, 2, 3));
    pkLod->AddChild(new QmNode);
    pkLod->AddChild(new QmNode);
    QmFltAnimationNode* pkFlip = new QmFltAnimationNode;
    pkFlip->SetPeriod(3.0f);
    pkFlip->SetBounce(true);
    QmBSPNode* pkBsp = new QmBSPNode;
    pkBsp->SetModelPlane(QmPlane(QmPoint3(0, 1, 0), 2.0f));
    QmCollisionSwitch* pkCollision = new QmCollisionSwitch;
    pkCollision->SetPropagate(false);
    QmBillboardNode* pkBillboard = new QmBillboardNode;
    pkBillboard->SetMode(QmBillboardNode::ALWAYS_FACE_CAMERA);
    // The order of this list fixes the child indices used below: the LOD node is child 0 and the
    // collision switch is child 3.
    for (QmAVObject* pk : std::initializer_list<QmAVObject*>{pkLod, pkFlip, pkBsp, pkCollision, pkBillboard}) {
        spRoot->AddChild(pk);
    }
    QmStream kSave;
    kSave.InsertTopObject(spRoot);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    QmStream kLoad;
    const bool bLoaded = kLoad.LoadFromMemory(pucBuffer, uiSize);
    // SaveToMemory hands over an array that the caller must delete. Freeing it before the
    // assertion avoids a leak when the load fails, and also means that the loaded objects cannot
    // depend on the buffer.
    delete[] pucBuffer;
    ASSERT_TRUE(bLoaded) << QmStream::LastErrorText();
    QmNode* pkLoaded = static_cast<QmNode*>(kLoad.TopObjectAt(0));
    EXPECT_TRUE(pkLoaded->IsSameAs(spRoot));
    // These two fields are read directly, so the test does not rest on IsSameAs alone to notice a
    // value lost in saving.
    EXPECT_FALSE(static_cast<QmCollisionSwitch*>(pkLoaded->GetAt(3))->GetPropagate());
    EXPECT_EQ(static_cast<QmLODNode*>(pkLoaded->GetAt(0))->GetRange(1).m_fFar, 50.0f);
    QmRef<QmNode> spCopy = static_cast<QmNode*>(spRoot->Duplicate());
    EXPECT_TRUE(spCopy->IsSameAs(spRoot));
}

namespace {
// A leaf of radius 0.5 that files a hit whenever the ray meets its bound.
class QmPickLeaf : public QmCountingLeaf {
public:
    bool Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) override {
        // Counting comes before the bound test, so the counter tells how often the leaf was asked,
        // not how often it was hit. The tests use it to prove which children a walk reached.
        ++m_iPicks;
        if (!RayHitsWorldBound(kOrigin, kDir)) return false;
        QmPickHit* pkHit = new QmPickHit;
        pkHit->m_spObject = this;
        kRequest.m_pkLastHit = pkHit;
        kRequest.AddHit(pkHit);
        return true;
    }
    int m_iPicks = 0;
};

// Leaves at x = 0, 2, 4, ... on the ray from (-10, 0, 0) along +x.
template <class NodeT>
std::vector<QmPickLeaf*> PickScene(NodeT* pkNode, int iCount) {
    std::vector<QmPickLeaf*> kLeaves;
    for (int i = 0; i < iCount; ++i) {
        QmPickLeaf* pkLeaf = new QmPickLeaf;
        pkLeaf->SetTranslate(QmPoint3(2.0f * static_cast<float>(i), 0, 0));
        pkNode->AddChild(pkLeaf);
        kLeaves.push_back(pkLeaf);
    }
    // Picking tests world bounds, so they have to be brought up to date before a ray is cast.
    // Below a switch this reaches only the active child.
    pkNode->UpdateBranch(0.0f, false);
    return kLeaves;
}

const QmPoint3 PICK_ORIGIN(-10, 0, 0);
const QmPoint3 PICK_DIR(1, 0, 0);
}  // namespace

TEST(QmNodePick, NodesWalkTheirChildrenAndHonourTheRequest) {
    QmRef<QmNode> spNode = new QmNode;
    const std::vector<QmPickLeaf*> kLeaves = PickScene(spNode.Get(), 3);
    {
        QmPickRequest kAll;
        EXPECT_TRUE(spNode->Pick(PICK_ORIGIN, PICK_DIR, kAll));
        EXPECT_EQ(kAll.HitCount(), 3u);
    }
    {
        QmPickRequest kMiss;
        // A ray going up from (-10, 0, 0) stays at x = -10, while the node's bound begins near x =
        // -0.5.
        EXPECT_FALSE(spNode->Pick(PICK_ORIGIN, QmPoint3(0, 1, 0), kMiss));
        EXPECT_EQ(kLeaves[0]->m_iPicks, 1);  // the node's bound stopped the walk
    }
    {
        QmPickRequest kFirst;
        kFirst.m_eHitMode = 1;
        kFirst.m_eOrderMode = 1;
        EXPECT_TRUE(spNode->Pick(PICK_ORIGIN, PICK_DIR, kFirst));
        EXPECT_EQ(kFirst.HitCount(), 1u);
        // The count of 1 is left over from the first block, since the leaves keep their counters
        // across all blocks of this test.
        EXPECT_EQ(kLeaves[1]->m_iPicks, 1);  // not asked again after the first hit
    }
    {
        QmPickRequest kBound;
        kBound.m_eTestKind = 0;
        kBound.m_eHitMode = 1;
        EXPECT_TRUE(spNode->Pick(PICK_ORIGIN, PICK_DIR, kBound));
        ASSERT_EQ(kBound.HitCount(), 1u);
        // With test kind 0 the node's own bound is enough: the hit names the node itself, not one
        // of its leaves.
        EXPECT_EQ(kBound.HitAt(0)->m_spObject.Get(), spNode.Get());
        EXPECT_EQ(kBound.m_pkLastHit, kBound.HitAt(0));
        EXPECT_EQ(kBound.HitAt(0)->m_kColor, QmRGBA(0, 0, 0, 0));
    }
    {
        // The cull flag stays set for both requests. Only the one that asks to respect it is
        // refused; the default request still hits the same node.
        spNode->SetAppCulled(true);
        QmPickRequest kCulled;
        kCulled.m_bRespectAppCull = 1;
        EXPECT_FALSE(spNode->Pick(PICK_ORIGIN, PICK_DIR, kCulled));
        QmPickRequest kIgnoring;
        EXPECT_TRUE(spNode->Pick(PICK_ORIGIN, PICK_DIR, kIgnoring));
    }
}

TEST(QmNodePick, SwitchPicksItsActiveChildAndCollisionSwitchCanRefuse) {
    QmRef<QmSwitchNode> spSwitch = new QmSwitchNode;
    const std::vector<QmPickLeaf*> kLeaves = PickScene(spSwitch.Get(), 3);
    QmPickRequest kNone;
    spSwitch->SetActiveIndex(-1);
    EXPECT_FALSE(spSwitch->Pick(PICK_ORIGIN, PICK_DIR, kNone));
    // The setter takes an index with no child behind it, so Pick has to check the range itself and
    // report no hit.
    spSwitch->SetActiveIndex(7);  // past the children
    EXPECT_FALSE(spSwitch->Pick(PICK_ORIGIN, PICK_DIR, kNone));
    spSwitch->SetActiveIndex(1);
    // PickScene updated the scene while no child was active, so leaf 1 has no current bound yet.
    // Without this second update the ray would be tested against old data.
    spSwitch->UpdateBranch(0.0f, false);
    QmPickRequest kActive;
    ASSERT_TRUE(spSwitch->Pick(PICK_ORIGIN, PICK_DIR, kActive));
    ASSERT_EQ(kActive.HitCount(), 1u);
    EXPECT_EQ(kActive.HitAt(0)->m_spObject.Get(), kLeaves[1]);
    EXPECT_EQ(kLeaves[0]->m_iPicks + kLeaves[2]->m_iPicks, 0);

    QmRef<QmCollisionSwitch> spCollision = new QmCollisionSwitch;
    PickScene(spCollision.Get(), 2);
    QmPickRequest kOn;
    EXPECT_TRUE(spCollision->Pick(PICK_ORIGIN, PICK_DIR, kOn));
    spCollision->SetPropagate(false);
    QmPickRequest kOff;
    // The same ray hit this node a moment ago, so the refusal comes from the switch and not from a
    // miss.
    EXPECT_FALSE(spCollision->Pick(PICK_ORIGIN, PICK_DIR, kOff));
    EXPECT_EQ(kOff.HitCount(), 0u);
}

// Turning about up: the node keeps its own y axis and turns its z axis toward the camera's
// position seen in the plane across that axis, as a rotation (never a mirror image), whatever
// rotation and scale the node itself has.
TEST(QmBillboardNode, RotateAboutUpTurnsItsZAxisTowardTheCamera) {
    struct Case {
        QmMatrix3x3 kRotate;
        QmPoint3 kCamera;
    } const cases[] = {
        {QmMatrix3x3::Identity, QmPoint3(3, 5, 4)},
        {QmMatrix3x3::Identity, QmPoint3(-3, -1, 4)},
        {QmMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0), QmPoint3(2, 7, -6)},  // node's y axis along world z
        {QmMatrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1), QmPoint3(-5, 1, 3)},  // quarter turn about z
    };
    for (const Case& c : cases) {
        QmRef<QmBillboardNode> sp = new QmBillboardNode;
        sp->SetMode(QmBillboardNode::ROTATE_ABOUT_UP);
        sp->SetRotate(c.kRotate);
        // Scale 3 and the offset (1, 1, 1) must not leak into the rotation. They would show up as
        // axes that are too long or that point at the wrong place.
        sp->SetScale(3.0f);
        sp->SetTranslate(QmPoint3(1, 1, 1));
        sp->AddChild(new QmCountingLeaf);
        TestCamera kView(c.kCamera);
        sp->RotateToCamera(&kView.kCamera);
        const QmMatrix3x3& kWorld = sp->GetWorldRotate();
        // Expected z axis: the direction to the camera without its part along the node's up.
        const QmPoint3 kUp = c.kRotate.GetColumn(1);
        // For the first case the offset is (3, 5, 4) - (1, 1, 1) = (2, 4, 3). Taking out the part
        // along up (0, 1, 0) leaves (2, 0, 3), which is then brought to length 1. No case puts the
        // camera on the up axis, where this length would be 0.
        QmPoint3 kToward = c.kCamera - QmPoint3(1, 1, 1);
        kToward = kToward - kUp * kToward.Dot(kUp);
        kToward = kToward * (1.0f / kToward.Length());
        EXPECT_NEAR((kWorld.GetColumn(2) - kToward).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR((kWorld.GetColumn(1) - kUp).Length(), 0.0f, 1e-6f);
        // Right-handed: x = y cross z.
        EXPECT_NEAR((kWorld.GetColumn(0) - kWorld.GetColumn(1).Cross(kWorld.GetColumn(2))).Length(), 0.0f, 1e-5f);
    }
}
