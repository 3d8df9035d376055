// The broad phase on a strip-sized scene: inserting tens of thousands of triangles into the
// grid, and the circle queries of three bodies per tick, against a brute-force scan of one
// cell's worth of triangles as the baseline of the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "collision/grid.h"

namespace {

constexpr float kLength = 4000.0f;  // ft, strip with run-off
constexpr float kWidth = 200.0f;    // ft
constexpr float kStep = 2.0f;       // ft between grid points of the surface

struct Strip {
    std::vector<std::unique_ptr<CollisionTriangle>> triangles;
    CollisionTriangleList list;
};

// A gently undulating surface of 2 ft squares, two triangles each: 400,000 triangles.
const Strip& strip() {
    static const auto s = [] {
        auto built = std::make_unique<Strip>();
        for (float x = 0.0f; x < kWidth; x += kStep) {
            for (float y = 0.0f; y < kLength; y += kStep) {
                auto z = [](float px, float py) { return 0.01f * px + 0.002f * py; };
                const QmPoint3 a(x, y, z(x, y)), b(x + kStep, y, z(x + kStep, y)),
                    c(x, y + kStep, z(x, y + kStep)), d(x + kStep, y + kStep, z(x + kStep, y + kStep));
                built->triangles.push_back(std::make_unique<CollisionTriangle>(a, b, d));
                built->triangles.push_back(std::make_unique<CollisionTriangle>(a, d, c));
            }
        }
        for (auto& t : built->triangles)
            built->list.triangles.push_back(t.get());
        return built;
    }();
    return *s;
}

void BM_GridInsertion(benchmark::State& state) {
    const Strip& s = strip();
    for (auto _ : state) {
        VykCollision::Detection::Grid grid(0.0f, kWidth, 0.0f, kLength, 100.0f);
        grid.insertTriangles(s.list);
        benchmark::DoNotOptimize(grid.getTile(0, 0));
    }
    state.counters["triangles"] = static_cast<double>(s.triangles.size());
}
BENCHMARK(BM_GridInsertion)->Unit(benchmark::kMillisecond);

// Three bodies, each querying a 12 ft circle around its position, per tick.
void BM_ThreeBodyQueriesPerTick(benchmark::State& state) {
    const Strip& s = strip();
    VykCollision::Detection::Grid grid(0.0f, kWidth, 0.0f, kLength, 100.0f);
    grid.insertTriangles(s.list);
    std::vector<CollisionTriangle*> results;
    float y = 10.0f;
    for (auto _ : state) {
        int count = 0;
        for (float x : {60.0f, 100.0f, 140.0f}) {
            grid.queryCircle(x, y, 12.0f, results, count);
            benchmark::DoNotOptimize(count);
        }
        y = y > kLength - 20.0f ? 10.0f : y + 1.5f;
    }
}
BENCHMARK(BM_ThreeBodyQueriesPerTick)->Unit(benchmark::kMicrosecond);

// Baseline: the x-y containment test over 5,000 triangles (one cell's worth) without a grid.
void BM_BruteForceCellBaseline(benchmark::State& state) {
    const Strip& s = strip();
    for (auto _ : state) {
        int found = 0;
        for (std::size_t i = 0; i < 5000; ++i)
            found += s.triangles[i]->containsXY(QmPoint3(50.0f, 30.0f, 0.0f)) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BruteForceCellBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
