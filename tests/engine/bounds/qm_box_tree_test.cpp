#include "engine/bounds/qm_box_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A flat grid of (n x n) quads, two triangles each, in the plane z = fZ.
struct Grid {
    std::vector<QmPoint3> kModel;
    std::vector<QmPoint3> kWorld;
    std::vector<std::uint16_t> kIndices;
    Grid(int n, float fZ, float fCell = 1.0f) {
        for (int y = 0; y <= n; y++) {
            for (int x = 0; x <= n; x++) kModel.emplace_back(x * fCell, y * fCell, fZ);
        }
        for (int y = 0; y < n; y++) {
            for (int x = 0; x < n; x++) {
                const auto i = static_cast<std::uint16_t>(y * (n + 1) + x);
                const auto j = static_cast<std::uint16_t>(i + n + 1);
                const std::uint16_t aus[6] = {i, static_cast<std::uint16_t>(i + 1), j,
                                              static_cast<std::uint16_t>(i + 1),
                                              static_cast<std::uint16_t>(j + 1), j};
                kIndices.insert(kIndices.end(), aus, aus + 6);
            }
        }
        kWorld = kModel;
    }
    std::uint32_t Triangles() const { return static_cast<std::uint32_t>(kIndices.size() / 3); }
};

int CountLeaves(const QmBoxTreeNode* p) {
    if (!p) return 0;
    if (p->IsLeaf()) return 1;
    return CountLeaves(p->m_pkLeft) + CountLeaves(p->m_pkRight);
}

struct Collected {
    std::vector<QmCollisionRecord> kRecords;
    static int Sink(QmCollisionRecord& k, void* pv) {
        static_cast<Collected*>(pv)->kRecords.push_back(k);
        return 0;
    }
};

QmContactQuery Query(const QmXform& x, Collected& k) {
    QmContactQuery q;
    q.pkWorldA = &x;
    q.pkWorldB = &x;
    q.pfnSink = Collected::Sink;
    q.pvSinkContext = &k;
    return q;
}

}  // namespace

TEST(QmBoxTree, ShapesOfSmallTrees) {
    Grid kOne(1, 0.0f);  // two triangles
    QmBoxTree kSingle(1, kOne.kIndices.data(), kOne.kModel.data(), kOne.kWorld.data(), 1);
    ASSERT_TRUE(kSingle.GetRoot());
    EXPECT_TRUE(kSingle.GetRoot()->IsLeaf());
    QmBoxTree kPair(2, kOne.kIndices.data(), kOne.kModel.data(), kOne.kWorld.data(), 1);
    EXPECT_FALSE(kPair.GetRoot()->IsLeaf());
    EXPECT_EQ(CountLeaves(kPair.GetRoot()), 2);
    Grid kTwo(2, 0.0f);
    QmBoxTree kCoarse(3, kTwo.kIndices.data(), kTwo.kModel.data(), kTwo.kWorld.data(), 3);
    EXPECT_EQ(kCoarse.GetRoot()->m_pkLeft, nullptr);  // three triangles, leaf size 3
    QmBoxTree kFine(kTwo.Triangles(), kTwo.kIndices.data(), kTwo.kModel.data(), kTwo.kWorld.data(), 1);
    EXPECT_EQ(CountLeaves(kFine.GetRoot()), 8);
}

// Index positions were 16-bit: triangle 21,846 onwards read the wrong corners.
TEST(QmBoxTree, MeshOverTwentyOneThousandTrianglesKeepsItsCorners) {
    Grid kGrid(105, 0.0f);  // 22,050 triangles
    ASSERT_GT(kGrid.Triangles(), 21845u);
    QmBoxTree kTree(kGrid.Triangles(), kGrid.kIndices.data(), kGrid.kModel.data(), kGrid.kWorld.data(), 1);
    EXPECT_EQ(CountLeaves(kTree.GetRoot()), static_cast<int>(kGrid.Triangles()));
    // Every leaf points at the corners of one real triangle of the index list.
    std::vector<const QmBoxTreeNode*> kStack{kTree.GetRoot()};
    int iChecked = 0;
    while (!kStack.empty()) {
        const QmBoxTreeNode* p = kStack.back();
        kStack.pop_back();
        if (!p->IsLeaf()) {
            kStack.push_back(p->m_pkLeft);
            kStack.push_back(p->m_pkRight);
            continue;
        }
        const auto* pkLeaf = static_cast<const QmBoxTreeLeaf*>(p);
        const auto uiFirst = static_cast<std::size_t>(pkLeaf->m_apkVertex[0] - kGrid.kWorld.data());
        ASSERT_LT(uiFirst, kGrid.kWorld.size());
        // The leaf box contains its triangle.
        for (const QmPoint3* pk : pkLeaf->m_apkVertex) {
            const QmPoint3 d = *pk - p->m_kBox.m_kCenter;
            for (int k = 0; k < 3; k++) {
                EXPECT_LE(std::fabs(d.Dot(p->m_kBox.m_akAxis[k])), p->m_kBox.m_afExtent[k] + 1e-4f);
            }
        }
        iChecked++;
    }
    EXPECT_EQ(iChecked, static_cast<int>(kGrid.Triangles()));
}

