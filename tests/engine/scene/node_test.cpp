// The scene graph: spatial objects and nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/bounds/qm_sphere_bv.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qmf_bytes.h"
#include "engine/scene/test_controller.h"

namespace {

// A property of a chosen kind for ordering tests.
class QmTestProperty : public QmProperty {
public:
    explicit QmTestProperty(int iKind) : m_iKind(iKind) {}
    // The kind comes from the constructor, so a test can make several properties of the same kind
    // and tell them apart by pointer.
    int PropertyKind() const override { return m_iKind; }
    int m_iKind;
};

// A leaf with a fixed world bound.
class QmTestLeaf : public QmAVObject {
public:
    explicit QmTestLeaf(const QmBoundSphere& kBound = QmBoundSphere(QmPoint3(), 1.0f), bool bHasBound = true)
        : m_kModel(kBound), m_bHasBound(bHasBound) {}
    // Reads a public member, so a test can take the bound away between two update passes.
    bool HasWorldBound() const override { return m_bHasBound; }
    // The fixed bound is in model space; the world bound is derived from it with the current world
    // transform, so it is right only after an update.
    void RefitWorldBound() override { m_kWorldBound.Transform(m_kModel, m_kWorld); }
    // Counts the calls instead of drawing, which shows whether culling let the object through.
    void DrawVisible(QmCamera*) override { ++m_iDraws; }
    QmBoundSphere m_kModel;
    bool m_bHasBound;
    int m_iDraws = 0;
};

// Runs over the array count and not the child count, so holes appear as null entries.
std::vector<QmAVObject*> Slots(const QmNode& kNode) {
    std::vector<QmAVObject*> kSlots;
    for (std::uint32_t i = 0; i < kNode.GetArrayCount(); ++i) kSlots.push_back(kNode.GetAt(i));
    return kSlots;
}

}  // namespace

TEST(QmNode, AddChildUsesTheFirstFreeSlotOnlyWhenAsked) {
    QmRef<QmNode> spNode = new QmNode;
    QmAVObject* pkA = new QmNode;
    QmAVObject* pkHole = new QmNode;
    QmAVObject* pkB = new QmNode;
    spNode->AddChild(pkA);
    spNode->AddChild(pkHole);
    spNode->AddChild(pkB);
    // Leaves slot 1 empty. The returned reference is not kept, so pkHole must not be used after
    // this.
    spNode->RemoveChildAt(1);
    QmAVObject* pkC = new QmNode;
    // With true the new child goes into the hole at slot 1; with false, below, it is appended
    // after the last slot and becomes number 3.
    spNode->AddChild(pkC, true);
    EXPECT_EQ(spNode->GetAt(1), pkC);
    QmAVObject* pkD = new QmNode;
    spNode->AddChild(pkD, false);
    EXPECT_EQ(spNode->GetAt(3), pkD);
    EXPECT_EQ(pkD->GetParent(), spNode.Get());
}

TEST(QmNode, RemoveChildAtLeavesHolesAndTrimsOnlyTheLast) {
    QmRef<QmNode> spNode = new QmNode;
    for (int i = 0; i < 3; ++i) spNode->AddChild(new QmNode);
    // The returned reference keeps the removed child alive, which is why its parent can still be
    // read.
    QmRef<QmAVObject> spB = spNode->RemoveChildAt(1);
    EXPECT_EQ(spB->GetParent(), nullptr);
    EXPECT_EQ(spNode->GetArrayCount(), 3u);
    EXPECT_EQ(spNode->GetAt(1), nullptr);
    // Removing the last slot shortens the array from 3 to 2. Slot 1 is already empty but stays, so
    // trimming does not go on through earlier holes.
    spNode->RemoveChildAt(2);
    EXPECT_EQ(spNode->GetArrayCount(), 2u);
    // An index past the end is no error and gives null.
    EXPECT_EQ(spNode->RemoveChildAt(7), nullptr);
}

TEST(QmNode, ReplaceChildAtPastTheEndGrowsWithHoles) {
    QmRef<QmNode> spNode = new QmNode;
    QmAVObject* pkC = new QmNode;
    // The array grows to 6 slots, 0 to 5, with five holes. The return value is the child that was
    // displaced, here none.
    EXPECT_EQ(spNode->ReplaceChildAt(5, pkC), nullptr);
    EXPECT_EQ(spNode->GetArrayCount(), 6u);
    EXPECT_EQ(spNode->GetAt(5), pkC);
    EXPECT_EQ(spNode->GetChildCount(), 1u);
}

