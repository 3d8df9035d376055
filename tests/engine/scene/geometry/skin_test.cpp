// Skinning: skin data versions and equality, instances and duplication, model bounds, weight
// edits, partitions and software deformation.

#include <fstream>
#include <iterator>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_skin_partition.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {
// Callers pass a bare file name; the "engine/" directory is put in front here, so a name that
// already carries it would not resolve.
std::vector<unsigned char> ReadFixture(const char* pcName) {
    return VykTest::readFixture(std::string("engine/") + pcName);
}

// A bone with the given (vertex, weight) pairs, identity transforms.
void SetBone(QmSkinBoneData& kBone, std::initializer_list<QmSkinWeight> kWeights) {
    // NewArray turns the list into an array for SetWeights, and nothing here frees it afterwards.
    // The count is narrowed to 16 bits, so a list must stay below 65536 entries.
    kBone.SetWeights(NewArray(kWeights), static_cast<std::uint16_t>(kWeights.size()));
}

// A mesh of triangles over vertices 0..n-1 and a skin whose bone b weights the listed vertices.
struct SkinnedMesh {
    QmRef<QmTriShape> spShape;
    QmRef<QmSkinData> spSkin;
};

// Builds shape and skin from one position array. The index count is divided by 3, so it must be a
// multiple of 3: {0, 1, 1} gives one triangle. Bone b of the skin is entry b of kBones.
SkinnedMesh MakeSkinnedMesh(std::uint16_t usVertices, std::initializer_list<std::uint16_t> kIndices,
                            std::vector<std::vector<QmSkinWeight>> kBones) {
    SkinnedMesh k;
    QmPoint3* pkV = new QmPoint3[usVertices];
    // Vertex i sits at (i, 0, 0), which makes deformed positions easy to work out by hand. All
    // vertices are on one line, so these triangles have no area and are of no use for testing
    // normals.
    for (std::uint32_t i = 0; i < usVertices; ++i) pkV[i] = QmPoint3(static_cast<float>(i), 0, 0);
    k.spShape = new QmTriShape(usVertices, pkV, nullptr, nullptr, nullptr, static_cast<std::uint16_t>(kIndices.size() / 3),
                               NewArray(kIndices));
    QmSkinBoneData* pkBones = new QmSkinBoneData[kBones.size()];
    for (std::size_t b = 0; b < kBones.size(); ++b) {
        // The weights are copied because SetWeights takes a raw pointer, while kBones is a
        // by-value parameter that is gone once this function returns.
        QmSkinWeight* pkW = new QmSkinWeight[kBones[b].size()];
        std::copy(kBones[b].begin(), kBones[b].end(), pkW);
        pkBones[b].SetWeights(pkW, static_cast<std::uint16_t>(kBones[b].size()));
    }
    // pkV already went to the shape; the skin is given the same positions, so the two describe the
    // same vertices.
    k.spSkin = new QmSkinData(static_cast<std::uint32_t>(kBones.size()), pkBones, QmXform(), pkV);
    return k;
}
}  // namespace

TEST(QmSkinData, OlderVersionsLoad) {
    QmRef<QmObject> spOld = LoadTop(ReadFixture("skin_data_v3_3_0_13.qmf"));
    QmSkinData* pkOld = QmDynamicCast<QmSkinData>(spOld.Get());
    ASSERT_NE(pkOld, nullptr) << QmStream::LastErrorText();
    // Data of this version must load with a null partition link rather than fail for lack of one.
    EXPECT_EQ(pkOld->GetPartition(), nullptr);
    ASSERT_EQ(pkOld->GetBoneCount(), 1u);
    EXPECT_EQ(pkOld->GetBones()[0].m_usWeights, 2);

    QmRef<QmObject> spTrailing = LoadTop(ReadFixture("skin_data_v4_1_0_9.qmf"));
    ASSERT_TRUE(spTrailing) << QmStream::LastErrorText();
    // Comparing with the first object carries its bone and weight checks over to this file. spOld
    // must still be in scope, since pkOld is a plain pointer into it.
    EXPECT_TRUE(spTrailing->IsSameAs(pkOld));
}

