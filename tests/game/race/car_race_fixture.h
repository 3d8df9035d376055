#pragma once
// A whole race on real cars, headless, as the race screen runs it without its screens: the
// sample strip (from the track builder's content, over level ground), the race's timing beams,
// vehicle simulator, line-crossing manager and track placement, two pro-stock cars with their
// tow trucks built from the sample car files, and a season whose event pairs the local player
// (a novice: the computer drives the player's car) against a computer competitor. The computer
// drivers and tow-truck drivers come from the AI's own driver factory. Each tick does what the
// game's loop does: the master clock moves 1/60 s, the simulator's two passes run, the season
// advances (the drivers tick, race control updates) and the cars and track update.

#include "collision/collision_subsystem.h"
#include "content/single_player_settings.h"
#include "core/events/vornx_message_router.h"
#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"
#include "core/time/timer_factory.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "dynamics/vehicle/timing_beam.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "support/quiet_race_screens.h"
#include "game/ai/ai_drag_car_driver.h"
#include "game/ai/ai_driver_factory_impl.h"
#include "game/ai/ai_subsystem.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "files/replay_buffer.h"
#include "game/race/game_replay_recorder.h"
#include "game/race/line_crossing_manager.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_marshall.h"
#include "game/race/race_messages.h"
#include "game/race/race_schedule.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "game/race/track_placement.h"
#include "platform/clock/local_time.h"
#include "track/authority_to_proceed_token.h"
#include "track/track.h"
#include "track/course.h"
#include "track/path.h"
#include "track/traffic_control.h"
#include "track/tree.h"
#include "track/weather_manager.h"
#include "track_builder/strip_content.h"

#include "../../track/sample_strip_world.h"
#include "../../track/track_fixture.h"
#include "race_message_recorder.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace CarRaceTest {

namespace RM = VykVORNX::RaceMessage;
using VykVORNX::Competitor;
using VykVORNX::VORNCar;
using VykVORNX::VORNXMessage;

constexpr float kTick = 1.0f / 60.0f;  // s, the game's fixed step in a scripted run
constexpr float kStripTop = 2640.0f;   // ft, where the sample strip's asphalt ends, at the sand trap

// The race screen's world without its screens: the race clock, the simulator, the line-crossing
// manager and the drafting between the two race cars.
class HeadlessRaceView : public VykVORNX::RaceView, public VykDynamics::DraftingTraffic {
public:
    HeadlessRaceView() { VykDynamics::DraftingTraffic::install(this); }
    ~HeadlessRaceView() override { VykDynamics::DraftingTraffic::install(nullptr); }
    void setVehicleHealth(VORNCar&, float) override {}
    void setVehicleWrecked(VORNCar&) override {}
    bool hasCarSoundManager() const override { return false; }
    void playCollisionSound(const VykCollision::CollisionMessage&) override {}
    VykTime::Clock* getRaceClock() override { return clock; }
    VykDynamics::VehicleDynamicsSimulator* getSimulator() override { return simulator; }
    VykLineCrossing::LineCrossingManager* getLineCrossingManager() override { return &lines; }
    bool isRunning() const override { return true; }
    void getCars(std::vector<VykDynamics::BaseCarInterface*>& out) const override { out.assign(cars.begin(), cars.end()); }
    bool getCourseLength(float& length) const override { return TrackTest::firstCourseLength(length); }

    VykTime::Clock* clock = nullptr;
    VykDynamics::VehicleDynamicsSimulator* simulator = nullptr;
    VykLineCrossing::LineCrossingManager lines;
    std::vector<VykDynamics::BaseCarInterface*> cars;
};

// The sample strip with the game's track placement installed for the cars.
class SampleStrip : public TrackTest::SampleStripWorld {
public:
    explicit SampleStrip(VykResource::ResourceSubsystem& registry) : SampleStripWorld(registry) {
        VykVORNX::installTrackPlacement();
    }
    ~SampleStrip() { VORNCar::trackPlacement() = nullptr; }
    SampleStrip(const SampleStrip&) = delete;
    SampleStrip& operator=(const SampleStrip&) = delete;
};

