#pragma once
// The video subsystem: the renderers the screens open for movie files, ticked once per
// application tick, and the listener of screen-resolution changes.
//
// DShowVideoSubsystem makes DShowVideoRenderer objects whose open() does nothing: no stream is
// ever attached, so every renderer stays closed (state 5), play, pause, stop and update return at
// once, and the video screen sees each movie end on the first tick that asks. The state machine
// and the per-frame copy still run over the VideoStream interface below, which fixes what a
// working open would have to set up. No video library is linked.
//
// Ownership: the subsystem lists the renderers it created; release() on a renderer removes it
// from both lists and deletes it. Errors are VykError::Error with the texts of the operations.

#include "core/subsystem.h"
#include "graphics/graphics_subsystem.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace VykFile {
class File;
}

namespace VykVideo {

// A multimedia stream with its video media stream, as an open movie would hand it over.
class VideoStream {
public:
    virtual ~VideoStream() = default;
    virtual void setRunning(bool running) = 0;      // state value 1 run, 0 stop
    virtual bool isRunning() const = 0;
    virtual void seek(std::int64_t time) = 0;
    virtual bool getTime(std::int64_t& time) const = 0;      // false on failure
    virtual bool getDuration(std::int64_t& time) const = 0;  // false on failure
    // Copies the next frame onto the target; the texts of the failures are thrown by update.
    enum FrameResult { kFrameCopied, kFrameSkipped, kNoSurface, kNoSample };
    virtual FrameResult copyFrame(void* target) = 0;
};

class VideoRenderer {
public:
    enum State : int { kPlaying = 0, kEndLooping = 1, kPaused = 2, kStopped = 3, kBusy = 4, kClosed = 5 };
    virtual ~VideoRenderer() = default;
    virtual void close() = 0;
    virtual int play() = 0;
    virtual int pause() = 0;
    virtual int stop() = 0;
    virtual int markStopped() = 0;
    virtual void setTarget(void* target) = 0;
    virtual int setLoop(int loop) = 0;
    virtual void release() = 0;
    virtual int update(bool repaintOnly) = 0;
    virtual int getWidth() const = 0;
    virtual float getFrameRate() const = 0;
    virtual int getState() const = 0;
    virtual int getHeight() const = 0;
    virtual int setPosition(int position) = 0;
    virtual void setFlags(int flags) = 0;
    virtual void open(VykFile::File* file, int flag) = 0;
    virtual void setState(int state) = 0;
};

class DShowVideoRenderer : public VideoRenderer {
public:
    DShowVideoRenderer() = default;
    ~DShowVideoRenderer() override;

    void close() override;
    int play() override;
    int pause() override;
    int stop() override;
    int markStopped() override;
    void setTarget(void* target) override { _target = target; }
    int setLoop(int loop) override;
    void release() override;
    int update(bool repaintOnly) override;
    int getWidth() const override { return 0; }
    float getFrameRate() const override { return 0.0f; }
    int getState() const override { return _state; }
    int getHeight() const override { return 0; }
    int setPosition(int) override { return _state; }
    void setFlags(int) override {}
    void open(VykFile::File* file, int flag) override;  // does nothing
    void setState(int state) override { _state = state; }

    const std::string& getFileName() const { return _fileName; }

protected:
    // What a working open would attach.
    void attachStream(std::unique_ptr<VideoStream> stream, const std::string& fileName);

private:
    int _state = kClosed;
    std::string _fileName;
    std::unique_ptr<VideoStream> _stream;
    void* _target = nullptr;
    bool _loop = false;
    bool _spare = false;
};

class VideoSubsystem : public VykApplication::Subsystem {
public:
    // Throws "VideoSubsystem has already been created!" while one is set.
    VideoSubsystem();
    ~VideoSubsystem() override;

    static VideoSubsystem* getSingletonPtr() { return s_instance; }

    void update(bool repaintOnly) override;
    virtual VideoRenderer* createRenderer(VykFile::File* file) = 0;
    virtual void removeRenderer(VideoRenderer* renderer);
    virtual void initialize() = 0;
    virtual void releaseRenderers();
    virtual void destroy() = 0;
    // Throws "The video subsystem has already been created!" when one is set.
    static void _setSingletonPtr(VideoSubsystem* subsystem);
    virtual void onResolutionNotice() {}
    virtual void onResolutionChange(int, int, int) {}

    // Forwards the graphics subsystem's two resolution notices to the two operations above; in
    // the graphics subsystem's subscriber list while the video subsystem lives.
    VykGraphics::ResolutionSubscriber& getResolutionSubscriber() { return *_subscriber; }
    const std::list<VideoRenderer*>& getRenderers() const { return _renderers; }
    const std::list<VideoRenderer*>& getRendererIndex() const { return _index; }

protected:
    void addRenderer(VideoRenderer* renderer);

private:
    std::list<VideoRenderer*> _renderers;
    std::list<VideoRenderer*> _index;
    std::unique_ptr<VykGraphics::ResolutionSubscriberAdapter<VideoSubsystem>> _subscriber;
    inline static VideoSubsystem* s_instance = nullptr;
};

class DShowVideoSubsystem : public VideoSubsystem {
public:
    ~DShowVideoSubsystem() override;

    // The factory's create: throws "The bink video subsystem has already been created!" while a
    // DirectShow video subsystem exists; else constructs, initialises and registers one.
    static void createSingleton();
    // The factory's destroy: destroy() and the registration cleared; nothing without one.
    static void destroySingleton();
    static DShowVideoSubsystem* getSingletonPtr() { return s_instance; }

    VideoRenderer* createRenderer(VykFile::File* file) override;
    void initialize() override {}
    void destroy() override { delete this; }

private:
    DShowVideoSubsystem() = default;
    inline static DShowVideoSubsystem* s_instance = nullptr;
};

} // namespace VykVideo
