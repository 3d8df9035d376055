// QmCamera: planes, projection, aiming, depth fitting, picking rays, drawing hand-over and the
// scene-file form.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_stream.h"
#include "qmf_bytes.h"

namespace {
// Exercises the camera by setting its frustum, placement or scene and comparing the derived
// planes, projections and rays with values worked out by hand. Most tests start from a default
// camera, which sits at the origin, looks along +x with y up and z to the right, and has a half
// width of 0.5 at depth 1. Later tests attach a recording renderer to count drawing calls, and
// send cameras through save and load, including byte images built by hand for older versions and
// for scene links that loop back.
constexpr float EPS = 1e-5f;

void ExpectNear(const QmPoint3& kA, const QmPoint3& kB) {
    EXPECT_NEAR(kA.x, kB.x, EPS);
    EXPECT_NEAR(kA.y, kB.y, EPS);
    EXPECT_NEAR(kA.z, kB.z, EPS);
}
}  // namespace

TEST(QmCamera, DefaultCameraAxesPlanesAndProjection) {
    QmRef<QmCamera> spCamera = new QmCamera;
    ExpectNear(spCamera->GetWorldDirection(), QmPoint3(1, 0, 0));
    ExpectNear(spCamera->GetWorldUpVector(), QmPoint3(0, 1, 0));
    ExpectNear(spCamera->GetWorldRightVector(), QmPoint3(0, 0, 1));
    // The left edge at depth 1 is (1, 0, -0.5). The inward normal must be perpendicular to it,
    // which gives (0.5, 0, 1), and the length sqrt(0.25 + 1) = sqrt(1.25) makes it a unit vector.
    const float fInv = 1.0f / std::sqrt(1.25f);
    ExpectNear(spCamera->GetFrustumPlane(QmCamera::LEFT_PLANE).m_kNormal, QmPoint3(0.5f * fInv, 0, fInv));
    EXPECT_FLOAT_EQ(spCamera->GetXScale(), 2.0f);
    EXPECT_FLOAT_EQ(spCamera->GetYScale(), 2.0f);

    float fX = 0, fY = 0;
    ASSERT_TRUE(spCamera->ProjectWorldPoint(QmPoint3(1.5f, 0, 0), fX, fY));
    // Projected coordinates run from 0 to 1 over the viewport, so a point on the sight line lands
    // at 0.5 in both.
    EXPECT_NEAR(fX, 0.5f, EPS);
    EXPECT_NEAR(fY, 0.5f, EPS);
    // Right edge of the frustum at depth 1 and outside it.
    ASSERT_TRUE(spCamera->ProjectWorldPoint(QmPoint3(1.0f, 0, 0.5f), fX, fY));
    EXPECT_NEAR(fX, 1.0f, EPS);
    EXPECT_FALSE(spCamera->ProjectWorldPoint(QmPoint3(1.0f, 0, 0.6f), fX, fY));
    // Behind the eye and at the eye's depth.
    EXPECT_FALSE(spCamera->ProjectWorldPoint(QmPoint3(-1.0f, 0, 0), fX, fY));
    EXPECT_FALSE(spCamera->ProjectWorldPoint(QmPoint3(0.0f, 0.1f, 0), fX, fY));

    // z'/w' runs 0 at near to 1 at far.
    const auto* pafClip = spCamera->GetWorldToClip();
    // On the x axis y and z are zero, so only columns 0 and 3 of the matrix contribute. The
    // formula fDepth - 1 fits just these two ends: perspective depth is not linear between near
    // and far, so a depth of 1.5 could not be added to this loop.
    for (float fDepth : {1.0f, 2.0f}) {
        const float fZ = pafClip[2][0] * fDepth + pafClip[2][3];
        const float fW = pafClip[3][0] * fDepth + pafClip[3][3];
        EXPECT_NEAR(fZ / fW, fDepth - 1.0f, EPS);
    }
}

