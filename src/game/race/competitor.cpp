#include "game/race/competitor.h"
#include "game/race/novice_launch.h"

#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "cardata/tuning_descriptor.h"
#include "content/damage_list.h"
#include "content/single_player_settings.h"
#include "core/events/vornx_message_router.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/ground_vehicle.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "game/car/vorn_car.h"
#include "game/race/race_log_file.h"
#include "game/race/race_marshall.h"
#include "game/race/race_messages.h"
#include "game/race/race_screens.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "game/race/vornx_network_gv_motion.h"
#include "input/player/input_car_driver.h"
#include "input/player/player_throttle_watch.h"
#include "platform/dinput/dinput.h"
#include "telemetry/korvex_hand_off.h"
#include "track/path.h"
#include "track/traffic_control.h"
#include "track/track.h"
#include "track/tree.h"

#include <climits>
#include <optional>
#include <sstream>

namespace VykVORNX {

namespace RM = RaceMessage;
namespace Channel = VykDynamics::CarChannel;

namespace {

bool multiplayerSession() {
    RaceView* view = RaceView::getInstance();
    return view != nullptr && view->isMultiplayerSession();
}

TrafficControl* trafficControl() {
    Track* track = Track::getSingletonPtr();
    return track != nullptr ? track->getTrafficControl() : nullptr;
}

int singlePlayerSkill() {
    SinglePlayerSettings* settings = SinglePlayerSettings::findSingletonPtr();
    return settings != nullptr ? settings->getSkill() : 2;
}

int singlePlayerClass() {
    SinglePlayerSettings* settings = SinglePlayerSettings::findSingletonPtr();
    return settings != nullptr ? settings->getVehicleClass() : 1;
}

// Without settings no mode applies: the idle timer of a qualifying event stays off.
std::optional<GameMode> singlePlayerMode() {
    SinglePlayerSettings* settings = SinglePlayerSettings::findSingletonPtr();
    return settings != nullptr ? std::optional(settings->getMode()) : std::nullopt;
}

VykDynamics::VehicleDynamicsSimulator* simulator() {
    RaceView* view = RaceView::getInstance();
    return view != nullptr ? view->getSimulator() : nullptr;
}

VykTime::Timer* raceClock() {
    RaceView* view = RaceView::getInstance();
    return view != nullptr ? view->getRaceClock() : nullptr;
}

void setRaw(VORNCar* car, std::int32_t channel, float value) {
    if (car != nullptr && car->getInputDevice() != nullptr)
        car->getInputDevice()->getChannel(channel).setRawValue(value);
}

// The car's dynamics model from its car data; 2 without one.
std::int32_t dynamicsModel(VORNCar* car) {
    if (car == nullptr || car->getCarDescriptor() == nullptr)
        return 2;
    return car->getCarDescriptor()->getCarData().suspensionSet.dynamicsModel;
}

// The tow vehicles wait at the second point of the track's path 1; none while there is no such
// point.
VykTrack::DriveLinePoint* pitPoint() {
    Track* track = Track::getSingletonPtr();
    VykTrack::Path* path = track != nullptr ? track->getPath(1) : nullptr;
    return path != nullptr && path->getPoints().size() >= 2 ? path->getPoints()[1] : nullptr;
}

} // namespace

std::map<std::int32_t, Competitor*>& Competitor::registry() {
    static std::map<std::int32_t, Competitor*> list;
    return list;
}

Competitor::Competitor(std::uint32_t vehicleClass, VORNCar* car, const std::string& name, const std::string& vehicleName,
                       std::int32_t number, bool isLocal, bool isAi, std::optional<CrewChiefNumbers> crewChief)
    : _vehicleClass(vehicleClass), _name(name), _vehicleName(vehicleName), _number(number), _isLocal(isLocal), _isAi(isAi),
      _crewChief(crewChief) {
    _setupMachine();
    setCar(car);
    _register();
}

Competitor::Competitor() : _standIn(true) {
    static std::int32_t next = INT_MIN;
    _number = next++;
    _register();
}

void Competitor::_register() { registry()[_number] = this; }

void Competitor::_setupMachine() {
    _machine.setRecursive(true);
    _machine.addTransitionFromAllStates(GO_TO_PIT_LANE, &Competitor::_resetCarToPits, IN_PIT_LANE);
    _machine.addTransition(GO_TO_PIT_LANE, IN_PIT_LANE, &Competitor::_resetCarToPits, IN_PIT_LANE);
    _machine.addTransition(BEGIN_TOW, IN_PIT_LANE, &Competitor::_beginTow, TOWING);
    _machine.addTransition(GO_TO_RACING_LANE, IN_PIT_LANE, &Competitor::_goToRacingLane, IN_RACING_LANE);
    _machine.addTransition(GO_TO_RACING_LANE, TOWING, &Competitor::_goToRacingLane, IN_RACING_LANE);
    _machine.addTransition(LEAVE_RACING_LANE, IN_RACING_LANE, nullptr, PAST_RACING_LANE);
}

Competitor::~Competitor() {
    auto& list = registry();
    if (auto it = list.find(_number); it != list.end() && it->second == this)
        list.erase(it);
    if (_standIn)
        return;
    for (VykTime::OneShotTimer<Competitor>* timer : {_runTimerPtr, _towTimerPtr, _idleTimerPtr}) {
        if (timer != nullptr) {
            timer->stop();
            VykTime::TimerFactory::destroyTimer(timer);
        }
    }
    releaseCars();
}

void Competitor::releaseCars() {
    // Out of the track's scene first: a competitor still marked on the track would not hang the
    // cars of its next race into it.
    _detachFromTrack();
    _driverPtr.reset();
    _towDriverPtr.reset();
    _removeFromDynamics();
    _carPtr = nullptr;
    _towVehiclePtr = nullptr;
}

// ---- registry

Competitor* Competitor::findByNumber(std::int32_t number) {
    if (number != 0 && multiplayerSession())
        if (SinglePlayerSettings* settings = SinglePlayerSettings::findSingletonPtr(); settings != nullptr && settings->localSlot != 0)
            number = settings->localSlot;
    return findRegistered(number);
}

Competitor* Competitor::findRegistered(std::int32_t number) {
    auto it = registry().find(number);
    return it != registry().end() ? it->second : nullptr;
}

Competitor* Competitor::findByName(const std::string& name) {
    for (auto& [number, c] : registry())
        if (c->getName() == name)
            return c;
    return nullptr;
}

Competitor* Competitor::findByCar(const VORNCar* car) {
    if (car == nullptr)
        return nullptr;
    for (auto& [number, c] : registry())
        if (c->getRaceCar() == car || c->getTowVehicle() == car)
            return c;
    return nullptr;
}

Competitor* Competitor::findBySlot(std::int32_t slot) {
    for (auto& [number, c] : registry())
        if (c->_slot == slot)
            return c;
    return nullptr;
}

Competitor* Competitor::findLocalCompetitor() {
    for (auto& [number, c] : registry())
        if (c->_isLocal && !c->_isAi && c->_isActive)
            return c;
    return nullptr;
}

Competitor* Competitor::findLocalHuman() {
    for (auto& [number, c] : registry())
        if (c->isLocalHuman())
            return c;
    return nullptr;
}

void Competitor::returnLocalCompetitorToPits() {
    if (Competitor* local = findLocalCompetitor())
        local->postEvent(GO_TO_PIT_LANE);
}

void Competitor::collectAll(std::vector<Competitor*>& out) {
    for (auto& [number, c] : registry())
        out.push_back(c);
}

void Competitor::deleteAll() {
    std::vector<Competitor*> all;
    collectAll(all);
    for (Competitor* c : all)
        if (!c->_standIn)
            delete c;
}

// ---- state, vehicles, lane

void Competitor::postEvent(StateTriggerEvent event) { _machine.event(event, this); }

bool Competitor::hasHumanInputDriver() const { return dynamic_cast<InputCarDriver*>(_driverPtr.get()) != nullptr; }

bool Competitor::getIdleTimerElapsed(float& elapsed) const {
    if (_idleTimerPtr == nullptr)
        return false;
    elapsed = _idleTimerPtr->getElapsed();
    return true;
}

bool Competitor::isComputerDriven() const { return !hasHumanInputDriver(); }

void Competitor::setDriver(std::unique_ptr<VykTrack::CarDriver> driver) { _driverPtr = std::move(driver); }

void Competitor::setCar(VORNCar* car) {
    _carPtr = car;
    if (car != nullptr) {
        _isNonNitroCar = dynamicsModel(car) != 2;
        _carSignals.topFuel = car->isNitroCar();
    }
}

void Competitor::setTowVehicle(VORNCar* tow) {
    _towVehiclePtr = tow;
    if (tow == nullptr) {
        _towDriverPtr.reset();
        return;
    }
    if (_towDriverPtr == nullptr) {
        if (AiDriverFactory* factory = AiDriverFactory::getInstance()) {
            _towDriverPtr = factory->createTowTruckDriver(*tow, pitPoint(), _towSignals);
            if (_towDriverPtr != nullptr)
                _towDriverPtr->setMode(1);
        }
        if (tow->getInputDevice() != nullptr)
            tow->getInputDevice()->resetMappings();
    }
}

void Competitor::setLane(int lane) {
    _previousLane = _lane;
    _lane = lane;
    _carSignals.laneFlag = lane == 1;
    _towSignals.laneFlag = lane == 1;
    if (_carPtr != nullptr)
        _carPtr->setRightLane(lane == 1);
    if (_towVehiclePtr != nullptr)
        _towVehiclePtr->setRightLane(lane == 1);
}

void Competitor::takeNewTimeSlip(TimeSlip* slip) {
    if (_currentTimeSlipPtr != nullptr)
        _previousTimeSlipPtr = _currentTimeSlipPtr;
    _currentTimeSlipPtr = slip;
}

// ---- timers

template <class T>
void Competitor::stopAndRewind(T* timer) {
    if (timer == nullptr)
        return;
    timer->stop();
    timer->reset();
}

void Competitor::_ensureTimers() {
    VykTime::Timer* clock = raceClock();
    if (_runTimerPtr == nullptr) {
        _runTimerPtr = VykTime::TimeoutTimerFactory::createOneShotTimer(&Competitor::resetRunTimer, clock, this);
        _runTimerPtr->setTimeout(kRunTimeout);
    }
    if (_towTimerPtr == nullptr) {
        _towTimerPtr = VykTime::TimeoutTimerFactory::createOneShotTimer(&Competitor::_onTowTimeout, clock, this);
        _towTimerPtr->setTimeout(kTowTimeout);
    }
    if (_idleTimerPtr == nullptr) {
        _idleTimerPtr = VykTime::TimeoutTimerFactory::createOneShotTimer(&Competitor::_onIdleTimeout, clock, this);
        _idleTimerPtr->setTimeout(kIdleTimeout);
    }
}

void Competitor::resetRunTimer(float, std::uint32_t) { stopAndRewind(_runTimerPtr); }

void Competitor::_onTowTimeout(float, std::uint32_t) { postEvent(GO_TO_RACING_LANE); }

void Competitor::_onIdleTimeout(float, std::uint32_t) {
    if (multiplayerSession()) {
        if (_idleTimerPtr != nullptr && _idleTimerPtr->isRunning()) {
            stopAndRewind(_idleTimerPtr);
            RaceScreens::get().forceRunAction();
        }
        return;
    }
    startTowNow();
}

// Begins the tow at once, in and out of a multiplayer session: on-line the idle time-out only
// tells the tuning hub, whose forced run comes back here, so this must not go through the
// time-out (the idle timer is stopped by then and the tow would never start). The idle timer is
// stopped again after the events, since going back to the pit lane on-line starts it anew.
void Competitor::startTowNow() {
    stopAndRewind(_idleTimerPtr);
    if (getState() != IN_PIT_LANE)
        postEvent(GO_TO_PIT_LANE);
    postEvent(BEGIN_TOW);
    stopAndRewind(_idleTimerPtr);
    if (_towTimerPtr != nullptr)
        _towTimerPtr->start();
}

// ---- dynamics

void Competitor::_addToDynamics(VORNCar* vehicle, bool isTow) {
    VykDynamics::VehicleDynamicsSimulator* sim = simulator();
    if (sim == nullptr || vehicle == nullptr || sim->findVehicle(vehicle) != nullptr)
        return;
    // The tow vehicle is no car of the factory's: it joins as a vehicle of dynamics model 4,
    // moved along its spline (as a car it would be refused as a bad dynamics model).
    if (isTow)
        sim->addNonCarVehicle(vehicle, VykDynamics::DragRaceCarFactory::kTowVehicle, false, 1, false, false);
    else
        sim->addVehicle(vehicle, dynamicsModel(vehicle), false, 1, true, true);
}

void Competitor::takeOverNetworkCar() {
    // The dynamics data has no packet mode, so its value is 0: the car's recorder keeps the
    // network samples only.
    constexpr int kPacketMode = 0;
    if (_isInDynamics)
        _removeFromDynamics();
    _attachToTrack();  // a player joining again finds the car drawn on the track
    VykDynamics::VehicleDynamicsSimulator* sim = simulator();
    if (sim == nullptr || _carPtr == nullptr)
        return;
    _carPtr->setupScene(VORNCar::kExterior);  // the opponent is only ever seen from outside
    sim->addVehicle(_carPtr, dynamicsModel(_carPtr), true, 2, false, true);
    auto* vehicle = dynamic_cast<VykDynamics::GroundVehicle*>(sim->findVehicle(_carPtr));
    _networkMotion = VORNXNetworkGVMotion::takeOver(*_carPtr, vehicle, kPacketMode >= 1);
    _isInDynamics = true;
}

void Competitor::_removeFromDynamics() {
    // The motion lets go of its vehicle before the simulator deletes the vehicle.
    _networkMotion.reset();
    if (VykDynamics::VehicleDynamicsSimulator* sim = simulator()) {
        // A car out of the simulation stands where it is: its last speed would stay on the HUD
        // and the gauges (a race ended while the cars still ran showed them frozen at speed).
        const auto standStill = [](VORNCar* car) {
            const float zero[3] = {0.0f, 0.0f, 0.0f};
            car->setVelocity(zero);
            car->setAngularVelocity(zero);
            car->setSpeed(0.0f);
        };
        if (_carPtr != nullptr && sim->findVehicle(_carPtr) != nullptr) {
            sim->removeVehicle(_carPtr);
            standStill(_carPtr);
        }
        if (_towVehiclePtr != nullptr && sim->findVehicle(_towVehiclePtr) != nullptr) {
            sim->removeNonCarVehicle(_towVehiclePtr);
            standStill(_towVehiclePtr);
        }
        if (RaceView* view = RaceView::getInstance())
            view->rebuildCarSoundManager();
    }
    _isInDynamics = false;
    _isHitched = false;
}

void Competitor::_hitchTowVehicle() {
    if (_isHitched || _carPtr == nullptr || _towVehiclePtr == nullptr)
        return;
    _towVehiclePtr->setTowVehicle(nullptr);
    _towVehiclePtr->setTowedCar(_carPtr);
    _carPtr->setTowedCar(nullptr);
    _carPtr->setTowVehicle(_towVehiclePtr);
    VykDynamics::VehicleDynamicsSimulator* sim = simulator();
    if (sim == nullptr)
        return;  // nothing simulates the pair
    const float towPoint[3] = {0.0f, _towVehiclePtr->getWheelbase() < 5.0f ? -2.789f : -8.908f, 0.0f};
    const float carPoint[3] = {0.0f, _carPtr->getWheelbase() > 24.0f ? 21.66f : 8.54f, 0.0f};
    if (!sim->hitchVehicles(_towVehiclePtr, _carPtr, towPoint, carPoint, 4.0f))
        throw VykError::Error("hitchVehicles failed hooking tow car to race car", "Competitor", "beginRound");
    if (sim->setMotionMode(_carPtr, 2))
        _carPtr->setMotionKind(2);
    if (sim->setMotionMode(_towVehiclePtr, 0))
        _towVehiclePtr->setMotionKind(0);
    _isHitched = true;
}

void Competitor::_unhitch() {
    VykDynamics::VehicleDynamicsSimulator* sim = simulator();
    if (_isHitched) {
        if (sim != nullptr && sim->setMotionMode(_towVehiclePtr, 0))
            _towVehiclePtr->setMotionKind(0);
        if (sim != nullptr && sim->setMotionMode(_carPtr, 0))
            _carPtr->setMotionKind(0);
    } else if (_carPtr != nullptr && _carPtr->getMotionKind() != 0) {
        if (sim != nullptr && sim->setMotionMode(_carPtr, 0))
            _carPtr->setMotionKind(0);
    }
    _isHitched = false;
}

// The competitor is the one that hangs its cars into the track's scene and takes them out: a
// car is drawn on the track, and casts its ground shadow there, exactly while its competitor is
// on it.
void Competitor::_attachToTrack() {
    if (!_isOnTrack)
        _hangCarsOnTrack(true);
}

void Competitor::_detachFromTrack() {
    if (_isOnTrack)
        _hangCarsOnTrack(false);
}

// The race car and then the tow vehicle go under the track's dynamic objects with their shadows
// on, or come out of them with their shadows off.
void Competitor::_hangCarsOnTrack(bool on) {
    for (VORNCar* vehicle : {_carPtr, _towVehiclePtr})
        hangOnTrack(vehicle, on);
    _isOnTrack = on;
}

void Competitor::hangOnTrack(VORNCar* vehicle, bool on) {
    if (vehicle == nullptr)
        return;
    Track* track = Track::getSingletonPtr();
    if (QmRef<QmNode> root = vehicle->getRootNode(); track != nullptr && root) {
        if (on)
            track->attachDynamicObject(root.Get());
        else
            track->detachDynamicObject(root.Get());
    }
    vehicle->setShadowsEnabled(on);
}

// ---- state actions

void Competitor::_resetCarToPits() {
    _removeFromDynamics();
    _isRunActive = true;
    if (_towVehiclePtr != nullptr)
        _towVehiclePtr->setTowedCar(_carPtr);
    if (_carPtr != nullptr)
        _carPtr->setTowVehicle(_towVehiclePtr);
    RaceView* view = RaceView::getInstance();
    const bool localHuman = _isLocal && !_isAi;
    // The pit view is the local player's: an opponent sent back to the pits or on to its lane
    // (on line the remote car goes to the line after the player's car is already there) must not
    // switch the player's view to the pit scenery, where the race cameras have nothing to show.
    if (view != nullptr && localHuman)
        view->enterPitView();
    if (localHuman && !_isInDynamics) {
        _addToDynamics(_carPtr, false);
        _addToDynamics(_towVehiclePtr, true);
        _isInDynamics = true;
        _hitchTowVehicle();
        if (multiplayerSession()) {
            _ensureTimers();
            stopAndRewind(_idleTimerPtr);
            _idleTimerPtr->setTimeout(kIdleTimeoutOnline);
            _idleTimerPtr->start();
        }
    }
    // The logger names are cleared before the car is placed again, so a reset leaves no run
    // file of the last run's name behind.
    if (_carPtr != nullptr)
        _carPtr->setLoggerFileNames("", "", false);
    if (!localHuman)
        return;
    VykDynamics::VehicleDynamicsSimulator* sim = simulator();
    if (_towVehiclePtr != nullptr) {
        _towVehiclePtr->resetToPits();
        if (sim != nullptr)
            sim->resetVehicle(_towVehiclePtr);
    }
    if (_carPtr != nullptr) {
        _carPtr->resetToPits();
        if (sim != nullptr)
            sim->resetVehicle(_carPtr);
    }
    _isInDynamics = true;
    for (auto& [number, c] : registry())
        if (c != this)
            c->_detachFromTrack();
    // The start area starts over, so the player's tow waits at the pit exit until the tow begins.
    if (TrafficControl* control = trafficControl())
        control->restartStartArea();
    if (view != nullptr)
        view->setFocusCar(_carPtr);
    if (singlePlayerSkill() != 1 && _carPtr != nullptr) {
        _driverPtr.reset();
        if (auto* device = _carPtr->getInputDevice())
            for (VykInput::VirtualInputChannel& channel : device->getChannels())
                channel.setRawValue(0.0f);
        _installHumanDriver();
    }
}

void Competitor::_installHumanDriver() {
    if (auto* device = _carPtr->getInputDevice()) {
        device->getChannel(Channel::kSteering).riseRate = device->getChannel(Channel::kSteering).fallRate = 3.0f;
        for (int channel : {Channel::kAcceleration, Channel::kBrake, Channel::kLineLock})
            device->getChannel(channel).riseRate = device->getChannel(channel).fallRate = 1000.0f;
        device->resetMappings();
    }
    auto driver = std::make_unique<InputCarDriver>(_name, _vehicleName, &_number, _carPtr);
    driver->setMode(0);
    _driverPtr = std::move(driver);
}

void Competitor::_beginTow() {
    if (!(_isLocal && !_isAi))
        return;
    RaceScreens::get().clearStatusText();
    RaceScreens::get().disableAdvance();
    if (VykTelemetry::hasKorvexChartProcess())
        VykTelemetry::closeKorvexChart();
    // The pit exit on the player's side opens (the player's cars stand on the side opposite the
    // track's pit-side flag, which the tracks leave clear).
    constexpr bool kPitSideFlag = false;
    if (TrafficControl* control = trafficControl())
        control->accessATP(9, kPitSideFlag ? 0 : 1, 1);
    if (RaceView* view = RaceView::getInstance())
        view->selectCamera("Vyk_CameraTow1");
}

void Competitor::_goToRacingLane() {
    if (!_isRunActive)
        return;
    _resetCarToPits();
    if (_carPtr != nullptr)
        _carPtr->setLoggerFileNames("", "", false);
    if (_isInDynamics)
        _removeFromDynamics();
    const bool localHuman = _isLocal && !_isAi;
    if (localHuman) {
        const int chosen = singlePlayerClass();
        RaceScreens::get().applyTuningToPlayerVehicle();
        if (_carPtr != nullptr)
            _carPtr->setLoggerFileNames("TM_User.tmf", chosen == 1 || chosen == 2 ? "TopFuel" : "ProStock", singlePlayerSkill() == 3);
        for (auto& [number, c] : registry())
            if (c != this && c->_isRacing)
                c->_goToRacingLane();
        if (RaceView* view = RaceView::getInstance())
            view->setFocusCar(_carPtr);
    } else if (_isAi && _crewChief.has_value() && _carPtr != nullptr) {
        if (AiDriverFactory* factory = AiDriverFactory::getInstance()) {
            const int raceClass = _vehicleClass >= 1 && _vehicleClass <= 4 ? int(_vehicleClass) - 1 : 0;
            if (auto tuning = factory->buildTuning(*_carPtr, *_crewChief, raceClass, RaceScreens::get().isQualifyingRound())) {
                _carPtr->applyTuning(tuning.get());
                // The computer's tune in the debug trace beside the one the tuning pages report
                // for the player's car, so two lanes' tunes can be compared from outside the game.
                std::ostringstream line;
                line << "Competitor::_goToRacingLane: " << _name << ", the crew chief's tune, efficiency "
                     << _crewChief->efficiency << "; the car's tune:" << tuning->stepsText() << '\n';
                VykDInput::OutputDebugStringA(line.str());
            }
        }
    }
    _addToDynamics(_carPtr, false);
    _addToDynamics(_towVehiclePtr, true);
    _isInDynamics = true;
    _hitchTowVehicle();
    if (localHuman) {
        if (RaceView* view = RaceView::getInstance())
            view->leavePitView();
        VORNXMessage m = RM::raceView(RM::AT_LINE);
        VORNXMessageRouter::getSingletonPtr()->postMessage(m, 1);
    } else {
        _attachToTrack();
    }
    _unhitch();
    if (!_isLocal && !_isAi)
        takeOverNetworkCar();
    setRaw(_carPtr, Channel::kSimulationDetail, VykDynamics::BaseCarVirtualInputDevice::kNoSimulationDetail);
    if (_towVehiclePtr != nullptr && _carPtr != nullptr && _towVehiclePtr->isRightLane() != _carPtr->isRightLane())
        _towVehiclePtr->setRightLane(_carPtr->isRightLane());
    setRaw(_carPtr, Channel::kBrake, 0.0f);
    VykDynamics::VehicleDynamicsSimulator* sim = simulator();
    if (_towVehiclePtr != nullptr) {
        _towVehiclePtr->resetToIgnition();
        if (sim != nullptr)
            sim->resetVehicle(_towVehiclePtr);
    }
    if (_carPtr != nullptr) {
        _carPtr->resetToIgnition();
        if (sim != nullptr)
            sim->resetVehicle(_carPtr);
    }
}

// ---- round and run

// Only the local player's cars go into the pits, the simulation and the track's scene at the
// round's start; a computer or network opponent's cars join them when the opponent goes to the
// racing lane, so the cars of competitors not racing now are neither simulated nor drawn.
void Competitor::beginRound() {
    _matchPoints = 0.0f;
    _isRunActive = false;
    _isRacing = false;
    if (_towVehiclePtr != nullptr)
        _towVehiclePtr->setTowedCar(_carPtr);
    if (_carPtr != nullptr)
        _carPtr->setTowVehicle(_towVehiclePtr);
    if (_isLocal && !_isAi) {
        RaceView* view = RaceView::getInstance();
        if (view != nullptr)
            view->enterPitView();
        if (!_isInDynamics) {
            _addToDynamics(_carPtr, false);
            _addToDynamics(_towVehiclePtr, true);
            _isInDynamics = true;
            _hitchTowVehicle();
        }
        _attachToTrack();
        postEvent(GO_TO_PIT_LANE);
        if (view != nullptr)
            view->setFocusCar(_carPtr);
    }
    _ensureTimers();
}

void Competitor::endRound() {
    _seasonPoints += _matchPoints;
    _matchPoints = 0.0f;
    _isRunActive = false;
    _detachFromTrack();
    if (_towVehiclePtr != nullptr)
        _towVehiclePtr->setTowedCar(nullptr);
    if (_carPtr != nullptr)
        _carPtr->setTowVehicle(nullptr);
    stopAndRewind(_runTimerPtr);
    _towDriverPtr.reset();
    _qualifyingTime = INVALID_TIME;
}

void Competitor::prepareForRun() {
    _isRunActive = true;
    _throttleWatch.reset();
    // Off line, outside novice skill, the player drives the run: the input driver the reset to
    // the pits gave stays (or is made, for a run that began without that reset). A computer
    // driver made here for every competitor drove the player's car in every run, whatever keys
    // were pressed. On line the run stays the computer's, as the arena's exchange expects.
    if (isLocalHuman() && !multiplayerSession() && singlePlayerSkill() != 1 && _carPtr != nullptr) {
        if (!hasHumanInputDriver())
            _installHumanDriver();
        return;
    }
    _installAiDriver();
}

void Competitor::_installAiDriver() {
    _driverPtr.reset();
    if (_carPtr == nullptr)
        return;
    // A network opponent has no driver: its car goes where the remote player's states put it.
    // Given a computer driver before a run, that driver did burnout after burnout with the car
    // in the pits until the network took the car over.
    const bool networkOpponent = !_isLocal && !_isAi;
    if (AiDriverFactory* factory = AiDriverFactory::getInstance(); factory != nullptr && !networkOpponent)
        _driverPtr = factory->createRaceCarDriver(_name, _vehicleName, _name, _aiDriverParameter, *_carPtr, _carPtr->isNitroCar(),
                                                  _carSignals);
    if (_carPtr->getInputDevice() != nullptr)
        _carPtr->getInputDevice()->resetMappings();
}

void Competitor::raceStarted() {
    _isRacing = true;
    stopAndRewind(_runTimerPtr);
    if (_isLocal && !_isAi) {
        if (!multiplayerSession())
            RaceScreens::get().updateRoundTitle();
        stopAndRewind(_idleTimerPtr);
        const std::optional<GameMode> mode = singlePlayerMode();
        if (_idleTimerPtr != nullptr && mode.has_value() && !isMatchMode(*mode))
            _idleTimerPtr->start();
    }
}

void Competitor::checkRound() {
    if (_isInDynamics) {
        if (_towDriverPtr != nullptr)
            _towDriverPtr->tick();
        if (_driverPtr != nullptr)
            _driverPtr->tick();
        Season* season = Season::getCurrent();
        RaceMarshall* marshal = season != nullptr ? season->getCurrentRaceMarshall() : nullptr;
        const bool novice = _isRacing && !_isAi && season != nullptr && season->getSkill() == 1 && _carPtr != nullptr;
        const bool staged = _isOwnLaneStaged(marshal);
        if (novice && hasHumanInputDriver() && staged && !_launched && _carPtr->getInputDevice() != nullptr) {
            // A novice takes the car over on the line by pressing the throttle, before the green:
            // released on that press, every take-over fouled. The car is held until its lane's
            // green and goes then on the player's throttle (see NoviceLaunch), a pro stock car
            // from its line lock as the computer launches it. A throttle held since before the
            // take-over counts: the player's new binding sees no fresh press of a key already
            // down, and the car stood held for good. The lock is the player's control, not the
            // car's: the lock the computer had set stayed on when the player never touched it and
            // held the car on the line for good, past its green, untimed.
            auto* device = _carPtr->getInputDevice();
            NoviceLaunch::Inputs in;
            in.green = marshal->isGreenLit(_lane);
            in.nitroCar = !_isNonNitroCar;
            in.throttle = device->getChannel(Channel::kAcceleration).getValue() > 0.0f ||
                          (_throttleWatch != nullptr && _throttleWatch->isThrottlePressed());
            in.lineLockHeld = _throttleWatch != nullptr && _throttleWatch->isLineLockHeld();
            in.lockEngaged = _carPtr->isLineLockOn();
            in.engineRpm = _carPtr->getEngineRpm();
            in.revLimitRpm = _carPtr->getRevLimitRpm();
            in.clutchEngagement = _carPtr->getClutchEngagement();
            const NoviceLaunch::Controls hold = NoviceLaunch::step(in);
            _launched = hold.launched;
            setRaw(_carPtr, Channel::kBrake, hold.brake);
            if (hold.fullThrottle)
                setRaw(_carPtr, Channel::kAcceleration, 1.0f);
            else if (!in.green)
                setRaw(_carPtr, Channel::kAcceleration, 0.0f);
            if (_isNonNitroCar)
                device->getChannel(Channel::kLineLock).intValue = hold.lineLock ? 1 : -1;
            if (_launched)
                _throttleWatch.reset();
        }
        // A novice's car driven by a computer driver during its run goes back to the player when
        // that driver asks to hand it over: held on the brake, with the player's driver. The
        // computer brings the car through the burnout to the line; once the car is staged, the
        // player's throttle takes it over and the launch assist above launches it on the green. A
        // novice who leaves the throttle alone is driven through the whole run. The player's
        // controls are watched from the run's first tick, so a key pressed before the car is
        // staged and held counts as held at the take-over.
        if (novice && _driverPtr != nullptr && !hasHumanInputDriver()) {
            _launched = false;
            AiDriverFactory* factory = AiDriverFactory::getInstance();
            if (factory != nullptr && _isLocal) {
                if (_throttleWatch == nullptr)
                    _throttleWatch = std::make_unique<PlayerThrottleWatch>();
                // Staged for the race: its lane has finished the burnout and backed out of the
                // beams. Backing up through the beams after the burnout lights the stage lamp as
                // well, and a throttle held then took the car over in reverse, where it stood
                // held on the brake, never staged, until its lane was timed out.
                const bool readyToRace = marshal != nullptr && (_lane == 0 || _lane == 1) &&
                                         (marshal->getLaneMachineState(_lane) == RaceMarshall::Lane::STAGING ||
                                          marshal->getLaneMachineState(_lane) == RaceMarshall::Lane::RACING);
                if (staged && readyToRace && _throttleWatch->isThrottlePressed())
                    factory->requestHandOver(*_driverPtr);
            }
            if (factory != nullptr && factory->isHandingOver(*_driverPtr)) {
                _driverPtr.reset();
                setRaw(_carPtr, Channel::kBrake, 1.0f);
                _installHumanDriver();
            }
        }
    }
    if (_carPtr != nullptr && _carPtr->getInputDevice() != nullptr) {
        setRaw(_carPtr, Channel::kSimulationDetail, VykDynamics::BaseCarVirtualInputDevice::kNoSimulationDetail);
        _carPtr->getInputDevice()->getChannel(Channel::kHoldXY).intValue = 0;
    }
}

bool Competitor::_isOwnLaneStaged(const RaceMarshall* marshal) const {
    return marshal != nullptr && marshal->getTree() != nullptr && (_lane == 0 || _lane == 1) &&
           marshal->getTree()->column(_lane).staged;
}

void Competitor::runFinished() {
    _isRunActive = false;
    _isRacing = false;
    const float p = _carPtr != nullptr ? _carPtr->getPositionY() : 3000.0f;
    if (_isLocal && !_isAi) {
        if (DamageList* list = DamageList::getSingletonPtr(); list != nullptr && _carPtr != nullptr) {
            DamageState state;
            state.engine = _carPtr->isEngineIntact() ? 0 : 3;
            for (int q = 0; q < 4; ++q)
                state.corners[q] = DamageList::damageLevel(_carPtr->getDamageByQuarter(q));
            list->computeForCar(state, int(_vehicleClass));
            _money -= list->getTotal();
        }
        _money -= singlePlayerClass() == 3 ? 2500.0f : 3500.0f;
        if (p > 0.0f) {
            // The player's keys no longer reach the car: the computer driver takes it to the
            // pits. Off the strip's left side before the turn-off that driver leaves a car alone,
            // so the last controls the player held stayed on: a car steered off the strip ran on
            // at full throttle and full lock, at 200 mph past the finish, until it reached the
            // turn-off. The car is let go of and braked; the driver sets its own controls where
            // it drives.
            setRaw(_carPtr, Channel::kAcceleration, 0.0f);
            setRaw(_carPtr, Channel::kSteering, 0.0f);
            setRaw(_carPtr, Channel::kBrake, 1.0f);
            _installAiDriver();
        } else {
            _driverPtr.reset();
            VORNXMessageRouter::getSingletonPtr()->postMessage(RM::laneResult(RM::DISQUALIFIED, _lane, 0.0f), 1);
            if (_carPtr != nullptr && _carPtr->getInputDevice() != nullptr)
                _carPtr->getInputDevice()->resetMappings();
            setRaw(_carPtr, Channel::kBrake, 1.0f);
            setRaw(_carPtr, Channel::kAcceleration, 0.0f);
        }
    }
    stopAndRewind(_towTimerPtr);
    if (getState() != IN_PIT_LANE && _runTimerPtr != nullptr) {
        stopAndRewind(_runTimerPtr);
        _runTimerPtr->start();
    }
}

void Competitor::holdOutOfRun() {
    _driverPtr.reset();
    _throttleWatch.reset();
    if (_carPtr == nullptr)
        return;
    if (_carPtr->getInputDevice() != nullptr)
        _carPtr->getInputDevice()->resetMappings();
    setRaw(_carPtr, Channel::kAcceleration, 0.0f);
    setRaw(_carPtr, Channel::kSteering, 0.0f);
    setRaw(_carPtr, Channel::kBrake, 1.0f);
}

void Competitor::parkOffTheStrip() {
    holdOutOfRun();
    if (_carPtr == nullptr)
        return;
    _carPtr->resetToTimeSlip();
    if (VykDynamics::VehicleDynamicsSimulator* sim = simulator(); sim != nullptr && _isInDynamics)
        sim->resetVehicle(_carPtr);
}

void Competitor::raceEnded() {
    if (_carPtr == nullptr)
        return;
    _isRunActive = false;
    _isRacing = false;
    if (getState() == IN_PIT_LANE)
        return;
    if (!_isAi)
        _installAiDriver();
    stopAndRewind(_towTimerPtr);
    stopAndRewind(_runTimerPtr);
    if (_isLocal && !_isAi)
        VORNXMessageRouter::getSingletonPtr()->postMessage(RM::raceView(RM::RACE_OVER), 1);
}

void Competitor::raceClosed() {
    _isRunActive = false;
    _launched = false;
    _writePoints();
    _removeFromDynamics();
    _driverPtr.reset();
}

void Competitor::_writePoints() {
    std::ostringstream out;
    out << "Competitor ID            " << _number << "\n";
    out << "Current match points:    " << _matchPoints << "\n";
    out << "Current season points:   " << _seasonPoints << "\n";
    out << "Total points:            " << _matchPoints + _seasonPoints << "\n";
    // An unwritable file is not reported: the season goes on without it.
    (void)appendToLogFile(kPointsLog, out.str());
}

} // namespace VykVORNX
