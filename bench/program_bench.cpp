// What the game costs as a player meets it, measured on the program itself, its CPU time over all
// its threads read from /proc:
//   startUp        CPU from the start of the process to its first frame of the main menu (a
//                  scripted screen shot at 0.1 s of game time; counter cpu_s), and the shared
//                  objects the loader maps before main (objects_before_main: what the program
//                  links, with everything those bring)
//   idleMenu       the main menu left alone, without a script (a scripted run draws every
//                  tick): the share of one core it uses (core_share)
//   minimisedMenu  the main menu with the window minimised (core_share)
//   closeFromMenu  from the close (SIGTERM, which the game takes as its window's close) to the
//                  end of the process, on the main menu (close_s, wall time)
//   closeFromRace  the same during a test run on the strip (close_s)
// Runs the release program headless (SDL's offscreen driver, Mesa llvmpipe, OpenAL's null
// driver) from the run folder (see bench_run_folder.h), each run with folders of its
// own for the lock file and settings. Run: build/release/bench/program_bench (built with
// -DVYK_BUILD_BENCH=ON).
#include "bench_run_folder.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSettleSeconds = 2.0;    // s: after the menu's first frame, before measuring
constexpr double kUnscriptedStartSeconds = 4.0;  // s: an unscripted game is on its menu by then
constexpr double kMeasureSeconds = 5.0;   // s: how long a share of a core is measured
constexpr double kGiveUpSeconds = 120.0;  // s: a run that has not got there by then has failed


// The game started headless on a script, in folders of its own; ended and reaped with the object.
class Program {
public:
    // An empty script runs the game without one; an '@' in it stands for the run's own folder
    // (the screen shots are written there).
    explicit Program(std::string script) {
        char pattern[] = "/tmp/program_bench.XXXXXX";
        _folder = mkdtemp(pattern) != nullptr ? pattern : "";
        for (std::size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at))
            script.replace(at, 1, _folder.string() + "/");
        std::ofstream(_folder / "script.txt") << script;
        const fs::path run = VykBench::runFolder();
        const std::string program = (run / "velthar").string();
        _pid = fork();
        if (_pid == 0) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("XDG_RUNTIME_DIR", _folder.c_str(), 1);
            setenv("XDG_CONFIG_HOME", _folder.c_str(), 1);
            if (script.empty())
                unsetenv("VELTHAR_SCRIPT");
            else
                setenv("VELTHAR_SCRIPT", (_folder / "script.txt").c_str(), 1);
            if (chdir(run.c_str()) == 0)
                execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program() {
        if (_pid > 0 && !_ended) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    bool started() const { return _pid > 0; }
    fs::path file(const std::string& name) const { return _folder / name; }

    // The process's CPU seconds so far, every thread, user and system.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            return -1.0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0.0;
        for (int i = 3; fields >> field && i <= 15; ++i)
            if (i == 14 || i == 15)
                ticks += std::stod(field);  // utime, stime
        return ticks / double(sysconf(_SC_CLK_TCK));
    }
    // Waits until the script's screen shot is written; false when the program ended or gave up first.
    bool waitForFile(const std::string& name) {
        const Clock::time_point start = Clock::now();
        while (!fs::exists(file(name))) {
            if (ended() || Clock::now() - start > std::chrono::duration<double>(kGiveUpSeconds))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // SIGTERM, then the wall seconds until the process ended; -1 when it did not within the limit.
    double close() {
        const Clock::time_point start = Clock::now();
        kill(_pid, SIGTERM);
        while (!ended()) {
            if (Clock::now() - start > std::chrono::duration<double>(kGiveUpSeconds))
                return -1.0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    bool ended() {
        if (!_ended && waitpid(_pid, nullptr, WNOHANG) == _pid)
            _ended = true;
        return _ended;
    }
    fs::path _folder;
    pid_t _pid = -1;
    bool _ended = false;
};

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The shared objects the dynamic loader maps for the program before its main, as the loader
// lists them when asked to trace (it then runs nothing); the kernel's own vDSO is not counted.
int objectsBeforeMain() {
    const std::string command =
        "LD_TRACE_LOADED_OBJECTS=1 '" + (VykBench::runFolder() / "velthar").string() + "' 2>/dev/null";
    std::FILE* listing = popen(command.c_str(), "r");
    if (listing == nullptr)
        return -1;
    int objects = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, listing) != nullptr)
        if (std::string(line).find("linux-vdso") == std::string::npos && line[0] != '\n')
            ++objects;
    return pclose(listing) == 0 ? objects : -1;
}

void startUp(benchmark::State& state) {
    double cpu = 0.0;
    for (auto _ : state) {
        Program game("0.1 screenshot @first.bmp\n");
        if (!game.started() || !game.waitForFile("first.bmp"))
            return state.SkipWithError("the game did not show its menu");
        cpu += game.cpuSeconds();
        game.close();
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["objects_before_main"] = objectsBeforeMain();
}
BENCHMARK(startUp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The share of one core the game uses over kMeasureSeconds once it is on its settled menu.
double settledShare(Program& game) {
    const double before = game.cpuSeconds();
    sleepSeconds(kMeasureSeconds);
    return (game.cpuSeconds() - before) / kMeasureSeconds;
}

void idleMenu(benchmark::State& state) {
    double share = 0.0;
    for (auto _ : state) {
        Program game("");
        if (!game.started())
            return state.SkipWithError("the game did not start");
        sleepSeconds(kUnscriptedStartSeconds + kSettleSeconds);
        share += settledShare(game);
        if (game.close() < 0.0)
            return state.SkipWithError("the game did not end");
    }
    state.counters["core_share"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
}
BENCHMARK(idleMenu)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void minimisedMenu(benchmark::State& state) {
    double share = 0.0;
    for (auto _ : state) {
        Program game("0.05 minimise\n0.1 screenshot @first.bmp\n");
        if (!game.started() || !game.waitForFile("first.bmp"))
            return state.SkipWithError("the game did not show its menu");
        sleepSeconds(kSettleSeconds);
        share += settledShare(game);
        game.close();
    }
    state.counters["core_share"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
}
BENCHMARK(minimisedMenu)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The close's wall time after the script has taken the game to the point its screen shot shows.
void measureClose(benchmark::State& state, const std::string& script) {
    double seconds = 0.0;
    for (auto _ : state) {
        Program game(script);
        if (!game.started() || !game.waitForFile("there.bmp"))
            return state.SkipWithError("the game did not get there");
        const double closed = game.close();
        if (closed < 0.0)
            return state.SkipWithError("the game did not end");
        seconds += closed;
    }
    state.counters["close_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

void closeFromMenu(benchmark::State& state) { measureClose(state, "3 screenshot @there.bmp\n"); }
BENCHMARK(closeFromMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void closeFromRace(benchmark::State& state) {
    measureClose(state, "0.5 focus\n1 start DragRaceUseCase\n10 screenshot @there.bmp\n");
}
BENCHMARK(closeFromRace)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
