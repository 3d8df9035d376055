// Drive-line cost: one drive-line sub-step evaluation of a car with four tires (each evaluation
// runs the engine, clutch, transmission, differential and the four tires' force models, so four
// WMTF evaluations), a whole fixed step of the drive-line bench (its own integrator's stages),
// and an empty step that touches the same state, as the baseline.
//   DriveLineSubStep  DriveLineStep  vs  EmptyStep
#include <benchmark/benchmark.h>

#include "dynamics/support/drive_line_rig.h"

namespace {

using VykDynamicsTest::DriveLineRig;

// A car accelerating in first gear with the clutch locked.
std::unique_ptr<DriveLineRig> runningRig() {
    auto rig = std::make_unique<DriveLineRig>(std::make_unique<VykDynamics::VehicleSubSystems::Clutch>(), true);
    rig->launch(1.0f, 120);
    return rig;
}

void DriveLineSubStep(benchmark::State& state) {
    auto rig = runningRig();
    for (auto _ : state) {
        rig->driveTrain.evaluate(0);
        benchmark::DoNotOptimize(rig->engine.engineSpeedRate);
    }
    state.SetItemsProcessed(state.iterations());  // sub-steps, four tire-force evaluations each
}
BENCHMARK(DriveLineSubStep);

void DriveLineStep(benchmark::State& state) {
    auto rig = runningRig();
    for (auto _ : state) {
        rig->step();
        if (rig->speed() > 150.0f) {  // keep the car in its range
            state.PauseTiming();
            rig = runningRig();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(rig->motion.position[1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DriveLineStep);

void EmptyStep(benchmark::State& state) {
    auto rig = runningRig();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig->engine.engineSpeed);
        benchmark::DoNotOptimize(rig->motion.linearVelocity[1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmptyStep);

} // namespace

BENCHMARK_MAIN();
