// Whole races on real cars through race control, headless (car_race_fixture.h): the local
// novice's car and a computer competitor's, both driven by the computer drivers, with their tow
// trucks. Both cars stage, the drivers leave within their reaction windows after the ambers,
// every line times them, the marshal names the winner, and the race logs the slips and the
// points; the left car's recording of the race, written, read and played back, puts a car where
// it was. Variants: both cars on their crew chiefs' tunes still stage and are timed; a driver
// made to leave on the ambers fouls and loses; a car running over the centre line is
// disqualified and loses.
#include "car_race_fixture.h"

#include "cardata/tuning_descriptor.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/timing_beam.h"
#include "files/file.h"
#include "game/ai/ai_crew_chief.h"
#include "game/race/race_screens.h"
#include "support/test_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace CarRaceTest {

namespace {

std::string golden(const char* name) {
    const auto bytes = VykTest::readFixture(std::string("race/") + name);
    return std::string(bytes.begin(), bytes.end());
}

constexpr float kReactionLow = 0.14f;   // s, the computer driver's reaction window after the ambers
constexpr float kReactionHigh = 0.24f;
// The driver sees the ambers the tick after the tree lights them (race control copies the lamps
// into the cars after the drivers' tick), and launches on the first tick past its delay.
constexpr float kSeenLate = 2.0f * kTick;
constexpr float kAim = 0.02f;  // rad, toward the right lane
constexpr float kRigElapsed = 6.95f;  // s, the sample pro-stock car's quarter mile on the rig

} // namespace

class CarRace : public CarRaceFixture {
protected:
    void SetUp() override {
        CarRaceFixture::SetUp();
        player = enter("Tessa North", 0, false, 1).competitor;
        rival = enter("Rook Adair", 1, true, 2).competitor;
        makeSeason();
    }
    // The rival ran its run clear of a car put out: it is timed within a pro stock's run and wins.
    void expectTheRivalTimedAndTheWinner() {
        const VykVORNX::TimeSlip* b = rival->getCurrentTimeSlip();
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->elapsedTime, VykVORNX::INVALID_TIME);
        EXPECT_LT(b->elapsedTime, 7.5f);
        EXPECT_EQ(race->getWinner(), rival);
        EXPECT_FALSE(player->getCurrentTimeSlip()->won);
    }
    // The player's time slip of a race on the car file's tune with these parameters moved to
    // these steps (the player's own tune at Professional); then a new race from the same start.
    VykVORNX::TimeSlip playersSlipOnTheTune(std::vector<std::pair<const char*, int>> steps);
    // The player's car is set down at its ignition spot aimed kAim toward the right lane; the
    // car, for the checks.
    VORNCar* aimPlayerTowardTheRightLane() {
        VORNCar::TrackPlacement place = VORNCar::trackPlacement();
        VORNCar* aimed = player->getRaceCar();
        VORNCar::trackPlacement() = [place, aimed](const VORNCar& car, int placement, int index, float* position,
                                                   float& heading, VORNCar::PathPoint*& point, float& distance) {
            const bool placed = place(car, placement, index, position, heading, point, distance);
            if (placed && &car == aimed)
                heading += kAim;
            return placed;
        };
        return aimed;
    }
    Competitor* player = nullptr;
    Competitor* rival = nullptr;
};

TEST_F(CarRace, TwoComputerDrivenCarsStageLaunchOnTheTreeAreTimedJudgedAndLogged) {
    float overAt = -1.0f;  // s, race clock: the race first over
    const RunRecord r = runRace([&](int) {
        if (overAt < 0.0f && race != nullptr && race->isOver())
            overAt = raceClock->getElapsed();
    });
    ASSERT_TRUE(r.closed) << "after " << r.ticks << " ticks";
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        EXPECT_TRUE(r.staged[lane]);
        ASSERT_GT(r.ambersAt[lane], 0.0f);
        ASSERT_GT(r.holdAt[lane], 0.0f);
        ASSERT_GT(r.launchAt[lane], 0.0f);
        // The driver times its reaction from the ambers, or from when it has staged its car if
        // the tree lit them while it was still rolling in.
        const float reaction = r.launchAt[lane] - std::max(r.ambersAt[lane], r.holdAt[lane]);
        EXPECT_GE(reaction, kReactionLow);
        EXPECT_LE(reaction, kReactionHigh + kSeenLate);
        // The slip's reaction runs to the car leaving the stage beam, after the green.
        const VykVORNX::TimeSlip* slip = race->getCompetitor(lane)->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        EXPECT_GE(slip->reactionTime, 0.4f);
        EXPECT_NEAR(slip->reactionTime, r.leftBeamAt[lane] - r.ambersAt[lane], 0.1f);
        EXPECT_LT(0.0f, slip->time60);
        EXPECT_LT(slip->time60, slip->time330);
        EXPECT_LT(slip->time330, slip->time660);
        EXPECT_LT(slip->time660, slip->time1000);
        EXPECT_LT(slip->time1000, slip->elapsedTime);
        EXPECT_GT(slip->speed, 150.0f);
        EXPECT_LT(slip->speed, 250.0f);
        EXPECT_EQ(slip->foulTime, VykVORNX::INVALID_TIME);
    }
    ASSERT_NE(race->getWinner(), nullptr);
    // The first across the line wins: the lower reaction plus elapsed time.
    const VykVORNX::TimeSlip* a = player->getCurrentTimeSlip();
    const VykVORNX::TimeSlip* b = rival->getCurrentTimeSlip();
    EXPECT_EQ(race->getWinner(), a->reactionTime + a->elapsedTime < b->reactionTime + b->elapsedTime ? player : rival);
    EXPECT_TRUE(race->getWinner()->getCurrentTimeSlip()->won);
    // The run ends as the cars take the turn-off, still rolling: race control waits only for a
    // car faster than the turn-off pace. (Waiting for cars under 5 ft/s, a clean run's slip came
    // 12 s later, the cars crawling to a stop on the return road.)
    float lastExit = -1.0f;
    for (const VORNXMessage& m : messages.messages)
        if (m.type == RM::LINE_CROSSING && m.code == RM::TRACK_EXIT)
            lastExit = std::max(lastExit, m.time);
    ASSERT_GT(lastExit, 0.0f) << "both cars took the turn-off";
    ASSERT_GT(overAt, 0.0f);
    EXPECT_LT(overAt - lastExit, 1.0f) << "the race waited for the cars to stop";
    EXPECT_EQ(read("logs/TimeSlip.txt"), golden("car_race_timeslip.txt"));
    EXPECT_EQ(read("Points.txt"), golden("car_race_points.txt"));

    // The left car's recording of the whole race, written to a file, read back and played on
    // another car, puts that car where the left car was at every recorded tick.
    ASSERT_GT(r.leftTrail.size(), 1000u);
    VykReplay::ReplayBuffer* recorded = player->getRaceCar()->getReplayBuffer();
    ASSERT_NE(recorded, nullptr);
    {
        VykFile::File out("race.rpl");
        ASSERT_TRUE(out.open(VykFile::File::kReadWriteBinary));
        EXPECT_EQ(recorded->write(out), int(recorded->getPackets().size()));
    }
    auto loaded = std::make_unique<VykReplay::ReplayBuffer>(VykVORNX::GameReplayRecorder::kCapacity);
    {
        VykFile::File in("race.rpl");
        ASSERT_TRUE(in.open(VykFile::File::kReadBinary));
        EXPECT_EQ(loaded->read(in), int(recorded->getPackets().size()));
    }
    VORNCar replayed(carFile->tunable(), "", 1, nullptr);
    replayed.setClock(raceClock);
    replayed.findSceneNodes();
    ASSERT_TRUE(replayed.getReplayRecorder()->attachBuffer(std::move(loaded)));
    int checked = 0;
    for (std::size_t i = 0; i < r.leftTrail.size(); i += 7) {
        const auto& [time, place] = r.leftTrail[i];
        ASSERT_FALSE(replayed.replayStep(time, true)) << time;
        EXPECT_NEAR(replayed.getPositionX(), place[0], 1e-4f) << time;
        EXPECT_NEAR(replayed.getPositionY(), place[1], 1e-4f) << time;
        EXPECT_NEAR(replayed.getPositionZ(), place[2], 1e-4f) << time;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// The tuning hub's part in a race below the top skill: the player's crew chief builds the tune
// that goes on the player's car as it is sent to its lane.
class CrewChiefTuningHub : public VykTest::QuietRaceScreens {
public:
    void applyTuningToPlayerVehicle() override {
        Competitor* local = Competitor::findLocalCompetitor();
        VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
        VykAi::AiCrewChief chief(0.5f);
        chief.setRandomise(false);
        std::unique_ptr<VykResource::TuningDescriptor> tune(chief.buildTuning(car, 2, false));
        if (car != nullptr && tune != nullptr) {
            car->applyTuning(tune.get());
            ++applied;
        }
    }
    int applied = 0;
};

TEST_F(CarRace, BothCarsOnTheirCrewChiefsTunesStageLaunchAndAreTimed) {
    CrewChiefTuningHub hub;
    VykVORNX::RaceScreens::install(&hub);
    const RunRecord r = runRace();
    VykVORNX::RaceScreens::install(&quietScreens.screens);  // the fixture's own again
    ASSERT_TRUE(r.closed);
    EXPECT_EQ(hub.applied, 1);
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
    for (Competitor* c : {player, rival}) {
        SCOPED_TRACE(c->getName());
        // Each car holds its crew chief's tune: the base set-up's wheelie bar at its last step,
        // where the car file has it at its middle one.
        const VykResource::TuningParameter* bar = c->getRaceCar()->getTuning()->getParameter("wheelieBarHeight");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getStep(), bar->getSteps() - 1);
        EXPECT_NEAR(c->getRaceCar()->getCarDescriptor()->getCarData().suspensionSet.heightAboveGround, 0.6f, 1e-6f);
        const VykVORNX::TimeSlip* slip = c->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        EXPECT_NE(slip->elapsedTime, VykVORNX::INVALID_TIME);
        EXPECT_NE(slip->reactionTime, VykVORNX::INVALID_TIME);
        EXPECT_LT(0.0f, slip->time60);
        EXPECT_LT(slip->time1000, slip->elapsedTime);
        EXPECT_GT(slip->speed, 150.0f);
        EXPECT_EQ(slip->foulTime, VykVORNX::INVALID_TIME);
    }
    ASSERT_NE(race->getWinner(), nullptr);
}

