// Triangle shapes: normals, shared-normal groups, dynamic data, clean-up and picking.

#include "engine/scene/qm_pick_request.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_node.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {
void ExpectNear(const QmPoint3& kA, const QmPoint3& kB, float fTol = 0.002f) {
    EXPECT_NEAR(kA.x, kB.x, fTol);
    EXPECT_NEAR(kA.y, kB.y, fTol);
    EXPECT_NEAR(kA.z, kB.z, fTol);
}
}  // namespace

TEST(QmTriShapeData, NormalsOfOneTriangleAndOfARightAngledPair) {
    QmRef<QmTriShape> spOne = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    spOne->CalculateNormals();
    for (int i = 0; i < 3; ++i) ExpectNear(spOne->NormalArray()[i], {0, 0, 1});
    // Computing normals must also flag them as changed; the test accepts a flag from any bit of
    // the mask.
    EXPECT_TRUE(spOne->ModelData()->GetChangedFlags() & QmGeometryData::NORMAL_MASK);

    // Faces +z (large) and -y (small) share the edge 0-1: equal weights whatever the areas.
    QmRef<QmTriShape> spPair = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {0, 0, -1}}, {0, 1, 2, 0, 3, 1});
    // The +z face has area 2.5 and the -y face 0.5. Adding unit normals gives (0, -1, 1),
    // normalised to (0, -0.707, 0.707); weighting by area would give (0, -1, 5) and tilt the
    // result towards +z.
    spPair->CalculateNormals();
    const float fHalf = 0.70710678f;
    ExpectNear(spPair->NormalArray()[0], {0, -fHalf, fHalf});
    ExpectNear(spPair->NormalArray()[1], {0, -fHalf, fHalf});
}

TEST(QmTriShapeData, SharedNormalGroupsSmoothSplitVertices) {
    // Vertex 3 repeats the position of vertex 0 but is in no triangle, so it can get a normal
    // solely through the shared group.
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {0, 1, 2});
    QmTriShapeData* pkData = spShape->ShapeData();
    pkData->JoinSharedNormals(0, 3);
    pkData->JoinSharedNormals(3, 0);  // already joined: nothing changes
    // The table has an entry for every vertex of the shape, not just for the joined ones.
    ASSERT_EQ(pkData->GetSharedNormalsSize(), 4);
    EXPECT_EQ(pkData->GetSharedNormals()[0].m_usCount, 1);
    EXPECT_EQ(pkData->GetSharedNormals()[3].m_usCount, 1);
    spShape->CalculateNormals();
    ExpectNear(spShape->NormalArray()[3], {0, 0, 1});

    // A third member joins the group: every member lists the two others.
    pkData->JoinSharedNormals(1, 3);
    // Joining 1 with 3 must also reach vertex 0, which was not named in the call. Vertex 1 is at
    // another position, so a group is not tied to equal positions.
    for (std::uint16_t us : {0, 1, 3}) EXPECT_EQ(pkData->GetSharedNormals()[us].m_usCount, 2) << us;

    // Saved and loaded, the groups come back entry by entry.
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({pkData}));
    QmTriShapeData* pkLoaded = QmDynamicCast<QmTriShapeData>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr);
    ASSERT_EQ(pkLoaded->GetSharedNormalsSize(), 4);
    EXPECT_EQ(pkLoaded->GetSharedNormals()[1].m_usCount, 2);
}

TEST(QmTriShapeDynamicData, OnlyTheActivePartIsFittedAndNormalised) {
    constexpr std::uint16_t VERTICES = 100;
    QmPoint3* pkV = new QmPoint3[VERTICES];
    // The vertices run out to x = 99, so a bound fitted to all of them would have a radius of
    // about 50, far from the 6 tested below.
    for (int i = 0; i < VERTICES; ++i) pkV[i] = QmPoint3(static_cast<float>(i), 0, static_cast<float>(i % 2));
    pkV[0] = {0, 0, 0};
    pkV[1] = {1, 0, 0};
    pkV[2] = {0, 1, 0};
    // The parentheses set all 150 indices to zero, so the unused triangles hold valid indices.
    std::uint16_t* pusList = new std::uint16_t[3 * 50]();
    for (int i = 0; i < 3; ++i) pusList[i] = static_cast<std::uint16_t>(i);
    // The last two arguments are the active counts: 10 vertices and 1 triangle out of 100 and 50.
    // The plain count getters still give the full sizes.
    QmRef<QmTriShapeDynamicData> spData =
        new QmTriShapeDynamicData(VERTICES, pkV, nullptr, nullptr, nullptr, 50, pusList, 10, 1);
    EXPECT_EQ(spData->GetVertexCount(), VERTICES);
    EXPECT_EQ(spData->GetTriangleCount(), 50);
    EXPECT_LT(spData->GetBound().m_fRadius, 6.0f);  // fitted to vertices 0-9 only
    spData->CalculateNormals();
    ExpectNear(spData->GetNormals()[0], {0, 0, 1});
    // Vertex 10 is the first past the active part and must be left at zero.
    EXPECT_EQ(spData->GetNormals()[10], QmPoint3(0, 0, 0));
}

