// The sample drag cars as the drag-race factory builds them: the drive line the full car motion
// takes back from the simple and towed motions, the towed motion's hold on the collision body,
// and the collision messages of the car's second pass.

#include "car_motions_local.h"
#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "collision/collision_analyzer.h"
#include "collision/collision_body.h"
#include "collision/collision_message.h"
#include "collision/collider.h"
#include "collision/contact_record.h"
#include "collision/responsive_body.h"
#include "collision/surface_type.h"
#include "core/events/event_map.h"
#include "core/events/event_mux.h"
#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/ground_vehicle_motion.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/wheel.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Sub = VykDynamics::VehicleSubSystems;
using VykDynamics::WheelIndex;

constexpr double kHandOverPi = 3.14159265358979323846;

// A game car with a car descriptor, an input device and the game's tires.
struct HandOverGameCar : VykDynamicsTest::FakeCar {
    VykResource::TunableCarDescriptor* descriptor = nullptr;
    VykResource::TunableCarDescriptor* getCarDescriptor() override { return descriptor; }
    VykDynamics::BaseTireInterface* getTire(std::int32_t i) override { return i >= 0 && i < 4 ? &tires[i] : nullptr; }
    VykDynamicsTest::FakeTire tires[4] = {VykDynamicsTest::FakeTire(5), VykDynamicsTest::FakeTire(6),
                                          VykDynamicsTest::FakeTire(9), VykDynamicsTest::FakeTire(10)};
};

// An analyzer that only keeps the bodies registered with it.
struct KeepingAnalyzer : VykCollision::CollisionAnalyzer {
    void analyze() override {}
    void addBody(VykCollision::CollisionBody* body) override { bodies.push_back(body); }
    void removeBody(VykCollision::CollisionBody* body) override { std::erase(bodies, body); }
    std::vector<VykCollision::CollisionBody*> bodies;
};

// An analyzer that records, in order, every body added to it and removed from it, with the
// body's inverse mass read at that moment (a body already deleted would fault under the
// sanitizer).
struct RecordingAnalyzer : VykCollision::CollisionAnalyzer {
    struct Event {
        bool added;
        VykCollision::CollisionBody* body;
        float inverseMass;
        bool operator==(const Event&) const = default;
    };
    void analyze() override {}
    void addBody(VykCollision::CollisionBody* body) override { events.push_back({true, body, body->getProperty(13)}); }
    void removeBody(VykCollision::CollisionBody* body) override {
        events.push_back({false, body, body->getProperty(13)});
    }
    std::vector<Event> events;
};

// One sample car from its car file with its full, simple and towed motions, made by the
// installed drag-race factory for the given simulator (or none, on clocks of its own), and torn
// down by it.
struct SampleCar {
    SampleCar(const char* name, std::int32_t model, VykDynamics::VehicleDynamicsSimulator* simulator = nullptr) {
        if (simulator == nullptr)
            ownClocks = std::make_unique<VykDynamicsTest::ClockFixture>();
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader(&VykResource::CarDescriptor::load, "car");
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        descriptor = dynamic_cast<VykResource::CarDescriptor*>(
            registry->acquire(std::string("cars\\") + name + "\\" + name + ".car"));
        if (descriptor == nullptr)
            return;
        tunable = std::make_unique<VykResource::TunableCarDescriptor>(*descriptor);
        game.descriptor = tunable.get();
        game.device = &device;
        factory = dynamic_cast<VykDynamics::DragRaceCarFactory*>(VykDynamics::DragRaceCarFactory::select(1));
        car = dynamic_cast<VykDynamics::DragRaceCar*>(factory->createCar(simulator, &game, model, false, 1, true, true));
    }
    ~SampleCar() {
        if (factory != nullptr) {
            factory->destroyVehicle(car);
            VykDynamics::DragRaceCarFactory::release();
        }
        if (descriptor != nullptr)
            descriptor->release();
    }
    Sub::Engine& engine() const { return *car->getChassis()->getEngine(); }
    Sub::Transmission& transmission() const { return *car->getChassis()->getTransmission(); }
    Sub::Differential& differential() const { return *car->getChassis()->getDifferential(); }
    Sub::Wheel& wheel(int i) const { return *car->getChassis()->getWheel(static_cast<WheelIndex>(i)); }
    // The body moving at `speed` ft/s along its own forward axis.
    void driveForward(float speed) const {
        const float* forward = car->pose().row(1);
        for (int k = 0; k < 3; ++k)
            car->worldVelocity()[k] = speed * forward[k];
    }
    // The body's forward speed (ft/s): its world velocity along its forward axis.
    double forwardSpeed() const {
        const float* forward = car->pose().row(1);
        double speed = 0.0;
        for (int k = 0; k < 3; ++k)
            speed += double(car->worldVelocity()[k]) * double(forward[k]);
        return speed;
    }
    // What the reduced motion must not carry into the full one.
    void dirtyDriveLine() const {
        engine().launchFlags[0] = engine().launchFlags[1] = true;
        engine().tractionFactor = 0.25f;
        for (int i = 0; i < 4; ++i)
            wheel(i)._spinRate = 999.0f;
        differential()._pinionSpeed = -999.0f;
        transmission()._inputSpeed = -999.0f;
    }