// The event's first run is on the crew chief's tune as much as every later one: the player's car
// takes it each time it is sent to the lane, and the two runs' times are the same car's.
// (Reported: a first run off the crew chief's tune, every second run 0.6 s faster.)
TEST_F(CarRace, TheEventsFirstRunIsOnTheCrewChiefsTuneLikeTheNext) {
    CrewChiefTuningHub hub;
    VykVORNX::RaceScreens::install(&hub);
    float elapsed[2] = {};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        const RunRecord r = run == 0 ? runRace() : runNextRace();
        ASSERT_TRUE(r.closed);
        EXPECT_EQ(hub.applied, run + 1);
        const VykResource::TuningParameter* bar = player->getRaceCar()->getTuning()->getParameter("wheelieBarHeight");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getStep(), bar->getSteps() - 1);
        const VykVORNX::TimeSlip* slip = player->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        elapsed[run] = slip->elapsedTime;
    }
    VykVORNX::RaceScreens::install(&quietScreens.screens);  // the fixture's own again
    std::printf("the player's runs on the crew chief's tune: %.3f s, %.3f s\n", elapsed[0], elapsed[1]);
    EXPECT_NEAR(elapsed[1], elapsed[0], 0.05f);
}

TEST_F(CarRace, ADriverMadeToLeaveOnTheAmbersFoulsAndLosesTheRace) {
    bool forced = false;
    const RunRecord r = runRace([&](int) {
        // On the tick the tree lights the ambers the left driver goes at once, without its
        // reaction delay: its car leaves the stage beam long before the green.
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        auto* driver = dynamic_cast<VykAi::AiDragCarDriver*>(player->getDriver());
        if (!forced && marshal != nullptr && marshal->getTree()->isAmberLit(0) && driver != nullptr) {
            driver->forceState(VykAi::AiDragCarDriver::Run);
            forced = true;
        }
    });
    ASSERT_TRUE(forced);
    ASSERT_TRUE(r.closed);
    EXPECT_EQ(messages.results(), (std::vector<std::string>{"FOUL 0"}));
    const VykVORNX::TimeSlip* a = player->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->foulTime, VykVORNX::INVALID_TIME);
    EXPECT_LT(a->foulTime, r.ambersAt[0] + 0.4f) << "before the green";
    EXPECT_EQ(race->getWinner(), rival);
    EXPECT_FALSE(a->won);
    EXPECT_TRUE(rival->getCurrentTimeSlip()->won);
}

// The same car aimed off toward the right lane, its driver left alone: the driver steers it back
// into its lane and it races clean. A car that had stood in the staging beams once kept its
// heading whatever its steering did and ran over the centre line.
TEST_F(CarRace, ADriverSteersACarAimedOffItsLaneBackIntoIt) {
    VORNCar* aimed = aimPlayerTowardTheRightLane();
    constexpr float kLeftLaneCentre = -15.0f;  // ft
    constexpr float kFinish = 1320.0f;         // ft
    float widest = 0.0f;  // ft off the lane centre between the start and the finish
    const RunRecord r = runRace([&](int) {
        if (aimed->getPositionY() > 0.0f && aimed->getPositionY() < kFinish)
            widest = std::max(widest, std::fabs(aimed->getPositionX() - kLeftLaneCentre));
    });
    ASSERT_TRUE(r.closed);
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean race";
    EXPECT_LT(widest, 6.0f);
    const VykVORNX::TimeSlip* a = player->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->foulTime, VykVORNX::INVALID_TIME);
    EXPECT_GT(a->speed, 150.0f);
}

// The crew chief's tune at the two ends and the middle of the tuning-style slider: Safe (a crew
// chief of efficiency 0.3 who seldom errs), the middle (0.65) and Aggressive (efficiency 1.0,
// more mistakes), each with the same draws of the shared generator from a race's start. The less
// efficient the chief, the further his tune lands from the ideal: the player's car runs slower
// on Safe's tune than on the middle's and slower on the middle's than on Aggressive's, all within
// its class's figures (Safe's chief errs less often, which these draws do not show). (A car
// without the adjustments the class's tune works with, the pro stock car's head gear and final
// drive or the nitro cars' compression, got the same tune from either end and ran the same slip.)
struct StyledTuningHub : public VykTest::QuietRaceScreens {
    StyledTuningHub(float style, int raceClass) : style(style), raceClass(raceClass) {}
    void applyTuningToPlayerVehicle() override {
        Competitor* local = Competitor::findLocalCompetitor();
        VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
        VykAi::AiCrewChief chief(style);
        std::unique_ptr<VykResource::TuningDescriptor> tune(chief.buildTuning(car, raceClass, false));
        if (car != nullptr && tune != nullptr)
            car->applyTuning(tune.get());
    }
    float style;
    int raceClass;
};

struct TunedClass {
    const char* name;
    int vehicleClass;
    const char* carFile;
    float elapsedLow, elapsedHigh;  // s, the class's figures
};
class CarRaceTunes : public CarRace, public ::testing::WithParamInterface<TunedClass> {
protected:
    int vehicleClass() const override { return GetParam().vehicleClass; }
    const char* carFileName() const override { return GetParam().carFile; }
    // The player's elapsed time on the tune of a crew chief set to this tuning style.
    float playersElapsedOnTheTuneOf(float style) {
        StyledTuningHub hub(style, GetParam().vehicleClass - 1);
        VykVORNX::RaceScreens::install(&hub);
        const RunRecord r = runRace();
        VykVORNX::RaceScreens::install(&quietScreens.screens);  // the fixture's own again
        EXPECT_TRUE(r.closed);
        const VykVORNX::TimeSlip* slip = player->getCurrentTimeSlip();
        return slip != nullptr ? slip->elapsedTime : VykVORNX::INVALID_TIME;
    }
};

