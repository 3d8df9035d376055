// Whole passes on real cars: a sample race car built by the drag-race factory with its full car
// motion, driven headless by a computer driver through its input device alone. The test plays
// the tree: the pre-stage and stage lamps from where the front tires stand, the ambers 0.5 s
// after the car staged. The driver stages, waits for the tree, launches within its reaction
// window, shifts and passes the finish line.
#include "dynamics/support/prepared_strip.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "game/ai/ai_drag_car_driver.h"
#include "game/ai/ai_top_fuel_drag_car_driver.h"
#include "game/ai/vorn_car_view.h"
#include "game/car/sample_race_car.h"
#include "game/race/ai_driver_factory.h"
#include "ai_fakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace VykVORNX;
using namespace RaceCarTest;

constexpr float kPassTick = 1.0f / 60.0f;
constexpr float kPreStageBeam = -0.583f;  // ft: 7 in before the stage beam
// ft: a front tire blocks a beam this far ahead of its hub (the driver stops its hub at the
// pre-stage point, 8 in before the stage beam, with the tire in the pre-stage beam)
constexpr float kTireReach = 0.45f;
constexpr float kAmbersAfterStaged = 0.5f;  // s

struct PassCar : SampleRaceCar {
    // The strip's prepared surface, as a race's track lays it down: its grip carries a rolling
    // burnout on the slicks' burnout grip out past the line, where the bare default surface left
    // it short every time and the driver burnt out again and again.
    VykDynamicsTest::PreparedStrip strip;
    PassCar(const char* file, std::int32_t model, float startY = -150.0f) : SampleRaceCar(file, 0) {
        using VykDynamics::DragRaceCarFactory;
        // The drivers' draws and the car's own come from the shared generators: every pass starts
        // them from the same state.
        AiTest::seedSharedGenerators();
        // Lane 0's centre, in the waiting lane behind the burnout box, facing down the strip.
        const float start[3] = {-15.0f, startY, 0.0f};
        car->setPosition(start);
        factory = dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
        vehicle = factory->createCar(nullptr, car.get(), model, false, DragRaceCarFactory::kFullMotion, false, false);
        dynamicsCar = dynamic_cast<VykDynamics::DragRaceCar*>(vehicle);
        dynamicsCar->setClock(&clocks.master);
        car->activate(raceClock);
    }
    ~PassCar() {
        factory->destroyVehicle(vehicle);
        VykDynamics::DragRaceCarFactory::release();
    }
    void step() {
        advance(kPassTick);
        dynamicsCar->stepPass1();
        dynamicsCar->stepPass2();
        car->update();
    }
    // The tree of a single run: lamps from the front tires' reach; the starter lights the
    // ambers 0.5 s after the driver finished staging with the stage lamp lit (a burnout or an
    // approach rolling through the beams starts nothing).
    void playTree(float now, bool driverStaged) {
        const float front = car->getPositionY() + car->getDistanceOffset();
        signals.ownPreStage = front + kTireReach >= kPreStageBeam && front < 20.0f;
        signals.ownStage = front + kTireReach >= 0.0f && front < 20.0f;
        if (signals.ownStage && driverStaged && stagedAt < 0.0f)
            stagedAt = now;
        if ((!signals.ownStage || !driverStaged) && !signals.ownAmbers)
            stagedAt = -1.0f;
        if (stagedAt >= 0.0f && now - stagedAt >= kAmbersAfterStaged && !signals.ownAmbers) {
            signals.ownAmbers = true;
            ambersAt = now;
        }
    }

    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::Vehicle* vehicle = nullptr;
    VykDynamics::DragRaceCar* dynamicsCar = nullptr;
    CarRaceSignals signals;
    float stagedAt = -1.0f;
    float ambersAt = -1.0f;
};

struct PassRecord {
    float launchAt = -1.0f;    // s, the first tick of Run
    float finishedAt = -1.0f;  // s, the car's position past 1,320 ft
    int upshiftsInRun = 0;
    std::string states;        // the states in order, for the failure message
};

