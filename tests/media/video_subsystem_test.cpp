/*
 * Drives the video subsystem through its singleton, and the renderer's state machine through a
 * scripted stream. Renderers made by the subsystem have no stream here and report kClosed; the
 * state tests attach a ScriptedStream of their own, set its time and failures between calls, and
 * check what update() makes of them. VideoTest creates and destroys the singleton around each of
 * its tests, while the last test does so itself, to have a graphics subsystem in place beforehand.
 * Errors arrive as exceptions, which videoError turns into comparable text.
 */
#include "media/video_subsystem.h"

#include "engine/render/dx8_test_device.h"
#include "files/file.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

using namespace VykVideo;

namespace {

// An empty result means that nothing was thrown, so one comparison covers both outcomes; an
// exception of another type passes through and fails the test.
template <class F>
std::string videoError(F&& call) {
    try {
        call();
    } catch (const VykError::Error& e) {
        return VykTest::errorText(e);
    }
    return std::string();
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override { DShowVideoSubsystem::createSingleton(); }
    void TearDown() override { DShowVideoSubsystem::destroySingleton(); }
    VideoSubsystem& video() { return *VideoSubsystem::getSingletonPtr(); }
    VykFile::File movie{"Movies\\intro.avi"};
};

// A stream as a working open would attach it, with scripted times and failures.
struct ScriptedStream : VideoStream {
    bool running = false;
    std::int64_t time = 0, duration = 100;
    bool timeFails = false, durationFails = false;
    FrameResult frame = kFrameCopied;
    int seeks = 0, frames = 0;
    void setRunning(bool r) override { running = r; }
    bool isRunning() const override { return running; }
    void seek(std::int64_t t) override { time = t; ++seeks; }
    // The time is written even when failure is reported, so update() has to go by the result and
    // not by the value.
    bool getTime(std::int64_t& t) const override { t = time; return !timeFails; }
    bool getDuration(std::int64_t& t) const override { t = duration; return !durationFails; }
    FrameResult copyFrame(void*) override { ++frames; return frame; }
};

struct OpenRenderer : DShowVideoRenderer {
    ScriptedStream* stream = nullptr;
    OpenRenderer() {
        auto owned = std::make_unique<ScriptedStream>();
        // Taken before the move, which leaves owned null. The renderer owns the stream from
        // attachStream() on; this pointer lets the tests script it, and they do not use it after
        // close().
        stream = owned.get();
        attachStream(std::move(owned), "intro.avi");
    }
};

} // namespace

TEST_F(VideoTest, EveryRendererStaysClosedAndEndsAtOnce) {
    VideoRenderer* renderer = video().createRenderer(&movie);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getState(), VideoRenderer::kClosed);
    EXPECT_EQ(renderer->play(), VideoRenderer::kClosed);
    EXPECT_EQ(renderer->stop(), VideoRenderer::kClosed);
    EXPECT_EQ(renderer->markStopped(), VideoRenderer::kClosed);
    EXPECT_EQ(renderer->pause(), VideoRenderer::kClosed);
    EXPECT_EQ(renderer->update(false), VideoRenderer::kClosed);
    video().update(false);
    EXPECT_EQ(renderer->getState(), VideoRenderer::kClosed);
    // A null file gives no renderer and leaves the list at the one made above.
    EXPECT_EQ(video().createRenderer(nullptr), nullptr);
    EXPECT_EQ(video().getRenderers().size(), 1u);
}

TEST_F(VideoTest, ReleaseUnlinksBeforeDeleting) {
    VideoRenderer* first = video().createRenderer(&movie);
    VideoRenderer* second = video().createRenderer(&movie);
    // Both renderers were made for the same file and still have an index entry each, so the file
    // is not a unique key.
    EXPECT_EQ(video().getRendererIndex().size(), 2u);
    first->release();
    EXPECT_EQ(video().getRenderers().size(), 1u);
    EXPECT_EQ(video().getRendererIndex().size(), 1u);
    EXPECT_EQ(video().getRenderers().front(), second);
    video().update(false);  // never reaches the deleted renderer
}

TEST_F(VideoTest, SecondCreationThrowsBeforeConstructing) {
    EXPECT_EQ(videoError([] { DShowVideoSubsystem::createSingleton(); }),
              "DShowVideoSubsystem::createSingleton: The bink video subsystem has already been created!");
    // The check looks at the pointer already held, not at the argument: even null is refused while
    // a subsystem exists.
    EXPECT_EQ(videoError([] { VideoSubsystem::_setSingletonPtr(nullptr); }),
              "VideoSubsystem::_setSingletonPtr: The video subsystem has already been created!");
}

