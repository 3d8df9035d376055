// Every sample class races the headless quarter mile (quarter_mile_rig.h) in both lanes: the pro
// stock car against the top-fuel dragster and the funny car against the pro stock truck, each
// pairing run twice with the lanes swapped (a class that cannot stage then holds back only the
// class it races). Each run's state trace is pinned by its hash, so work on the motion's speed
// is held to the same bits under either compiler. Each car's elapsed time, 60-ft time and trap
// speed are held to what professional cars of its class ran in the early 2000s, within 10 %, on
// its wheels.

#include "quarter_mile_rig.h"
#include "telemetry/telemetry_test_local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <cstdio>
#include <string>

namespace {

using namespace QuarterMile;

constexpr float kMphPerFtPerS = 3600.0f / 5280.0f;

// Early-2000s professional figures, as generally known of the sport: elapsed time from the
// front tires leaving the stage beam to the 1320 ft beam, the 60-ft time on the same clock, and
// the trap speed over the last 66 ft.
//   pro stock car    6.90 s, 1.00 s, 201 mph  (fields of 6.8-7.0 s at 198-204 mph)
//   pro stock truck  7.20 s, 1.04 s, 190 mph  (the truck series ran 7.1-7.3 s at 187-192 mph)
//   funny car        4.95 s, 0.88 s, 310 mph  (nitro funny cars, 4.8-5.1 s at 295-320 mph)
//   top fuel         4.60 s, 0.83 s, 325 mph  (nitro dragsters, 4.5-4.75 s at 318-332 mph)
struct Reference {
    float elapsed, sixtyFoot, trapMph;
};
Reference referenceOf(CarClass carClass) {
    switch (carClass) {
    case CarClass::ProStockCar: return {6.90f, 1.00f, 201.0f};
    case CarClass::ProStockTruck: return {7.20f, 1.04f, 190.0f};
    case CarClass::FunnyCar: return {4.95f, 0.88f, 310.0f};
    case CarClass::TopFuel: return {4.60f, 0.83f, 325.0f};
    }
    return {};
}
constexpr float kTolerance = 0.10f;

struct Pairing {
    CarClass left, right;
    std::uint64_t hashes[kCars];  // of each lane's state trace
};

// The pinned traces: a change to the motion's results shows here first.
const Pairing kPairings[] = {
    {CarClass::ProStockCar, CarClass::TopFuel, {0x68ea8d52ed472a13ull, 0x695b07563fe1f05bull}},
    {CarClass::TopFuel, CarClass::ProStockCar, {0x1753e7b5fe4c0752ull, 0x1220f81c18636d17ull}},
    {CarClass::FunnyCar, CarClass::ProStockTruck, {0x0786a9151e55d580ull, 0xfcb78e713c98c4deull}},
    {CarClass::ProStockTruck, CarClass::FunnyCar, {0xc273668cd47bf30dull, 0x84cfc77b41a08db7ull}},
};

class QuarterMileClasses : public testing::TestWithParam<Pairing> {};

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
    return text;
}

// One race per pairing, run on first use.
const RunResult& raceOf(const Pairing& pairing) {
    static std::map<std::pair<int, int>, RunResult> runs;
    const std::pair<int, int> key{int(pairing.left), int(pairing.right)};
    auto found = runs.find(key);
    if (found == runs.end()) {
        VykTelemetryTest::TempFolder folder;
        RunOptions options{folder / "run"};
        options.classes[0] = pairing.left;
        options.classes[1] = pairing.right;
        found = runs.emplace(key, runQuarterMile(options)).first;
    }
    return found->second;
}

TEST_P(QuarterMileClasses, EachLanesStateTraceIsPinned) {
    const Pairing& pairing = GetParam();
    const RunResult& run = raceOf(pairing);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    const CarClass classes[kCars] = {pairing.left, pairing.right};
    for (int c = 0; c < kCars; ++c)
        EXPECT_EQ(hex(traceHash(run.cars[c].trace)), hex(pairing.hashes[c]))
            << className(classes[c]) << " in lane " << c;
}

