/*
 * Checks the graphics subsystem against a recording Direct3D: creating, resetting and replacing
 * the renderer, switching modes, notifying subscribers, and handling cameras and textures. Each
 * fixture test starts with a freshly built subsystem that has no renderer; a call such as
 * initialize then creates one. The script behind the recording device steers the outcome, through
 * the adapters it lists and the calls it is told to fail, and also shows which calls were made.
 * Since the subsystem is a singleton, a test that needs another one must destroy the current one
 * first. Bitmap conversion is tested at the end without the fixture, on hand-made pixel rows.
 */
#include "graphics/dx8_graphics_subsystem.h"

#include <gtest/gtest.h>

#include "core/time/timer_tree_fixture.h"
#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_source_texture.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_texture.h"
#include "engine/scene/qm_texturing_property.h"
#include "graphics/camera.h"
#include "support/error_text.h"

namespace {

using VykGraphics::Camera;
using VykGraphics::DisplayMode;
using VykGraphics::DX8GraphicsSubsystem;

// Records the notifications it gets.
struct Subscriber : VykGraphics::ResolutionSubscriber {
    // Tests compare the whole list, so a missing, extra or reordered notification fails them.
    std::vector<std::string> calls;
    void resolutionChanging() override { calls.push_back("changing"); }
    void resolutionChanged(int w, int h, int b) override {
        calls.push_back(std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(b));
    }
};

// A camera that logs its update and render calls into a shared list.
struct LoggingCamera : Camera {
    // The log is held by reference, so the vector must outlive the camera.
    LoggingCamera(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    void update(float) override { _log.push_back(_name + " update"); }
    void render() override { _log.push_back(_name + " render"); }
    std::vector<std::string>& _log;
    std::string _name;
};

// The graphics subsystem over a recording Direct3D with the standard adapter, under a master
// clock on a fake time source.
class Graphics : public TimerTreeTest {
protected:
    // The base goes first, as it supplies the clock. The subscriber is registered before any mode
    // is set, so it also hears about the first renderer.
    void SetUp() override {
        TimerTreeTest::SetUp();
        graphics = std::make_unique<DX8GraphicsSubsystem>();
        graphics->resolutionSubscribers.push_back(&subscriber);
    }
    // The subsystem is destroyed here rather than with the members: subscriber is declared after
    // graphics, so it would be destroyed first and leave its pointer in the subsystem's list.
    void TearDown() override {
        graphics.reset();
        TimerTreeTest::TearDown();
    }
    // Fetched anew on each call, because initialize may replace the renderer.
    QmDX8Renderer* renderer() { return graphics->getDX8Renderer(); }

    // As a member it exists before SetUp runs, so the subsystem's constructor already finds the
    // scripted adapters.
    RecordingD3D8Fixture d3d;
    std::unique_ptr<DX8GraphicsSubsystem> graphics;
    Subscriber subscriber;
};

} // namespace

TEST_F(Graphics, ConstructionListsTheDevicesWithoutARenderer) {
    ASSERT_EQ(graphics->getDisplayDevices().size(), 1u);
    EXPECT_EQ(graphics->getCurrentDisplayDevice(), graphics->getDisplayDevices()[0]);
    EXPECT_FALSE(graphics->hasRenderer());
    EXPECT_EQ(graphics->getFullScreenMode().name, "640 x 480 x 16");
    EXPECT_EQ(graphics->getFullScreenMode().device, graphics->getCurrentDisplayDevice());
    EXPECT_FALSE(graphics->getWindowedMode().fullScreen);
    EXPECT_FALSE(graphics->isFullScreen());
    EXPECT_FALSE(graphics->isWindowed());
    EXPECT_TRUE(graphics->getSpareFlag());
    EXPECT_EQ(graphics->getWidth(), 640) << "the windowed mode's width without a renderer";
    EXPECT_FALSE(graphics->toggleFullScreen());
    EXPECT_EQ(VykGraphics::GraphicsSubsystem::getSingletonPtr(), graphics.get());
    // FAIL leaves the test by returning, not by throwing, so the handler below sees only the
    // constructor's own error.
    try {
        DX8GraphicsSubsystem second;
        FAIL() << "a second graphics subsystem was made";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "DX8GraphicsSubsystem::createSingleton: DX8GraphicsSubsystem singleton already exists");
    }
    EXPECT_EQ(VykGraphics::GraphicsSubsystem::getSingletonPtr(), graphics.get()) << "the first one stays";
}

