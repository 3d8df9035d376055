#include "engine/bounds/qm_collision_traversal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bounds/qm_collision_group.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_switch_node.h"

namespace {

// The engine's node runs the traversal from its collision slots.
using TraversalNode = QmNode;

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

namespace {

// The four action flags of a classification.
struct TraversalFlags {
    bool bHandOver = false, bPair = false, bDescendA = false, bDescendB = false;
    bool operator==(const TraversalFlags&) const = default;
};

// Reads one cell of the classification tables as the tables word it: actions separated by
// "; ", each possibly followed by a condition ("if met", "if B is a node", "if met and B is a
// node"); "-" is no action.
TraversalFlags ReadCell(const std::string& kCell, bool bMet, bool bNodeB) {
    TraversalFlags k;
    std::size_t uiStart = 0;
    while (uiStart < kCell.size()) {
        std::size_t uiEnd = kCell.find("; ", uiStart);
        if (uiEnd == std::string::npos) uiEnd = kCell.size();
        const std::string kAction = kCell.substr(uiStart, uiEnd - uiStart);
        uiStart = uiEnd + 2;
        if (kAction == "-") continue;
        const std::size_t uiIf = kAction.find(" if ");
        const std::string kWhat = kAction.substr(0, uiIf);
        const std::string kWhen = uiIf == std::string::npos ? "" : kAction.substr(uiIf + 4);
        bool bDo = true;
        if (kWhen == "met") bDo = bMet;
        else if (kWhen == "B is a node") bDo = bNodeB;
        else if (kWhen == "met and B is a node") bDo = bMet && bNodeB;
        else EXPECT_EQ(kWhen, "") << kCell;
        bool* pb = kWhat == "hand over" ? &k.bHandOver : kWhat == "pair" ? &k.bPair
                 : kWhat == "descend A" ? &k.bDescendA : kWhat == "descend B" ? &k.bDescendB : nullptr;
        if (pb == nullptr) ADD_FAILURE() << "unknown action " << kWhat;
        else *pb = *pb || bDo;
    }
    return k;
}

// One object of each kind the tables tell apart, in a given stored mode.
QmRef<QmAVObject> ModeObject(int iMode, bool bNode, bool bVolume) {
    QmRef<QmAVObject> sp = bNode ? static_cast<QmAVObject*>(new QmNode) : new QmCamera;
    sp->SetCollisionPropagate(iMode);
    if (bVolume) sp->SetModelBoundingVolume(new QmSphereBV(1.0f, QmPoint3::Zero));
    return sp;
}

}  // namespace

// Every cell of both classification tables, for each way a column's mode can arise (the
// "other" column: triangles, boxes with a volume and the excluded mode 4), with the bounds
// meeting or not and B a node or a leaf.
TEST(QmCollisionTraversal, ClassificationTablesCellByCell) {
    // Column (and row) kinds: 0 NONE, 1 CONTINUE, 2 boxes without a volume (5), 3 other.
    struct Kind { int iMode; bool bVolume; int iColumn; };
    const Kind akKinds[] = {
        {QmAVObject::NONE, false, 0},     {QmAVObject::CONTINUE, false, 1},
        {QmAVObject::USE_OBBS, false, 2}, {QmAVObject::USE_TRIANGLES, false, 3},
        {QmAVObject::USE_OBBS, true, 3},  {QmCollisionTraversal::MODE_EXCLUDED, false, 3},
    };
    // Entry a not handled: rows A = NONE, CONTINUE, 5, other; columns B the same.
    const char* aakFree[4][4] = {
        {"pair if met", "hand over; pair if met", "hand over if B is a node", "hand over if met"},
        {"descend A; hand over if met and B is a node", "hand over; descend A",
         "descend A; hand over if met and B is a node", "descend A; hand over if met"},
        {"descend A", "hand over; descend A", "hand over; descend A", "descend A; hand over if met"},
        {"descend A if met", "hand over; descend A if met", "descend A if met", "descend A if met"},
    };
    // Entry a handled, bounds meeting: rows A = NONE or CONTINUE, 5, other; columns B = NONE,
    // CONTINUE, 5 or other. Not meeting: only a B in CONTINUE is descended into.
    const char* aakHandledMet[3][3] = {
        {"pair", "pair; descend B", "descend B"},
        {"-", "descend B", "descend B"},
        {"descend A", "descend A", "descend A"},
    };
    const char* akHandledApart[3] = {"-", "descend B", "-"};
    for (const Kind& kA : akKinds) {
        for (const Kind& kB : akKinds) {
            for (int iCase = 0; iCase < 8; iCase++) {
                const bool bMet = iCase & 1, bNodeB = iCase & 2, bHandled = iCase & 4;
                QmRef<QmAVObject> spA = ModeObject(kA.iMode, true, kA.bVolume);
                QmRef<QmAVObject> spB = ModeObject(kB.iMode, bNodeB, kB.bVolume);
                QmCollisionEntry ea = Entry(spA), eb = Entry(spB);
                ea.m_bHandled = bHandled;
                ea.m_eBoundState = bMet ? 1 : 0;
                QmCollisionTraversal k(&ea, &eb, 0.1f);
                k.Classify();
                const int iRowHandled = kA.iColumn <= 1 ? 0 : kA.iColumn - 1;
                const int iColHandled = kB.iColumn >= 2 ? 2 : kB.iColumn;
                const char* pcCell = !bHandled ? aakFree[kA.iColumn][kB.iColumn]
                                   : bMet      ? aakHandledMet[iRowHandled][iColHandled]
                                               : akHandledApart[iColHandled];
                const TraversalFlags kGot{k.m_bHandOver, k.m_bTestPair, k.m_bDescendA, k.m_bDescendB};
                EXPECT_TRUE(kGot == ReadCell(pcCell, bMet, bNodeB))
                    << "A mode " << kA.iMode << (kA.bVolume ? " with volume" : "") << ", B mode "
                    << kB.iMode << (kB.bVolume ? " with volume" : "") << (bNodeB ? " node" : " leaf")
                    << (bMet ? ", met" : ", apart") << (bHandled ? ", handled" : "") << ": " << pcCell;
            }
        }
    }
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

namespace {
std::vector<QmCollisionRecord> s_kContacts;
int RememberContact(QmCollisionRecord& kRecord) {
    s_kContacts.push_back(kRecord);
    return 0;
}

// A small scene: a root that passes collisions on to its one child, a moving unit sphere.
QmRef<QmNode> MovingSphereScene(const QmPoint3& kAt, const QmPoint3& kVelocity) {
    QmRef<QmNode> spRoot = new QmNode;
    spRoot->SetTranslate(kAt);
    spRoot->SetVelocity(kVelocity);
    spRoot->SetCollisionPropagate(QmAVObject::CONTINUE);
    QmNode* pkBall = new QmNode;
    pkBall->SetCollisionPropagate(QmAVObject::NONE);
    pkBall->SetModelBoundingVolume(new QmSphereBV(1.0f, QmPoint3::Zero));
    spRoot->AddChild(pkBall);
    spRoot->UpdateBranch(0.0f, false);
    spRoot->UpdateCollisionVolumes();
    // Empty nodes have no extent of their own: give both the ball's bound, as geometry would.
    pkBall->SetWorldBound(QmBoundSphere(kAt, 1.0f));
    spRoot->SetWorldBound(QmBoundSphere(kAt, 1.0f));
    return spRoot;
}
}  // namespace

TEST(QmCollisionTraversal, TwoMovingSpheresInTwoScenesReportTheirContact) {
    // Children take their parents' velocities only with the world-velocity switch on.
    const bool bWasOn = QmAVObject::WorldVelocitySwitch();
    QmAVObject::SetWorldVelocitySwitch(true);
    QmRef<QmNode> spA = MovingSphereScene(QmPoint3::Zero, QmPoint3(10, 0, 0));
    QmRef<QmNode> spB = MovingSphereScene(QmPoint3(5, 0, 0), QmPoint3(-10, 0, 0));
    spA->SetCollisionCallback(RememberContact);
    QmCollisionEntry ea = Entry(spA), eb = Entry(spB);
    // Gap 3, closing at 20 per second: they touch at 0.15 s.
    EXPECT_FALSE(spA->TestCollision(0.1f, &ea, &eb));
    EXPECT_TRUE(spA->TestCollision(0.2f, &ea, &eb));
    s_kContacts.clear();
    EXPECT_EQ(spA->FindCollisions(0.2f, &ea, &eb), 0);
    // The passing roots report their bounds too; the balls' own contact is among the reports.
    const QmCollisionRecord* pkBalls = nullptr;
    for (const QmCollisionRecord& kRecord : s_kContacts) {
        EXPECT_EQ(kRecord.m_pkOwner0, spA.Get());
        if (kRecord.m_pkObject0 == spA->GetAt(0) && kRecord.m_pkObject1 == spB->GetAt(0)) pkBalls = &kRecord;
    }
    ASSERT_NE(pkBalls, nullptr);
    EXPECT_NEAR(pkBalls->m_fTime, 0.15f, 1e-4f);
    EXPECT_NEAR(pkBalls->m_kPoint.x, 2.5f, 1e-3f);
    QmAVObject::SetWorldVelocitySwitch(bWasOn);
}

TEST(QmCollisionTraversal, SwitchCollidesThroughItsActiveChildOnly) {
    QmRef<QmSwitchNode> spSwitch = new QmSwitchNode;
    spSwitch->SetCollisionPropagate(QmAVObject::CONTINUE);
    for (float fX : {0.0f, 10.0f}) {
        QmNode* pkBall = new QmNode;
        pkBall->SetTranslate(QmPoint3(fX, 0, 0));
        pkBall->SetCollisionPropagate(QmAVObject::NONE);
        pkBall->SetModelBoundingVolume(new QmSphereBV(1.0f, QmPoint3::Zero));
        spSwitch->AddChild(pkBall);
    }
    spSwitch->SetActiveIndex(0);
    spSwitch->UpdateBranch(0.0f, false);
    spSwitch->UpdateCollisionVolumes();
    auto other = MakeNode(QmPoint3(1.5f, 0, 0), QmAVObject::NONE);
    QmCollisionEntry es = Entry(spSwitch), eo = Entry(other);
    EXPECT_TRUE(spSwitch->TestCollision(0.1f, &es, &eo));
    spSwitch->SetActiveIndex(1);  // the far ball, placed by its first update
    spSwitch->UpdateBranch(0.0f, false);
    spSwitch->UpdateCollisionVolumes();
    EXPECT_FALSE(spSwitch->TestCollision(0.1f, &es, &eo));
    spSwitch->SetActiveIndex(5);  // past the children
    EXPECT_FALSE(spSwitch->TestCollision(0.1f, &es, &eo));
    EXPECT_EQ(spSwitch->FindCollisions(0.1f, &es, &eo), 0);
}