TEST(QmCamera, AimAtPointAndItsRefusals) {
    QmRef<QmCamera> spCamera = new QmCamera;
    spCamera->SetTranslate(QmPoint3(0, 0, 0));
    spCamera->UpdateWorldTransform();
    ASSERT_TRUE(spCamera->AimAtPoint(QmPoint3(0, 0, 5), QmPoint3(0, 1, 0)));
    // The world vectors are read with no update call in between, so aiming has to refresh the
    // world rotation as well as the local one.
    ExpectNear(spCamera->GetWorldDirection(), QmPoint3(0, 0, 1));
    ExpectNear(spCamera->GetWorldUpVector(), QmPoint3(0, 1, 0));
    // Right is direction cross up: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    ExpectNear(spCamera->GetWorldRightVector(), QmPoint3(-1, 0, 0));

    // Both refused aims lack a usable basis, one having no direction and the other no right
    // vector. The rotation must stay exactly as it was, hence the exact comparison.
    const QmMatrix3x3 kBefore = spCamera->GetRotate();
    EXPECT_FALSE(spCamera->AimAtPoint(QmPoint3(0, 0, 0), QmPoint3(0, 1, 0)));  // target at the eye
    EXPECT_FALSE(spCamera->AimAtPoint(QmPoint3(0, 7, 0), QmPoint3(0, 1, 0)));  // up along the sight line
    EXPECT_EQ(spCamera->GetRotate(), kBefore);

    // Under a turned parent the world direction still points at the target.
    QmRef<QmNode> spParent = new QmNode;
    QmMatrix3x3 kTurn;
    kTurn.MakeYRotation(0.7f);
    spParent->SetRotate(kTurn);
    spParent->SetTranslate(QmPoint3(1, 2, 3));
    spParent->AddChild(spCamera);
    // The camera's world position comes from the parent, so the branch is updated before aiming.
    // The eye is then at (1, 2, 3).
    spParent->UpdateBranch(0.0f, false);
    // The target lies 10 units along +x from the eye, so the expected direction is (1, 0, 0). The
    // local rotation has to cancel the parent's turn of 0.7 to get there.
    ASSERT_TRUE(spCamera->AimAtPoint(QmPoint3(11, 2, 3), QmPoint3(0, 1, 0)));
    ExpectNear(spCamera->GetWorldDirection(), QmPoint3(1, 0, 0));
    ExpectNear(spCamera->GetWorldUpVector(), QmPoint3(0, 1, 0));
}

TEST(QmCamera, SetDepthRangeAround) {
    QmRef<QmCamera> spCamera = new QmCamera;
    ASSERT_TRUE(spCamera->SetDepthRangeAround(QmBoundSphere(QmPoint3(10, 0, 0), 2.0f)));
    // The centre is at depth 10 and the radius is 2, so the range is 10 - 2 to 10 + 2.
    EXPECT_FLOAT_EQ(spCamera->GetFrustum().m_fNear, 8.0f);
    EXPECT_FLOAT_EQ(spCamera->GetFrustum().m_fFar, 12.0f);
    // The frustum planes follow the new depths without a separate update. For an eye at the
    // origin, the near plane's constant equals the near distance.
    EXPECT_NEAR(spCamera->GetFrustumPlane(QmCamera::NEAR_PLANE).m_fConstant, 8.0f, EPS);
    // The near distance is raised to far / ratio limit, then to the near limit.
    ASSERT_TRUE(spCamera->SetDepthRangeAround(QmBoundSphere(QmPoint3(0, 0, 0), 20000.0f)));
    // The sphere surrounds the eye, so its nearest depth is negative and cannot be used. Far is
    // 20000 and the expected near of 2 corresponds to a ratio of 10000.
    EXPECT_FLOAT_EQ(spCamera->GetFrustum().m_fNear, 2.0f);
    ASSERT_TRUE(spCamera->SetDepthRangeAround(QmBoundSphere(QmPoint3(0, 0, 0), 3.0f)));
    // Far is now 3, and the ratio would allow a near distance of only 0.0003, so the fixed lower
    // limit takes over.
    EXPECT_FLOAT_EQ(spCamera->GetFrustum().m_fNear, QmCamera::NearLimit);
    // Wholly behind: refused, frustum kept.
    EXPECT_FALSE(spCamera->SetDepthRangeAround(QmBoundSphere(QmPoint3(-10, 0, 0), 2.0f)));
    // The far distance of 3 is left from the previous accepted call.
    EXPECT_FLOAT_EQ(spCamera->GetFrustum().m_fFar, 3.0f);
}