TEST(QmSkinData, PartitionLinkSurvivesAndTakesPartInEquality) {
    SkinnedMesh kA = MakeSkinnedMesh(3, {0, 1, 2}, {{{0, 1}, {1, 1}, {2, 1}}});
    SkinnedMesh kB = MakeSkinnedMesh(3, {0, 1, 2}, {{{0, 1}, {1, 1}, {2, 1}}});
    // The two skins have separate bone and weight arrays, so equality has to go by content and not
    // by pointer.
    EXPECT_TRUE(kA.spSkin->IsSameAs(kB.spSkin));
    QmSkinPartition* pkPartition = new QmSkinPartition;
    ASSERT_TRUE(pkPartition->MakePartitions(kA.spShape->ShapeData(), kA.spSkin, 4, 4));
    kA.spSkin->SetPartition(pkPartition);
    // Checked from both sides, because in one call the missing partition belongs to the object
    // itself and in the other to the argument.
    EXPECT_FALSE(kA.spSkin->IsSameAs(kB.spSkin));
    EXPECT_FALSE(kB.spSkin->IsSameAs(kA.spSkin));
    // The skin is the sole top object handed to the save, so the partition can come back just
    // through the link from it.
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({kA.spSkin}));
    QmSkinData* pkLoaded = QmDynamicCast<QmSkinData>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr);
    ASSERT_NE(pkLoaded->GetPartition(), nullptr);
    EXPECT_TRUE(pkLoaded->IsSameAs(kA.spSkin));
}

TEST(QmSkinData, RemapAndMergeWeights) {
    QmSkinBoneData* pkBones = new QmSkinBoneData[1];
    SetBone(pkBones[0], {{0, 0.25f}, {1, 0.5f}, {2, 0.25f}});
    QmRef<QmSkinData> spSkin = new QmSkinData(1, pkBones, QmXform(), nullptr);
    // The map goes from old index to new, with -1 for a removed vertex. The weight on vertex 0 is
    // dropped, 1 becomes 0 and 2 becomes 1, so three weights shrink to two.
    const std::int32_t aiMap[3] = {-1, 0, 1};
    spSkin->RemapVertexIndices(aiMap, 3);
    ASSERT_EQ(spSkin->GetBones()[0].m_usWeights, 2);
    EXPECT_EQ(spSkin->GetBones()[0].m_pkWeights[0].m_usVertex, 0);
    EXPECT_EQ(spSkin->GetBones()[0].m_pkWeights[1].m_usVertex, 1);

    // Replaces the remapped weights with a list that names vertex 3 twice, with another vertex in
    // between, so the duplicates are not neighbours.
    SetBone(spSkin->GetBones()[0], {{3, 0.25f}, {1, 0.5f}, {3, 0.25f}});
    // Duplicates are added up: 0.25 + 0.25 = 0.5 for vertex 3. The expected result lists vertex 1
    // before vertex 3, although 3 came first in the input, so callers cannot count on the input
    // order.
    spSkin->MergeDuplicateWeights();
    const QmSkinBoneData& kBone = spSkin->GetBones()[0];
    ASSERT_EQ(kBone.m_usWeights, 2);
    EXPECT_EQ(kBone.m_pkWeights[0].m_usVertex, 1);
    EXPECT_FLOAT_EQ(kBone.m_pkWeights[0].m_fWeight, 0.5f);
    EXPECT_EQ(kBone.m_pkWeights[1].m_usVertex, 3);
    EXPECT_FLOAT_EQ(kBone.m_pkWeights[1].m_fWeight, 0.5f);
}

TEST(QmSkinInstance, ModelBoundFromBonesAtRest) {
    QmRef<QmSkinData> spSkin = new QmSkinData(2, new QmSkinBoneData[2], QmXform(), nullptr);
    // Bones at identity with bounds of radius 1 around the origin.
    spSkin->GetBones()[0].m_kBound = QmBoundSphere({0, 0, 0}, 1.0f);
    spSkin->GetBones()[1].m_kBound = QmBoundSphere({0, 0, 0}, 1.0f);
    QmRef<QmNode> spRoot = new QmNode;
    QmRef<QmNode> spBone = new QmNode;
    // Two bones may be driven by the same node; the instance takes one pointer per bone of the
    // skin data.
    QmAVObject* apkBones[2] = {spBone, spBone};
    QmRef<QmSkinInstance> spInstance = new QmSkinInstance(spSkin, spRoot, apkBones);
    QmBoundSphere kBound;
    // Both spheres coincide, so merging them must give the same sphere back: radius 1, not 2, and
    // a centre still at the origin although the distance between the centres is zero.
    spInstance->ComputeModelBound(&kBound);
    EXPECT_FLOAT_EQ(kBound.m_fRadius, 1.0f);
    EXPECT_EQ(kBound.m_kCenter, QmPoint3(0, 0, 0));
}