// If SetParent let the old parent release the child before the new parent held it, a child
// held by its parent alone would be destroyed and then written through.
TEST(QmNode, SetParentReleasesTheOldParentsReferenceFirst) {
    QmRef<QmNode> spFirst = new QmNode;
    QmRef<QmNode> spSecond = new QmNode;
    QmNode* pkChild = new QmNode;
    pkChild->AssignName("child");
    spFirst->AddChild(pkChild);
    // Just the parent holds the child now, which is the case where the order of release and hold
    // decides whether it survives the move.
    EXPECT_EQ(pkChild->GetRefCount(), 1u);
    // AddChild on the new parent takes the child out of the old one by itself; no call to remove
    // it is needed. The count must end at 1 again, with no reference lost or left over.
    spSecond->AddChild(pkChild);
    EXPECT_EQ(spFirst->GetAt(0), nullptr);
    ASSERT_EQ(spSecond->GetAt(0), pkChild);
    EXPECT_EQ(pkChild->GetParent(), spSecond.Get());
    EXPECT_EQ(pkChild->GetRefCount(), 1u);
    // Reading the name back checks that the child's own data is intact after the move.
    EXPECT_STREQ(pkChild->NameString(), "child");
    // The same through ReplaceChildAt.
    spFirst->ReplaceChildAt(0, pkChild);
    EXPECT_EQ(pkChild->GetParent(), spFirst.Get());
    EXPECT_EQ(spSecond->GetAt(0), nullptr);
}

TEST(QmNode, ChildrenWithoutBoundsClearTheVisualBitAndKeepTheOldBound) {
    QmRef<QmNode> spNode = new QmNode;
    QmTestLeaf* pkLeaf = new QmTestLeaf(QmBoundSphere(QmPoint3(1, 0, 0), 2.0f));
    spNode->AddChild(pkLeaf);
    spNode->UpdateDown(0.0f, false);
    EXPECT_TRUE(spNode->HasWorldBound());
    EXPECT_EQ(spNode->GetWorldBound().m_fRadius, 2.0f);
    // The child stays attached but reports no bound, so the next pass has nothing to build the
    // node's bound from.
    pkLeaf->m_bHasBound = false;
    spNode->UpdateDown(0.0f, false);
    EXPECT_FALSE(spNode->HasWorldBound());
    // The old radius remains, so a bound has a meaning only while HasWorldBound is true.
    EXPECT_EQ(spNode->GetWorldBound().m_fRadius, 2.0f);
    QmCamera kCamera;
    // Called directly on the node, without the culling step, and still the leaf is not drawn.
    spNode->DrawVisible(&kCamera);
    EXPECT_EQ(pkLeaf->m_iDraws, 0);
}

TEST(QmNode, HolesSurviveSaveAndLoad) {
    QmRef<QmNode> spNode = new QmNode;
    spNode->AddChild(new QmNode);
    // Writing to slot 2 with one child present leaves slot 1 as a hole between two children.
    spNode->ReplaceChildAt(2, new QmNode);
    QmStream kSave;
    kSave.InsertTopObject(spNode);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    // The stream allocates the buffer and the caller deletes it. That can be done as soon as
    // loading has returned, before the loaded objects are used.
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(pucBuffer, uiSize));
    delete[] pucBuffer;
    QmNode* pkLoaded = static_cast<QmNode*>(kLoad.TopObjectAt(0));
    ASSERT_EQ(pkLoaded->GetArrayCount(), 3u);
    EXPECT_NE(pkLoaded->GetAt(0), nullptr);
    EXPECT_EQ(pkLoaded->GetAt(1), nullptr);
    EXPECT_NE(pkLoaded->GetAt(2), nullptr);
    // The parent pointer must be set up again on loading, also for a child that comes after a
    // hole.
    EXPECT_EQ(pkLoaded->GetAt(2)->GetParent(), pkLoaded);
    EXPECT_TRUE(pkLoaded->IsSameAs(spNode));
}

