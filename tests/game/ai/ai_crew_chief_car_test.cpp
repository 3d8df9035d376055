// The crew chief's tune of a real car: built from the tune a new sample car carries, it differs
// from that tune exactly where the class's base set-up advises (a plain chief, no randomness, on
// a standard day), and applying it moves the car's numbers to the advised steps. On the nitro
// cars his top-fuel base set-up reaches the clutch's lock-up schedule, the fuel pump's schedule
// and the front weight from whatever tune the car had, and puts them into the numbers the car's
// clutch, engine and chassis are built from.
#include "cardata/car_descriptor.h"
#include "cardata/tuning_descriptor.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/environmental_conditions.h"
#include "game/ai/ai_crew_chief.h"
#include "game/car/sample_race_car.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using VykResource::TuningDescriptor;

TEST(AiCrewChiefOnACar, HisTuneDiffersFromTheCarsTuneByTheBaseSetUpAndReachesTheCar) {
    struct Case {
        const char* file;
        int raceClass;
        std::map<std::string, int> advised;  // parameter -> step the base set-up gives this car
    };
    const Case cases[] = {
        // 12 in of wheelie bar lies past the car's 7.2 in: its last step. The clutch preload's 0
        // turns and the 4.88 final drive are where the car stands. The head and first gear are
        // the pair whose product lies next below the car's own (head 4 and first 11, the advised
        // steps, whose product the division by the final drive leaves a hair short of), head 5
        // and first 10, and the upper gears keep their overall ratios on the taller head gear.
        {"cars\\ProStockCar\\ProStockCar.car",
         2,
         {{"wheelieBarHeight", 8},
          {"headGearRatio", 5},
          {"firstGearRatio", 10},
          {"secondGearRatio", 8},
          {"thirdGearRatio", 8},
          {"fourthGearRatio", 7}}},
        // Blower 34 % of 20-40 in 1 % steps, spark advance 60 deg of 40-70 in 1.5 deg steps, a
        // wing angle of 5 deg below the car's least 6, both rear tires at 6 psi of 5-10 in 0.5 psi
        // steps; compression 6.5, the clutch's and the fuel pump's schedules and the 634 lb on the
        // front wheels are where the car has them.
        {"cars\\Dragster\\Dragster.car",
         0,
         {{"blowerOverdrive", 14},
          {"staticSparkAdvance", 13},
          {"rearWingAngleOfAttack", 0},
          {"tirePressureLR", 2},
          {"tirePressureRR", 2}}},
        // The same, and the funny car's 1,328 lb on the front wheels of 1,000-1,400 lb in 8 lb
        // steps, ahead of the car's own 1,096.
        {"cars\\FunnyCar\\FunnyCar.car",
         1,
         {{"blowerOverdrive", 14},
          {"staticSparkAdvance", 13},
          {"rearWingAngleOfAttack", 0},
          {"tirePressureLR", 2},
          {"tirePressureRR", 2},
          {"frontWeight", 41}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VykTrack::EnvironmentalConditions::destroyInstance();
        VykTrack::EnvironmentalConditions::getSingletonPtr()->trackProfile.reset();
        RaceCarTest::SampleRaceCar made(c.file);
        const TuningDescriptor base(*made.car->getTuning());
        VykAi::AiCrewChief chief(1.0f, 0.08f);
        chief.setRandomise(false);
        std::unique_ptr<TuningDescriptor> tune(chief.buildTuning(made.car.get(), c.raceClass, false));
        ASSERT_NE(tune, nullptr);
        ASSERT_EQ(tune->getNames().size(), base.getNames().size());
        for (const std::string& name : base.getNames()) {
            const auto advised = c.advised.find(name);
            const int expected = advised != c.advised.end() ? advised->second : base.getParameter(name)->getStep();
            ASSERT_NE(tune->getParameter(name), nullptr) << name;
            EXPECT_EQ(tune->getParameter(name)->getStep(), expected) << name;
        }
        for (const auto& [name, step] : c.advised)
            EXPECT_NE(base.getParameter(name)->getStep(), step) << name << ": the advice moves it";

        made.car->applyTuning(tune.get());
        for (const CDFAdjustmentSet* a : made.car->getCarDescriptor()->getAdjustments()) {
            const auto advised = c.advised.find(a->idName);
            if (advised == c.advised.end() || a->boundValue == nullptr)
                continue;
            EXPECT_EQ(a->step, advised->second) << a->idName;
            EXPECT_FLOAT_EQ(*a->boundValue, a->valueAtStep(advised->second)) << a->idName;
        }
        VykTrack::EnvironmentalConditions::destroyInstance();
    }
}

// The top-fuel base set-up of the clutch, the fuel pump and the front weight, in the units shown
// to the player, from a tune that has every one of them at its first step; then, applied, the
// numbers the car is built from: the clutch's lock-up times and fractions, the pump's times and
// torque factors (a nitro engine loses half the power of the flow it is cut by: 65 % of the flow
// leaves 82.5 % of the power) and the front wheels' share of the car's weight.
TEST(AiCrewChiefOnACar, HisTopFuelBaseSetUpReachesTheClutchTheFuelPumpAndTheFrontWeight) {
    struct Advice {
        const char* name;
        float label;  // the base set-up's value, on the car's steps
    };
    const Advice advice[] = {{"clutchTime1", 0.5f}, {"clutchTime2", 0.7f}, {"clutchTime3", 0.9f},
                             {"clutchValue1", 30.0f}, {"clutchValue2", 65.0f}, {"powerTime1", 0.7f},
                             {"powerTime2", 0.3f}, {"powerTime3", 1.0f}, {"powerValue0", 65.0f},
                             {"powerValue1", 74.0f}, {"powerValue2", 90.0f}};
    const struct {
        const char* file;
        int raceClass;
        float frontWeight;  // lb, of the car's weight with its default driver and fuel
        float weight;       // lb
    } cars[] = {{"cars\\Dragster\\Dragster.car", 0, 634.0f, 2330.0f},
                {"cars\\FunnyCar\\FunnyCar.car", 1, 1328.0f, 2575.0f}};
    for (const auto& c : cars) {
        SCOPED_TRACE(c.file);
        VykTrack::EnvironmentalConditions::destroyInstance();
        VykTrack::EnvironmentalConditions::getSingletonPtr()->trackProfile.reset();
        RaceCarTest::SampleRaceCar made(c.file);
        TuningDescriptor first(*made.car->getTuning());
        for (const Advice& a : advice) {
            ASSERT_NE(first.getParameter(a.name), nullptr) << a.name;
            first.getParameter(a.name)->setStep(0);
        }
        ASSERT_NE(first.getParameter("frontWeight"), nullptr);
        first.getParameter("frontWeight")->setStep(0);
        made.car->applyTuning(&first);

        VykAi::AiCrewChief chief(1.0f, 0.08f);
        chief.setRandomise(false);
        std::unique_ptr<TuningDescriptor> tune(chief.buildTuning(made.car.get(), c.raceClass, false));
        ASSERT_NE(tune, nullptr);
        for (const Advice& a : advice)
            EXPECT_NEAR(tune->getParameter(a.name)->getLabelValue(), a.label, 1e-4f) << a.name;
        EXPECT_NEAR(tune->getParameter("frontWeight")->getLabelValue(), c.frontWeight, 1e-2f);

        made.car->applyTuning(tune.get());
        const CarData& data = made.car->getCarDescriptor()->getCarData();
        const CDFClutch& clutch = data.getDriveTrain().clutch;
        EXPECT_NEAR(clutch.timer1, 0.5f, 1e-5f);
        EXPECT_NEAR(clutch.timer2, 0.7f, 1e-5f);
        EXPECT_NEAR(clutch.timer3, 0.9f, 1e-5f);
        EXPECT_NEAR(clutch.fraction1, 0.30f, 1e-5f);
        EXPECT_NEAR(clutch.fraction2, 0.65f, 1e-5f);
        const CDFFuelTank& pump = data.getFuelTank();
        EXPECT_NEAR(pump.timer1, 0.7f, 1e-5f);
        EXPECT_NEAR(pump.timer2, 0.3f, 1e-5f);
        EXPECT_NEAR(pump.timer3, 1.0f, 1e-5f);
        EXPECT_NEAR(pump.flow0, 0.825f, 1e-5f);
        EXPECT_NEAR(pump.flow1, 0.87f, 1e-5f);
        EXPECT_NEAR(pump.flow2, 0.95f, 1e-5f);
        EXPECT_EQ(pump.flow3, 1.0f);
        EXPECT_TRUE(data.suspensionSet.hasFrontWeightFraction);
        EXPECT_NEAR(data.suspensionSet.frontWeightFraction, c.frontWeight / c.weight, 1e-5f);
        VykTrack::EnvironmentalConditions::destroyInstance();
    }
}

} // namespace