TEST(QmSkinInstance, DuplicationSharesOrRebindsTheInstance) {
    SkinnedMesh k = MakeSkinnedMesh(3, {0, 1, 2}, {{{0, 1}, {1, 1}, {2, 1}}});
    QmRef<QmNode> spRoot = new QmNode;
    QmNode* pkBone = new QmNode;
    // The order of these two calls matters: the bone becomes child 0 and the shape child 1, and
    // the copied tree is read by those positions below.
    spRoot->AddChild(pkBone);
    spRoot->AddChild(k.spShape);
    QmAVObject* apkBones[1] = {pkBone};
    QmSkinInstance* pkInstance = new QmSkinInstance(k.spSkin, spRoot, apkBones);
    k.spShape->SetSkinInstance(pkInstance);

    // Root and bone are outside what is copied here, so there is nothing to rebind to and the copy
    // keeps pointing at the original instance.
    QmRef<QmObject> spShapeCopy = k.spShape->Duplicate();
    EXPECT_EQ(static_cast<QmTriShape*>(spShapeCopy.Get())->GetSkinInstance(), pkInstance);

    // Now root, bone and shape are copied together. The copied shape needs an instance of its own,
    // tied to the copied nodes; otherwise moving the copied bone would not deform the copied
    // shape.
    QmRef<QmObject> spTreeCopy = spRoot->Duplicate();
    QmNode* pkTreeCopy = static_cast<QmNode*>(spTreeCopy.Get());
    QmTriShape* pkShapeCopy = static_cast<QmTriShape*>(pkTreeCopy->GetAt(1));
    QmSkinInstance* pkCopied = pkShapeCopy->GetSkinInstance();
    ASSERT_NE(pkCopied, pkInstance);
    EXPECT_EQ(pkCopied->GetRootParent(), pkTreeCopy);
    EXPECT_EQ(pkCopied->GetBone(0), pkTreeCopy->GetAt(0));
    // Rebinding stops at the nodes: the skin data is not copied and serves both instances.
    EXPECT_EQ(pkCopied->GetSkinData(), k.spSkin.Get());
    EXPECT_EQ(pkCopied->GetDeformStamp(), 0xFFFFFFFFu);
}

TEST(QmSkinPartition, BoneSetsMergeWhileTheyFit) {
    // One group of triangles on bones {0,1,2}, one on {2,3,4}.
    auto Make = [] {
        // Vertices 0 to 5 use bones {0}, {0,1}, {1,2}, {2,3}, {3,4} and {4}. Bone 2 belongs to
        // both triangles, so together they need 5 bones, not 6.
        return MakeSkinnedMesh(6, {0, 1, 2, 3, 4, 5},
                               {{{0, 1}, {1, 0.5f}}, {{1, 0.5f}, {2, 1}}, {{2, 0.5f}, {3, 0.5f}}, {{3, 0.5f}, {4, 1}},
                                {{4, 0.5f}, {5, 1}}});
    };
    SkinnedMesh k = Make();
    QmRef<QmSkinPartition> spFour = new QmSkinPartition;
    // The third argument limits the bones of a partition, the fourth the bones of a vertex. The
    // union of 5 bones is over the limit of 4, so the triangles stay in two partitions.
    ASSERT_TRUE(spFour->MakePartitions(k.spShape->ShapeData(), k.spSkin, 4, 4));
    EXPECT_EQ(spFour->GetPartitionCount(), 2u);
    QmRef<QmSkinPartition> spFive = new QmSkinPartition;
    ASSERT_TRUE(spFive->MakePartitions(k.spShape->ShapeData(), k.spSkin, 5, 5));
    ASSERT_EQ(spFive->GetPartitionCount(), 1u);
    const QmSkinPartition::Partition& kP = spFive->GetPartitions()[0];
    EXPECT_EQ(kP.m_usBones, 5);
    EXPECT_EQ(kP.m_usTriangles, 2);
    EXPECT_EQ(kP.m_usBonesPerVertex, 5);  // equal limits: dense weights, no palette
    EXPECT_EQ(kP.m_pucBonePalette, nullptr);

    QmRef<QmSkinPartition> spSparse = new QmSkinPartition;
    // No vertex has more than 2 bones, so a per-vertex limit of 2 loses no weight. With 2 slots
    // for 5 bones, a palette has to say which bone a slot means.
    ASSERT_TRUE(spSparse->MakePartitions(k.spShape->ShapeData(), k.spSkin, 5, 2));
    const QmSkinPartition::Partition& kS = spSparse->GetPartitions()[0];
    EXPECT_EQ(kS.m_usBonesPerVertex, 2);
    ASSERT_NE(kS.m_pucBonePalette, nullptr);
    // Vertex 0 has one weight: its second slot is padding.
    EXPECT_FLOAT_EQ(kS.m_pfWeights[1], 0.0f);

    // The sparse partition is the one saved because it has a palette, which the dense one lacks.
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spSparse}));
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spLoaded->IsSameAs(spSparse));
}

