#pragma once
// Stand-ins for what the race car reads of race control and the race view, a logger that keeps
// the run header's pairs and a consumer that keeps the messages the car posts.

#include "core/events/vornx_message_router.h"
#include "core/time/timer_factory.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race_marshall.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "telemetry/data_logger.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace RaceCarTest {

struct FakeCompetitor : VykVORNX::Competitor {
    int lane = 0;
    std::string name = "Tessa North";
    std::string spare;
    VykVORNX::TimeSlip* slip = nullptr;
    VykVORNX::VORNCar* raceCar = nullptr;
    VykVORNX::VORNCar* towVehicle = nullptr;
    bool runActive = false, localHuman = false, humanDriver = false;
    int getLane() const override { return lane; }
    const std::string& getName() const override { return name; }
    const std::string& getSpareText() const override { return spare; }
    VykVORNX::TimeSlip* getCurrentTimeSlip() const override { return slip; }
    VykVORNX::VORNCar* getRaceCar() const override { return raceCar; }
    VykVORNX::VORNCar* getTowVehicle() const override { return towVehicle; }
    bool isRunActive() const override { return runActive; }
    bool isLocalHuman() const override { return localHuman; }
    bool hasHumanInputDriver() const override { return humanDriver; }
};

struct FakeMarshall : VykVORNX::RaceMarshall {
    // Indexed by lane & 1, so lane 2 reads entry 0 and lane 3 entry 1. The starting -1 means not
    // lit, and since isGreenLit tests for greater than zero, a time of exactly 0 also counts as
    // not lit.
    float green[2] = {-1.0f, -1.0f};
    LaneState getLaneState(int) const override { return LaneState::Other; }
    bool isPreStageLit(int) const override { return false; }
    bool isStageLit(int) const override { return false; }
    bool isTreeDelayRunning(int) const override { return false; }
    bool isGreenLit(int lane) const override { return green[lane & 1] > 0.0f; }
    bool isRedLit(int) const override { return false; }
    float getGreenTime(int lane) const override { return green[lane & 1]; }
};

struct FakeSeason : VykVORNX::Season {
    VykVORNX::Competitor* lanes[2] = {nullptr, nullptr};
    bool race = true;
    VykVORNX::RaceMarshall* marshall = nullptr;
    bool hasCurrentRace() const override { return race; }
    // With race false this gives null even for a filled lane, whereas getCurrentRaceMarshall still
    // returns its pointer.
    VykVORNX::Competitor* getCurrentRaceCompetitor(int lane) const override { return race ? lanes[lane & 1] : nullptr; }
    VykVORNX::RaceMarshall* getCurrentRaceMarshall() const override { return marshall; }
};

struct FakeRaceView : VykVORNX::RaceView {
    // One entry per call, oldest first, so a test can check both the values and how often they
    // were sent.
    std::vector<float> health;
    int wrecked = 0;
    void setVehicleHealth(VykVORNX::VORNCar&, float h) override { health.push_back(h); }
    void setVehicleWrecked(VykVORNX::VORNCar&) override { ++wrecked; }
    bool hasCarSoundManager() const override { return false; }
    void playCollisionSound(const VykCollision::CollisionMessage&) override {}
    // Null until a test assigns it, and getRaceClock hands it out as it stands.
    VykTime::Clock* raceClock = nullptr;
    VykTime::Clock* getRaceClock() override { return raceClock; }
};

// A season whose current race has the car (and its tow vehicle) in lane 0.
struct RaceOf {
    FakeCompetitor competitor;
    FakeSeason season;
    explicit RaceOf(VykVORNX::VORNCar* car, VykVORNX::VORNCar* tow = nullptr) {
        competitor.raceCar = car;
        competitor.towVehicle = tow;
        // The season points into this same object, so a copied RaceOf would still refer to the
        // first one's competitor. Lane 1 and the marshall stay null.
        season.lanes[0] = &competitor;
    }
};

// Keeps every tag in the order written.
struct TagLogger : VykTelemetry::DataLogger {
    TagLogger() : DataLogger(7) {}
    std::vector<std::pair<std::string, std::string>> tags;
    void update(int, float) override {}
    void startDataSet(const std::string&, int) override {}
    // A repeated name adds another pair and replaces nothing. Declaring this override hides the
    // base's other addTag overloads, which the using-declaration brings back.
    void addTag(const std::string& name, const std::string& text) override { tags.emplace_back(name, text); }
    using DataLogger::addTag;
};

struct MessageLog : VykVORNX::VORNXMessageConsumer {
    std::vector<VykVORNX::VORNXMessage> received;
    // Subscribing goes through the router singleton, which must already exist when the log is
    // constructed.
    MessageLog() { VykVORNX::VORNXMessageRouter::getSingletonPtr()->subscribe(this, 0xFFFF, 0xFFFF); }
    // Stores a copy, so the message can be examined after the call has returned.
    void handleMessage(const VykVORNX::VORNXMessage& m) override { received.push_back(m); }
};

} // namespace RaceCarTest