TEST(QmCamera, ScreenBoxAndProjectedSize) {
    QmRef<QmCamera> spCamera = new QmCamera;
    QmPoint3 kMin, kMax;
    spCamera->BoundToScreenBox(QmBoundSphere(QmPoint3(1.5f, 0, 0), 0.1f), kMin, kMax);
    EXPECT_LT(kMin.x, 0.0f);
    EXPECT_GT(kMax.x, 0.0f);
    // The sphere is centred on the sight line, so its box is symmetric about zero: screen boxes
    // use -1 to 1, unlike the 0 to 1 of projected points.
    EXPECT_NEAR(kMin.x, -kMax.x, EPS);
    // Box depth is linear between near 1 and far 2: the sphere spans depths 1.4 to 1.6, giving 0.4
    // and 0.6. Perspective depth would give about 0.57 for the nearer one.
    EXPECT_NEAR(kMin.z, 0.4f, EPS);
    EXPECT_NEAR(kMax.z, 0.6f, EPS);
    // Straddling the eye plane: the full screen.
    spCamera->BoundToScreenBox(QmBoundSphere(QmPoint3(0.5f, 0, 0), 1.0f), kMin, kMax);
    ExpectNear(QmPoint3(kMin.x, kMin.y, 0), QmPoint3(-1, -1, 0));
    ExpectNear(QmPoint3(kMax.x, kMax.y, 0), QmPoint3(1, 1, 0));

    float afSize[2];
    spCamera->ProjectedBoundSize(QmBoundSphere(QmPoint3(4, 0, 0), 1.0f), afSize);
    // The size is scale times radius over depth: 2 x 1 / 4 = 0.5.
    EXPECT_FLOAT_EQ(afSize[0], 0.5f);
    EXPECT_FLOAT_EQ(afSize[1], 0.5f);
    spCamera->ProjectedBoundSize(QmBoundSphere(QmPoint3(0, 3, 0), 1.0f), afSize);
    // The centre is 3 units away but at depth 0 along the sight line. Depth is the divisor, so the
    // size is reported as the largest float instead of a quotient.
    EXPECT_EQ(afSize[0], FLT_MAX);
}

TEST(QmCamera, PickingRaysFromViewportAndPixels) {
    QmRef<QmCamera> spCamera = new QmCamera;
    float fFx = 0, fFy = 0;
    EXPECT_TRUE(spCamera->ViewportToFrustum(1.0f, 0.5f, fFx, fFy));
    // Viewport 0 to 1 maps linearly onto the frustum's -0.5 to 0.5, so 1.0 gives 0.5. The refused
    // 1.5 below still gives -0.5 + 1.5 = 1.0.
    EXPECT_FLOAT_EQ(fFx, 0.5f);
    EXPECT_FLOAT_EQ(fFy, 0.0f);
    EXPECT_FALSE(spCamera->ViewportToFrustum(1.5f, 0.5f, fFx, fFy));
    EXPECT_FLOAT_EQ(fFx, 1.0f);  // written in any case

    QmPoint3 kOrigin, kDir;
    EXPECT_FALSE(spCamera->PixelToRay(0, 0, kOrigin, kDir));  // no renderer
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    spCamera->SetRenderer(spRenderer);
    ASSERT_TRUE(spCamera->PixelToRay(0, 0, kOrigin, kDir));
    ExpectNear(kOrigin, QmPoint3(0, 0, 0));
    // Only unit length and a forward direction are checked, so the test does not depend on the
    // size of the recording renderer's target.
    EXPECT_NEAR(kDir.Length(), 1.0f, EPS);
    EXPECT_GT(kDir.x, 0.0f);
}