TEST(QmAVObject, RootWorldTransformAndVelocity) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->SetTranslate(QmPoint3(1, 2, 3));
    spRoot->SetScale(2.0f);
    spRoot->SetVelocity(QmPoint3(4, 0, 0));
    QmNode* pkChild = new QmNode;
    pkChild->SetTranslate(QmPoint3(1, 0, 0));
    pkChild->SetVelocity(QmPoint3(0, 5, 0));
    spRoot->AddChild(pkChild);
    spRoot->UpdateDown(0.0f, false);
    // Without a parent the world transform is the local one.
    EXPECT_EQ(spRoot->GetWorldTransform(), spRoot->GetLocalTransform());
    EXPECT_EQ(spRoot->GetWorldVelocity(), QmPoint3(4, 0, 0));
    // The child's offset is scaled by the root before the root's translation is added: 2 * 1 + 1 =
    // 3 in x, with 2 and 3 unchanged. The scales multiply to 2 * 1 = 2.
    EXPECT_EQ(pkChild->GetWorldTranslate(), QmPoint3(3, 2, 3));
    EXPECT_EQ(pkChild->GetWorldScale(), 2.0f);
    // The expected value is zero: neither the child's own velocity of (0, 5, 0) nor the root's (4,
    // 0, 0) shows up in it.
    EXPECT_EQ(pkChild->GetWorldVelocity(), QmPoint3());
}

TEST(QmAVObject, PropertyOrderForLookupAndState) {
    QmRef<QmNode> spNode = new QmNode;
    QmTestProperty* pkLater = new QmTestProperty(QmProperty::FOG);
    QmTestProperty* pkHead = new QmTestProperty(QmProperty::FOG);
    spNode->AddProperty(pkLater);
    spNode->AddProperty(pkHead);
    // Lookup finds the property added last.
    EXPECT_EQ(spNode->FindPropertyOfKind(QmProperty::FOG), pkHead);
    QmRef<QmPropertyState> spState = spNode->ComputePropertyState();
    // The property state keeps the one added first, so with two of a kind on one node the two
    // queries disagree. Changing where AddProperty inserts would swap both results.
    EXPECT_EQ(spState->GetAt(QmProperty::FOG), pkLater);
    EXPECT_EQ(spNode->DetachPropertyOfKind(12), nullptr);
    // Detaching follows the lookup order and takes away one property, leaving the other of that
    // kind. The reference keeps the detached one alive.
    QmRef<QmProperty> spDetached = spNode->DetachPropertyOfKind(QmProperty::FOG);
    EXPECT_EQ(spDetached.Get(), pkHead);
}

TEST(QmAVObject, CullingSkipsOutsideBoundsAndRestoresTheMask) {
    QmCamera kCamera;  // at the origin looking along +x, near 1, far 2
    // The camera is not part of the tree, so the update of spRoot does not reach it.
    kCamera.UpdateWorldTransform();
    QmRef<QmNode> spRoot = new QmNode;
    // At x = 1.5 with radius 0.1 this bound fits between the near and far planes; the other one
    // lies wholly behind the camera.
    QmTestLeaf* pkInside = new QmTestLeaf(QmBoundSphere(QmPoint3(1.5f, 0, 0), 0.1f));
    QmTestLeaf* pkBehind = new QmTestLeaf(QmBoundSphere(QmPoint3(-5, 0, 0), 1.0f));
    spRoot->AddChild(pkInside);
    spRoot->AddChild(pkBehind);
    spRoot->UpdateDown(0.0f, false);
    spRoot->CullAndDraw(&kCamera);
    EXPECT_EQ(pkInside->m_iDraws, 1);
    EXPECT_EQ(pkBehind->m_iDraws, 0);
    // The plane mask is working state of the descent. It must be clear again afterwards, or the
    // next object drawn with this camera would skip plane tests.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kCamera.PlaneMask()[i], 0u);
    // Set on the root, the flag stops the whole branch: the leaf is still in view, but its count
    // stays at 1.
    spRoot->SetAppCulled(true);
    spRoot->CullAndDraw(&kCamera);
    EXPECT_EQ(pkInside->m_iDraws, 1);
}

TEST(QmAVObject, RayFromInsideTheBoundAlwaysHits) {
    QmTestLeaf kLeaf(QmBoundSphere(QmPoint3(0, 0, 0), 1.0f));
    // The leaf is on the stack, so it is given a reference of its own; a smart pointer taken and
    // dropped on the way could otherwise bring the count to zero and delete it.
    kLeaf.IncRefCount();
    kLeaf.UpdateDown(0.0f, false);
    // The four rays start inside the sphere, outside and heading for it, outside and heading away,
    // and outside on a line that passes 3 units from the centre of a sphere of radius 1.
    EXPECT_TRUE(kLeaf.RayHitsWorldBound(QmPoint3(0.5f, 0, 0), QmPoint3(1, 0, 0)));
    EXPECT_TRUE(kLeaf.RayHitsWorldBound(QmPoint3(-5, 0, 0), QmPoint3(1, 0, 0)));
    EXPECT_FALSE(kLeaf.RayHitsWorldBound(QmPoint3(-5, 0, 0), QmPoint3(-1, 0, 0)));
    EXPECT_FALSE(kLeaf.RayHitsWorldBound(QmPoint3(-5, 3, 0), QmPoint3(1, 0, 0)));
}

