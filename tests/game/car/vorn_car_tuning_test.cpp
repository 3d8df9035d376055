// The race car's tune, on the sample pro-stock car: a new car carries its car file's tune with
// every adjustment on its step grid, and a tune applied before the dynamics car is built reaches
// the dynamics values (mass, engine, gears, clutch, brakes).
#include "cardata/tuning_descriptor.h"
#include "dynamics/motion/body.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/non_network_gv_motion.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/transmission.h"
#include "game/car/sample_race_car.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace VykVORNX;
using namespace RaceCarTest;

namespace {

constexpr float kSlugsPerPound = 0.031080997f;  // 1 / 32.174, as the dynamics set-up converts

// The dynamics car the race's vehicle factory builds over a game car, released with it.
struct TunedDynamics {
    explicit TunedDynamics(VORNCar* car) {
        using VykDynamics::DragRaceCarFactory;
        factory = dynamic_cast<DragRaceCarFactory*>(DragRaceCarFactory::select(DragRaceCarFactory::kKind));
        vehicle = factory->createCar(nullptr, car, VykDynamics::DRProStockCar::kDynamicsModel, false,
                                     DragRaceCarFactory::kFullMotion, false, false);
        dynamics = dynamic_cast<VykDynamics::DragRaceCar*>(vehicle);
    }
    ~TunedDynamics() {
        factory->destroyVehicle(vehicle);
        VykDynamics::DragRaceCarFactory::release();
    }
    TunedDynamics(const TunedDynamics&) = delete;
    TunedDynamics& operator=(const TunedDynamics&) = delete;
    VykDynamics::VehicleSubSystems::Chassis& chassis() const { return *dynamics->getChassis(); }

    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::Vehicle* vehicle = nullptr;
    VykDynamics::DragRaceCar* dynamics = nullptr;
};

TEST(VORNCarTuning, ANewCarCarriesItsCarFilesTuneOnTheStepGrid) {
    SampleRaceCar made;
    VORNCar& car = *made.car;
    const VykResource::TuningDescriptor* tune = car.getTuning();
    ASSERT_NE(tune, nullptr) << "a new car has a tune to edit and to build the crew chief's from";
    const VykResource::TunableCarDescriptor& descriptor = *car.getCarDescriptor();
    for (const CDFAdjustmentSet* a : descriptor.getAdjustments()) {
        SCOPED_TRACE(a->idName);
        const VykResource::TuningParameter* p = tune->getParameter(a->idName);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getStep(), a->step);
        if (!a->isDiscrete() && a->boundValue != nullptr) {
            EXPECT_FLOAT_EQ(*a->boundValue, a->valueAtStep(a->step));
        }
    }
    // The file's 180 lb driver lies between the 170 and 190 lb steps of its 20 lb grid: the
    // nearer step upward holds the car, as the tuning slider shows it.
    EXPECT_EQ(tune->getParameter("driverMass")->getStep(), 2);
    EXPECT_FLOAT_EQ(car.getCarDescriptor()->getCarData().driver.mass, 190.0f);
    // The file's own gear choices stand.
    EXPECT_EQ(tune->getParameter("firstGearRatio")->getStep(), 11);
    EXPECT_EQ(tune->getParameter("headGearRatio")->getStep(), 4);
}

TEST(VORNCarTuning, AnAppliedTuneReachesTheDynamicsValues) {
    struct Row {
        const char* parameter;
        int step;
        std::function<float(const TunedDynamics&)> read;
        float expected;  // the engineering value of the step, in the dynamics' units
    };
    const float dry = 2145.0f;         // lb
    const float fuel = 4.0f * 6.1f;    // lb: 4 gal of 6.1 lb/gal
    constexpr float kHead = 26.0f / 31.0f;  // the head gear at the file's step
    const Row rows[] = {
        {"driverMass", 0,
         [&](const TunedDynamics& d) { return d.dynamics->getNormalMotion()->getBody()->mass() / kSlugsPerPound - dry - fuel; },
         150.0f},
        {"driverMass", 4,
         [&](const TunedDynamics& d) { return d.dynamics->getNormalMotion()->getBody()->mass() / kSlugsPerPound - dry - fuel; },
         230.0f},
        {"revLimiter", 0, [](const TunedDynamics& d) { return d.chassis().getEngine()->revLimiter; }, 9500.0f},
        {"revLimiter", 10, [](const TunedDynamics& d) { return d.chassis().getEngine()->revLimiter; }, 10500.0f},
        // First gear is the transmission's third entry (reverse, neutral, first ...), its ratio
        // behind the head gear's (26 / 31 at the file's step): 52 / 33, 52 / 22.
        {"firstGearRatio", 0, [](const TunedDynamics& d) { return d.chassis().getTransmission()->getGearRatio(2); },
         52.0f / 33.0f * kHead},
        {"firstGearRatio", 11, [](const TunedDynamics& d) { return d.chassis().getTransmission()->getGearRatio(2); },
         52.0f / 22.0f * kHead},
        {"fifthGearRatio", 0, [](const TunedDynamics& d) { return d.chassis().getTransmission()->getGearRatio(6); }, kHead},
        // The head gear turns every gear: its first choice, 26 / 35, ahead of the file's first gear.
        {"headGearRatio", 0, [](const TunedDynamics& d) { return d.chassis().getTransmission()->getGearRatio(2); },
         52.0f / 22.0f * 26.0f / 35.0f},
        {"finalDriveRatio", 0, [](const TunedDynamics& d) { return d.chassis().getDifferential()->getRatio(); }, 4.0f},
        {"finalDriveRatio", 50, [](const TunedDynamics& d) { return d.chassis().getDifferential()->getRatio(); }, 5.0f},
        {"clutchPreload", 20, [](const TunedDynamics& d) { return d.chassis().getClutch()->_torqueCapacity; }, 700.0f},
        {"brakeTorque", 0, [](const TunedDynamics& d) { return d.chassis().getBrakeSystem()->maxTorque; }, 500.0f},
        // The brake system used to take its setting from the file's step, so the tune's bias
        // never reached the brakes.
        {"brakeBias", 0, [](const TunedDynamics& d) { return d.chassis().getBrakeSystem()->bias; }, 0.2f},
        {"brakeBias", 10, [](const TunedDynamics& d) { return d.chassis().getBrakeSystem()->bias; }, 0.7f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.parameter) + " step " + std::to_string(row.step));
        SampleRaceCar made;
        VykResource::TuningDescriptor tune(*made.car->getTuning());
        VykResource::TuningParameter* p = tune.getParameter(row.parameter);
        ASSERT_NE(p, nullptr);
        p->setStep(row.step);
        made.car->applyTuning(&tune);
        EXPECT_EQ(made.car->getTuning()->getParameter(row.parameter)->getStep(), row.step) << "the car keeps the tune";
        TunedDynamics built(made.car.get());
        ASSERT_NE(built.dynamics, nullptr);
        EXPECT_NEAR(row.read(built), row.expected, 1e-3f * std::max(1.0f, row.expected));
    }
}

} // namespace
