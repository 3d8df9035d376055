// A novice's run: the player's race car is driven by a computer driver from prepareForRun on;
// once that driver asks to hand the car over, the per-tick step gives the player a human driver
// with the car held on the brake. Without the request the computer driver keeps the car.
#include "content/single_player_settings.h"
#include "core/error.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "game/car/sample_race_car.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_marshall.h"
#include "game/race/race_messages.h"
#include "core/events/vornx_message_router.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "input/player/input_car_driver.h"
#include "race_fixture.h"
#include "support/quiet_race_screens.h"
#include "track/tree.h"

#include "../../input/devices/input_test_support.h"
#include "input/devices/win32_input_subsystem.h"
#include "../../input/player/player_test_support.h"
#include "game/race/sample_track.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using VykVORNX::Competitor;
namespace Channel = VykDynamics::CarChannel;

struct StandingDriver : VykTrack::CarDriver {
    explicit StandingDriver(VykDynamics::BaseCarInterface* car) : CarDriver("Computer", "", car) {}
    void tick() override { ++ticks; }
    int ticks = 0;
    bool handOverAsked = false;  // what requestHandOver sets, as the computer drivers' own flag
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
        const auto* standing = dynamic_cast<const StandingDriver*>(&driver);
        return standing != nullptr && (handOver || standing->handOverAsked);
    }
    void requestHandOver(VykTrack::CarDriver& driver) override {
        if (auto* standing = dynamic_cast<StandingDriver*>(&driver))
            standing->handOverAsked = true;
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
    VykTest::QuietRaceScreensInstalled quietScreens;  // race control asks them; made first, put back last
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

// Once the computer has handed a novice's car over on the line, race control holds it on the
// brake while the car's own lane shows its stage lamp, until that lane's green: the throttle
// press that took the car over comes before the green and, released on it, fouled every
// take-over. The other lane's stage lamp changes nothing. A car that is not a nitro car stands on
// its line lock meanwhile (on the brake alone it crept through the beams at full throttle), and
// from the green the throttle lets go of the lock the player does not hold: the computer's lock,
// kept on, held the car of a player who pressed only the throttle past its green for good, and a
// lock let go on the green with the throttle of a tap long released left the clutch out for good.
TEST_F(CompetitorHandOverTest, TheTakenOverCarIsHeldOnItsOwnLanesStageLampUntilItsGreen) {
    auto* rival = new Competitor(1, nullptr, "Rook Adair", "", 2, true, true, std::nullopt);
    for (Competitor* c : {player, rival}) {
        c->setActive(true);
        season->addCompetitor(c);
    }
    season->addEvent(VykRaceTest::sampleTrack(), false);
    VykVORNX::RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    for (int tick = 0; tick < 10 && season->getCurrentRaceMarshall() == nullptr; ++tick)
        season->advanceEvent();
    VykVORNX::RaceMarshall* marshal = season->getCurrentRaceMarshall();
    ASSERT_NE(marshal, nullptr);
    const int own = player->getLane();
    ASSERT_TRUE(own == 0 || own == 1);
    player->raceStarted();
    factory.handOver = true;
    auto* device = car->getInputDevice();
    device->getChannel(Channel::kLineLock).intValue = 1;  // the computer's lock as it hands over
    player->checkRound();
    ASSERT_TRUE(player->hasHumanInputDriver());

    VykVORNX::Tree& tree = *marshal->getTree();
    const float heldThrottle = car->isNitroCar() ? 0.0f : 1.0f;
    const struct {
        bool ownStaged, otherStaged;
        bool held;
    } cases[] = {{false, true, false}, {true, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("own ") + (c.ownStaged ? "staged" : "out") + ", other " + (c.otherStaged ? "staged" : "out"));
        tree.column(own).staged = c.ownStaged;
        tree.column(1 - own).staged = c.otherStaged;
        device->getChannel(Channel::kBrake).rawValue = 0.25f;
        device->getChannel(Channel::kAcceleration).rawValue = 0.5f;  // the press that took the car over
        device->getChannel(Channel::kLineLock).intValue = 0;
        player->checkRound();
        EXPECT_EQ(device->getChannel(Channel::kBrake).rawValue, c.held ? 1.0f : 0.25f);
        EXPECT_EQ(device->getChannel(Channel::kAcceleration).rawValue, c.held ? heldThrottle : 0.5f);
        if (!car->isNitroCar())
            EXPECT_EQ(device->getChannel(Channel::kLineLock).intValue, c.held ? 1 : 0);
    }

    // From the lane's green the car goes on the throttle: a pro stock car stands on its lock
    // until the throttle is down and its engine has run up on it, then lets go; once the clutch
    // has taken up drive the assist lets go of the car for good.
    tree.arm();
    tree.setLaneDelay(own, 0.0f);
    tree.startLane(own);
    for (int t = 0; t < 120 && !tree.isGreenLit(own); ++t) {
        made.clocks.advance(1.0f / 60.0f);
        tree.tick();
    }
    ASSERT_TRUE(tree.isGreenLit(own));
    device->getChannel(Channel::kAcceleration).setRawValue(0.0f);  // a tap, long let go
    player->checkRound();
    EXPECT_EQ(device->getChannel(Channel::kBrake).rawValue, 1.0f) << "it stands on the line until the throttle";
    if (!car->isNitroCar()) {
        EXPECT_EQ(device->getChannel(Channel::kLineLock).intValue, 1);
        car->setLineLockOn(true);  // as the car reports its lock, its engine run up on it and its clutch out
        car->setEngineRpm(6200.0f);
        car->setRevLimitRpm(6250.0f);
        car->setClutchEngagement(0.015f);
    }
    device->getChannel(Channel::kAcceleration).setRawValue(1.0f);  // Up pressed again
    player->checkRound();
    EXPECT_EQ(device->getChannel(Channel::kBrake).rawValue, 0.0f);
    EXPECT_EQ(device->getChannel(Channel::kAcceleration).rawValue, 1.0f);
    if (!car->isNitroCar()) {
        EXPECT_NE(device->getChannel(Channel::kLineLock).intValue, 1) << "the lock let go with the engine pulling";
        car->setLineLockOn(false);
        car->setClutchEngagement(1.0f);  // the clutch took up drive
        player->checkRound();
    }
    device->getChannel(Channel::kBrake).rawValue = 0.25f;
    device->getChannel(Channel::kLineLock).intValue = 0;
    player->checkRound();
    EXPECT_EQ(device->getChannel(Channel::kBrake).rawValue, 0.25f) << "the car is the player's";
    EXPECT_EQ(device->getChannel(Channel::kLineLock).intValue, 0);
}

// A novice takes the car over from the computer driver by holding the throttle key (Up) once the
// car stands staged for the race in its own lane, and only then: the throttle held in the
// burnout, while the car backs through its lit stage beam after it, or while only the other lane
// shows its stage lamp, leaves the computer driving. (Taken over while backing up through the
// beams, the car stood held in reverse and never staged, and its lane was timed out.) The key
// goes through the player's own mapping, and the computer driver is asked to hand over, as in the
// game.
TEST_F(CompetitorHandOverTest, OnlyTheThrottleHeldWithTheOwnLaneStagedTakesTheCarOver) {
    namespace RM = VykVORNX::RaceMessage;
    // The player's car mapping file: the throttle on Up.
    struct Folder {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vyk_hand_over_" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    std::filesystem::create_directories(folder.path / "userdata");
    std::ofstream(folder.path / "userdata" / "vid-car.vmp")
        << VykPlayerTest::kVmpHeader + VykPlayerTest::vmpRecord("Acceleration", "Keyboard", "Up", "Full");
    const bool ownFiles = VykFile::FileSubsystem::findSingletonPtr() == nullptr;
    if (ownFiles)
        VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.path.string());
    const bool ownRegistry = VykResource::ResourceSubsystem::getSingletonPtr() == nullptr;
    if (ownRegistry)
        VykResource::ResourceSubsystem::createSingleton();
    VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(&VykResource::ResourceSubsystem::getVIDMappingDescriptorPtr, "vmp");
    struct FilesOwner {
        bool files, registry;
        ~FilesOwner() {
            if (registry)
                VykResource::ResourceSubsystem::destroySingleton();
            if (files)
                VykFile::FileSubsystem::destroySingleton();
        }
    } filesOwner{ownFiles, ownRegistry};
    // The keyboard the player's keys come from, kept for the whole test program: the player's
    // driver binds the fixture's car to it, and that car outlives the test.
    struct Keyboard {
        VykDInput::ScriptedInputSystem keys;
        VykDInput::InputGuid guid = keys.addKeyboard();
        VykInput::Win32InputSubsystem* input = [] {
            VykInput::Win32InputSubsystem* made = VykInput::Win32InputSubsystem::createSingleton();
            made->initialize();
            return made;
        }();
    };
    static Keyboard* const kept = new Keyboard;
    VykDInput::ScriptedInputSystem& keys = kept->keys;
    const VykDInput::InputGuid keyboard = kept->guid;
    VykInput::Win32InputSubsystem* input = kept->input;
    auto* rival = new Competitor(1, nullptr, "Rook Adair", "", 2, true, true, std::nullopt);
    for (Competitor* c : {player, rival}) {
        c->setActive(true);
        season->addCompetitor(c);
    }
    season->addEvent(VykRaceTest::sampleTrack(), false);
    season->getCurrentEvent()->begin();
    for (int tick = 0; tick < 10 && season->getCurrentRaceMarshall() == nullptr; ++tick)
        season->advanceEvent();
    VykVORNX::RaceMarshall* marshal = season->getCurrentRaceMarshall();
    ASSERT_NE(marshal, nullptr);
    player->prepareForRun();
    player->raceStarted();
    ASSERT_NE(dynamic_cast<StandingDriver*>(player->getDriver()), nullptr);
    const int own = player->getLane();
    ASSERT_TRUE(own == 0 || own == 1);
    VykVORNX::Tree& tree = *marshal->getTree();
    // The player's car's front tire at a beam of its lane, as the line crossings report it.
    const auto cross = [own](std::uint16_t beam, int edge, int direction) {
        VykVORNX::VORNXMessage m = RM::make(RM::LINE_CROSSING, beam, own);
        m.value0 = own;
        m.value1 = edge;
        m.value2 = 0;
        m.value3 = direction;
        m.value4 = RM::DOWN_TRACK;
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->postMessage(m, 1);
    };
    constexpr std::uint32_t kKeyUp = 0xC8;  // the DirectInput code of Up, the default throttle key

    enum Lane { kBurnout, kRacing };
    const struct {
        const char* what;
        Lane lane;
        bool ownStaged, otherStaged, throttle;
        bool takenOver;
    } cases[] = {
        {"burnout, throttle held", kBurnout, false, false, true, false},
        {"backing up through its lit stage beam, throttle held", kBurnout, true, true, true, false},
        {"staged for the race, only the other lane's lamp lit, throttle held", kRacing, false, true, true, false},
        {"staged for the race, throttle left alone", kRacing, true, true, false, false},
        {"staged for the race, throttle held", kRacing, true, false, true, true},
    };
    player->checkRound();  // the player's controls are watched from the run's first tick
    cross(RM::STAGE_BEAM, RM::BROKEN, RM::DOWN_TRACK);  // into the burnout
    ASSERT_EQ(marshal->getLaneMachineState(own), VykVORNX::RaceMarshall::Lane::BURNOUT);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lane == kRacing && marshal->getLaneMachineState(own) != VykVORNX::RaceMarshall::Lane::RACING) {
            cross(RM::PRE_STAGE_BEAM, RM::CONNECTED, RM::UP_TRACK);  // backed out of the beams ...
            cross(RM::STAGE_BEAM, RM::BROKEN, RM::DOWN_TRACK);       // ... and rolled in to stage
            ASSERT_EQ(marshal->getLaneMachineState(own), VykVORNX::RaceMarshall::Lane::RACING);
        }
        tree.column(own).staged = c.ownStaged;
        tree.column(1 - own).staged = c.otherStaged;
        keys.device(keyboard)->reportButton(kKeyUp, false);
        input->update(false);
        keys.device(keyboard)->reportButton(kKeyUp, c.throttle);
        for (int tick = 0; tick < 3; ++tick) {
            made.clocks.advance(1.0f / 60.0f);
            input->update(false);
            player->checkRound();
        }
        EXPECT_EQ(player->hasHumanInputDriver(), c.takenOver);
        if (!c.takenOver)
            EXPECT_NE(dynamic_cast<StandingDriver*>(player->getDriver()), nullptr) << "the computer still drives";
    }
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

