#pragma once
// The drag-race screen: owns a race from the moment it is started until the player leaves it.
// It opens the loading screen with the race loading tasks, begins the race when loading is
// over, shows its own HUD screen with the engine-speed, gear and speed read-outs, pauses and
// resumes the race clock, and tears everything down when the player goes back to the main menu.
// The HUD manager opens the HUD pages on the local car's HUD-mode messages; the HUD root screen
// ticks this screen with the pages from the beginning of a race until it stops.
//
//   event               state          action             next
//   2 StartRace         Idle           loadRace           Loading
//   3 ChildFinished     Loading        beginRace          Racing
//   4 ViewReplay        Racing         viewReplay         ViewingReplay (ignored without a run)
//   5 ReplayFinished    ViewingReplay  returnFromReplay   Racing
//   6 NextRace          Racing         loadRace           Loading
//   7 ExitToMainMenu    Racing         askToExit          Racing
//   8 ExitConfirmed     Racing         exitToMainMenu     Idle
//   18 TogglePause      Racing         pauseRace          Paused
//   18 TogglePause      Paused         resumeRace         Racing
//
// Escape asks "Are you sure you want to exit?" (opening on No) before the race is left; only
// its Yes abandons the event and stops every screen above the main menu (on line, above the
// event selection the race came from, whose return cancels the reservation with the hub, after
// the arena has heard that the player's car left the track). On line the HUD screen is hidden on
// every HUD mode; an empty screen of the race's keys (Escape alone: an on-line race is never
// paused) stands in for it, so Escape asks on the strip as it does off line. The season a saved game brought is handed on before
// its event is abandoned, so the menu's Save Game keeps the results of the runs made.
//
// Replay: startReplay (the results' and the button row's REPLAY) hands the finished run to the
// replay viewer, hides this screen's HUD and sets ViewingReplay directly, from whatever state.
// The viewer plays over this screen; once it has closed, this screen's tick feeds
// ReplayFinished, and the race comes back: the cameras on the local car, the HUD screen where it
// was shown, the results with their times kept, the advance and replay buttons offered again.
//
// The race itself is race control's: loading sets up the season, its event and the competitors
// (the player, and in every game mode but a test run the computer drivers of the chosen class,
// each with the car and tow vehicle of its vehicle; on line the match race's one opponent is the
// remote player of the event lobby's slot instead); beginning the race begins the event, whose
// races the tick advances. The cars belong to the race view (the competitors only drive them);
// the season belongs to this screen while a race is loaded; the competitors stay registered
// until the screen stops, so a season that goes on keeps them from event to event.
//
// The pit pages that send the player to the line are not there yet: when the event begins, the
// player's car goes to its lane at once, where it stands, and its tow vehicle drives off.
//
// A race opened straight from the main menu (a script's start, before the selection screens)
// is the player's test run instead: the player alone with the car of the chosen vehicle class,
// the slip timed by the run itself and appended to the run log.

#include "core/usecase/hook_table.h"
#include "core/events/vornx_message_consumer.h"
#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VykResource {
class CarDescriptor;
class Resource;
class TrackDescriptor;
class TunableCarDescriptor;
}

namespace VykVORNX {

class LoadingUseCase;
class RaceUseCaseBasicFactory;
class RaceUseCaseCarFactory;
class RaceUseCasePhysicsFactory;
class RaceUseCaseTrackFactory;
class Competitor;
class Race;
class RaceEvent;
class Season;
class TestRunCompetitor;

class DragRaceUseCase : public VykApplication::UseCase, public VORNXMessageConsumer {
public:
    enum RaceState { Idle = 2, Paused = 3, Loading = 4, Racing = 5, ViewingReplay = 6 };
    enum RaceTriggerEvent {
        StartRace = 2, ChildFinished = 3, ViewReplay = 4, ReplayFinished = 5, NextRace = 6, ExitToMainMenu = 7,
        ExitConfirmed = 8,
        TogglePause = 18, NoKeyBinding = 20
    };
    static constexpr int kHudScreen = 1;
    static constexpr int kPausedScreen = 2;  // "PAUSED", shown while the race is paused
    static constexpr int kOnlineKeysScreen = 3;  // nothing drawn: Escape on line, the HUD hidden
    static constexpr int kSetCurrentRpm = 23;
    static constexpr int kSetCurrentGear = 27;
    static constexpr int kSetCurrentGearUnit = 28;
    static constexpr int kSetCurrentSpeed = 29;

