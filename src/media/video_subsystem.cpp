// The video subsystem and its renderer state machine.

#include "media/video_subsystem.h"

#include "core/error.h"

#include <algorithm>

namespace VykVideo {

// ---- DShowVideoRenderer

DShowVideoRenderer::~DShowVideoRenderer() { close(); }

// Drops the stream and its name but keeps the target and the loop setting, so these still apply to
// a stream attached later. The destructor ends here too.
void DShowVideoRenderer::close() {
    _stream.reset();
    _fileName.clear();
    _state = kClosed;
}

// Takes ownership of the stream and destroys one attached before. The renderer starts out stopped,
// so frames are copied only after play().
void DShowVideoRenderer::attachStream(std::unique_ptr<VideoStream> stream, const std::string& fileName) {
    _stream = std::move(stream);
    _fileName = fileName;
    _state = kStopped;
}

int DShowVideoRenderer::play() {
    if (_state == kClosed)
        return kClosed;
    if (_stream != nullptr) {
        _stream->setRunning(true);
        // Polls at most 1000 times for the stream to report that it runs, so one that never starts
        // cannot hang the caller. The state becomes kPlaying either way.
        for (int spins = 0; !_stream->isRunning() && spins < 1000; ++spins) {
        }
    }
    _state = kPlaying;
    return _state;
}

// Has an effect only while playing or at a loop end; in other states it just reports the state.
// The stream keeps its position, unlike in stop(), which seeks back to 0.
int DShowVideoRenderer::pause() {
    if (_state != kPlaying && _state != kEndLooping)
        return _state;
    if (_stream != nullptr)
        _stream->setRunning(false);
    _state = kPaused;
    return _state;
}

int DShowVideoRenderer::stop() {
    if (_state == kClosed)
        return kClosed;
    if (_stream != nullptr) {
        _stream->setRunning(false);
        _stream->seek(0);
    }
    _state = kStopped;
    return _state;
}

// Changes the state alone; the stream is neither halted nor rewound as it is in stop().
int DShowVideoRenderer::markStopped() {
    if (_state == kClosed)
        return kClosed;
    _state = kStopped;
    return _state;
}

int DShowVideoRenderer::setLoop(int loop) {
    _loop = loop != 0;
    return _state;
}

// Unlinks the renderer before deleting it, so the subsystem's lists do not keep a dead pointer.
// The object is gone when this returns, and the caller must not use it again.
void DShowVideoRenderer::release() {
    if (VideoSubsystem* subsystem = VideoSubsystem::getSingletonPtr())
        subsystem->removeRenderer(this);
    delete this;
}

void DShowVideoRenderer::open(VykFile::File* /*file*/, int /*flag*/) {}

int DShowVideoRenderer::update(bool /*repaintOnly*/) {
    // kPaused is not among these states, so a paused renderer with a stream still goes through the
    // time check and the frame copy.
    if (_state == kStopped || _state == kClosed || _state == kBusy)
        return _state;
    if (_stream == nullptr)
        return _state;
    if (_state == kEndLooping) {
        markStopped();
        play();
    }
    std::int64_t now = 0, duration = 0;
    if (!_stream->getTime(now))
        throw VykError::Error("Error getting the time elapsed since the start of video!", "DShowVideoRenderer", "update");
    if (!_stream->getDuration(duration))
        throw VykError::Error("Error getting total video time!", "DShowVideoRenderer", "update");
    // Reaching the duration exactly counts as the end: at time 50 of 50 the movie is over. No
    // frame is copied on that tick.
    if (now >= duration) {
        if (_loop) {
            _state = kEndLooping;
            return _state;
        }
        stop();
        _state = kStopped;
        return _state;
    }
    // Without a target the movie still advances and ends by its clock; only the copying is left
    // out. A skipped frame is not an error and falls to the default case.
    if (_target != nullptr) {
        switch (_stream->copyFrame(_target)) {
        case VideoStream::kNoSurface:
            throw VykError::Error("Error getting DirectDraw surface!", "DShowVideoRenderer", "update");
        case VideoStream::kNoSample:
            throw VykError::Error("Error getting DirectDraw video sample!", "DShowVideoRenderer", "update");
        default:
            break;
        }
    }
    return _state;
}

// ---- VideoSubsystem

VideoSubsystem::VideoSubsystem() {
    // Checked before the subscription below, so a refused instance leaves no pointer behind in the
    // graphics subsystem's list.
    if (s_instance != nullptr)
        throw VykError::Error("VideoSubsystem has already been created!", "VideoSubsystem", "VideoSubsystem");
    _subscriber = std::make_unique<VykGraphics::ResolutionSubscriberAdapter<VideoSubsystem>>(
        this, &VideoSubsystem::onResolutionNotice, &VideoSubsystem::onResolutionChange);
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        graphics->resolutionSubscribers.push_back(_subscriber.get());
}

// Unsubscribes before the adapter is destroyed, because the graphics subsystem holds a plain
// pointer to it. The renderers are released while s_instance is still set, since their release()
// reaches removeRenderer through that pointer.
VideoSubsystem::~VideoSubsystem() {
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        graphics->resolutionSubscribers.remove(_subscriber.get());
    releaseRenderers();
    _subscriber.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

void VideoSubsystem::_setSingletonPtr(VideoSubsystem* subsystem) {
    if (s_instance != nullptr)
        throw VykError::Error("The video subsystem has already been created!", "VideoSubsystem", "_setSingletonPtr");
    s_instance = subsystem;
}

void VideoSubsystem::update(bool repaintOnly) {
    // A renderer may release itself while it is updated: walk a copy of the list.
    const std::list<VideoRenderer*> renderers = _renderers;
    for (VideoRenderer* renderer : renderers) {
        // The pointer is looked up in the live list before it is used, so a renderer deleted by an
        // earlier one's update is skipped. One added during the walk waits for the next tick.
        if (std::find(_renderers.begin(), _renderers.end(), renderer) != _renderers.end())
            renderer->update(repaintOnly);
    }
}

void VideoSubsystem::addRenderer(VideoRenderer* renderer) {
    _renderers.push_back(renderer);
    _index.push_back(renderer);
}

void VideoSubsystem::removeRenderer(VideoRenderer* renderer) {
    auto it = std::find(_renderers.begin(), _renderers.end(), renderer);
    if (it != _renderers.end())
        _renderers.erase(it);
    auto at = std::find(_index.begin(), _index.end(), renderer);
    if (at != _index.end())
        _index.erase(at);
}

// Takes the front renderer until none is left, because release() changes the list and an iterator
// would not survive it. The check after the call compares addresses only, as the renderer may
// already be deleted, and ensures that each pass shortens the list.
void VideoSubsystem::releaseRenderers() {
    while (!_renderers.empty()) {
        VideoRenderer* head = _renderers.front();
        head->release();
        if (!_renderers.empty() && _renderers.front() == head)
            removeRenderer(head);  // a renderer whose release did not unlink it
    }
}

// ---- DShowVideoSubsystem

DShowVideoSubsystem::~DShowVideoSubsystem() {
    // This is the class's own s_instance, separate from the base's pointer, which the base
    // destructor clears.
    if (s_instance == this)
        s_instance = nullptr;
}

void DShowVideoSubsystem::createSingleton() {
    if (s_instance != nullptr)
        throw VykError::Error("The bink video subsystem has already been created!", "DShowVideoSubsystem", "createSingleton");
    // The base constructor throws if another kind of video subsystem is registered; s_instance is
    // then still null.
    auto* subsystem = new DShowVideoSubsystem();
    s_instance = subsystem;
    subsystem->initialize();
    try {
        _setSingletonPtr(subsystem);
    } catch (...) {
        // The destructor also clears s_instance, so a failed registration leaves neither pointer
        // set to this object.
        delete subsystem;
        throw;
    }
}

void DShowVideoSubsystem::destroySingleton() {
    if (s_instance != nullptr)
        s_instance->destroy();
    s_instance = nullptr;
}

VideoRenderer* DShowVideoSubsystem::createRenderer(VykFile::File* file) {
    if (file == nullptr)
        return nullptr;
    auto* renderer = new DShowVideoRenderer();
    // Listed before open(), so the renderer belongs to the subsystem's lists from the start. The
    // caller ends it with release(); otherwise releaseRenderers does so when the subsystem goes.
    addRenderer(renderer);
    renderer->open(file, 1);
    return renderer;
}

} // namespace VykVideo
