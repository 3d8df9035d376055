// What one frame of the main menu costs, in CPU time over all the process's threads (the game's
// own and the software rasteriser's), against a frame that only clears and presents the screen
// and against a tick of the same game minimised (which draws nothing):
//   clearOnlyFrame     clear, open and close the frame, present
//   menuFrame          the main menu's frame alone, drawn and presented (as a repaint draws it)
//   menuTick           one whole tick of the game on its main menu left alone, which draws its
//                      frame on few of its ticks (the idle pacing, IdleFramePacer)
//   minimisedMenuTick  the same tick with the window minimised
//   pausedRaceTick     one whole tick of a test run on the strip, paused and left alone, paced
//                      as the menu left alone is
// Counters: cpu_ms_per_frame (all threads) and wall_ms_per_frame; the ticks' benchmarks also
// core_percent, the share of one core their CPU time makes at the loop's 60 ticks a second
// (a paused race and the menu left alone should each stay under 5). Runs headless (SDL's offscreen
// driver, Mesa llvmpipe) from the release run folder (see bench_run_folder.h).
// Run: build/release/bench/menu_frame_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"
#include "core/time/master_clock.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "engine/render/qm_dx8_renderer.h"
#include "game_app/subsystem_types.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/frontend/main_menu_use_case.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

constexpr unsigned kClearColourAndDepth = 1 | 4;  // renderer clear flags
constexpr int kWarmUpTicks = 120;                // the intro screen ends and the menu is built
constexpr int kRaceLoadTicks = 2000;             // the race's loading tasks, one step a tick

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The game started as the program starts it, on its main menu.
struct Game {
    Game() {
        VykApplication::SubsystemFactory::setMaker(&VykVORNX::Win32SubsystemFactory::make);
        application = std::make_unique<VykVORNX::VORNXApplication>("Race", "RACE");
        window()->show();
        ready = application->init();
        VykTime::MasterClock::getSingletonPtr()->start();
        for (int i = 0; ready && i < kWarmUpTicks; ++i)
            application->update();
    }
    static VykApplication::Win32Window* window() {
        return VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getWindow();
    }
    std::unique_ptr<VykVORNX::VORNXApplication> application;
    bool ready = false;
};

// Runs frame() once per iteration and reports its CPU time over all threads and its wall time.
template <class Frame>
void measure(benchmark::State& state, Frame frame) {
    const double cpuStart = processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpuSeconds() - cpuStart) / double(frames);
    state.counters["wall_ms_per_frame"] = 1000.0 * wall / double(frames);
}

// measure() of whole ticks, with the share of one core they make at 60 ticks a second.
template <class Tick>
void measureTicks(benchmark::State& state, Tick tick) {
    measure(state, tick);
    state.counters["core_percent"] = state.counters["cpu_ms_per_frame"] * 60.0 / 10.0;
}

void clearOnlyFrame(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    VykVORNX::DX8GraphicsSubsystem* graphics = VykVORNX::DX8GraphicsSubsystem::getSingletonPtr();
    QmRenderer* renderer = graphics->getRenderer();
    measure(state, [&] {
        renderer->ClearTarget(nullptr, kClearColourAndDepth);
        graphics->beginFrame();
        graphics->endFrame();
        graphics->displayFrame();
    });
}
BENCHMARK(clearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void menuFrame(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    measure(state, [&] { game.application->paint(); });
}
BENCHMARK(menuFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void menuTick(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    measureTicks(state, [&] { game.application->update(); });
}
BENCHMARK(menuTick)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void minimisedMenuTick(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    Game::window()->getPlatformWindow().setScriptedMinimised(true);
    measureTicks(state, [&] { game.application->update(); });
}
BENCHMARK(minimisedMenuTick)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void pausedRaceTick(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    // As a script's start does: the menu gives way to the player's test run.
    VykApplication::UseCaseSubsystem::getSingletonPtr()->top()->hideAllScreens();
    VykVORNX::DragRaceUseCase* race = VykVORNX::DragRaceUseCase::getInstance();
    race->start();
    for (int i = 0; i < kRaceLoadTicks && race->getState() != VykVORNX::DragRaceUseCase::Racing; ++i)
        game.application->update();
    if (race->getState() != VykVORNX::DragRaceUseCase::Racing)
        return state.SkipWithError("the race did not load");
    for (int i = 0; i < kWarmUpTicks; ++i)
        game.application->update();
    race->handleEvent(VykVORNX::DragRaceUseCase::TogglePause);
    if (race->getState() != VykVORNX::DragRaceUseCase::Paused)
        return state.SkipWithError("the race did not pause");
    measureTicks(state, [&] { game.application->update(); });
}
BENCHMARK(pausedRaceTick)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