TEST_F(Graphics, InitializeCreatesThenRecreatesInPlaceAndKeepsTheOptions) {
    // The arguments are width, height, 32-bit colour (false gives 16), full screen and device. A
    // zero width returns true, yet makes no renderer and notifies nobody.
    EXPECT_TRUE(graphics->initialize(0, 480, true, false, nullptr));
    EXPECT_FALSE(graphics->hasRenderer()) << "an empty size changes nothing";
    EXPECT_TRUE(subscriber.calls.empty());

    const float grey[3] = {0.3f, 0.3f, 0.3f};
    graphics->setBackgroundColour(grey);  // kept until the renderer exists
    graphics->setWBuffer(true);           // the standard device has no W-buffer
    // Made before there is a renderer, so it holds null until creation hands it one.
    Camera* camera = graphics->createCamera(0);
    EXPECT_EQ(camera->getQmCamera()->GetRenderer(), nullptr);

    // Started beforehand so that the check after creation can tell whether the clock was left
    // stopped.
    master->start();
    ASSERT_TRUE(graphics->setDisplayMode(DisplayMode(800, 600, 16, true, nullptr, true)));
    EXPECT_TRUE(master->getRunningFlag()) << "the clock runs again after creation";
    QmDX8Renderer* first = renderer();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(graphics->isFullScreen());
    EXPECT_EQ(graphics->getFullScreenMode().name, "800 x 600 x 16");
    EXPECT_EQ(first->GetPresentParams().Windowed, 0);
    // 0.3 x 255 = 76.5, cut to 76 = 0x4C in each channel, below an alpha of 0xFF.
    EXPECT_EQ(first->GetClearColor(), 0xFF4C4C4Cu);
    EXPECT_EQ(camera->getQmCamera()->GetRenderer(), first);
    EXPECT_TRUE(graphics->getWBuffer());
    EXPECT_EQ(subscriber.calls, (std::vector<std::string>{"changing", "800x600x16"}));

    // Same adapter: the device is reset in place.
    subscriber.calls.clear();
    ASSERT_TRUE(graphics->initialize(1024, 768, true, false, nullptr));
    // The same pointer shows that the renderer was kept, so references to it elsewhere stay valid.
    EXPECT_EQ(renderer(), first);
    EXPECT_TRUE(graphics->isWindowed());
    EXPECT_EQ(graphics->getWindowedMode().name, "1024 x 768 x 32");
    EXPECT_EQ(graphics->getWidth(), 1024);
    EXPECT_EQ(graphics->getBitDepth(), 32);
    EXPECT_EQ(subscriber.calls, (std::vector<std::string>{"changing", "1024x768x32"}));
    EXPECT_FALSE(d3d.spScript->Calls("Reset").empty());

    graphics->setMipMap(true);
    EXPECT_TRUE(QmTexture::ms_bDefaultMipmaps);
    // The flag is static and outlasts this test, so it is switched off again.
    graphics->setMipMap(false);
    EXPECT_FALSE(graphics->setWBuffer(true)) << "no W-buffer on this device: Z-buffering stays";
    // The getter reports the requested option, not what the device achieved: it stays true
    // although the call returned false.
    EXPECT_TRUE(graphics->getWBuffer());
    graphics->destroyCamera(camera);
}

TEST_F(Graphics, AnotherAdapterGetsANewRendererThatEveryCameraReceives) {
    d3d.spScript->m_kAdapters.push_back(VykD3D8::RecordingScript::StandardAdapter());
    // Devices are listed at construction, so the added adapter needs a new subsystem. The reset
    // must come first: make_unique runs before the assignment frees the old object, and a second
    // singleton throws.
    graphics.reset();
    graphics = std::make_unique<DX8GraphicsSubsystem>();
    ASSERT_EQ(graphics->getDisplayDevices().size(), 2u);
    Camera* camera = graphics->createCamera(0);
    ASSERT_TRUE(graphics->initialize(640, 480, false, true, nullptr));
    // This reference keeps the old renderer alive, so the new one cannot reuse its address and the
    // comparison below means something.
    QmRef<QmRenderer> first = graphics->getRenderer();
    // Size, depth and style are unchanged; the device alone forces the new renderer.
    ASSERT_TRUE(graphics->initialize(640, 480, false, true, graphics->getDisplayDevices()[1]));
    EXPECT_NE(graphics->getRenderer(), first.Get());
    EXPECT_EQ(renderer()->GetAdapter(), 1u);
    EXPECT_EQ(camera->getQmCamera()->GetRenderer(), graphics->getRenderer());
    EXPECT_EQ(graphics->getFullScreenMode().device, graphics->getDisplayDevices()[1]);
    graphics->releaseCameraRenderers();
    EXPECT_EQ(camera->getQmCamera()->GetRenderer(), nullptr);
    graphics->destroyCamera(camera);
}