TEST(QmCamera, DrawingCallsGoToItsRenderer) {
    QmRef<QmCamera> spCamera = new QmCamera;
    spCamera->RenderScene();  // no renderer: nothing happens
    spCamera->ClearViewport(1);
    spCamera->PresentFrame();
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    spCamera->SetRenderer(spRenderer);
    spCamera->SetScene(new QmNode);
    spCamera->RenderScene();
    spCamera->ClearViewport(1);
    spCamera->PresentFrame();
    // The first round of calls ran before the renderer was attached, so one of each is expected
    // and not two.
    EXPECT_EQ(spRenderer->CountOf("SetCameraView"), 1u);
    EXPECT_EQ(spRenderer->CountOf("OpenFrame"), 1u);
    EXPECT_EQ(spRenderer->CountOf("CloseFrame"), 1u);
    EXPECT_EQ(spRenderer->CountOf("ClearTarget"), 1u);
    EXPECT_EQ(spRenderer->CountOf("PresentFrame"), 1u);
}

TEST(QmCamera, RoundTripCopyAndDebugLines) {
    QmRef<QmNode> spRoot = new QmNode;
    // The raw pointers stay valid because the root takes a counted reference to each child below.
    QmCamera* pkCamera = new QmCamera;
    QmCamera::Frustum kFrustum;
    // Left and right get different magnitudes, so a save or load that swaps them or mirrors one
    // changes the result.
    kFrustum.m_fLeft = -0.7f;
    kFrustum.m_fRight = 0.6f;
    kFrustum.m_fNear = 0.5f;
    kFrustum.m_fFar = 900.0f;
    pkCamera->SetFrustum(kFrustum);
    QmCamera::Viewport kPort;
    kPort.m_fRight = 0.5f;
    pkCamera->SetViewPort(kPort);
    pkCamera->SetLODAdjust(2.5f);
    QmNode* pkScene = new QmNode;
    pkScene->AssignName("scene");
    pkCamera->SetScene(pkScene);
    spRoot->AddChild(pkCamera);
    spRoot->AddChild(pkScene);

    QmStream kSave;
    kSave.InsertTopObject(spRoot);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    // The saved buffer belongs to the caller and is freed with delete[]. Copying it first lets the
    // same two variables take the second save.
    const std::vector<unsigned char> kFirst(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kFirst.data(), static_cast<std::uint32_t>(kFirst.size())))
        << QmStream::LastErrorText();
    QmNode* pkLoaded = static_cast<QmNode*>(kLoad.TopObjectAt(0));
    ASSERT_TRUE(pkLoaded->IsSameAs(spRoot));
    QmCamera* pkLoadedCamera = QmDynamicCast<QmCamera>(pkLoaded->GetAt(0));
    ASSERT_NE(pkLoadedCamera, nullptr);
    // The scene link must point at the loaded sibling, not at the node it was saved from.
    EXPECT_EQ(pkLoadedCamera->GetScene(), pkLoaded->GetAt(1));
    EXPECT_FLOAT_EQ(pkLoadedCamera->GetFrustum().m_fFar, 900.0f);

    QmStream kResave;
    kResave.InsertTopObject(pkLoaded);
    ASSERT_TRUE(kResave.SaveToMemory(pucBuffer, uiSize));
    const std::vector<unsigned char> kSecond(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    // Saving the loaded tree again must give the same bytes, which also catches fields that the
    // content comparison skips.
    EXPECT_EQ(kFirst, kSecond);

    QmRef<QmCamera> spCopy = static_cast<QmCamera*>(pkCamera->Duplicate());
    // The copy has no scene while the original does, yet they compare equal, so the scene link is
    // not part of the comparison. The LOD adjustment is, as the last check shows.
    EXPECT_TRUE(spCopy->IsSameAs(pkCamera));
    EXPECT_EQ(spCopy->GetScene(), nullptr);
    EXPECT_EQ(spCopy->GetRenderer(), nullptr);
    spCopy->SetLODAdjust(1.0f);
    EXPECT_FALSE(spCopy->IsSameAs(pkCamera));

    QmDebugStrings kLines;
    pkCamera->AppendDebugStrings(kLines);
    bool bFrustumLine = false;
    for (const std::string& kLine : kLines) {
        // Top and bottom were not set above, so the line shows their defaults of 0.5 and -0.5.
        if (kLine == "m_kFrustum = (N=0.5,F=900,L=-0.7,R=0.6,T=0.5,B=-0.5)") bFrustumLine = true;
    }
    EXPECT_TRUE(bFrustumLine);
}