TEST(QmNode, UpdateFlagsMarkAnimatedBranches) {
    QmRef<QmNode> spRoot = new QmNode;
    QmNode* pkMoving = new QmNode;
    QmNode* pkStill = new QmNode;
    QmNode* pkBelowMoving = new QmNode;
    spRoot->AddChild(pkMoving);
    spRoot->AddChild(pkStill);
    pkMoving->AddChild(pkBelowMoving);
    QmTestController* pkController = new QmTestController(true);
    // The controller hangs on pkMoving alone, so the flags on the other three nodes must come from
    // passing the state up and down the tree.
    pkController->SetTarget(pkMoving);
    bool bNeeds = false;
    bool bRigid = true;
    // bNeeds reports back that something in the tree is animated. The flags have to be computed
    // before UpdateAnimated, which relies on them to find the branches to visit.
    spRoot->ComputeUpdateFlags(bNeeds, false, bRigid);
    EXPECT_TRUE(bNeeds);
    EXPECT_EQ(spRoot->GetFlags() & 0xF0, QmAVObject::NEEDS_UPDATE_MASK);  // not rigid below
    EXPECT_EQ(pkMoving->GetFlags() & 0xF0, 0xB0);
    // This node has no controller, yet it has the same bits as its parent, because it moves along
    // with it.
    EXPECT_EQ(pkBelowMoving->GetFlags() & 0xF0, 0xB0);
    EXPECT_EQ(pkStill->GetFlags() & 0xF0, QmAVObject::RIGID_MASK);
    // The controller must run exactly once in the pass.
    spRoot->UpdateAnimated(1.0f);
    EXPECT_EQ(pkController->m_iUpdates, 1);
}

TEST(QmAVObject, OldFlagsAreConvertedAndRepaired) {
    // A 4.1.0.10 node with flags 0x000B: app-culled, propagate 1, old bit 3 now bit 8; the
    // update bits are then derived for the root.
    QmfBytes kBytes;
    kBytes.Header(0x0401000A, 1).Counted("QmNode").Named("old").Spatial(0x000B).U32(0).U32(0).U32(1).I32(0);
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kBytes.Data(), kBytes.Size()));
    QmNode* pkNode = static_cast<QmNode*>(kStream.TopObjectAt(0));
    EXPECT_TRUE(pkNode->GetAppCulled());
    EXPECT_EQ(pkNode->GetCollisionPropagate(), QmAVObject::USE_TRIANGLES);
    // 0x000B has bits 0, 1 and 3. Bits 0 and 1 stay as 0x0003, bit 3 moves to bit 8 as 0x0100, and
    // the derived update bits add 0x0080: together 0x0183.
    EXPECT_EQ(pkNode->GetFlags(), 0x0183);
}

// An incremental loader that skipped the update-flag repair of older files would give a scene
// loaded in steps that animates differently from the same scene loaded at once.
TEST(QmStream, IncrementalLoadSkippingTheOldVersionUpdateFlagRepair) {
    const std::string kPath = std::string(VYK_FIXTURES_DIR) + "/engine/node_tree_4_1_0_10.qmf";
    QmStream kWhole;
    ASSERT_TRUE(kWhole.LoadFromFile(kPath.c_str())) << QmStream::LastErrorText();
    QmStream kSteps;
    ASSERT_TRUE(kSteps.BeginIncrementalLoad(kPath.c_str()));
    // Caps the loop at 1000 steps, so that a loader that never becomes idle fails the test and
    // does not hang it.
    int iSteps = 0;
    while (kSteps.IncrementalLoadStep() != QmStream::LOAD_IDLE) ASSERT_LT(++iSteps, 1000);
    // The loop ends on the idle state alone, so success is checked separately through the error
    // code.
    EXPECT_EQ(QmStream::LastErrorCode(), 0u);
    ASSERT_EQ(kSteps.TopObjectCount(), kWhole.TopObjectCount());
    QmNode* pkWhole = static_cast<QmNode*>(kWhole.TopObjectAt(0));
    QmNode* pkSteps = static_cast<QmNode*>(kSteps.TopObjectAt(0));
    EXPECT_TRUE(pkSteps->IsSameAs(pkWhole));
    // The flags are compared directly, so the test does not depend on whether IsSameAs looks at
    // them.
    EXPECT_EQ(pkSteps->GetFlags(), pkWhole->GetFlags());
    // Comparing the two loads would not notice if both left out the repair, so the expected value
    // is also given outright.
    EXPECT_EQ(pkSteps->GetFlags() & 0xF0, QmAVObject::RIGID_MASK);
    ASSERT_EQ(pkSteps->GetArrayCount(), pkWhole->GetArrayCount());
    for (std::uint32_t i = 0; i < pkWhole->GetArrayCount(); ++i) {
        // Children are compared by slot and used without a null check, so the fixture must have no
        // holes at this level.
        EXPECT_EQ(pkSteps->GetAt(i)->GetFlags(), pkWhole->GetAt(i)->GetFlags()) << i;
    }
}