TEST_P(CarRaceTunes, SafeTheMiddleAndAggressiveTunesRunInTheOrderOfTheirChiefsEfficiency) {
    const float conservative = playersElapsedOnTheTuneOf(0.0f);
    // A new race from the same start: the fixture made again.
    TearDown();
    SetUp();
    const float middle = playersElapsedOnTheTuneOf(0.5f);
    TearDown();
    SetUp();
    const float aggressive = playersElapsedOnTheTuneOf(1.0f);
    std::printf("%s: conservative %.3f s, middle %.3f s, aggressive %.3f s\n", GetParam().name, conservative, middle,
                aggressive);
    EXPECT_GT(conservative, middle) << "Safe's tune runs slower than the middle's";
    EXPECT_GT(middle, aggressive) << "the middle's tune runs slower than Aggressive's";
    for (float elapsed : {conservative, middle, aggressive}) {
        EXPECT_GE(elapsed, GetParam().elapsedLow);
        EXPECT_LE(elapsed, GetParam().elapsedHigh);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachTunedClass, CarRaceTunes,
    ::testing::Values(TunedClass{"TopFuel", 1, "cars\\Dragster\\Dragster.car", 4.14f, 5.06f},
                      TunedClass{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car", 4.45f, 5.45f},
                      TunedClass{"ProStockCar", 3, "cars\\ProStockCar\\ProStockCar.car", 6.21f, 7.59f}),
    [](const ::testing::TestParamInfo<TunedClass>& info) { return std::string(info.param.name); });

// At Professional the player's own tune goes on the car (no crew chief): the parameters the pro
// stock car's sliders move, first gear and both rear tire pressures (the tire slider moves the
// two together), each change the next run's elapsed time from the car file's tune.
struct PlayersTuningHub : public VykTest::QuietRaceScreens {
    explicit PlayersTuningHub(std::vector<std::pair<const char*, int>> steps) : steps(std::move(steps)) {}
    void applyTuningToPlayerVehicle() override {
        Competitor* local = Competitor::findLocalCompetitor();
        VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
        if (car == nullptr || car->getTuning() == nullptr)
            return;
        VykResource::TuningDescriptor tune(*car->getTuning());
        for (const auto& [name, step] : steps)
            if (VykResource::TuningParameter* p = tune.getParameter(name))
                p->setStep(step);
        car->applyTuning(&tune);
    }
    std::vector<std::pair<const char*, int>> steps;
};

VykVORNX::TimeSlip CarRace::playersSlipOnTheTune(std::vector<std::pair<const char*, int>> steps) {
    PlayersTuningHub hub(std::move(steps));
    VykVORNX::RaceScreens::install(&hub);
    const RunRecord r = runRace();
    VykVORNX::RaceScreens::install(&quietScreens.screens);  // the fixture's own again
    EXPECT_TRUE(r.closed);
    const VykVORNX::TimeSlip* slip = player->getCurrentTimeSlip();
    const VykVORNX::TimeSlip kept = slip != nullptr ? *slip : VykVORNX::TimeSlip(0, 0, 0, 0);
    TearDown();
    SetUp();
    return kept;
}

TEST_F(CarRace, ThePlayersGearAndTirePressureSettingsChangeTheRun) {
    const auto elapsedOn = [this](std::vector<std::pair<const char*, int>> steps) {
        return playersSlipOnTheTune(std::move(steps)).elapsedTime;
    };
    const float asFiled = elapsedOn({});
    const float shorterFirst = elapsedOn({{"firstGearRatio", 8}});
    const float softTires = elapsedOn({{"tirePressureLR", 0}, {"tirePressureRR", 0}});
    std::printf("as filed %.3f s, first gear 52 / 25 %.3f s, rear tires at 5 psi %.3f s\n", asFiled, shorterFirst,
                softTires);
    ASSERT_NE(asFiled, VykVORNX::INVALID_TIME);
    EXPECT_NE(shorterFirst, asFiled);
    EXPECT_NE(softTires, asFiled);
    for (float elapsed : {shorterFirst, softTires})
        EXPECT_NE(elapsed, VykVORNX::INVALID_TIME);
}

// Races of one class in both lanes, for every class: the nitro cars (the top-fuel dragster and
// the funny car) have the top-fuel driver, the pro stock car and truck the drag-car driver.
struct RaceClass {
    const char* name;
    int vehicleClass;
    const char* carFile;
};
class CarRaceClasses : public CarRace, public ::testing::WithParamInterface<RaceClass> {
protected:
    int vehicleClass() const override { return GetParam().vehicleClass; }
    const char* carFileName() const override { return GetParam().carFile; }
};

// After the finish both drivers slow their cars, brake to the exit speed before the turn-off and
// follow its arc off the strip toward the return road (the sample strip's return road lies to
// the left, the description's default). Cars that reached the turn-off at well over 100 ft/s,
// their wheels turned by a fraction of a degree, once ran on down the strip into the sand trap;
// the nitro cars' driver, braking only in the last 50 ft before the arc, still did. A funny car
// coasting on its chute with its brakes off met its arc at 125 ft/s, and on the arc sped up
// when the brakes went by its speed along the strip; a pro stock truck, given the near lane's
// swing toward the centre line all at once near the swing's end, rolled over under full brakes.
TEST_P(CarRaceClasses, BothCarsTurnOffTowardTheReturnRoadInsteadOfRunningIntoTheSandTrap) {
    constexpr float kSandTrap = 2640.0f;     // ft: the cars' zones put the sand trap beyond it
    constexpr float kArcsBegin = 2415.0f;    // ft, the nearer of the two lanes' turn-off arcs
    constexpr float kStripEdge = 30.0f;      // ft either side of the centre line
    constexpr float kTurningSpeed = 50.0f;   // ft/s, well above the arcs' 32 ft/s exit speed
    struct Exit {
        float x = 0.0f, y = 0.0f;
        float speed = -1.0f;  // ft/s; negative until the car leaves the strip
    };
    Exit exits[2];
    const RunRecord r = runRace([&](int) {
        for (int lane = 0; lane < 2; ++lane) {
            const VORNCar* car = race->getCompetitor(lane)->getRaceCar();
            const float x = car->getPositionX(), y = car->getPositionY();
            if (exits[lane].speed < 0.0f && y > 1320.0f && std::fabs(x) > kStripEdge)
                exits[lane] = {x, y, std::hypot(car->getVelocityX(), car->getVelocityY())};
        }
    });
    ASSERT_TRUE(r.closed);
    // Both cars start clean. (The top-fuel driver, its reaction delay once cut as for the slowest
    // frame rate, left so early that its car cleared the stage beam before the green.)
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
    int leftTheStrip[2] = {}, sandTrap[2] = {};
    for (const VORNXMessage& m : messages.messages)
        if (m.category == RM::RACE && m.type == 1 && (m.value0 == 0 || m.value0 == 1)) {
            leftTheStrip[m.value0] += m.code == RM::TRACK_EXIT ? 1 : 0;
            sandTrap[m.value0] += m.code == RM::SAND_TRAP ? 1 : 0;
        }
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        EXPECT_LT(r.peakY[lane], kSandTrap);
        EXPECT_EQ(sandTrap[lane], 0);
        EXPECT_EQ(leftTheStrip[lane], 1);
        ASSERT_GE(exits[lane].speed, 0.0f) << "never left the strip";
        EXPECT_LT(exits[lane].x, -kStripEdge);
        EXPECT_GT(exits[lane].y, kArcsBegin);
        EXPECT_LT(exits[lane].speed, kTurningSpeed);
        // Where the race leaves it: off the strip on the return road's side, short of the trap.
        EXPECT_LT(r.endX[lane], -kStripEdge);
        EXPECT_LT(r.endY[lane], kSandTrap);
        // The car reports the chute its driver put out after the finish (the car motion once
        // never wrote it, so race control's at-rest test could not see it).
        EXPECT_TRUE(race->getCompetitor(lane)->getRaceCar()->isChuteDeployed());
    }
}

// Between runs the player waits in the pits while the tuning hub is up: however long the player
// takes, the car and its tow truck stay where they were put, no "race over" comes, and the tow
// begins when the player asks for it and takes the car to its lane. (A dragster's truck, put past
// its pit point, took the next point's open token, pulled the car out of the pits and left it off
// the strip, where its zone watch ended the run and the last slip came back over the hub.)
TEST_P(CarRaceClasses, ThePairWaitsInThePitsUntilThePlayerAsksForTheTow) {
    constexpr int kHubTicks = 60 * 60;  // a minute of race clock on the tuning hub
    constexpr float kStill = 0.05f;     // ft
    ASSERT_TRUE(runRace().closed);
    player->postEvent(Competitor::GO_TO_PIT_LANE);
    messages.messages.clear();
    const VORNCar* car = player->getRaceCar();
    const VORNCar* tow = player->getTowVehicle();
    tick();  // the hitch takes up its slack: the car rolls up to its tow bar
    const float carAt[2] = {car->getPositionX(), car->getPositionY()};
    const float towAt[2] = {tow->getPositionX(), tow->getPositionY()};
    EXPECT_LT(carAt[0], -100.0f) << "in the pits";
    float furthest = 0.0f;
    for (int t = 0; t < kHubTicks; ++t) {
        tick();
        for (const VORNCar* vehicle : {car, tow}) {
            const float* at = vehicle == car ? carAt : towAt;
            furthest = std::max(furthest, std::hypot(vehicle->getPositionX() - at[0], vehicle->getPositionY() - at[1]));
        }
    }
    EXPECT_LT(furthest, kStill) << "the pair moved in the pits: " << furthest;
    EXPECT_EQ(player->getState(), Competitor::IN_PIT_LANE);
    for (const VORNXMessage& m : messages.messages)
        EXPECT_FALSE(m.category == RM::APPLICATION && m.type == RM::RACE_VIEW && m.code == RM::RACE_OVER) << "race over";
    // The tow, asked for, pulls the pair out of the pits and ends with the car in its lane.
    player->startTowNow();
    for (int t = 0; t < 60; ++t)
        tick();
    EXPECT_GT(std::hypot(tow->getPositionX() - towAt[0], tow->getPositionY() - towAt[1]), 1.0f) << "the tow began";
    for (int t = 0; t < 66; ++t)
        tick();
    EXPECT_EQ(player->getState(), Competitor::IN_RACING_LANE);
}

// Let go once the left car stands staged, each tow truck turns off the strip behind the start line
// and parks on the grass on its own side: from the first launch to the race's close both trucks
// stand off the paving, behind the start line and clear of the return road's staging lanes, and
// come to rest there. (The trucks once drove on down the strip and stopped on its centre line in
// the shut-down area, where both cars came through at over 200 mph.)
TEST_P(CarRaceClasses, TheTowTrucksWaitOnTheGrassBehindTheStartLineWhileTheCarsRun) {
    constexpr float kPavingEdge = 40.0f;     // ft from the centre line: the strip's 33 ft and a truck's half width
    constexpr float kStagingLanes = -150.0f; // ft: the nearest staging lane's centre line lies at x -160
    float nearestToCentre[2] = {1e9f, 1e9f}, furthestAhead[2] = {-1e9f, -1e9f}, furthestLeft[2] = {1e9f, 1e9f};
    float lastSpeed[2] = {};
    bool launched = false;
    const RunRecord r = runRace([&](int) {
        launched = launched || race->getCompetitor(0)->getRaceCar()->getPositionY() > 0.0f ||
                   race->getCompetitor(1)->getRaceCar()->getPositionY() > 0.0f;
        if (!launched)
            return;
        for (int lane = 0; lane < 2; ++lane) {
            const VORNCar* tow = race->getCompetitor(lane)->getTowVehicle();
            nearestToCentre[lane] = std::min(nearestToCentre[lane], std::fabs(tow->getPositionX()));
            furthestAhead[lane] = std::max(furthestAhead[lane], tow->getPositionY());
            furthestLeft[lane] = std::min(furthestLeft[lane], tow->getPositionX());
            lastSpeed[lane] = std::hypot(tow->getVelocityX(), tow->getVelocityY());
        }
    });
    ASSERT_TRUE(r.closed);
    ASSERT_TRUE(launched);
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane's truck" : "right lane's truck");
        EXPECT_GT(nearestToCentre[lane], kPavingEdge) << "on the strip";
        EXPECT_LT(furthestAhead[lane], 0.0f) << "past the start line";
        EXPECT_GT(furthestLeft[lane], kStagingLanes) << "in the staging lanes";
        EXPECT_LT(lastSpeed[lane], 0.5f) << "still moving at the race's close";
    }
    const float side[2] = {race->getCompetitor(0)->getTowVehicle()->getPositionX(),
                           race->getCompetitor(1)->getTowVehicle()->getPositionX()};
    EXPECT_LT(side[0], 0.0f) << "the left lane's truck parks on the left";
    EXPECT_GT(side[1], 0.0f) << "the right lane's truck parks on the right";
}