    std::unique_ptr<VykDynamicsTest::ClockFixture> ownClocks;  // without a simulator's
    VykResource::CarDescriptor* descriptor = nullptr;
    std::unique_ptr<VykResource::TunableCarDescriptor> tunable;
    HandOverGameCar game;
    VykDynamics::BaseCarVirtualInputDevice device{"Car", 16};
    VykDynamics::DragRaceCarFactory* factory = nullptr;
    VykDynamics::DragRaceCar* car = nullptr;
};

// What the drive line must read once the full motion has the car back at `speed` ft/s with the
// engine at `engineRpm` in `gear`: every wheel rolling without slip, the driven pair at the mean
// rolling radius of the two, the pinion and the input shaft following them through the ratios
// from the teeth (the input shaft with the engine in neutral), the clutch slipping towards the
// engine. Worked in double precision from the sample's own radii and teeth.
void expectResumedDriveLine(const SampleCar& sample, double speed, float engineRpm, std::int32_t gear) {
    EXPECT_EQ(sample.engine().engineSpeed, engineRpm);
    EXPECT_FALSE(sample.engine().launchFlags[0]);
    EXPECT_FALSE(sample.engine().launchFlags[1]);
    EXPECT_EQ(sample.engine().tractionFactor, 1.0f);
    EXPECT_EQ(sample.transmission()._currentGear, gear);
    EXPECT_EQ(sample.transmission().isInGear(), gear != Sub::GEAR_NEUTRAL);
    const double rearRadius =
        0.5 * (double(sample.wheel(2)._tire.getRollingRadius()) + double(sample.wheel(3)._tire.getRollingRadius()));
    const double driven = speed / rearRadius;  // rad/s
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(sample.wheel(i)._spinRate, speed / double(sample.wheel(i)._tire.getRollingRadius()),
                    1e-4 * (1.0 + std::fabs(speed)))
            << "front wheel " << i;
    for (int i = 2; i < 4; ++i)
        EXPECT_NEAR(sample.wheel(i)._spinRate, driven, 1e-4 * (1.0 + std::fabs(driven))) << "driven wheel " << i;
    const double finalDrive = double(sample.differential()._ringTeeth) / double(sample.differential()._pinionTeeth);
    const double pinion = driven * 60.0 / (2.0 * kHandOverPi) * finalDrive;  // rpm
    EXPECT_NEAR(sample.differential()._pinionSpeed, pinion, 1e-4 * (1.0 + std::fabs(pinion)));
    const double input = gear == Sub::GEAR_NEUTRAL ? double(engineRpm)
                                                   : double(sample.transmission().getGearRatio(gear)) * pinion;
    EXPECT_NEAR(sample.transmission()._inputSpeed, input, 1e-4 * (1.0 + std::fabs(input)));
    const Sub::Clutch& clutch = *sample.car->getChassis()->getClutch();
    EXPECT_TRUE(clutch._slipping);
    EXPECT_EQ(clutch._slipDirection, double(engineRpm) - input >= 0.0 ? 1 : -1);
}

