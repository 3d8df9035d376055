#pragma once
// The intro video screen: plays the intro movies (data\movies\intro1.mpg to intro4.mpg, those
// that exist) one after the other in a window layout of its own; Escape, Space and Enter skip
// the current movie. When the last one has ended, or when there are none, it stops itself and
// the main menu is on top again. The players are made once, when the screen is made, so the
// movies play once per run; a player that does not report playing counts as finished.
//
//   event           state 0 (idle)           state 1 (playing)
//   1 (start)       next video -> 1          -
//   3 TOGGLE_PAUSE  -                        nothing
//   4 SKIP          -                        next video
//   5 QUIT          -                        stop -> 0

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <deque>

namespace VykVideo {
class VideoRenderer;
}

namespace VykVORNX {

class VideoUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kStart = 1, kResume = 2, kTogglePause = 3, kSkip = 4, kQuit = 5 };
    enum States { kIdle = 0, kPlaying = 1 };

    static VideoUseCase* getInstance();
    static VideoUseCase* findInstance() { return s_instance; }
    ~VideoUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    std::size_t queuedVideos() const { return _videoQueue.size(); }
    const VykVideo::VideoRenderer* getCurrentVideo() const { return _currentVideo; }

private:
    VideoUseCase();

    void _nextVideo();
    VykVideo::VideoRenderer* _getCurrentVideo();
    void togglePause() {}
    void quit() { stop(); }

    inline static VideoUseCase* s_instance = nullptr;

    VykApplication::StateMachine<Events, 6, States, 2, VideoUseCase> _stateMachine;
    std::deque<VykVideo::VideoRenderer*> _videoQueue;  // owned until released
    VykVideo::VideoRenderer* _currentVideo = nullptr;
};

} // namespace VykVORNX
