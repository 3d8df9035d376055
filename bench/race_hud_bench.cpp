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
//   proStockBurnout   a Professional pro stock single event from the main menu, driven by keys
//                     as a player drives it, each tick timed: "burnout_*" the ticks of 29-34 s,
//                     while the car burns out in place on its line lock and its smoke piles up
//                     around the chase camera, "racing_*" those of 79-86 s, its run down the
//                     strip, and "race_*" those of 20-86 s, the whole race after its loading.
//                     Per tick, in ms: cpu (all threads, until the next tick, as the driver's
//                     threads may draw a frame after its tick returns), thread (the game's),
//                     wall, the worst tick's cpu and wall, and worst_half_s_cpu, the largest
//                     mean cpu of a half second; burnout_racing_cpu_ratio and _wall_ratio, a
//                     burnout tick's mean over a racing tick's. Run four times: one_gl_thread:1 with the software
//                     rasteriser on the game's thread (LP_NUM_THREADS=0, the cost on one core),
//                     one_gl_thread:0 with the driver's own threads, its default on a machine
//                     without a graphics card (LP_NUM_THREADS unset), gl_threads counting the
//                     driver's rasteriser threads seen in the run; each paced:1 at most 60
//                     ticks a second as the game plays (the driver's threads idle between
//                     frames) and paced:0 tick after tick. VYK_BENCH_SHOTS=<folder>
//                     adds a screen shot every 2 s from 28 s (to look at the smoke; they cost
//                     their frames), VYK_BENCH_TICKS=<file> writes every tick's seconds and
//                     costs (the last case run's).
// Counters of the ticks: cpu_ms_per_frame (all threads; with LP_NUM_THREADS=0 or under taskset on
// one core, the frame's cost on one core) and wall_ms_per_frame. Runs headless (SDL's
// offscreen driver, Mesa llvmpipe) from the release run folder (see
// bench_run_folder.h). Run: build/release/bench/race_hud_bench (built with -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"
#include "core/error.h"
#include "core/shell_subsystems.h"
#include "core/subsystem_factory.h"
#include "core/time/master_clock.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "content/single_player_settings.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"
#include "platform/window/message_pump.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/loading_use_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
        VykApplication::UseCase* race = VykVORNX::ScreenRegistry::get(VykVORNX::screenName<"DragRaceUseCase">);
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

// One tick's cost: the game thread's CPU, every thread's CPU (from the tick's start to the
// next's) and the tick's wall time, in seconds.
struct TickCost {
    double scriptSeconds = 0.0;
    double threadCpu = 0.0, processCpu = 0.0, wall = 0.0;
};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A run folder of its own for a scripted game, made in a temporary folder and left with the
// object: the run folder's content linked in place, its user data and logs fresh (the defaults
// profile and the unlockables; no settings, saves or slips of earlier runs). The current folder
// is the new one while the object lives.
class OwnRunFolder {
public:
    OwnRunFolder() : _previous(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/race_hud_bench.XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        _folder = pattern;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(_previous, error)) {
            const std::string name = entry.path().filename().string();
            if (name != "userdata" && name != "logs" && name != "Logs" && name != "velthar")
                fs::create_symlink(entry.path(), _folder / name, error);
        }
        fs::create_directories(_folder / "logs", error);
        fs::create_directories(_folder / "userdata" / "Game", error);
        for (const char* file : {"settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
            fs::copy_file(_previous / "userdata" / file, _folder / "userdata" / file, error);
        fs::copy(_previous / "userdata" / "Secrets", _folder / "userdata" / "Secrets", fs::copy_options::recursive, error);
        fs::current_path(_folder, error);
    }
    ~OwnRunFolder() {
        std::error_code ignored;
        std::filesystem::current_path(_previous, ignored);
        if (!_folder.empty())
            std::filesystem::remove_all(_folder, ignored);
    }
    const std::filesystem::path& path() const { return _folder; }

private:
    std::filesystem::path _previous, _folder;
};

// The software GL driver's rasteriser threads in this process (Mesa's llvmpipe names them
// "llvmpipe-<n>"); none while it draws on the calling thread.
int rasteriserThreads() {
    int count = 0;
    std::error_code error;
    for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        if (std::ifstream comm(task.path() / "comm"); std::getline(comm, name) && name.rfind("llvmpipe", 0) == 0)
            ++count;
    }
    return count;
}