// The full motion's wheels once it has the car back from `reduced`: each hub where the reduced
// motion kept that wheel, and the spring-damper at the travel that hangs the hub there (the hub
// hangs the travel below the axle's mount), at rest; a car without spring-dampers hangs its hubs
// at the mount. Returns the travels, right front first.
std::vector<double> expectWheelsWhereTheReducedMotionKeptThem(const SampleCar& sample,
                                                              VykDynamics::MotionModels::VehicleMotion* reduced) {
    auto* motion = dynamic_cast<VykDynamics::MotionModels::GroundVehicleMotion*>(reduced);
    std::vector<double> travels;
    if (motion == nullptr) {
        ADD_FAILURE() << "no reduced motion";
        return travels;
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("wheel " + std::to_string(i));
        const QmPoint3 kept = motion->wheelStates()[std::size_t(i)]->pose.getTranslation();
        const QmPoint3 hub = sample.wheel(i).getWheelFrame().getTranslation();
        EXPECT_EQ(hub.x, kept.x);
        EXPECT_EQ(hub.y, kept.y);
        EXPECT_EQ(hub.z, kept.z);
        const Sub::SuspensionSystem* axle = sample.car->getSuspensionSystem(i < 2);
        if (axle == nullptr) {
            ADD_FAILURE() << "no axle";
            continue;
        }
        const double mount = axle->getProp(Sub::SuspensionSystem::kAxleHeight);
        const Sub::SpringDamper* spring = i % 2 == 0 ? axle->getRightSpringDamper() : axle->getLeftSpringDamper();
        if (spring == nullptr) {
            EXPECT_NEAR(hub.z, mount, 1e-6);
            travels.push_back(0.0);
            continue;
        }
        EXPECT_NEAR(spring->getLength(), mount - double(kept.z), 1e-6);
        EXPECT_EQ(spring->_v, 0.0f);
        EXPECT_EQ(spring->_a, 0.0f);
        travels.push_back(spring->getLength());
    }
    return travels;
}

TEST(CarMotionHandOver, SimpleMotionHandsTheDriveLineBackWithoutAJump) {
    VykDynamicsTest::SampleDynamics config;
    const struct {
        const char* car;
        std::int32_t model;
        std::int32_t gear;
        float speed;  // ft/s
        float rpm;
    } cases[] = {
        {"ProStockCar", 3, Sub::GEAR_THIRD, 132.0f, 8400.0f},   // under way in third
        {"Dragster", 2, Sub::GEAR_NEUTRAL, 30.0f, 2500.0f},     // rolling in neutral
        {"ProStockCar", 3, Sub::GEAR_FIRST, 0.0f, 1200.0f},     // standing in first
        {"Dragster", 2, Sub::GEAR_REVERSE, -6.0f, 3000.0f},     // backing up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.car) + " gear " + std::to_string(c.gear));
        SampleCar sample(c.car, c.model);
        ASSERT_NE(sample.car, nullptr);
        ASSERT_EQ(sample.car->getMotionMode(), 0);
        ASSERT_TRUE(sample.car->setMotionMode(1));
        auto* simple = dynamic_cast<VykDynamics::MotionModels::SimpleGVMotion*>(sample.car->getSimpleMotion());
        ASSERT_NE(simple, nullptr);
        // On the ground the simple motion holds every wheel at its static travel.
        simple->_onGroundChanged(true);
        simple->setEngineRpm(c.rpm);
        simple->setGear(c.gear);
        sample.driveForward(c.speed);
        sample.dirtyDriveLine();
        ASSERT_TRUE(sample.car->setMotionMode(0));
        // The simple motion kept the body on the ground: the full motion starts with no vertical
        // speed, so the static pitch takes a little off the forward speed the wheels roll at.
        EXPECT_EQ(sample.car->worldVelocity()[2], 0.0f);
        EXPECT_NEAR(sample.forwardSpeed(), c.speed, 0.01 * std::fabs(c.speed));
        expectResumedDriveLine(sample, sample.forwardSpeed(), c.rpm, c.gear);
        // The wheels take up the travel they had under the simple motion: the static one.
        const std::vector<double> travels = expectWheelsWhereTheReducedMotionKeptThem(sample, simple);
        for (std::size_t i = 0; i < travels.size(); ++i) {
            const Sub::SuspensionSystem* axle = sample.car->getSuspensionSystem(i < 2);
            const Sub::SpringDamper* spring = i % 2 == 0 ? axle->getRightSpringDamper() : axle->getLeftSpringDamper();
            if (spring != nullptr) {
                EXPECT_NEAR(travels[i], spring->getStaticTravel(), 1e-6) << "wheel " << i;
            }
        }
    }
}

