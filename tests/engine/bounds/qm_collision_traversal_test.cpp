#include "engine/bounds/qm_collision_traversal.h"

#include <gtest/gtest.h>

#include "engine/bounds/qm_collision_group.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/scene/qm_node.h"

namespace {

// A node whose collision slots run the traversal, as the engine's node does.
class TraversalNode : public QmNode {
public:
    bool TestCollision(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override {
        QmCollisionTraversal kTraversal(pkA, pkB, fDt);
        return kTraversal.TestAll();
    }
    int FindCollisions(float fDt, QmCollisionEntry* pkA, QmCollisionEntry* pkB) override {
        QmCollisionTraversal kTraversal(pkA, pkB, fDt);
        return kTraversal.FindAll();
    }
};

int s_iNotified = 0;
int CountingCallback(QmCollisionRecord&) {
    s_iNotified++;
    return 0;
}

QmRef<TraversalNode> MakeNode(const QmPoint3& kAt, int iMode) {
    QmRef<TraversalNode> sp = new TraversalNode;
    sp->SetTranslate(kAt);
    sp->SetCollisionPropagate(iMode);
    sp->UpdateBranch(0.0f, false);
    sp->SetModelBoundingVolume(new QmSphereBV(1.0f, QmPoint3::Zero));
    sp->UpdateCollisionVolumes();
    return sp;
}

QmCollisionEntry Entry(QmAVObject* pk) {
    QmCollisionEntry k;
    k.m_pkOwner = pk;
    k.m_pkObject = pk;
    return k;
}

}  // namespace

TEST(QmCollisionTraversal, TwoNodesInNoneTestTheirVolumesAsAPair) {
    auto a = MakeNode(QmPoint3::Zero, QmAVObject::NONE);
    auto b = MakeNode(QmPoint3(1.5f, 0, 0), QmAVObject::NONE);
    auto far = MakeNode(QmPoint3(10, 0, 0), QmAVObject::NONE);
    QmCollisionEntry ea = Entry(a), eb = Entry(b), ef = Entry(far);
    EXPECT_TRUE(a->TestCollision(0.1f, &ea, &eb));
    EXPECT_EQ(ea.m_eBoundState, 2);
    EXPECT_FALSE(a->TestCollision(0.1f, &ea, &ef));
    a->SetCollisionCallback(CountingCallback);
    s_iNotified = 0;
    EXPECT_EQ(a->FindCollisions(0.1f, &ea, &eb), 0);
    EXPECT_EQ(s_iNotified, 1);
}

TEST(QmCollisionTraversal, ContinueRootDescendsIntoNodeChildrenOnly) {
    auto root = MakeNode(QmPoint3::Zero, QmAVObject::CONTINUE);
    auto child = MakeNode(QmPoint3::Zero, QmAVObject::NONE);
    auto excluded = MakeNode(QmPoint3::Zero, QmCollisionTraversal::MODE_EXCLUDED);
    root->AddChild(child);
    root->AddChild(excluded);
    root->UpdateBranch(0.0f, false);
    root->UpdateCollisionVolumes();
    auto other = MakeNode(QmPoint3(1.0f, 0, 0), QmAVObject::NONE);
    root->SetCollisionCallback(CountingCallback);
    QmCollisionEntry ea = Entry(root), eb = Entry(other);
    EXPECT_TRUE(root->TestCollision(0.1f, &ea, &eb));
    s_iNotified = 0;
    root->FindCollisions(0.1f, &ea, &eb);
    // The root against the other (through the hand-over) and its NONE child against it.
    EXPECT_EQ(s_iNotified, 2);
    EXPECT_FALSE(ea.m_bHandled);
}

TEST(QmCollisionTraversal, ClassificationOfModes) {
    auto a = MakeNode(QmPoint3::Zero, QmAVObject::USE_OBBS);
    auto b = MakeNode(QmPoint3::Zero, QmAVObject::USE_OBBS);
    EXPECT_EQ(QmCollisionTraversal::EffectiveMode(a), QmAVObject::USE_OBBS);
    a->SetModelBoundingVolume(nullptr);
    EXPECT_EQ(QmCollisionTraversal::EffectiveMode(a), QmCollisionTraversal::MODE_OBBS_WITHOUT_VOLUME);
    QmCollisionEntry ea = Entry(a), eb = Entry(b);
    ea.m_eBoundState = 1;  // an answer carried down: met
    QmCollisionTraversal k(&ea, &eb, 0.1f);
    k.Classify();
    EXPECT_TRUE(k.m_bDescendA);
    EXPECT_TRUE(k.m_bHandOver);  // B is "other" (USE_OBBS with a volume): hand over if met
    EXPECT_TRUE(k.m_bBoundsMeet);
}

TEST(QmCollisionGroup, RecordsAreKeptAndFreed) {
    QmCollisionGroup kGroup;
    auto a = MakeNode(QmPoint3::Zero, QmAVObject::NONE);
    kGroup.AddMovingRecord(a, -1, 1);
    kGroup.AddStaticRecord(a, -1, 1);
    kGroup.AddStaticRecord(nullptr, 0, 0);
    ASSERT_EQ(kGroup.Movers().UsedTop(), 1u);
    EXPECT_EQ(kGroup.Movers().ItemAt(0)->m_iParamA, -1);
    EXPECT_EQ(kGroup.Obstacles().UsedTop(), 1u);
}
