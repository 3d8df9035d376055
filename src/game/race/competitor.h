#pragma once
// Competitor: one entrant of the races: a driver with a race car and a tow vehicle that brings
// the race car from the pits to the line (neither owned: the race view owns every car of a
// loaded race and deletes them when it releases the race, while competitors live on from event
// to event and get new cars with each load; releaseCars lets go of them first), the driver object working the car's
// controls (the human input driver, a computer driver, or none for a network opponent), its
// number, lane, match and season points and money. Every competitor registers under its number
// in one registry, ascending by number (a later competitor with the same number takes the
// entry; a destroyed one erases its number's entry), through which the game finds competitors by
// number, car, name, slot, or the local player.
//
// Kinds: local human (local, not AI), computer opponent (local, AI, a crew chief), network
// opponent (neither; its car moves by the network motion).
//
// Lane states (events by state; blank: no change):
//   event               IN_PIT_LANE                 TOWING                      IN_RACING_LANE
//   GO_TO_PIT_LANE      IN_PIT_LANE/_resetCarToPits  IN_PIT_LANE/_resetCarToPits IN_PIT_LANE/_resetCarToPits
//   BEGIN_TOW           TOWING/_beginTow
//   GO_TO_RACING_LANE   IN_RACING_LANE/_goToRacingLane  IN_RACING_LANE/_goToRacingLane
//   LEAVE_RACING_LANE                                                           PAST_RACING_LANE
// GO_TO_STAGING_LANE has no row. Events raised by an action are queued.
//
// The race car reads it through the virtual getters; tests of the car stand in for it through
// the protected constructor.

#include "core/time/timeout_timer.h"
#include "core/usecase/state_machine.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/time_slip.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VykTrack {
class CarDriver;
}

namespace VykVORNX {

class VORNCar;
class VORNXNetworkGVMotion;
class PlayerThrottleWatch;
class RaceMarshall;

class Competitor {
public:
    enum StateTriggerEvent { GO_TO_PIT_LANE = 0, BEGIN_TOW = 1, GO_TO_STAGING_LANE = 2, GO_TO_RACING_LANE = 3, LEAVE_RACING_LANE = 4 };
    enum CompetitorState { IN_PIT_LANE = 0, TOWING = 1, IN_STAGING_LANE = 2, IN_RACING_LANE = 3, PAST_RACING_LANE = 4 };

    static constexpr float kRunTimeout = 0.1f;    // s
    static constexpr float kTowTimeout = 2.0f;    // s
    static constexpr float kIdleTimeout = 500.0f; // s
    static constexpr float kIdleTimeoutOnline = 75.0f;
    static constexpr const char* kPointsLog = "Points.txt";  // in the working folder; a block per closed race

    // Registers the competitor. The car is driven, not owned; the crew chief is a computer opponent's (none: the car keeps its tune).
    Competitor(std::uint32_t vehicleClass, VORNCar* car, const std::string& name, const std::string& vehicleName,
               std::int32_t number, bool isLocal, bool isAi, std::optional<CrewChiefNumbers> crewChief);
    virtual ~Competitor();
    Competitor(const Competitor&) = delete;
    Competitor& operator=(const Competitor&) = delete;

    // ---- the registry
    // The registered competitor with that number, else null. In a multiplayer session a non-zero
    // number is replaced by the local player's slot of the single-player settings (when that
    // slot is non-zero): it finds the local player, so it is never asked for the opponent.
    static Competitor* findByNumber(std::int32_t number);
    // The competitor registered under exactly that number, in any session: how the opponent, a
    // slip's owner and the saved game's records are found.
    static Competitor* findRegistered(std::int32_t number);
    static Competitor* findByName(const std::string& name);
    // The competitor whose race car or tow vehicle is `car`; null when none.
    static Competitor* findByCar(const VORNCar* car);
    static Competitor* findBySlot(std::int32_t slot);
    // The first local, human and active competitor.
    static Competitor* findLocalCompetitor();
    // The first competitor that answers isLocalHuman (the race car's question).
    static Competitor* findLocalHuman();
    // Hangs a vehicle under the track's dynamic objects with its shadow on, or takes it out
    // with its shadow off (a null vehicle: nothing).
    static void hangOnTrack(VORNCar* vehicle, bool on);
    static void returnLocalCompetitorToPits();
    static void collectAll(std::vector<Competitor*>& out);
    static void deleteAll();