TEST_P(QuarterMileClasses, EachCarRunsItsClassFiguresOnItsWheels) {
    const Pairing& pairing = GetParam();
    const RunResult& run = raceOf(pairing);
    ASSERT_EQ(run.thrown, "(nothing thrown)");
    const CarClass classes[kCars] = {pairing.left, pairing.right};
    for (int c = 0; c < kCars; ++c) {
        const CarRecord& car = run.cars[c];
        const CarClass carClass = classes[c];
        SCOPED_TRACE(std::string(className(carClass)) + (c == 0 ? ", left lane" : ", right lane"));
        const float start = car.launchTime > 0.0f ? frontTireLeaves(car, laneBeam(c, 2), car.launchTime) : -1.0f;
        const float sixty = firstBroken(car, laneBeam(c, 6));
        const float trapStart = firstBroken(car, laneBeam(c, 14));
        const float finish = firstBroken(car, laneBeam(c, 16));
        // Off its wheels: the nose past a wheelstand's 25 degrees (a car going over backwards
        // passes 90).
        EXPECT_LT(car.largestPitch, 25.0f * 3.14159265f / 180.0f) << car.largestPitch * 57.29578f << " deg";
        EXPECT_EQ(car.lastPhase, Phase::Done);
        // The nitro cars' clutch runs its lock-up schedule to its end after the launch.
        if (carClass == CarClass::FunnyCar || carClass == CarClass::TopFuel) {
            EXPECT_NEAR(car.largestLockup, 1.0f, 1e-3f);
        }
        ASSERT_GT(car.launchTime, 0.0f) << "never staged";
        ASSERT_GT(start, 0.0f);
        ASSERT_GT(sixty, start);
        ASSERT_GT(trapStart, sixty);
        ASSERT_GT(finish, trapStart);
        const float elapsed = finish - start;
        const float sixtyFoot = sixty - start;
        const float trap = 66.0f / (finish - trapStart) * kMphPerFtPerS;
        const Reference reference = referenceOf(carClass);
        std::printf("%s, lane %d: %.3f s, 60 ft %.3f s, %.1f mph, pitch %.1f deg, leaves the stage beam %.3f s after "
                    "the launch, %.0f rpm at most on the hit\n",
                    className(carClass), c, elapsed, sixtyFoot, trap, car.largestPitch * 57.29578f, start - car.launchTime,
                    car.launchPeakEngineSpeed);
        // A driver shifting on the shift light stays in first gear through the clutch's hit:
        // the pro-stock engine, let go from its staging limiter, does not flare past the light
        // (an engine far too light for its torque did within 0.1 s, and a computer driver shifted
        // into second on the line). Its car leaves the stage beam no sooner than 0.25 s after
        // the launch, as a launch takes up the roll-out, so a driver leaving on the ambers after
        // its reaction is not early.
        if (carClass == CarClass::ProStockCar || carClass == CarClass::ProStockTruck) {
            EXPECT_LT(car.launchPeakEngineSpeed, car.shiftLight);
            EXPECT_GT(start - car.launchTime, 0.25f);
        }
        EXPECT_NEAR(elapsed, reference.elapsed, kTolerance * reference.elapsed);
        EXPECT_NEAR(sixtyFoot, reference.sixtyFoot, kTolerance * reference.sixtyFoot);
        EXPECT_NEAR(trap, reference.trapMph, kTolerance * reference.trapMph);
    }
}

std::string pairingName(const testing::TestParamInfo<Pairing>& info) {
    static const char* const kNames[] = {"ProStockCar", "ProStockTruck", "FunnyCar", "TopFuel"};
    return std::string(kNames[int(info.param.left)]) + "Left_" + kNames[int(info.param.right)] + "Right";
}

INSTANTIATE_TEST_SUITE_P(BothLanes, QuarterMileClasses, testing::ValuesIn(kPairings), pairingName);

} // namespace
