// The cost of one game tick (VORNXApplication::update) with the placeholder subsystems, against
// a baseline of one timed update of an empty subsystem: the tick's fixed overhead is the ratio
// of the two. Runs headless (SDL's offscreen driver) unless told otherwise.
#include "core/subsystem.h"
#include "core/time/master_clock.h"
#include "core/win32_application_implementation.h"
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

struct Game {
    Game() {
        VykApplication::SubsystemFactory::setMaker(&VykVORNX::Win32SubsystemFactory::make);
        application = std::make_unique<VykVORNX::VORNXApplication>("Race", "RACE");
        application->init();
        VykTime::MasterClock::getSingletonPtr()->start();
    }
    std::unique_ptr<VykVORNX::VORNXApplication> application;
};

void baselineTimedUpdate(benchmark::State& state) {
    Game game;
    EmptySubsystem subsystem;
    for (auto _ : state)
        subsystem.timedUpdate(false);
}
BENCHMARK(baselineTimedUpdate);

void tick(benchmark::State& state) {
    Game game;
    for (auto _ : state)
        game.application->update();
}
BENCHMARK(tick);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    unsetenv("VELTHAR_SCRIPT");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
