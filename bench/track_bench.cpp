// Track model look-ups: finding the sector of a point on a course of many sectors, with the
// caller's hint (the sector found last tick, as cars ask every tick) and without one.

#include "collision/collision_subsystem.h"
#include "files/scripts/sectors_data.h"
#include "track/course.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSectors = 400;           // straights of the benchmark course
constexpr float kSectorLength = 50.0f;  // ft

class FlatGround : public VykCollision::CollisionAnalyzer {
public:
    void analyze() override {}
    bool getGroundHeight(float& height, const QmPoint3&, int) override {
        height = 0.0f;
        return true;
    }
};

VykScript::SECPointRadius at(float x, float y) { return VykScript::SECPointRadius(VykScript::SECXYZ(x, y, 0.0f), 0.0f); }

struct CourseWorld {
    CourseWorld() {
        VykCollision::CollisionSubsystem::createSingleton();
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&ground);
        VykScript::SECSectorSet set;
        for (int i = 0; i < kSectors; ++i) {
            const float y0 = kSectorLength * static_cast<float>(i);
            const float y1 = y0 + kSectorLength;
            VykScript::SECSector sector;
            sector.start = VykScript::SECSegment(at(-40, y0), at(-20, y0), at(20, y0), at(40, y0));
            sector.end = VykScript::SECSegment(at(-40, y1), at(-20, y1), at(20, y1), at(40, y1));
            set.sectors.push_back(sector);
        }
        course = std::make_unique<VykTrack::Course>(set);
    }
    ~CourseWorld() {
        course.reset();
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&ground);
        VykCollision::CollisionSubsystem::destroySingleton();
    }
    FlatGround ground;
    std::unique_ptr<VykTrack::Course> course;
};

// A car driving down the course: each query 1 ft further than the last.
void findSector(benchmark::State& state, bool withHint) {
    CourseWorld world;
    VykTrack::Sector* hint = nullptr;
    float y = 0.5f;
    const float end = kSectorLength * static_cast<float>(kSectors);
    for (auto _ : state) {
        VykTrack::Sector* found = world.course->findSector(QmPoint3(3.0f, y, 0.0f), withHint ? hint : nullptr);
        benchmark::DoNotOptimize(found);
        hint = found;
        y += 1.0f;
        if (y >= end)
            y = 0.5f;
    }
}

void BM_FindSectorWithHint(benchmark::State& state) { findSector(state, true); }
void BM_FindSectorWithoutHint(benchmark::State& state) { findSector(state, false); }

} // namespace

BENCHMARK(BM_FindSectorWithHint);
BENCHMARK(BM_FindSectorWithoutHint);
BENCHMARK_MAIN();