TEST(QmTriShapeData, LongListsUseThirtyTwoBitPositions) {
    // 30000 triangles need 90000 indices, more than a 16-bit position can reach.
    constexpr std::uint32_t TRIANGLES = 30000;
    std::uint16_t* pusList = new std::uint16_t[3 * TRIANGLES];
    for (std::uint32_t i = 0; i < 3 * TRIANGLES; ++i) pusList[i] = static_cast<std::uint16_t>(i % 3);
    // Triangle 25000 starts at 3 * 25000 = 75000 and alone has the order 0 2 1. A position cut to
    // 16 bits would be 75000 - 65536 = 9464, where the list reads 2 0 1, so the middle index would
    // be 0 and not 2.
    pusList[75000] = 0;
    pusList[75001] = 2;
    pusList[75002] = 1;
    QmRef<QmTriShape> spShape = new QmTriShape(3, NewArray<QmPoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr,
                                               nullptr, nullptr, TRIANGLES, pusList);
    std::uint16_t usA, usB, usC;
    spShape->ShapeData()->GetTriangleIndices(25000, usA, usB, usC);
    EXPECT_EQ(usB, 2);
    QmPoint3 *pk0, *pk1, *pk2;
    // Fetching by pointer has to compute the position too, so it is checked separately from the
    // index lookup.
    spShape->GetModelTriangle(25000, pk0, pk1, pk2);
    EXPECT_EQ(*pk1, QmPoint3(0, 1, 0));
}

TEST(QmTriShapeCleanUp, WellFormedTriangles) {
    struct Case {
        QmPoint3 a, b, c;
        bool bExpected;
    } akCases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, false},     // collinear
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},      // right triangle, legs 1
        {{0, 0, 0}, {1, 0, 0}, {0, 1e-4f, 0}, false},  // squared edge ratio 1e8
    };
    for (const Case& k : akCases) {
        QmRef<QmTriShape> spShape = MakeShape({k.a, k.b, k.c}, {0, 1, 2});
        EXPECT_EQ(spShape->IsTriangleWellFormed(0), k.bExpected);
    }
    // The positions would make a proper triangle; it is the repeated index that makes this one
    // fail.
    QmRef<QmTriShape> spRepeated = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 1});
    EXPECT_FALSE(spRepeated->IsTriangleWellFormed(0));
}

