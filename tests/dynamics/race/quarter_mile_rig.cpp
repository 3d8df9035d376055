// The headless quarter mile: world, cars, scripted driver and the run (quarter_mile_rig.h).

#include "quarter_mile_rig.h"

#include "collision/collision_subsystem.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "core/error.h"
#include "core/events/event_map.h"
#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/support/car_state_trace.h"
#include "dynamics/support/prepared_strip.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/top_fuel_clutch.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/wheel.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "track/authority_to_proceed_token.h"
#include "track/course.h"
#include "track/sample_strip_world.h"
#include "track/track.h"
#include "track_builder/strip_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

namespace QuarterMile {

namespace {

using namespace VykDynamics;
namespace fs = std::filesystem;

// Seconds a phase lasts, or waits for the car at most; the whole run is capped (kMaxTicks), so a
// car that cannot drive costs no more than one that finishes.
constexpr float kIgnitionWait = 0.5f;
constexpr float kGearWait = 0.25f;
constexpr float kBurnout = 0.75f;
constexpr float kRollingBurnout = 0.6f;
constexpr float kStopWait = 2.0f;
constexpr float kBackUpWait = 6.0f;
constexpr float kApproachWait = 12.0f;
constexpr float kStageWait = 2.0f;
constexpr float kTree = 0.4f;       // from both cars staged to the green
constexpr float kRunWait = 10.5f;   // past the bands' slowest elapsed time: a slow car still finishes
constexpr float kChute = 0.25f;
constexpr float kSteeredStop = 2.0f;  // s of full right steering on a steered stop
// ft: a line-locked car rolling this far in its burnout is let off (the truck, rolling through
// its lock with the front tires up, came down on its nose under full brakes from 40 ft/s)
constexpr float kBurnoutRoll = 5.0f;
constexpr float kStageSpeed = 3.0f;       // ft/s, reaching the stage beam
// of full throttle: a line-locked car, standing where it burnt out, creeps in on it under
// kStageSpeed (its clutch released since the burnout, the engine pulls it through the slip)
constexpr float kCreepThrottle = 0.3f;
constexpr float kApproachSlowing = 15.0f; // ft/s^2, the driver's braking toward the beams
constexpr float kTireLead = 0.7f;         // ft, a front tire breaks a beam this far ahead of its hub
constexpr float kCreepSpeed = 1.5f;       // ft/s, the last feet backing up
constexpr float kBackUpTarget = -5.0f;   // ft, front tires stop there backing up
constexpr float kBackUpSpeed = 10.0f;    // ft/s, backing up
constexpr float kMph = 1.4666667f;  // ft/s
constexpr float kStopped = 0.3f;         // ft/s
constexpr float kShiftGap = 0.5f;        // s, the least time between two upshifts
constexpr float kLaunchSpan = 0.3f;      // s after the launch: the clutch's hit
constexpr float kShiftShare = 0.97f;     // of the rev limiter: the latest a driver shifts


// The game's side of a car: its descriptor, input device and four tires.
using RaceGameCar = VykDynamicsTest::DescribedCar;

// Every beam crossing the simulator sends, by car, and which beams each car holds broken now.
class CrossingRecorder {
public:
    CrossingRecorder(const std::array<RaceGameCar*, kCars>& cars, RunResult& result)
        : _cars(cars), _result(result), _map(&VykEvent::rootEventMux(), this) {
        _map.addHandler(BeamCrossingMessage::kTypeName, &CrossingRecorder::onCrossing);
    }
    void onCrossing(VykEvent::Event* event) {
        const auto* message = static_cast<const BeamCrossingMessage*>(event);
        Crossing crossing;
        crossing.beamType = message->beamType;
        crossing.tireCode = message->tire != nullptr ? message->tire->getPositionCode() : 0;
        crossing.broken = message->broken != 0;
        crossing.time = message->time;
        crossing.direction = message->direction;
        for (int c = 0; c < kCars; ++c)
            if (message->car == _cars[std::size_t(c)])
                crossing.car = c;
        _result.sent.push_back(crossing);
        if (crossing.car < 0) {
            _result.foreign.push_back(crossing);
            return;
        }
        _result.cars[crossing.car].crossings.push_back(crossing);
        constexpr int kFrontBit = 4;  // of a tire's position code
        if (crossing.beamType >= 0 && crossing.beamType < TimingBeam::kTypeCount && (crossing.tireCode & kFrontBit) != 0)
            _held[crossing.car][std::size_t(crossing.beamType)] += crossing.broken ? 1 : -1;
    }
    // A front tire of the car holds the beam broken now (the staging lamps follow the front
    // tires, not the body's nose ahead of them).
    bool isBroken(int car, int type) const { return _held[car][std::size_t(type)] > 0; }

private:
    std::array<RaceGameCar*, kCars> _cars;
    RunResult& _result;
    int _held[kCars][TimingBeam::kTypeCount] = {};
    VykEvent::EventMap<CrossingRecorder> _map;
};

// One car's script (the table in quarter_mile_rig.h).
class ScriptedDriver {
public:
    ScriptedDriver(int car, bool lineLock, ShutDown shutDown, BaseCarVirtualInputDevice& device,
                   const PastFinish& pastFinish, const SteerInRun& steerInRun)
        : _car(car), _lineLock(lineLock), _shutDown(shutDown), _pastFinish(pastFinish), _steerInRun(steerInRun),
          _device(device) {}