// What the HUD's speedometer and the telemetry read is the speed the car moves at: from the
// start line to the finish, the car's speed taken tick by tick covers the distance it ran, and
// at the finish it reads the trap speed on its slip. (A reading that ran 9 % under the car's
// own speed left a nitro car at 297 mph on the HUD as it crossed the finish at 321.6 mph.)
TEST_P(CarRaceClasses, TheSpeedTheCarShowsIsTheSpeedItRunsDownTheStrip) {
    constexpr float kMphPerFootPerSecond = 0.6818182f;
    double shown[2] = {}, ran[2] = {};
    float last[2][2] = {};
    float atFinish[2] = {-1.0f, -1.0f};  // mph, the car's reading as its front first passed the finish
    bool onTheTree[2] = {};              // the lane's ambers have lit: the burn-out is behind it
    const RunRecord r = runRace([&](int) {
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        for (int lane = 0; lane < 2; ++lane) {
            const VORNCar* car = race->getCompetitor(lane)->getRaceCar();
            const float x = car->getPositionX(), y = car->getPositionY();
            const float front = y + car->getDistanceOffset();
            onTheTree[lane] = onTheTree[lane] || (marshal != nullptr && marshal->getTree()->isAmberLit(lane));
            if (onTheTree[lane] && front > 0.0f && front <= 1320.0f) {
                shown[lane] += double(car->getSpeed()) * kTick;
                ran[lane] += std::hypot(x - last[lane][0], y - last[lane][1]);
            } else if (onTheTree[lane] && front > 1320.0f && atFinish[lane] < 0.0f) {
                atFinish[lane] = car->getSpeed() * kMphPerFootPerSecond;
            }
            last[lane][0] = x;
            last[lane][1] = y;
        }
    });
    ASSERT_TRUE(r.closed);
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        const VykVORNX::TimeSlip* slip = race->getCompetitor(lane)->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        std::printf("%s lane %d: ran %.1f ft, its speed covers %.1f ft; %.1f mph at the finish, trap %.1f mph\n",
                    GetParam().name, lane, ran[lane], shown[lane], atFinish[lane], slip->speed);
        EXPECT_NEAR(ran[lane], 1320.0, 20.0);
        EXPECT_NEAR(shown[lane] / ran[lane], 1.0, 0.01);
        EXPECT_NEAR(atFinish[lane] / slip->speed, 1.0, 0.015);
    }
}

