// The cost of one game tick (VORNXApplication::update) of the game on its main menu, against
// a baseline of one timed update of an empty subsystem: the tick's fixed overhead is the ratio
// of the two. Runs headless (SDL's offscreen driver) unless told otherwise, from the release run
// folder ($VYK_RUN_DIR, else the run folder beside the benchmark), wherever it is started.
// Run: build/release/bench/tick_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"
#include "core/subsystem.h"
#include "core/time/master_clock.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

class EmptySubsystem : public VykApplication::Subsystem {
public:
    void update(bool) override {}
};

constexpr int kWarmUpTicks = 120;  // the intro screen ends and the menu is built

// The game started as the program starts it (its window shown, as the renderer draws into it),
// on its main menu.
struct Game {
    Game() {
        VykApplication::SubsystemFactory::setMaker(&VykVORNX::Win32SubsystemFactory::make);
        application = std::make_unique<VykVORNX::VORNXApplication>("Race", "RACE");
        VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getWindow()->show();
        ready = application->init();
        VykTime::MasterClock::getSingletonPtr()->start();
        for (int i = 0; ready && i < kWarmUpTicks; ++i)
            application->update();
    }
    std::unique_ptr<VykVORNX::VORNXApplication> application;
    bool ready = false;
};

void baselineTimedUpdate(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    EmptySubsystem subsystem;
    for (auto _ : state)
        subsystem.timedUpdate(false);
}
BENCHMARK(baselineTimedUpdate);

void tick(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    for (auto _ : state)
        game.application->update();
}
BENCHMARK(tick);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    unsetenv("VELTHAR_SCRIPT");
    VykBench::enterRunFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
