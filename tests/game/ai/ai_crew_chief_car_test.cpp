// The crew chief's tune of a real car: built from the tune a new sample car carries, it differs
// from that tune exactly where the class's base set-up advises (a plain chief, no randomness, on
// a standard day), and applying it moves the car's numbers to the advised steps.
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
        // Blower 34 % of 20-40 in 1 % steps, first clutch time 0.5 s of 0.2-1.2 s in 0.05 s
        // steps, launch fuel 65 % of 50-150 % in 10 % steps (the half step rounds up), spark
        // advance 60 deg of 40-70 in 1.5 deg steps, a wing angle of 5 deg below the car's least 6,
        // both rear tires at 6 psi of 5-10 in 0.5 psi steps; compression 6.5 is where the car has it.
        {"cars\\Dragster\\Dragster.car",
         0,
         {{"blowerOverdrive", 14},
          {"clutchTime1", 6},
          {"powerValue0", 2},
          {"staticSparkAdvance", 13},
          {"rearWingAngleOfAttack", 0},
          {"tirePressureLR", 2},
          {"tirePressureRR", 2}}},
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

} // namespace