    Phase phase() const { return _phase; }
    bool isStaged() const { return _phase == Phase::Staged; }
    // Writes this tick's channels from what a driver sees: the car's speed, gear and engine
    // speed, its beams, and the tree's green (`go`).
    void drive(float now, bool go, const CrossingRecorder& beams, DragRaceCar& car, CarRecord& record) {
        const VehicleSubSystems::Chassis& chassis = *car.getChassis();
        const float speed = car.worldVelocity()[1];  // ft/s down the strip
        const float inPhase = now - _phaseStart;
        const VehicleSubSystems::Engine* engine = chassis.getEngine();
        const VehicleSubSystems::Transmission* transmission = chassis.getTransmission();
        clearEdges();
        switch (_phase) {
        case Phase::Ignition:
            // The set-up leaves the engine running; a stopped one is started with one press.
            set(CarChannel::kBrake, 1.0f);
            if (inPhase < 0.5f * kTick && !running(engine))
                _device.getChannel(CarChannel::kIgnition).intValue = 1;
            if (running(engine) || inPhase >= kIgnitionWait)
                next(Phase::Gear, now);
            break;
        case Phase::Gear:
            // Up one press at a time, as the gear indicator shows, until first gear.
            set(CarChannel::kBrake, 1.0f);
            set(CarChannel::kClutch, 1.0f);
            if (_shiftPressed) {
                _device.getChannel(CarChannel::kUpshift).intValue = -1;
                _shiftPressed = false;
            } else if (transmission != nullptr && transmission->_currentGear < VehicleSubSystems::GEAR_FIRST &&
                       inPhase < kGearWait) {
                _device.getChannel(CarChannel::kUpshift).intValue = 1;
                _shiftPressed = true;
            } else {
                next(Phase::Burnout, now);
            }
            break;
        case Phase::Burnout:
            // The pro-stock car burns out on its line lock, let off should the lock let it roll
            // kBurnoutRoll; the top-fuel car's front brakes cannot hold it, so it burns out
            // rolling, through the beams and past the line.
            set(CarChannel::kBrake, 0.0f);
            set(CarChannel::kClutch, 0.0f);
            set(CarChannel::kAcceleration, 1.0f);
            _device.getChannel(CarChannel::kLineLock).intValue = rolling() ? 0 : 1;
            if (inPhase < 0.5f * kTick)
                _burnoutStart = frontY(chassis);
            if (rolling() ? inPhase >= kRollingBurnout
                          : inPhase >= kBurnout || frontY(chassis) - _burnoutStart >= kBurnoutRoll)
                next(Phase::Cool, now);
            break;
        case Phase::Cool:
            _device.getChannel(CarChannel::kLineLock).intValue = 0;
            set(CarChannel::kAcceleration, 0.0f);
            set(CarChannel::kBrake, 1.0f);
            if (std::fabs(speed) < kStopped || inPhase >= kStopWait)
                next(Phase::Reverse, now);
            break;
        case Phase::Reverse:
            // Clutch in and brake on, down one press at a time to reverse.
            set(CarChannel::kBrake, 1.0f);
            set(CarChannel::kClutch, 1.0f);
            if (shiftToward(VehicleSubSystems::GEAR_REVERSE, transmission, inPhase))
                next(rolling() ? Phase::BackUp : Phase::FirstGear, now);
            break;
        case Phase::BackUp:
            // On idle in reverse, the brake holding the speed, until the front tires are behind
            // the line again.
            backUp(frontY(chassis), speed);
            if ((frontY(chassis) <= kBackUpTarget && std::fabs(speed) < kStopped) || inPhase >= kBackUpWait)
                next(Phase::FirstGear, now);
            break;
        case Phase::FirstGear:
            set(CarChannel::kBrake, 1.0f);
            set(CarChannel::kAcceleration, 0.0f);
            set(CarChannel::kClutch, 1.0f);
            if (shiftToward(VehicleSubSystems::GEAR_FIRST, transmission, inPhase))
                next(Phase::Approach, now);
            break;
        case Phase::Approach:
        case Phase::Stage:
            // Rolling in on the burnout's way or the idle, braking toward the stage beam so as to
            // reach it at a walk; stopped (Staged) once a front tire breaks it.
            approach(frontY(chassis), speed);
            if (_phase == Phase::Approach && (beams.isBroken(_car, laneBeam(_car, 0)) || inPhase >= kApproachWait))
                next(Phase::Stage, now);
            else if (_phase == Phase::Stage && (beams.isBroken(_car, laneBeam(_car, 2)) || inPhase >= kStageWait))
                next(Phase::Staged, now);
            break;
        case Phase::Staged:
            // A line-locked car waits on its lock at full throttle, the engine on its staging
            // limiter, and leaves on the limiter (its automatic clutch engages as the lock lets
            // go under full torque).
            set(CarChannel::kAcceleration, rolling() ? 0.0f : 1.0f);
            set(CarChannel::kBrake, 1.0f);
            set(CarChannel::kClutch, 1.0f);
            _device.getChannel(CarChannel::kLineLock).intValue = rolling() ? 0 : 1;
            _green = _green || go;
            if (_green && (rolling() || (engine != nullptr && engine->revLimiterActive))) {
                record.launchTime = now;
                next(Phase::Run, now);
            }
            break;
        case Phase::Run:
            runTick(now, inPhase, engine, transmission, record);
            if (_steerInRun.steering != 0.0f)
                steerToward(_steerInRun.steering, sinceSteer(_steerInRun.atMph, speed >= _steerInRun.atMph * kMph, inPhase) -
                                                      _steerInRun.from,
                            _steerInRun.hold, _steerInRun.rate);
            if (firstBroken(record, laneBeam(_car, 16)) >= 0.0f || inPhase >= kRunWait) {
                record.finishTime = now;
                next(_pastFinish.given ? Phase::Beyond : Phase::Chute, now);
            }
            break;
        case Phase::Beyond: {
            set(CarChannel::kAcceleration, _pastFinish.throttle);
            set(CarChannel::kBrake, _pastFinish.brake);
            if (_pastFinish.chute)
                press(CarChannel::kParachute, inPhase);
            steerToward(_pastFinish.steering,
                        sinceSteer(_pastFinish.belowMph, speed < _pastFinish.belowMph * kMph, inPhase) -
                            _pastFinish.steerFrom,
                        _pastFinish.steerFor, _pastFinish.steerRate);
            if (inPhase >= _pastFinish.time)
                next(Phase::Done, now);
            break;
        }
        case Phase::Chute:
            set(CarChannel::kAcceleration, 0.0f);
            if (_shutDown == ShutDown::ChuteAndLightBrake) {
                set(CarChannel::kBrake, 0.3f);
                press(CarChannel::kParachute, inPhase);
                if (inPhase >= kChute)
                    next(Phase::Done, now);
                break;
            }
            set(CarChannel::kBrake, 1.0f);
            if (_shutDown == ShutDown::ChuteToAStop)
                press(CarChannel::kParachute, inPhase);
            set(CarChannel::kSteering, _shutDown == ShutDown::SteeredBrakesToAStop && inPhase < kSteeredStop ? 1.0f : 0.0f);
            if (std::fabs(speed) < kStopped && inPhase > kChute)
                next(Phase::Done, now);
            break;
        case Phase::Done:
            set(CarChannel::kAcceleration, 0.0f);
            set(CarChannel::kBrake, 1.0f);
            set(CarChannel::kSteering, 0.0f);
            break;
        }
        record.lastPhase = _phase;
    }

private:
    void runTick(float now, float inPhase, const VehicleSubSystems::Engine* engine,
                 const VehicleSubSystems::Transmission* transmission, CarRecord& record) {
        set(CarChannel::kAcceleration, 1.0f);
        set(CarChannel::kBrake, 0.0f);
        set(CarChannel::kClutch, 0.0f);
        _device.getChannel(CarChannel::kLineLock).intValue = 0;
        if (_shiftPressed) {
            _device.getChannel(CarChannel::kUpshift).intValue = -1;
            _shiftPressed = false;
            return;
        }
        // Up one gear at the shift light (or just short of the limiter, where the light sits above
        // it) while a higher gear exists, as a driver watching them.
        if (engine == nullptr || transmission == nullptr || inPhase < kShiftGap || now - _lastShift < kShiftGap)
            return;
        const bool higher = transmission->_currentGear >= VehicleSubSystems::GEAR_FIRST &&
                            transmission->_currentGear < transmission->_gearIndexMax;
        // (The run's limiter: a pro-stock clutch let go in a shift selects the staging limiter
        // for the moment.)
        const float shiftSpeed = std::min(engine->shiftLight, kShiftShare * engine->revLimiter);
        if (higher && engine->engineSpeed >= shiftSpeed) {
            _device.getChannel(CarChannel::kUpshift).intValue = 1;
            _shiftPressed = true;
            _lastShift = now;
            ++record.upshifts;
        }
    }
    // A car without a line lock rolls through its burnout and backs up behind the line.
    bool rolling() const { return !_lineLock; }
    // One shift press toward `gear` every other tick; true once there (or on the phase's
    // time-out).
    bool shiftToward(std::int32_t gear, const VehicleSubSystems::Transmission* transmission, float inPhase) {
        if (_shiftPressed) {
            _device.getChannel(_shiftChannel).intValue = -1;
            _shiftPressed = false;
            return false;
        }
        if (transmission == nullptr || transmission->_currentGear == gear || inPhase >= kGearWait)
            return true;
        _shiftChannel = transmission->_currentGear < gear ? CarChannel::kUpshift : CarChannel::kDownshift;
        _device.getChannel(_shiftChannel).intValue = 1;
        _shiftPressed = true;
        return false;
    }
    static bool running(const VehicleSubSystems::Engine* engine) {
        return engine != nullptr && engine->state == VehicleSubSystems::Engine::Running;
    }
    // Backing up on the idle: the brake holds the speed under one that falls to a creep at the
    // back-up mark and stops the car there.
    void backUp(float front, float speed) {
        const float toMark = front - kBackUpTarget;
        const float limit =
            toMark > 0.0f ? std::min(kBackUpSpeed, std::sqrt(2.0f * kApproachSlowing * toMark) + kCreepSpeed) : 0.0f;
        set(CarChannel::kAcceleration, 0.0f);
        set(CarChannel::kBrake, speed > 0.0f || toMark <= 0.0f ? 1.0f : std::clamp(-speed - limit, 0.0f, 1.0f));
        set(CarChannel::kClutch, 0.0f);
    }
    // The brake alone holds the approach under a speed that falls to kStageSpeed at the stage
    // beam: the pro-stock car rolls in on the way its burnout gave it (standing, it does not pull
    // away on part throttle, its engine staying near idle), and the top-fuel car's idle pulls it
    // along.
    void approach(float front, float speed) {
        const float toBeam = std::max(-kTireLead - front, 0.0f);
        const float target = std::sqrt(2.0f * kApproachSlowing * toBeam + kStageSpeed * kStageSpeed);
        set(CarChannel::kAcceleration, !rolling() && speed < kStageSpeed ? kCreepThrottle : 0.0f);
        set(CarChannel::kBrake, std::clamp(speed - target, 0.0f, 1.0f));
        set(CarChannel::kClutch, 0.0f);
    }
    static float frontY(const VehicleSubSystems::Chassis& chassis) {
        const VehicleSubSystems::Wheel* wheel = chassis.getWheel(WheelIndex::LeftFront);
        return wheel != nullptr ? wheel->_hubWorldPosition.y : 0.0f;
    }
    void set(std::int32_t channel, float value) { _device.getChannel(channel).floatValue = value; }
    // 1 on the phase's first tick, -1 on its second.
    void press(std::int32_t channel, float inPhase) {
        if (inPhase < 0.5f * kTick)
            _device.getChannel(channel).intValue = 1;
        else if (inPhase < 1.5f * kTick)
            _device.getChannel(channel).intValue = -1;
    }
    // The steering toward `steering` while `since` lies within [0, hold), else back toward 0, at
    // `rate` a second (0: at once).
    // s since the steering's start: the phase's time, or with a speed given (mph > 0) the time
    // since the first tick the car was `reached` it; far negative before that.
    float sinceSteer(float mph, bool reached, float inPhase) {
        if (!(mph > 0.0f))
            return inPhase;
        if (_steerStart < 0.0f && reached)
            _steerStart = inPhase;
        return _steerStart < 0.0f ? -1e9f : inPhase - _steerStart;
    }
    void steerToward(float steering, float since, float hold, float rate) {
        const float target = since >= 0.0f && since < hold ? steering : 0.0f;
        const float step = rate * kTick;
        _steering = rate > 0.0f ? std::clamp(target, _steering - step, _steering + step) : target;
        set(CarChannel::kSteering, _steering);
    }
    void clearEdges() {
        for (std::int32_t channel :
             {CarChannel::kIgnition, CarChannel::kUpshift, CarChannel::kDownshift, CarChannel::kParachute})
            _device.getChannel(channel).intValue = 0;
    }
    void next(Phase phase, float now) {
        _phase = phase;
        _phaseStart = now + kTick;  // the new phase starts with the next tick
        _steerStart = -1.0f;
    }

