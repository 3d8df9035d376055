#pragma once
// Race control's surroundings for its tests: a master clock on a fake time source with the race
// clock under it, a race view that owns that clock, the message router with a recorder of every
// race message, and helpers that post line crossings and tree lamps the way the line-crossing
// manager and the light tree do.

#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/events/vornx_message_router.h"
#include "core/time/timer_factory.h"
#include "core/time/timer_tree_fixture.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/i_network_race.h"
#include "game/race/race_messages.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "race_message_recorder.h"
#include "support/quiet_race_screens.h"
#include "track/car_driver.h"
#include "track/tree_host.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace RaceTest {

namespace RM = VykVORNX::RaceMessage;
using VykVORNX::VORNXMessage;

struct TestRaceView : VykVORNX::RaceView {
    void setVehicleHealth(VykVORNX::VORNCar&, float) override {}
    void setVehicleWrecked(VykVORNX::VORNCar&) override {}
    bool hasCarSoundManager() const override { return false; }
    void playCollisionSound(const VykCollision::CollisionMessage&) override {}
    VykTime::Clock* getRaceClock() override { return clock; }
    bool isMultiplayerSession() const override { return multiplayer; }
    VykTime::Clock* clock = nullptr;
    bool multiplayer = false;
};

// A race view whose simulator is the test's own, for competitors that put their cars into it.
struct SimulatingRaceView : TestRaceView {
    VykDynamics::VehicleDynamicsSimulator* getSimulator() override { return simulator; }
    VykDynamics::VehicleDynamicsSimulator* simulator = nullptr;
};

// A light tree's host on the test's race clock, outside any online session unless a test says.
struct TestTreeHost : VykVORNX::TreeHost {
    VykTime::Timer* getRaceClock() override { return clock; }
    bool isMultiplayerSession() override { return multiplayer; }
    bool hasCurrentRace() override { return true; }
    bool isHumanLane(int) override { return false; }
    bool isEliminationRace() override { return false; }
    bool isHumanCarPastStartLine() override { return false; }
    void SendPrestaged(float) override {}
    void SendStaged(float) override {}
    void logBeamCrossing(const std::string&) override {}
    void SendTreeLights(int, unsigned) override {}
    VykTime::Timer* clock = nullptr;
    bool multiplayer = false;
};

// Computer runs predicted from the crew chief alone: ET 4.5 s plus 2 s per missing point of
// efficiency, speed 300 mph plus 20 per point; no drivers or tunings are built.
struct ChiefRunTuning : VykVORNX::AiDriverFactory {
    std::unique_ptr<VykTrack::CarDriver> createRaceCarDriver(const std::string&, const std::string&, const std::string&, int,
                                                             VykVORNX::VORNCar&, bool, const VykVORNX::CarRaceSignals&) override {
        return nullptr;
    }
    std::unique_ptr<VykTrack::CarDriver> createTowTruckDriver(VykVORNX::VORNCar&, VykTrack::DriveLinePoint*,
                                                              const VykVORNX::CarRaceSignals&) override {
        return nullptr;
    }
    void predictRun(float& et, float& speed, const VykVORNX::CrewChiefNumbers& chief, int, bool) override {
        et = 4.5f + 2.0f * (1.0f - chief.efficiency);
        speed = 300.0f + 20.0f * chief.efficiency;
    }
    std::unique_ptr<VykResource::TuningDescriptor> buildTuning(VykVORNX::VORNCar&, const VykVORNX::CrewChiefNumbers&, int,
                                                               bool) override {
        return nullptr;
    }
};

// What an online race would send, as "<sender> <value>", and the refusals it would log.
struct RecordingNetworkRace : VykVORNX::INetworkRace {
    bool isMultiplayerSession() const override { return true; }
    void sendNetworkState(VykVORNX::VORNCar&) override { sent.push_back("state"); }
    void SendBurnoutComplete(float s) override { log("BurnoutComplete", s); }
    void SendPrestaged(float s) override { log("Prestaged", s); }
    void SendStaged(float s) override { log("Staged", s); }
    void SendTreeLights(unsigned, int) override {}
    void Send0ft(float v, float, float) override { log("0ft", v); }
    void Send60ft(float v, float, float) override { log("60ft", v); }
    void Send330ft(float v, float, float) override { log("330ft", v); }
    void Send660ft(float v, float, float) override { log("660ft", v); }
    void Send1000ft(float v, float, float) override { log("1000ft", v); }
    void Send1260ft(float v, float, float) override { log("1260ft", v); }
    void Send1320ft(float v, float, float) override { log("1320ft", v); }
    void SendMPH(float v, float, float) override { log("MPH", v); }
    void SendFoulStart(float v) override { log("FoulStart", v); }
    void SendDQ(float v) override { log("DQ", v); }
    void logRefusal(const std::string& line) override { refused.push_back(line); }
    void log(const char* name, float v) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.3f", name, double(v));
        sent.push_back(text);
    }
    std::vector<std::string> sent;
    std::vector<std::string> refused;  // race control's refusals, as the on-line log gets them
};