TEST_F(Graphics, ModesSetWhileInTheOtherStyleWaitForTheToggle) {
    ASSERT_TRUE(graphics->initialize(800, 600, false, false, nullptr));
    // Returns false because no switch took place while windowed.
    EXPECT_FALSE(graphics->setFullScreenMode(DisplayMode(1024, 768, 32, false, nullptr, true)));
    EXPECT_TRUE(graphics->getFullScreenMode().fullScreen) << "forced full screen";
    EXPECT_TRUE(graphics->isWindowed()) << "only stored";
    ASSERT_TRUE(graphics->toggleFullScreen());
    EXPECT_TRUE(graphics->isFullScreen());
    EXPECT_EQ(graphics->getWidth(), 1024);
    ASSERT_TRUE(graphics->toggleFullScreen());
    EXPECT_TRUE(graphics->isWindowed());
    EXPECT_EQ(graphics->getWidth(), 800);
    // Already windowed, so this mode is applied at once, and its full-screen flag is forced to
    // false.
    EXPECT_TRUE(graphics->setWindowedMode(DisplayMode(640, 480, 16, true, nullptr, true)));
    EXPECT_FALSE(graphics->getWindowedMode().fullScreen);
    EXPECT_EQ(graphics->getWidth(), 640);
}

TEST_F(Graphics, NoDeviceAndFailedCreationThrowTheirTexts) {
    d3d.spScript->m_kFaults.push_back({"CreateDevice", -1, E_FAIL});
    try {
        graphics->initialize(640, 480, false, true, nullptr);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Win32VrkGraphicsSubsystem::initialize: Renderer creation failed");
    }
    EXPECT_FALSE(graphics->hasRenderer());

    d3d.spScript->m_kAdapters.clear();
    // The emptied adapter list is only seen by a newly built subsystem, and the old singleton has
    // to go first.
    graphics.reset();
    graphics = std::make_unique<DX8GraphicsSubsystem>();
    try {
        graphics->initialize(640, 480, false, true, nullptr);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "DX8GraphicsSubsystem::initialize: No display devices were found!");
    }
}

TEST_F(Graphics, FailedModeSwitchKeepsThePreviousModeAndRestartsTheClock) {
    ASSERT_TRUE(graphics->initialize(800, 600, false, true, nullptr));
    master->start();
    // Drops the notices of the first mode, leaving those of the failed switch.
    subscriber.calls.clear();
    // Added after the first initialize, so only the switch meets the failing Reset.
    d3d.spScript->m_kFaults.push_back({"Reset", -1, E_FAIL});
    EXPECT_THROW(graphics->initialize(1024, 768, true, true, nullptr), VykError::Error);
    EXPECT_TRUE(master->getRunningFlag()) << "the game must not stay frozen";
    EXPECT_TRUE(graphics->hasRenderer());
    EXPECT_EQ(graphics->getFullScreenMode().name, "800 x 600 x 16");
    EXPECT_EQ(subscriber.calls, (std::vector<std::string>{"changing", "800x600x16"}))
        << "the subscribers learn that the old mode stays";
}

TEST_F(Graphics, UpdateDrawsActiveCamerasAndRepaintsDoNotMoveThem) {
    std::vector<std::string> log;
    auto* a = new LoggingCamera(log, "a");
    auto* b = new LoggingCamera(log, "b");
    // Pushed to the front in reverse, so the list reads a, b.
    graphics->activeCameras.push_front(b);
    graphics->activeCameras.push_front(a);
    graphics->update(false);
    graphics->update(true);
    // On a tick each camera is updated and rendered before the next one's turn; the repaint only
    // renders.
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "a render", "b update", "b render", "a render", "b render"}));
    EXPECT_EQ(graphics->getTickFrames(), 1);
    EXPECT_EQ(graphics->getRepaintFrames(), 1);
    // The list holds plain pointers and the test owns these cameras, so they leave the list before
    // being deleted.
    graphics->activeCameras.clear();
    delete a;
    delete b;
}