    // ---- what the race car reads
    virtual int getLane() const { return _lane; }  // 0 left, 1 right
    virtual const std::string& getName() const { return _name; }
    virtual const std::string& getSpareText() const { return _spareText; }
    virtual TimeSlip* getCurrentTimeSlip() const { return _currentTimeSlipPtr; }
    virtual VORNCar* getRaceCar() const { return _carPtr; }
    virtual VORNCar* getTowVehicle() const { return _towVehiclePtr; }
    virtual bool isRunActive() const { return _isRunActive; }
    virtual bool isLocalHuman() const { return _isLocal && !_isAi; }
    virtual bool hasHumanInputDriver() const;

    // ---- state machine
    void postEvent(StateTriggerEvent event);
    CompetitorState getState() const { return _machine.getState(); }

    // ---- points and money
    float getMatchPoints() const { return _matchPoints; }
    float getSeasonPoints() const { return _seasonPoints; }
    float getMoney() const { return _money; }
    void setMatchPoints(float v) { _matchPoints = v; }
    void setSeasonPoints(float v) { _seasonPoints = v; }
    void setMoney(float v) { _money = v; }
    void addMatchPoints(float v) { _matchPoints += v; }
    void addSeasonPoints(float v) { _seasonPoints += v; }
    void addMoney(float v) { _money += v; }
    void subtractMatchPoints(float v) { _matchPoints -= v; }
    void subtractSeasonPoints(float v) { _seasonPoints -= v; }
    void subtractMoney(float v) { _money -= v; }

    // ---- vehicles and lane
    void setCar(VORNCar* car);
    void setTowVehicle(VORNCar* tow);
    // Lets go of the race car and tow vehicle before their owner deletes them: both leave the
    // simulation, the drivers working them are deleted and the competitor has no car.
    void releaseCars();
    void setLane(int lane);
    bool isComputerDriven() const;
    VykTrack::CarDriver* getDriver() const { return _driverPtr.get(); }
    VykTrack::CarDriver* getTowDriver() const { return _towDriverPtr.get(); }
    // Installs a driver of the caller's (the human input driver); the competitor owns it.
    void setDriver(std::unique_ptr<VykTrack::CarDriver> driver);
    // A network opponent's race car (in the racing lane, or already there when its player joins)
    // goes back into the simulator with a fresh recorder of network samples and is moved by its
    // network motion, its cars drawn on the track. Without a car or a simulator its motion is
    // left alone.
    void takeOverNetworkCar();
    // The network opponent's car motion while its car is in the racing lane; null otherwise.
    VORNXNetworkGVMotion* getNetworkMotion() const { return _networkMotion.get(); }
    CarRaceSignals& getRaceSignals() { return _carSignals; }
    CarRaceSignals& getTowSignals() { return _towSignals; }

    // ---- round and run
    void beginRound();
    void endRound();
    void prepareForRun();
    void raceStarted();
    void checkRound();
    void runFinished();
    // Takes the car from its driver and holds it where it is: throttle off, wheel straight,
    // brake on, as a player's car out of its run before the line is held. The race calls it for
    // a car that crossed into the other lane before that lane's run.
    void holdOutOfRun();
    // Takes the car off the strip as a marshal would a car put out in the other lane's way: held
    // out of its run and set down where a car waits for its time slip after a run, off the strip.
    void parkOffTheStrip();
    void raceEnded();
    void raceClosed();
    void startTowNow();
    // Stops the idle timer and takes its time-out step at once (the countdown's STAGING).
    void stopTimerAndReset() { _onIdleTimeout(); }
    void resetRunTimer(float elapsed = 0.0f, std::uint32_t value = 0);
    // The seconds on the time-limit (idle) timer, which sends the player on when it runs out;
    // false while the competitor has no such timer yet.
    bool getIdleTimerElapsed(float& elapsed) const;
    // The slips the race hands over (owned by the season's slip store).
    void takeNewTimeSlip(TimeSlip* slip);

