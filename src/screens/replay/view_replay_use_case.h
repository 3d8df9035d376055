#pragma once
// The replay viewer: plays a recorded run back while the camera director films it. The cars
// show their recorded poses, the light tree repeats its lamps, and the player plays, pauses,
// stops, fast-forwards, rewinds and switches cameras.
//
// Race mode: the drag-race screen adds the run's competitors and starts the viewer; the viewer
// borrows their cars (still in the race view) and hands them back when it closes. Browsing
// mode: the main menu sets the from-menu flag and starts the viewer, which opens the load
// dialog; a loaded replay builds its track and cars in the race view, and closing the viewer
// tears them down.
//
//   id  trigger        key               action
//   2   RESUME         -                 resume
//   3   BACK           Escape            stop the viewer
//   4   PLAY           Enter, L          play (restarts during normal playback)
//   5   PAUSE          P                 toggle pause
//   6   STOP           S                 stop playback at 0
//   7   FASTFORWARD    F                 four times speed
//   8   REWIND         R                 backwards
//   9   LOAD_REPLAY    O                 browsing: load another
//   10  SAVE_REPLAY    V                 race mode: the save dialog
//   11  CAMERA_BACK    -                 previous camera
//   12  CAMERA_NEXT    -                 next camera

#include "core/usecase/use_case.h"
#include "screens/replay/replay_playback.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VykResource {
class CarDescriptor;
class TrackDescriptor;
class TunableCarDescriptor;
}
namespace VykTime {
class Clock;
}

namespace VykVORNX {

class Competitor;
class VORNCar;

class ViewReplayUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kResume = 2, kBack = 3, kPlay = 4, kPause = 5, kStop = 6, kFastForward = 7, kRewind = 8,
        kLoadReplay = 9, kSaveReplay = 10, kCameraBack = 11, kCameraNext = 12
    };
    enum DomainEvents : int { kSaveReplayVisible = 1, kCameraName = 2 };
    static constexpr const char* kLayout = "Data\\Screens\\ViewReplay.sdf";

    static ViewReplayUseCase* getInstance();
    static ViewReplayUseCase* findInstance() { return s_instance; }
    ~ViewReplayUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    void addCompetitor(Competitor* competitor) { _competitors.push_back(competitor); }
    void clearCompetitors() { _competitors.clear(); }
    void setTrackDescriptor(VykResource::TrackDescriptor* descriptor) { _trackDescriptor = descriptor; }
    void setFromMainMenu(bool fromMenu) { _fromMainMenu = fromMenu; }

    // Writes the current competitors' recordings as the replay `name` + `extension` in the
    // replay folder; false when nothing could be written.
    bool saveReplay(const std::string& name, const std::string& extension);
    // Reads the replay and builds its track and cars; true when a race car got its recording.
    bool loadReplay(const std::string& name, const std::string& extension);

    bool isClosed() const { return _closed; }
    bool isReplayLoaded() const { return _replayLoaded; }
    bool isSteppingFirstCar() const { return _steppingFirstCar; }
    bool isSteppingSecondRaceCar() const { return _steppingSecondRaceCar; }
    const ReplayPlayback& getPlayback() const { return _playback; }
    const std::vector<VORNCar*>& getCars() const { return _cars; }
    const std::string& getLastError() const { return _lastError; }

private:
    ViewReplayUseCase();

    void _resume();
    void _play();
    void _stopPlayback();
    void _openSaveDialog();
    void _loadAnother();
    void _switchCamera(bool next);
    void _sendCameraName();
    void _setUpCameraDirector();
    void _teardownBrowsing();
    // Hangs every car of a loaded replay (race cars and tow vehicles alike, the view's) under the
    // track's dynamic objects, or takes them out again.
    void _hangLoadedCars(bool on);
    // Runs the quick-run harness when it is wanted; true when it ran.
    bool _runQuickRunInstead();
    void _setClockRunning(bool running);
    void _showPointer();
    float _carStart(VORNCar* car) const;
    VykResource::TrackDescriptor* _findTrack(const std::string& displayName);

    inline static ViewReplayUseCase* s_instance = nullptr;

    ReplayPlayback _playback;
    bool _interpolate = true;
    bool _steppingFirstCar = false;
    bool _steppingSecondRaceCar = false;
    bool _focusFirstCompetitor = true;
    bool _showingRace = false;
    bool _browsing = false;
    bool _fromMainMenu = false;
    bool _replayLoaded = false;
    bool _closed = false;
    int _quickRunSwitch = -1;  // -1 not asked yet, 0 off, 1 on
    VykResource::TrackDescriptor* _trackDescriptor = nullptr;  // not owned
    std::vector<Competitor*> _competitors;                     // borrowed in race mode
    std::vector<VORNCar*> _cars;                               // per competitor: race car, tow vehicle
    std::vector<std::unique_ptr<VykResource::TunableCarDescriptor>> _loadedModels;  // browsing mode
    std::vector<VykResource::CarDescriptor*> _heldCarResources;                       // one reference each
    VykTime::Clock* _replayClock = nullptr;
    VykTime::Clock* _savedRaceClock = nullptr;
    bool _builtWorld = false;  // browsing mode built the track and the race view
    std::string _trackName;
    std::string _shownCameraName;  // the name the button bar shows
    std::string _lastError;
    std::optional<std::array<unsigned, 4>> _raceTreeLamps;  // race mode: the tree's lamps when the viewer opened
};

} // namespace VykVORNX
