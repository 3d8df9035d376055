// Unindexed triangles, one strip and indexed strips: active counts, the strip cursor, normals.

#include "engine/scene/qm_tri_strip.h"
#include "engine/scene/qm_tri_strips.h"
#include "engine/scene/qm_triangles.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {
struct Tri {
    std::uint16_t a, b, c;
    // The comparison depends on the order of the corners: {2, 1, 3} and {1, 3, 2} wind the same
    // way but do not compare equal.
    bool operator==(const Tri& k) const { return a == k.a && b == k.b && c == k.c; }
};

// Works through the base class, so the same helper reads strips, a single strip and unindexed
// triangles. For indexed strips a call also moves the strip cursor.
Tri TriangleOf(const QmTriBasedGeomData& kData, std::uint16_t i) {
    Tri k{};
    kData.GetTriangleIndices(i, k.a, k.b, k.c);
    return k;
}

// Strips of lengths (4, 3) over indices 0 1 2 3 | 4 5 6: three triangles on seven vertices.
QmTriStripsData* MakeStrips() {
    QmPoint3* pkV = new QmPoint3[7];
    for (int i = 0; i < 7; ++i) pkV[i] = QmPoint3(static_cast<float>(i), static_cast<float>(i * i % 3), 0);
    // A strip of n indices gives n - 2 triangles, so lengths 4 and 3 give 2 + 1 = 3, the triangle
    // count passed here.
    return new QmTriStripsData(7, pkV, nullptr, nullptr, nullptr, 3, 2, NewArray<std::uint16_t>({4, 3}),
                               NewArray<std::uint16_t>({0, 1, 2, 3, 4, 5, 6}));
}
}  // namespace

TEST(QmTriStripsData, CursorGivesTheSameTrianglesInAnyOrder) {
    QmRef<QmTriStripsData> spData = MakeStrips();
    // Triangle 1 is the odd one of its strip, so 1 2 3 is given as 2 1 3 to keep the winding.
    // Triangle 2 begins the second strip; nothing is made from indices across the border, such as
    // 2 3 4.
    const Tri akExpected[3] = {{0, 1, 2}, {2, 1, 3}, {4, 5, 6}};
    for (std::uint16_t i = 0; i < 3; ++i) EXPECT_TRUE(TriangleOf(*spData, i) == akExpected[i]) << i;
    // Asks for the last triangle again, then jumps back to the first strip, so the cursor must
    // cope with standing still and with going backwards.
    EXPECT_TRUE(TriangleOf(*spData, 2) == akExpected[2]);
    EXPECT_TRUE(TriangleOf(*spData, 0) == akExpected[0]);

    // Two blocks called alternately give what each gives alone.
    QmRef<QmTriStripsData> spOther = new QmTriStripsData(
        3, NewArray<QmPoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 1, 1,
        NewArray<std::uint16_t>({3}), NewArray<std::uint16_t>({2, 1, 0}));
    // The second block has a single strip, so a cursor carried over from the first block's strip 1
    // would point past its end.
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(TriangleOf(*spData, i) == akExpected[i]);
        EXPECT_TRUE(TriangleOf(*spOther, 0) == (Tri{2, 1, 0}));
    }
}

TEST(QmTriStripsData, StripCursorKeyedByWrappingDataId) {
    // Two blocks 65536 constructions apart share a 16-bit data id; the cursor left on one block's
    // second strip must not carry over to the other (whose first strip is long).
    QmRef<QmTriStripsData> spFirst = MakeStrips();
    const std::uint16_t usId = spFirst->GetDataId();
    // Makes the next block take the same id at once, instead of constructing 65536 blocks to wrap
    // the counter.
    QmGeometryData::SetNextDataId(usId);
    QmRef<QmTriStripsData> spSecond = new QmTriStripsData(
        6, NewArray<QmPoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}}), nullptr, nullptr,
        nullptr, 4, 1, NewArray<std::uint16_t>({6}), NewArray<std::uint16_t>({0, 1, 2, 3, 4, 5}));
    // Without equal ids the check at the end would pass without testing anything.
    ASSERT_EQ(spSecond->GetDataId(), usId);
    TriangleOf(*spFirst, 0);
    TriangleOf(*spFirst, 1);
    TriangleOf(*spFirst, 2);  // cursor: first block, strip 1
    // The strip has 6 indices and so 4 triangles. Triangle 3 covers 3 4 5 and is odd, hence 4 3 5.
    // Starting from the stale strip 1 would look for it beyond the block's one strip.
    EXPECT_TRUE(TriangleOf(*spSecond, 3) == (Tri{4, 3, 5}));
}