    // ---- fields read and written by race control and the saved game
    std::uint32_t getVehicleClass() const { return _vehicleClass; }
    std::int32_t getNumber() const { return _number; }
    const std::string& getVehicleName() const { return _vehicleName; }
    bool isActive() const { return _isActive; }
    void setActive(bool active) { _isActive = active; }
    // On line the local player takes the customer id as its name: the hub's lane list names the
    // players by it.
    void setName(const std::string& name) { _name = name; }
    bool isLocal() const { return _isLocal; }
    bool isAi() const { return _isAi; }
    bool isRacing() const { return _isRacing; }
    bool isInDynamics() const { return _isInDynamics; }
    bool hasLaneChoice() const { return _hasLaneChoice; }
    void setLaneChoice(bool choice) { _hasLaneChoice = choice; }
    // Set when the player skips qualification from the race countdown.
    bool skipsQualification() const { return _skipQualification; }
    void setSkipQualification(bool skip) { _skipQualification = skip; }
    int getPreviousLane() const { return _previousLane; }
    std::int32_t getSlot() const { return _slot; }
    void setSlot(std::int32_t slot) { _slot = slot; }
    void setRaceSlot(std::int32_t slot) { _raceSlot = slot; }
    std::int32_t getRaceSlot() const { return _raceSlot; }
    TimeSlip* getPreviousTimeSlip() const { return _previousTimeSlipPtr; }
    float getQualifyingTime() const { return _qualifyingTime; }
    void setQualifyingTime(float time) { _qualifyingTime = time; }
    const std::optional<CrewChiefNumbers>& getCrewChief() const { return _crewChief; }
    // A stand-in made by a test of the race car.
    bool isStandIn() const { return _standIn; }

    std::string _spareText;
    std::string _skin;
    std::string _towSkin;
    std::string _chuteModel;
    std::string _chuteSkin;
    std::string _vehicleGuid;
    std::int32_t _aiDriverParameter = 0;

protected:
    // A stand-in for tests of the race car: registered under a number of its own below every
    // real competitor's, with no car.
    Competitor();

private:
    static std::map<std::int32_t, Competitor*>& registry();
    void _register();
    void _setupMachine();
    void _resetCarToPits();
    void _beginTow();
    void _goToRacingLane();
    void _onIdleTimeout(float elapsed = 0.0f, std::uint32_t value = 0);
    void _onTowTimeout(float elapsed, std::uint32_t value);
    void _installAiDriver();
    // Gives the race car the player's driver: channel rates, the player's mapping and mode 0.
    void _installHumanDriver();
    // This competitor's lane of the race's light tree shows its stage lamp.
    bool _isOwnLaneStaged(const RaceMarshall* marshal) const;
    void _writePoints();
    void _addToDynamics(VORNCar* vehicle, bool isTow);
    void _removeFromDynamics();
    void _hitchTowVehicle();
    void _unhitch();
    void _attachToTrack();
    void _detachFromTrack();
    void _hangCarsOnTrack(bool on);
    void _ensureTimers();
    template <class T>
    static void stopAndRewind(T* timer);

    VykApplication::StateMachine<StateTriggerEvent, 5, CompetitorState, 5, Competitor> _machine;
    std::uint32_t _vehicleClass = 0;
    std::string _name;
    std::string _vehicleName;
    std::unique_ptr<VykTrack::CarDriver> _driverPtr;
    std::unique_ptr<VykTrack::CarDriver> _towDriverPtr;
    std::unique_ptr<PlayerThrottleWatch> _throttleWatch;   // a novice's throttle while the computer drives
    std::unique_ptr<VORNXNetworkGVMotion> _networkMotion;  // destroyed before the car leaves the simulator
    VORNCar* _carPtr = nullptr;  // not owned
    VORNCar* _towVehiclePtr = nullptr;
    int _lane = 0;
    int _previousLane = 0;
    VykTime::OneShotTimer<Competitor>* _runTimerPtr = nullptr;
    VykTime::OneShotTimer<Competitor>* _towTimerPtr = nullptr;
    VykTime::OneShotTimer<Competitor>* _idleTimerPtr = nullptr;
    TimeSlip* _currentTimeSlipPtr = nullptr;
    TimeSlip* _previousTimeSlipPtr = nullptr;
    std::int32_t _number = 0;
    std::int32_t _slot = -1;
    std::int32_t _raceSlot = 0;
    float _matchPoints = 0.0f;
    float _seasonPoints = 0.0f;
    float _money = 0.0f;
    bool _isActive = false;
    bool _isRunActive = false;
    bool _isRacing = false;
    bool _isLocal = false;
    bool _isAi = false;
    std::optional<CrewChiefNumbers> _crewChief;
    bool _isHitched = false;
    bool _isInDynamics = false;
    bool _isOnTrack = false;
    bool _hasLaneChoice = false;
    bool _skipQualification = false;
    bool _isNonNitroCar = false;
    bool _launched = false;
    float _qualifyingTime = INVALID_TIME;
    bool _standIn = false;
    CarRaceSignals _carSignals;
    CarRaceSignals _towSignals;
};

} // namespace VykVORNX
