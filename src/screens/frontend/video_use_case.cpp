/*
 * Plays a queue of movie renderers one after another and stops when it is used up. The constructor
 * opens the files and fills the queue, onStart shows the window and sends kStart, and tick moves
 * on once the current renderer no longer plays. Skipping uses the same _nextVideo. With the queue
 * used up _currentVideo is null, and the next tick sends kQuit, which leads to stop().
 */
#include "screens/frontend/video_use_case.h"

#include "files/file.h"
#include "files/file_subsystem.h"
#include "media/video_subsystem.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kVideoWindowLayout = "Data\\Screens\\VideoWindow.sdf";
// Queued in this order and taken from the back: intro1 plays first.
constexpr const char* kMovies[] = {"data\\movies\\intro4.mpg", "data\\movies\\intro3.mpg", "data\\movies\\intro2.mpg",
                                   "data\\movies\\intro1.mpg"};

using namespace FrontEndKeys;

} // namespace

VideoUseCase* VideoUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new VideoUseCase());
    return s_instance;
}

VideoUseCase::VideoUseCase() : UseCase("VideoUseCase") {
    using V = VideoUseCase;
    _stateMachine.addTransition(kStart, kIdle, &V::_nextVideo, kPlaying);
    _stateMachine.addTransition(kTogglePause, kPlaying, &V::togglePause, kPlaying);
    // The state stays kPlaying even if no movie is left, because kQuit is only accepted there and
    // tick has yet to send it.
    _stateMachine.addTransition(kSkip, kPlaying, &V::_nextVideo, kPlaying);
    _stateMachine.addTransition(kQuit, kPlaying, &V::quit, kIdle);
    registerTriggerEvent("TOGGLE_PAUSE", kTogglePause);
    registerTriggerEvent("SKIP", kSkip);
    registerTriggerEvent("QUIT", kQuit);
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    VykVideo::VideoSubsystem* video = VykVideo::VideoSubsystem::getSingletonPtr();
    // Without either subsystem the queue stays empty, and onStart then ends the screen at once.
    if (files == nullptr || video == nullptr)
        return;
    for (const char* movie : kMovies) {
        VykFile::File* file = files->openFile(movie, false);
        if (file == nullptr)
            continue;
        if (VykVideo::VideoRenderer* player = video->createRenderer(file))
            _videoQueue.push_back(player);
        // The file from openFile is given back whether or not a renderer was made. A movie that
        // cannot be opened or rendered is left out and the rest still play.
        file->release();
    }
}

VideoUseCase::~VideoUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void VideoUseCase::onStart() {
    if (_videoQueue.empty()) {
        setDone(true);
        return;
    }
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kVideoWindowLayout), kVideoWindowLayout, "VideoUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kSkip, kKeyDown);
        screen->addBinding(kSpaceCode, kSpaceClass, kSkip, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kSkip, kKeyDown);
    } catch (const VykError::Error&) {
        setDone(true);
        return;
    }
    // The window is shown before kStart, since that event starts the first movie.
    showScreen(0);
    _stateMachine.event(kStart, this);
}

void VideoUseCase::onStop() {
    removeAllScreens();
}

void VideoUseCase::tick() {
    if (_currentVideo == nullptr) {
        _stateMachine.event(kQuit, this);
        return;
    }
    if (_currentVideo->getState() == VykVideo::VideoRenderer::kPlaying)
        return;
    _nextVideo();
}

void VideoUseCase::onResume(UseCase*) {
    _stateMachine.event(kResume, this);
}

void VideoUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

VykVideo::VideoRenderer* VideoUseCase::_getCurrentVideo() {
    if (_currentVideo == nullptr)
        throw VykError::Error("No current video to release", "VideoUseCase", "_getCurrentVideo");
    return _currentVideo;
}

void VideoUseCase::_nextVideo() {
    if (_currentVideo != nullptr) {
        // The renderer has already left the queue, so this is the last pointer the class holds to
        // it; it must be released before the next one takes its place.
        _getCurrentVideo()->release();
        _currentVideo = nullptr;
    }
    if (_videoQueue.empty())
        return;
    _currentVideo = _videoQueue.back();
    _videoQueue.pop_back();
    _currentVideo->play();
}

} // namespace VykVORNX
