#pragma once
// The hand-over of a finished run from the race to the replay viewer, and back.
//
// REPLAY on the results' button bar (or the HUD button row) plays the run just raced: the
// race screen asks for it (its state machine enters ViewingReplay), the run's competitors and
// track go to the replay viewer, the HUD goes down, and the viewer starts over a small return
// step kept on the use-case stack beneath it. When the viewer closes, the return step is the top
// again; its next tick takes itself off the stack. The race screen under it then sees the viewer
// closed on its own tick and brings the race back (ViewingReplay to Racing): the cameras on the
// local car, its HUD screen where it was shown, the results group with the times left as they
// were, and the advance and replay buttons offered again. Without a race screen the return step
// brings the HUD back itself. The results page reports a run (run list, network) once, so the
// returning results add nothing.
//
// The finished run: the race named by the last race-finished message (its left and right
// competitors, its track descriptor), else, where no race posts one (a test run), the local
// competitor once the HUD shows its results. The local car driving onto the strip forgets it.

#include "core/events/vornx_message_consumer.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <vector>

namespace VykResource {
class TrackDescriptor;
}

namespace VykVORNX {

class Competitor;
class Race;

class RaceReplayHandOver : public VykApplication::UseCase, public VORNXMessageConsumer {
public:
    // Makes the hand-over (subscribed to the game's router) and installs it as the replay
    // buttons' start; uninstall undoes both.
    static RaceReplayHandOver* install();
    static void uninstall();
    static RaceReplayHandOver* findInstance() { return s_instance; }
    ~RaceReplayHandOver() override;

    // Plays the finished run; false, changing nothing, when there is none.
    bool startReplay();
    bool hasFinishedRun() const { return _finishedRace != nullptr || _localRunFinished; }
    // A finished run with its competitors, and a viewer to play it.
    bool hasRunToPlay() const;
    // Whether the viewer is up over the return step.
    bool isViewing() const { return isActive(); }

    void handleMessage(const VORNXMessage& message) override;
    void tick() override;

    // What the hand-over reaches of the replay viewer: the viewer, and its preparation for a run
    // (the run's competitors and track, opened from the race, not the main menu). Tests put a
    // stand-in here.
    struct Viewer {
        std::function<VykApplication::UseCase*()> get;
        std::function<void(const std::vector<Competitor*>&, VykResource::TrackDescriptor*)> prepare;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("get", get);
            visit("prepare", prepare);
        }
    };
    static Viewer& viewer();

private:
    RaceReplayHandOver();
    bool collectRun(std::vector<Competitor*>& competitors, VykResource::TrackDescriptor*& track) const;

    inline static RaceReplayHandOver* s_instance = nullptr;
    Race* _finishedRace = nullptr;                          // the race of the last race-finished message
    VykResource::TrackDescriptor* _finishedTrack = nullptr;  // not owned
    bool _localRunFinished = false;
};

} // namespace VykVORNX
