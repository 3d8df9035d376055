// The renderer contract: the live list and its notifications, pixel mapping, drawing through a
// camera, and the sorting accumulators.

#include "engine/render/qm_palette.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_skin_partition.h"
#include "engine/scene/qm_sort_adjust_node.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texture_effect.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {

// A camera at the origin looking along +x, frustum wide enough for the test scenes.
QmCamera* MakeCamera() {
    QmCamera* pkCamera = new QmCamera;
    QmCamera::Frustum kFrustum;
    // Near 1 and far 100 bracket the positive depths used below, 5 to 50, so a shape is culled for
    // its depth only when it is placed behind the eye.
    kFrustum.m_fNear = 1.0f;
    kFrustum.m_fFar = 100.0f;
    pkCamera->SetFrustum(kFrustum);
    // The camera is never added to a node here, so the UpdateDown on a scene root does not reach
    // it. Its world transform has to be brought up to date by hand before anything is drawn or
    // projected.
    pkCamera->UpdateWorldTransform();
    return pkCamera;
}

// A unit triangle shape centred at x along the view direction.
QmTriShape* ShapeAt(float fX, float fY = 0.0f, float fScale = 1.0f) {
    // All three vertices have x = 0, so after the translation the whole triangle sits at depth fX.
    // It spans -1 to 1 in y and z, which means a bounding sphere round it has a radius of at least
    // 1.25 times fScale.
    QmTriShape* pkShape = MakeShape({{0, -1, -1}, {0, 1, -1}, {0, 0, 1}}, {0, 1, 2});
    pkShape->SetTranslate({fX, fY, 0});
    pkShape->SetScale(fScale);
    return pkShape;
}

// Makes a new property on each call, so no two shapes share one. With bNoSort the shape still
// blends but is exempt from depth sorting, and the alpha accumulator then draws it along with the
// opaque shapes.
QmAlphaProperty* Blended(bool bNoSort = false) {
    QmAlphaProperty* pkAlpha = new QmAlphaProperty;
    pkAlpha->SetAlphaBlending(true);
    pkAlpha->SetNoSorter(bNoSort);
    return pkAlpha;
}

// Holds one camera, one recording renderer and one root for a single test. A test adds shapes,
// calls Draw and then reads the recorded calls. Shapes hang on the root, so the raw pointers a
// test keeps stay usable while the Scene lives.
struct Scene {
    QmRef<QmCamera> spCamera = MakeCamera();
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    QmRef<QmNode> spRoot = new QmNode;

    Scene() {
        spCamera->SetRenderer(spRenderer);
        spCamera->SetScene(spRoot);
    }
    void Add(QmAVObject* pkObject) { spRoot->AddChild(pkObject); }
    void Draw() {
        // World transforms and bounds must be current before RenderScene, since culling and depth
        // sorting work from them. The property state is rebuilt next, so that properties added
        // during set-up reach the draw calls.
        spRoot->UpdateDown(0.0f, false);
        spRoot->RebuildPropertyState();
        // Cleared last before the draw, so the record holds this frame alone. Tests that look at
        // the first call or at exact counts depend on it.
        spRenderer->ClearCalls();
        spCamera->RenderScene();
    }
};

}  // namespace

TEST(QmRenderer, LiveListAndNotifications) {
    // The count covers the whole process, so the test compares against this starting value instead
    // of assuming zero.
    const std::uint32_t uiBefore = QmRenderer::LiveCount();
    {
        QmRef<QmRecordingRenderer> spOld = new QmRecordingRenderer;
        QmRef<QmRecordingRenderer> spNew = new QmRecordingRenderer;
        EXPECT_EQ(QmRenderer::LiveCount(), uiBefore + 2);
        QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        // Taken while the shape is alive and afterwards compared only as an address. It must not
        // be dereferenced once the shape is released.
        const void* pvData = spShape->ModelData();
        spShape = nullptr;  // the data goes with it: both renderers hear of it, oldest first
        ASSERT_EQ(spOld->CountOf("DropGeometryData"), 1u);
        ASSERT_EQ(spNew->CountOf("DropGeometryData"), 1u);
        EXPECT_EQ(spOld->Calls()[0].m_pvObject, pvData);
        { QmRef<QmMaterialProperty> spMaterial = new QmMaterialProperty; }
        { QmRef<QmSkinPartition> spPartition = new QmSkinPartition; }
        // The material and the partition above each died at the closing brace of their own block,
        // so one notification of each kind is already recorded here.
        EXPECT_EQ(spNew->CountOf("DropMaterialData"), 1u);
        EXPECT_EQ(spNew->CountOf("DropSkinPartitionData"), 1u);
    }
    EXPECT_EQ(QmRenderer::LiveCount(), uiBefore);
    // A lower bound, because renderers destroyed earlier in the same process may have left free
    // nodes too.
    EXPECT_GE(QmRenderer::FreeNodeCount(), 2u);
}