// A player's run that ends while the car is off the strip (steered into the wall) lets go of the
// car: from then on the player's keys no longer reach it, and the computer driver that takes it to
// the pits leaves alone a car left of the strip before the turn-off, so the throttle and lock the
// player last held stayed on and the car ran on at 200 mph past the finish. The throttle and the
// steering are let go and the car is braked, off either side and on the strip alike.
TEST_F(CompetitorHandOverTest, ARunThatEndsLetsGoOfTheControlsThePlayerHeld) {
    const float places[][3] = {{-45.0f, 900.0f, 0.0f}, {45.0f, 900.0f, 0.0f}, {0.0f, 1400.0f, 0.0f}};
    for (const auto& place : places) {
        SCOPED_TRACE(place[0]);
        auto* device = car->getInputDevice();
        ASSERT_NE(device, nullptr);
        player->raceStarted();
        car->setPosition(place);
        device->getChannel(Channel::kAcceleration).setRawValue(1.0f);
        device->getChannel(Channel::kSteering).setRawValue(place[0] < 0.0f ? -1.0f : 1.0f);
        device->getChannel(Channel::kBrake).setRawValue(0.0f);
        player->runFinished();
        EXPECT_EQ(device->getChannel(Channel::kAcceleration).rawValue, 0.0f) << "the throttle let go";
        EXPECT_EQ(device->getChannel(Channel::kSteering).rawValue, 0.0f) << "the steering let go";
        EXPECT_EQ(device->getChannel(Channel::kBrake).rawValue, 1.0f) << "the car braked";
        EXPECT_FALSE(player->hasHumanInputDriver()) << "the player's keys no longer reach the car";
    }
}

} // namespace
