#pragma once
// A car assembled from the sample pro-stock car's data (data/run/Data/cars/ProStockCar) for the
// full car motion's tests: mass and inertia, both axles (no spring-dampers), the tires from the
// sample tire files, the game car, its input device and a clock. The motion is made by make().

#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/front_rear_chassis.h"
#include "dynamics/vehicle/suspension_variants.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"

#include <memory>
#include <string>

namespace VykCarMotionTest {

constexpr float kGravity = 32.174f;

// The values of the sample car the rig uses, read from its files.
struct SampleCarData {
    float weight = 0.0f;  // lb
    float inertia[3] = {};
    float frontTrack = 0.0f, frontY = 0.0f, frontZ = 0.0f;  // ft
    float rearTrack = 0.0f, rearY = 0.0f, rearZ = 0.0f;
    float tireSize[2][3] = {};      // front, rear: width mm, aspect %, rim in
    float tireRate[2] = {};         // lb/ft
    float tireLimit[2] = {};        // ft
    float tireInertia[2] = {};      // slug·ft²
    float tireDamping[2] = {};      // lb·s/ft

    static SampleCarData read() {
        using VykResource::ResourceSubsystem;
        ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
        registry->registerLoader(&VykResource::CarDescriptor::load, "car");
        registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
        auto* car = dynamic_cast<VykResource::CarDescriptor*>(registry->acquire("cars\\ProStockCar\\ProStockCar.car"));
        SampleCarData out;
        const CarData& data = car->getCarData();
        out.weight = data.dryMass;
        out.inertia[0] = data.dryMassMomentOfInertia.x;
        out.inertia[1] = data.dryMassMomentOfInertia.y;
        out.inertia[2] = data.dryMassMomentOfInertia.z;
        const auto& front = data.suspensionSet.front;
        const auto& rear = data.suspensionSet.rear;
        out.frontTrack = front.trackWidth;
        out.frontY = front.axlePosition.y;
        out.frontZ = front.axlePosition.z;
        out.rearTrack = rear.trackWidth;
        out.rearY = rear.axlePosition.y;
        out.rearZ = rear.axlePosition.z;
        VykResource::TiresDescriptor* tires[2] = {car->getTiresDescriptorRF(), car->getTiresDescriptorRR()};
        for (int a = 0; a < 2; ++a) {
            const auto& t = tires[a]->getData();
            out.tireSize[a][0] = float(t.size.width);
            out.tireSize[a][1] = float(t.size.sidewallPercentage);
            out.tireSize[a][2] = float(t.size.rimDiameter);
            out.tireRate[a] = t.stiffness;
            out.tireLimit[a] = t.compressionLimit;
            out.tireInertia[a] = t.rotaryInertia;
            out.tireDamping[a] = t.damping;
        }
        car->release();
        return out;
    }
};

// The dynamics car with its components; the motion binds the chassis while it builds them.
class SampleCar : public VykDynamics::Car {
public:
    SampleCar(VykDynamics::BaseCarInterface* game, const SampleCarData& data, std::int32_t model)
        : Car(game, nullptr), _data(data) {
        setDynamicsModel(model);
        setScalar(VykDynamics::Body::kMass, data.weight / kGravity);
        setVector(VykDynamics::Body::kInertia, data.inertia);
        setBoundingRadius(12.0f);
    }

    void createParts() override {
        ++built;
        chassis.setMotion(getMotionState());
        setChassis(&chassis);
        chassis.attachFrontSuspension(&front);
        chassis.attachRearSuspension(&rear);
    }
    void initialize() override {
        using VykDynamics::VehicleSubSystems::SuspensionSystem;
        using VykDynamics::VehicleSubSystems::Wheel;
        ++initialized;
        const float axle[2][4] = {{0.0f, _data.frontTrack, _data.frontY, _data.frontZ},
                                  {0.0f, _data.rearTrack, _data.rearY, _data.rearZ}};
        SuspensionSystem* systems[2] = {&front, &rear};
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 4; ++p)
                systems[s]->setProp(p, axle[s][p]);
        for (int i = 0; i < 4; ++i) {
            const int a = i < 2 ? 0 : 1;
            Wheel& w = wheels[i];
            w._tire.setSize(_data.tireSize[a][0], _data.tireSize[a][1], _data.tireSize[a][2]);
            w._tire.rollingRadius = w._tire.loadedRadius;
            w.setProp(Wheel::kTireRate, _data.tireRate[a]);
            w.setProp(Wheel::kTireRateCopy, _data.tireRate[a]);
            w.setProp(Wheel::kCompressionLimit, _data.tireLimit[a]);
            w.setProp(Wheel::kSpinInertia, _data.tireInertia[a]);
            w.setProp(Wheel::kDampingRatio, _data.tireDamping[a] / _data.tireRate[a]);
        }
        chassis.setLateralAssist(0.0f);
        setSetupComplete(true);
    }
    int built = 0, initialized = 0;
    VykDynamics::VehicleSubSystems::Wheel wheels[4];  // right front, left front, right rear, left rear
    VykDynamics::VehicleSubSystems::WheelAssembly fr{&wheels[0], nullptr}, fl{&wheels[1], nullptr},
        rr{&wheels[2], nullptr}, rl{&wheels[3], nullptr};
    VykDynamics::VehicleSubSystems::NSDSuspensionSystem front{&fr, &fl}, rear{&rr, &rl};
    VykDynamics::VehicleSubSystems::NSDFrontRearChassis chassis;

private:
    SampleCarData _data;
};

// The car motion with the internal operations the tests call.
struct TestCarMotion : VykDynamics::MotionModels::CarMotion {
    using CarMotion::CarMotion;
    using CarMotion::_addBodyContactRows;
    using CarMotion::_computeAccelerations;
    using CarMotion::_syncComponentState;
    using CarMotion::_contactTally;
    using CarMotion::_impulseFlag;
    using CarMotion::_ownCollisionBodyPtr;
    using CarMotion::_probeDirection;
};

// The sample car with its game car, device and clock; the dynamics configuration is the sample's
// unless a text is given.
struct SampleCarRig {
    explicit SampleCarRig(std::int32_t model = 3, const std::string* ddf = nullptr)
        : dynamics(ddf != nullptr ? VykDynamicsTest::SampleDynamics(*ddf) : VykDynamicsTest::SampleDynamics()),
          data((withSampleCars(ddf != nullptr), SampleCarData::read())), car(&game, data, model) {
        game.device = &device;
        car.setClock(&clocks.master);
    }
    // A configuration of its own lives in a folder of its own; the cars are the sample's.
    static void withSampleCars(bool needed) {
        if (needed)
            VykFile::FileSubsystem::getSingletonPtr()->addRoot(VykDynamicsTest::SampleDynamics::sampleData().string());
    }
    TestCarMotion& make(bool flag = false) {
        motion = std::make_unique<TestCarMotion>(&car, &device, flag);
        return *motion;
    }
    // One tick of dt seconds through both passes.
    void tick(float dt) {
        clocks.advance(dt);
        motion->stepPass1();
        motion->stepPass2();
    }

    VykDynamicsTest::SampleDynamics dynamics;
    SampleCarData data;
    VykDynamicsTest::ClockFixture clocks;
    VykDynamicsTest::FakeCar game;
    VykDynamics::BaseCarVirtualInputDevice device{"Car", 16};
    SampleCar car;
    std::unique_ptr<TestCarMotion> motion;
};

} // namespace VykCarMotionTest
