// A sample drag car raced by a simulator whose collision analyzer holds a static scene: its wheels
// stand on that scene's triangles (a raised pad, a graded ramp), not on the plane z = 0, and each
// wheel reads the surface kind of the triangle under it.

#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "core/error.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_car_file.h"
#include "dynamics/support/sample_drag_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "dynamics/vehicle/drafting_coordinator.h"
#include "dynamics/vehicle/wheel.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace VykDynamics;

constexpr float kTrackTick = 1.0f / 60.0f;  // s, the game's tick
constexpr int kTrackHeldTicks = 120;             // on the brake, long enough to settle

// A quad [x0, x1] x [y0, y1] whose corners stand at height(x, y), tagged with a surface kind.
QmTriShape* trackQuad(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& height,
                      VykTrack::SurfaceType* kind) {
    auto* vertices = new QmPoint3[4]{
        {x0, y0, height(x0, y0)}, {x1, y0, height(x1, y0)}, {x1, y1, height(x1, y1)}, {x0, y1, height(x0, y1)}};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    auto* quad = new QmTriShape(4, vertices, nullptr, nullptr, nullptr, 2, triangles);
    quad->PrependExtraData(new VykTrack::SurfaceTypeLink(kind));
    return quad;
}

struct TrackGroundCase {
    const char* name;
    std::function<float(float, float)> height;  // ft, the ground under (x, y)
};

// The car stands with its reference point at the origin, facing +y; the ground splits at x = 0:
// asphalt on its left, concrete on its right.
void standOnTrackGround(const TrackGroundCase& c) {
    SCOPED_TRACE(c.name);
    VykDynamicsTest::SampleDynamics sample;
    VykDynamicsTest::ClockFixture clocks;
    VykTrack::SurfaceTypeResolver surfaces;
    QmRef<VykTrack::SurfaceType> asphalt = surfaces.addSurfaceType("Asphalt", QmRGBA());
    QmRef<VykTrack::SurfaceType> concrete = surfaces.addSurfaceType("Concrete", QmRGBA());
    QmRef<QmNode> scene = new QmNode;
    scene->AddChild(trackQuad(-40.0f, -40.0f, 0.0f, 40.0f, c.height, asphalt.Get()));
    scene->AddChild(trackQuad(0.0f, -40.0f, 40.0f, 40.0f, c.height, concrete.Get()));
    scene->UpdateBranch(0.0f, false);
    VykCollision::S2BCollisionAnalyzer analyzer;
    analyzer.setStaticScene(scene);

    const float start[3] = {0.0f, 0.0f, c.height(0.0f, 0.0f)};
    VykDynamicsTest::SampleDragCar sampleCar(clocks, "cars\\ProStockCar\\ProStockCar.car", start,
                                             DRProStockCar::kDynamicsModel, &analyzer);
    DragRaceCar* car = &sampleCar.car();
    VehicleDynamicsSimulator& simulator = sampleCar.simulator;
    BaseCarVirtualInputDevice& device = sampleCar.device;
    VykDynamicsTest::DescribedCar& game = sampleCar.game;
    for (int t = 0; t < kTrackHeldTicks; ++t) {
        device.getChannel(CarChannel::kBrake).floatValue = 1.0f;
        clocks.advance(kTrackTick);
        simulator.step(1);
        simulator.step(2);
    }

    for (int i = 0; i < Car::kCarWheels; ++i) {
        const VehicleSubSystems::Wheel& wheel = *car->parts().getWheel(i);
        SCOPED_TRACE(i);
        ASSERT_TRUE(wheel._inContact);
        const QmPoint3& p = wheel._contactPointWorld;
        // The tire touches the scene's ground where it stands, within its pressed-in depth.
        EXPECT_NEAR(p.z, c.height(p.x, p.y), 0.01f);
        EXPECT_NEAR(wheel._groundPlane.d - wheel._groundPlane.n * p, 0.0f, 0.01f);
        ASSERT_NE(wheel._surfaceType, nullptr);
        EXPECT_EQ(wheel._surfaceType->name, p.x < 0.0f ? "Asphalt" : "Concrete");
    }
    // The game's tires hear of the surface under them.
    for (int i = 0; i < 4; ++i) {
        const BaseTireInterface* tire = game.getTire(i);
        ASSERT_NE(tire->getSurfaceType(), nullptr);
        EXPECT_EQ(tire->getSurfaceType()->name, tire->getContactPoint()[0] < 0.0f ? "Asphalt" : "Concrete");
    }
}

// A car whose wheels never saw the scene's ground stood on z = 0 wherever the track lay.
TEST(DragCarTrackGround, WheelsStandOnTheSceneGroundAndReadItsSurfaces) {
    const TrackGroundCase cases[] = {
        {"raised pad", [](float, float) { return 0.75f; }},
        {"5 % grade up the track", [](float, float y) { return 0.5f + 0.05f * y; }},
        {"2 % cross fall", [](float x, float) { return 0.3f - 0.02f * x; }},
    };
    for (const TrackGroundCase& c : cases) {
        try {
            standOnTrackGround(c);
        } catch (const VykError::Error& e) {
            ADD_FAILURE() << c.name << ": " << e.getClassName() << "::" << e.getMethodName() << ": " << e.getMessage();
        }
    }
}

} // namespace