TEST(CarMotionHandOver, TowedMotionLeavesTheCarInNeutralAndGivesTheCollisionBodyBack) {
    VykDynamicsTest::SampleDynamics config;
    VykDynamicsTest::ClockFixture clocks;
    KeepingAnalyzer analyzer;
    VykDynamics::VehicleDynamicsSimulator simulator(&clocks.master,
                                                    std::make_unique<VykDynamics::DraftingCoordinator>(false));
    simulator.setCollisionAnalyzer(&analyzer);
    {
        SampleCar sample("ProStockCar", 3, &simulator);
        ASSERT_NE(sample.car, nullptr);
        VykCollision::CollisionBody* body = sample.car->getFullMotion()->getCollisionBody();
        ASSERT_NE(body, nullptr);
        body->setAnalyzer(&analyzer);
        sample.transmission().engage(Sub::GEAR_SECOND);
        ASSERT_TRUE(sample.car->setMotionMode(2));
        EXPECT_EQ(body->getAnalyzer(), nullptr) << "towed: off the analyzer";
        EXPECT_TRUE(analyzer.bodies.empty());
        // The towed motion's wheels start where the full motion's are.
        auto* towed = dynamic_cast<VykDynamics::MotionModels::GroundVehicleMotion*>(sample.car->getTowedMotion());
        ASSERT_NE(towed, nullptr);
        for (int i = 0; i < 4; ++i) {
            const QmPoint3 hub = sample.wheel(i).getWheelFrame().getTranslation();
            const QmPoint3 placed = towed->wheelStates()[std::size_t(i)]->pose.getTranslation();
            EXPECT_EQ(placed.x, hub.x) << i;
            EXPECT_EQ(placed.y, hub.y) << i;
            EXPECT_EQ(placed.z, hub.z) << i;
            EXPECT_EQ(towed->wheelStates()[std::size_t(i)]->pose.row(0)[0], sample.wheel(i).getWheelFrame().row(0)[0]);
        }
        EXPECT_GT(sample.wheel(0).getWheelFrame().getTranslation().x, 0.0f) << "the right front on the right";
        sample.driveForward(14.0f);
        sample.dirtyDriveLine();
        sample.engine().engineSpeed = 4000.0f;
        ASSERT_TRUE(sample.car->setMotionMode(0));
        EXPECT_EQ(body->getAnalyzer(), &analyzer) << "full again: back on the analyzer";
        EXPECT_EQ(analyzer.bodies, std::vector<VykCollision::CollisionBody*>{body});
        EXPECT_NEAR(sample.forwardSpeed(), 14.0, 1e-5);
        expectResumedDriveLine(sample, sample.forwardSpeed(), 0.0f, Sub::GEAR_NEUTRAL);
        expectWheelsWhereTheReducedMotionKeptThem(sample, towed);
        body->setAnalyzer(nullptr);
    }
}

