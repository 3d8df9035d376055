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
//   6 NextRace          Racing         loadRace           Loading
//   7 ExitToMainMenu    Racing         exitToMainMenu     Idle
//   18 TogglePause      Racing         pauseRace          Paused
//   18 TogglePause      Paused         resumeRace         Racing
//
// A test run (the game mode of the single-player settings, or a run started by name from a
// script) races the player alone: the competitor is the player's own stand-in with the car of
// the chosen vehicle class on the chosen track.

#include "core/events/vornx_message_consumer.h"
#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <memory>
#include <string>

namespace VykResource {
class CarDescriptor;
class TrackDescriptor;
class TunableCarDescriptor;
}

namespace VykVORNX {

class LoadingUseCase;
class RaceUseCaseBasicFactory;
class RaceUseCaseCarFactory;
class RaceUseCasePhysicsFactory;
class RaceUseCaseTrackFactory;
class TestRunCompetitor;
class TestRunSeason;
class RaceScreenPorts;

class DragRaceUseCase : public VykApplication::UseCase, public VORNXMessageConsumer {
public:
    enum RaceState { Idle = 2, Paused = 3, Loading = 4, Racing = 5, ViewingReplay = 6 };
    enum RaceTriggerEvent {
        StartRace = 2, ChildFinished = 3, ViewReplay = 4, ReplayFinished = 5, NextRace = 6, ExitToMainMenu = 7,
        TogglePause = 18, NoKeyBinding = 20
    };
    static constexpr int kHudScreen = 1;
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
    // Gives the race's HUD screen the keyboard focus when it is shown.
    void focusHud();
    void clearRaceResources();
    bool isQualifyingRound() const { return false; }

    RaceState getState() const { return _stateMachine.getState(); }
    TestRunCompetitor* getPlayer() const { return _player.get(); }

    // The texts of a gear index: "R"/"EV", "N"/"TR", "1"/"ST" ... "7"/"TH"; an index outside
    // 0..8 throws.
    static std::pair<const char*, const char*> gearTexts(int gearIndex);
    // Whether a tick that finds the race clock stopped starts it again: in every state but
    // Paused, where the stopped clock is the pause itself.
    static bool restartsStoppedClock(RaceState state) { return state != Paused; }

private:
    DragRaceUseCase();

    void loadRace();
    // The competitors, car models and loading tasks of the race; throws when the car or the
    // track cannot be read.
    void prepareLoad();
    void beginRace();
    void exitToMainMenu();
    void pauseRace();
    void resumeRace();
    void sendReadouts();
    // Once the player's run has crossed the finish and the car has come to rest, the run is
    // over: the HUD switches to its results.
    void postRunOver();
    void tearDown();
    VykResource::TrackDescriptor* acquireTrack() const;

    inline static DragRaceUseCase* s_instance = nullptr;
    VykApplication::StateMachine<RaceTriggerEvent, 21, RaceState, 9, DragRaceUseCase> _stateMachine;
    std::unique_ptr<LoadingUseCase> _loadingScreen;
    std::unique_ptr<RaceUseCaseBasicFactory> _basicTask;
    std::unique_ptr<RaceUseCaseTrackFactory> _trackTask;
    std::unique_ptr<RaceUseCasePhysicsFactory> _physicsTask;
    std::unique_ptr<RaceUseCaseCarFactory> _carTask;
    VykResource::CarDescriptor* _carModel = nullptr;  // one reference while a race is loaded
    std::unique_ptr<VykResource::TunableCarDescriptor> _tunedCarModel;
    std::unique_ptr<TestRunCompetitor> _player;
    std::unique_ptr<TestRunSeason> _season;
    std::unique_ptr<RaceScreenPorts> _ports;
    bool _resultsPosted = false;
    float _lastClockTime = -99999.9f;
};

} // namespace VykVORNX
