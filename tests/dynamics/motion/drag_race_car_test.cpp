// The drag-race cars built from the sample content: their components and wiring, the set-up
// from the car data (checked against values worked out here from the car file), the set-up's
// edge cases, the strip's walls and the part tear-down.

#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "core/error.h"
#include "dynamics/core/dynamics_config.h"
#include "collision/collision_message.h"
#include "collision/skeleton_volume.h"
#include "dynamics/motion/basic_g_vehicle.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/engine_cylinder_model.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"
#include "dynamics/vehicle/tire.h"
#include "dynamics/vehicle/wmtf.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace VykDynamics;
using namespace VykDynamics::VehicleSubSystems;

// The sample content through the registry, the pro-stock car's data and its four tire files.
class DragCarSetup : public ::testing::Test {
protected:
    void SetUp() override {
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader(&VykResource::CarDescriptor::load, "car");
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        descriptor = dynamic_cast<VykResource::CarDescriptor*>(
            registry->acquire("cars\\ProStockCar\\ProStockCar.car"));
        ASSERT_NE(descriptor, nullptr);
        data = std::make_unique<CarData>(descriptor->getCarData());
        VykResource::TiresDescriptor* files[4] = {descriptor->getTiresDescriptorLF(), descriptor->getTiresDescriptorRF(),
                                                  descriptor->getTiresDescriptorLR(), descriptor->getTiresDescriptorRR()};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(files[i], nullptr);
            tireData[i] = files[i]->getData();
            tires[i] = &tireData[i];
        }
        config = DynamicsConfig::read();
    }
    void TearDown() override {
        if (descriptor != nullptr)
            descriptor->release();
    }

    // A pro-stock car with its parts, set up from the (possibly edited) data.
    std::unique_ptr<DRProStockCar> setUpProStock() {
        auto car = std::make_unique<DRProStockCar>(&game, nullptr);
        car->createParts();
        car->setupFromCarData(*data, tires, config);
        return car;
    }

    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::FakeCar game;
    VykResource::CarDescriptor* descriptor = nullptr;
    std::unique_ptr<CarData> data;
    TiresData tireData[4];
    const TiresData* tires[4] = {};
    DynamicsConfig config;
};

TEST_F(DragCarSetup, ProStockCarTakesItsMassesAxlesSpringsTiresAndGearsFromTheCarData) {
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    const CarData& d = *data;
    // Mass in slugs with the full tank.
    const double mass = (double(d.driver.mass) + d.dryMass + double(d.fuelTank.density) * d.fuelTank.volume) / 32.174;
    EXPECT_NEAR(car->getScalar(Body::kMass), mass, mass * 1e-5);

    Chassis* chassis = car->getChassis();
    ASSERT_NE(chassis, nullptr);
    const double wheelbase = std::fabs(double(d.suspensionSet.front.axlePosition.y) - d.suspensionSet.rear.axlePosition.y);
    EXPECT_NEAR(chassis->getProp(Chassis::kWheelbase), wheelbase, 1e-5);
    const double unsprungFront = double(tireData[0].mass) + tireData[1].mass;
    const double unsprungRear = double(tireData[2].mass) + tireData[3].mass;
    EXPECT_NEAR(chassis->getProp(Chassis::kSprungMass), mass - unsprungFront - unsprungRear, mass * 1e-5);

    SuspensionSystem* front = car->getSuspensionSystem(true);
    SuspensionSystem* rear = car->getSuspensionSystem(false);
    EXPECT_FLOAT_EQ(front->getProp(SuspensionSystem::kTrackWidth), d.suspensionSet.front.trackWidth);
    EXPECT_FLOAT_EQ(rear->getProp(SuspensionSystem::kAxleHeight), d.suspensionSet.rear.axlePosition.z);
    // The right wheel of each axle, set up last, decides the axle's unsprung mass.
    EXPECT_FLOAT_EQ(front->getProp(SuspensionSystem::kUnsprungMass), 2.0f * tireData[1].mass);
    EXPECT_FLOAT_EQ(rear->getProp(SuspensionSystem::kUnsprungMass), 2.0f * tireData[3].mass);

    // Wheel 3 is the left rear: its hub set, its tire file (the third), camber negated.
    const CDFHubSetFields& hub = d.suspensionSet.rear.leftWheel;
    SpringDamper* spring = car->getSpringDamper(3);
    EXPECT_FLOAT_EQ(spring->getProp(SpringDamper::kSpringRate), hub.springStiffness);
    EXPECT_FLOAT_EQ(spring->getProp(SpringDamper::kExtensionLimit), hub.extensionLimit);
    EXPECT_FALSE(spring->isHardDamping());
    Wheel* wheel = car->getWheelAssembly(3)->getWheel();
    EXPECT_FLOAT_EQ(wheel->getProp(Wheel::kTireRate), tireData[2].stiffness);
    EXPECT_NEAR(wheel->getProp(Wheel::kSpinInertia), tireData[2].rotaryInertia / 12.0, 1e-6);
    EXPECT_NEAR(wheel->getProp(Wheel::kDampingRatio), double(tireData[2].damping) / tireData[2].stiffness, 1e-7);
    EXPECT_NEAR(wheel->getProp(Wheel::kStaticCamber), -hub.staticCamber * 3.14159265358979 / 180.0, 1e-6);
    EXPECT_NEAR(wheel->_tire.getNode(3).getTemperature(), 540.0f, 1e-3);

    // Gears: first gear's teeth as the file gives them, behind the head (input) gear's, the
    // overall ratios handed to the game.
    Transmission* transmission = chassis->getTransmission();
    const CDFGear* first = d.driveTrain.transmission.getGear(GEAR_FIRST);
    ASSERT_NE(first, nullptr);
    const CDFRatio& head = d.driveTrain.transmission.getInputGear().getRatio();
    const double ratio = double(first->getRatio().drivenTeeth) / first->getRatio().drivingTeeth *
                         (double(head.drivenTeeth) / head.drivingTeeth);
    EXPECT_NEAR(transmission->getGearRatio(GEAR_FIRST), ratio, 1e-5);
    EXPECT_FLOAT_EQ(game.getGearOverallRatio(GEAR_FIRST), transmission->getOverallRatio(GEAR_FIRST));
    EXPECT_NE(game.getGearOverallRatio(GEAR_FIRST), 0.0f);

    // The engine's limits, the game car's geometry, the pro-stock clutch the data names.
    EXPECT_FLOAT_EQ(chassis->getEngine()->revLimiter, d.engine.revLimiter);
    EXPECT_FLOAT_EQ(game.VykDynamics::CarInterfaceValues::getWheelbase(), float(wheelbase));
    EXPECT_GT(game.getDistanceOffset(), 0.0f);

    // The wheelie bar: at positionYB, its length from the static pose.
    WheelieBar* bar = rear->getWheelieBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getProp(WheelieBar::kPosition), d.suspensionSet.positionYB);
    EXPECT_NE(bar->getProp(WheelieBar::kFirstLength), 0.0f);
    EXPECT_NEAR(game.getSetupValue(),
                -(d.suspensionSet.heightAboveGround - 0.5) / d.suspensionSet.positionYB, 1e-6);
    EXPECT_GT(car->getAppliedValueCount(), 100);
}

