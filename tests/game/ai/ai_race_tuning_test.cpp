// The race-tuning model: crew-chief numbers, predicted runs against hand-worked draws of the
// shared generator, and the tunes built for the top-fuel and pro-stock classes.
#include "cardata/tuning_descriptor.h"
#include "core/error.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/environmental_conditions.h"
#include "game/ai/ai_crew_chief.h"
#include "game/ai/ai_race_tuning.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using VykAi::AiRaceTuning;
using VykResource::TuningDescriptor;
using VykResource::TuningParameter;

AiRaceTuning makeTuning() { return AiRaceTuning(0.1f, 0.08f, 1.5f, 1.0f, 1.0f, 2.0f, 20.0f, -0.5f, 0.5f, 1.0f, true); }

// Standard air and no track surface profile: both deviations 0.
struct StandardDay {
    StandardDay() {
        VykTrack::EnvironmentalConditions::destroyInstance();
        weather = VykTrack::EnvironmentalConditions::getSingletonPtr();
        weather->powerCorrectionFactor = 1.0f;
        weather->trackProfile.reset();
        VykMath::PseudoRandomNumber::reseed(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
    }
    ~StandardDay() { VykTrack::EnvironmentalConditions::destroyInstance(); }
    VykTrack::EnvironmentalConditions* weather;
};

// The draws the generator will give next, taken from a copy of its state.
std::vector<float> nextDraws(int n) {
    std::uint32_t seed = VykMath::PseudoRandomNumber::getSingletonPtr()->seed;
    std::vector<float> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(VykMath::PseudoRandomNumber::next(seed));
    return draws;
}

TuningParameter stepped(const std::string& name, int step, int steps, float lo, float hi) {
    TuningParameter p;
    p.init(name, name, step, steps, lo, hi, "", lo, hi, "", TuningParameter::kEngineering, lo, "2");
    p.setStepClamped(step);
    return p;
}

TuningParameter discrete(const std::string& name, const std::vector<float>& values, int step) {
    TuningParameter p;
    p.init(name, name, 0, int(values.size()), values.front(), values.back(), "", values.front(), values.back(), "",
           TuningParameter::kEngineering, values.front(), "2");
    for (float v : values) {
        p.addDiscreteValue(v);
        p.addDiscreteLabel(std::to_string(v));
    }
    p.setStepClamped(step);
    return p;
}

TEST(AiCrewChief, TuningStyleSetsEfficiencyAndMistakeChance) {
    struct Case {
        float style, efficiency, mistake;
    } cases[] = {{0.0f, 0.3f, 0.05f}, {-1.0f, 0.3f, 0.05f}, {0.5f, 0.65f, 0.1f}, {1.0f, 1.0f, 0.15f}, {2.0f, 1.0f, 0.15f}};
    for (const Case& c : cases) {
        VykAi::AiCrewChief chief(0.0f, 0.0f);
        chief.update(c.style);
        EXPECT_NEAR(chief.getEfficiency(), c.efficiency, 1e-6f) << c.style;
        EXPECT_NEAR(chief.getMistakeChance(), c.mistake, 1e-6f) << c.style;
        EXPECT_TRUE(chief.getRandomise());
    }
}

TEST(AiRaceTuning, PlainPredictionsAreTheFitsOfTheDay) {
    StandardDay day;
    AiRaceTuning tuning = makeTuning();
    float et = 0.0f, speed = 0.0f;
    tuning.predictRun(et, speed, 1.0f, 0.1f, 0, false, 1.0f, false);
    EXPECT_FLOAT_EQ(et, 4.65086508f);
    EXPECT_FLOAT_EQ(speed, 324.525085f);
    day.weather->powerCorrectionFactor = 0.9f;  // thin air: the truck does not care
    tuning.predictRun(et, speed, 1.0f, 0.1f, 3, false, 1.0f, false);
    EXPECT_FLOAT_EQ(et, 7.395f);
    EXPECT_FLOAT_EQ(speed, 182.4f);
    EXPECT_THROW(tuning.predictRun(et, speed, 1.0f, 0.1f, 4, false, 1.0f, false), VykError::Error);
}

TEST(AiRaceTuning, RandomPredictionFollowsTheDrawsInOrder) {
    StandardDay day;
    AiRaceTuning tuning = makeTuning();
    // Efficiency 0.5: spread (0.5 + 1) 0.1 = 0.15 s; a mistake every time (chance 1).
    const std::vector<float> u = nextDraws(6);
    float et = 0.0f, speed = 0.0f;
    tuning.predictRun(et, speed, 0.5f, 1.0f, 0, true, 1.0f, true);
    float expected = 4.65086508f + u[0] * 0.15f;
    int next = 1;
    if (u[next++] <= 0.12f)
        expected += u[next++] * 1.0f;
    ASSERT_LE(u[next++], 1.0f);
    expected += 1.0f + u[next++] * 1.0f;
    const float lost = expected - 4.65086508f;
    EXPECT_NEAR(et, expected, 1e-5f);
    EXPECT_GE(lost, 1.0f);
    EXPECT_NEAR(speed, 324.525085f - lost * 20.0f + (-0.5f + u[next] * 1.0f), 1e-3f);
}

TEST(AiRaceTuning, TruckKeepsItsTuneAndUnknownClassesAreRefused) {
    StandardDay day;
    AiRaceTuning tuning = makeTuning();
    const TuningDescriptor current;
    EXPECT_EQ(tuning.buildTuningFrom(current, 1.0f, 0.1f, 3, 1.0f, true), nullptr);
    try {
        tuning.buildTuningFrom(current, 1.0f, 0.1f, 4, 1.0f, true);
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "AiRaceTuning::buildTuning: Unrecognized race class");
    }
    EXPECT_EQ(tuning.buildTuning(nullptr, 1.0f, 0.1f, 0, false, 1.0f, true), nullptr);
}

