// Every geometry and render-state class saves and loads back equal, and a second save gives the
// same bytes.

#include <functional>

#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_lines.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_particle_meshes.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_skin_partition.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_strip.h"
#include "engine/scene/qm_tri_strips.h"
#include "engine/scene/qm_triangles.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {

// Returns a new[] array that the caller hands on to a geometry constructor. Index 5 gives (2.5, 2,
// -1): x rises with every point, so no two are equal and a swapped or lost vertex shows up in the
// comparison.
QmPoint3* Points(std::uint16_t us) {
    QmPoint3* pk = new QmPoint3[us];
    for (std::uint32_t i = 0; i < us; ++i) pk[i] = QmPoint3(0.5f * i, static_cast<float>(i % 3), -1.0f * (i % 2));
    return pk;
}
QmRGBA* Colors(std::uint16_t us) {
    QmRGBA* pk = new QmRGBA[us];
    // Only red varies, by 0.1 per vertex, so the six colours used at most stay within 0 to 0.5.
    for (std::uint32_t i = 0; i < us; ++i) pk[i] = QmRGBA(0.1f * i, 0.2f, 0.3f, 1.0f);
    return pk;
}
QmPoint2D* Coords(std::uint16_t us) {
    QmPoint2D* pk = new QmPoint2D[us];
    for (std::uint32_t i = 0; i < us; ++i) pk[i] = QmPoint2D(0.25f * i, 1.0f);
    return pk;
}

// A skinned shape under a root with its skeleton, partitions made.
QmObject* SkinnedScene() {
    QmNode* pkRoot = new QmNode;
    QmNode* pkBone = new QmNode;
    pkBone->AssignName("bone");
    // The bone is child 0 and the shape, added at the end, is child 1. The skeleton test below
    // fetches both by these indices.
    pkRoot->AddChild(pkBone);
    QmTriShape* pkShape = new QmTriShape(4, Points(4), Points(4), nullptr, nullptr, 2, NewArray<std::uint16_t>({0, 1, 2, 1, 3, 2}));
    QmSkinBoneData* pkBones = new QmSkinBoneData[2];
    // Vertex 0 follows the first bone, vertex 1 is split half and half, and vertices 2 and 3
    // follow the second bone. The weights of every vertex therefore add up to 1.
    pkBones[0].SetWeights(NewArray<QmSkinWeight>({{0, 1}, {1, 0.5f}}), 2);
    pkBones[1].SetWeights(NewArray<QmSkinWeight>({{1, 0.5f}, {2, 1}, {3, 1}}), 3);
    QmSkinData* pkSkin = new QmSkinData(2, pkBones, QmXform(), pkShape->VertexArray());
    QmSkinPartition* pkPartition = new QmSkinPartition;
    // Partitions are built from both the shape's triangles and the skin's weights, so both must be
    // complete first. The result is then attached to the skin data, which carries it into the
    // file.
    pkPartition->MakePartitions(pkShape->ShapeData(), pkSkin, 4, 2);
    pkSkin->SetPartition(pkPartition);
    // The order must match pkBones, since weights find their node by index. The root doubles as
    // the second bone, so the skeleton refers to a node that is also its own root parent.
    QmAVObject* apkBones[2] = {pkBone, pkRoot};
    pkShape->SetSkinInstance(new QmSkinInstance(pkSkin, pkRoot, apkBones));
    pkRoot->AddChild(pkShape);
    return pkRoot;
}