// Before the start each car burns out through the box, rolls over the starting line and stops
// within 150 ft of it (the nitro cars about 65 ft, the pro stock cars' rolling burnout on the line
// lock 100 to 120 ft), then backs up to stage. The nitro cars' slicks once kept their full grip in
// the burnout: the burnout was a launch to 190 mph, and the cars stopped 220 to 810 ft down the
// strip before they could back up (on line, past the finish).
TEST_P(CarRaceClasses, TheBurnoutCrossesTheStartingLineAndStopsWithinReachOfIt) {
    constexpr float kBurnoutReach = 150.0f;  // ft, the car's front past the starting line at most
    float farthest[2] = {-1e9f, -1e9f};      // ft, the car's front before its lane's ambers lit
    bool onTheTree[2] = {};
    const RunRecord r = runRace([&](int) {
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        for (int lane = 0; lane < 2; ++lane) {
            const VORNCar* car = race->getCompetitor(lane)->getRaceCar();
            onTheTree[lane] = onTheTree[lane] || (marshal != nullptr && marshal->getTree()->isAmberLit(lane));
            if (!onTheTree[lane])
                farthest[lane] = std::max(farthest[lane], car->getPositionY() + car->getDistanceOffset());
        }
    });
    ASSERT_TRUE(r.closed);
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        std::printf("%s lane %d: front %.1f ft past the starting line at most before the start\n", GetParam().name, lane,
                    farthest[lane]);
        EXPECT_TRUE(onTheTree[lane]);
        EXPECT_TRUE(r.staged[lane]);
        EXPECT_GT(farthest[lane], 0.0f);
        EXPECT_LT(farthest[lane], kBurnoutReach);
    }
}

TEST_F(CarRace, ACarRunningOverTheCentreLineIsDisqualifiedAndLoses) {
    // The left car is set down at its ignition spot aimed slightly toward the right lane, and its
    // steering is held straight whatever its driver asks (a driver left alone steers it back
    // into its lane): down the strip it runs over the centre line.
    VORNCar* aimed = aimPlayerTowardTheRightLane();
    const auto straight = [aimed](int) {
        if (auto* device = aimed->getInputDevice())
            device->getChannel(VykDynamics::CarChannel::kSteering).setRawValue(0.0f);
    };
    const RunRecord r = runRace(straight);
    ASSERT_TRUE(r.closed);
    const std::vector<std::string> results = messages.results();
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front(), "DQ 0");
    const VykVORNX::TimeSlip* a = player->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->foulTime, VykVORNX::INVALID_TIME);
    EXPECT_EQ(race->getWinner(), rival);
    EXPECT_FALSE(a->won);
}

// The left car, steered hard toward its wall a second into its run, leaves the strip: its run
// is over, but the right car runs its own out, is timed, wins, and its slip is logged. The race
// once ended on the spot, cutting the right lane's run off untimed with nothing logged.
TEST_F(CarRace, ALeftCarLeavingTheStripOnTheWallSideLeavesTheRightLaneToRunItsRunOut) {
    VORNCar* left = player->getRaceCar();
    float launched = -1.0f;
    float leftAt = -1.0f;  // s, race clock: the left car first more than 30 ft off the centre line
    const auto offTheStrip = [&](int) {
        const float now = raceClock->getElapsed();
        const VykVORNX::RaceMarshall* marshal = race != nullptr ? race->getMarshall() : nullptr;
        if (launched < 0.0f && marshal != nullptr && marshal->isGreenLit(0) && left->getPositionY() > 1.0f)
            launched = now;
        if (launched >= 0.0f && now > launched + 1.0f && left->getInputDevice() != nullptr)
            left->getInputDevice()->getChannel(VykDynamics::CarChannel::kSteering).setRawValue(1.0f);
        if (leftAt < 0.0f && std::fabs(left->getPositionX()) > 30.0f)
            leftAt = now;
    };
    const RunRecord r = runRace(offTheStrip);
    ASSERT_TRUE(r.closed);
    ASSERT_GT(leftAt, 0.0f) << "the left car stayed on the strip, at x = " << r.endX[0];
    const VykVORNX::TimeSlip* b = rival->getCurrentTimeSlip();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->elapsedTime, VykVORNX::INVALID_TIME);
    EXPECT_NE(b->speed, VykVORNX::INVALID_TIME);
    EXPECT_LT(leftAt, r.launchAt[1] + b->elapsedTime) << "the left car left the strip after the right car finished";
    EXPECT_EQ(race->getWinner(), rival);
    const std::string log = read("logs/TimeSlip.txt");
    EXPECT_NE(log.find("This Competitor's ID: " + std::to_string(rival->getNumber()) + ";"), std::string::npos) << log;
}

// The left car steered hard toward its own wall a second into its run leaves the strip that way:
// it is out as it leaves (not timed out as the race ends), and none of its lines past where it
// left is timed, whatever beams it crosses off the strip (a dragster over the left wall near
// 1,000 ft flew across the infield through the finish line's beam and was timed 4.120 s).
TEST_F(CarRace, ACarOffTheStripOnItsRunIsOutAndTimedNoFurther) {
    VORNCar* left = player->getRaceCar();
    float launched = -1.0f;
    float leftAt = -1.0f;  // s, race clock: the left car first more than 30 ft off the centre line
    const auto offTheStrip = [&](int) {
        const float now = raceClock->getElapsed();
        const VykVORNX::RaceMarshall* marshal = race != nullptr ? race->getMarshall() : nullptr;
        if (launched < 0.0f && marshal != nullptr && marshal->isGreenLit(0) && left->getPositionY() > 1.0f)
            launched = now;
        if (launched >= 0.0f && now > launched + 1.0f && left->getInputDevice() != nullptr)
            left->getInputDevice()->getChannel(VykDynamics::CarChannel::kSteering).setRawValue(-1.0f);
        if (leftAt < 0.0f && std::fabs(left->getPositionX()) > 30.0f)
            leftAt = now;
    };
    const RunRecord r = runRace(offTheStrip);
    ASSERT_TRUE(r.closed);
    ASSERT_GT(leftAt, 0.0f) << "the left car stayed on the strip, at x = " << r.endX[0];
    const auto out = std::find_if(messages.messages.begin(), messages.messages.end(), [](const VORNXMessage& m) {
        return m.type == RM::LANE_RESULT && m.code == RM::DISQUALIFIED && m.lane == 0;
    });
    ASSERT_NE(out, messages.messages.end()) << "the left lane put out";
    EXPECT_NEAR(VORNXMessage::wordToFloat(out->value0), leftAt, 0.1f);
    const VykVORNX::TimeSlip* a = player->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->won);
    EXPECT_EQ(a->elapsedTime, VykVORNX::INVALID_TIME);
    EXPECT_EQ(a->speed, VykVORNX::INVALID_TIME);
    EXPECT_EQ(race->getWinner(), rival);
}

// The left car, steered hard right in its burnout, runs into the right lane before the rival's
// run and is put out for crossing the centre line. Held there, it would stand in the rival's way
// (a funny car spun in its burnout blocked the computer's car nose to nose and the race never
// ended; another stood across its lane until the computer struck it at speed): once slow it is
// set off the strip, and the rival stages, runs its run clear, is timed and wins.
TEST_F(CarRace, ACarPutOutInTheOtherLaneIsSetOffTheStripForTheOthersRun) {
    VORNCar* left = player->getRaceCar();
    VORNCar* right = rival->getRaceCar();
    bool crossed = false;
    float closest = 1e9f;  // ft, the nearest the two cars' centres came once the rival launched
    const auto intoTheRightLane = [&](int) {
        VykVORNX::RaceMarshall* marshal = race != nullptr ? race->getMarshall() : nullptr;
        if (marshal == nullptr)
            return;
        crossed = crossed || marshal->crossedCentreLine(0);
        if (!crossed && marshal->getLaneMachineState(0) == VykVORNX::RaceMarshall::Lane::BURNOUT && left->getInputDevice() != nullptr)
            left->getInputDevice()->getChannel(VykDynamics::CarChannel::kSteering).setRawValue(1.0f);
        if (marshal->getGreenTime(1) >= 0.0f)
            closest = std::min(closest, std::hypot(left->getPositionX() - right->getPositionX(), left->getPositionY() - right->getPositionY()));
    };
    const RunRecord r = runRace(intoTheRightLane);
    ASSERT_TRUE(r.closed);
    ASSERT_TRUE(crossed) << "the left car stayed in its lane, at x = " << r.endX[0];
    EXPECT_GT(closest, 30.0f) << "the rival ran clear of the left car";  // held where it stopped: 19 ft
    expectTheRivalTimedAndTheWinner();
}

