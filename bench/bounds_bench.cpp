// Moving sphere-triangle test and its neighbours, against the static point-triangle distance
// as the baseline of the same run (compare the per-iteration times).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"

namespace {

struct Case {
    QmPoint3 kCenter;
    QmPoint3 kVelocity;
    QmPoint3 p0, p1, p2;
};

// Spheres of a car's size moving at up to 100 m/s against road triangles of a few metres.
const std::vector<Case>& Cases() {
    static const std::vector<Case> s_kCases = [] {
        std::mt19937 kRandom(42);
        std::uniform_real_distribution<float> kPos(-5.0f, 5.0f), kSpeed(-100.0f, 100.0f);
        std::vector<Case> k;
        for (int i = 0; i < 1024; i++) {
            const QmPoint3 p0(kPos(kRandom), kPos(kRandom), 0.0f);
            k.push_back({QmPoint3(kPos(kRandom), kPos(kRandom), kPos(kRandom)),
                         QmPoint3(kSpeed(kRandom), kSpeed(kRandom), kSpeed(kRandom)), p0,
                         p0 + QmPoint3(3.0f, 0.5f, 0.0f), p0 + QmPoint3(0.5f, 3.0f, 0.2f)});
        }
        return k;
    }();
    return s_kCases;
}

constexpr float kTick = 1.0f / 60.0f;  // s, one game tick

void BM_PointTriangleBaseline(benchmark::State& kState) {
    const auto& k = Cases();
    size_t i = 0;
    for (auto _ : kState) {
        const Case& c = k[i++ & 1023];
        float s, t;
        benchmark::DoNotOptimize(QmSqrDistance(c.kCenter, QmTriangle::FromCorners(c.p0, c.p1, c.p2), &s, &t));
    }
}
BENCHMARK(BM_PointTriangleBaseline);

void BM_TestSphereTriangle(benchmark::State& kState) {
    const auto& k = Cases();
    size_t i = 0;
    for (auto _ : kState) {
        const Case& c = k[i++ & 1023];
        const QmSphereBV kSphere(1.0f, c.kCenter);
        benchmark::DoNotOptimize(TestSphereTriangle(kSphere, c.kVelocity, kTick, c.p0, c.p1, c.p2, QmPoint3::Zero));
    }
}
BENCHMARK(BM_TestSphereTriangle);

void BM_FindSphereTriangle(benchmark::State& kState) {
    const auto& k = Cases();
    size_t i = 0;
    for (auto _ : kState) {
        const Case& c = k[i++ & 1023];
        float t;
        QmPoint3 p, n0, n1;
        const QmSphereBV kSphere(1.0f, c.kCenter);
        benchmark::DoNotOptimize(FindSphereTriangle(kSphere, c.kVelocity, kTick, c.p0, c.p1, c.p2,
                                                    QmPoint3::Zero, &t, &p, true, &n0, &n1));
    }
}
BENCHMARK(BM_FindSphereTriangle);

}  // namespace

BENCHMARK_MAIN();