class RaceControlTest : public TimerTreeTest {
protected:
    // Race control asks these unless a test installs its own; made first, put back last.
    VykTest::QuietRaceScreensInstalled quietScreens;
    void SetUp() override {
        TimerTreeTest::SetUp();
        raceClock = VykTime::TimerFactory::createClock(master.get());
        master->start();
        raceClock->start();
        view.clock = raceClock;
        router = VykVORNX::VORNXMessageRouter::getSingletonPtr();
        router->subscribe(&recorder, RM::RACE | RM::APPLICATION, 0xFFFF);
    }
    void TearDown() override {
        VykVORNX::INetworkRace::install(nullptr);
        router->unsubscribe(&recorder);
        TimerTreeTest::TearDown();
    }
    float now() const { return raceClock->getElapsed(); }
    // Advances the race clock in steps of at most 0.01 s, calling tick after each.
    template <class Tick>
    void run(float seconds, Tick tick) {
        const float end = now() + seconds;
        while (now() < end - 1e-4f) {
            master->advance(0.01f);
            tick();
        }
    }
    // A line crossing of a car of competitor lane `who` on the line of lane `lineLane`.
    void cross(std::uint16_t code, int lineLane, int who, int edge, float time, int tire = 0, int direction = RM::DOWN_TRACK,
               int orientation = RM::DOWN_TRACK) {
        VORNXMessage m = RM::make(RM::LINE_CROSSING, code, lineLane);
        m.value0 = who;
        m.value1 = edge;
        m.value2 = tire;
        m.value3 = direction;
        m.value4 = orientation;
        m.time = time;
        router->postMessage(m, 1);
    }
    void lamp(std::uint16_t code, int lane, bool on, float time) {
        VORNXMessage m = RM::make(RM::TREE_LAMP, code, lane);
        m.value0 = on ? 1 : 0;
        m.value1 = VORNXMessage::floatToWord(time);
        router->postMessage(m, 1);
    }
    void result(std::uint16_t code, int lane, float time) { router->postMessage(RM::laneResult(code, lane, time), 1); }

    VykTime::Clock* raceClock = nullptr;
    TestRaceView view;
    VykVORNX::VORNXMessageRouter* router = nullptr;
    Recorder recorder;
};

// A single-player season of computer competitors whose runs `Tuning` predicts, played in a
// working folder of its own (the season writes its logs to the working folder) that goes with
// the test.
template <class Tuning>
class SeasonControlTest : public RaceControlTest {
protected:
    // The working folder is <temp>/<folderPrefix><process id>.
    explicit SeasonControlTest(const char* folderPrefix) : prefix(folderPrefix) {}
    void SetUp() override {
        RaceControlTest::SetUp();
        folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::SingleEvent);
        VykVORNX::AiDriverFactory::install(&tuning);
        season = std::make_unique<VykVORNX::Season>();
    }
    void TearDown() override {
        season.reset();
        VykVORNX::Competitor::deleteAll();
        VykVORNX::AiDriverFactory::install(nullptr);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        RaceControlTest::TearDown();
    }
    // Computer competitors 1..n; `efficiency(k)` orders their runs.
    void enter(int n, float (*efficiency)(int)) {
        for (int k = 1; k <= n; ++k) {
            auto* c = new VykVORNX::Competitor(2, nullptr, "Driver " + std::to_string(k), "Car " + std::to_string(k), k, true,
                                               true, VykVORNX::CrewChiefNumbers{efficiency(k), 0.08f, true});
            c->setActive(true);
            season->addCompetitor(c);
        }
    }

    std::string prefix;
    std::filesystem::path folder, previous;
    Tuning tuning;
    std::unique_ptr<VykVORNX::Season> season;
};

} // namespace RaceTest