TEST(QmTriShapeCleanUp, RemoveDegenerateTrianglesKeepsOrder) {
    // In order: a triangle with its corners on one line, a proper one, and one with a repeated
    // index.
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}}, {0, 1, 3, 0, 1, 2, 2, 2, 1});
    // The result tells whether the shape has run out of triangles, not whether some were removed:
    // it is false here after two removals and true for the flat shape below.
    EXPECT_FALSE(spShape->RemoveDegenerateTriangles());
    ASSERT_EQ(spShape->ShapeData()->GetTriangleCount(), 1);
    // The surviving triangle moved to the front of the list; before, this place held index 3.
    EXPECT_EQ(spShape->ShapeData()->GetTriList()[2], 2);
    QmRef<QmTriShape> spFlat = MakeShape({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(spFlat->RemoveDegenerateTriangles());
    EXPECT_EQ(spFlat->ShapeData()->GetTriangleCount(), 0);
}

TEST(QmTriShapeCleanUp, WeldingMergesIdenticalVerticesOnly) {
    // Two triangles with six separate vertices, where 3 repeats the position of 0 and 4 that of 2.
    // The argument sets the u of vertex 3 and so decides whether it matches vertex 0 fully.
    auto MakeQuad = [](float fU3) {
        QmTriShape* pkShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                        {0, 1, 2, 3, 4, 5});
        const QmPoint2D akUV[6] = {{0, 0}, {1, 0}, {1, 1}, {fU3, 0}, {1, 1}, {0, 1}};
        pkShape->ModelData()->AppendTextureSet(akUV);
        return pkShape;
    };
    QmRef<QmTriShape> spSame = MakeQuad(0.0f);
    std::uint16_t* pusNewToOld = nullptr;
    // Vertices 0, 1, 2 and 5 remain. The map goes from new index to old, so new vertex 3 was old
    // vertex 5. The array is handed to the caller, who deletes it.
    spSame->WeldVertices(&pusNewToOld);
    EXPECT_EQ(spSame->ModelData()->GetVertexCount(), 4);
    EXPECT_EQ(spSame->ModelData()->GetTextureSets(), 1);
    EXPECT_EQ(pusNewToOld[3], 5);
    delete[] pusNewToOld;
    const std::uint16_t* pus = spSame->ShapeData()->GetTriList();
    // The triangle list must follow the merge: corner 3 now names the same vertex as corner 0, and
    // corner 4 the same as corner 2.
    EXPECT_EQ(pus[3], pus[0]);
    EXPECT_EQ(pus[4], pus[2]);

    QmRef<QmTriShape> spDiffer = MakeQuad(0.5f);
    // Vertex 3 now differs from 0 in its texture coordinate, so just 4 merges into 2 and five
    // vertices remain. The map can be left out by passing null.
    spDiffer->WeldVertices(nullptr);
    EXPECT_EQ(spDiffer->ModelData()->GetVertexCount(), 5);
}

TEST(QmTriShapeCleanUp, CompactionRenumbersByFirstUseAndRemapsTheSkin) {
    // Vertex 0 is in no triangle and will be dropped. By first use, old 3 becomes 0, 1 stays 1 and
    // 2 stays 2.
    QmRef<QmTriShape> spShape = MakeShape({{9, 9, 9}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {3, 1, 2});
    QmSkinBoneData* pkBones = new QmSkinBoneData[1];
    pkBones[0].SetWeights(NewArray<QmSkinWeight>({{0, 0.5f}, {1, 0.25f}, {3, 0.25f}}), 3);
    QmRef<QmSkinData> spSkin = new QmSkinData(1, pkBones, QmXform(), spShape->VertexArray());
    QmRef<QmNode> spBone = new QmNode;
    QmAVObject* apkBones[1] = {spBone};
    // The instance is the link by which compaction finds the skin, and it must be set before the
    // call. One node serves as both root and bone, as no deformation takes place.
    spShape->SetSkinInstance(new QmSkinInstance(spSkin, spBone, apkBones));
    spShape->CompactVertices(nullptr);
    ASSERT_EQ(spShape->ModelData()->GetVertexCount(), 3);
    EXPECT_EQ(spShape->VertexArray()[0], QmPoint3(0, 0, 0));
    EXPECT_EQ(spShape->ShapeData()->GetTriList()[0], 0);
    EXPECT_EQ(spShape->ShapeData()->GetTriList()[1], 1);
    // Vertex 0 is gone from the weights; 1 became 1 and 3 became 0.
    ASSERT_EQ(spSkin->GetBones()[0].m_usWeights, 2);
    // The weights keep their old order and are not sorted by the new indices, so 1 comes before 0.
    EXPECT_EQ(spSkin->GetBones()[0].m_pkWeights[0].m_usVertex, 1);
    EXPECT_EQ(spSkin->GetBones()[0].m_pkWeights[1].m_usVertex, 0);
}

TEST(QmTriBasedGeomPick, TriangleHitsFacesAndSpaces) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
    spShape->SetTranslate({0, 0, -5});
    spShape->SetScale(2.0f);
    // Pick works with world transforms, so this must follow the changes above. In the world the
    // unit square now spans (0, 0) to (2, 2) at z = -5.
    spShape->UpdateDown(0.0f, false);

    struct Case {
        QmPoint3 kOrigin, kDir;
        bool bFrontOnly;
        std::uint32_t uiHits;
    } akCases[] = {
        {{0.5f, 0.5f, 0}, {0, 0, -1}, false, 1},   // travelling against the +z normal: front
        {{0.5f, 0.5f, -9}, {0, 0, 1}, false, 1},   // from behind
        {{0.5f, 0.5f, -9}, {0, 0, 1}, true, 0},    // from behind, front faces only
        {{0.5f, 0.5f, -5}, {1, 0, 0}, false, 0},   // in the plane
        {{0.5f, 0.5f, -9}, {0, 0, -1}, false, 0},  // triangle behind the origin
        {{2, 2, 0}, {-1, -1, -5}, false, 2},       // through the shared edge: both triangles
    };
    // A fresh request per case keeps the hits of one ray from being counted for the next. The last
    // ray reaches (1, 1, -5), which is (0.5, 0.5, 0) in the model and lies on the shared edge, so
    // edges count as inside.
    for (const Case& k : akCases) {
        QmPickRequest kRequest;
        kRequest.m_bFrontFacesOnly = k.bFrontOnly ? 1 : 0;
        kRequest.m_bWantNormal = 1;
        spShape->Pick(k.kOrigin, k.kDir, kRequest);
        EXPECT_EQ(kRequest.HitCount(), k.uiHits) << k.kOrigin.z << " " << k.kDir.z;
    }

    QmPickRequest kRequest;
    kRequest.m_bWantNormal = 1;
    // Straight down at (1, 1) again meets the shared edge. Either triangle gives the same point
    // and normal, so it does not matter which hit is the last. In the model both the origin height
    // and the direction are halved, so the parameter is 2.5 / 0.5 = 5.
    ASSERT_TRUE(spShape->Pick({1, 1, 0}, {0, 0, -1}, kRequest));
    const QmPickHit* pkHit = kRequest.m_pkLastHit;
    // World scale 2: the ray parameter is the same in both spaces, the normal stays unit length.
    EXPECT_NEAR(pkHit->m_fRayParam, 5.0f, 1e-5f);
    ExpectNear(pkHit->m_kPoint, {1, 1, -5}, 1e-5f);
    ExpectNear(pkHit->m_kNormal, {0, 0, 1}, 1e-6f);

    QmPickRequest kFirst;
    kFirst.m_eHitMode = 1;
    kFirst.m_eOrderMode = 1;
    // The ray that gave two hits above now gives one, the first triangle's.
    spShape->Pick({2, 2, 0}, {-1, -1, -5}, kFirst);
    ASSERT_EQ(kFirst.HitCount(), 1u);
    EXPECT_EQ(kFirst.HitAt(0)->m_usTriangle, 0);

    QmPickRequest kBound;
    kBound.m_eTestKind = 0;
    // With this test kind the ray yields one hit for the object, although it runs through the edge
    // of two triangles.
    EXPECT_TRUE(spShape->Pick({1, 1, 0}, {0, 0, -1}, kBound));
    EXPECT_EQ(kBound.HitCount(), 1u);
}

