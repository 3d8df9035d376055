#pragma once
// The records screen, opened from the main menu: page through the tracks (in byte-wise order of
// their display names) and read each track's national records beside the player's own best
// runs, for the three car classes. It changes nothing; BACK (Escape) returns to the menu.
//
//   event                  action                     (one state, 0)
//   2 BACK                 stop
//   3..6 class buttons     nothing
//   9 TRACK_LIST_NEXT      showNextTrack
//   10 TRACK_LIST_BACK     showPreviousTrack

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <map>
#include <string>

namespace VykVORNX {

class TrackInfo;

class RecordsUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kDragster = 3, kProStockCar = 4, kFunnyCar = 5, kGameSecrets = 6, kListNext = 9, kListBack = 10 };
    enum States { kShown = 0 };
    enum Domain {
        kSetDragster = 1, kSetProStockCar = 2, kSetFunnyCar = 3, kSetGameSecrets = 4, kSetTrackText = 5,
        kSetClassText = 6, kSetTrackName = 11, kSetImage1 = 12, kDragsterInfo = 13, kFunnyCarInfo = 14, kProStockInfo = 15
    };

    static RecordsUseCase* getInstance();
    static RecordsUseCase* findInstance() { return s_instance; }
    ~RecordsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    void sendClassText();
    void showTrackRecords();
    void showNextTrack();
    void showPreviousTrack();

    const std::string& getTrackName() const { return _trackName; }
    const std::string& getTrackDisplayName() const { return _trackDisplayName; }

private:
    RecordsUseCase();
    void back();
    void select(std::map<std::string, const TrackInfo*>::const_iterator track);

    inline static RecordsUseCase* s_instance = nullptr;

    int _recordClass = 1;
    bool _built = false;
    VykApplication::StateMachine<Events, 11, States, 1, RecordsUseCase> _stateMachine;
    std::string _trackDisplayName;
    std::string _trackName;
    std::map<std::string, const TrackInfo*> _tracks;
    std::map<std::string, const TrackInfo*>::const_iterator _currentTrack;
};

} // namespace VykVORNX