TEST(QmSkinPartition, WeakestBoneOfATriangleIsDroppedAndWeightsRenormalised) {
    // All three vertices use bones 0-4 with largest weights 0.9, 0.8, 0.5, 0.3, 0.1.
    std::vector<std::vector<QmSkinWeight>> kBones;
    // One triangle needs 5 bones but may have 4, and it cannot be split, so a bone must go. Bone 4
    // has the smallest largest weight, 0.1. The rest add up to 2.5, so dividing by the sum gives
    // 0.36, 0.32, 0.2 and 0.12.
    const float afWeight[5] = {0.9f, 0.8f, 0.5f, 0.3f, 0.1f};
    for (float fWeight : afWeight) kBones.push_back({{0, fWeight}, {1, fWeight}, {2, fWeight}});
    SkinnedMesh k = MakeSkinnedMesh(3, {0, 1, 2}, kBones);
    QmRef<QmSkinPartition> spPartition = new QmSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(k.spShape->ShapeData(), k.spSkin, 4, 4));
    const QmSkinPartition::Partition& kP = spPartition->GetPartitions()[0];
    ASSERT_EQ(kP.m_usBones, 4);
    // The last of the four kept bones is bone 3, which shows that bone 4 was the one left out.
    EXPECT_EQ(kP.m_pusBones[3], 3);
    float fSum = 0;
    // With equal limits a vertex has four weights in a row, so the first four belong to the first
    // vertex.
    for (int j = 0; j < 4; ++j) fSum += kP.m_pfWeights[j];
    EXPECT_NEAR(fSum, 1.0f, 1e-5f);
}

TEST(QmSkinInstance, DeformBlendsPositionsWithinTheStride) {
    // Vertex 0 follows bone A alone; vertex 1 is split half and half between A and B. The triangle
    // repeats an index, which does no harm as deformation goes by weights.
    SkinnedMesh k = MakeSkinnedMesh(2, {0, 1, 1}, {{{0, 1.0f}, {1, 0.5f}}, {{1, 0.5f}}});
    QmRef<QmNode> spRoot = new QmNode;
    QmRef<QmNode> spBoneA = new QmNode;
    QmRef<QmNode> spBoneB = new QmNode;
    spBoneB->SetTranslate({0, 2, 0});
    // The bones are not children of spRoot and no update pass runs, so the new translation has to
    // be brought into the world transform by hand before Deform.
    spBoneB->UpdateWorldTransform();
    QmAVObject* apkBones[2] = {spBoneA, spBoneB};
    QmRef<QmSkinInstance> spInstance = new QmSkinInstance(k.spSkin, spRoot, apkBones);

    // A 32-byte vertex: the position at 0, the normal at 12, 8 more bytes left alone.
    struct Vertex {
        QmPoint3 kPosition;
        QmPoint3 kNormal;
        float afRest[2];
    } akBuffer[2];
    // Marks the trailing bytes, so that a write running past the normal would show.
    for (Vertex& kV : akBuffer) kV.afRest[0] = kV.afRest[1] = 7.0f;
    const QmPoint3 akNormals[2] = {{0, 0, 1}, {0, 0, 1}};
    // The outputs are pointers to the first position and normal, with the stride leading to the
    // next vertex. Vertex 1 gets 0.5 * (1, 0, 0) + 0.5 * (1, 2, 0) = (1, 1, 0).
    spInstance->Deform(k.spShape->VertexArray(), akNormals, 2, &akBuffer[0].kPosition, &akBuffer[0].kNormal,
                       sizeof(Vertex));
    EXPECT_EQ(akBuffer[0].kPosition, QmPoint3(0, 0, 0));  // bone A at rest
    EXPECT_EQ(akBuffer[1].kPosition, QmPoint3(1, 1, 0));  // midway between rest and +2 in y
    EXPECT_EQ(akBuffer[1].kNormal.z, 1.0f);
    EXPECT_EQ(akBuffer[1].afRest[0], 7.0f);

    // Without normals nothing is written to the normal slots.
    akBuffer[0].kNormal = QmPoint3(5, 5, 5);
    // The normal destination is still passed, so it is the missing source that must stop the
    // writing.
    spInstance->Deform(k.spShape->VertexArray(), nullptr, 2, &akBuffer[0].kPosition, &akBuffer[0].kNormal,
                       sizeof(Vertex));
    EXPECT_EQ(akBuffer[0].kNormal, QmPoint3(5, 5, 5));

    // A weight naming a vertex past the buffer is skipped, not written.
    spInstance->Deform(k.spShape->VertexArray(), nullptr, 1, &akBuffer[0].kPosition, nullptr, sizeof(Vertex));
    // The value is left over from the calls above. Both bones hold an entry for vertex 1, so both
    // have to be skipped when the vertex count is 1.
    EXPECT_EQ(akBuffer[1].kPosition, QmPoint3(1, 1, 0));
}
