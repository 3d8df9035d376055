// An idle main loop under SDL's offscreen driver: nothing to do but wait for the next of the
// 60 ticks a second. Reports wake-ups a second and the share of one core the loop uses, for
// the message pump's wait, for SDL's own timed wait, and for a baseline that only sleeps to
// each tick (the least an idle loop can cost). Run: build/release/bench/idle_bench (built with -DVYK_BUILD_BENCH=ON).
#include "platform/window/message_pump.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::duration<double> kTick(1.0 / 60.0);
constexpr double kSeconds = 2.0;  // per measurement

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the idle loop for kSeconds: drain the queue, count a tick when due, else wait.
template <typename Wait>
void idleLoop(benchmark::State& state, Wait wait) {
    for (auto _ : state) {
        VykPlatform::MessagePump pump;
        VykPlatform::WindowMessage message;
        long wakeUps = 0;
        long ticks = 0;
        const Clock::time_point start = Clock::now();
        Clock::time_point nextTick = start;
        const double cpuStart = processCpuSeconds();
        while (Clock::now() - start < std::chrono::duration<double>(kSeconds)) {
            while (pump.peek(message)) {
            }
            const Clock::time_point now = Clock::now();
            if (now >= nextTick) {
                ++ticks;
                nextTick += std::chrono::duration_cast<Clock::duration>(kTick);
                continue;
            }
            const auto left = std::chrono::duration<double, std::milli>(nextTick - now).count();
            ++wakeUps;
            wait(pump, static_cast<int>(std::ceil(left)));
        }
        const double cpu = processCpuSeconds() - cpuStart;
        state.counters["wake_ups_per_s"] = static_cast<double>(wakeUps) / kSeconds;
        state.counters["ticks_per_s"] = static_cast<double>(ticks) / kSeconds;
        state.counters["core_percent"] = 100.0 * cpu / kSeconds;
    }
}

void baselineSleepToTheTick(benchmark::State& state) {
    idleLoop(state, [](VykPlatform::MessagePump&, int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    });
}
BENCHMARK(baselineSleepToTheTick)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// SDL's own timed wait, for comparison: under the offscreen driver it polls in 1 ms slices.
void sdlWaitEventTimeout(benchmark::State& state) {
    idleLoop(state, [](VykPlatform::MessagePump& pump, int milliseconds) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, milliseconds) == 1)
            pump.translate(event);
    });
}
BENCHMARK(sdlWaitEventTimeout)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void messagePumpWait(benchmark::State& state) {
    idleLoop(state, [](VykPlatform::MessagePump& pump, int milliseconds) { pump.wait(milliseconds); });
}
BENCHMARK(messagePumpWait)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("idle", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