// The corners' static sag needs the body's wheelbase and sprung mass: with them the front right
// spring sits at (1 - |front axle y| / wheelbase) x sprung mass x g / 2 / its rate under its
// static load once the chassis is initialised.
TEST_F(DragCarSetup, SpringsTakeTheirStaticSagFromTheBodyGeometry) {
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    car->getChassis()->initialize();
    const float wheelbase = car->getChassis()->getProp(Chassis::kWheelbase);
    const float sprung = car->getChassis()->getProp(Chassis::kSprungMass);
    const float frontY = car->getSuspensionSystem(true)->getProp(SuspensionSystem::kAxlePosition);
    const float rate = car->getSpringDamper(0)->getProp(SpringDamper::kSpringRate);
    ASSERT_GT(rate, 0.0f);
    const double sag = (1.0 - std::fabs(double(frontY)) / wheelbase) * sprung * -16.087 / rate;
    EXPECT_NEAR(car->getSpringDamper(0)->getStaticTravel(), sag, 1e-5);
    EXPECT_LT(car->getSpringDamper(0)->getStaticTravel(), 0.0f);
}

// Every sample tire's force model, as the set-up configures it, evaluates a cambered, slipping
// tire to finite forces (a camber scale of 0 in a tire file used to divide by zero there), and
// every thermal node of the tire has a finite resistance to the air.
TEST_F(DragCarSetup, SampleTiresEvaluateCamberedAndSlipping) {
    for (const char* name : {"ProStockFront", "ProStockRear", "DragsterFront", "DragsterRear", "Road"}) {
        SCOPED_TRACE(name);
        auto* file = dynamic_cast<VykResource::TiresDescriptor*>(
            VykResource::ResourceSubsystem::getSingletonPtr()->acquire(std::string("tires\\") + name + ".tir"));
        ASSERT_NE(file, nullptr);
        for (int i = 0; i < 4; ++i)
            tireData[i] = file->getData();
        std::unique_ptr<DRProStockCar> car = setUpProStock();
        WMTF& model = car->getWheelAssembly(2)->getWheel()->_tire.getForceModel();
        EXPECT_NO_THROW(model.evaluate(1000.0f, 0.05f, 0.02f, 0.1f, 7.0f, 150.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_TRUE(std::isfinite(model.fx));
        EXPECT_TRUE(std::isfinite(model.fy));
        EXPECT_NE(model.fx, 0.0f);
        EXPECT_NE(model.fy, 0.0f);
        // Every thermal node exchanges heat with the air: a node without convection area has an
        // infinite resistance and turns the tire's temperatures, pressure and radius into NaN.
        Tire& tire = car->getWheelAssembly(2)->getWheel()->_tire;
        for (int n = 0; n < 4; ++n) {
            EXPECT_TRUE(std::isfinite(tire.getNode(n).getInverseConductance())) << n;
            EXPECT_GT(tire.getNode(n).getConvectionArea(), 0.0f) << n;
        }
        file->release();
    }
}

// The grip factor of the cold tire pressure: 1 from 8 psi; below, 1 − 0.1 ((p − 6) / 1.5)²
// down to 6 psi, then the slow side with 99999.9 as its scale.
TEST_F(DragCarSetup, ColdPressureGivesTheGripFactor) {
    const struct {
        float pressure;
        double factor;
    } cases[] = {{32.0f, 1.0}, {8.0f, 1.0}, {7.5f, 0.9}, {6.75f, 0.975}, {6.0f, 1.0}, {5.0f, 1.0 - 0.1 / (99999.9 * 99999.9)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressure);
        for (CDFAxleFields* axle : {&data->suspensionSet.front, &data->suspensionSet.rear})
            axle->leftWheel.coldPressure = axle->rightWheel.coldPressure = c.pressure;
        std::unique_ptr<DRProStockCar> car = setUpProStock();
        EXPECT_NEAR(car->getGripFactor(), c.factor, 1e-6);
    }
}

// With a front weight fraction of one half and equal unsprung masses front and rear, the axles
// move so that the sprung centre of gravity sits midway between them.
TEST_F(DragCarSetup, HalfFrontWeightFractionPutsTheAxlesEitherSideOfTheCentre) {
    data->suspensionSet.hasFrontWeightFraction = true;
    data->suspensionSet.frontWeightFraction = 0.5f;
    for (int i = 0; i < 4; ++i)
        tireData[i].mass = 1.5f;
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    const float wheelbase = car->getChassis()->getProp(Chassis::kWheelbase);
    EXPECT_NEAR(car->getSuspensionSystem(true)->getProp(SuspensionSystem::kAxlePosition), 0.5f * wheelbase, 1e-4);
    EXPECT_NEAR(car->getSuspensionSystem(false)->getProp(SuspensionSystem::kAxlePosition), -0.5f * wheelbase, 1e-4);
    EXPECT_NEAR(car->getChassis()->getProp(Chassis::kFrontAxleFraction), 0.5f, 1e-5);
}

TEST_F(DragCarSetup, TransmissionWithoutReverseOrNeutralIsRefused) {
    for (bool reverse : {false, true}) {
        data = std::make_unique<CarData>(descriptor->getCarData());
        (reverse ? data->driveTrain.transmission.hasReverseGear : data->driveTrain.transmission.hasNeutralGear) = false;
        EXPECT_EQ(VykDynamicsTest::thrownText([&] { setUpProStock(); }),
                  "Car::_initFromCarDescriptor: Bad Transmission init. R,N gears hardcoded enabled. Input has to match");
    }
}

// A bar position of 0 would put the bar wheels on the axle and divide the set-up value by 0:
// the bar keeps what it had and the game car's set-up value is left alone.
TEST_F(DragCarSetup, WheelieBarAtPositionZeroKeepsItsValuesInsteadOfDividingByZero) {
    data->suspensionSet.positionYB = 0.0f;
    game.setSetupValue(0.25f);
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    WheelieBar* bar = car->getSuspensionSystem(false)->getWheelieBar();
    ASSERT_NE(bar, nullptr);
    const WheelieBar fresh;
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(bar->getProp(kind), fresh.getProp(kind)) << kind;
    EXPECT_EQ(game.getSetupValue(), 0.25f);
    EXPECT_TRUE(std::isfinite(bar->getProp(WheelieBar::kFirstLength)));
}

// The top-fuel wing curves: the long-car set above 20 ft of wheelbase, the short-car set at 20 ft
// and below.
TEST_F(DragCarSetup, RailWingCurvesFollowTheWheelbase) {
    const struct {
        float wheelbase;
        float rear0, front0, front5;
    } cases[] = {{20.0f, 4.0f, 0.5f, 5.0f}, {20.5f, 6.0f, 6.0f, 6.25f}, {12.0f, 4.0f, 0.5f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wheelbase);
        data->suspensionSet.front.axlePosition.y = c.wheelbase * 0.75f;
        data->suspensionSet.rear.axlePosition.y = -c.wheelbase * 0.25f;
        data->aerodynamics.rear.airFoilType = 2;  // the rail's rear wing
        data->aerodynamics.rear.angleOfAttack = 15.0f;
        DRNoSpringDampersCar car(&game, nullptr);
        car.createParts();
        car.setupFromCarData(*data, tires, config);
        auto* aero = dynamic_cast<TopFuelAerodynamics*>(car.getChassis()->getAerodynamics());
        ASSERT_NE(aero, nullptr);
        EXPECT_FLOAT_EQ(aero->getWingValue(1, 0), c.rear0);
        EXPECT_FLOAT_EQ(aero->getWingValue(0, 0), c.front0);
        EXPECT_FLOAT_EQ(aero->getWingValue(0, 5), c.front5);
        EXPECT_NEAR(aero->getWingValue(1, TopFuelAerodynamics::kWingAngle), 15.0 * 3.14159265358979 / 180.0, 1e-6);
    }
}

// Each hub set's pressure coefficients reach its own wheel's tire (cRP the radius, cKP the rate,
// cS and cKS their growth with spin), and every tire starts at its hub's cold pressure: with
// the tire's 32 psi default a car on soft tires ran at 32 psi until the thermal model first
// warmed the gas, and for good with the thermal model off.
TEST_F(DragCarSetup, HubSetPressureCoefficientsAndColdPressureReachTheirOwnTire) {
    const struct {
        CDFHubSetFields* hub;
        int wheel;  // 0 right front, 1 left front, 2 right rear, 3 left rear
    } hubs[] = {{&data->suspensionSet.front.rightWheel, 0},
                {&data->suspensionSet.front.leftWheel, 1},
                {&data->suspensionSet.rear.rightWheel, 2},
                {&data->suspensionSet.rear.leftWheel, 3}};
    for (const auto& h : hubs) {
        const float base = 0.1f * float(h.wheel + 1);
        h.hub->cRP = base + 0.01f;
        h.hub->cKP = base + 0.02f;
        h.hub->cS = base + 0.03f;
        h.hub->cKS = base + 0.04f;
        h.hub->coldPressure = 6.0f + float(h.wheel);
    }
    VykScript::DynamicsData noThermal = config.getData();
    noThermal.thermalModelEnable = false;
    config = DynamicsConfig(noThermal);
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    for (const auto& h : hubs) {
        SCOPED_TRACE(h.wheel);
        const Tire& tire = car->getWheelAssembly(h.wheel)->getWheel()->_tire;
        const float base = 0.1f * float(h.wheel + 1);
        EXPECT_FLOAT_EQ(tire.kR, base + 0.01f);
        EXPECT_FLOAT_EQ(tire.kS, base + 0.02f);
        EXPECT_FLOAT_EQ(tire.radiusGrowth, base + 0.03f);
        EXPECT_FLOAT_EQ(tire.rateGrowth, base + 0.04f);
        EXPECT_FLOAT_EQ(tire.coldPressure, 6.0f + float(h.wheel));
        EXPECT_FLOAT_EQ(tire.hotPressure, 6.0f + float(h.wheel));
        EXPECT_EQ(tire.thermalModel, 0);
    }
}

// The driver model's front and rear friction factors: from -1 up they switch the tire's friction
// override on, limited to 1; below -1 it is off with -1.
TEST_F(DragCarSetup, FrictionFactorsSwitchEachAxlesTireOverride) {
    const struct {
        float factor;
        bool on;
        float value;
    } cases[] = {{1.0f, true, 1.0f}, {0.5f, true, 0.5f}, {2.5f, true, 1.0f}, {-1.0f, true, -1.0f},
                 {-1.5f, false, -1.0f}, {-3.0f, false, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        VykScript::DynamicsData d = config.getData();
        d.playerModel.frontFrictionCircleType = c.factor;
        d.playerModel.rearFrictionCircleType = 0.25f;  // the rear axle keeps its own
        config = DynamicsConfig(d);
        std::unique_ptr<DRProStockCar> car = setUpProStock();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Tire& tire = car->getWheelAssembly(i)->getWheel()->_tire;
            EXPECT_EQ(tire.frictionOverrideOn, i < 2 ? c.on : true);
            EXPECT_FLOAT_EQ(tire.frictionOverride, i < 2 ? c.value : 0.25f);
        }
    }
}

// The friction factor reaches the force model's combined-slip limit (it was once stored on the
// tire only, the model's shape staying -1): at a slip angle and ratio whose pure forces lie
// outside the friction circle, factor 1 keeps the pure longitudinal force and shortens the
// lateral one onto the circle, -1 does the reverse, 0 scales both, and below -1 the limit is off.
TEST_F(DragCarSetup, FrictionFactorShapesTheForceModelsCombinedSlip) {
    enum Kept { KeepsX, KeepsY, KeepsNeither, Unlimited };
    const struct {
        float factor;
        Kept kept;
    } cases[] = {{1.0f, KeepsX}, {-1.0f, KeepsY}, {0.0f, KeepsNeither}, {-2.0f, Unlimited}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        VykScript::DynamicsData d = config.getData();
        d.playerModel.frontFrictionCircleType = c.factor;
        d.playerModel.rearFrictionCircleType = c.factor;
        config = DynamicsConfig(d);
        std::unique_ptr<DRProStockCar> car = setUpProStock();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            WMTF& model = car->getWheelAssembly(i)->getWheel()->_tire.getForceModel();
            const WMTF::Parameters& p = model.getParameters();
            constexpr float kLoad = 800.0f, kAngle = 0.2f, kRatio = 0.2f;  // lb, rad, -
            auto evaluate = [&] {
                model.evaluate(kLoad, kAngle, 0.0f, kRatio, p.referencePressure, p.referenceTemp, 1.0f, 1.0f, 1.0f);
            };
            // The pure forces: the same model with its limit switched off for one evaluation.
            const int set = model.combinedSlipSwitch;
            model.combinedSlipSwitch = 0;
            evaluate();
            struct {
                float fx, fy;
            } pure{model.fx, model.fy};
            model.combinedSlipSwitch = set;
            evaluate();
            const float limit = std::max(model.muX, model.muY) * kLoad;
            ASSERT_GT(std::hypot(pure.fx, pure.fy), 1.01f * limit) << "the fixture's slips lie outside the circle";
            switch (c.kept) {
            case KeepsX:
                EXPECT_FLOAT_EQ(model.fx, pure.fx);
                EXPECT_NEAR(std::hypot(model.fx, model.fy), limit, 0.01f * limit);
                break;
            case KeepsY:
                EXPECT_FLOAT_EQ(model.fy, pure.fy);
                EXPECT_NEAR(std::hypot(model.fx, model.fy), limit, 0.01f * limit);
                break;
            case KeepsNeither:
                EXPECT_NEAR(std::hypot(model.fx, model.fy), limit, 0.001f * limit);
                EXPECT_NEAR(model.fx / model.fy, pure.fx / pure.fy, 1e-4f);
                break;
            case Unlimited:
                EXPECT_FLOAT_EQ(model.fx, pure.fx);
                EXPECT_FLOAT_EQ(model.fy, pure.fy);
                break;
            }
        }
    }
}

// The car's pages read the car itself: its wheels by corner (left front, right front, left
// rear, right rear, whatever order the wheels are stored in), each wheel's constraint kinds as
// the letters g a o r t, its forces, the body's place and the game car's distance and g; page 0
// is none, and an index past the three pages is refused naming the car's class.
TEST_F(DragCarSetup, DebugPagesShowTheCarsOwnWheelsPlaceAndDistance) {
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    game.distance = 64.7f;
    game.lateralG = 0.1234f;
    const struct {
        WheelIndex wheel;
        bool contact;
        std::int32_t lat, lon, rot, normal;
        float fn, fy, fx;
    } wheels[] = {{WheelIndex::LeftFront, true, 0, 1, 0, 0, 812.6f, -12.3f, 0.4f},
                  {WheelIndex::RightFront, true, 1, 1, 1, 1, 501.0f, 2.0f, 3.0f},
                  {WheelIndex::LeftRear, false, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
                  {WheelIndex::RightRear, true, 0, 0, 1, 0, 1500.0f, 0.0f, 99.5f}};
    for (const auto& w : wheels) {
        Wheel& wheel = *car->getWheelAssembly(toInt(w.wheel))->getWheel();
        wheel._inContact = w.contact;
        wheel._latConstraint = w.lat;
        wheel._lonConstraint = w.lon;
        wheel._rotConstraint = w.rot;
        wheel._normalConstraint = w.normal;
        wheel._normalForce = w.fn;
        wheel._lateralForce = w.fy;
        wheel._longitudinalForce = w.fx;
    }
    const float place[3] = {-3.26f, 60.04f, 1.23456f};
    for (int k = 0; k < 3; ++k)
        car->pose().row(3)[k] = place[k];
    EXPECT_EQ(car->getPageCount(), 4);
    EXPECT_EQ(car->getPage(0), nullptr);
    const std::unique_ptr<VykDebug::DebugPage> page = car->getPage(1);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < page->getLineCount(); ++i)
        lines.push_back(page->getLine(i).getText());
    const std::vector<std::string> expected = {
        "Page: 01  CarID: " + std::to_string(game.getId()),
        "Constraints:",
        "VMS: Normal",
        "DynModel: ?",
        "GaOrt  GAORT",
        "gaort  GaoRt",
        "Forces Nor,Lat,Lon:",
        "LF 813 -11 0",
        "RF 501 2 3",
        "LR 0 0 0",
        "RR 1500 0 100",
        "(X,Y,Z) = -3.2 60 1.235",
        "TD= 65",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(car->getPage(2)->getLine(2).getText(), "Lat,Lon G= 0.123 " + VykDynamics::formatPageNumber(game.getLongitudinalG(), 3));
    EXPECT_EQ(car->getPage(3)->getLine(1).getText(), "***NYI***:");
    for (int index : {-1, 4})
        EXPECT_EQ(VykDynamicsTest::thrownText([&] { (void)car->getPage(index); }),
                  "DragRaceCar::getPage: Bad pageIndex, out of range")
            << index;
}

// The launch block sets the chassis's launch switch, its acceleration and both durations; a car
// without one keeps the switch off.
TEST_F(DragCarSetup, LaunchBlockSetsTheChassisLaunchSwitch) {
    std::unique_ptr<DRProStockCar> plain = setUpProStock();
    EXPECT_FALSE(plain->getChassis()->getLaunchG().enabled);
    data->suspensionSet.hasLaunchG = true;
    data->suspensionSet.g = 1.75f;
    data->suspensionSet.dur = 0.4f;
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    const Chassis::LaunchG& launch = car->getChassis()->getLaunchG();
    EXPECT_TRUE(launch.enabled);
    EXPECT_FLOAT_EQ(launch.acceleration, 1.75f);
    EXPECT_FLOAT_EQ(launch.durations[0], 0.4f);
    EXPECT_FLOAT_EQ(launch.durations[1], 0.4f);
}

// The cylinder model from the engine data: none without a cylinders block; with one, the banks,
// damage switch and exhaust thrust of the data (full throttle at the reference torque pushes
// each bank with count x thrust against its direction, the lateral part only scaled by the
// detonation set-up); with a detonation block, its set-up from the blower overdrive, the
// compression ratio and the timing advance, checked through the compression temperature worked
// out here in double precision from the race weather.
TEST_F(DragCarSetup, CylinderModelComesFromTheEngineData) {
    std::unique_ptr<DRProStockCar> none = setUpProStock();
    EXPECT_EQ(none->getChassis()->getEngine()->getCylinderModel(), nullptr);

    CDFEngineFields& e = data->engine;
    e.hasCylinders = true;
    e.damageEna = true;
    e.leftBank = {"1,3,5,7", 4, QmPoint3(-1.0f, 2.0f, 1.5f), QmPoint3(-0.6f, -0.8f, 0.0f)};
    e.rightBank = {"2,4,6,8", 3, QmPoint3(1.0f, 2.0f, 1.5f), QmPoint3(0.0f, 0.0f, 1.0f)};
    e.thrustPerCylFull = 25.0f;
    e.tMaxBasis = 1000.0f;
    e.lateralEffectMultiplier = 3.0f;
    for (bool detonation : {false, true}) {
        SCOPED_TRACE(detonation);
        e.hasDetonationModel = detonation;
        e.hasBlowerOverdrive = true;
        e.blowerOverdriveValue = 15.0f;
        e.blowerOverdriveBasis = 19.0f;
        e.hasCompressionRatio = true;
        e.compressionRatioValue = 7.0f;
        e.staticIgnitionTimingValue = 62.0f;
        e.staticIgnitionTimingBasis = 58.0f;
        e.fuelLatentHeatFactor = 0.8f;
        e.tempPerTimingCoefficient = 7.5f;
        e.tempPerTimingCoefficient2 = 0.5f;
        std::unique_ptr<DRProStockCar> car = setUpProStock();
        EngineCylinderModel* model = car->getChassis()->getEngine()->getCylinderModel();
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->isDamageEnabled());
        EXPECT_EQ(model->getBank(0).id, "1,3,5,7");
        EXPECT_EQ(model->getBank(1).count, 3);
        EXPECT_EQ(model->getFiringCount(), 7);
        EXPECT_EQ(model->isDetonationEnabled(), detonation);

        model->update(1.0f, 1000.0f, 0.01f, true);
        const double lateral = detonation ? 3.0 : 1.0;
        const double f1 = -4.0 * 25.0, f2 = -3.0 * 25.0;
        const double force[3] = {f1 * -0.6 * lateral, f1 * -0.8, f2 * 1.0};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(model->getExhaustForce()[k], force[k], 1e-3) << k;
        if (!detonation)
            continue;
        // The compression temperature at full throttle, standing, below the rpm basis.
        model->updateDetonation(1.0f, 0.0f, 1000.0f, false);
        const VykTrack::AirState& air = VykTrack::EnvironmentalConditions::getSingletonPtr()->air;
        const double gamma = (double(air.specificHeatCv) + air.gasConstant) / air.specificHeatCv;
        const double blower = (15.0 + 1.0) * 2.4 / (19.0 + 1.0);
        const double ratio = std::pow(blower * 7.0, gamma - 1.0) * 0.8;
        const double timing = 4.0 * (4.0 * 0.5 + 7.5);
        const double ram = air.temperature * 1.8 + 32.0;
        const double compression = ratio * (ram + 460.0) + timing - 460.0;
        EXPECT_NEAR(model->getCompressionTemperature(), compression, std::fabs(compression) * 1e-5);
    }
}

// With the developer switch on, a car whose clutch data is the top-fuel kind writes the torque
// model's top-fuel table into the logs folder: the engine's torque at each throttle under the
// power correction of its tuning factors beside the clutch's curves; with the switch off, or
// another clutch, nothing is written.
TEST_F(DragCarSetup, DeveloperSwitchWritesTheTopFuelTableForATopFuelClutch) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vyk_topfuel_" + std::to_string(::getpid()));
    fs::create_directories(folder / "logs");
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const fs::path table = folder / "logs" / "EngineTorqueModel_TopFuel.gnu";
    data->engine.hasCompressionRatio = true;
    data->engine.compressionRatioValue = 8.0f;
    data->engine.compressionRatioBasis = 6.5f;
    data->engine.compressionRatioCoefficient = 0.05f;
    const struct {
        bool dumps;
        int clutchType;
        bool written;
    } cases[] = {{false, 2, false}, {true, 1, false}, {true, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dumps) + " " + std::to_string(c.clutchType));
        fs::remove(table);
        VykScript::DynamicsData d = config.getData();
        d.intValues[0] = c.dumps ? 1 : 0;
        config = DynamicsConfig(d);
        data->driveTrain.clutch.type = c.clutchType;
        std::unique_ptr<DRProStockCar> car = setUpProStock();
        ASSERT_EQ(fs::exists(table), c.written);
        if (!c.written)
            continue;
        Engine* engine = car->getChassis()->getEngine();
        const float correction = engine->compressionFactor.read();
        EXPECT_NE(correction, 1.0f) << "the case must show the correction";
        std::ifstream in(table);
        std::string line;
        int rows = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream row(line);
            std::vector<double> values;
            for (double v = 0.0; row >> v;)
                values.push_back(v);
            ASSERT_EQ(values.size(), 11u) << line;
            engine->getTorqueModel().update(true, 1.0f, float(values[0]), correction);
            const double full = engine->getTorqueModel().getTorqueCombustion();
            EXPECT_NEAR(values[7], full, std::fabs(full) * 1e-5 + 1e-4) << values[0];
            ++rows;
        }
        EXPECT_GT(rows, 10);
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

