// Moving sphere-triangle test and its neighbours, against the static point-triangle distance
// as the baseline of the same run (compare the per-iteration times); then every routine pair of
// the routine table, test and find, through the table's dispatch (the entry checks, relative
// thresholds and tie rules included), on car-sized volumes over one tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/bounds/qm_volume_tests.h"

namespace {

// One input shared by the three sphere-triangle benchmarks. The static baseline uses the centre
// and corners and leaves the velocity aside.
struct Case {
    QmPoint3 kCenter;
    QmPoint3 kVelocity;
    QmPoint3 p0, p1, p2;
};

// Spheres of a car's size moving at up to 100 m/s against road triangles of a few metres.
const std::vector<Case>& Cases() {
    // Built once, on the first call, so the benchmarks of a run work on the same cases. That first
    // call comes before the timed loop.
    static const std::vector<Case> s_kCases = [] {
        std::mt19937 kRandom(42);
        std::uniform_real_distribution<float> kPos(-5.0f, 5.0f), kSpeed(-100.0f, 100.0f);
        std::vector<Case> k;
        // The count must stay a power of two and match the & 1023 in the loops below.
        for (int i = 0; i < 1024; i++) {
            const QmPoint3 p0(kPos(kRandom), kPos(kRandom), 0.0f);
            // Two corners lie at z = 0 and 0.5, 3.0 away the third is raised by 0.2, so the
            // triangles are slightly tilted.
            k.push_back({QmPoint3(kPos(kRandom), kPos(kRandom), kPos(kRandom)),
                         QmPoint3(kSpeed(kRandom), kSpeed(kRandom), kSpeed(kRandom)), p0,
                         p0 + QmPoint3(3.0f, 0.5f, 0.0f), p0 + QmPoint3(0.5f, 3.0f, 0.2f)});
        }
        return k;
    }();
    return s_kCases;
}

// At 100 m/s along one axis a sphere covers about 1.67 m in this time, more than its radius of 1.
constexpr float kTick = 1.0f / 60.0f;  // s, one game tick

void BM_PointTriangleBaseline(benchmark::State& kState) {
    const auto& k = Cases();
    size_t i = 0;
    for (auto _ : kState) {
        // The mask wraps the running index: i = 1024 reads case 0 again.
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
        // The sphere is built inside the timed loop, so its construction is part of the measured
        // time here and in the find benchmark.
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

// --- Every routine pair ---

constexpr int kTriangleKind = QmBoundingVolume::KIND_COUNT;  // a moving triangle as "kind" 6
// Pair cases are wrapped with a remainder, but the partner choice in the pair loops relies on this
// being a power of two.
constexpr int kPairCases = 256;

// The first index is the kind number used as benchmark argument, the second the case. Triangles
// are no bounding volumes, so they are kept apart as bare points.
struct Volumes {
    std::vector<std::unique_ptr<QmBoundingVolume>> kVolumes[QmBoundingVolume::KIND_COUNT];
    // Case m has its corners at 3m, 3m + 1 and 3m + 2; case 2 reads entries 6, 7 and 8.
    std::vector<QmPoint3> kPoints;     // triangle corners and velocities, in threes
};

// Three independent normal draws, scaled to length 1, favour no direction; uniform draws from a
// cube would crowd towards its corners.
QmPoint3 Unit(std::mt19937& r) {
    std::normal_distribution<float> n;
    const QmPoint3 v(n(r), n(r), n(r));
    return v / v.Length();
}

const Volumes& PairVolumes() {
    static const Volumes s_k = [] {
        Volumes k;
        std::mt19937 r(7);
        std::uniform_real_distribution<float> kPos(-3.0f, 3.0f), kSize(0.3f, 2.0f);
        auto point = [&] { return QmPoint3(kPos(r), kPos(r), kPos(r)); };
        for (int i = 0; i < kPairCases; i++) {
            const QmPoint3 a0 = Unit(r);
            // The cross product is perpendicular to a0, so a0, a1 and a0 x a1 form the
            // right-angled axes that the boxes need.
            const QmPoint3 a1 = QmUnitOrZero(a0.Cross(Unit(r)));
            k.kVolumes[0].push_back(std::make_unique<QmSphereBV>(kSize(r), point()));
            k.kVolumes[1].push_back(std::make_unique<QmBoxBV>(
                QmPoint3(kSize(r), kSize(r), kSize(r)), point(), a0, a1, a0.Cross(a1)));
            const float fRadius = kSize(r) * 0.5f;
            // The second argument is drawn on top of the radius, so it exceeds the radius by 0.3
            // to 2.
            k.kVolumes[2].push_back(std::make_unique<QmCapsuleBV>(fRadius, fRadius + kSize(r), point(), a1));
            k.kVolumes[3].push_back(std::make_unique<QmLozengeBV>(fRadius, point(), a0, kSize(r), a1, kSize(r)));
            auto pkUnion = std::make_unique<QmUnionBV>();
            pkUnion->AddBoundingVolume(new QmSphereBV(kSize(r), point()));
            pkUnion->AddBoundingVolume(new QmBoxBV(QmPoint3(1, 1, 1), point(), a0, a1, a0.Cross(a1)));
            k.kVolumes[4].push_back(std::move(pkUnion));
            // Doubling the point moves it up to 6 from the origin on an axis, so some planes lie
            // beyond the region where the other volumes are centred.
            k.kVolumes[5].push_back(std::make_unique<QmHalfSpaceBV>(Unit(r), point() * 2.0f));
            const QmPoint3 p0 = point();
            k.kPoints.push_back(p0);
            // With a0 and a1 perpendicular, the triangle has a right angle at p0 and two sides of
            // length 3.
            k.kPoints.push_back(p0 + a0 * 3.0f);
            k.kPoints.push_back(p0 + a1 * 3.0f);
        }
        return k;
    }();
    return s_k;
}

QmPoint3 PairVelocity(size_t i) {
    // Up to about 60 m/s, varied per case, so a tick moves a volume up to a metre.
    const float f = static_cast<float>(i % 17) - 8.0f;
    // f takes the 17 whole values from -8 to 8. i = 0 gives (-56, 24, -4), about 61 m/s or 1 m a
    // tick, while i = 8 gives a volume at rest.
    return QmPoint3(7.0f * f, -3.0f * f, 0.5f * f);
}

void BM_PairTest(benchmark::State& kState) {
    const int a = static_cast<int>(kState.range(0)), b = static_cast<int>(kState.range(1));
    const Volumes& k = PairVolumes();
    size_t i = 0, uiHits = 0;
    for (auto _ : kState) {
        // Since 7 is odd, m visits each of the 256 cases once while j does. It never equals j, so
        // a pair of the same kind does not test a volume against itself: j = 0 meets m = 3, j = 1
        // meets m = 10.
        const size_t j = i++ % kPairCases, m = (j * 7 + 3) % kPairCases;
        bool bHit;
        if (b == kTriangleKind) {
            bHit = QmBoundingVolume::TestTriangle(*k.kVolumes[a][j], PairVelocity(j), kTick, k.kPoints[3 * m],
                                                  k.kPoints[3 * m + 1], k.kPoints[3 * m + 2], QmPoint3::Zero);
        } else {
            // The second velocity comes from m + 5: for j = 0 that is case 8, so the second volume
            // rests while the first moves. The sum may pass 255, as only its remainder by 17
            // counts.
            bHit = QmBoundingVolume::TestIntersect(*k.kVolumes[a][j], PairVelocity(j), kTick,
                                                   *k.kVolumes[b][m], PairVelocity(m + 5));
        }
        uiHits += bHit;
        benchmark::DoNotOptimize(bHit);
    }
    // The share helps in reading the times, as hits and misses may take different paths. The
    // fallback to 1 avoids a division by zero if the loop never ran.
    kState.counters["hit share"] = static_cast<double>(uiHits) / static_cast<double>(i ? i : 1);
}

void BM_PairFind(benchmark::State& kState) {
    const int a = static_cast<int>(kState.range(0)), b = static_cast<int>(kState.range(1));
    const Volumes& k = PairVolumes();
    size_t i = 0;
    for (auto _ : kState) {
        // The same pairing as in BM_PairTest, so test and find times for a pair of kinds rest on
        // the same inputs.
        const size_t j = i++ % kPairCases, m = (j * 7 + 3) % kPairCases;
        float t;
        QmPoint3 p, n0, n1;
        bool bHit;
        if (b == kTriangleKind) {
            bHit = QmBoundingVolume::FindTriangle(*k.kVolumes[a][j], PairVelocity(j), kTick, k.kPoints[3 * m],
                                                  k.kPoints[3 * m + 1], k.kPoints[3 * m + 2], QmPoint3::Zero,
                                                  &t, &p, true, &n0, &n1);
        } else {
            bHit = QmBoundingVolume::FindIntersect(*k.kVolumes[a][j], PairVelocity(j), kTick, *k.kVolumes[b][m],
                                                   PairVelocity(m + 5), &t, &p, true, &n0, &n1);
        }
        benchmark::DoNotOptimize(bHit);
        benchmark::DoNotOptimize(p);
    }
}

// Pairs (a, b) with a <= b among the six kinds, and every kind against a triangle.
void PairArgs(benchmark::internal::Benchmark* pk) {
    // b starts at a, so a mirrored pair is not timed twice. With six kinds this gives 7 + 6 + 5 +
    // 4 + 3 + 2 = 27 argument pairs.
    for (int a = 0; a < QmBoundingVolume::KIND_COUNT; a++) {
        for (int b = a; b <= kTriangleKind; b++) pk->Args({a, b});
    }
    pk->ArgNames({"kindA", "kindB"});
}
BENCHMARK(BM_PairTest)->Apply(PairArgs);
BENCHMARK(BM_PairFind)->Apply(PairArgs);

}  // namespace

BENCHMARK_MAIN();