TEST_F(Graphics, CamerasByKindAndDestroyErasesEveryEntry) {
    Camera* camera = graphics->createCamera(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(graphics->activeCameras.empty()) << "not drawn until its owner makes it active";
    // An unknown kind gives null and adds nothing to the camera list, as the count below confirms.
    EXPECT_EQ(graphics->createCamera(7), nullptr);
    EXPECT_EQ(graphics->getCameras().size(), 1u);
    QmRef<QmNode> scene = new QmNode();
    camera->getQmCamera()->SetScene(scene);
    graphics->activeCameras.push_back(camera);
    // Entered twice on purpose: removing just the first match would leave a dangling pointer.
    graphics->activeCameras.push_back(camera);
    graphics->destroyCamera(camera);
    EXPECT_TRUE(graphics->activeCameras.empty());
    EXPECT_TRUE(graphics->getCameras().empty());
    EXPECT_EQ(scene->GetRefCount(), 1u) << "the scene reference was released";
}

TEST_F(Graphics, ApplyTextureFilterReachesEveryTexturedObject) {
    QmRef<QmNode> root = new QmNode();
    QmRef<QmNode> child = new QmNode();
    root->AddChild(child);
    auto* onRoot = new QmTexturingProperty();
    auto* onChild = new QmTexturingProperty();
    root->AddProperty(onRoot);
    child->AddProperty(onChild);
    // Only the root is passed, so the child's property is reached by walking down the tree.
    graphics->applyTextureFilter(root, 4);
    ASSERT_NE(onRoot->GetMap(0), nullptr);
    EXPECT_EQ(onRoot->GetMap(0)->m_uiFilter, 4u);
    EXPECT_EQ(onChild->GetMap(0)->m_uiFilter, 4u);
}

TEST(BackgroundImage, CopyHonoursPaddedRowsAndEveryDepth) {
    // A 3 x 2 bottom-up bitmap of 24-bit blue-green-red pixels: rows of 9 bytes padded to 12.
    // The stored bottom row holds x = 0, 1, 2 as (1, 2, 3), (4, 5, 6), (7, 8, 9) in BGR order.
    std::vector<unsigned char> bits(24, 0xEE);  // padding bytes 0xEE must never show
    const unsigned char bottom[9] = {3, 2, 1, 6, 5, 4, 9, 8, 7};
    const unsigned char top[9] = {13, 12, 11, 16, 15, 14, 19, 18, 17};
    std::copy(bottom, bottom + 9, bits.begin());
    // The second stored row starts at the stride, 12, not at the 9 bytes of pixels.
    std::copy(top, top + 9, bits.begin() + 12);
    QmRef<QmPixelData> rgb = VykGraphics::convertBitmapPixels(bits.data(), bits.size(), 3, 2, 24, 12);
    ASSERT_TRUE(rgb);
    // The top row comes first and the padding is gone: 3 x 2 pixels x 3 bytes = 18.
    const unsigned char expected[18] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(std::equal(expected, expected + 18, rgb->GetPixels())) << "top-down red-green-blue";

    // 32-bit: the fourth byte is dropped; 16-bit 5-5-5: 0x7C00 is full red.
    const unsigned char wide[8] = {30, 20, 10, 99, 60, 50, 40, 99};
    QmRef<QmPixelData> rgbFrom32 = VykGraphics::convertBitmapPixels(wide, sizeof wide, 2, 1, 32, 8);
    ASSERT_TRUE(rgbFrom32);
    // Index 3 is the second pixel's red, 40; had the fourth byte been kept, 99 would stand here.
    EXPECT_EQ(rgbFrom32->GetPixels()[3], 40);
    const unsigned char red16[4] = {0x00, 0x7C, 0x00, 0x00};  // 1 pixel, row padded to 4 bytes
    QmRef<QmPixelData> rgbFrom16 = VykGraphics::convertBitmapPixels(red16, sizeof red16, 1, 1, 16, 4);
    ASSERT_TRUE(rgbFrom16);
    // The 5-bit maximum 31 must widen to 255; a plain shift by three would stop at 248.
    EXPECT_EQ(rgbFrom16->GetPixels()[0], 255);
    EXPECT_EQ(rgbFrom16->GetPixels()[1], 0);

    // A stride or size that cannot hold the image is refused, not read past.
    EXPECT_FALSE(VykGraphics::convertBitmapPixels(bits.data(), bits.size(), 3, 2, 24, 8));
    // Even without the last row's padding, 12 + 9 = 21 bytes are needed, and 20 are given.
    EXPECT_FALSE(VykGraphics::convertBitmapPixels(bits.data(), 20, 3, 2, 24, 12));
    // The buffer and stride are large enough here, so the depth of 8 bits is what gets refused.
    EXPECT_FALSE(VykGraphics::convertBitmapPixels(bits.data(), bits.size(), 3, 2, 8, 12));
}