TEST(QmRenderer, EffectsPalettesAndNewTexturesReachEveryRenderer) {
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    { QmRef<QmPointLight> spLight = new QmPointLight; }
    { QmRef<QmTextureEffect> spEffect = new QmTextureEffect; }
    // The light and the texture effect are reported under the same call name, hence 2 rather than
    // one of each.
    EXPECT_EQ(spRenderer->CountOf("DropEffectData"), 2u);

    { QmRef<QmPalette> spDefault = new QmPalette; }
    EXPECT_EQ(spRenderer->CountOf("PreparePalette"), 0u);  // the default palette is not offered
    {
        QmRef<QmPalette> spAlpha = new QmPalette(true);
        // A copied palette is offered to the renderer just like a constructed one. The count of 2
        // below is the original plus this copy, with nothing from the default palette.
        QmRef<QmPalette> spCopy = new QmPalette(*spAlpha);
    }
    EXPECT_EQ(spRenderer->CountOf("PreparePalette"), 2u);

    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create("wall.tga");
    ASSERT_NE(spTexture, nullptr);
    EXPECT_EQ(spRenderer->CountOf("PrepareTexture"), 1u);
    spRenderer->m_bPrepareTextureResult = false;
    EXPECT_EQ(QmSourceTexture::Create("floor.tga"), nullptr);  // a refusal gives no texture
    // This flag is static and would affect later tests, so it is set back right after the one
    // Create call that needs it off.
    QmSourceTexture::ms_bPrepareOnCreate = false;
    spTexture = QmSourceTexture::Create("roof.tga");
    QmSourceTexture::ms_bPrepareOnCreate = true;
    // The renderer is still set to refuse, so getting a texture here shows it was not asked. The
    // final count of 2 is "wall.tga" plus the refused "floor.tga".
    EXPECT_NE(spTexture, nullptr);
    EXPECT_EQ(spRenderer->CountOf("PrepareTexture"), 2u);
}

TEST(QmRenderer, MapPixelToViewport) {
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    // Both start at -1, a value no expected result has, so an output left unwritten would fail the
    // checks.
    float fX = -1, fY = -1;
    ASSERT_TRUE(spRenderer->MapPixelToViewport(0, 0, fX, fY));
    EXPECT_EQ(fX, 0.0f);
    // Pixel rows count downwards while viewport y counts upwards, so the top row maps to 1. Row
    // 120 gives 0.75 below, which is 1 - 120/480 for a target 480 pixels high.
    EXPECT_EQ(fY, 1.0f);
    ASSERT_TRUE(spRenderer->MapPixelToViewport(320, 120, fX, fY));
    EXPECT_FLOAT_EQ(fY, 0.75f);
    // A target without height has nothing to scale by, so the mapping reports failure instead of
    // dividing by zero.
    spRenderer->m_iTargetHeight = 0;
    EXPECT_FALSE(spRenderer->MapPixelToViewport(0, 0, fX, fY));
    EXPECT_FALSE(spRenderer->AccumulateObject(nullptr));
}

