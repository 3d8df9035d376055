#pragma once
// The headless quarter mile: the sample strip built from the track builder's content over flat
// ground, the race set-up's twenty timing beams, and two drag cars made by the drag-race vehicle
// factory with the full car motion (a pro-stock car in the left lane, a top-fuel car in the
// right), placed on the strip's starting grid behind the start line. A scripted driver works each
// car's virtual input device at 60 ticks a second through ignition, the burnout (the pro-stock
// car's on the line lock; the top-fuel car's rolling, past the line, then backed up behind it, as
// its front brakes cannot hold it), the roll into pre-stage and stage on the front tires, the
// launch, the shifts and the chute. The run records the top-fuel clutch's lock-up and every
// beam crossing the simulator sends, each tick's simulated state, the engine's top speed, and
// leaves the user logs the car motions write at teardown in the working folder's logs folder.
//
// Scripted driver, per car (ticks of 1/60 s; a phase that waits for the car also ends on its
// time-out, so a car that cannot drive still finishes the script):
//
//   phase     channels written every tick                          ends when
//   Ignition  brake 1; ignition 1 on the first tick when the engine   the engine runs, or 0.5 s
//             is not running (the set-up leaves it running)
//   Gear      clutch pedal 1, brake 1; upshift 1, -1 while below    first gear, or 0.25 s
//             first gear
//   Burnout   throttle 1, clutch pedal 0; line lock 1 (pro stock    pro stock: 0.75 s, or the car
//             car and truck) or 0 (funny car, top fuel)             rolled 5 ft; rolling: 0.6 s
//   Cool      line lock 0, throttle 0, brake 1                      stopped (0.3 ft/s), or 2 s
//   -- every driver selects reverse after the burnout (which readies the automatic clutches
//      for the launch: reverse blocks the pro-stock clutch's second burn-out):
//   Reverse   clutch pedal 1, brake 1; downshift 1, -1 until        reverse gear, or 0.25 s
//             reverse gear
//   -- rolling burnout only, backing up when stopped past -5 ft:
//   BackUp    throttle 0 (the idle backs it), clutch pedal 0;       front tires at -5 ft and stopped,
//             brake holds under 10 ft/s, falling as 15 ft/s² to     or 6 s
//             1.5 ft/s at -5 ft, then 1
//   FirstGear clutch pedal 1, brake 1; upshift 1, -1 until first    first gear, or 0.25 s
//   -- both:
//   Approach  throttle 0 (pro stock: 0.3 under 3 ft/s, creeping   a front tire breaks the own
//             from where it burnt out in place), clutch pedal 0;    pre-stage beam, or 12 s
//             brake holds under a speed falling as 15 ft/s² to
//             3 ft/s where a front tire breaks the stage beam (hub
//             0.7 ft short of it)
//   Stage     as Approach                                           a front tire breaks the own stage
//                                                                   beam, or 2 s
//   Staged    brake 1, clutch pedal 1; rolling: throttle 0; pro     both cars staged, then 0.4 s (pro
//             stock: throttle 1 on line lock 1, the engine on its   stock: then the first tick the
//             staging limiter                                       engine's limiter cuts)
//   Run       throttle 1, brake 0, clutch pedal 0, line lock 0;     own 1320 ft beam broken, or 10.5 s
//             upshift 1, -1 at the shift light or 97 % of the
//             run's rev limiter, the lower, while a higher gear
//             exists, 0.5 s apart; steering as the options' steer
//             in the run gives (else 0)
//   Chute     throttle 0, parachute 1 on the first tick, brake 0.3 0.25 s
//   -- or, with the options' shut-down to a stop (ShutDown::ChuteToAStop, BrakesToAStop or
//      SteeredBrakesToAStop):
//   Chute     throttle 0, brake 1; parachute 1 on the first tick    stopped (kStopped), or 25 s
//             (ChuteToAStop only); steering 1 (full right) for
//             the first 2 s (SteeredBrakesToAStop only)
//   -- or, for a car given a drive past the finish (RunOptions::pastFinish), in place of Chute:
//   Beyond    throttle and brake as given; parachute 1 on the       its time
//             first tick when the chute is given; steering as
//             given from a time after the finish for a while
//
// The run ends when both scripts are done, or after 25 s of simulated time (or the options'
// shorter limit).
//
// Edge channels (ignition, upshift, downshift, parachute) carry 1 on the tick of the press, -1 on the tick
// of the release and 0 otherwise; line lock is a switch held at 1.

