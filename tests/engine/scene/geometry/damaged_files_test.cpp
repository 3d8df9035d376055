// Scene files are outside input: every count and index of the geometry classes is checked, and a
// file that breaks one loads as nothing with the "damaged" error, never as a crash.

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_particle_meshes.h"
#include "engine/scene/qm_skin_instance.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {

// The QmGeometryData body of the current version: n vertices along x, nothing else.
QmfBytes& VertexBlock(QmfBytes& k, std::uint16_t usVertices) {
    k.U16(usVertices).U8(1);
    for (std::uint32_t i = 0; i < usVertices; ++i) k.Floats({static_cast<float>(i), 0, 0});
    return k.U8(0).Floats({0, 0, 0, 1}).U8(0).U16(0);
}

QmfBytes TriShapeData(std::uint16_t usVertices, std::uint16_t usTriangles, std::uint32_t uiLength,
                      std::initializer_list<std::uint16_t> kIndices) {
    QmfBytes k;
    k.Header(CURRENT, 1).Counted("QmTriShapeData");
    VertexBlock(k, usVertices).U16(usTriangles).U32(uiLength);
    for (std::uint16_t us : kIndices) k.U16(us);
    return k.U16(0).U32(1).I32(0);
}

QmfBytes StripsData(std::uint16_t usVertices, std::uint16_t usTriangles, std::initializer_list<std::uint16_t> kLengths,
                    std::initializer_list<std::uint16_t> kIndices) {
    QmfBytes k;
    k.Header(CURRENT, 1).Counted("QmTriStripsData");
    VertexBlock(k, usVertices).U16(usTriangles).U16(static_cast<std::uint16_t>(kLengths.size()));
    for (std::uint16_t us : kLengths) k.U16(us);
    for (std::uint16_t us : kIndices) k.U16(us);
    return k.U32(1).I32(0);
}

// A QmTriShape record (object 0) linking object iData, then the data records that follow.
QmfBytes& ShapeRecord(QmfBytes& k, std::int32_t iData, std::int32_t iSkin = -1) {
    return k.Counted("QmTriShape").Named("s").Spatial(0x0084).I32(iData).I32(iSkin);
}

void ExpectDamaged(const QmfBytes& kBytes, const char* pcWhat) {
    EXPECT_FALSE(LoadTop(kBytes)) << pcWhat;
    EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED) << pcWhat;
}

}  // namespace

TEST(QmGeometryDamagedFiles, TriangleListsAreChecked) {
    ASSERT_TRUE(LoadTop(TriShapeData(3, 1, 3, {0, 1, 2}))) << QmStream::LastErrorText();
    ExpectDamaged(TriShapeData(3, 1, 3, {0, 1, 3}), "index past the vertices");
    ExpectDamaged(TriShapeData(3, 2, 3, {0, 1, 2}), "list shorter than its triangles");
    ExpectDamaged(TriShapeData(3, 0, 0x40000000, {}), "list longer than the file");
    QmfBytes kShort;
    kShort.Header(CURRENT, 1).Counted("QmTriShapeData").U16(60000).U8(1).Floats({0, 0, 0});
    ExpectDamaged(kShort, "vertices longer than the file");
}

TEST(QmGeometryDamagedFiles, StripLengthsMustAddUpAndNameVertices) {
    ASSERT_TRUE(LoadTop(StripsData(7, 3, {4, 3}, {0, 1, 2, 3, 4, 5, 6}))) << QmStream::LastErrorText();
    ExpectDamaged(StripsData(7, 3, {5, 3}, {0, 1, 2, 3, 4, 5, 6}), "strip length sum past the indices");
    ExpectDamaged(StripsData(7, 3, {5, 2}, {0, 1, 2, 3, 4, 5, 6}), "a strip without a triangle");
    ExpectDamaged(StripsData(7, 3, {4, 3}, {0, 1, 2, 3, 4, 5, 7}), "index past the vertices");
    ExpectDamaged(StripsData(7, 3, {}, {}), "triangles without strips");
}

TEST(QmGeometryDamagedFiles, GeometryMustLinkDataOfItsKind) {
    // Without data a shape loads, and draws and picks as nothing.
    QmfBytes kNone;
    kNone.Header(CURRENT, 1);
    ShapeRecord(kNone, -1).U32(1).I32(0);
    QmRef<QmObject> spEmpty = LoadTop(kNone);
    QmTriShape* pkEmpty = QmDynamicCast<QmTriShape>(spEmpty.Get());
    ASSERT_NE(pkEmpty, nullptr) << QmStream::LastErrorText();
    pkEmpty->UpdateDown(0.0f, false);
    pkEmpty->CreateWorldVertices();
    pkEmpty->BuildCollisionTree(1);
    EXPECT_EQ(pkEmpty->TriangleCount(), 0);
    EXPECT_EQ(SaveTops({pkEmpty}), kNone.Get());

    QmfBytes kWrongKind;
    kWrongKind.Header(CURRENT, 2);
    ShapeRecord(kWrongKind, 1).Counted("QmLinesData");
    VertexBlock(kWrongKind, 2).U8(1).U8(0).U32(1).I32(0);
    ExpectDamaged(kWrongKind, "lines data under a triangle shape");
}