TEST(QmRenderer, CameraDrawsCulledGeometryWithItsStates) {
    Scene kScene;
    QmTriShape* pkNear = ShapeAt(5.0f);
    QmTriShape* pkBehind = ShapeAt(-5.0f);
    QmMaterialProperty* pkMaterial = new QmMaterialProperty;
    pkNear->AddProperty(pkMaterial);
    kScene.Add(pkNear);
    kScene.Add(pkBehind);
    kScene.Draw();
    const std::vector<std::string> kNames = kScene.spRenderer->Names();
    // Five is the smallest possible frame here: SetCameraView, OpenFrame, SetFrustumPlanes,
    // DrawTriShape and CloseFrame. The check also guards the indexing that follows.
    ASSERT_GE(kNames.size(), 5u);
    EXPECT_EQ(kNames.front(), "SetCameraView");
    EXPECT_EQ(kNames[1], "OpenFrame");
    EXPECT_EQ(kNames.back(), "CloseFrame");
    ASSERT_EQ(kScene.spRenderer->CountOf("DrawTriShape"), 1u);
    const auto& kCalls = kScene.spRenderer->Calls();
    for (std::size_t i = 0; i < kCalls.size(); ++i) {
        if (kCalls[i].m_kName != "DrawTriShape") continue;
        EXPECT_EQ(kCalls[i].m_pvObject, pkNear->ModelData());
        EXPECT_EQ(kCalls[i].m_pkProperties->GetAt(QmProperty::MATERIAL), pkMaterial);
        // Reading i - 1 relies on a draw never being the first recorded call; index 0 is expected
        // to be SetCameraView.
        EXPECT_EQ(kCalls[i - 1].m_kName, "SetFrustumPlanes");
    }
}

TEST(QmAlphaAccumulator, OpaqueDrawsAtOnceBlendedAfterwardsFarthestFirst) {
    Scene kScene;
    kScene.spRenderer->SetAccumulator(new QmAlphaAccumulator);
    QmTriShape* pkOpaque = ShapeAt(30.0f);
    QmTriShape* pkNear = ShapeAt(10.0f);
    QmTriShape* pkFar = ShapeAt(20.0f);
    QmTriShape* pkNoSort = ShapeAt(40.0f);
    pkNear->AddProperty(Blended());
    pkFar->AddProperty(Blended());
    pkNoSort->AddProperty(Blended(true));
    // The near shape goes in before the far one, so plain child order could not produce the
    // expected result.
    for (QmTriShape* pk : {pkNear, pkOpaque, pkFar, pkNoSort}) kScene.Add(pk);
    kScene.Draw();
    const std::vector<const void*> kOrder = kScene.spRenderer->DrawnObjects();
    // The opaque shape at 30 and the unsorted one at 40 come first, in the order they were added.
    // The sorted pair follows from far to near, 20 and then 10. The unsorted shape is the farthest
    // of all, yet distance plays no part in its place.
    const std::vector<const void*> kExpected = {pkOpaque->ModelData(), pkNoSort->ModelData(), pkFar->ModelData(),
                                                pkNear->ModelData()};
    EXPECT_EQ(kOrder, kExpected);
}

TEST(QmClusterAccumulator, OverlappingBoundsAreOrderedByDepthAndCyclesStillDraw) {
    // Two spheres that overlap on screen but not in depth: the farther first.
    {
        Scene kScene;
        kScene.spRenderer->SetAccumulator(new QmClusterAccumulator);
        QmTriShape* pkNear = ShapeAt(10.0f);
        QmTriShape* pkFar = ShapeAt(50.0f);
        // Both shapes sit on the view axis, so their screen boxes overlap, while depths 10 and 50
        // keep them well apart. Adding the near one first means the accumulator has to swap them.
        kScene.Add(pkNear);
        kScene.Add(pkFar);
        kScene.Draw();
        const std::vector<const void*> kExpected = {pkFar->ModelData(), pkNear->ModelData()};
        EXPECT_EQ(kScene.spRenderer->DrawnObjects(), kExpected);
    }
    // Three interpenetrating bounds: all are drawn, whatever the order chosen.
    {
        Scene kScene;
        kScene.spRenderer->SetAccumulator(new QmClusterAccumulator);
        // At scale 2 each bounding radius is at least 2.5 and the centres span only 1 unit, so
        // every pair overlaps in depth as well as on screen.
        for (float fX : {10.0f, 10.5f, 11.0f}) kScene.Add(ShapeAt(fX, 0.0f, 2.0f));
        kScene.Draw();
        EXPECT_EQ(kScene.spRenderer->CountOf("DrawTriShape"), 3u);
    }
}

