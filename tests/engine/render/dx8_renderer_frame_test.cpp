/*
 * Runs the renderer's frame, clear, capture and camera calls against a recording device that
 * writes each device call to a text log. The fixture creates a renderer and empties the log before
 * a test starts, so the expected lists hold only what the test caused. Tests steer the device
 * through the script, with a cooperative level or a list of faults, then compare the log, the
 * return values and the renderer's own state. The camera test instead works out the expected
 * coordinates by itself and compares them with the matrices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/dx8_test_device.h"

namespace {

struct DX8Frame : ::testing::Test {
    RecordingD3D8Fixture kFix;
    // Declared after kFix, so it is destroyed before the fixture even without TearDown.
    QmRef<QmDX8Renderer> spRenderer;

    void SetUp() override {
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        // Creation makes device calls of its own; without this the exact comparisons with Log()
        // would include them.
        kFix.spScript->ClearLog();
    }
    void TearDown() override { spRenderer = nullptr; }
    std::vector<std::string> Log() const { return kFix.spScript->m_kLog; }
};

TEST_F(DX8Frame, FrameCycleBeginsEndsAndPresents) {
    EXPECT_TRUE(spRenderer->OpenFrame(nullptr));
    EXPECT_TRUE(spRenderer->IsInFrame());
    EXPECT_TRUE(spRenderer->CloseFrame());
    spRenderer->PresentFrame();
    // The whole log is compared, so an extra call or another order fails too: the device state is
    // asked before the scene begins.
    EXPECT_EQ(Log(), (std::vector<std::string>{"TestCooperativeLevel", "BeginScene", "EndScene", "Present"}));
}

// The hint query and the reserved operations have no callers; each keeps its fixed answer
// whatever it is given, and none touches the device.
TEST_F(DX8Frame, HintQueryAndReservedOperationsKeepTheirFixedAnswers) {
    int iArgument = 7;
    void* pv = &iArgument;
    QmRenderer* pkBase = spRenderer;
    EXPECT_EQ(pkBase->QueryHint(0, 0), 0);
    EXPECT_EQ(pkBase->QueryHint(-1, 1 << 30), 0);
    EXPECT_FALSE(pkBase->Slot34(pv, pv));
    EXPECT_FALSE(pkBase->Slot35(pv, pv, pv, pv, pv, pv));
    EXPECT_EQ(pkBase->Slot36(), 0);
    EXPECT_FALSE(pkBase->Slot37(pv));
    EXPECT_EQ(pkBase->Slot38(), 0);
    // Starts non-zero so that the stored 0 can be told from an argument left alone.
    int iOut = 5;
    pkBase->Slot40(3, iOut);
    EXPECT_EQ(iOut, 0) << "stores 0 through its argument";
    EXPECT_TRUE(pkBase->Slot57(pv));
    EXPECT_FALSE(spRenderer->Slot70(pv));
    EXPECT_FALSE(spRenderer->Slot71(nullptr));
    EXPECT_TRUE(Log().empty());
}

TEST_F(DX8Frame, FailedBeginSceneLeavesTheFrameClosed) {
    kFix.spScript->m_kFaults.push_back({"BeginScene", 1, E_FAIL});
    EXPECT_FALSE(spRenderer->OpenFrame(nullptr));
    EXPECT_FALSE(spRenderer->IsInFrame());
    // Closing a frame that never opened must not reach the device, since EndScene has no matching
    // BeginScene.
    spRenderer->CloseFrame();
    EXPECT_TRUE(kFix.spScript->Calls("EndScene").empty());
}

TEST_F(DX8Frame, LostDeviceSkipsFramesUntilItCanBeReset) {
    // A lost device cannot be reset yet, so the renderer has to refuse the frame and the clear
    // without trying Reset.
    kFix.spScript->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_FALSE(spRenderer->OpenFrame(nullptr));
    EXPECT_FALSE(spRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR));
    EXPECT_TRUE(kFix.spScript->Calls("BeginScene").empty());
    EXPECT_TRUE(kFix.spScript->Calls("Clear").empty());
    EXPECT_TRUE(kFix.spScript->Calls("Reset").empty());
    // Now the device can be reset: the same OpenFrame call resets it with the old size and
    // formats, makes the back buffer current again and goes on to open the frame.
    kFix.spScript->m_hrCooperativeLevel = D3DERR_DEVICENOTRESET;
    EXPECT_TRUE(spRenderer->OpenFrame(nullptr));
    EXPECT_EQ(kFix.spScript->Calls("Reset"), (std::vector<std::string>{"Reset 640 480 22 71"}));
    EXPECT_EQ(spRenderer->GetCurrentTarget(), &spRenderer->GetBackBufferTarget());
    EXPECT_NE(spRenderer->GetBackBufferTarget().m_pkColor, nullptr);
}

TEST_F(DX8Frame, FailedRecreateRestoresTheExactPresentationParameters) {
    // A copy, because Recreate changes the renderer's parameters while it tries the new ones.
    const D3DPRESENT_PARAMETERS kBefore = spRenderer->GetPresentParams();
    // The text is matched against the start of the logged call, so only the 800 x 600 reset fails
    // and the recovery to 640 x 480 gets through. With -1 the fault stays in force until the list
    // is cleared, as the second attempt below shows.
    kFix.spScript->m_kFaults.push_back({"Reset 800 600", -1, E_FAIL});
    // The answer is false although the recovery succeeds: it tells whether the requested mode was
    // reached, not whether the renderer is still usable.
    EXPECT_FALSE(spRenderer->Recreate(800, 600, 0x08, nullptr, 0, 0, 1, 0, 0, 2, 0));
    EXPECT_EQ(spRenderer->GetPresentParams(), kBefore);
    EXPECT_TRUE(kFix.Said("QmDX8Renderer::Recreate> Could not reset device to desired parameters - trying to "
                          "recover original values\n"));
    EXPECT_EQ(kFix.spScript->Calls("Reset"),
              (std::vector<std::string>{"Reset 800 600 22 75", "Reset 640 480 22 71"}));
    EXPECT_EQ(spRenderer->GetTargetWidth(), 640);
    // The size-only form.
    EXPECT_FALSE(spRenderer->Recreate(800, 600)) << "still refused by the fault";
    kFix.spScript->m_kFaults.clear();
    EXPECT_TRUE(spRenderer->Recreate(1024, 768));
    EXPECT_EQ(spRenderer->GetTargetWidth(), 1024);
    EXPECT_EQ(spRenderer->GetTargetHeight(), 768);
}

TEST_F(DX8Frame, SetRenderTargetIsRefusedInFrame) {
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    // The refusal comes before any device call. After CloseFrame the same null argument selects
    // the back buffer together with its depth surface.
    EXPECT_FALSE(spRenderer->SetRenderTarget(nullptr));
    EXPECT_TRUE(kFix.spScript->Calls("SetRenderTarget").empty());
    spRenderer->CloseFrame();
    EXPECT_TRUE(spRenderer->SetRenderTarget(nullptr));
    EXPECT_EQ(kFix.spScript->Calls("SetRenderTarget"), (std::vector<std::string>{"SetRenderTarget back depth"}));
}

TEST_F(DX8Frame, ClearTargetRectangleAndFlags) {
    spRenderer->SetClearDepth(0.5f);
    spRenderer->SetClearStencil(3);
    // Fractions of the target with y running upwards. On 640 x 480: left 0.25 * 640 = 160, right
    // 0.5 * 640 = 320, top (1 - 0.75) * 480 = 120, bottom (1 - 0) * 480 = 480. The viewport is
    // still set to the whole target, because Direct3D clips a clear to it; the rectangle alone
    // narrows the clear.
    QmCamera::Viewport kRect;
    kRect.m_fLeft = 0.25f;
    kRect.m_fRight = 0.5f;
    kRect.m_fTop = 0.75f;
    kRect.m_fBottom = 0.0f;
    // Stencil is dropped without the stencil flag (no stencil in D32).
    ASSERT_TRUE(spRenderer->ClearTarget(&kRect, 0x07));
    EXPECT_EQ(kFix.spScript->Calls("SetViewport"), (std::vector<std::string>{"SetViewport 0 0 640 480 0 1"}));
    EXPECT_EQ(kFix.spScript->Calls("Clear"),
              (std::vector<std::string>{"Clear 1 (160,120,320,480) 0x3 0xff808080 0.5 3"}));
}

TEST(DX8FrameNoDepth, ClearOfDepthAndStencilWithoutADepthSurfaceOnlySetsTheViewport) {
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer = kFix.Create(0x09);
    ASSERT_NE(spRenderer, nullptr);
    kFix.spScript->ClearLog();
    // Neither requested bit has a surface to act on, so no flags remain and Clear is left out, yet
    // the call counts as successful.
    EXPECT_TRUE(spRenderer->ClearTarget(nullptr, 0x06));
    EXPECT_TRUE(kFix.spScript->Calls("Clear").empty());
    EXPECT_EQ(kFix.spScript->Calls("SetViewport").size(), 1u);
}

TEST_F(DX8Frame, SetClearColorTruncatesAndSaturatesChannels) {
    const struct {
        // Each channel is multiplied by 255 and cut to an integer, with alpha at 0xFF: 0.25 gives
        // 63.75, stored as 0x3F.
        QmRGB kColor;
        D3DCOLOR uiExpected;
    } akCases[] = {
        {{0.5f, 0.5f, 0.5f}, 0xFF7F7F7F},  // 127.5 truncated
        {{1.0f, 0.0f, 0.25f}, 0xFFFF003F},
        // Out of range: saturated, so no channel spills into its neighbour.
        {{1.5f, -0.2f, 2.0f}, 0xFFFF00FF},
        {{-3.0f, 1.001f, 0.0f}, 0xFF00FF00},
    };
    for (const auto& kCase : akCases) {
        EXPECT_TRUE(spRenderer->SetClearColor(kCase.kColor));
        EXPECT_EQ(spRenderer->GetClearColor(), kCase.uiExpected);
    }
}

TEST_F(DX8Frame, CaptureTargetTakesTheRectangleInclusive) {
    spRenderer->SetClearColor(QmRGB(1.0f, 0.0f, 0.0f));
    QmCamera::Viewport kRight;  // columns 15.. of 640: 15/640
    kRight.m_fLeft = 15.0f / 640.0f;
    ASSERT_TRUE(spRenderer->ClearTarget(&kRight, QmRenderer::CLEAR_COLOR));
    // Both edges belong to the rectangle, so 10 to 19 is 19 - 10 + 1 = 10 columns.
    const QmPixelRect kRect{10, 0, 19, 9};
    QmRef<QmPixelData> spShot = spRenderer->CaptureTarget(&kRect);
    ASSERT_NE(spShot, nullptr);
    EXPECT_EQ(spShot->GetWidth(), 10u);
    EXPECT_EQ(spShot->GetHeight(), 10u);
    ASSERT_EQ(spShot->GetPixelStride(), 4u);
    const auto* puiPixels = reinterpret_cast<const std::uint32_t*>(spShot->GetPixels());
    // Checks the last captured row, which also catches a wrong row pitch. Columns 10 to 14 lie
    // left of the cleared area and stay 0; 15 to 19 are red with full alpha.
    for (std::uint32_t x = 0; x < 10; ++x)
        EXPECT_EQ(puiPixels[9 * 10 + x], x + 10 < 15 ? 0u : 0xFFFF0000u) << "column " << x + 10;
    // A rectangle reaching past the target is cut; one starting outside gives nothing.
    const QmPixelRect kEdge{630, 470, 700, 500};
    QmRef<QmPixelData> spEdge = spRenderer->CaptureTarget(&kEdge);
    ASSERT_NE(spEdge, nullptr);
    EXPECT_EQ(spEdge->GetWidth(), 10u);
    EXPECT_EQ(spEdge->GetHeight(), 10u);
    const QmPixelRect kOutside{640, 0, 650, 5};
    EXPECT_EQ(spRenderer->CaptureTarget(&kOutside), nullptr);
    // Only the right and bottom are cut: a negative left edge is refused even though columns 0 to
    // 5 lie on the target.
    const QmPixelRect kNegative{-5, 0, 5, 5};
    EXPECT_EQ(spRenderer->CaptureTarget(&kNegative), nullptr);
}

// Camera space by first principles: the point relative to the eye, on the right, up and
// direction axes; then the perspective division of the frustum.
TEST_F(DX8Frame, CameraViewAndProjectionMapAWorldPoint) {
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const QmPoint3 kLoc(2.0f, -1.0f, 5.0f);
    // The axes are left-handed, as Direct3D expects: right is up cross direction, (s, 0, -c).
    const QmPoint3 kDir(c, 0.0f, s), kUp(0.0f, 1.0f, 0.0f), kRight(s, 0.0f, -c);
    QmCamera::Frustum kFrustum;
    // Left and right, and top and bottom, differ in size on purpose: a centred frustum would hide
    // errors in the off-centre terms of the projection.
    kFrustum.m_fLeft = -0.4f;
    kFrustum.m_fRight = 0.6f;
    kFrustum.m_fTop = 0.3f;
    kFrustum.m_fBottom = -0.5f;
    kFrustum.m_fNear = 1.0f;
    kFrustum.m_fFar = 101.0f;
    QmCamera::Viewport kPort;
    kPort.m_fLeft = 0.5f;
    kPort.m_fTop = 0.5f;
    ASSERT_TRUE(spRenderer->SetCameraView(kLoc, kDir, kUp, kRight, kFrustum, kPort));
    const QmPoint3 kWorld(7.0f, 2.0f, 4.0f);
    const QmPoint3 kRel(kWorld.x - kLoc.x, kWorld.y - kLoc.y, kWorld.z - kLoc.z);
    const double dX = kRel.Dot(kRight), dY = kRel.Dot(kUp), dZ = kRel.Dot(kDir);

    const D3DMATRIX& V = spRenderer->GetViewMatrix();
    const D3DMATRIX& P = spRenderer->GetProjectionMatrix();
    double adEye[4], adClip[4];
    const double adW[4] = {kWorld.x, kWorld.y, kWorld.z, 1.0};
    for (int j = 0; j < 4; ++j) {
        adEye[j] = 0.0;
        // Direct3D multiplies a row vector from the left, so the sum runs over the rows and the
        // translation sits in row 3.
        for (int i = 0; i < 4; ++i) adEye[j] += adW[i] * V.m[i][j];
    }
    EXPECT_NEAR(adEye[0], dX, 1e-5);
    EXPECT_NEAR(adEye[1], dY, 1e-5);
    EXPECT_NEAR(adEye[2], dZ, 1e-5);
    for (int j = 0; j < 4; ++j) {
        adClip[j] = 0.0;
        for (int i = 0; i < 4; ++i) adClip[j] += adEye[i] * P.m[i][j];
    }
    // Frustum edges at distance 1 map to -1 and +1; depth 0 at near, 1 at far.
    const double dNdcX = (2.0 * dX / dZ - (0.6 + -0.4)) / (0.6 - -0.4);
    const double dNdcY = (2.0 * dY / dZ - (0.3 + -0.5)) / (0.3 - -0.5);
    const double dDepth = (dZ - 1.0) / (101.0 - 1.0) * 101.0 / dZ;
    EXPECT_NEAR(adClip[0] / adClip[3], dNdcX, 1e-5);
    EXPECT_NEAR(adClip[1] / adClip[3], dNdcY, 1e-5);
    EXPECT_NEAR(adClip[2] / adClip[3], dDepth, 1e-5);
    EXPECT_EQ(spRenderer->GetScreenProjectionMatrix().m[2][2], P.m[2][2]);
    EXPECT_EQ(spRenderer->GetScreenProjectionMatrix().m[3][2], P.m[3][2]);
    // Right and bottom keep their defaults 1 and 0, so the port is the lower right quarter: x 320,
    // y (1 - 0.5) * 480 = 240, size 320 x 240.
    EXPECT_EQ(kFix.spScript->Calls("SetViewport").back(), "SetViewport 320 240 320 240 0 1");

    // Mirrored: the same point lands on the other side.
    spRenderer->SetMirrorMode(true);
    // The camera is set again after the switch, and the projection is read only then. The eye
    // coordinates from above are reused, so the mirroring must sit in the projection and not in
    // the view.
    ASSERT_TRUE(spRenderer->SetCameraView(kLoc, kDir, kUp, kRight, kFrustum, kPort));
    const D3DMATRIX& M = spRenderer->GetProjectionMatrix();
    double dMirrorX = 0.0, dMirrorW = 0.0;
    for (int i = 0; i < 4; ++i) {
        dMirrorX += adEye[i] * M.m[i][0];
        dMirrorW += adEye[i] * M.m[i][3];
    }
    // The off-centre term has to change sign as well. Here x is about 1.086 - 0.2 = 0.886; turning
    // only the scale would give -1.286 instead of -0.886.
    EXPECT_NEAR(dMirrorX / dMirrorW, -dNdcX, 1e-5);
}

TEST_F(DX8Frame, FarFogAmountAndWBuffer) {
    EXPECT_EQ(spRenderer->GetFarFogAmount(), 1.0f);
    // Zero and negative amounts are raised to a small positive value, so the stored amount never
    // reaches 0.
    spRenderer->SetFarFogAmount(0.0f);
    EXPECT_EQ(spRenderer->GetFarFogAmount(), 0.00001f);
    spRenderer->SetFarFogAmount(-2.0f);
    EXPECT_EQ(spRenderer->GetFarFogAmount(), 0.00001f);
    EXPECT_FALSE(spRenderer->SetWBuffer(true)) << "the standard caps cannot W-buffer";
    EXPECT_TRUE(spRenderer->SetWBuffer(false));
}

TEST_F(DX8Frame, PresentWithTheBackBufferTargetOnly) {
    spRenderer->PresentFrame();
    EXPECT_EQ(kFix.spScript->Calls("Present").size(), 1u);
}

}  // namespace
