#pragma once
// The track screen, last of a single-player event's set-up: the tracks in their order as a
// ring, each with its name, three pictures and a scrolling description; NEXT stores the track
// and starts the drag race, BACK stores the track shown and returns.
//
//   event                 action                   (one state, 0)
//   2 BACK                stop (onStop stores the track)
//   3 NEXT                startRace
//   4 (re-show)           reshow
//   5 TRACK_LIST_BACK     selectPreviousTrack
//   6 TRACK_LIST_NEXT     selectNextTrack

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "core/usecase/use_case.h"

#include <map>
#include <memory>
#include <string>

namespace VykVORNX {

class ScrollingTextArea;
class TrackInfo;
class TrackList;

class TrackSelectUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kNext = 3, kReshow = CareerTriggers::kTrackSelectReshow, kListBack = 5, kListNext = 6 };
    enum States { kShown = 0 };
    enum Domain { kSetImage3 = 3, kSetImage4 = 4, kSetTrackName = 8, kSetTrackImage = 9 };
    // The drag-race screen's answer to a re-show when it is still on the stack.
    static constexpr int kDragRaceReshow = 3;

    static TrackSelectUseCase* getInstance();
    static TrackSelectUseCase* findInstance() { return s_instance; }
    ~TrackSelectUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    void selectPreviousTrack();
    void selectNextTrack();
    void startRace();
    void reshow();

    // The track shown, or null with no track to show.
    const TrackInfo* currentTrack() const;
    const std::string& getSelectedTrackName() const { return _selectedTrackName; }

private:
    TrackSelectUseCase();

    void back();
    void step(bool forward);
    void updateTrackDisplay();
    void updateTrackText();
    void restartDescription();
    void storeTrack();

    inline static TrackSelectUseCase* s_instance = nullptr;

    std::string _selectedTrackName;
    std::unique_ptr<ScrollingTextArea> _scrollingTextPtr;
    const TrackList* _trackListPtr = nullptr;
    std::multimap<int, TrackInfo*>::const_iterator _currentTrack;
    bool _hasCurrent = false;
    bool _isStarted = false;
    VykApplication::StateMachine<Events, 7, States, 1, TrackSelectUseCase> _stateMachine;
};

} // namespace VykVORNX