// A mesh without triangles read triangle 0 that did not exist.
TEST(QmBoxTree, MeshWithoutTrianglesIsAnEmptyTree) {
    Grid kGrid(1, 0.0f);
    QmBoxTree kEmpty(0, kGrid.kIndices.data(), kGrid.kModel.data(), kGrid.kWorld.data(), 1);
    QmBoxTree kOther(2, kGrid.kIndices.data(), kGrid.kModel.data(), kGrid.kWorld.data(), 1);
    EXPECT_EQ(kEmpty.GetRoot(), nullptr);
    EXPECT_FALSE(kEmpty.TestOverlap(&kOther, -1, -1));
    EXPECT_FALSE(kOther.TestOverlap(&kEmpty, -1, -1));
    Collected k;
    EXPECT_EQ(kEmpty.FindContacts(&kOther, Query(QmXform(), k), -1, -1), 0);
    EXPECT_TRUE(k.kRecords.empty());
}

// A range of zero-area triangles gave a zero area sum and non-finite boxes.
TEST(QmBoxTree, ZeroAreaRangeGivesFiniteBoxes) {
    const std::vector<QmPoint3> kModel = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<QmPoint3> kWorld = kModel;
    const std::vector<std::uint16_t> kIndices = {0, 1, 2, 1, 2, 3, 0, 2, 3};
    QmBoxTree kTree(3, kIndices.data(), kModel.data(), kWorld.data(), 1);
    std::vector<const QmBoxTreeNode*> kStack{kTree.GetRoot()};
    while (!kStack.empty()) {
        const QmBoxTreeNode* p = kStack.back();
        kStack.pop_back();
        EXPECT_TRUE(std::isfinite(p->m_kBox.m_kCenter.x) && std::isfinite(p->m_kBox.m_afExtent[0]));
        EXPECT_NEAR(p->m_kBox.m_kCenter.y, 0.0f, 1e-5f);
        if (p->m_pkLeft) {
            kStack.push_back(p->m_pkLeft);
            kStack.push_back(p->m_pkRight);
        }
    }
}

TEST(QmBoxTree, SelfAndStaticContacts) {
    Grid kA(4, 0.0f), kB(4, 0.5f);
    QmBoxTree kTreeA(kA.Triangles(), kA.kIndices.data(), kA.kModel.data(), kA.kWorld.data(), 1);
    QmBoxTree kTreeB(kB.Triangles(), kB.kIndices.data(), kB.kModel.data(), kB.kWorld.data(), 1);
    EXPECT_FALSE(kTreeA.TestOverlap(&kTreeA, -1, -1));
    Collected kSelf;
    EXPECT_EQ(kTreeA.FindContacts(&kTreeA, Query(QmXform(), kSelf), -1, -1), 0);
    // Two grids 0.5 apart, both still: apart.
    EXPECT_FALSE(kTreeA.TestOverlap(&kTreeB, -1, -1));
    // Coplanar overlapping grids at rest: box contacts at time 0 between box centres.
    Grid kC(4, 0.0f);
    QmBoxTree kTreeC(kC.Triangles(), kC.kIndices.data(), kC.kModel.data(), kC.kWorld.data(), 1);
    Collected k;
    kTreeA.FindContacts(&kTreeC, Query(QmXform(), k), 0, 0);
    ASSERT_EQ(k.kRecords.size(), 1u);
    EXPECT_EQ(k.kRecords[0].m_fTime, 0.0f);
}