TEST(QmTriBasedGeomPick, PickThroughTheBoxTreeAndCopiesBuildTheirOwnTree) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
    // The order of these steps counts: the transform must be current before world vertices are
    // made from it, and those are there before the box tree is asked for.
    spShape->UpdateDown(0.0f, false);
    spShape->CreateWorldVertices();
    spShape->SetCollisionPropagate(QmAVObject::USE_OBBS);
    QmPickRequest kRequest;
    kRequest.m_bUseCollisionTree = 1;
    kRequest.m_bWantNormal = 1;
    // From z = 3 down to the plane z = 0 the parameter is 3. As 0.25 + 0.25 is below 1, the point
    // is well inside the first triangle and gives a single hit.
    EXPECT_TRUE(spShape->Pick({0.25f, 0.25f, 3}, {0, 0, -1}, kRequest));
    ASSERT_EQ(kRequest.HitCount(), 1u);
    EXPECT_NEAR(kRequest.HitAt(0)->m_fRayParam, 3.0f, 1e-5f);
    EXPECT_NE(spShape->GetCollisionTree(), nullptr);

    // A copy builds its own tree; the source keeps its own.
    QmRef<QmObject> spCopy = spShape->Duplicate();
    QmTriShape* pkCopy = static_cast<QmTriShape*>(spCopy.Get());
    EXPECT_NE(pkCopy->GetCollisionTree(), spShape->GetCollisionTree());

    QmPoint3 kPoint;
    float fT;
    // The corners lie on one line and the ray goes right through the first of them. With no area
    // there is no plane to meet, so the answer must be false. Both final outputs may be null.
    EXPECT_FALSE(QmRayTriangleIntersect({0, 0, 1}, {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, false, &kPoint, &fT,
                                        nullptr, nullptr));
}