// The left car, steered hard right 60 ft behind the line, goes across the strip's centre behind
// the centre line's start (the pre-stage line), then is driven on down the right lane past it to
// stand there, never breaking the line: it is put out for crossing into the other lane all the
// same, set off the strip once slow, and the rival runs its run clear, is timed and wins.
// (Unjudged, a funny car spun round in its burnout box stood in the computer's lane through the
// computer's burnout, which struck it and turned the computer's car across the strip: no run, no
// results.)
TEST_F(CarRace, ACarThatGoesRoundTheCentreLinesStartIntoTheOtherLaneIsPutOutForIt) {
    VORNCar* left = player->getRaceCar();
    VORNCar* right = rival->getRaceCar();
    constexpr float kStandsAt = 40.0f;  // ft down the strip: where the left car is braked to stand
    bool judged = false;
    float acrossAtY = 1e9f;  // ft down the strip: where a corner of the left car first went over the centre
    float closest = 1e9f;    // ft, the nearest the two cars' centres came once the rival launched
    const auto roundTheLine = [&](int) {
        VykVORNX::RaceMarshall* marshal = race != nullptr ? race->getMarshall() : nullptr;
        if (marshal == nullptr)
            return;
        bool across = false;
        for (int corner = 0; corner < 8; ++corner)
            across = across || left->getCornerWorldPosition(corner).x > 0.0f;
        if (across && acrossAtY > 1e8f)
            acrossAtY = left->getPositionY();
        auto* input = left->getInputDevice();
        if (input != nullptr && !judged && left->getPositionY() > -60.0f) {
            // Across behind the line, then on down the right lane past it.
            const bool isAcross = acrossAtY < 1e8f;
            const float heading = std::atan2(left->getVelocityX(), std::max(left->getVelocityY(), 0.1f));
            const float steer = !isAcross ? 1.0f : std::clamp(0.08f * (15.0f - left->getPositionX()) - 1.5f * heading, -1.0f, 1.0f);
            input->getChannel(VykDynamics::CarChannel::kSteering).setRawValue(steer);
            if (isAcross) {
                const bool on = left->getPositionY() < kStandsAt;
                input->getChannel(VykDynamics::CarChannel::kAcceleration).setRawValue(on ? 0.3f : 0.0f);
                input->getChannel(VykDynamics::CarChannel::kBrake).setRawValue(on ? 0.0f : 1.0f);
            }
        }
        judged = judged || marshal->crossedCentreLine(0);
        if (marshal->getGreenTime(1) >= 0.0f)
            closest = std::min(closest, std::hypot(left->getPositionX() - right->getPositionX(), left->getPositionY() - right->getPositionY()));
    };
    const RunRecord r = runRace(roundTheLine);
    ASSERT_TRUE(r.closed);
    ASSERT_LT(acrossAtY, VykDynamics::TimingBeam::kCentreLineStart - 10.0f) << "the left car went across behind the line's start";
    EXPECT_TRUE(judged) << "the left car was put out for crossing into the right lane";
    EXPECT_GT(closest, 30.0f) << "the rival ran clear of the left car";
    expectTheRivalTimedAndTheWinner();
}

// Race control's hold on a car put out (throttle off, wheel straight, brakes on, taken from its
// driver) comes on at whatever speed the car has when it is put out: a nitro car held at 262 mph
// slows with its front wheels turning with the strip, never locked (the telemetry's front-wheel
// speed, the left-front tread's rolling radius times its spin, read 0 for 2.6 s under a put-out
// funny car at 193-262 mph), and comes to a stand on the strip.
class CarRaceHeldAtSpeed : public CarRaceClasses {};

TEST_P(CarRaceHeldAtSpeed, ACarHeldOutOfItsRunAtSpeedSlowsWithItsFrontWheelsTurning) {
    constexpr float kPutOutSpeed = 385.0f;  // ft/s, about 262 mph
    constexpr float kWatchedDown = 30.0f;   // ft/s: the wheels are watched while the car runs faster
    VORNCar* left = player->getRaceCar();
    float heldAt = -1.0f;           // ft/s, the car's speed as it was held
    float slowestShare = 1e9f;      // the least share of the ground speed a front tread turned at
    float shareSpeed = 0.0f;        // ft/s, the car's speed then
    float stoppedBy = -1.0f;        // ft down the strip where the held car came under 1 ft/s
    const RunRecord r = runRace([&](int) {
        const float speed = std::hypot(left->getVelocityX(), left->getVelocityY());
        if (heldAt < 0.0f) {
            if (left->getVelocityY() > kPutOutSpeed) {
                heldAt = speed;
                player->holdOutOfRun();
            }
            return;
        }
        if (stoppedBy < 0.0f && speed < 1.0f)
            stoppedBy = left->getPositionY();
        if (speed < kWatchedDown)
            return;
        for (int front = 0; front < 2; ++front) {
            const VykDynamics::BaseTireInterface* tire = left->getTire(front);
            const float share = tire->getSpinRate() * tire->getEffectiveRadius() / speed;
            if (share < slowestShare) {
                slowestShare = share;
                shareSpeed = speed;
            }
        }
    });
    ASSERT_GT(heldAt, 0.0f) << "the left car never reached " << kPutOutSpeed << " ft/s";
    EXPECT_GT(slowestShare, 0.5f) << "a front wheel turned at " << slowestShare << " of the ground speed at " << shareSpeed
                                  << " ft/s (held at " << heldAt << " ft/s)";
    EXPECT_GT(stoppedBy, 0.0f) << "the held car came to a stand";
    EXPECT_LT(r.peakY[0], kStripTop) << "the held car stopped on the strip";
}