    int _car;
    bool _lineLock;
    ShutDown _shutDown;
    PastFinish _pastFinish;
    SteerInRun _steerInRun;
    float _steerStart = -1.0f;  // s into the phase the speed-triggered steering started
    float _steering = 0.0f;  // in the run or past the finish
    BaseCarVirtualInputDevice& _device;
    Phase _phase = Phase::Ignition;
    float _phaseStart = 0.0f;
    float _lastShift = -1.0f;
    float _burnoutStart = 0.0f;  // ft, the front hub's place down the strip
    bool _shiftPressed = false;
    bool _green = false;  // the tree has shown this car its green
    std::int32_t _shiftChannel = CarChannel::kUpshift;
};

// The drafting coordinator's view of the race: the two cars and the strip's course length, for
// the run's lifetime (nothing in the game installs one yet).
class RaceTraffic : public DraftingTraffic {
public:
    explicit RaceTraffic(std::vector<BaseCarInterface*> cars) : _cars(std::move(cars)) { install(this); }
    ~RaceTraffic() override { install(nullptr); }
    RaceTraffic(const RaceTraffic&) = delete;
    RaceTraffic& operator=(const RaceTraffic&) = delete;
    void getCars(std::vector<BaseCarInterface*>& cars) const override { cars = _cars; }
    bool getCourseLength(float& length) const override { return TrackTest::firstCourseLength(length); }

private:
    std::vector<BaseCarInterface*> _cars;
};

// The sample strip, with the starting grid's places for the cars.
class StripWorld {
public:
    // The strip's ground as the race loads it: its scene's surfaces tagged with the race's kinds,
    // its triangles the static geometry that the track's course and grid stand on and that the
    // cars' wheels probe.
    explicit StripWorld(VykResource::ResourceSubsystem& registry) {
        _surfaces.load(std::string());
        _scene = VykTrackBuilder::makeStripScene();
        _surfaces.attachToScene(_scene.Get());
        _staticGround.setStaticScene(_scene.Get());
        _inSubsystem.emplace(_staticGround);
        _strip.emplace(registry);
    }
    StripWorld(const StripWorld&) = delete;
    StripWorld& operator=(const StripWorld&) = delete;