    static DragRaceUseCase* getInstance();
    static DragRaceUseCase* findInstance() { return s_instance; }
    static void destroyInstance();
    ~DragRaceUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;
    void handleMessage(const VORNXMessage& message) override;

    void hideHud();
    // On line, where the HUD screen is hidden on every HUD mode: the keys screen takes Escape.
    void hideHudOnLine();
    // Gives the race's HUD screen the keyboard focus when it is shown.
    void focusHud();
    void clearRaceResources();
    // A season's current event runs a qualifying session (its schedule is no elimination ladder).
    bool isQualifyingRound() const;
    // The player's car of the season's current race has settled since it was last put down or
    // reset (a car is settling for half a second after that). False without a current race, with
    // no local player in it, or with a player who has no car.
    bool isPlayerCarReady() const;

    // What the race reaches of the replay viewer; the replay screens install it. Unset: there is
    // never a run to play.
    struct ReplayViewer {
        // Installed by the race's replay hand-over for its own life (race_replay_hand_over.h).
        ObjectHook<bool()> hasRun;    // a finished run waits to be played
        ObjectHook<bool()> play;      // hands it to the viewer and starts it (resumes the viewer when up)
        ObjectHook<bool()> isClosed;  // the viewer is not up (closed, or never opened)
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("hasRun", hasRun);
            visit("play", play);
            visit("isClosed", isClosed);
        }
    };
    static ReplayViewer& replayViewer();
    // Plays the finished run in the replay viewer; false, changing nothing, when there is none.
    bool startReplay();
    // The race's pages after a replay: the cameras on the local car, out of the pit view, the
    // results with their names and times kept, the HUD enabled and sensitive, the advance and
    // replay buttons offered again. Also used where no race screen is under the viewer.
    static void restoreAfterReplay();
    // Set by the load-game screen: the next tick loads the season's current event.
    void setContinueSeason(bool on) { _continueSeason = on; }
    bool getContinueSeason() const { return _continueSeason; }
    // A saved game loaded from the main menu: the next start races this season's current event
    // with its competitors (the registered ones it read) instead of a new season from the
    // settings. When the race screen stops, `seasonLeft` receives the season, its competitors
    // still alive, so the game the player is in can be saved again from the menu.
    void adoptSeason(std::unique_ptr<Season> season);
    static std::function<void(const Season&)>& seasonLeft();

    RaceState getState() const { return _stateMachine.getState(); }
    // The competitors of the loaded race, in car order (the player first in a new event).
    const std::vector<Competitor*>& getRaceCompetitors() const { return _competitors; }
    // The player of a test run; null in race control's races.
    TestRunCompetitor* getPlayer() const { return _player.get(); }

    // Appends every file of `folder` with that extension, acquired as a resource, to `list`,
    // except names ending in one of `excludedEndings` (without case). Each held resource keeps
    // the reference its acquisition added. A file that gives no resource is skipped; with
    // `damaged`, why is appended there (the registry's describeFailure with `kind`).
    static void listFilesWithEndings(std::vector<VykResource::Resource*>& list, std::string folder, const std::string& extension,
                                     const std::vector<std::string>& excludedEndings,
                                     std::vector<std::string>* damaged = nullptr, const std::string& kind = "file");
    // The car descriptor whose car name (its file's base name) is `name`, with one reference
    // for the caller; null when none is.
    static VykResource::CarDescriptor* findCarDescriptor(const std::string& name);

    // The texts of a gear index: "R"/"EV", "N"/"TR", "1"/"ST" ... "7"/"TH"; an index outside
    // 0..8 throws.
    static std::pair<const char*, const char*> gearTexts(int gearIndex);
    // Whether a tick that finds the race clock stopped starts it again: in every state but
    // Paused, where the stopped clock is the pause itself.
    static bool restartsStoppedClock(RaceState state) { return state != Paused; }
    // The exit question stands the race as Pause does: the race clock stops (the cars, the tree,
    // the marshal's and race control's timers, the computer drivers and the telemetry with it)
    // and the engines fall silent, for as long as the question is up; the race's next tick, once
    // No has closed it, starts them again, so the run goes on exactly as if never asked. Left
    // running, the clock ran on while nothing ticked the race, and a run asked about for 5 s
    // just after the green came out 1.1 s slower. Off line only: an on-line race runs on the
    // arena's clock beside the opponent's game and is never paused. Does nothing unless a race
    // is running here with its clock going.
    static void holdRaceForQuestion();
    bool isHeldForQuestion() const { return _heldForQuestion; }
    // On line, the hub's lane list moves the listed players' competitors (found by name): a
    // player listed in the pits is sent there, one listed on a staging lane to the staging lane,
    // and the local player listed on a racing lane to the racing lane, each unless already
    // there. For a staging or racing lane, `race` (the season's current race when left out)
    // first swaps its lanes when the listed side is not the competitor's.
    static void applyLaneList();
    static void applyLaneList(Race* race);
    // Whether a season has an event left once the standings close: the finished current event
    // is left behind (at most once) and the event then current is the next one to race.
    static bool seasonGoesOn(Season* season);

private:
    DragRaceUseCase();

