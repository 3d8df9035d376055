// A novice's run: the player's race car is driven by a computer driver from prepareForRun on;
// once that driver asks to hand the car over, the per-tick step gives the player a human driver
// with the car held on the brake. Without the request the computer driver keeps the car.
#include "content/single_player_settings.h"
#include "core/error.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "game/car/sample_race_car.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/season.h"
#include "input/player/input_car_driver.h"
#include "race_fixture.h"

#include <gtest/gtest.h>

namespace {

using VykVORNX::Competitor;
namespace Channel = VykDynamics::CarChannel;

struct StandingDriver : VykTrack::CarDriver {
    explicit StandingDriver(VykDynamics::BaseCarInterface* car) : CarDriver("Computer", "", car) {}
    void tick() override { ++ticks; }
    int ticks = 0;
};

struct HandOverFactory : VykVORNX::AiDriverFactory {
    std::unique_ptr<VykTrack::CarDriver> createRaceCarDriver(const std::string&, const std::string&, const std::string&, int,
                                                             VykVORNX::VORNCar& car, bool, const VykVORNX::CarRaceSignals&) override {
        return std::make_unique<StandingDriver>(&car);
    }
    std::unique_ptr<VykTrack::CarDriver> createTowTruckDriver(VykVORNX::VORNCar&, VykTrack::DriveLinePoint*,
                                                              const VykVORNX::CarRaceSignals&) override {
        return nullptr;
    }
    bool isHandingOver(const VykTrack::CarDriver& driver) const override {
        return handOver && dynamic_cast<const StandingDriver*>(&driver) != nullptr;
    }
    void predictRun(float&, float&, const VykVORNX::CrewChiefNumbers&, int, bool) override {}
    std::unique_ptr<VykResource::TuningDescriptor> buildTuning(VykVORNX::VORNCar&, const VykVORNX::CrewChiefNumbers&, int,
                                                               bool) override {
        return nullptr;
    }
    bool handOver = false;
};

class CompetitorHandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        VykVORNX::AiDriverFactory::install(&factory);
        view.clock = made.raceClock;
        settings = VykVORNX::SinglePlayerSettings::getSingletonPtr();
        previousSkill = settings->getSkill();
        settings->setSkill(1);
        season = std::make_unique<VykVORNX::Season>();
        car = made.car.get();
        player = new Competitor(1, car, "Tessa North", "", 1, true, false, std::nullopt);
        try {
            player->beginRound();
            player->prepareForRun();
            player->raceStarted();
        } catch (const VykError::Error& e) {
            FAIL() << e.getDescription();
        }
    }
    void TearDown() override {
        Competitor::deleteAll();
        season.reset();
        settings->setSkill(previousSkill);
        VykVORNX::AiDriverFactory::install(nullptr);
    }

    RaceCarTest::SampleRaceCar made;
    RaceTest::TestRaceView view;  // the competitors' timers run on the car's race clock
    HandOverFactory factory;
    VykVORNX::SinglePlayerSettings* settings = nullptr;
    int previousSkill = 1;
    std::unique_ptr<VykVORNX::Season> season;
    VykVORNX::VORNCar* car = nullptr;
    Competitor* player = nullptr;
};

TEST_F(CompetitorHandOverTest, TheComputerDriverKeepsANovicesCarUntilItHandsItOver) {
    ASSERT_NE(dynamic_cast<StandingDriver*>(player->getDriver()), nullptr);
    player->checkRound();
    EXPECT_NE(dynamic_cast<StandingDriver*>(player->getDriver()), nullptr);
    EXPECT_FALSE(player->hasHumanInputDriver());

    factory.handOver = true;
    player->checkRound();
    EXPECT_TRUE(player->hasHumanInputDriver());
    auto* driver = dynamic_cast<VykVORNX::InputCarDriver*>(player->getDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getMode(), 0);
    auto* device = car->getInputDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getChannel(Channel::kBrake).rawValue, 1.0f);
    EXPECT_EQ(device->getChannel(Channel::kSteering).riseRate, 3.0f);
    EXPECT_EQ(device->getChannel(Channel::kAcceleration).fallRate, 1000.0f);
}

// A network opponent is driven by nobody: before a run and after the race it gets no computer
// driver (one did burnout after burnout with the car in the pits until the network took it over),
// while the race's computer opponent and the player do.
TEST_F(CompetitorHandOverTest, TheNetworkOpponentGetsNoComputerDriver) {
    VykVORNX::VORNCar rivalCar(made.carFile.tunable(), "Race car", 1, nullptr);
    rivalCar.setClock(made.raceClock);
    VykVORNX::VORNCar computerCar(made.carFile.tunable(), "Race car", 1, nullptr);
    computerCar.setClock(made.raceClock);
    auto* rival = new Competitor(1, &rivalCar, "rival", "network car", 2, false, false, std::nullopt);
    auto* computer = new Competitor(1, &computerCar, "computer", "", 3, true, true, std::nullopt);
    for (Competitor* c : {rival, computer}) {
        c->beginRound();
        c->prepareForRun();
    }
    EXPECT_EQ(rival->getDriver(), nullptr);
    EXPECT_NE(computer->getDriver(), nullptr);
    EXPECT_NE(player->getDriver(), nullptr);
    rival->postEvent(Competitor::GO_TO_RACING_LANE);
    rival->raceStarted();
    rival->raceEnded();
    EXPECT_EQ(rival->getDriver(), nullptr);
    Competitor::deleteAll();
}

} // namespace