    // Grid place n (0 pole): position and the game car's rotation.
    static void placeOnGrid(int n, RaceGameCar& car) {
        const VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
        const QmPoint3 point = track->getStartingGridPoint(n);
        const QmMatrix3x3 orientation = track->getStartingGridOrientation(n);
        const float position[3] = {point.x, point.y, point.z};
        car.setPosition(position);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                car.rotation.row(r)[c] = orientation.GetEntry(r, c);
    }

    // The collision analyzer holding the strip's scene, for the simulator: the cars' collision
    // bodies probe its triangles for the ground under their wheels.
    VykCollision::S2BCollisionAnalyzer& staticGround() { return _staticGround; }

private:
    VykTrack::SurfaceTypeResolver _surfaces;  // outlives the analyzer's triangles, which name its kinds
    QmRef<QmNode> _scene;
    VykCollision::S2BCollisionAnalyzer _staticGround;
    // Made in order after the ground and gone in reverse: the track first, then the analyzer.
    std::optional<TrackTest::AnalyzerInCollisionSubsystem> _inSubsystem;
    std::optional<TrackTest::SampleStripTrack> _strip;
};

// The working folder for the run's lifetime, with its logs folder as the game's has: the
// simulator opens the beam-crossing log there when it starts (beside the program otherwise).
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : _previous(fs::current_path()) {
        fs::create_directories(fs::path(folder) / "logs");
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path _previous;
};

float groundSpeed(const float* v) { return std::hypot(v[0], v[1]); }

constexpr float kTurningSpeed = 30.0f;  // ft/s: above it a front wheel on the ground keeps turning

// A front wheel on the ground turning at under half its tire's ground speed (a braked wheel
// locked where its tire would hold it near the slip it carries best). A wheel that has just come
// down (off the ground the tick before) is brought up to its spin in the next tick.
void watchFrontWheels(const DragRaceCar& car, CarRecord& record, std::array<bool, 2>& onGround) {
    for (int side = 0; side < 2; ++side) {
        const WheelIndex index = side == 0 ? WheelIndex::LeftFront : WheelIndex::RightFront;
        const VehicleSubSystems::Wheel* wheel = car.getChassis()->getWheel(index);
        const bool landed = wheel != nullptr && wheel->_inContact && !onGround[std::size_t(side)];
        onGround[std::size_t(side)] = wheel != nullptr && wheel->_inContact;
        if (wheel == nullptr || !wheel->_inContact || landed || wheel->_tire.v <= kTurningSpeed)
            continue;
        const float turning = wheel->_spinRate * wheel->_tire.getRollingRadius();
        if (turning < 0.5f * wheel->_tire.v && ++record.frontLocked == 1)
            record.firstFrontLocked = "front wheel " + std::to_string(static_cast<int>(index)) + " turning at " +
                                      std::to_string(turning) + " ft/s on ground passing at " +
                                      std::to_string(wheel->_tire.v) + " ft/s";
    }
}

// What the car did this tick past its finish, until its driver's script is done: its uprightness,
// its path over the ground against its ground speed integrated, its speed and its front wheels.
void recordPastFinish(DragRaceCar& car, CarRecord& record, std::array<float, 3>& last, std::vector<float>& pathAt,
                      std::vector<float>& integralAt, std::size_t lagTicks, std::array<bool, 2>& frontOnGround) {
    const float* place = car.pose().row(3);
    const float* v = car.worldVelocity();
    if (record.finishTime >= 0.0f && record.lastPhase != Phase::Done) {
        record.lowestUpright = std::min(record.lowestUpright, car.pose().m[2][2]);
        record.travelled += std::hypot(place[0] - last[0], place[1] - last[1]);
        record.speedIntegral += 0.5f * (last[2] + groundSpeed(v)) * kTick;
        pathAt.push_back(record.travelled);
        integralAt.push_back(record.speedIntegral);
        if (pathAt.size() > lagTicks) {
            const std::size_t from = pathAt.size() - 1 - lagTicks;
            record.worstDistanceLag =
                std::max(record.worstDistanceLag,
                         (integralAt.back() - integralAt[from]) - (pathAt.back() - pathAt[from]));
        }
        const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        record.peakSpeedBeyond = std::max(record.peakSpeedBeyond, speed);
        const VykMath::Matrix4x3& pose = car.pose();
        for (int i = 0; i < Car::kContactPoints; ++i) {
            const QmPoint3& p = car.getContactSegment(i).getHead();
            const float x = p.x * pose.m[0][0] + p.y * pose.m[1][0] + p.z * pose.m[2][0] + place[0];
            record.furthestRight = std::max(record.furthestRight, x);
        }
        record.speedsBeyond.push_back(speed);
        watchFrontWheels(car, record, frontOnGround);
    }
    last = {place[0], place[1], groundSpeed(v)};
}

void race(const RunOptions& options, RunResult& result) {
    VykDynamicsTest::SampleDynamics sample;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    VykDynamicsTest::ClockFixture clocks;  // outlives the descriptors, which read it on release
    StripWorld world(*registry);

    // The race set-up: the factory and the twenty beams.
    DragRaceCarFactory::select(DragRaceCarFactory::kKind);
    struct Release {
        ~Release() { DragRaceCarFactory::release(); }  // and with it the beams
    } release;
    createRaceTimingBeams();

    std::array<RaceGameCar, kCars> games;
    std::array<QmRef<QmNode>, kCars> sceneNodes;
    std::array<std::unique_ptr<BaseCarVirtualInputDevice>, kCars> devices;
    std::array<std::unique_ptr<VykDynamicsTest::SampleCarFile>, kCars> carFiles;
    for (int c = 0; c < kCars; ++c) {
        const ClassInfo& info = classInfo(options.classes[c]);
        carFiles[std::size_t(c)] = std::make_unique<VykDynamicsTest::SampleCarFile>(info.file);
        devices[std::size_t(c)] = std::make_unique<BaseCarVirtualInputDevice>("Car", CarChannel::kCount);
        RaceGameCar& game = games[std::size_t(c)];
        carFiles[std::size_t(c)]->describe(game, devices[std::size_t(c)].get());
        game.lane = c;
        game.setLoggerFileNames(kLogNames[c], kClassNames[c], false);
        StripWorld::placeOnGrid(c, game);
        if (options.carsMeet) {
            sceneNodes[std::size_t(c)] = new QmNode;
            game.sceneNode = sceneNodes[std::size_t(c)];
        }
        result.cars[c].descriptor = info.file;
    }

    RaceTraffic traffic({&games[0], &games[1]});
    VehicleDynamicsSimulator simulator(&clocks.master);
    simulator.setCollisionAnalyzer(&world.staticGround());
    struct Remove {
        VehicleDynamicsSimulator& simulator;
        std::array<RaceGameCar, kCars>& games;
        // Removing a car ends its motion, which writes its user log.
        ~Remove() {
            for (RaceGameCar& game : games)
                simulator.removeVehicle(&game);
        }
    } remove{simulator, games};
    std::array<DragRaceCar*, kCars> cars{};
    for (int c = 0; c < kCars; ++c) {
        simulator.addVehicle(&games[std::size_t(c)], classInfo(options.classes[c]).model, false,
                             DragRaceCarFactory::kFullMotion, false, false);
        cars[std::size_t(c)] = dynamic_cast<DragRaceCar*>(simulator.findVehicle(&games[std::size_t(c)]));
        if (cars[std::size_t(c)] == nullptr || cars[std::size_t(c)]->getChassis() == nullptr)
            throw VykError::Error("the factory made no drag car", "QuarterMile", "race");
    }
    simulator.start();

    std::array<RaceGameCar*, kCars> gamePointers{&games[0], &games[1]};
    CrossingRecorder beams(gamePointers, result);
    std::array<ScriptedDriver, kCars> drivers{
        ScriptedDriver(0, classInfo(options.classes[0]).lineLock, options.shutDown, *devices[0], options.pastFinish[0],
                       options.steerInRun[0]),
        ScriptedDriver(1, classInfo(options.classes[1]).lineLock, options.shutDown, *devices[1], options.pastFinish[1],
                       options.steerInRun[1])};
    // Past the finish: each car's place and ground speed on the tick before, and the path and
    // the integrated speed of every tick since its finish (to compare them over half a second).
    constexpr std::size_t kLagTicks = 30;
    std::array<std::array<float, 3>, kCars> lastPlace{};
    std::array<std::vector<float>, kCars> pathAt, integralAt;
    std::array<std::array<bool, 2>, kCars> frontOnGround{};  // each front wheel, the tick before
    float stagedAt = -1.0f;
    std::vector<float> tick;
    for (int t = 0; t < options.maxTicks; ++t) {
        const float now = static_cast<float>(t) * kTick;
        // The tree: green kTree after both cars staged.
        const bool bothStaged = drivers[0].isStaged() && drivers[1].isStaged();
        if (bothStaged && stagedAt < 0.0f)
            stagedAt = now;
        const bool go = bothStaged && now - stagedAt >= kTree;
        bool done = true;
        for (int c = 0; c < kCars; ++c) {
            drivers[std::size_t(c)].drive(now, go, beams, *cars[std::size_t(c)], result.cars[c]);
            done = done && drivers[std::size_t(c)].phase() == Phase::Done;
        }
        if (done)
            break;
        clocks.advance(kTick);
        simulator.step(1);
        if (options.collisionPass)
            world.staticGround().analyze();
        simulator.step(2);
        tick.clear();
        for (int c = 0; c < kCars; ++c) {
            DragRaceCar& car = *cars[std::size_t(c)];
            const std::size_t before = tick.size();
            VykDynamicsTest::appendCarState(car, tick);
            CarRecord& record = result.cars[c];
            record.trace.insert(record.trace.end(), tick.begin() + std::ptrdiff_t(before), tick.end());
            if (record.launchTime >= 0.0f)
                for (int w = 0; w < Car::kCarWheels; ++w)
                    record.lowestWheelLoad = std::min(record.lowestWheelLoad, car.parts().getWheel(w)->getNormalForce());
            // Nose-up pitch: the body's forward axis (row 1) rising out of the ground plane.
            record.largestPitch = std::max(record.largestPitch, std::asin(std::clamp(car.pose().row(1)[2], -1.0f, 1.0f)));
            // The lock-up fraction as the clutch's weights coefficient carries it (read, not
            // asked: asking moves the schedule's index).
            if (const auto* clutch = dynamic_cast<const VehicleSubSystems::TopFuelClutch*>(car.getChassis()->getClutch());
                clutch != nullptr && clutch->_torqueWeightsSecondary > 0.0f)
                record.largestLockup =
                    std::max(record.largestLockup, (clutch->_weightsCoefficient - clutch->_torqueWeightsPrimary) /
                                                       clutch->_torqueWeightsSecondary);
            if (const VehicleSubSystems::Engine* engine = car.getChassis()->getEngine()) {
                result.cars[c].peakEngineSpeed = std::max(result.cars[c].peakEngineSpeed, engine->engineSpeed);
                if (record.launchTime >= 0.0f && now - record.launchTime < kLaunchSpan)
                    record.launchPeakEngineSpeed = std::max(record.launchPeakEngineSpeed, engine->engineSpeed);
                record.shiftLight = engine->shiftLight;
                result.cars[c].revLimiter = std::max(result.cars[c].revLimiter, engine->selectedRevLimiter());
            }
            result.cars[c].endY = car.pose().row(3)[1];
            if (options.afterTick)
                options.afterTick(c, drivers[std::size_t(c)].phase(), car);
            const float* v = car.worldVelocity();
            result.cars[c].peakSpeed =
                std::max(result.cars[c].peakSpeed, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
            if (VehicleSubSystems::Aerodynamics* aero = car.getChassis()->getAerodynamics())
                result.cars[c].chuteAsked = aero->getParachute(0).isDeployRequested();
            recordPastFinish(car, record, lastPlace[std::size_t(c)], pathAt[std::size_t(c)],
                             integralAt[std::size_t(c)], kLagTicks, frontOnGround[std::size_t(c)]);
            if (t == 0) {
                result.cars[c].startY = result.cars[c].endY;
                result.cars[c].distanceOffset = games[std::size_t(c)].getDistanceOffset();
            }
        }
        result.trace.insert(result.trace.end(), tick.begin(), tick.end());
        result.ticks = t + 1;
    }
    simulator.stop();
}

} // namespace

RunResult runQuarterMile(const RunOptions& options) {
    RunResult result;
    try {
        WorkingFolder folder(options.folder);
        // The run draws from the shared generators (steering dispersion, cylinder thresholds,
        // logger keys, chute failures): every run starts them from the same state.
        VykMath::crtSrand(1);
        VykMath::PseudoRandomNumber::reseed(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
        std::optional<VykDynamicsTest::PreparedStrip> prepared;
        if (options.preparedStrip)
            prepared.emplace();
        race(options, result);
        result.beamsLeft = TimingBeam::getBeamCount();
    } catch (const VykError::Error& error) {
        result.thrown = "Error: " + error.getDescription();
    } catch (const std::exception& error) {
        result.thrown = std::string("exception: ") + error.what();
    }
    return result;
}

const char* className(CarClass carClass) {
    switch (carClass) {
    case CarClass::ProStockCar: return "pro stock car";
    case CarClass::ProStockTruck: return "pro stock truck";
    case CarClass::FunnyCar: return "funny car";
    case CarClass::TopFuel: return "top fuel";
    }
    return "?";
}

const ClassInfo& classInfo(CarClass carClass) {
    static const ClassInfo kInfo[] = {
        {"cars\\ProStockCar\\ProStockCar.car", DRProStockCar::kDynamicsModel, true},
        {"cars\\ProStockTruck\\ProStockTruck.car", DRProStockCar::kDynamicsModel, true},
        {"cars\\FunnyCar\\FunnyCar.car", DRNoSpringDampersCar::kDynamicsModel, false},
        {"cars\\Dragster\\Dragster.car", DRNoSpringDampersCar::kDynamicsModel, false}};
    return kInfo[static_cast<int>(carClass)];
}

std::uint64_t traceHash(const std::vector<float>& trace) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(trace.data());
    for (std::size_t i = 0; i < trace.size() * sizeof(float); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

float firstBroken(const CarRecord& car, int beamType) {
    for (const Crossing& crossing : car.crossings)
        if (crossing.beamType == beamType && crossing.broken)
            return crossing.time;
    return -1.0f;
}

float frontTireLeaves(const CarRecord& car, int beamType, float after) {
    constexpr int kFrontBit = 4;  // of a tire's position code
    for (const Crossing& crossing : car.crossings)
        if (crossing.beamType == beamType && !crossing.broken && (crossing.tireCode & kFrontBit) != 0 &&
            crossing.time > after)
            return crossing.time;
    return -1.0f;
}

} // namespace QuarterMile