// The game run on a script of window events as the program's loop runs a scripted game, in a run
// folder of its own, until endSeconds of script time: every tick moves the game 17 ms and takes
// the events due by then (one a tick). Paced, the ticks come at most 60 a second and the loop
// sleeps between them, as in a scripted run of the program and in play; unpaced, they follow
// one another at once. Each tick's cost is recorded, and the driver's rasteriser threads are
// counted at the end.
std::vector<TickCost> runScript(const std::string& script, double endSeconds, bool paced, int& glThreads) {
    OwnRunFolder folder;
    std::ofstream(folder.path() / "script.txt") << script;
    setenv("VELTHAR_SCRIPT", (folder.path() / "script.txt").c_str(), 1);
    VykApplication::SubsystemFactory::setMaker(&VykVORNX::Win32SubsystemFactory::make);
    auto application = std::make_unique<VykVORNX::VORNXApplication>("Race", "RACE");
    unsetenv("VELTHAR_SCRIPT");
    std::vector<TickCost> ticks;
    auto* shell = VykApplication::Win32ApplicationImplementation::getSingletonPtr();
    shell->getWindow()->show();
    // Set up as the program's loop sets up: sound (the game goes on without it), then input.
    VykApplication::ShellSubsystems& subsystems = VykApplication::SubsystemFactory::getSingletonPtr()->getShellSubsystems();
    try {
        subsystems.initializeSound();
    } catch (const VykError::Error&) {
        subsystems.setSoundAvailable(false);
    }
    subsystems.initializeInput();
    if (application->init()) {
        constexpr float kTick = 0.017f;
        double seconds = 0.0;
        VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
        clock->setFixedStep(kTick);
        clock->setMinimumTickPeriod(paced ? 1.0f / 60.0f : 0.0f);  // paced: the clock's own default
        clock->start();
        VykPlatform::MessagePump& pump = shell->getMessagePump();
        pump.restartScriptClock();
        pump.paceScriptByTicks();
        pump.setScriptTimeSource([&seconds] { return seconds; });
        bool quit = false;
        while (!quit && seconds < endSeconds) {
            VykPlatform::WindowMessage message;
            while (pump.peek(message)) {
                if (message.id == VykPlatform::WindowMessageId::Quit)
                    quit = true;
                else
                    shell->dispatch(message);
            }
            if (!clock->tick()) {
                if (paced)
                    pump.wait(std::chrono::microseconds(clock->microsecondsToNextTick()));
                continue;
            }
            seconds += kTick;
            // The driver's threads may still draw a tick's frame after the tick returns: a
            // tick's process CPU runs until the next tick starts (its processCpu holds its
            // start until then).
            const double processCpu = processCpuSeconds();
            if (!ticks.empty())
                ticks.back().processCpu = processCpu - ticks.back().processCpu;
            TickCost cost{seconds, threadCpuSeconds(), processCpu, 0.0};
            const auto start = std::chrono::steady_clock::now();
            application->update();
            pump.tickDone();
            cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cost.threadCpu = threadCpuSeconds() - cost.threadCpu;
            ticks.push_back(cost);
        }
        if (!ticks.empty())
            ticks.back().processCpu = processCpuSeconds() - ticks.back().processCpu;
        glThreads = rasteriserThreads();
        subsystems.releaseInputDevices();
        application->shutdown();
    }
    return ticks;
}

// The costs of the ticks between two script times, as counters "<name>_...", in ms: the mean
// game-thread CPU, CPU of every thread and wall time of a tick; the largest CPU and wall time
// of one tick; and the largest mean CPU of the ticks of one half second.
void countTicks(benchmark::State& state, const std::vector<TickCost>& ticks, double from, double to, const std::string& name) {
    double thread = 0.0, process = 0.0, wall = 0.0, worstProcess = 0.0, worstWall = 0.0;
    std::map<int, std::pair<double, int>> halfSeconds;
    int count = 0;
    for (const TickCost& tick : ticks) {
        if (tick.scriptSeconds < from || tick.scriptSeconds >= to)
            continue;
        ++count;
        thread += tick.threadCpu;
        process += tick.processCpu;
        wall += tick.wall;
        worstProcess = std::max(worstProcess, tick.processCpu);
        worstWall = std::max(worstWall, tick.wall);
        auto& [sum, ticksIn] = halfSeconds[int(tick.scriptSeconds * 2.0)];
        sum += tick.processCpu;
        ++ticksIn;
    }
    if (count == 0)
        return state.SkipWithError("the run ended before the ticks to count");
    double worstHalfSecond = 0.0;
    for (const auto& [half, sumAndCount] : halfSeconds)
        worstHalfSecond = std::max(worstHalfSecond, sumAndCount.first / sumAndCount.second);
    state.counters[name + "_thread_ms"] = 1000.0 * thread / count;
    state.counters[name + "_cpu_ms"] = 1000.0 * process / count;
    state.counters[name + "_wall_ms"] = 1000.0 * wall / count;
    state.counters[name + "_worst_cpu_ms"] = 1000.0 * worstProcess;
    state.counters[name + "_worst_wall_ms"] = 1000.0 * worstWall;
    state.counters[name + "_worst_half_s_cpu_ms"] = 1000.0 * worstHalfSecond;
}