TEST(QmBoxTree, FallingGridReportsTriangleContactsAtTheTimeOfImpact) {
    Grid kFloor(4, 0.0f), kFalling(4, 1.0f);
    QmBoxTree kTreeA(kFalling.Triangles(), kFalling.kIndices.data(), kFalling.kModel.data(), kFalling.kWorld.data(), 1);
    QmBoxTree kTreeB(kFloor.Triangles(), kFloor.kIndices.data(), kFloor.kModel.data(), kFloor.kWorld.data(), 1);
    // Offset by a quarter cell so the triangles' edges cross instead of lying on each other.
    QmXform kShift;
    kShift.m_kTranslate = QmPoint3(0.25f, 0.3f, 0.0f);
    kTreeA.SetTransform(kShift);
    for (QmPoint3& p : kFalling.kWorld) p += kShift.m_kTranslate;
    kTreeA.m_fTimeStep = 1.0f;
    kTreeA.m_kVelocity = QmPoint3(0, 0, -2);
    kTreeB.m_fTimeStep = 1.0f;
    EXPECT_TRUE(kTreeA.TestOverlap(&kTreeB, -1, -1));
    Collected k;
    QmContactQuery q = Query(kShift, k);
    const QmXform kIdentity;
    q.pkWorldB = &kIdentity;
    kTreeA.FindContacts(&kTreeB, q, -1, -1);
    ASSERT_FALSE(k.kRecords.empty());
    for (const QmCollisionRecord& r : k.kRecords) {
        EXPECT_NEAR(r.m_fTime, 0.5f, 1e-5f);
        EXPECT_NEAR(r.m_kPoint.z, 0.0f, 1e-5f);
    }
    // Stopping: a sink that asks to stop ends the search after one contact.
    struct Stopper {
        int n = 0;
        static int Sink(QmCollisionRecord&, void* pv) { static_cast<Stopper*>(pv)->n++; return 1; }
    } kStop;
    q.pfnSink = Stopper::Sink;
    q.pvSinkContext = &kStop;
    EXPECT_EQ(kTreeA.FindContacts(&kTreeB, q, -1, -1), 1);
    EXPECT_EQ(kStop.n, 1);
}

TEST(QmBoxTree, SetTransformBumpsTheVersionOnlyOnChange) {
    Grid kGrid(1, 0.0f);
    QmBoxTree kTree(2, kGrid.kIndices.data(), kGrid.kModel.data(), kGrid.kWorld.data(), 1);
    QmXform x;
    x.m_kTranslate = QmPoint3(1, 0, 0);
    kTree.SetTransform(x);
    kTree.SetTransform(x);
    EXPECT_EQ(kTree.m_uiTransformVersion, 1u);
    EXPECT_TRUE(kTree.m_bTransformPending);
}

TEST(QmBoxTree, PickVisitsLeavesUnderTheRay) {
    Grid kGrid(4, 0.0f);
    QmBoxTree kTree(kGrid.Triangles(), kGrid.kIndices.data(), kGrid.kModel.data(), kGrid.kWorld.data(), 1);
    struct Hits {
        int n = 0;
        static bool Leaf(const QmPoint3& a, const QmPoint3& b, const QmPoint3& c, void* pv) {
            // The ray (1.25, 1.6, *) lies in exactly one triangle of the grid.
            const QmPoint3 p(1.25f, 1.6f, 0);
            const float d0 = (b - a).Cross(p - a).z, d1 = (c - b).Cross(p - b).z, d2 = (a - c).Cross(p - c).z;
            const bool bIn = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
            if (bIn) static_cast<Hits*>(pv)->n++;
            return bIn;
        }
    } kHits;
    bool bHit = false;
    const QmXform kIdentity;
    QmPickQuery q{QmPoint3(1.25f, 1.6f, 5), QmPoint3(0, 0, -1), &kIdentity, 0, Hits::Leaf, &kHits, &bHit};
    EXPECT_EQ(kTree.Pick(q), 0);
    EXPECT_TRUE(bHit);
    EXPECT_EQ(kHits.n, 1);
}