INSTANTIATE_TEST_SUITE_P(EachNitroClass, CarRaceHeldAtSpeed,
                         ::testing::Values(RaceClass{"TopFuel", 1, "cars\\Dragster\\Dragster.car"},
                                           RaceClass{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car"}),
                         [](const ::testing::TestParamInfo<RaceClass>& info) { return std::string(info.param.name); });

// The computer drivers creep to the pre-stage point on the engine's idle and stop there, short
// of the stage beam; the left car, staged while the rival is held pre-staged, stands kHold
// seconds at full throttle on its line lock (its clutch let go, its engine on the staging
// limiter, only its front brakes holding) without leaving the stage beam or creeping through
// it, then both race clean. A car held so once crept on through the beam at 1 ft/s and fouled.
TEST_F(CarRace, DriversStopShortOfTheStageBeamOnIdleAndHoldStagedOnTheLineLock) {
    using Driver = VykAi::AiDragCarDriver;
    constexpr float kHold = 3.0f;    // s, the left car held staged
    constexpr float kSettle = 0.5f;  // s, for the brakes to take the lock and the engine to rev
    constexpr float kCreep = 0.1f;   // ft, the most the held car may move
    float pauseFront[2] = {-1e9f, -1e9f};  // ft, furthest front while pausing before pre-stage
    bool stageLitBeforePreStage[2] = {false, false};
    float holdFrom = -1.0f;                // s, the left car held from then on
    float heldFront = 0.0f, heldLeast = 1e9f, heldMost = -1e9f;  // ft, its front while held
    bool stageLampLit = true;              // its stage lamp all through the hold
    float heldRpm = 1e9f;                  // the engine's least speed while held
    const RunRecord r = runRace([&](int) {
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        VykVORNX::Tree* tree = marshal != nullptr ? marshal->getTree() : nullptr;
        const float now = raceClock->getElapsed();
        for (int lane = 0; lane < 2; ++lane) {
            const auto* driver = dynamic_cast<const Driver*>(race->getCompetitor(lane)->getDriver());
            VORNCar* car = race->getCompetitor(lane)->getRaceCar();
            if (driver == nullptr || tree == nullptr)
                continue;
            const float front = car->getPositionY() + car->getDistanceOffset();
            if (driver->getState() == Driver::ApproachPreStage || driver->getState() == Driver::PauseBeforePreStage) {
                stageLitBeforePreStage[lane] = stageLitBeforePreStage[lane] || tree->column(lane).staged;
                if (driver->getState() == Driver::PauseBeforePreStage)
                    pauseFront[lane] = std::max(pauseFront[lane], front);
            }
        }
        auto* left = dynamic_cast<Driver*>(player->getDriver());
        auto* right = dynamic_cast<Driver*>(rival->getDriver());
        if (left == nullptr || right == nullptr || tree == nullptr)
            return;
        // The rival waits pre-staged until the left car has been held kHold.
        const bool holding = holdFrom < 0.0f || now < holdFrom + kSettle + kHold;
        if (holding && right->getState() == Driver::Stage)
            right->forceState(Driver::WaitForCourtesy);
        if (holdFrom < 0.0f && left->getState() == Driver::StagedHold)
            holdFrom = now;
        if (holdFrom >= 0.0f && now >= holdFrom + kSettle && now < holdFrom + kSettle + kHold) {
            VORNCar* car = player->getRaceCar();
            const float front = car->getPositionY() + car->getDistanceOffset();
            if (heldLeast > 1e8f)
                heldFront = front;
            heldLeast = std::min(heldLeast, front);
            heldMost = std::max(heldMost, front);
            stageLampLit = stageLampLit && tree->column(0).staged;
            heldRpm = std::min(heldRpm, car->getEngineRpm());
        }
    });
    ASSERT_TRUE(r.closed);
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        EXPECT_FALSE(stageLitBeforePreStage[lane]) << "crept into the stage beam on idle";
        EXPECT_LT(pauseFront[lane], 0.0f) << "stopped past the starting line";
        EXPECT_GT(pauseFront[lane], -3.0f) << "stopped well short of pre-stage";
    }
    ASSERT_GT(holdFrom, 0.0f);
    EXPECT_GT(heldRpm, 4000.0f) << "the engine was not held on the throttle";
    EXPECT_TRUE(stageLampLit) << "left the stage beam while held";
    EXPECT_LT(heldMost - heldFront, kCreep);
    EXPECT_GT(heldLeast - heldFront, -kCreep);
    EXPECT_GE(r.launchAt[0], holdFrom + kSettle + kHold);
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
}

// Other starts: the shared generator moved on a few draws before the race, so both drivers draw
// other reaction delays (and the other durations). Whatever delay in the window a driver drew,
// its car leaves the stage beam after the green, with no foul in either lane.
class CarRaceStarts : public CarRace, public ::testing::WithParamInterface<int> {
protected:
    int drawsSkipped() const override { return GetParam(); }
};

TEST_P(CarRaceStarts, NeitherCarLeavesTheStageBeamBeforeTheGreen) {
    const RunRecord r = runRace();
    ASSERT_TRUE(r.closed) << "after " << r.ticks << " ticks";
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        const VykVORNX::TimeSlip* slip = race->getCompetitor(lane)->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        EXPECT_GE(r.reactionDelay[lane], kReactionLow);
        EXPECT_LE(r.reactionDelay[lane], kReactionHigh);
        EXPECT_GE(r.stageOffAt[lane] - r.ambersAt[lane], 0.4f) << "left the stage beam before the green";
        EXPECT_EQ(slip->foulTime, VykVORNX::INVALID_TIME);
        EXPECT_GE(slip->reactionTime, 0.4f);
        // Both run their class: the quarter-mile rig's scripted driver, which never shifts in
        // the clutch's hit, runs the car in 6.95 s. (A driver that shifted into second on the
        // line, its engine flaring past the shift light, ran 7.55 s.)
        EXPECT_NEAR(slip->elapsedTime, kRigElapsed, 0.03f * kRigElapsed);
    }
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
}