TEST(QmTriStripsData, NormalsSkipDegenerateJoins) {
    QmRef<QmTriStripsData> spData = new QmTriStripsData(
        3, NewArray<QmPoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 2, 1,
        NewArray<std::uint16_t>({4}), NewArray<std::uint16_t>({0, 1, 1, 2}));
    // The summed normals have zero length here, so normalising must leave zero and not divide by
    // it.
    spData->CalculateNormals();
    // Both triangles are joins (repeated index): no face contributes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spData->GetNormals()[i], QmPoint3(0, 0, 0));
}

TEST(QmTriStripData, ActiveCountsFollowTheVertexCount) {
    QmPoint3* pkV = new QmPoint3[7];
    // Five triangles in one strip take 5 + 2 = 7 vertices, the size of pkV.
    QmRef<QmTriStripData> spData = new QmTriStripData(pkV, nullptr, nullptr, nullptr, 5);
    struct Case {
        std::uint16_t usSet, usActive, usVertices;
    } akCases[] = {{2, 0, 0}, {7, 5, 7}, {5, 3, 5}, {200, 5, 7}};
    for (const Case& k : akCases) {
        // Two vertices make no triangle, so both counts drop to 0; 5 vertices give 3 triangles;
        // 200 is cut back to 7. The case of 7 follows the one of 2 to show that the block recovers
        // from zero.
        spData->SetActiveVertexCount(k.usSet);
        EXPECT_EQ(spData->ActiveTriangleCount(), k.usActive) << k.usSet;
        EXPECT_EQ(spData->ActiveVertexCount(), k.usVertices) << k.usSet;
    }
    // Here the odd triangle 1 2 3 swaps its last two corners, while the indexed strips above swap
    // the first two. The winding is the same but the starting corner differs.
    EXPECT_TRUE(TriangleOf(*spData, 1) == (Tri{1, 3, 2}));
}

TEST(QmTrianglesData, ActiveCountsAndFlatNormals) {
    QmRef<QmTrianglesData> spData = new QmTrianglesData(
        NewArray<QmPoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}}), nullptr, nullptr, nullptr,
        2);
    // Four vertices hold one whole triangle; the spare vertex does not count.
    spData->SetActiveVertexCount(4);
    EXPECT_EQ(spData->ActiveTriangleCount(), 1);
    // Requests above the real count are cut back to 2, which also makes the second triangle active
    // again before the normals are computed.
    spData->SetActiveTriangleCount(99);
    EXPECT_EQ(spData->ActiveTriangleCount(), 2);
    spData->CalculateNormals();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(spData->GetNormals()[i].z, 1.0f, 0.002f);
    // The second face has edges (0, 0, 1) and (1, 0, 0), whose cross product is +y. Vertices 0 and
    // 3 share a position but keep different normals, as nothing is smoothed across triangles.
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(spData->GetNormals()[i].y, 1.0f, 0.002f);
    EXPECT_TRUE(TriangleOf(*spData, 1) == (Tri{3, 4, 5}));
}

TEST(QmTriStrips, TrianglesAreReadThroughTheCursorAndCollideWithABoxTree) {
    QmRef<QmTriStrips> spStrips = new QmTriStrips(MakeStrips());
    spStrips->UpdateDown(0.0f, false);
    QmPoint3 *pk0, *pk1, *pk2;
    spStrips->GetModelTriangle(1, pk0, pk1, pk2);
    // Triangle 1 is 2 1 3, so the first pointer must lead to vertex 2 inside the shape's own
    // array, not to a copy.
    EXPECT_EQ(pk0, spStrips->VertexArray() + 2);
    // World vertices do not exist yet, so the pointer left by the call before must be overwritten
    // with null. This has to come before the tree is built, which creates them.
    spStrips->GetWorldTriangle(1, pk0, pk1, pk2);
    EXPECT_EQ(pk0, nullptr);
    spStrips->BuildCollisionTree(1);  // makes its own world vertices
    EXPECT_NE(spStrips->GetWorldVertices(), nullptr);
    EXPECT_NE(spStrips->GetCollisionTree(), nullptr);
}
