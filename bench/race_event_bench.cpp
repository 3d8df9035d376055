// A 16-competitor event of computer drivers run from its first qualifying session to its final:
// four sessions of 8 simulated races, then the ladder's 8, 4, 2 and 1, with every slip made,
// every result decided and every Points.txt block written.
#include "content/single_player_settings.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/race_view.h"
#include "game/race/season.h"
#include "game/race/sample_track.h"
#include "support/quiet_race_screens.h"
#include "platform/clock/fake_clock.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// Stands in for the race's view with overrides that do nothing and report no sound manager, so the
// event runs without display or collision sounds. The clock stays null until the benchmark sets
// it, which happens before the first season is built.
struct View : VykVORNX::RaceView {
    void setVehicleHealth(VykVORNX::VORNCar&, float) override {}
    void setVehicleWrecked(VykVORNX::VORNCar&) override {}
    bool hasCarSoundManager() const override { return false; }
    void playCollisionSound(const VykCollision::CollisionMessage&) override {}
    VykTime::Clock* getRaceClock() override { return clock; }
    VykTime::Clock* clock = nullptr;
};

void BM_SixteenCompetitorEvent(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "vyk_event_bench";
    std::filesystem::create_directories(folder);
    // Taken before the switch below, since it is the path restored at the end.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);  // Points.txt goes here
    VykPlatform::FakeClock fake;
    VykTime::LinuxMasterClockImplementation implementation(fake);
    VykTime::MasterClock master(implementation);
    View view;
    VykTest::QuietRaceScreensInstalled screens;
    view.clock = VykTime::TimerFactory::createClock(&master);
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::SingleEvent);
    // Nothing pauses the timer, so building the season and its 16 competitors and tearing them
    // down count in each iteration's time along with the races.
    for (auto _ : state) {
        auto season = std::make_unique<VykVORNX::Season>();
        for (int k = 1; k <= 16; ++k) {
            // The first crew chief number falls by 0.01 per competitor, from 0.99 at k = 1 to 0.84
            // at k = 16, so no two drivers share it.
            auto* c = new VykVORNX::Competitor(2, nullptr, "Driver", "Car", k, true, true,
                                               VykVORNX::CrewChiefNumbers{1.0f - float(k) / 100.0f, 0.08f, true});
            c->setActive(true);
            season->addCompetitor(c);
        }
        season->addEvent(VykRaceTest::sampleTrack(), false);
        season->getCurrentEvent()->begin();
        // The null test comes first because the current event is fetched anew on each pass and may
        // be gone after an advance.
        while (season->getCurrentEvent() != nullptr && !season->getCurrentEvent()->isFinished())
            season->advanceEvent();
        // The season goes first, while the competitors it was given still exist; deleteAll then
        // frees those made with new above, so the next iteration starts with none.
        season.reset();
        VykVORNX::Competitor::deleteAll();
        VykTime::TimerFactory::deleteQueuedTimers();
    }
    // Leaves the folder before deleting it, so the process does not stay in a removed directory.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SixteenCompetitorEvent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