// One lane's car, tow truck and competitor.
struct Entrant {
    // Each car reads its own tunable copy of the car file, as the race's car task gives it, so a
    // tune put on one car leaves the other alone.
    std::unique_ptr<VykResource::TunableCarDescriptor> carModel;
    std::unique_ptr<VykResource::TunableCarDescriptor> towModel;
    std::unique_ptr<VORNCar> car;
    std::unique_ptr<VORNCar> tow;
    Competitor* competitor = nullptr;  // the registry's; deleted at tear-down
};

// What a finished run leaves for the checks.
struct RunRecord {
    float ambersAt[2] = {-1.0f, -1.0f};   // s, race clock: the lane's ambers first lit
    float holdAt[2] = {-1.0f, -1.0f};     // s, the computer driver began holding the car staged
    float launchAt[2] = {-1.0f, -1.0f};   // s, the computer driver launched (its first Run tick)
    float leftBeamAt[2] = {-1.0f, -1.0f}; // s, the car's front first more than 1 ft past the start line
    float stageOffAt[2] = {-1.0f, -1.0f}; // s, the lane's stage lamp first went out after its ambers
    float reactionDelay[2] = {0.0f, 0.0f};  // s, the computer driver's drawn reaction delay
    float peakY[2] = {-1e9f, -1e9f};      // ft, furthest down the strip
    float endX[2] = {0.0f, 0.0f};         // ft, where the race car stands at the end
    float endY[2] = {0.0f, 0.0f};
    float endSpeed[2] = {0.0f, 0.0f};     // ft/s, its speed there
    bool staged[2] = {false, false};      // the lane's stage lamp was lit with both lanes staged
    bool closed = false;                  // the race ended and the schedule closed it
    // The left car's place at every packet its recorder added: (ticks from the recording's base,
    // x, y, z in ft).
    std::vector<std::pair<std::uint32_t, std::array<float, 3>>> leftTrail;
    int ticks = 0;
};

