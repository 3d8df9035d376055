// A saved game's body as the load screen hands it to the season: read (or refused with an
// error), and, when it was taken, written back out and read again.
#include "core/error.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "game/race/competitor.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "platform/clock/fake_clock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct View : VykVORNX::RaceView {
    void setVehicleHealth(VykVORNX::VORNCar&, float) override {}
    void setVehicleWrecked(VykVORNX::VORNCar&) override {}
    bool hasCarSoundManager() const override { return false; }
    void playCollisionSound(const VykCollision::CollisionMessage&) override {}
    VykTime::Clock* getRaceClock() override { return clock; }
    VykTime::Clock* clock = nullptr;
};

struct World {
    World() : implementation(fake), master(implementation) {
        view.clock = VykTime::TimerFactory::createClock(&master);
        season = std::make_unique<VykVORNX::Season>();
    }
    VykPlatform::FakeClock fake;
    VykTime::LinuxMasterClockImplementation implementation;
    VykTime::MasterClock master;
    View view;
    std::unique_ptr<VykVORNX::Season> season;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    try {
        world.season->readSavedGame(data, size);
        std::vector<std::uint8_t> body(VykVORNX::Season::kBodyCapacity);
        std::string magic, version;
        const std::size_t length = world.season->writeSavedGame(body.data(), body.size(), magic, version);
        world.season->readSavedGame(body.data(), length);
    } catch (const VykError::Error&) {
        // A refused body.
    }
    // The registry owns what a read made; nothing of one input lives on into the next.
    VykVORNX::Competitor::deleteAll();
    world.season = std::make_unique<VykVORNX::Season>();
    VykTime::TimerFactory::deleteQueuedTimers();
    return 0;
}