TEST(QmNode, DuplicateCopiesTheTreeWithItsHoles) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->AssignName("root");
    spRoot->AddChild(new QmNode);
    spRoot->ReplaceChildAt(2, new QmNode);
    QmRef<QmNode> spCopy = static_cast<QmNode*>(spRoot->Duplicate());
    EXPECT_NE(spCopy.Get(), spRoot.Get());
    // Three slots for two children: the copy keeps the hole, so positions mean the same in both
    // trees.
    EXPECT_EQ(Slots(*spCopy).size(), 3u);
    EXPECT_EQ(spCopy->GetAt(1), nullptr);
    // The copied child must point to the copied root; a parent pointer taken over unchanged would
    // lead back to the source tree.
    EXPECT_EQ(spCopy->GetAt(2)->GetParent(), spCopy.Get());
    EXPECT_NE(spCopy->GetAt(0), spRoot->GetAt(0));
}

TEST(QmNode, FindObjectByNameSearchesDepthFirst) {
    QmRef<QmNode> spRoot = new QmNode;
    QmNode* pkA = new QmNode;
    QmNode* pkDeep = new QmNode;
    pkDeep->AssignName("VYK_TEXT_speed");
    // The named node is two levels down, so the search has to go through pkA, which has no name
    // itself.
    pkA->AddChild(pkDeep);
    spRoot->AddChild(pkA);
    EXPECT_EQ(spRoot->FindObjectByName("VYK_TEXT_speed"), pkDeep);
    EXPECT_EQ(spRoot->FindObjectByName("missing"), nullptr);
    // A null name gives null and does not match the unnamed nodes in the tree.
    EXPECT_EQ(spRoot->FindObjectByName(nullptr), nullptr);
}

TEST(QmAVObject, ModelVolumeTravelsWithTheObject) {
    QmRef<QmNode> spNode = new QmNode;
    spNode->SetModelBoundingVolume(new QmSphereBV(2.0f, QmPoint3(1, 0, 0)));
    spNode->SetTranslate(QmPoint3(0, 5, 0));
    // The order matters: the world transform must be current before the collision volume is placed
    // with it. The centre goes from (1, 0, 0) to (1, 5, 0).
    spNode->UpdateDown(0.0f, false);
    spNode->UpdateCollisionVolumes();
    ASSERT_NE(spNode->GetWorldBoundingVolume(), nullptr);
    EXPECT_EQ(static_cast<QmSphereBV*>(spNode->GetWorldBoundingVolume())->GetCenter(), QmPoint3(1, 5, 0));
    QmStream kSave;
    kSave.InsertTopObject(spNode);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    QmStream kLoad;
    // The result is stored first so that the buffer is freed even when the assertion below leaves
    // the test.
    const bool bLoaded = kLoad.LoadFromMemory(pucBuffer, uiSize);
    delete[] pucBuffer;
    ASSERT_TRUE(bLoaded) << QmStream::LastErrorText();
    QmNode* pkLoaded = static_cast<QmNode*>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkLoaded->GetModelBoundingVolume(), nullptr);
    EXPECT_TRUE(pkLoaded->IsSameAs(spNode));
    QmRef<QmNode> spCopy = static_cast<QmNode*>(spNode->Duplicate());
    EXPECT_TRUE(spCopy->IsSameAs(spNode));
    QmDebugStrings kStrings;
    spNode->AppendDebugStrings(kStrings);
    // The text must match exactly, so changing the wording or the spacing of the debug line breaks
    // this check.
    EXPECT_NE(std::find(kStrings.begin(), kStrings.end(), "m_pkModelABV->Type = SPHERE_BV"), kStrings.end());
    // Clearing the model volume must also drop the world volume made from it, or a stale one would
    // remain in use.
    spNode->SetModelBoundingVolume(nullptr);
    EXPECT_EQ(spNode->GetWorldBoundingVolume(), nullptr);
    // The loaded object still has its volume, which shows that the volume takes part in equality.
    EXPECT_FALSE(spNode->IsSameAs(pkLoaded));
}