TEST(QmClusterAccumulator, NearerThanSplitsInterpenetratingSpheresByTheEye) {
    QmRef<QmCamera> spCamera = MakeCamera();
    QmRef<QmTriShape> spA = ShapeAt(10.0f);
    QmRef<QmTriShape> spB = ShapeAt(11.0f);
    // These shapes have no parent, so each is updated directly. GetWorldBound below would
    // otherwise not reflect the positions 10 and 11.
    spA->UpdateDown(0, false);
    spB->UpdateDown(0, false);
    QmAccumulatorSorter kSorter(false);
    kSorter.SetCamera(spCamera);
    QmSortRecord kA, kB;
    kA.m_pkGeometry = spA;
    kB.m_pkGeometry = spB;
    // No accumulator takes part in this test, so the screen box of each record is filled in by
    // hand from the shape's world bound.
    spCamera->BoundToScreenBox(spA->GetWorldBound(), kA.m_kMin, kA.m_kMax);
    spCamera->BoundToScreenBox(spB->GetWorldBound(), kB.m_kMin, kB.m_kMax);
    EXPECT_EQ(kSorter.NearerThan(kA, kB), -1);  // A is nearer: drawn last
    // Swapping the arguments must flip the sign; a sort that got the same answer both ways would
    // have no consistent order.
    EXPECT_EQ(kSorter.NearerThan(kB, kA), 1);
    kSorter.SetCamera(nullptr);
}

TEST(QmClusterAccumulator, RegisterObjectWithNoCamera) {
    // Outside a camera's draw nothing would ever draw or release what is taken: refused.
    QmRef<QmClusterAccumulator> spCluster = new QmClusterAccumulator;
    QmRef<QmAlphaAccumulator> spAlpha = new QmAlphaAccumulator;
    QmRef<QmTriShape> spShape = ShapeAt(5.0f);
    EXPECT_FALSE(spCluster->RegisterObject(spShape));
    EXPECT_FALSE(spAlpha->RegisterObject(spShape));
    EXPECT_EQ(spCluster->RegisteredCount(), 0u);
    spCluster->EndCollecting();  // never started: draws nothing
}

TEST(QmAccumulator, ASecondCameraIsRefusedWhileTheFirstCollects) {
    QmRef<QmClusterAccumulator> spAccumulator = new QmClusterAccumulator;
    QmRef<QmCamera> spFirst = MakeCamera();
    QmRef<QmCamera> spSecond = MakeCamera();
    EXPECT_TRUE(spAccumulator->BeginCollecting(spFirst));
    EXPECT_FALSE(spAccumulator->BeginCollecting(spSecond));
    spAccumulator->EndCollecting();
    // The refused attempt must leave no trace: once the first camera's collecting ends, the second
    // can start. The last EndCollecting closes that round as well.
    EXPECT_TRUE(spAccumulator->BeginCollecting(spSecond));
    spAccumulator->EndCollecting();
}

TEST(QmPairOrdering, CyclesAreBrokenAndEveryItemIsPlaced) {
    QmSortRecord akRecords[3];
    QmSortRecord* apk[3] = {&akRecords[0], &akRecords[1], &akRecords[2]};
    // 0 before 1, 1 before 2, 2 before 0.
    auto Cycle = [](const QmSortRecord* pkA, const QmSortRecord* pkB, const void* pvBase) -> int {
        const QmSortRecord* pkBase = static_cast<const QmSortRecord*>(pvBase);
        const long lA = pkA - pkBase, lB = pkB - pkBase;
        return ((lA + 1) % 3 == lB) ? -1 : 1;
    };
    // Starts with a capacity of 2, one short of the three items, so Order has to grow its storage.
    // The capacity check at the end confirms it.
    QmPairOrdering kOrdering(2);
    EXPECT_TRUE(kOrdering.Order(apk, 3, Cycle, akRecords));
    std::vector<QmSortRecord*> kSorted(apk, apk + 3);
    // Any order is acceptable once a cycle is broken, so the pointers are sorted by address. The
    // comparison then shows that each record is present exactly once.
    std::sort(kSorted.begin(), kSorted.end());
    EXPECT_EQ(kSorted, (std::vector<QmSortRecord*>{&akRecords[0], &akRecords[1], &akRecords[2]}));
    EXPECT_GE(kOrdering.Capacity(), 3u);
}

