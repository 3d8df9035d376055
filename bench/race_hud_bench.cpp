// What a test run of the sample content costs, in the game as the program runs it:
//   loadingSteps      the race's loading from the main menu: each loading step's wall time,
//                     summed over the frames it took (counters "<step> ms" and "<step> frames",
//                     per load), the loading screen showing one step a frame
//   stripTick/class:N/hud:1  one whole tick of the test run of vehicle class N (1 dragster,
//                     2 funny car, 3 pro-stock car) on the strip, its frame drawn, with the
//                     strip's HUD pages shown (the clusters, backup indicator, staging coach, tree
//                     and slip meter) and the race's own HUD screen
//   stripTick/class:N/hud:0  the same race with every HUD page stopped and the race's HUD
//                     screen hidden
//   raceSceneFrame    one frame of the race scene alone, drawn as a repaint draws it (the depth
//                     cleared, the strip, its scenery, sky and cars through the shown camera, the
//                     HUD hidden) and presented, at the game's 800 x 600; with LP_NUM_THREADS=0
//                     the software rasteriser draws on one thread
// Counters of the ticks: cpu_ms_per_frame (all threads; with LP_NUM_THREADS=0 or under taskset on
// one core, the frame's cost on one core) and wall_ms_per_frame. Runs headless (SDL's
// offscreen driver, Mesa llvmpipe) from the release run folder ($VYK_RUN_DIR, else
// build/release/run). Run: build/release/bench/race_hud_bench (built with -DVYK_BUILD_BENCH=ON).
#include "core/time/master_clock.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "content/single_player_settings.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/loading_use_case.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using VykVORNX::DragRaceUseCase;

constexpr int kWarmUpTicks = 120;      // the intro screen ends and the menu is built
constexpr int kLoadTickLimit = 2000;   // a load that takes longer has gone wrong
constexpr int kStripSettleTicks = 60;  // the strip group's pages are started and shown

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
        VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getWindow()->show();
        ready = application->init();
        VykTime::MasterClock::getSingletonPtr()->start();
        for (int i = 0; ready && i < kWarmUpTicks; ++i)
            application->update();
    }
    // Opens a test run as a scripted "start DragRaceUseCase" does: the menu gives way to it. The
    // run drives the car of the given vehicle class (0: the class the settings hold).
    bool startTestRun(int vehicleClass = 0) {
        VykApplication::UseCase* race = VykVORNX::ScreenRegistry::get("DragRaceUseCase");
        if (race == nullptr)
            return false;
        if (vehicleClass != 0 && !VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(vehicleClass))
            return false;
        if (VykApplication::UseCase* top = VykApplication::UseCaseSubsystem::getSingletonPtr()->top())
            top->hideAllScreens();
        race->start();
        return true;
    }
    static bool loading() {
        DragRaceUseCase* race = DragRaceUseCase::findInstance();
        return race != nullptr && race->getState() == DragRaceUseCase::Loading;
    }
    // Back to the main menu as Escape on the strip does.
    void leaveRace() {
        if (DragRaceUseCase* race = DragRaceUseCase::findInstance(); race != nullptr && race->getState() == DragRaceUseCase::Racing)
            race->handleEvent(DragRaceUseCase::ExitToMainMenu);
        for (int i = 0; i < 10; ++i)
            application->update();
    }
    std::unique_ptr<VykVORNX::VORNXApplication> application;
    bool ready = false;
};

void loadingSteps(benchmark::State& state) {
    Game game;
    if (!game.ready)
        return state.SkipWithError("the game did not start");
    std::map<std::string, double> seconds;
    std::map<std::string, int> frames;
    for (auto _ : state) {
        if (!game.startTestRun())
            return state.SkipWithError("no race screen");
        for (int i = 0; i < kLoadTickLimit && Game::loading(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            game.application->update();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The step run this frame is the loading screen's last described one.
            auto* screen = dynamic_cast<VykVORNX::LoadingUseCase*>(VykApplication::UseCaseSubsystem::getSingletonPtr()->top());
            const std::string step = screen != nullptr && !screen->getDescription().empty() ? screen->getDescription() : "(race start)";
            seconds[step] += wall;
            ++frames[step];
        }
        if (Game::loading())
            return state.SkipWithError("the race did not finish loading");
        state.PauseTiming();
        game.leaveRace();
        state.ResumeTiming();
    }
    for (const auto& [step, total] : seconds) {
        state.counters[step + " ms"] = benchmark::Counter(1000.0 * total, benchmark::Counter::kAvgIterations);
        state.counters[step + " frames"] = benchmark::Counter(double(frames[step]), benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(loadingSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game's race on the strip, loaded and settled, its HUD shown or not; false with the
// benchmark's error when it did not get there.
bool settleOnStrip(benchmark::State& state, Game& game, bool withHud, int vehicleClass = 0) {
    if (!game.ready || !game.startTestRun(vehicleClass)) {
        state.SkipWithError("the game did not start a race");
        return false;
    }
    for (int i = 0; i < kLoadTickLimit && Game::loading(); ++i)
        game.application->update();
    for (int i = 0; i < kStripSettleTicks; ++i)
        game.application->update();
    if (DragRaceUseCase* race = DragRaceUseCase::findInstance(); race == nullptr || race->getState() != DragRaceUseCase::Racing) {
        state.SkipWithError("the race is not running");
        return false;
    }
    if (!withHud) {
        if (VykVORNX::HUDManager* hud = VykVORNX::HUDManager::findInstance())
            hud->disable();
        DragRaceUseCase::findInstance()->hideHud();
        game.application->update();
    }
    return true;
}

// A race of a vehicle class on the strip, loaded and settled, its HUD shown or not.
void stripTick(benchmark::State& state) {
    const int vehicleClass = int(state.range(0));
    const bool withHud = state.range(1) != 0;
    Game game;
    if (!settleOnStrip(state, game, withHud, vehicleClass))
        return;
    const double cpuStart = processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.application->update();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpuSeconds() - cpuStart) / double(frames);
    state.counters["wall_ms_per_frame"] = 1000.0 * wall / double(frames);
}
BENCHMARK(stripTick)
    ->ArgsProduct({{1, 2, 3}, {1, 0}})
    ->ArgNames({"class", "hud"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The race scene's frame alone: no game tick between the frames, so every frame draws the same
// view of the strip.
void raceSceneFrame(benchmark::State& state) {
    Game game;
    if (!settleOnStrip(state, game, false))
        return;
    for (auto _ : state)
        game.application->paint();
}
BENCHMARK(raceSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    unsetenv("VELTHAR_SCRIPT");
    const char* folder = std::getenv("VYK_RUN_DIR");
    std::error_code ignored;
    std::filesystem::current_path(folder != nullptr ? folder : "build/release/run", ignored);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