// Between the simple and the towed motion the wheel records go across; towed, the car's collision
// body is off the analyzer, and back on the simple motion it is on it again, the simple motion
// starting with the engine at 0 rpm in gear 0 (the towed car's engine did not run).
TEST(CarMotionHandOver, SimpleAndTowedMotionsHandOverTheWheelsAndTheCollisionBody) {
    VykDynamicsTest::SampleDynamics config;
    VykDynamicsTest::ClockFixture clocks;
    KeepingAnalyzer analyzer;
    VykDynamics::VehicleDynamicsSimulator simulator(&clocks.master,
                                                    std::make_unique<VykDynamics::DraftingCoordinator>(false));
    simulator.setCollisionAnalyzer(&analyzer);
    {
        SampleCar sample("ProStockCar", 3, &simulator);
        ASSERT_NE(sample.car, nullptr);
        VykCollision::CollisionBody* body = sample.car->getFullMotion()->getCollisionBody();
        ASSERT_NE(body, nullptr);
        body->setAnalyzer(&analyzer);
        sample.engine().engineSpeed = 3000.0f;
        sample.transmission().engage(Sub::GEAR_SECOND);
        ASSERT_TRUE(sample.car->setMotionMode(1));
        auto* simple = dynamic_cast<VykDynamics::MotionModels::SimpleGVMotion*>(sample.car->getSimpleMotion());
        auto* towed = dynamic_cast<VykDynamics::MotionModels::GroundVehicleMotion*>(sample.car->getTowedMotion());
        ASSERT_NE(simple, nullptr);
        ASSERT_NE(towed, nullptr);
        EXPECT_EQ(body->getAnalyzer(), &analyzer) << "simple: still on the analyzer";
        // Simple to towed: the simple motion's wheels, and off the analyzer.
        simple->wheelStates()[2]->pose.row(3)[1] = -4.25f;
        ASSERT_TRUE(sample.car->setMotionMode(2));
        EXPECT_EQ(body->getAnalyzer(), nullptr) << "towed: off the analyzer";
        EXPECT_TRUE(analyzer.bodies.empty());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(towed->wheelStates()[std::size_t(i)]->pose.row(3)[1], simple->wheelStates()[std::size_t(i)]->pose.row(3)[1]) << i;
        EXPECT_EQ(towed->wheelStates()[2]->pose.row(3)[1], -4.25f);
        // Towed to simple: the towed motion's wheels, back on the analyzer, the engine stopped in
        // gear 0.
        towed->wheelStates()[1]->pose.row(3)[0] = -2.5f;
        ASSERT_TRUE(sample.car->setMotionMode(1));
        EXPECT_EQ(body->getAnalyzer(), &analyzer) << "simple again: back on the analyzer";
        EXPECT_EQ(analyzer.bodies, std::vector<VykCollision::CollisionBody*>{body});
        EXPECT_EQ(simple->wheelStates()[1]->pose.row(3)[0], -2.5f);
        EXPECT_EQ(simple->getEngineRpm(), 0.0f);
        EXPECT_EQ(simple->getGear(), 0);
        body->setAnalyzer(nullptr);
    }
}

// A reset restarts the active motion and clears what the car had gathered: its ground contact
// time and its collision flags.
TEST(CarMotionHandOver, ResetClearsTheContactTimeAndTheCollisionFlags) {
    VykDynamicsTest::SampleDynamics config;
    SampleCar sample("ProStockCar", 3);
    ASSERT_NE(sample.car, nullptr);
    VykCollision::CollisionMessage message;
    message.colliderPointIndex = 5;
    sample.car->onCollisionMessage(&message);
    ASSERT_EQ(sample.car->getCollisionFlags(), 2);
    EXPECT_TRUE(sample.car->reset());
    EXPECT_EQ(sample.car->getCollisionFlags(), 0);
    EXPECT_EQ(sample.car->getContactTime(), 0.0f);
}

