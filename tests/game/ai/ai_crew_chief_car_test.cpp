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
        // turns and the gear steps (held at the cars' last choices) are where the car stands.
        {"cars\\ProStockCar\\ProStockCar.car", 2, {{"wheelieBarHeight", 8}}},
        // Blower 34 % of 20-40 in 1 % steps, first clutch time 0.5 s of 0.2-1.2 s in 0.05 s
        // steps, launch fuel 65 % of 50-150 % in 10 % steps (the half step rounds up).
        {"cars\\Dragster\\Dragster.car", 0, {{"blowerOverdrive", 14}, {"clutchTime1", 6}, {"powerValue0", 2}}},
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