QmObject* TexturedShape() {
    QmTriShape* pkShape = new QmTriShape(3, Points(3), nullptr, Colors(3), Coords(3), 1, NewArray<std::uint16_t>({0, 1, 2}));
    // Ties vertices 0 and 2 together, extra state in the shape data that has to survive the round
    // trip as well.
    pkShape->ShapeData()->JoinSharedNormals(0, 2);
    QmTexturingProperty* pkTexturing = new QmTexturingProperty("wall.tga");
    pkTexturing->SetMap(QmTexturingProperty::BUMP_INDEX, new QmTexturingProperty::LumaBumpMap);
    pkShape->AddProperty(pkTexturing);
    QmAlphaProperty* pkAlpha = new QmAlphaProperty;
    pkAlpha->SetAlphaBlending(true);
    pkAlpha->SetTestRef(128);
    pkShape->AddProperty(pkAlpha);
    QmMaterialProperty* pkMaterial = new QmMaterialProperty;
    pkMaterial->SetDiffuseColor({0.1f, 0.2f, 0.3f});
    pkShape->AddProperty(pkMaterial);
    QmFogProperty* pkFog = new QmFogProperty;
    pkFog->SetFog(true);
    pkFog->SetFogFunction(QmFogProperty::FOG_RANGE_SQ);
    pkShape->AddProperty(pkFog);
    QmStencilProperty* pkStencil = new QmStencilProperty;
    pkStencil->SetStencilReference(9);
    pkShape->AddProperty(pkStencil);
    QmVertexColorProperty* pkVertexColor = new QmVertexColorProperty;
    pkVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    pkShape->AddProperty(pkVertexColor);
    QmZBufferProperty* pkZ = new QmZBufferProperty;
    pkZ->SetTestFunction(QmZBufferProperty::TEST_GREATER);
    pkShape->AddProperty(pkZ);
    // These last five keep their constructed state, so they check that each class is written and
    // recreated, not that a changed value is kept.
    pkShape->AddProperty(new QmDitherProperty);
    pkShape->AddProperty(new QmShadeProperty);
    pkShape->AddProperty(new QmSpecularProperty);
    pkShape->AddProperty(new QmWireframeProperty);
    pkShape->AddProperty(new QmRendererSpecificProperty);
    return pkShape;
}

QmObject* ParticleMeshes() {
    QmParticleMeshes* pkMeshes = new QmParticleMeshes(3, Points(3), nullptr, Colors(3));
    // Only particle 0 gets a mesh; slots 1 and 2 stay as constructed, so filled and untouched
    // slots are saved side by side.
    pkMeshes->MeshesData()->SetMeshAt(0, new QmTriShape(3, Points(3), nullptr, nullptr, nullptr, 1,
                                                        NewArray<std::uint16_t>({0, 1, 2})));
    // The size change is on particle 1 and the rotation on particle 2, each on a different index
    // from the mesh, so values that slip to another particle would be noticed.
    pkMeshes->MeshesData()->GetSizes()[1] = 2.5f;
    pkMeshes->MeshesData()->GetRotations()[2] = QmQuat(0, 1, 0, 0);
    return pkMeshes;
}

// One row of the table: a label for failure messages and a function that builds a fresh object.
// std::function lets named builders and lambdas returning derived pointers share the same column.
struct Case {
    const char* pcName;
    std::function<QmObject*()> fnMake;
};

}  // namespace