class CarRaceFixture : public ::testing::Test {
protected:
    // Race control asks these unless a test installs its own; made first, put back last.
    VykTest::QuietRaceScreensInstalled quietScreens;
    static constexpr int kMaxTicks = 60 * 150;  // 2.5 min of race clock at most
    static constexpr int kProStock = 3;         // the vehicle class of both cars, unless a test races another

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        VykPlatform::setWallClock(&wallClock);
        folder = std::filesystem::temp_directory_path() / ("vyk_car_race_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "logs");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        // Every run starts the shared generators from the same state: the drivers' draws, the
        // crew chief's tune and the cars' own draws repeat.
        resetWeather();
        VykMath::crtSrand(1);
        VykMath::setRandomSeed(0);
        VykMath::PseudoRandomNumber::reseed(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
        for (int i = 0; i < drawsSkipped(); ++i)
            VykMath::PseudoRandomNumber::next(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);

        sample = std::make_unique<VykDynamicsTest::SampleDynamics>();
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader(&VykResource::ResourceSubsystem::getAiPersDescriptorPtr, "aip");
        clocks = std::make_unique<VykDynamicsTest::ClockFixture>();
        raceClock = VykTime::TimerFactory::createClock(&clocks->master);
        raceClock->start();
        view.clock = raceClock;
        carFile = std::make_unique<VykDynamicsTest::SampleCarFile>(carFileName());
        towFile = std::make_unique<VykDynamicsTest::SampleCarFile>("cars\\TowTruck\\TowTruck.car");
        strip = std::make_unique<SampleStrip>(*registry);
        VykAi::AiSubsystem::createSingleton();
        // Every race car carries the game's replay recorder, as in the game.
        VykVORNX::GameReplayRecorder::install();
        VykVORNX::AiDriverFactory::install(&drivers);

        VykDynamics::DragRaceCarFactory::select(VykDynamics::DragRaceCarFactory::kKind);
        VykDynamics::createRaceTimingBeams();
        simulator = std::make_unique<VykDynamics::VehicleDynamicsSimulator>(raceClock);
        view.simulator = simulator.get();

        VykVORNX::SinglePlayerSettings* settings = VykVORNX::SinglePlayerSettings::getSingletonPtr();
        savedMode = settings->getMode();
        saved[1] = settings->getSkill();
        saved[2] = settings->getVehicleClass();
        settings->setMode(VykVORNX::GameMode::SingleEvent);
        settings->setSkill(1);  // a novice: the computer drives the player's car through the whole race
        settings->setVehicleClass(vehicleClass());

        router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
        router->subscribe(&messages, RM::RACE | RM::APPLICATION, 0xFFFF);
    }

    // The shared generator moves on this many draws before the race: another start, with other
    // reaction delays and other tunes.
    virtual int drawsSkipped() const { return 0; }
    // Both cars' class (1 top fuel, 2 funny car, 3 pro stock car, 4 pro stock truck) and car file.
    virtual int vehicleClass() const { return kProStock; }
    virtual const char* carFileName() const { return "cars\\ProStockCar\\ProStockCar.car"; }

    void TearDown() override {
        router->unsubscribe(&messages);
        season.reset();
        for (Entrant& e : entrants)
            if (e.competitor != nullptr)
                e.competitor->releaseCars();
        Competitor::deleteAll();
        for (Entrant& e : entrants) {
            if (e.car != nullptr)
                e.car->setTowVehicle(nullptr);
            if (e.tow != nullptr)
                e.tow->setTowedCar(nullptr);
        }
        entrants.clear();
        view.cars.clear();
        simulator.reset();
        VykDynamics::DragRaceCarFactory::release();
        VykVORNX::AiDriverFactory::install(nullptr);
        VykAi::AiSubsystem::destroySingleton();
        strip.reset();
        VykTime::TimerFactory::destroyClock(raceClock);
        clocks.reset();
        carFile.reset();
        towFile.reset();
        sample.reset();
        resetWeather();
        VykVORNX::SinglePlayerSettings* settings = VykVORNX::SinglePlayerSettings::getSingletonPtr();
        settings->setMode(savedMode);
        settings->setSkill(saved[1]);
        settings->setVehicleClass(saved[2]);
        VykPlatform::setWallClock(nullptr);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // A competitor with its race car and tow truck from the sample files; `slot` is its place on
    // the starting grid (from 1), as the race's car task gives it.
    Entrant& enter(const std::string& name, std::int32_t number, bool computer, int slot) {
        Entrant& e = entrants.emplace_back();
        e.carModel = std::make_unique<VykResource::TunableCarDescriptor>(*carFile->tunable());
        e.towModel = std::make_unique<VykResource::TunableCarDescriptor>(*towFile->tunable());
        e.car = std::make_unique<VORNCar>(e.carModel.get(), "", slot, nullptr);
        e.tow = std::make_unique<VORNCar>(e.towModel.get(), "", slot, nullptr);
        for (VORNCar* vehicle : {e.car.get(), e.tow.get()}) {
            vehicle->setClock(raceClock);
            vehicle->setKindCode(3);
            VykVORNX::placeOnStartingGrid(*vehicle, slot);
            vehicle->activate(raceClock);
        }
        e.tow->setCurrentPathPoint(firstPathPoint());
        e.tow->setPathParameter(-10.0f);
        e.car->setTowVehicle(e.tow.get());
        view.cars.push_back(e.car.get());
        std::optional<VykVORNX::CrewChiefNumbers> chief;
        if (computer)
            chief = VykVORNX::CrewChiefNumbers{1.0f, 0.08f, false};
        e.competitor = new Competitor(std::uint32_t(vehicleClass()), nullptr, name, computer ? "Pro Stock" : "", number,
                                      true, computer, chief);
        e.competitor->setCar(e.car.get());
        e.competitor->setTowVehicle(e.tow.get());
        e.competitor->setActive(true);
        return e;
    }

    // The single-player event of the two entrants on the sample strip, ready to begin.
    void makeSeason() {
        VykTrack::AuthorityToProceedToken::s_allClosed = false;
        if (VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr(); track->getTrafficControl() != nullptr)
            for (int holder = 100; holder <= 103; ++holder)
                track->getTrafficControl()->accessATP(2, holder, 0);
        season = std::make_unique<VykVORNX::Season>();
        for (Entrant& e : entrants)
            season->addCompetitor(e.competitor);
        season->addEvent(VykRaceTest::sampleTrack(VykTrackBuilder::kStripDisplayName), false);
    }

    // Begins the event as the race screen does (the player's car sent to its lane at once) and
    // runs it tick by tick until its first race has closed. `each` runs in every tick after the
    // drivers wrote their controls and before the cars read them.
    RunRecord runRace(const std::function<void(int tick)>& each = {}) {
        VykVORNX::RaceEvent& event = *season->getCurrentEvent();
        simulator->start();
        event.begin();
        return driveCurrentRace(each);
    }

    // After a run has closed: the player goes back to the pits (the results' Next Run), the event
    // goes on to its next run, as the season's tick does while the player looks at the standings
    // and the tuning hub, and the player is sent to the lane again, as the hub's Stage does; that
    // run is raced as runRace races the first.
    RunRecord runNextRace(const std::function<void(int tick)>& each = {}) {
        VykVORNX::RaceEvent& event = *season->getCurrentEvent();
        if (Competitor* local = Competitor::findLocalCompetitor())
            local->postEvent(Competitor::GO_TO_PIT_LANE);
        for (int t = 0; t < 60 && !event.getSchedule()->isInProgress(); ++t) {
            router->flush();
            clocks->advance(kTick);
            season->advanceEvent();
        }
        return driveCurrentRace(each);
    }

    // Sends the player to the lane for the event's current race and runs it tick by tick until
    // it has closed.
    RunRecord driveCurrentRace(const std::function<void(int tick)>& each) {
        RunRecord record;
        VykVORNX::RaceEvent& event = *season->getCurrentEvent();
        race = event.getCurrentRace();
        if (race == nullptr || !race->needsDriving())
            return record;
        if (Competitor* local = Competitor::findLocalCompetitor(); local != nullptr && event.currentRaceNeedsPlayer())
            local->postEvent(Competitor::GO_TO_RACING_LANE);
        for (int t = 0; t < kMaxTicks; ++t) {
            tick([&] {
                if (each)
                    each(t);
            }, [&] { trail(record); });
            observe(record);
            record.ticks = t + 1;
            if (race->isOver() && !event.getSchedule()->isInProgress()) {
                record.closed = true;
                break;
            }
        }
        for (int lane = 0; lane < 2; ++lane) {
            VORNCar* car = race->getCompetitor(lane)->getRaceCar();
            record.endX[lane] = car->getPositionX();
            record.endY[lane] = car->getPositionY();
            record.endSpeed[lane] = std::hypot(car->getVelocityX(), car->getVelocityY());
        }
        return record;
    }

    // One tick of the game's loop: the clock, the simulator's two passes, the season (the drivers
    // tick, race control updates), then the cars and the track. `afterDrivers` runs once the
    // drivers wrote their controls, `afterCars` once the cars updated.
    void tick(const std::function<void()>& afterDrivers = {}, const std::function<void()>& afterCars = {}) {
        router->flush();
        clocks->advance(kTick);
        simulator->step(1);
        simulator->step(2);
        season->advanceEvent();
        if (afterDrivers)
            afterDrivers();
        for (Entrant& e : entrants) {
            e.car->update();
            e.tow->update();
        }
        if (afterCars)
            afterCars();
        if (VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr())
            track->update(raceClock);
    }

    std::string read(const char* name) const {
        std::ifstream in(name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    VykPlatform::FakeWallClock wallClock{1797054780};  // Sat Dec 12 05:53:00 2026 UTC
    std::filesystem::path folder, previous;
    // The settings' mode, skill and class before the test.
    VykVORNX::GameMode savedMode = VykVORNX::GameMode::SingleEvent;
    int saved[3] = {};
    std::unique_ptr<VykDynamicsTest::SampleDynamics> sample;
    std::unique_ptr<VykDynamicsTest::ClockFixture> clocks;
    VykTime::Clock* raceClock = nullptr;
    std::unique_ptr<SampleStrip> strip;
    VykAi::AiDriverFactoryImpl drivers;
    std::unique_ptr<VykDynamics::VehicleDynamicsSimulator> simulator;
    HeadlessRaceView view;
    VykVORNX::VORNXMessageRouter* router = nullptr;
    RaceTest::Recorder messages;  // every race message, for the checks
    std::unique_ptr<VykDynamicsTest::SampleCarFile> carFile;  // the pro-stock car
    std::unique_ptr<VykDynamicsTest::SampleCarFile> towFile;  // the tow truck
    std::vector<Entrant> entrants;
    std::unique_ptr<VykVORNX::Season> season;
    VykVORNX::Race* race = nullptr;

private:
    // Notes the left car's place when its recorder took a packet this tick.
    void trail(RunRecord& record) {
        VORNCar* car = entrants.front().car.get();
        VykReplay::ReplayBuffer* buffer = car->getReplayBuffer();
        if (buffer == nullptr || buffer->getPackets().empty() || buffer->getPackets().size() == trailPackets)
            return;
        trailPackets = buffer->getPackets().size();
        record.leftTrail.push_back(
            {std::prev(buffer->getPackets().end())->first, {car->getPositionX(), car->getPositionY(), car->getPositionZ()}});
    }
    std::size_t trailPackets = 0;

    // The weather and the track's surface profile outlive a race (the rubber the burnouts lay
    // down among them): every race starts from the defaults.
    static void resetWeather() {
        VykVORNX::WeatherManager::destroySingleton();
        VykTrack::EnvironmentalConditions::destroyInstance();
    }
    void observe(RunRecord& record) {
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        VykVORNX::Tree* tree = marshal != nullptr ? marshal->getTree() : nullptr;
        const float now = raceClock->getElapsed();
        for (int lane = 0; lane < 2; ++lane) {
            Competitor* c = race->getCompetitor(lane);
            VORNCar* car = c != nullptr ? c->getRaceCar() : nullptr;
            if (car == nullptr)
                continue;
            if (tree != nullptr && record.ambersAt[lane] < 0.0f && tree->isAmberLit(lane))
                record.ambersAt[lane] = now;
            if (tree != nullptr && tree->column(lane).staged && tree->column(1 - lane).staged)
                record.staged[lane] = true;
            const float front = car->getPositionY() + car->getDistanceOffset();
            if (record.ambersAt[lane] >= 0.0f && record.leftBeamAt[lane] < 0.0f && front > 1.0f)
                record.leftBeamAt[lane] = now;
            using Driver = VykAi::AiDragDriverBase;
            const auto* driver = dynamic_cast<const Driver*>(c->getDriver());
            if (record.holdAt[lane] < 0.0f && driver != nullptr && driver->getState() == Driver::StagedHold)
                record.holdAt[lane] = now;
            if (record.launchAt[lane] < 0.0f && driver != nullptr && driver->getState() == Driver::Run) {
                record.launchAt[lane] = now;
                record.reactionDelay[lane] = driver->getReactionDelay();
            }
            if (tree != nullptr && record.ambersAt[lane] >= 0.0f && record.stageOffAt[lane] < 0.0f &&
                !tree->column(lane).staged)
                record.stageOffAt[lane] = now;
            record.peakY[lane] = std::max(record.peakY[lane], car->getPositionY());
        }
    }
    // The tow trucks start on the track's first drive path, at its second point.
    static VykTrack::DriveLinePoint* firstPathPoint() {
        VykTrack::Path* path = VykVORNX::Track::getSingletonPtr()->getFirstPath();
        return path != nullptr && path->getPoints().size() >= 2 ? path->getPoints()[1] : nullptr;
    }
};

} // namespace CarRaceTest