#include "dynamics/vehicle/timing_beam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VykDynamics {
class DragRaceCar;
}

namespace QuarterMile {

constexpr float kTick = 1.0f / 60.0f;  // s
constexpr int kCars = 2;               // 0: the left lane's car; 1: the right lane's

// The sample classes: car file, dynamics model, and how its driver burns out (a line-locked car
// stands on its front brakes; the others roll through the beams and back up behind the line).
enum class CarClass { ProStockCar, ProStockTruck, FunnyCar, TopFuel };
struct ClassInfo {
    const char* file;
    std::int32_t model;
    bool lineLock;
};
const ClassInfo& classInfo(CarClass carClass);
// The class's name as the tests' messages print it ("top fuel").
const char* className(CarClass carClass);

enum class Phase {
    Ignition, Gear, Burnout, Cool, Reverse, BackUp, FirstGear, Approach, Stage, Staged, Run, Chute, Beyond, Done
};

// One crossing as the simulator sent it.
struct Crossing {
    int car = -1;  // index of the car in the run; -1 for a car of no run
    int beamType = 0;
    int tireCode = 0;  // the tire's position code (5 LF, 6 RF, 9 LR, 10 RR); 0 for the body
    bool broken = false;
    float time = 0.0f;  // s
    int direction = 0;
};

struct CarRecord {
    std::string descriptor;             // the car file
    std::vector<Crossing> crossings;    // in the order sent
    float launchTime = -1.0f;           // s, the tick the driver launched
    float peakEngineSpeed = 0.0f;       // rpm
    float launchPeakEngineSpeed = 0.0f; // rpm, the highest in the first 0.3 s after the launch
    float shiftLight = 0.0f;            // rpm, the engine's shift light
    float peakSpeed = 0.0f;             // ft/s, the length of the world velocity
    float revLimiter = 0.0f;            // rpm, the highest limiter the engine selected in the run
    float startY = 0.0f;                // ft, down the strip after the first tick
    float distanceOffset = 0.0f;        // ft, the game car's: front tires ahead of the body's place
    float endY = 0.0f;                  // ft, down the strip at the end
    Phase lastPhase = Phase::Ignition;  // where the script got to
    int upshifts = 0;
    bool chuteAsked = false;            // the car's chute was asked to deploy
    std::vector<float> trace;           // every tick's state of this car (car_state_trace.h)
    float lowestWheelLoad = 1e9f;       // lb, the least normal force on any wheel after launch
    float largestPitch = 0.0f;          // rad, the body's largest nose-up pitch over the run
    float largestLockup = 0.0f;         // the top-fuel clutch's largest lock-up fraction (0 for others)
    // Past the finish (from the tick the driver left the Run phase until its script is done):
    float finishTime = -1.0f;           // s, the tick the driver saw the finish
    float lowestUpright = 1.0f;         // the lowest z of the body's up axis (1 upright, 0 on its side)
    float travelled = 0.0f;             // ft, the path of the body's place over the ground
    float speedIntegral = 0.0f;         // ft, the ground speed (world velocity across the ground)
                                        // integrated over the ticks (trapezoids)
    float worstDistanceLag = 0.0f;      // ft, the most the path fell short of the integrated speed
                                        // over any half second
    float peakSpeedBeyond = 0.0f;       // ft/s, the length of the world velocity
    std::vector<float> speedsBeyond;    // ft/s, each tick's length of the world velocity
    float furthestRight = -1e9f;        // ft, the furthest any probe point of the body (wheels,
                                        // corners, roof) came right of the strip's centre line,
                                        // toward the right wall (unbroken past the finish)
    int frontLocked = 0;                // front wheel ticks on the ground turning at under half
                                        // their tire's ground speed while that is above 30 ft/s
    std::string firstFrontLocked;       // the first of them
};

// What a car's driver does past the finish instead of lifting and pulling the chute.
struct PastFinish {
    bool given = false;     // false: the chute as usual
    float throttle = 1.0f;  // held
    float steering = 0.0f;  // -1 full left .. 1 full right
    float steerFrom = 0.0f; // s after the finish
    float steerFor = 0.0f;  // s
    float steerRate = 3.0f; // 1/s, the steering's ramp toward and back from its value, as the
                            // keyboard's (0: at once)
    float time = 3.0f;      // s, the whole drive past the finish
    float brake = 0.0f;     // held
    bool chute = false;     // pulled on the first tick past the finish
    float belowMph = 0.0f;  // > 0: steerFrom counts from the tick the car first runs slower than this
};

// Steering worked during the run itself, on full throttle, as a player at the keys may: from a
// time after the launch for a while, ramped at the keyboard's rate.
struct SteerInRun {
    float steering = 0.0f;  // -1 full left .. 1 full right; 0: not steered
    float from = 0.0f;      // s after the launch
    float hold = 0.0f;      // s
    float rate = 3.0f;      // 1/s, as PastFinish::steerRate
    float atMph = 0.0f;     // > 0: `from` counts from the tick the car first reaches this speed
};

constexpr int kMaxTicks = 1500;  // 25 s: staging, backing up and a slow pro-stock run

// What the drivers do past the finish line: the chute and a light brake for a quarter second
// (the pinned races), or a full brake to a stop with the chute out or on the brakes alone, the
// car steered hard right for its first two seconds or not.
enum class ShutDown { ChuteAndLightBrake, ChuteToAStop, BrakesToAStop, SteeredBrakesToAStop };

struct RunOptions {
    std::string folder;         // working folder of the run: its logs folder receives the logs
    int maxTicks = kMaxTicks;   // the run stops here at the latest
    CarClass classes[kCars] = {CarClass::ProStockCar, CarClass::TopFuel};  // left lane, right lane
    ShutDown shutDown = ShutDown::ChuteAndLightBrake;
    // Called after every simulated tick for each car, with the script's phase it drove in.
    std::function<void(int car, Phase phase, VykDynamics::DragRaceCar& state)> afterTick = nullptr;
    PastFinish pastFinish[kCars] = {};  // none given: each lifts and pulls the chute
    SteerInRun steerInRun[kCars] = {};  // none given: each runs straight
    // The static scene's collision pass between the simulator's two steps of each tick, as the
    // game runs it: the cars strike the strip's walls.
    bool collisionPass = false;
    // Each car given a scene node, as the game's cars have: their collision bodies then meet each
    // other in the collision pass, as well as the walls.
    bool carsMeet = false;
    // The strip's prepared surface as a race lays it down (its grip, about twice the bare
    // surface's at the line), where the pinned runs drive on the bare surface.
    bool preparedStrip = false;
};

struct RunResult {
    std::string thrown = "(nothing thrown)";  // what the run threw, if anything
    CarRecord cars[kCars];
    std::vector<Crossing> sent;     // every crossing of the run in the order the simulator sent them
    std::vector<Crossing> foreign;  // crossings the simulator attributed to no car of the run
    std::vector<float> trace;    // every tick's state of both cars
    int ticks = 0;
    int beamsLeft = -1;  // timing beams registered after the race was torn down
};

// The user log file name each car's game car gives (the pro-stock car is the local human's;
// the top-fuel car names a file of its own so the run leaves both class sets).
inline const char* const kLogNames[kCars] = {"TM_User.tmf", "TM_Rival.tmf"};
inline const char* const kClassNames[kCars] = {"ProStock", "TopFuel"};
// The FNV-1a hash of a state trace's bytes: a run's results pinned in one number.
std::uint64_t traceHash(const std::vector<float>& trace);

// Beam types of each car's lane: even types are the left lane's.
inline int laneBeam(int car, int leftType) { return leftType + car; }

// Runs the race once in options.folder (made the working folder for the run). Never throws:
// whatever the run threw is in the result.
RunResult runQuarterMile(const RunOptions& options);

// The first time the car broke a beam of that type; negative when it never did.
float firstBroken(const CarRecord& car, int beamType);
// The first reconnection of that type by a front tire after time `after` (the front tires
// leaving the stage beam start the elapsed time); negative when none.
float frontTireLeaves(const CarRecord& car, int beamType, float after);

} // namespace QuarterMile