TEST(QmSortAdjustNode, ModesChooseTheSubtreeSortingAndRestoreTheRenderersAccumulator) {
    struct Case {
        int iMode;
        std::vector<int> kOrder;  // submitted shapes by x: the two blended shapes at 10 and 20
    };
    // Inherit: the renderer's alpha accumulator sorts farthest first. Off: drawn in child order.
    // Subsort: the node's own alpha accumulator sorts within the subtree.
    const Case akCases[] = {{QmSortAdjustNode::SORTING_INHERIT, {20, 10}},
                            {QmSortAdjustNode::SORTING_OFF, {10, 20}},
                            {QmSortAdjustNode::SORTING_SUBSORT, {20, 10}}};
    for (const Case& kCase : akCases) {
        Scene kScene;
        QmRef<QmAlphaAccumulator> spMain = new QmAlphaAccumulator;
        kScene.spRenderer->SetAccumulator(spMain);
        QmSortAdjustNode* pkAdjust = new QmSortAdjustNode;
        pkAdjust->SetSortingMode(kCase.iMode);
        // The node gets an accumulator of its own in every mode, so only the mode decides whether
        // it is used.
        pkAdjust->SetAccumulator(new QmAlphaAccumulator);
        QmTriShape* pkNear = ShapeAt(10.0f);
        QmTriShape* pkFar = ShapeAt(20.0f);
        pkNear->AddProperty(Blended());
        pkFar->AddProperty(Blended());
        // Near is added before far, so child order (10, 20) can be told apart from sorted order
        // (20, 10).
        pkAdjust->AddChild(pkNear);
        pkAdjust->AddChild(pkFar);
        kScene.Add(pkAdjust);
        kScene.Draw();
        std::vector<int> kOrder;
        for (const void* pv : kScene.spRenderer->DrawnObjects()) {
            // Turns each drawn pointer back into its x position. An unexpected object becomes -1
            // and so shows up in the failure message.
            kOrder.push_back(pv == pkNear->ModelData() ? 10 : pv == pkFar->ModelData() ? 20 : -1);
        }
        EXPECT_EQ(kOrder, kCase.kOrder) << "mode " << kCase.iMode;
        // Whatever accumulator was in force for the subtree, the renderer must hold its own again
        // after the frame.
        EXPECT_EQ(kScene.spRenderer->GetAccumulator(), spMain.Get()) << "mode " << kCase.iMode;
    }
}

TEST(QmSortAdjustNode, RoundTripAndCopyKeepModeAndAccumulator) {
    QmRef<QmSortAdjustNode> spNode = new QmSortAdjustNode;
    spNode->SetSortingMode(QmSortAdjustNode::SORTING_SUBSORT);
    spNode->SetAccumulator(new QmAlphaAccumulator);
    spNode->AddChild(ShapeAt(3.0f));
    QmStream kSave;
    kSave.InsertTopObject(spNode);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    // The saved bytes are copied out because the buffer belongs to the caller, who frees it with
    // delete[]. The same two variables then serve the second save.
    const std::vector<unsigned char> kFirst(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kFirst.data(), uiSize)) << QmStream::LastErrorText();
    QmSortAdjustNode* pkLoaded = QmDynamicCast<QmSortAdjustNode>(kLoad.TopObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsSameAs(spNode));
    EXPECT_NE(QmDynamicCast<QmAlphaAccumulator>(pkLoaded->GetAccumulator()), nullptr);
    QmStream kResave;
    kResave.InsertTopObject(pkLoaded);
    ASSERT_TRUE(kResave.SaveToMemory(pucBuffer, uiSize));
    const std::vector<unsigned char> kSecond(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    EXPECT_EQ(kFirst, kSecond);

    QmRef<QmSortAdjustNode> spCopy = static_cast<QmSortAdjustNode*>(spNode->Duplicate());
    EXPECT_TRUE(spCopy->IsSameAs(spNode));
    // The duplicate has a separate accumulator of equal kind, so the two nodes compare equal
    // without sharing it.
    EXPECT_NE(spCopy->GetAccumulator(), spNode->GetAccumulator());
    // Taking the accumulator from the copy alone must break equality, which shows that IsSameAs
    // looks at it.
    spCopy->SetAccumulator(nullptr);
    EXPECT_FALSE(spCopy->IsSameAs(spNode));
}