TEST(QmTreeBox, RaysNormalsAndContacts) {
    QmBoxTree kDummy(0, nullptr, nullptr, nullptr, 1);
    kDummy.m_fTimeStep = 1.0f;
    QmTreeBox a;
    a.m_kWorldCenter = QmPoint3::Zero;
    a.m_akWorldAxis[0] = QmPoint3::UnitX;
    a.m_akWorldAxis[1] = QmPoint3::UnitY;
    a.m_akWorldAxis[2] = QmPoint3::UnitZ;
    a.m_afWorldExtent[0] = a.m_afWorldExtent[1] = a.m_afWorldExtent[2] = 1.0f;
    a.m_pkTree = &kDummy;
    EXPECT_TRUE(a.RayHits(QmPoint3::Zero, QmPoint3(0.3f, -2, 1)));  // from inside
    EXPECT_FALSE(a.RayHits(QmPoint3(0, 5, 0), QmPoint3(1, 0, 0)));  // parallel, outside
    float t;
    QmPoint3 n;
    ASSERT_TRUE(a.RayHitDistance(QmPoint3(5, 0, 0), QmPoint3(-1, 0, 0), &t, &n));
    EXPECT_FLOAT_EQ(t, 4.0f);
    EXPECT_EQ(n, QmPoint3::UnitX);
    a.NormalAt(QmPoint3::Zero, &n);
    EXPECT_EQ(n, QmPoint3::Zero);
    QmTreeBox kFlat = a;
    kFlat.m_afWorldExtent[2] = 0.0f;
    kFlat.NormalAt(QmPoint3(0.5f, 0.5f, 0), &n);
    EXPECT_EQ(n, QmPoint3::UnitZ);
}

// Two boxes overlapping on every axis at the start of the step reported no contact point.
TEST(QmTreeBox, BoxContactOfOverlappingBoxesHasAPoint) {
    QmBoxTree kDummy(0, nullptr, nullptr, nullptr, 1);
    kDummy.m_fTimeStep = 1.0f;
    QmTreeBox a;
    a.m_akWorldAxis[0] = QmPoint3::UnitX;
    a.m_akWorldAxis[1] = QmPoint3::UnitY;
    a.m_akWorldAxis[2] = QmPoint3::UnitZ;
    a.m_afWorldExtent[0] = a.m_afWorldExtent[1] = a.m_afWorldExtent[2] = 1.0f;
    a.m_pkTree = &kDummy;
    float t;
    QmTreeBox b = a;
    b.m_kWorldCenter = QmPoint3(0.5f, 0, 0);
    QmPoint3 kPoint(-99, -99, -99);
    kDummy.m_kVelocity = QmPoint3(0.1f, 0, 0);
    ASSERT_TRUE(a.FirstContact(b, &t, &kPoint));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(kPoint, QmPoint3(0.25f, 0, 0));
}

// Barycentric weights of a triangle of no area divided by zero.
TEST(QmTriangleContact, BarycentricOfZeroAreaTriangleIsRefused) {
    QmPoint3 w(7, 7, 7);
    EXPECT_FALSE(QmBarycentric(QmPoint3(0, 0, 0), QmPoint3(1, 0, 0), QmPoint3(2, 0, 0), QmPoint3(0.5f, 0, 0), &w));
    EXPECT_EQ(w, QmPoint3(7, 7, 7));
    ASSERT_TRUE(QmBarycentric(QmPoint3(0, 0, 0), QmPoint3(1, 0, 0), QmPoint3(0, 1, 0), QmPoint3(0.25f, 0.25f, 0), &w));
    EXPECT_NEAR(w.x, 0.5f, 1e-6f);
    EXPECT_NEAR(w.y, 0.25f, 1e-6f);
    // A degenerate target triangle is simply never hit.
    const QmPoint3 t0(0, 0, 0), t1(1, 0, 0), t2(2, 0, 0);
    const QmPoint3* apTri[3] = {&t0, &t1, &t2};
    float fBest = 1e30f;
    QmPoint3 kPoint;
    EXPECT_FALSE(QmSweptEdgeTriangle(QmPoint3(0.5f, -1, 0), QmPoint3(0.5f, 1, 0), apTri, QmPoint3::Zero, 0.0f,
                                     QmPoint3(0, 0, 1), 1.0f, &fBest, &kPoint));
}