// The simulator's forwarders reach the car's engine, clutch and steering: the output factor
// becomes the engine's damage factor limited to 0..1 (a value that is not a number gives 0, not
// a torque that turns the whole car state into NaN), the shut-down and the cylinder reach the
// engine, the clutch request stages the pro-stock clutch the car file names; a car without parts
// ignores them all.
TEST_F(DragCarSetup, SimulatorForwardersReachEngineClutchAndSteering) {
    struct DescribedGame : VykDynamicsTest::FakeCar {
        VykResource::TunableCarDescriptor* descriptor = nullptr;
        VykResource::TunableCarDescriptor* getCarDescriptor() override { return descriptor; }
    };
    VykResource::TunableCarDescriptor tunable(*descriptor);
    DescribedGame described;
    described.descriptor = &tunable;
    DRProStockCar bare(&described, nullptr);
    EXPECT_NO_THROW({
        bare.setEngineOutputFactor(0.5f);
        bare.shutDownEngine();
        bare.disableCylinder(2);
        bare.clutchRequest();
        bare.setSteeringHold(true);
    });
    EXPECT_FALSE(bare.getSteeringHold());

    DRProStockCar car(&described, nullptr);
    car.createParts();
    Engine* engine = car.getChassis()->getEngine();
    const struct {
        float factor;
        float stored;
    } factors[] = {{0.4f, 0.4f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& f : factors) {
        car.setEngineOutputFactor(f.factor);
        EXPECT_FLOAT_EQ(engine->damageFactor, f.stored) << f.factor;
    }
    for (bool hold : {true, false}) {
        car.setSteeringHold(hold);
        EXPECT_EQ(car.getSteeringHold(), hold);
        EXPECT_EQ(car.getChassis()->getSteeringSystem()->steeringHold, hold);
    }
    const float position[3] = {}, direction[3] = {0.0f, 0.0f, 1.0f};
    engine->setCylinderModel(
        new EngineCylinderModel(true, true, "1,2,3,4", 4, position, direction, "5,6,7,8", 4, position, direction, 0.0f, 1000.0f));
    car.disableCylinder(5);
    EXPECT_FALSE(engine->isCylinderFiring(5));
    EXPECT_TRUE(engine->isCylinderFiring(4));
    EXPECT_FALSE(engine->shutDown);
    car.shutDownEngine();
    EXPECT_TRUE(engine->shutDown);
    auto* psc = dynamic_cast<PscClutch*>(car.getChassis()->getClutch());
    ASSERT_NE(psc, nullptr);
    ASSERT_EQ(psc->getState(), PSC_IDLE);
    car.clutchRequest();
    EXPECT_EQ(psc->getState(), PSC_STAGED);
}

// The car's small answers: the gear number is the transmission's gear index less one (reverse
// -1, neutral 0), a contact point outside 0..11 is ignored, and the collision flags take one bit
// per body corner (points 4 to 7), keep the others and clear on a contact change.
TEST_F(DragCarSetup, GearNumberContactPointsAndCollisionFlags) {
    std::unique_ptr<DRProStockCar> car = setUpProStock();
    Transmission* transmission = car->getChassis()->getTransmission();
    const struct {
        int gearIndex;
        std::int32_t gearNumber;
    } gears[] = {{0, -1}, {1, 0}, {2, 1}, {8, 7}};
    for (const auto& g : gears) {
        transmission->_currentGear = g.gearIndex;
        EXPECT_EQ(car->getGearNumber(), g.gearNumber) << g.gearIndex;
    }

    const std::int32_t counted = car->getAppliedValueCount();
    const float before[3] = {car->getContactPoint(11)[0], car->getContactPoint(11)[1], car->getContactPoint(11)[2]};
    car->setContactPoint(12, 1.0f, 2.0f, 3.0f);
    car->setContactPoint(-1, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(car->getAppliedValueCount(), counted);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(car->getContactPoint(11)[k], before[k]);
    car->setContactPoint(11, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(car->getContactPoint(11)[2], 3.0f);
    EXPECT_EQ(car->getAppliedValueCount(), counted + 3);

    const struct {
        int kind;
        std::uint8_t flags;  // after this message, following the ones above
    } messages[] = {{6, 4}, {3, 4}, {4, 5}, {8, 5}, {7, 13}, {5, 15}};
    for (const auto& m : messages) {
        VykCollision::CollisionMessage message;
        message.colliderPointIndex = m.kind;
        car->onCollisionMessage(&message);
        EXPECT_EQ(car->getCollisionFlags(), m.flags) << m.kind;
    }
    car->onContact(0);
    EXPECT_EQ(car->getCollisionFlags(), 0);
}

// The two models' make-up: chassis, springs, wheelie bar, aerodynamics.
TEST_F(DragCarSetup, ModelsDifferInChassisSpringsBarAndAerodynamics) {
    DRProStockCar proStock(&game, nullptr);
    proStock.createParts();
    EXPECT_EQ(proStock.getDynamicsModel(), 3);
    EXPECT_NE(dynamic_cast<IndFrontRearChassis*>(proStock.getChassis()), nullptr);
    EXPECT_NE(proStock.getSuspensionSystem(false)->getWheelieBar(), nullptr);
    EXPECT_EQ(proStock.getSuspensionSystem(true)->getWheelieBar(), nullptr);
    EXPECT_EQ(proStock.getChassis()->getAerodynamics()->getKind(), 0);
    EXPECT_NE(proStock.getDragWheel(2), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(proStock.getWheelAssembly(i)->getSpringDamper(), nullptr);
    EXPECT_NE(proStock.getChassis()->getWheel(WheelIndex::LeftRear), nullptr);
    // The default bars: the front one stiffer (thicker tube).
    EXPECT_NE(proStock.getAntiRollBar(true), nullptr);
    EXPECT_EQ(proStock.getSuspensionSystem(true)->getAntiRollBar(), proStock.getAntiRollBar(true));
    // No car descriptor: the plain clutch.
    EXPECT_EQ(proStock.getChassis()->getClutch()->getClutchType(), Clutch::Simple);

    DRNoSpringDampersCar rail(&game, nullptr);
    rail.createParts();
    EXPECT_EQ(rail.getDynamicsModel(), 2);
    EXPECT_NE(dynamic_cast<NSDFrontRearChassis*>(rail.getChassis()), nullptr);
    EXPECT_EQ(rail.getSuspensionSystem(false)->getWheelieBar(), nullptr);
    EXPECT_EQ(rail.getChassis()->getAerodynamics()->getKind(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rail.getWheelAssembly(i)->getSpringDamper(), nullptr);
    rail.selectWheel(2);
    EXPECT_EQ(rail.setupSpringDamper(100.0f, 1, 1, 1, 1, -0.1f, 0.1f), 0);
    EXPECT_EQ(rail.getAppliedValueCount(), 1);  // only the wheel selection counted
}

// The strip's walls 50 to 70 ft either side of the centre line, between 0 and 1320 ft.
TEST(DragRaceCar, TrackLimitsKeepTheCarBetweenTheWalls) {
    VykDynamicsTest::FakeCar game;
    DRProStockCar car(&game, nullptr);
    const struct {
        float x, y;
        bool inside;
        float normal, distance;
    } cases[] = {{60.0f, 100.0f, true, 1.0f, 10.0f}, {-55.0f, 100.0f, true, -1.0f, 15.0f},
                 {60.0f, 1320.0f, false, 0, 0},      {60.0f, 0.0f, false, 0, 0},
                 {40.0f, 100.0f, false, 0, 0},       {70.0f, 100.0f, false, 0, 0},
                 {-50.0f, 100.0f, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        car.pose().t[0] = c.x;
        car.pose().t[1] = c.y;
        float normal[3] = {9, 9, 9};
        float distance = 9.0f;
        ASSERT_EQ(car.checkTrackLimits(normal, distance), c.inside);
        if (c.inside) {
            EXPECT_EQ(normal[0], c.normal);
            EXPECT_EQ(normal[1], 0.0f);
            EXPECT_FLOAT_EQ(distance, c.distance);
        }
    }
}

TEST(DragRaceCar, PartsCanBeDestroyedTwiceAndTheBoxKeepsItsValues) {
    VykDynamicsTest::FakeCar game;
    auto car = std::make_unique<DRProStockCar>(&game, nullptr);
    EXPECT_FLOAT_EQ(car->getBoxHalfExtent()[1], 13.5f);
    EXPECT_FLOAT_EQ(car->getBoxCentre()[1], 7.5f);
    car->setBoxHalfExtent(1, 9.0f);
    car->setBoxHalfExtent(3, 99.0f);  // no such axis: ignored
    EXPECT_FLOAT_EQ(car->getBoxHalfExtent()[1], 9.0f);
    car->createParts();
    car->destroyParts();
    EXPECT_EQ(car->getChassis(), nullptr);
    EXPECT_EQ(car->getSuspensionSystem(true), nullptr);
    car->destroyParts();
    car.reset();  // and the destructor after them
}

// The tow vehicle set up from the sample tow truck: wheel points from the front track and the two
// axles, the height offset from the ride height in inches, the centre-of-mass offset from the
// right-front tire's radius, and every wheel segment from the ground (z 0) to the origin.
TEST(BasicGVehicle, SetsUpFromItsCarData) {
    VykDynamicsTest::SampleDynamics sample;
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    registry->registerLoader(&VykResource::CarDescriptor::load, "car");
    registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
    auto* descriptor = dynamic_cast<VykResource::CarDescriptor*>(registry->acquire("cars\\TowTruck\\TowTruck.car"));
    ASSERT_NE(descriptor, nullptr);
    const CarData& data = descriptor->getCarData();
    const TiresData& tire = descriptor->getTiresDescriptorRF()->getData();
    VykDynamicsTest::FakeCar game;
    VykDynamics::BasicGVehicle tow(&game, nullptr);
    tow.setupFromCarData(data, &tire);
    const CDFAxleFields& front = data.suspensionSet.front;
    const CDFAxleFields& rear = data.suspensionSet.rear;
    const float w = front.trackWidth;
    const float expected[4][3] = {{-0.5f * w, front.axlePosition.y, front.axlePosition.z},
                                  {0.5f * w, front.axlePosition.y, front.axlePosition.z},
                                  {-0.5f * w, rear.axlePosition.y, rear.axlePosition.z},
                                  {0.5f * w, rear.axlePosition.y, rear.axlePosition.z}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(tow.getWheelPoint(i)[k], expected[i][k]) << i << "," << k;
    EXPECT_NEAR(tow.getHeightOffset(), front.rideHeight / 12.0, 1e-6);
    // r = (width mm in ft x aspect + rim in ft / 2) x 0.97
    const double r = (tire.size.width / 304.8 * tire.size.sidewallPercentage * 0.01 + tire.size.rimDiameter / 24.0) * 0.97;
    float com[3] = {};
    tow.getVector(VykDynamics::Body::kComOffset, com);
    EXPECT_NEAR(com[2], front.axlePosition.z - r + front.rideHeight / 12.0, 1e-5);
    const QmPoint3* corners[4] = {&data.collisionSegments.body.rightFront, &data.collisionSegments.body.leftFront,
                                  &data.collisionSegments.body.rightRear, &data.collisionSegments.body.leftRear};
    double radius = 0.0;
    for (int i = 0; i < 4; ++i) {
        const float* s = tow.getWheelSegmentStart(i);
        EXPECT_EQ(s[2], 0.0f) << i;
        EXPECT_FLOAT_EQ(s[0], corners[i]->x + com[0]);
        EXPECT_FLOAT_EQ(s[1], corners[i]->y + com[1]);
        radius = std::max(radius, std::hypot(double(s[0]), double(s[1])));
    }
    EXPECT_NEAR(tow.getScalar(VykDynamics::Body::kScalar), radius, 1e-4);
    // The collision volume holds the four segments, each from its ground point to the origin.
    const VykCollision::Detection::SkeletonVolume* volume = tow.getVolume();
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(volume->segmentCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(volume->getSegmentKey(i), &tow.getWheelSegment(i));
        const VykCollision::Detection::LineSeg& segment = tow.getWheelSegment(i);
        EXPECT_EQ(segment.getHead().x, tow.getWheelSegmentStart(i)[0]);
        EXPECT_EQ(segment.getHead().y, tow.getWheelSegmentStart(i)[1]);
        EXPECT_EQ(segment.getHead().z, 0.0f);
        EXPECT_EQ(segment.getTail().x, 0.0f);
        EXPECT_EQ(segment.getTail().y, 0.0f);
        EXPECT_EQ(segment.getTail().z, 0.0f);
        EXPECT_EQ(segment.getDelta().x, segment.getHead().x);
    }
    descriptor->release();
}

// A new tow vehicle: its box over the default segment starts, its segments registered with the
// collision volume from the body corners to the origin, and an index outside 0..3 ignored.
TEST(BasicGVehicle, NewVehicleBoxAndSegmentsFollowTheDefaultCorners) {
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::FakeCar game;
    VykDynamics::BasicGVehicle tow(&game, nullptr);
    const float centre[3] = {-0.15f, -0.3615f, 0.0f};
    const float half[3] = {3.547f, 7.5065f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(tow.getBoxCentre()[k], centre[k], 1e-5) << k;
        EXPECT_NEAR(tow.getBoxHalfExtent()[k], half[k], 1e-5) << k;
    }
    ASSERT_NE(tow.getVolume(), nullptr);
    EXPECT_EQ(tow.getVolume()->segmentCount(), 4);
    EXPECT_FLOAT_EQ(tow.getWheelSegment(3).getHead().x, -3.697f);
    EXPECT_FLOAT_EQ(tow.getWheelSegment(3).getHead().z, 1.167f);
    const float elsewhere[3] = {9.0f, 9.0f, 9.0f};
    tow.setWheelSegmentStart(4, elsewhere);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(tow.getWheelSegmentStart(i)[0], 9.0f) << i;
    EXPECT_EQ(tow.getVolume()->segmentCount(), 4);
}

} // namespace