TEST(AiRaceTuning, TopFuelOnAStrongDayRaisesCompressionAndSparkTogether) {
    StandardDay day;
    day.weather->trackProfile = std::make_unique<VykTrack::TrackSurfaceProfile>();
    day.weather->trackProfile->trackTemperature = day.weather->trackProfile->neutralTemperature;
    day.weather->trackTemperature = 80.0f;
    day.weather->powerCorrectionFactor = 1.01f;  // air factor 1/1.01: u = 1.01 - 1 > 0
    TuningDescriptor current;
    current.addParameter(stepped("compressionRatio", 0, 41, 5.0f, 9.0f));
    current.addParameter(stepped("blowerOverdrive", 0, 31, 20.0f, 50.0f));
    current.addParameter(stepped("staticSparkAdvance", 0, 41, 40.0f, 80.0f));
    AiRaceTuning tuning = makeTuning();
    std::unique_ptr<TuningDescriptor> tune(tuning.buildTuningFrom(current, 1.0f, 0.1f, 1, 1.0f, false));
    ASSERT_NE(tune, nullptr);
    const float response = day.weather->trackProfile->evaluateTemperatureResponse(day.weather->trackProfile->trackTemperature);
    const float u = response * 1.01f - 1.0f;
    ASSERT_GT(u, 0.0f);
    const int d = int(u * 258.531555f);
    // Base set-up first: compression 6.5 and spark 60 label units, then d steps up each.
    const int crBase = stepped("c", 0, 41, 5.0f, 9.0f).clampStep(int((6.5f - 5.0f) * 40.0f / 4.0f + 0.5f));
    const int spBase = int((60.0f - 40.0f) * 40.0f / 40.0f + 0.5f);
    EXPECT_EQ(tune->getParameter("compressionRatio")->getStep(), std::min(crBase + d, 40));
    EXPECT_EQ(tune->getParameter("staticSparkAdvance")->getStep(), std::min(spBase + d, 40));
    EXPECT_EQ(tune->getParameter("blowerOverdrive")->getStep(), int((34.0f - 20.0f) * 30.0f / 30.0f + 0.5f));
}

TEST(AiRaceTuning, ProStockGearPairsAreTabledPerGearLists) {
    StandardDay day;
    AiRaceTuning tuning = makeTuning();
    const auto car = [](const std::vector<float>& heads) {
        TuningDescriptor t;
        t.addParameter(stepped("finalDriveRatio", 0, 101, 3.0f, 6.0f));
        t.addParameter(discrete("headGearRatio", heads, 0));
        t.addParameter(discrete("firstGearRatio", {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f}, 0));
        for (const char* g : {"secondGearRatio", "thirdGearRatio", "fourthGearRatio"})
            t.addParameter(stepped(g, 0, 21, 1.0f, 3.0f));
        return t;
    };
    // The first car has five head gears; the second two, which step 4 of the base set-up and
    // every index of the first table would run past.
    std::unique_ptr<TuningDescriptor> first(
        tuning.buildTuningFrom(car({1.0f, 1.1f, 1.2f, 1.3f, 1.4f}), 1.0f, 0.1f, 2, 1.0f, false));
    std::unique_ptr<TuningDescriptor> second(tuning.buildTuningFrom(car({2.0f, 3.0f}), 1.0f, 0.1f, 2, 1.0f, false));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tuning.getGearPairTableCount(), 2u);
    const TuningParameter* head = second->getParameter("headGearRatio");
    const TuningParameter* gear = second->getParameter("firstGearRatio");
    ASSERT_GE(head->getStep(), 0);
    ASSERT_LT(head->getStep(), 2);
    // The chosen pair's product is the largest of this car's products at or below the target
    // (first-gear step 11, 6.5, times head step 4 held at the last, 3.0; the final drive cancels).
    const float target = 6.5f * 3.0f;
    const float product = head->getValue() * gear->getValue();
    EXPECT_LE(product, target + 1e-4f);
    EXPECT_GT(product, 0.0f);
}