TEST(QmGeometryDamagedFiles, SkinInstancesMustMatchTheirSkin) {
    // Object 0 a shape, 1 its data, 2 the instance, 3 the skin (one bone), 4 the root node that
    // holds the shape and is the skeleton.
    auto Make = [](std::uint32_t uiBoneLinks) {
        QmfBytes k;
        k.Header(CURRENT, 5);
        ShapeRecord(k, 1, 2).Counted("QmTriShapeData");
        VertexBlock(k, 3).U16(1).U32(3).U16(0).U16(1).U16(2).U16(0);
        k.Counted("QmSkinInstance").I32(3).I32(4).U32(uiBoneLinks);
        for (std::uint32_t i = 0; i < uiBoneLinks; ++i) k.I32(4);
        k.Counted("QmSkinData").Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).U32(1).I32(-1);
        k.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).Floats({0, 0, 0, 1}).U16(1).U16(60000).F32(1.0f);
        k.Counted("QmNode").Named("root").Spatial(0x0184).U32(1).I32(0).U32(0);
        return k.U32(1).I32(4);
    };
    QmRef<QmObject> spRoot = LoadTop(Make(1));
    ASSERT_TRUE(spRoot) << QmStream::LastErrorText();
    ExpectDamaged(Make(2), "more bone links than bones");
    ExpectDamaged(Make(0), "fewer bone links than bones");
    // The weight names vertex 60000 of a three-vertex mesh: deformation skips it.
    QmTriShape* pkShape = QmDynamicCast<QmTriShape>(static_cast<QmNode*>(spRoot.Get())->GetAt(0));
    ASSERT_NE(pkShape, nullptr);
    QmPoint3 akOut[3];
    pkShape->GetSkinInstance()->Deform(pkShape->VertexArray(), nullptr, 3, akOut, nullptr, sizeof(QmPoint3));
    EXPECT_EQ(akOut[0], QmPoint3(0, 0, 0));
}

TEST(QmGeometryDamagedFiles, SkeletonKeptByNothingIsNotPointedAt) {
    // The instance names a root node that nothing else in the file holds: after the load the
    // node is gone, and the instance must not point at it.
    QmfBytes k;
    k.Header(CURRENT, 5);
    ShapeRecord(k, 1, 2).Counted("QmTriShapeData");
    VertexBlock(k, 3).U16(1).U32(3).U16(0).U16(1).U16(2).U16(0);
    k.Counted("QmSkinInstance").I32(3).I32(4).U32(1).I32(4);
    k.Counted("QmSkinData").Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).U32(1).I32(-1);
    k.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).Floats({0, 0, 0, 1}).U16(1).U16(0).F32(1.0f);
    k.Counted("QmNode").Named("root").Spatial(0x0184).U32(0).U32(0);
    k.U32(1).I32(0);
    QmRef<QmObject> spShape = LoadTop(k);
    ASSERT_TRUE(spShape) << QmStream::LastErrorText();
    QmSkinInstance* pkSkin = static_cast<QmTriShape*>(spShape.Get())->GetSkinInstance();
    EXPECT_EQ(pkSkin->GetRootParent(), nullptr);
    EXPECT_EQ(pkSkin->GetBone(0), nullptr);
    static_cast<QmTriShape*>(spShape.Get())->UpdateDown(0.0f, false);  // bounds skip missing bones
}

TEST(QmGeometryDamagedFiles, CountsOfOtherBlocksAreChecked) {
    QmfBytes kParticles;
    kParticles.Header(CURRENT, 1).Counted("QmParticlesData");
    VertexBlock(kParticles, 2).F32(1.0f).U16(3).U8(0).U32(1).I32(0);
    ExpectDamaged(kParticles, "more live particles than particles");

    QmfBytes kPartition;
    kPartition.Header(CURRENT, 1).Counted("QmSkinPartition").U32(1);
    kPartition.U16(2).U16(1).U16(1).U16(0).U16(1).U16(0).U16(0).U16(1).F32(1).F32(1).U16(0).U16(1).U16(2).U8(0);
    kPartition.U32(1).I32(0);
    ExpectDamaged(kPartition, "partition index past its vertices");

    QmfBytes kTexturing;
    kTexturing.Header(CURRENT, 1).Counted("QmTexturingProperty").Named("t").U16(0).U32(2).U32(0x7FFFFFFF);
    ExpectDamaged(kTexturing, "more maps than the file holds");

    QmfBytes kSkin;
    kSkin.Header(CURRENT, 1).Counted("QmSkinData").Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).U32(0x10000000);
    kSkin.I32(-1);
    ExpectDamaged(kSkin, "more bones than the file holds");
}

TEST(QmGeometryDamagedFiles, TrianglesWithoutVertices) {
    QmfBytes k;
    k.Header(CURRENT, 1).Counted("QmTriShapeData").U16(3).U8(0).U8(0).Floats({0, 0, 0, 1}).U8(0).U16(0);
    k.U16(1).U32(3).U16(0).U16(1).U16(2).U16(0).U32(1).I32(0);
    ExpectDamaged(k, "a triangle with no vertex array to read");
}

TEST(QmGeometryDamagedFiles, ParticleMeshesAmongTheirOwnMeshes) {
    // Written from a scene whose mesh node holds the particle geometry itself: loading must not
    // build a loop that every update would follow without end.
    QmRef<QmParticleMeshes> spMeshes = new QmParticleMeshes(2, new QmPoint3[2], nullptr, nullptr);
    spMeshes->MeshesData()->SetMeshAt(0, spMeshes);
    const std::vector<unsigned char> kBytes = SaveTops({spMeshes});
    spMeshes->MeshesData()->SetMeshAt(0, nullptr);
    QmRef<QmObject> spLoaded = LoadTop(kBytes);
    QmParticleMeshes* pkLoaded = QmDynamicCast<QmParticleMeshes>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr) << QmStream::LastErrorText();
    EXPECT_EQ(pkLoaded->MeshesData()->GetMeshRoot()->GetChildCount(), 0u);
    pkLoaded->UpdateDown(0.0f, false);
}