// The body-axes velocity follows the world velocity through the current orientation: a body
// pitched 30 degrees nose-up moving level at 100 ft/s goes 100 cos 30 along its forward axis and
// sinks along its own vertical at 100 sin 30.
TEST(CarMotionHandOver, RefreshedBodyFrameProjectsTheWorldVelocityOnTheBodysAxes) {
    VykDynamicsTest::SampleDynamics config;
    SampleCar sample("ProStockCar", 3);
    ASSERT_NE(sample.car, nullptr);
    const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = std::sin(30.0f * 3.14159265f / 180.0f);
    const float axes[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            sample.car->pose().row(r)[k] = axes[r][k];
    const float v[3] = {0.0f, 100.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
        sample.car->worldVelocity()[k] = v[k];
    sample.car->refreshBodyFrame();
    EXPECT_NEAR(sample.car->bodyVelocity()[0], 0.0f, 1e-4f);
    EXPECT_NEAR(sample.car->bodyVelocity()[1], 100.0f * c, 1e-3f);
    EXPECT_NEAR(sample.car->bodyVelocity()[2], -100.0f * s, 1e-3f);
}

// A car made for a simulator that has a collision analyzer is on it from the start, so it
// records contacts with the other cars in play; it stays on through the simple motion, and its
// teardown takes the body off before deleting it. Without an analyzer the body stays alone.
TEST(CarMotionHandOver, CarMotionAttachesItsCollisionBodyToTheSimulatorsAnalyzerAndDetachesAtTeardown) {
    VykDynamicsTest::SampleDynamics config;
    const struct {
        const char* car;
        std::int32_t model;
        bool withAnalyzer;
    } cases[] = {
        {"ProStockCar", 3, true},
        {"Dragster", 2, true},
        {"ProStockCar", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.car) + (c.withAnalyzer ? " with an analyzer" : " without an analyzer"));
        VykDynamicsTest::ClockFixture clocks;
        RecordingAnalyzer analyzer;
        VykDynamics::VehicleDynamicsSimulator simulator(&clocks.master,
                                                        std::make_unique<VykDynamics::DraftingCoordinator>(false));
        if (c.withAnalyzer)
            simulator.setCollisionAnalyzer(&analyzer);
        VykCollision::CollisionBody* body = nullptr;
        float inverseMass = 0.0f;
        {
            SampleCar sample(c.car, c.model, &simulator);
            ASSERT_NE(sample.car, nullptr);
            EXPECT_EQ(sample.car->getCollisionAnalyzer(), c.withAnalyzer ? &analyzer : nullptr);
            body = sample.car->getFullMotion()->getCollisionBody();
            ASSERT_NE(body, nullptr);
            inverseMass = body->getProperty(13);
            EXPECT_GT(inverseMass, 0.0f) << "the body carries the car's mass before it is attached";
            if (!c.withAnalyzer) {
                EXPECT_EQ(body->getAnalyzer(), nullptr);
                continue;
            }
            EXPECT_EQ(body->getAnalyzer(), &analyzer);
            ASSERT_EQ(analyzer.events, (std::vector<RecordingAnalyzer::Event>{{true, body, inverseMass}}));
            // The simple motion keeps the body on the analyzer.
            ASSERT_TRUE(sample.car->setMotionMode(1));
            ASSERT_TRUE(sample.car->setMotionMode(0));
            EXPECT_EQ(body->getAnalyzer(), &analyzer);
            EXPECT_EQ(analyzer.events.size(), 1u);
        }
        EXPECT_EQ(analyzer.events,
                  (std::vector<RecordingAnalyzer::Event>{{true, body, inverseMass}, {false, body, inverseMass}}))
            << "added once at the start, removed once at teardown while the body still lived";
    }
}


// The factory stores the car's static ride height in its car motion, and lets the simple motion
// start from the car's state: the engine speed and gear it holds are the car's.
TEST(CarMotionHandOver, FactoryStartsTheSimpleMotionFromTheCarAndStoresTheRideHeight) {
    VykDynamicsTest::SampleDynamics config;
    SampleCar sample("ProStockCar", 3);
    ASSERT_NE(sample.car, nullptr);
    float cosine = 0.0f, sine = 0.0f;
    const float height = sample.car->computeStaticAttitude(cosine, sine);
    auto* motion = dynamic_cast<VykDynamics::MotionModels::CarMotion*>(sample.car->getFullMotion());
    ASSERT_NE(motion, nullptr);
    EXPECT_NE(height, 0.0f);
    EXPECT_FLOAT_EQ(motion->getRideHeight(), height);
    EXPECT_EQ(sample.car->getMotionMode(), 0) << "handed back to the full motion";
    const auto* simple = dynamic_cast<const VykDynamics::MotionModels::SimpleGVMotion*>(sample.car->getSimpleMotion());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->getGear(), sample.transmission()._currentGear);
    EXPECT_EQ(simple->getEngineRpm(), sample.engine().engineSpeed);
}

