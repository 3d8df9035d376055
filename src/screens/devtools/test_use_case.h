#pragma once
// The HUD test race screen: a developer screen that runs a bare drag race on the first track of
// the track folder with a dragster in every lane, through the loading screen and loading tasks
// of the race screen, and shows the race HUD fed with the local car's engine speed, gear and
// road speed. Nothing in the game starts it: a caller starts it by name from the screen registry
// (a script's start), and starting it in state 1 raises event 1 (load the race), as a caller of
// handleEvent may also do.
//
//   state  event  action                                  next
//   1      1      load the race                           2
//   2      2      race loaded: start it (onResume)        3
//   3      3      load the race again                     2
//   3      4      stop the use case (Escape, race over)   1
//   3      5-10   developer keys (developer mode only)    3
//   3      11-12  nothing                                 3
// Entering state 1 from another state adds 0.005 s to the maximum step kept by the screen
// (0.01 s at construction) and gives the result to the race clock of the race view: every stop
// lets the race clock take a larger step, as developers tuning the frame budget expect.
//
// The race loaded, the screen shows the HUD, begins the race event and starts the race view on
// the loading's race clock, with the race cameras on the track (race control moves the cars).
//
// The screen owns the race event it makes for itself and its competitors (a local driver and a
// computer driver); an event handed in by setRaceEvent, or taken from the season by the
// saved-game check, stays its owner's. The car descriptors acquired for a load are held until
// the race is stopped. getInstance registers the screen with the use-case subsystem, which
// deletes it at program end: its destructor takes down the race view, the track, the timing
// beams and the race clock a load made. Failure: a load that finds no track or car logs why and
// stops the screen.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_ref_object.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VykResource {
class CarDescriptor;
class TunableCarDescriptor;
}

namespace VykVORNX {

class Competitor;
class LoadingUseCase;
class RaceEvent;
class RaceUseCaseBasicFactory;
class RaceUseCaseCarFactory;
class RaceUseCasePhysicsFactory;
class RaceUseCaseTrackFactory;
class VORNCar;

class TestUseCase : public VykApplication::UseCase {
public:
    enum RaceState { State0, Idle, Loading, Racing, State4, State5, StateCount };
    enum RaceTriggerEvent {
        Event0, LoadRace, RaceLoaded, ReloadRace, StopRace, ToggleWireframe, ToggleVertexColours, CarToPits,
        ToggleCourse, ToggleDrivePath, ToggleGates, Nothing11, Nothing12, Event13, EventCount
    };
    static constexpr int kHudScreen = 1;
    static constexpr const char* kHudLayout = "Data\\Screens\\HUD.sdf";
    static constexpr const char* kCarFile = "cars\\Dragster\\Dragster.car";
    static constexpr int kSetCurrentRpm = 22;
    static constexpr int kSetCurrentGear = 26;
    static constexpr int kSetCurrentGearUnit = 27;
    static constexpr int kSetCurrentSpeed = 28;
    static constexpr float kInitialMaxStep = 0.01f;  // s
    static constexpr float kMaxStepIncrease = 0.005f;  // s, at every return to state 1
    static constexpr float kMilesPerHourPerFootPerSecond = 0.68181825f;
    static constexpr std::size_t kSavedGameBuffer = 1048576;  // bytes
    static constexpr int kSavedGameCheckNumber = 5;  // the second competitor's number that triggers it

    static TestUseCase* getInstance();
    static TestUseCase* findInstance() { return s_instance; }
    static void destroyInstance();
    ~TestUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    void setRaceEvent(RaceEvent* event) { _raceEvent = event; }
    RaceEvent* getRaceEvent() const { return _raceEvent; }
    RaceState getState() const { return _machine.getState(); }
    float getMaxStep() const { return _maxStep; }
    bool getVertexColours() const { return _vertexColours; }

    // The HUD texts of a gear index: 0 "R"/"EV", 1 "N"/"TR", 2 "1"/"ST" ... 8 "7"/"TH"; any other
    // index throws VykError::Error.
    static std::pair<const char*, const char*> gearTexts(int gearIndex);
    // ft/s to mi/h as the HUD shows it.
    static float milesPerHour(float feetPerSecond) { return feetPerSecond * kMilesPerHourPerFootPerSecond; }
    // Whether the saved-game round trip has run in this program run.
    static bool savedGameCheckDone() { return s_savedGameChecked; }

protected:
    TestUseCase();
    // The steps of a load and of the loaded race; a test screen stands in for them.
    virtual void startLoading();
    virtual void startRace();
    // The race event's saved-game round trip through the current season; false when it did not
    // run (no season, no current race, the second competitor's number is not 5, or run already).
    bool runSavedGameCheck();

private:
    void loadRace();
    void raceLoaded();
    void stopRace();
    void enterIdle();
    void toggleWireframe();
    void toggleVertexColours();
    void carToPits();
    void toggleCourse();
    void toggleDrivePath();
    void toggleGates();
    void nothing() {}
    void bindKeys();
    void makeOwnRaceEvent();
    void releaseRace();
    void sendHud(const Competitor& local);

    inline static TestUseCase* s_instance = nullptr;
    inline static bool s_savedGameChecked = false;
    VykApplication::StateMachine<RaceTriggerEvent, EventCount, RaceState, StateCount, TestUseCase> _machine;
    RaceEvent* _raceEvent = nullptr;
    std::unique_ptr<RaceEvent> _ownEvent;  // the event made on the first track
    std::vector<std::unique_ptr<Competitor>> _ownCompetitors;
    std::vector<VykResource::CarDescriptor*> _carResources;  // one reference each
    std::vector<std::unique_ptr<VykResource::TunableCarDescriptor>> _carModels;
    std::unique_ptr<LoadingUseCase> _loading;
    std::unique_ptr<RaceUseCaseBasicFactory> _basicTask;
    std::unique_ptr<RaceUseCaseTrackFactory> _trackTask;
    std::unique_ptr<RaceUseCaseCarFactory> _carTask;
    std::unique_ptr<RaceUseCasePhysicsFactory> _physicsTask;
    QmRef<QmWireframeProperty> _wireframe;  // on the race view's scene root, developer mode only
    bool _vertexColours = false;
    float _maxStep = kInitialMaxStep;  // s
};

} // namespace VykVORNX