template <class Driver, class State>
PassRecord drive(PassCar& pass, Driver& driver, State staged, State run, int maxTicks) {
    PassRecord record;
    int lastState = -1;
    for (int t = 0; t < maxTicks; ++t) {
        const float now = float(t + 1) * kPassTick;
        pass.playTree(now, driver.getState() == staged);
        pass.step();
        driver.tick();
        const int state = int(driver.getState());
        if (state != lastState) {
            record.states += std::to_string(state) + "@" + std::to_string(now).substr(0, 5) + " ";
            lastState = state;
        }
        if (driver.getState() == run && record.launchAt < 0.0f)
            record.launchAt = now;
        if (driver.getState() == run &&
            pass.car->getInputDevice()->getChannelValue(VykDynamics::CarChannel::kUpshift) == 1)
            ++record.upshiftsInRun;
        if (record.finishedAt < 0.0f && pass.car->getPositionY() > 1320.0f)
            record.finishedAt = now;
        if (record.finishedAt > 0.0f && now > record.finishedAt + 1.0f)
            break;
    }
    return record;
}

TEST(AiDragPass, TheDragCarDriverStagesLaunchesOnTheTreeShiftsAndFinishes) {
    PassCar pass("cars\\ProStockCar\\ProStockCar.car", VykDynamics::DRProStockCar::kDynamicsModel);
    RaceOf race(pass.car.get());
    VykAi::AiDragCarDriver driver("Marrow", "", "Marrow", 0,
                                  std::make_unique<VykAi::VornCarView>(pass.car.get(), &pass.signals));
    const PassRecord r = drive(pass, driver, VykAi::AiDragCarDriver::StagedHold, VykAi::AiDragCarDriver::Run, 60 * 50);
    ASSERT_GT(pass.ambersAt, 0.0f) << r.states;
    ASSERT_GT(r.launchAt, 0.0f) << r.states;
    const float reaction = r.launchAt - pass.ambersAt;
    EXPECT_GE(reaction, 0.14f - kPassTick) << r.states;
    EXPECT_LE(reaction, 0.24f + 2.0f * kPassTick) << r.states;
    EXPECT_GT(r.upshiftsInRun, 0) << r.states;
    EXPECT_GT(r.finishedAt, 0.0f) << r.states;
}

// The top-fuel car's burnout runs far down the strip and it backs up on its idle for most of a
// minute: this pass starts behind the line after the burnout, selecting first gear.
TEST(AiDragPass, TheTopFuelDriverStagesLaunchesOnTheTreeAndFinishes) {
    PassCar pass("cars\\Dragster\\Dragster.car", VykDynamics::DRNoSpringDampersCar::kDynamicsModel, -12.0f);
    RaceOf race(pass.car.get());
    pass.signals.topFuel = true;
    VykAi::AiTopFuelDragCarDriver driver("Voss", "", "Voss", 0,
                                         std::make_unique<VykAi::VornCarView>(pass.car.get(), &pass.signals), true);
    driver.forceState(VykAi::AiTopFuelDragCarDriver::SelectFirstGear);
    const float delay = driver.getReactionDelay();
    const PassRecord r = drive(pass, driver, VykAi::AiTopFuelDragCarDriver::StagedHold, VykAi::AiTopFuelDragCarDriver::Run, 60 * 30);
    ASSERT_GT(pass.ambersAt, 0.0f) << r.states;
    ASSERT_GT(r.launchAt, 0.0f) << r.states;
    // The race clock ticks at the game's 60 a second: the drawn delay is kept whole, so the car
    // leaves after the green, which a pro tree lights 0.4 s after the ambers.
    const float reaction = r.launchAt - pass.ambersAt;
    EXPECT_NEAR(reaction, delay, 2.0f * kPassTick) << r.states;
    EXPECT_GT(r.finishedAt, 0.0f) << r.states;
}

} // namespace