// What a listener on the root multiplexer receives, copied field by field.
struct HeardMessage {
    std::int32_t first, second, index;
    float point[3];
    float closingSpeed;
};

struct CollisionListener {
    CollisionListener() { map.addHandler(VykCollision::CollisionMessage::kTypeName, &CollisionListener::onMessage); }
    void onMessage(VykEvent::Event* event) {
        const auto* m = dynamic_cast<const VykCollision::CollisionMessage*>(event);
        if (m != nullptr)
            heard.push_back({m->firstEntityId, m->secondEntityId, m->colliderPointIndex,
                             {m->point.x, m->point.y, m->point.z}, m->closingSpeed});
    }
    VykEvent::EventMap<CollisionListener> map{&VykEvent::rootEventMux(), this};
    std::vector<HeardMessage> heard;
};

TEST(CarCollisionMessages, OnePerRecordedContactInOrderRoofSilencedInTheBurnOut) {
    VykDynamicsTest::SampleDynamics config;
    SampleCar sample("ProStockCar", 3);
    ASSERT_NE(sample.car, nullptr);
    HandOverGameCar otherGame;
    VykDynamics::Car other(&otherGame, nullptr);
    ASSERT_NE(sample.game.getId(), otherGame.getId());
    const struct {
        std::int32_t part;
        bool otherCar;
        float point[3];
        float closing;         // ft/s, positive approaching
        float burnoutClosing;  // what the message carries during the burn-out
    } records[] = {
        {5, true, {1.0f, 2.0f, 0.5f}, 12.0f, 12.0f},   // left-front body corner into the other car
        {1, false, {-2.9f, 4.2f, 0.0f}, 3.0f, 3.0f},   // a wheel point on the ground
        {9, false, {-2.2f, 0.1f, 3.6f}, 7.0f, 0.0f},   // a roof corner: no impact while burning out
    };
    auto* motion = dynamic_cast<VykDynamics::MotionModels::CarMotion*>(sample.car->getFullMotion());
    ASSERT_NE(motion, nullptr);
    for (const bool burnout : {false, true}) {
        SCOPED_TRACE(burnout ? "burn-out" : "racing");
        // The clutch's burn-out flag is the car motion's burn-out phase.
        sample.car->getChassis()->getClutch()->_burnout = burnout;
        CollisionListener listener;
        sample.car->onContact(0);
        sample.car->setContactCount(0);
        for (const auto& r : records) {
            VykDynamics::BodyContact* record = sample.car->nextContactRecord();
            ASSERT_NE(record, nullptr);
            *record = VykDynamics::BodyContact();
            record->partIndex = r.part;
            for (int k = 0; k < 3; ++k)
                record->point[k] = r.point[k];
            record->reportScalar = r.closing;
            record->otherBody = r.otherCar ? &other : nullptr;
            sample.car->addContact();
        }
        sample.car->stepPass2();
        ASSERT_EQ(listener.heard.size(), std::size(records));
        for (std::size_t i = 0; i < std::size(records); ++i) {
            const HeardMessage& m = listener.heard[i];
            EXPECT_EQ(m.first, sample.game.getId()) << i;
            EXPECT_EQ(m.second, records[i].otherCar ? otherGame.getId() : 0) << i;
            EXPECT_EQ(m.index, records[i].part) << i;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m.point[k], records[i].point[k]) << i;
            EXPECT_EQ(m.closingSpeed, burnout ? records[i].burnoutClosing : records[i].closing) << i;
        }
        EXPECT_EQ(motion->state().burnoutPhase, burnout);
        EXPECT_EQ(sample.car->getCollisionFlags(), 2) << "the left-front corner's bit only";
    }
}

} // namespace