TEST(QmTriangleContact, SweptEdgeSlidingIntoTheTriangleUsesTheInterpolatedTime) {
    // Triangle in z = 0 covering x in [0, 2]; an edge crossing the plane at x = -1 at time 0
    // moving along +x at speed 2: it crosses the triangle's edge line x = 0 at time 0.5.
    const QmPoint3 t0(0, -2, 0), t1(0, 2, 0), t2(2, 0, 0);
    const QmPoint3* apTri[3] = {&t0, &t1, &t2};
    const QmPoint3 n = (t1 - t0).Cross(t2 - t0);
    float fBest = 1e30f;
    QmPoint3 kPoint;
    ASSERT_TRUE(QmSweptEdgeTriangle(QmPoint3(-1, 0, -1), QmPoint3(-1, 0, 1), apTri, n, n.Dot(t0),
                                    QmPoint3(2, 0, 0), 1.0f, &fBest, &kPoint));
    EXPECT_NEAR(fBest, 0.5f, 1e-6f);
    EXPECT_NEAR(kPoint.x, 0.0f, 1e-6f);
}

namespace {

// A mesh whose triangles have their own three corners each (triangle k uses vertices 3k..3k+2).
struct Soup {
    std::vector<QmPoint3> kModel;
    std::vector<QmPoint3> kWorld;
    std::vector<std::uint16_t> kIndices;
    void Add(const QmPoint3& a, const QmPoint3& b, const QmPoint3& c) {
        for (const QmPoint3& p : {a, b, c}) {
            kIndices.push_back(static_cast<std::uint16_t>(kModel.size()));
            kModel.push_back(p);
        }
        kWorld = kModel;
    }
    std::uint32_t Triangles() const { return static_cast<std::uint32_t>(kIndices.size() / 3); }
    // The triangle numbers of the leaves, left before right.
    std::vector<int> LeafOrder(const QmBoxTreeNode* p) const {
        if (p->IsLeaf()) {
            const auto* pkLeaf = static_cast<const QmBoxTreeLeaf*>(p);
            return {static_cast<int>((pkLeaf->m_apkVertex[0] - kWorld.data()) / 3)};
        }
        std::vector<int> k = LeafOrder(p->m_pkLeft);
        const std::vector<int> kRight = LeafOrder(p->m_pkRight);
        k.insert(k.end(), kRight.begin(), kRight.end());
        return k;
    }
};

}  // namespace

// Centroids exactly on the box centre along every axis go left up to the middle position and
// right after it, the right part filling from the top down (so it comes out reversed).
TEST(QmBoxTree, SplitTieSendsTheFirstHalfLeftAndReversesTheRight) {
    const float s = 1.7320508f;
    const QmPoint3 p0(2, 0, 0), p1(-1, s, 0), p2(-1, -s, 0);
    Soup k;
    k.Add(p0, p1, p2);
    k.Add(-p0, -p1, -p2);
    k.Add(p0, p1, p2);
    k.Add(-p0, -p1, -p2);
    QmBoxTree kTree(k.Triangles(), k.kIndices.data(), k.kModel.data(), k.kWorld.data(), 1);
    EXPECT_EQ(k.LeafOrder(kTree.GetRoot()), (std::vector<int>{0, 1, 3, 2}));
}

// Centroids on one side of the centre along all three axes: no axis separates them, so the
// range is cut at the middle position in its input order.
TEST(QmBoxTree, SplitWithoutSeparatingAxisCutsAtTheMiddle) {
    // Four triangles with their centroids at the origin, each reaching further along +x, +y or
    // +z than along the negative side, so the box centre lies off the centroids on every axis.
    Soup k;
    k.Add(QmPoint3(6, 0, 0), QmPoint3(-3, 1, 0), QmPoint3(-3, -1, 0));
    k.Add(QmPoint3(0, 8, 0), QmPoint3(1, -4, 0), QmPoint3(-1, -4, 0));
    k.Add(QmPoint3(0, 0, 10), QmPoint3(1, 0, -5), QmPoint3(-1, 0, -5));
    k.Add(QmPoint3(6, 0, 0), QmPoint3(-3, 1, 0), QmPoint3(-3, -1, 0));
    QmBoxTree kTree(k.Triangles(), k.kIndices.data(), k.kModel.data(), k.kWorld.data(), 1);
    const QmBoxTreeNode* pkRoot = kTree.GetRoot();
    EXPECT_EQ(k.LeafOrder(pkRoot->m_pkLeft), (std::vector<int>{0, 1}));
    EXPECT_EQ(k.LeafOrder(pkRoot->m_pkRight), (std::vector<int>{2, 3}));
}

