// The broad phase on a strip-sized scene: inserting tens of thousands of triangles into the
// grid, and the circle queries of three bodies per tick, against a brute-force scan of one
// cell's worth of triangles as the baseline of the same run; then the analyzer's whole tick with
// three bodies on a strip of 50,000 triangles (well under 1 ms is the aim).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "collision/collider.h"
#include "collision/grid.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/skeleton_volume.h"
#include "core/time/clock.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"
#include "platform/clock/fake_clock.h"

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

// The analyzer's tick on a strip of 50,000 triangles (ten scene shapes) with three boxes driving
// down it at 150 ft/s on their corner probes: detection, the resting solve and the settle of
// every body, the whole collision pass of one tick.
struct AnalyzerStrip {
    static constexpr int kBlocks = 10;
    static constexpr int kCells = 50;  // 2 ft squares per block side
    VykPlatform::FakeClock fake;
    VykTime::LinuxMasterClockImplementation implementation{fake};
    VykTime::MasterClock master{implementation};
    VykTime::Clock* clock = VykTime::TimerFactory::createClock(&master);
    QmRef<QmNode> scene = new QmNode;
    VykCollision::S2BCollisionAnalyzer analyzer;

    struct Car {
        QmRef<QmNode> node = new QmNode;
        VykCollision::Detection::LineSeg corners[8];
        VykCollision::Detection::SkeletonVolume volume;
        VykCollision::Detection::Isector isector;
        VykCollision::Collider collider;
        VykCollision::ActiveRCBody body;
        VykMath::Matrix4x3 pose;
    };
    std::vector<std::unique_ptr<Car>> cars;

    AnalyzerStrip() {
        for (int block = 0; block < kBlocks; ++block)
            scene->AddChild(makeBlock(static_cast<float>(block) * 100.0f));
        scene->UpdateBranch(0.0f, false);
        analyzer.setStaticScene(scene);
        analyzer.setClock(clock);
        master.start();
        clock->start();
        for (float x : {30.0f, 50.0f, 70.0f}) {
            auto car = std::make_unique<Car>();
            for (int i = 0; i < 8; ++i) {
                car->corners[i] = VykCollision::Detection::LineSeg(
                    QmPoint3(i & 1 ? 8.0f : -8.0f, i & 2 ? 3.0f : -3.0f, i & 4 ? 2.0f : -2.0f), QmPoint3());
                car->volume.addSegment(&car->corners[i]);
            }
            car->isector.setVolume(&car->volume);
            car->collider.setIsector(&car->isector);
            car->body.setSceneObject(car->node);
            car->body.addCollider(&car->collider);
            QmBox box;
            box.m_afExtent[0] = 8.0f;
            box.m_afExtent[1] = 3.0f;
            box.m_afExtent[2] = 2.0f;
            car->body.setBox(box);
            car->body.setProperty(1, 9.0f);
            car->body.setProperty(13, 1.0f / 60.0f);
            car->body.setVector(14, QmPoint3(0.002f, 0.001f, 0.001f));
            car->pose.setTranslation(QmPoint3(x, 20.0f, 2.0f));
            car->body.setTransform(3, car->pose);
            car->body.resetHistory();
            car->body.setAnalyzer(&analyzer);
            cars.push_back(std::move(car));
        }
    }

    static QmTriShape* makeBlock(float y0) {
        constexpr int side = kCells + 1;
        auto* vertices = new QmPoint3[side * side];
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j)
                vertices[i * side + j] = QmPoint3(2.0f * static_cast<float>(i), y0 + 2.0f * static_cast<float>(j), 0.0f);
        }
        auto* indices = new std::uint16_t[kCells * kCells * 6];
        int k = 0;
        for (int i = 0; i < kCells; ++i) {
            for (int j = 0; j < kCells; ++j) {
                const auto a = static_cast<std::uint16_t>(i * side + j);
                const auto b = static_cast<std::uint16_t>(a + side);
                for (std::uint16_t v : {a, b, static_cast<std::uint16_t>(b + 1), a, static_cast<std::uint16_t>(b + 1),
                                        static_cast<std::uint16_t>(a + 1)})
                    indices[k++] = v;
            }
        }
        return new QmTriShape(side * side, vertices, nullptr, nullptr, nullptr, kCells * kCells * 2, indices);
    }

    void tick() {
        constexpr float dt = 1.0f / 60.0f;
        for (auto& car : cars) {
            VykMath::Matrix4x3 pose;
            car->body.getTransform(3, pose);
            QmPoint3 p = pose.getTranslation();
            p.y = p.y > 950.0f ? 20.0f : p.y + 150.0f * dt;
            p.z = 2.0f;
            pose.setTranslation(p);
            car->body.setTransform(3, pose);
            car->body.setVector(4, QmPoint3(0.0f, 150.0f, 0.0f));
            car->body.setQueryCircle(p.x, p.y, 14.0f);
        }
        master.advance(dt);
        analyzer.analyze();
    }
};

void BM_AnalyzeThreeBodiesOnAStrip(benchmark::State& state) {
    AnalyzerStrip strip;
    for (auto _ : state)
        strip.tick();
    state.counters["triangles"] = AnalyzerStrip::kBlocks * AnalyzerStrip::kCells * AnalyzerStrip::kCells * 2;
}
BENCHMARK(BM_AnalyzeThreeBodiesOnAStrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