namespace {

// A game car whose scene is the given node.
struct SceneCar : VykDynamicsTest::FakeCar {
    QmAVObject* getSceneNode() override { return scene; }
    QmAVObject* scene = nullptr;
};

} // namespace

// Another body's probe hitting the car: the part hit is found by name in the car's own scene,
// and the contact takes the restitution and friction of that part's surface kind meeting the
// prober's, which the impulse solve then reads; a part with no kind, or one the car's scene does
// not hold, leaves the collider's values. Every call counts as one of the body's contacts.
TEST(CarCollision, AnotherBodysProbeTakesTheMaterialOfThePartItHit) {
    VykTrack::SurfaceTypeResolver surfaces;
    surfaces.load("");
    surfaces.addContact("Body", "Tire", 0.25f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f);
    QmRef<QmNode> chassis = new QmNode;
    chassis->AssignName("Chassis");
    QmRef<QmNode> shell = new QmNode;
    shell->AssignName("Shell");
    shell->PrependExtraData(new VykTrack::SurfaceTypeLink(surfaces.findByName("Body").Get()));
    QmRef<QmNode> bare = new QmNode;
    bare->AssignName("Bare");
    chassis->AddChild(shell);
    chassis->AddChild(bare);
    QmRef<QmNode> elsewhere = new QmNode;  // a node of another scene named like none of the car's
    elsewhere->AssignName("Elsewhere");
    elsewhere->PrependExtraData(new VykTrack::SurfaceTypeLink(surfaces.findByName("Body").Get()));
    // The prober: a tire's collider on a body whose scene object is of kind "Tire".
    QmRef<QmNode> wheel = new QmNode;
    wheel->PrependExtraData(new VykTrack::SurfaceTypeLink(surfaces.findByName("Tire").Get()));
    VykCollision::ActiveRCBody prober;
    prober.setSceneObject(wheel);
    VykCollision::Collider probe;
    prober.addCollider(&probe);

    SceneCar game;
    game.scene = chassis;
    VykDynamics::Car car(&game, nullptr);
    const struct {
        QmAVObject* part;
        bool fromProber;
        float e, friction;
    } rows[] = {{shell, true, 0.25f, 0.6f},       // the record of "Body" meeting "Tire"
                {bare, true, 0.4f, 0.7f},         // no kind: the collider's values stay
                {elsewhere, true, 0.4f, 0.7f},    // not a part of this car
                {shell, false, 0.4f, 0.7f}};      // a prober of no kind: no record
    std::int32_t counted = car.getCollisionCount();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.part->NameString());
        VykCollision::CollisionHit hit;
        hit.hitObject = row.part;
        VykCollision::ContactData contact;
        contact.hit = &hit;
        contact.collider = row.fromProber ? &probe : nullptr;
        contact.e = 0.4f;
        contact.friction = 0.7f;
        car.onCollision(&contact);
        EXPECT_EQ(contact.e, row.e);
        EXPECT_EQ(contact.friction, row.friction);
        EXPECT_EQ(car.getCollisionCount(), ++counted);
    }
    car.onCollision(nullptr);
    EXPECT_EQ(car.getCollisionCount(), counted + 1);
    prober.removeCollider(&probe);
}