// A Professional single event of the pro stock class from the main menu, the player's car driven
// by keys: first gear rolls it to the burnout box, the brake stops it there and the line lock
// with the throttle burns its rear slicks in place from 28 s (its smoke piles up around the
// chase camera until about 34 s); it then rolls through the beams, backs up, stages and leaves
// at the green, near 78 s, and runs down the strip, shifting up, to 86 s.
std::string proStockScript() {
    std::ostringstream script;
    script << "0.5 focus\n1 key Return down\n1.1 key Return up\n";
    // Professional, Next on the skill and game-mode screens, the pro stock class and Next, Next on
    // the vehicle screen, Next and Race on the track screen.
    const int clicks[][3] = {{20, 400, 306}, {25, 600, 466}, {45, 600, 496}, {65, 200, 304},
                             {85, 600, 466}, {110, 600, 544}, {130, 600, 545}};  // tenths of a second
    for (const auto& [at, x, y] : clicks)
        script << at / 10.0 << " mouse " << x << " " << y << "\n"
               << (at + 1) / 10.0 << " button left down\n" << (at + 2) / 10.0 << " button left up\n";
    const struct {
        double down, up;
        const char* key;
    } keys[] = {{16, 16.1, "A"}, {25.5, 27.5, "Down"}, {28, 32.4, "L"}, {28.2, 32.2, "Up"}, {57.6, 58.8, "Down"},
                {59, 59.1, "Z"}, {59.5, 59.6, "Z"}, {63.4, 66, "Down"}, {64.8, 64.9, "A"}, {65.3, 65.4, "A"},
                {70.25, 71.2, "Down"}, {71, 78.2, "L"}, {71.4, 86.5, "Up"}, {79.4, 79.5, "A"}, {80.6, 80.7, "A"},
                {81.8, 81.9, "A"}, {83, 83.1, "A"}};
    for (const auto& key : keys)
        script << key.down << " key " << key.key << " down\n" << key.up << " key " << key.key << " up\n";
    if (const char* shots = std::getenv("VYK_BENCH_SHOTS"))
        for (int at = 28; at <= 86; at += 2)
            script << at << " screenshot " << shots << "/shot" << at << ".bmp\n";
    return script.str();
}

// LP_NUM_THREADS, which the software GL driver reads as it starts, set for the object's life
// (nullptr: unset, the driver's default) and put back after.
class GlThreadsSetting {
public:
    explicit GlThreadsSetting(const char* value) {
        if (const char* previous = std::getenv(kVariable))
            _previous = previous;
        if (value != nullptr)
            setenv(kVariable, value, 1);
        else
            unsetenv(kVariable);
    }
    ~GlThreadsSetting() {
        if (_previous)
            setenv(kVariable, _previous->c_str(), 1);
        else
            unsetenv(kVariable);
    }

private:
    static constexpr const char* kVariable = "LP_NUM_THREADS";
    std::optional<std::string> _previous;
};

void proStockBurnout(benchmark::State& state) {
    std::vector<TickCost> ticks;
    int glThreads = 0;
    {
        const GlThreadsSetting setting(state.range(0) != 0 ? "0" : nullptr);
        for (auto _ : state)
            ticks = runScript(proStockScript(), 86.0, state.range(1) != 0, glThreads);
    }
    if (const char* dump = std::getenv("VYK_BENCH_TICKS")) {
        std::ofstream out(dump);
        for (const TickCost& tick : ticks)
            out << tick.scriptSeconds << " " << 1000 * tick.threadCpu << " " << 1000 * tick.processCpu << " " << 1000 * tick.wall << "\n";
    }
    countTicks(state, ticks, 29.0, 34.0, "burnout");
    countTicks(state, ticks, 79.0, 86.0, "racing");
    countTicks(state, ticks, 20.0, 86.0, "race");
    if (state.counters.count("racing_cpu_ms") != 0 && state.counters.count("burnout_cpu_ms") != 0) {
        state.counters["burnout_racing_cpu_ratio"] = state.counters["burnout_cpu_ms"] / state.counters["racing_cpu_ms"];
        state.counters["burnout_racing_wall_ratio"] = state.counters["burnout_wall_ms"] / state.counters["racing_wall_ms"];
    }
    state.counters["gl_threads"] = glThreads;
}
BENCHMARK(proStockBurnout)
    ->ArgNames({"one_gl_thread", "paced"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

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