    void loadRace();
    // The competitors, car models and loading tasks of the race; throws when the car or the
    // track cannot be read.
    void prepareLoad();
    // The competitors of a new event (the player as number 0, then the computer drivers), or
    // those of a season that goes on; fills _carModels and _towVehicles in competitor order.
    void setUpCompetitors();
    // Makes sure a season exists with the events of the game mode.
    void setUpSeason();
    void showStandings();
    // The season's current event has begun and is not over.
    static bool isEventRunning();
    // The player's test run: the player alone in the left lane, the car of the chosen class,
    // the slip timed by the run itself.
    void prepareTestRun();
    void beginTestRun();
    // Once the player's run has crossed the finish and the car has come to rest, the run is
    // over: the HUD switches to its results.
    void postRunOver();
    void showHudWithFirstFrame();
    void beginRace();
    void viewReplay();
    void returnFromReplay();
    bool hasReplayableRun() const;
    void askToExit();
    void exitToMainMenu();
    void pauseRace();
    void resumeRace();
    void sendReadouts();
    void tearDown();
    VykResource::TrackDescriptor* acquireTrack() const;
    // The descriptor of the track with that display name (the first track for ""), with one
    // reference for the caller; null when there is no track at all. Throws naming the track,
    // and each track file that could not be read, when no track has the name: the race would
    // otherwise go on on other scenery. With `firstWhenNone` (a saved event whose track is
    // gone) the first track stands in, and only a folder without any track throws.
    static VykResource::TrackDescriptor* acquireTrackNamed(const std::string& displayName, bool firstWhenNone = false);
    // Throws naming the first file of the car (car file, body, tires) that is missing or damaged.
    static void requireCarFiles(VykResource::CarDescriptor* car, const std::string& owner);

    inline static DragRaceUseCase* s_instance = nullptr;
    VykApplication::StateMachine<RaceTriggerEvent, 21, RaceState, 9, DragRaceUseCase> _stateMachine;
    std::unique_ptr<LoadingUseCase> _loadingScreen;
    std::unique_ptr<RaceUseCaseBasicFactory> _basicTask;
    std::unique_ptr<RaceUseCaseTrackFactory> _trackTask;
    std::unique_ptr<RaceUseCasePhysicsFactory> _physicsTask;
    std::unique_ptr<RaceUseCaseCarFactory> _carTask;
    // One reference each while a race is loaded, index-aligned with _competitors.
    std::vector<VykResource::CarDescriptor*> _carModels;
    std::vector<VykResource::CarDescriptor*> _towVehicles;
    // The tunable copies the cars are built from (a car keeps a pointer to its own).
    std::vector<std::unique_ptr<VykResource::TunableCarDescriptor>> _tunedModels;
    std::vector<Competitor*> _competitors;
    std::unique_ptr<Season> _season;
    // The event this screen began; only it is abandoned when the race is left. A saved game's
    // event arrives marked running and is begun again with its qualifying bests.
    const RaceEvent* _begunEvent = nullptr;
    Race* _finishedRace = nullptr;          // named by the last race-finished message
    const VykResource::TrackDescriptor* _finishedTrack = nullptr;  // its track descriptor
    bool _continueSeason = false;
    bool _seasonAdopted = false;  // _season came from a saved game: its competitors race
    bool _testRun = false;
    VykResource::CarDescriptor* _testRunModel = nullptr;  // one reference while a test run is loaded
    std::unique_ptr<TestRunCompetitor> _player;
    bool _resultsPosted = false;
    bool _hudShownBeforeReplay = false;  // the race's own HUD screen comes back with the results
    bool _hudAwaitsFirstFrame = false;   // a begun race's HUD screen, shown with the race's first frame
    bool _heldForQuestion = false;       // the clock stopped by holdRaceForQuestion, not yet started again
    float _lastClockTime = -99999.9f;
};

} // namespace VykVORNX
