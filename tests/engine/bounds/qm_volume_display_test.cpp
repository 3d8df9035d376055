/*
 * Checks the triangle meshes and scene nodes that make bounding volumes visible. The first test
 * builds one mesh per shape straight from the volumes and checks counts, scale and index range.
 * The second goes a level higher, where a volume's kind decides whether a node is made at all and
 * how a union turns into a tree of nodes.
 */
#include "engine/bounds/qm_volume_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

TEST(QmVolumeDisplay, MeshCounts) {
    const auto kSphere = QmSphereDisplayMesh(QmPoint3(5, 0, 0), 1.0f, 1.0f);
    EXPECT_EQ(kSphere.kVertices.size(), 72u);
    EXPECT_EQ(kSphere.kIndices.size(), 3u * 80u);
    // Sphere vertices sit at 1.05 times the radius, here about the centre (5,0,0), so the mesh
    // stays just outside the volume it shows.
    for (const QmPoint3& p : kSphere.kVertices) EXPECT_NEAR((p - QmPoint3(5, 0, 0)).Length(), 1.05f, 1e-5f);
    const auto kBox = QmBoxDisplayMesh(QmBox(), 2.0f);
    EXPECT_EQ(kBox.kVertices.size(), 8u);
    EXPECT_EQ(kBox.kIndices.size(), 36u);
    for (const QmPoint3& p : kBox.kVertices) EXPECT_EQ(std::fabs(p.x), 2.0f);
    const QmCapsuleBV kCapsule(0.5f, 2.0f, QmPoint3::Zero, QmPoint3::UnitY);
    const auto kCaps = QmCapsuleDisplayMesh(kCapsule.GetCapsule(), 1.0f);
    EXPECT_EQ(kCaps.kVertices.size(), 66u);
    // A closed surface with shared vertices has 2V - 4 triangles: 2 * 66 - 4 = 128 here, and 2 *
    // 44 - 4 = 84 for the lozenge below.
    EXPECT_EQ(kCaps.kIndices.size(), 3u * 128u);
    const auto kTube = QmCapsuleTubeDisplayMesh(kCapsule.GetCapsule(), 10, 1.0f);
    EXPECT_EQ(kTube.kVertices.size(), 20u);
    // The tube is open: 10 sides give two rings of 10 vertices and 10 quads of two triangles.
    EXPECT_EQ(kTube.kIndices.size(), 3u * 20u);
    const auto kLozenge = QmLozengeDisplayMesh(QmLozengeBV(), 1.0f);
    EXPECT_EQ(kLozenge.kVertices.size(), 44u);
    EXPECT_EQ(kLozenge.kIndices.size(), 3u * 84u);
    for (const auto& k : {kSphere, kBox, kCaps, kTube, kLozenge}) {
        for (std::uint16_t i : k.kIndices) ASSERT_LT(i, k.kVertices.size());
    }
}

TEST(QmVolumeDisplay, NodesByKind) {
    const QmSphereBV kSphere;
    QmRef<QmNode> spSphere = CreateVolumeDisplayNode(&kSphere, QmRGB(1, 0, 0), 1.0f, nullptr);
    ASSERT_TRUE(spSphere);
    EXPECT_EQ(spSphere->GetChildCount(), 1u);
    EXPECT_EQ(spSphere->GetCollisionPropagate(), 4);
    EXPECT_FALSE(CreateVolumeDisplayNode(nullptr, QmRGB(), 1.0f, nullptr));
    const QmLozengeBV kLozenge;
    // A lozenge yields no node even though it has a mesh function of its own.
    EXPECT_FALSE(CreateVolumeDisplayNode(&kLozenge, QmRGB(), 1.0f, nullptr));
    QmRef<QmNode> spObject = new QmNode;
    // A half-space has no size, so its mesh is measured from the object's world bound; radius 4
    // gives the offset 4 / 2 = 2 checked below.
    spObject->SetWorldBound(QmBoundSphere(QmPoint3::Zero, 4.0f));
    const QmHalfSpaceBV kGround;
    QmRef<QmNode> spGround = CreateVolumeDisplayNode(&kGround, QmRGB(0, 1, 0), 1.0f, spObject);
    ASSERT_TRUE(spGround);
    const auto kMesh = QmHalfSpaceDisplayMesh(kGround, *spObject, 0.0f);
    EXPECT_EQ(kMesh.kVertices.size(), 12u);
    EXPECT_NEAR(kMesh.kVertices[0].y, 2.0f, 1e-6f);  // fScale 0 moves the square S/2 along n

    QmUnionBV kUnion;
    kUnion.AddBoundingVolume(new QmSphereBV);
    auto* pkInner = new QmUnionBV;
    pkInner->AddBoundingVolume(new QmBoxBV);
    kUnion.AddBoundingVolume(pkInner);
    kUnion.AddBoundingVolume(new QmLozengeBV);
    QmRef<QmNode> spNode = new QmNode;
    AttachUnionMeshes(kUnion, spNode, 1.0f);
    // Three children give two entries: the sphere's mesh and a node for the inner union. The
    // lozenge adds nothing and leaves no gap.
    ASSERT_EQ(spNode->GetChildCount(), 2u);
    auto* pkChildNode = QmDynamicCast<QmNode>(spNode->GetAt(1));
    ASSERT_TRUE(pkChildNode);
    EXPECT_EQ(pkChildNode->GetChildCount(), 1u);
}