INSTANTIATE_TEST_SUITE_P(EachClass, CarRaceClasses,
                         ::testing::Values(RaceClass{"TopFuel", 1, "cars\\Dragster\\Dragster.car"},
                                           RaceClass{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car"},
                                           RaceClass{"ProStockCar", 3, "cars\\ProStockCar\\ProStockCar.car"},
                                           RaceClass{"ProStockTruck", 4, "cars\\ProStockTruck\\ProStockTruck.car"}),
                         [](const ::testing::TestParamInfo<RaceClass>& info) { return std::string(info.param.name); });

// At Professional the nitro cars' advanced pages set the clutch's lock-up schedule, the fuel
// pump's flow and the front weight; each reaches the next run's 60-ft time from the car file's
// tune: the clutch locking up by 50 % instead of 30 % at its first time, a launch on 35 % of the
// pump's flow instead of 65 %, and the least front weight the car allows.
class CarRaceNitroTunes : public CarRaceClasses {};

TEST_P(CarRaceNitroTunes, TheClutchFuelPumpAndFrontWeightSettingsChangeTheSixtyFootTime) {
    const auto sixtyFootOn = [this](std::vector<std::pair<const char*, int>> steps) {
        return playersSlipOnTheTune(std::move(steps)).time60;
    };
    const float asFiled = sixtyFootOn({});
    const float harderClutch = sixtyFootOn({{"clutchValue1", 20}});
    const float leanLaunch = sixtyFootOn({{"powerValue0", 0}});
    const float lightNose = sixtyFootOn({{"frontWeight", 0}});
    std::printf("%s 60 ft: as filed %.4f s, clutch 1 at 50 %% %.4f s, launch fuel 35 %% %.4f s, least front weight "
                "%.4f s\n",
                GetParam().name, asFiled, harderClutch, leanLaunch, lightNose);
    ASSERT_NE(asFiled, VykVORNX::INVALID_TIME);
    for (float sixty : {harderClutch, leanLaunch, lightNose}) {
        EXPECT_NE(sixty, VykVORNX::INVALID_TIME);
        EXPECT_NE(sixty, asFiled);
    }
}

INSTANTIATE_TEST_SUITE_P(EachNitroClass, CarRaceNitroTunes,
                         ::testing::Values(RaceClass{"TopFuel", 1, "cars\\Dragster\\Dragster.car"},
                                           RaceClass{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car"}),
                         [](const ::testing::TestParamInfo<RaceClass>& info) { return std::string(info.param.name); });

// The computer's nitro cars run through the finish line on the throttle: neither pulls its chute
// before its front has crossed the line, and each trap speed is its run's top speed. (The chute
// rule reached a quarter of a second ahead: a leading funny car pulled its chutes about 115 ft
// short of the line and trapped 294 mph in 4.966 s, where it runs 4.942 s at 315 mph.)
class CarRaceNitroFinish : public CarRaceClasses {};

TEST_P(CarRaceNitroFinish, NeitherComputerPullsItsChuteBeforeTheFinishLine) {
    float chuteFrontAt[2] = {-1e9f, -1e9f};  // ft, the car's front when its chute first showed out
    float topSpeed[2] = {0.0f, 0.0f};         // ft/s, the fastest before the front reached the line
    const RunRecord r = runRace([&](int) {
        for (int lane = 0; lane < 2; ++lane) {
            const VORNCar* car = race->getCompetitor(lane)->getRaceCar();
            const float front = car->getPositionY() + car->getDistanceOffset();
            if (chuteFrontAt[lane] < -1e8f && car->isChuteDeployed())
                chuteFrontAt[lane] = front;
            if (front < 1320.0f)
                topSpeed[lane] = std::max(topSpeed[lane], std::hypot(car->getVelocityX(), car->getVelocityY()));
        }
    });
    ASSERT_TRUE(r.closed);
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
        const VykVORNX::TimeSlip* slip = race->getCompetitor(lane)->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        std::printf("%s lane %d: %.3f s, %.1f mph, chute out with the front at %.0f ft\n", GetParam().name, lane,
                    slip->elapsedTime, slip->speed, chuteFrontAt[lane]);
        EXPECT_GE(chuteFrontAt[lane], 1320.0f) << "the chute came out before the finish line";
        // The trap speed, timed over the last 66 ft, is within a few mph of the run's top speed.
        EXPECT_GT(slip->speed, topSpeed[lane] * 0.6818182f - 5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(EachNitroClass, CarRaceNitroFinish,
                         ::testing::Values(RaceClass{"TopFuel", 1, "cars\\Dragster\\Dragster.car"},
                                           RaceClass{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car"}),
                         [](const ::testing::TestParamInfo<RaceClass>& info) { return std::string(info.param.name); });

// An event's runs raced back to back: after the first run has closed the player goes back to
// the pits, the event goes on to its next run, the player is sent to the lane again, and both
// cars are timed again, clean, on their class's figures. (A player left in the racing lane was
// never sent to the line again, and the next run never began.)
struct ClassFigures {
    const char* name;
    int vehicleClass;
    const char* carFile;
    float elapsedLow, elapsedHigh;  // s
    float speedLow, speedHigh;      // mph
};
class CarRaceEventRuns : public CarRace, public ::testing::WithParamInterface<ClassFigures> {
protected:
    int vehicleClass() const override { return GetParam().vehicleClass; }
    const char* carFileName() const override { return GetParam().carFile; }
};

TEST_P(CarRaceEventRuns, BothLanesAreTimedInEachOfTheEventsRunsRacedBackToBack) {
    const ClassFigures& figures = GetParam();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        const RunRecord r = run == 0 ? runRace() : runNextRace();
        ASSERT_TRUE(r.closed) << "after " << r.ticks << " ticks";
        EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
        messages.messages.clear();
        for (int lane = 0; lane < 2; ++lane) {
            SCOPED_TRACE(lane == 0 ? "left lane" : "right lane");
            const VykVORNX::TimeSlip* slip = race->getCompetitor(lane)->getCurrentTimeSlip();
            ASSERT_NE(slip, nullptr);
            EXPECT_NE(slip->reactionTime, VykVORNX::INVALID_TIME);
            EXPECT_EQ(slip->foulTime, VykVORNX::INVALID_TIME);
            EXPECT_GE(slip->elapsedTime, figures.elapsedLow);
            EXPECT_LE(slip->elapsedTime, figures.elapsedHigh);
            EXPECT_GE(slip->speed, figures.speedLow);
            EXPECT_LE(slip->speed, figures.speedHigh);
            std::printf("%s, run %d, lane %d: %.3f s, %.1f mph\n", figures.name, run + 1, lane, slip->elapsedTime,
                        slip->speed);
        }
    }
}

// The classes' figures: what professional cars of the class ran in the early 2000s, within 10 %
// (the quarter-mile rig's references): the left car on its car file's tune, the right one on its
// crew chief's. A top-fuel car staged half a foot off its lane's centre once steered hard at the
// hit with its front tires unloaded, drifted out of its lane and lifted, and ran 233 mph in the
// second run; on its crew chief's softer rear tires the right car ran into its rev limiter at
// 296 mph.
INSTANTIATE_TEST_SUITE_P(
    EachClass, CarRaceEventRuns,
    ::testing::Values(ClassFigures{"TopFuel", 1, "cars\\Dragster\\Dragster.car", 4.14f, 5.06f, 292.5f, 357.5f},
                      ClassFigures{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car", 4.45f, 5.45f, 279.0f, 341.0f},
                      ClassFigures{"ProStockCar", 3, "cars\\ProStockCar\\ProStockCar.car", 6.21f, 7.59f, 180.9f, 221.1f},
                      ClassFigures{"ProStockTruck", 4, "cars\\ProStockTruck\\ProStockTruck.car", 6.48f, 7.92f, 171.0f,
                                   209.0f}),
    [](const ::testing::TestParamInfo<ClassFigures>& info) { return std::string(info.param.name); });

// A perfect launch by keys runs the computer's run: both cars on the same tune (the crew chief's
// set-up without its random detune, which the computer's car gets from its own chief), the
// computer brings the player's car staged, and from there the player's keys drive it: a nitro car
// held on the brake (Down) until 0.05 s after its lane's green and launched on the throttle (Up)
// alone, a pro stock car held on its line lock (L) at full throttle and let go 0.05 s after the
// green. The throttle reaches the engine in one tick and the clutch stands ready at the line in
// both cars, so the player's 60-ft and elapsed times are the computer's within 0.05 s. (Reported:
// a keyboard launch lost 0.25 s of elapsed time to the computer; the two cars were on different
// tunes, the player's on the car file's and the computer's on its crew chief's.)
struct SameTuneHub : public VykTest::QuietRaceScreens {
    explicit SameTuneHub(int raceClass) : raceClass(raceClass) {}
    void applyTuningToPlayerVehicle() override {
        Competitor* local = Competitor::findLocalCompetitor();
        VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
        VykAi::AiCrewChief chief(1.0f, 0.08f);
        chief.setRandomise(false);
        std::unique_ptr<VykResource::TuningDescriptor> tune(chief.buildTuning(car, raceClass, false));
        if (car != nullptr && tune != nullptr)
            car->applyTuning(tune.get());
    }
    int raceClass;
};

class CarRaceKeyboardLaunch : public CarRaceClasses {};

TEST_P(CarRaceKeyboardLaunch, APerfectLaunchByKeysRunsTheComputersTimesOnTheSameTune) {
    using Driver = VykAi::AiDragDriverBase;
    using VykDynamics::CarChannel::kAcceleration;
    using VykDynamics::CarChannel::kBrake;
    using VykDynamics::CarChannel::kLineLock;
    constexpr float kLate = 0.05f;  // s after the green
    SameTuneHub hub(GetParam().vehicleClass - 1);
    VykVORNX::RaceScreens::install(&hub);
    const bool nitro = GetParam().vehicleClass <= 2;
    bool keys = false;
    float greenAt = -1.0f;
    const RunRecord r = runRace([&](int) {
        VORNCar* car = player->getRaceCar();
        const auto* driver = dynamic_cast<const Driver*>(player->getDriver());
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        const float now = raceClock->getElapsed();
        if (marshal != nullptr && greenAt < 0.0f && marshal->isGreenLit(0))
            greenAt = now;
        keys = keys || (driver != nullptr && driver->getState() == Driver::StagedHold);
        if (!keys || car->getPositionY() > 1320.0f)
            return;
        // The keys, written over what the computer driver wrote this tick.
        const bool go = greenAt >= 0.0f && now >= greenAt + kLate;
        VykInput::VirtualInputDevice& device = *car->getInputDevice();
        device.getChannel(kAcceleration).setRawValue(go || !nitro ? 1.0f : 0.0f);
        device.getChannel(kBrake).setRawValue(go || !nitro ? 0.0f : 1.0f);
        if (!nitro)
            device.getChannel(kLineLock).intValue = go ? 0 : 1;
    });
    VykVORNX::RaceScreens::install(&quietScreens.screens);  // the fixture's own again
    ASSERT_TRUE(r.closed);
    EXPECT_EQ(messages.results(), std::vector<std::string>{}) << "a clean start";
    const VykVORNX::TimeSlip* keyboard = player->getCurrentTimeSlip();
    const VykVORNX::TimeSlip* computer = rival->getCurrentTimeSlip();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(computer, nullptr);
    std::printf("%s: by keys 60 ft %.3f s, %.3f s; the computer 60 ft %.3f s, %.3f s\n", GetParam().name,
                keyboard->time60, keyboard->elapsedTime, computer->time60, computer->elapsedTime);
    for (float t : {keyboard->time60, keyboard->elapsedTime, computer->time60, computer->elapsedTime})
        ASSERT_NE(t, VykVORNX::INVALID_TIME);
    EXPECT_NEAR(keyboard->time60, computer->time60, 0.05f);
    EXPECT_NEAR(keyboard->elapsedTime, computer->elapsedTime, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(EachClass, CarRaceKeyboardLaunch,
                         ::testing::Values(RaceClass{"TopFuel", 1, "cars\\Dragster\\Dragster.car"},
                                           RaceClass{"FunnyCar", 2, "cars\\FunnyCar\\FunnyCar.car"},
                                           RaceClass{"ProStockCar", 3, "cars\\ProStockCar\\ProStockCar.car"}),
                         [](const ::testing::TestParamInfo<RaceClass>& info) { return std::string(info.param.name); });

// The race's own start (no draw skipped) is the first test's.
INSTANTIATE_TEST_SUITE_P(DrawsSkipped, CarRaceStarts, ::testing::Range(1, 6));

} // namespace CarRaceTest