TEST(QmCamera, OlderFilesHaveNoScreenTextureList) {
    for (const std::uint32_t uiVersion : {0x04010003u, 0x04010004u}) {
        QmfBytes kFile;
        kFile.Header(uiVersion, 1).Counted("QmCamera").Named("cam").Spatial(0x0084);
        // The six floats are left, right, top, bottom, near and far. The link of -1 means no
        // scene.
        kFile.Floats({-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 40.0f}).Floats({0, 1, 1, 0}).F32(1.0f).I32(-1).U32(0);
        // The newer of the two versions carries one more word here. A reader that treats both
        // alike would be off by four bytes when it reaches the closing list of top objects.
        if (uiVersion >= 0x04010004u) kFile.U32(0);
        kFile.U32(1).I32(0);
        QmStream kStream;
        ASSERT_TRUE(kStream.LoadFromMemory(kFile.Data(), kFile.Size())) << QmStream::LastErrorText();
        QmCamera* pkCamera = QmDynamicCast<QmCamera>(kStream.TopObjectAt(0));
        ASSERT_NE(pkCamera, nullptr);
        EXPECT_FLOAT_EQ(pkCamera->GetFrustum().m_fFar, 40.0f);
    }
}

TEST(QmCamera, SceneRootHoldingTheCameraIsNotKeptFromAFile) {
    // A camera whose scene root is itself, or the node above it, would never be freed.
    struct Case {
        std::int32_t iRoot;
        bool bUnderNode;
    };
    // The cases are a lone camera linked to itself, a camera under a node linked to itself, and
    // one linked to that node. Objects are numbered in file order, so the camera is 0 and the node
    // 1.
    for (const Case& kCase : {Case{0, false}, Case{0, true}, Case{1, true}}) {
        QmfBytes kFile;
        const std::uint32_t uiObjects = kCase.bUnderNode ? 2 : 1;
        kFile.Header(0x0401000C, uiObjects).Counted("QmCamera").Named("cam").Spatial(0x0084);
        kFile.Floats({-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 2.0f}).Floats({0, 1, 1, 0}).F32(1.0f).I32(kCase.iRoot);
        kFile.U32(0).U32(0);
        if (kCase.bUnderNode) kFile.Counted("QmNode").Named("root").Spatial(0x0184).U32(1).I32(0).U32(0);
        kFile.U32(1).I32(kCase.bUnderNode ? 1 : 0);
        QmStream kStream;
        // Loading still has to succeed: only the looping link is dropped, not the file or the
        // camera.
        ASSERT_TRUE(kStream.LoadFromMemory(kFile.Data(), kFile.Size())) << QmStream::LastErrorText();
        QmObject* pkTop = kStream.TopObjectAt(0);
        QmNode* pkRoot = QmDynamicCast<QmNode>(pkTop);
        QmCamera* pkCamera = QmDynamicCast<QmCamera>(pkRoot ? pkRoot->GetAt(0) : pkTop);
        ASSERT_NE(pkCamera, nullptr);
        EXPECT_EQ(pkCamera->GetScene(), nullptr) << "root link " << kCase.iRoot;
    }
}