TEST(VideoRendererStates, StateMachineOverAnAttachedStream) {
    OpenRenderer r;
    EXPECT_EQ(r.getState(), VideoRenderer::kStopped);
    EXPECT_EQ(r.play(), VideoRenderer::kPlaying);
    EXPECT_TRUE(r.stream->running);
    EXPECT_EQ(r.pause(), VideoRenderer::kPaused);
    EXPECT_EQ(r.pause(), VideoRenderer::kPaused);  // only 0 and 1 pause
    r.play();
    int target = 0;
    r.setTarget(&target);
    r.stream->time = 50;
    EXPECT_EQ(r.update(false), VideoRenderer::kPlaying);
    EXPECT_EQ(r.stream->frames, 1);
    // Time 100 equals the duration of 100, which already counts as the end. With looping on, this
    // update just reports kEndLooping; the restart is left to the next one.
    r.stream->time = 100;
    r.setLoop(1);
    EXPECT_EQ(r.update(false), VideoRenderer::kEndLooping);
    r.stream->time = 10;
    EXPECT_EQ(r.update(false), VideoRenderer::kPlaying);  // looped: stopped and played again
    r.setLoop(0);
    r.stream->time = 100;
    EXPECT_EQ(r.update(false), VideoRenderer::kStopped);
    EXPECT_EQ(r.stream->time, 0);
    r.setState(VideoRenderer::kBusy);
    EXPECT_EQ(r.update(false), VideoRenderer::kBusy);
    r.close();
    EXPECT_EQ(r.getState(), VideoRenderer::kClosed);
    EXPECT_EQ(r.getFileName(), "");
}

TEST(VideoRendererStates, UpdateErrorTexts) {
    struct Case {
        bool timeFails, durationFails;
        VideoStream::FrameResult frame;
        const char* text;
    };
    const Case cases[] = {
        {true, false, VideoStream::kFrameCopied, "DShowVideoRenderer::update: Error getting the time elapsed since the start of video!"},
        {false, true, VideoStream::kFrameCopied, "DShowVideoRenderer::update: Error getting total video time!"},
        {false, false, VideoStream::kNoSurface, "DShowVideoRenderer::update: Error getting DirectDraw surface!"},
        {false, false, VideoStream::kNoSample, "DShowVideoRenderer::update: Error getting DirectDraw video sample!"},
        {false, false, VideoStream::kFrameSkipped, ""},
    };
    for (const Case& c : cases) {
        // Each row gets a new renderer, so an update that threw leaves no state behind for the
        // next. The empty text of the kFrameSkipped row says that a skipped frame is no error.
        OpenRenderer r;
        int target = 0;
        r.setTarget(&target);
        r.play();
        r.stream->timeFails = c.timeFails;
        r.stream->durationFails = c.durationFails;
        r.stream->frame = c.frame;
        EXPECT_EQ(videoError([&] { r.update(false); }), c.text);
    }
}

// The video subsystem is in the graphics subsystem's list of resolution subscribers while it
// lives, so it hears display-mode changes; its destruction takes it out again, so a later mode
// change never reaches a deleted subsystem.
TEST(VideoSubsystemResolution, SubscribesToTheGraphicsSubsystemWhileItLives) {
    // Locals are destroyed in reverse order, so the device outlives the graphics subsystem. The
    // video subsystem is created after both and destroyed before them, since its lifetime shows in
    // the graphics subsystem's list.
    RecordingD3D8Fixture d3d;
    VykGraphics::DX8GraphicsSubsystem graphics;
    DShowVideoSubsystem::createSingleton();
    VykGraphics::ResolutionSubscriber* subscriber = &VideoSubsystem::getSingletonPtr()->getResolutionSubscriber();
    EXPECT_EQ(graphics.resolutionSubscribers, std::list<VykGraphics::ResolutionSubscriber*>{subscriber});
    subscriber->resolutionChanging();  // both notices reach the subsystem's (empty) operations
    subscriber->resolutionChanged(800, 600, 16);
    DShowVideoSubsystem::destroySingleton();
    EXPECT_TRUE(graphics.resolutionSubscribers.empty());
}