// Interior against interior tries all four child pairs: a contact between a left child of one
// tree and the right child of the other is found, whichever pair it is.
TEST(QmBoxTree, OverlapAndSearchTryEveryChildPair) {
    const auto Triangle = [](Soup& k, float fX) {
        k.Add(QmPoint3(fX, 0, 0), QmPoint3(fX + 1, 0, 0), QmPoint3(fX, 1, 0));
    };
    for (int iCase = 0; iCase < 4; iCase++) {
        // Tree A at x = 0 and 10; tree B shares one of them and has a far one on either side.
        const float fShared = (iCase & 1) ? 10.0f : 0.0f;
        const float fFar = (iCase & 2) ? 40.0f : -40.0f;
        Soup ka, kb;
        Triangle(ka, 0.0f);
        Triangle(ka, 10.0f);
        Triangle(kb, fShared);
        Triangle(kb, fFar);
        QmBoxTree kA(2, ka.kIndices.data(), ka.kModel.data(), ka.kWorld.data(), 1);
        QmBoxTree kB(2, kb.kIndices.data(), kb.kModel.data(), kb.kWorld.data(), 1);
        EXPECT_TRUE(kA.TestOverlap(&kB, -1, -1)) << iCase;
        EXPECT_TRUE(kB.TestOverlap(&kA, -1, -1)) << iCase;
        Collected k;
        kA.FindContacts(&kB, Query(QmXform(), k), 1, 1);
        // Both still: one box contact, at the middle of the shared triangle's two leaf boxes.
        ASSERT_EQ(k.kRecords.size(), 1u) << iCase;
        EXPECT_NEAR(k.kRecords[0].m_kPoint.x, fShared + 1.0f / 3.0f, 0.35f) << iCase;
        // Far apart shared triangle: nothing.
        Soup kc;
        Triangle(kc, 5.0f);
        Triangle(kc, fFar);
        QmBoxTree kC(2, kc.kIndices.data(), kc.kModel.data(), kc.kWorld.data(), 1);
        EXPECT_FALSE(kA.TestOverlap(&kC, -1, -1)) << iCase;
    }
}

// The normal of a flat box is the flat axis as stored (sign included), the first flat one
// winning; a solid box answers its ellipsoid gradient.
TEST(QmTreeBox, NormalOfAFlatBoxIsItsFlatAxis) {
    QmBoxTree kDummy(0, nullptr, nullptr, nullptr, 1);
    // Rotated axes, the second one pointing "backwards".
    const QmPoint3 akAxis[3] = {QmPoint3(0.6f, 0.8f, 0), QmPoint3(0.8f, -0.6f, 0) * -1.0f, QmPoint3(0, 0, -1)};
    const struct {
        float e0, e1, e2;
        int iAxis;  // -1: the ellipsoid gradient
    } cases[] = {
        {0, 1, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 2}, {0, 0, 1, 0}, {1, 0, 0, 1},
        {0, 0, 0, 0}, {1, 0.00005f, 1, 1}, {1, 1, 0.00005f, 2}, {1, 1, 0.5f, -1},
    };
    for (const auto& c : cases) {
        QmTreeBox b;
        b.m_kWorldCenter = QmPoint3(3, -2, 1);
        for (int k = 0; k < 3; k++) b.m_akWorldAxis[k] = akAxis[k];
        b.m_afWorldExtent[0] = c.e0;
        b.m_afWorldExtent[1] = c.e1;
        b.m_afWorldExtent[2] = c.e2;
        b.m_pkTree = &kDummy;
        // A point behind every stored axis, so an answer turned toward the point would differ.
        const QmPoint3 kPoint = b.m_kWorldCenter - akAxis[0] * 0.5f - akAxis[1] * 0.25f - akAxis[2] * 0.1f;
        QmPoint3 n;
        b.NormalAt(kPoint, &n);
        if (c.iAxis >= 0) {
            EXPECT_EQ(n, akAxis[c.iAxis]) << c.e0 << " " << c.e1 << " " << c.e2;
        } else {
            // g = (-0.5 / 1, -0.25 / 1, -0.1 / 0.25), normalised.
            const QmPoint3 g = akAxis[0] * -0.5f + akAxis[1] * -0.25f + akAxis[2] * -0.4f;
            const QmPoint3 kExpected = g * (1.0f / std::sqrt(0.25f + 0.0625f + 0.16f));
            EXPECT_NEAR((n - kExpected).Length(), 0.0f, 1e-5f);
        }
    }
}