// The pro stock car's final drive as the crew chief sets it: the base set-up's 4.88 times the
// day's desired power factor (the track's traction, its temperature response times its grip
// factor, over the air factor), and, when the chief detunes the car, times the gear-cost fit's
// factor q for the seconds he loses: q is 0.9214 for 0.05 s and 0.8695 for 0.1 s. The day's
// figures are worked by hand and q comes from the fit's own figures, not from the builder. A
// track whose grip factor was left out of its traction gave the grippy and the slick day one
// final drive.
struct FinalDriveCase {
    const char* name;
    float gripFactor;         // the track profile's; 0: no profile
    float powerCorrection;    // the air's; its air factor is the reciprocal
    float lostSeconds;        // the chief's detune; below 0: none
    float finalDrive;
};

TEST(AiRaceTuning, ProStockFinalDriveFollowsTheDayAndTheChiefsDetune) {
    const FinalDriveCase cases[] = {
        {"standard day", 0.0f, 1.0f, -1.0f, 4.88f},
        {"a slick track, grip 0.9", 0.9f, 1.0f, -1.0f, 0.9f * 4.88f},
        {"thin air, correction 0.961", 1.0f, 0.961f, -1.0f, 0.961f * 4.88f},
        {"a detune of 0.05 s", 0.0f, 1.0f, 0.05f, 0.9214f * 4.88f},
        {"a detune of 0.1 s", 0.0f, 1.0f, 0.1f, 0.8695f * 4.88f},
        {"thin air and a detune of 0.1 s", 1.0f, 0.961f, 0.1f, 0.8695f * 0.961f * 4.88f},
    };
    for (const FinalDriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandardDay day;
        day.weather->powerCorrectionFactor = c.powerCorrection;
        if (c.gripFactor > 0.0f) {
            // A track at its neutral temperature: its temperature response is 1.
            auto profile = std::make_unique<VykTrack::TrackSurfaceProfile>();
            profile->neutralTemperature = profile->trackTemperature = 100.0f;
            profile->scaleTemperature = 140.0f;
            profile->responseLimit = 0.1f;
            profile->responseGain = 1.0f;
            profile->responseScale = c.gripFactor;
            day.weather->trackProfile = std::move(profile);
        }
        TuningDescriptor current;
        current.addParameter(stepped("finalDriveRatio", 0, 4001, 2.0f, 6.0f));  // 0.001 a step
        current.addParameter(discrete("headGearRatio", {1.0f, 1.1f, 1.2f, 1.3f, 1.4f}, 0));
        current.addParameter(discrete("firstGearRatio", {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f}, 0));
        for (const char* g : {"secondGearRatio", "thirdGearRatio", "fourthGearRatio"})
            current.addParameter(stepped(g, 0, 21, 1.0f, 3.0f));
        // No mistake (its chance 0); the first draw decides that, the second the seconds lost,
        // r2 x (2 - efficiency) x 0.1: the efficiency is chosen to lose the case's seconds.
        const bool detune = c.lostSeconds >= 0.0f;
        const float r2 = nextDraws(2)[1];
        ASSERT_GT(r2, 0.0f);
        const float efficiency = detune ? 2.0f - c.lostSeconds / (0.1f * r2) : 1.0f;
        AiRaceTuning tuning = makeTuning();
        std::unique_ptr<TuningDescriptor> tune(tuning.buildTuningFrom(current, efficiency, 0.0f, 2, 1.0f, detune));
        ASSERT_NE(tune, nullptr);
        EXPECT_NEAR(tune->getParameter("finalDriveRatio")->getValue(), c.finalDrive, 0.002f);
    }
}

TEST(AiRaceTuning, WriteFitTableReportsAFileItCannotWrite) {
    StandardDay day;
    AiRaceTuning tuning = makeTuning();
    EXPECT_FALSE(tuning.writeFitTable("/nonexistent-folder/fit.txt"));
}

} // namespace