TEST(QmGeometryRoundTrip, EveryClassLoadsBackEqualAndSavesTheSameBytes) {
    const Case akCases[] = {
        {"textured tri shape and every property kind", TexturedShape},
        {"dynamic tri shape",
         [] {
             // Six vertices for two triangles with indices 0 to 5, so no vertex is shared. The
             // shape is built from a ready data object, unlike the other tri shapes here.
             return new QmTriShape(new QmTriShapeDynamicData(6, Points(6), Points(6), nullptr, nullptr, 2,
                                                             NewArray<std::uint16_t>({0, 1, 2, 3, 4, 5}), 4, 1));
         }},
        {"triangles", [] { return new QmTriangles(Points(6), nullptr, Colors(6), nullptr, 2); }},
        {"strip", [] { return new QmTriStrip(Points(5), Points(5), nullptr, Coords(5), 3); }},
        {"strips",
         [] {
             // Strip lengths 4 and 3 use 4 + 3 = 7 indices. A strip of n indices holds n - 2
             // triangles, so they give 2 + 1 = 3, and all these counts must agree.
             return new QmTriStrips(7, Points(7), nullptr, nullptr, nullptr, 3, 2, NewArray<std::uint16_t>({4, 3}),
                                    NewArray<std::uint16_t>({0, 1, 2, 3, 4, 5, 6}));
         }},
        {"lines", [] { return new QmLines(4, Points(4), Colors(4), nullptr, NewArray<std::uint8_t>({1, 1, 1, 0})); }},
        {"skinned scene", SkinnedScene},
        {"particles", [] { return new QmParticles(4, Points(4), Points(4), Colors(4)); }},
        {"auto-normal particles", [] { return new QmAutoNormalParticles(2, Points(2), nullptr); }},
        {"rotating particles", [] { return new QmRotatingParticles(2, Points(2), nullptr, nullptr); }},
        {"particle meshes", ParticleMeshes},
        {"node with a shape",
         [] {
             QmNode* pkNode = new QmNode;
             pkNode->AddChild(new QmTriShape(3, Points(3), nullptr, nullptr, nullptr, 1, NewArray<std::uint16_t>({0, 1, 2})));
             return pkNode;
         }},
    };
    for (const Case& k : akCases) {
        // The builder returns an object without an owner, so the reference takes it at once.
        QmRef<QmObject> spSource = k.fnMake();
        const std::vector<unsigned char> kFirst = SaveTops({spSource});
        QmRef<QmObject> spLoaded = LoadTop(kFirst);
        // A failed load ends the whole test, because the checks after it would use a null object;
        // later rows are then not run.
        ASSERT_TRUE(spLoaded) << k.pcName << ": " << QmStream::LastErrorText();
        EXPECT_TRUE(spLoaded->IsSameAs(spSource)) << k.pcName;
        // Equality is checked from both sides, since each object runs its own comparison and one
        // side could overlook what the other holds.
        EXPECT_TRUE(spSource->IsSameAs(spLoaded)) << k.pcName;
        // Comparing bytes also catches changes that IsSameAs does not look at, such as a different
        // order of objects in the file.
        EXPECT_EQ(SaveTops({spLoaded}), kFirst) << k.pcName;
    }
    // Accumulators carry nothing in files but are registered classes.
    QmRef<QmAlphaAccumulator> spAlpha = new QmAlphaAccumulator;
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spAlpha}));
    ASSERT_TRUE(spLoaded);
    EXPECT_STREQ(spLoaded->ClassName(), "QmAlphaAccumulator");
}

TEST(QmGeometryRoundTrip, LoadedSkinnedSceneDrawsWithItsOwnSkeleton) {
    // The source stays alive for the whole test, so its nodes and the loaded ones have different
    // addresses. The pointer checks below therefore prove that the loaded skin refers to the
    // loaded skeleton.
    QmRef<QmObject> spSource = SkinnedScene();
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spSource}));
    QmNode* pkRoot = QmDynamicCast<QmNode>(spLoaded.Get());
    ASSERT_NE(pkRoot, nullptr);
    QmTriShape* pkShape = QmDynamicCast<QmTriShape>(pkRoot->GetAt(1));
    ASSERT_NE(pkShape, nullptr);
    QmSkinInstance* pkSkin = pkShape->GetSkinInstance();
    ASSERT_NE(pkSkin, nullptr);
    EXPECT_EQ(pkSkin->GetRootParent(), pkRoot);
    EXPECT_EQ(pkSkin->GetBone(0), pkRoot->GetAt(0));
    // The world bound is worked out by the update pass, so it must run before the radius is read.
    // The four skinned points are spread apart, hence a radius above zero.
    pkRoot->UpdateDown(0.0f, false);
    EXPECT_GT(pkShape->GetWorldBound().m_fRadius, 0.0f);
}
