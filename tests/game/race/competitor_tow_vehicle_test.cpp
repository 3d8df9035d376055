// A competitor's tow vehicle in the race's simulation: it joins as a vehicle of the tow dynamics
// model (the factory refuses that model for a car), its spline motion starting from the drive-line
// point it was left on, and leaves the simulation with the race car.
#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/support/sample_car_file.h"
#include "game/car/sample_race_car.h"
#include "game/race/competitor.h"
#include "race_fixture.h"
#include "track/drive_line_point.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using VykDynamics::DragRaceCarFactory;
using VykTrack::DriveLinePoint;
using VykVORNX::Competitor;

// Four drive-line points up the y axis beside the strip, closed into a ring; point i's main
// spline arrives from point i - 1.
struct Ring {
    static constexpr int kPoints = 4;
    Ring() {
        for (int i = 0; i < kPoints; ++i)
            points[std::size_t(i)] = std::make_unique<DriveLinePoint>(std::uint32_t(i + 1), QmPoint3(-60.0f, 100.0f * float(i), 0.0f));
        for (int i = 0; i < kPoints; ++i) {
            DriveLinePoint& point = *points[std::size_t(i)];
            DriveLinePoint& previous = *points[std::size_t((i + kPoints - 1) % kPoints)];
            point.setPrevious(&previous);
            previous.setNext(&point);
            auto spline = std::make_unique<VykMath::Hermite3BSpline>(previous.getPosition(), point.getPosition(), QmPoint3(), QmPoint3());
            spline->setLine(previous.getPosition(), point.getPosition());
            point.setMainSpline(std::move(spline));
        }
    }
    std::array<std::unique_ptr<DriveLinePoint>, kPoints> points;
};

TEST(CompetitorTowVehicle, TowVehicleJoinsTheSimulationAsAVehicleInsteadOfBeingRefusedAsABadCarModel) {
    RaceCarTest::SampleRaceCar made;
    VykDynamicsTest::SampleCarFile towFile("cars\\TowTruck\\TowTruck.car");
    ASSERT_EQ(towFile.tunable()->getCarData().suspensionSet.dynamicsModel, DragRaceCarFactory::kTowVehicle);
    auto tow = std::make_unique<VykVORNX::VORNCar>(towFile.tunable(), "Tow", 0, nullptr);
    tow->setClock(made.raceClock);
    Ring ring;
    // As the race's car task leaves it: on the drive line's second point, 10 ft before its end.
    tow->setCurrentPathPoint(ring.points[1].get());
    tow->setPathParameter(-10.0f);

    DragRaceCarFactory::select(DragRaceCarFactory::kKind);
    VykDynamics::VehicleDynamicsSimulator simulator(made.raceClock);
    RaceTest::SimulatingRaceView view;
    view.clock = made.raceClock;
    view.simulator = &simulator;
    {
        // The local player: its cars stay in the simulation in the pits.
        Competitor competitor(3, made.car.get(), "Tessa North", "", 0, true, false, std::nullopt);
        competitor.setTowVehicle(tow.get());
        try {
            competitor.beginRound();
        } catch (const VykError::Error& e) {
            FAIL() << e.getDescription();
        }
        EXPECT_NE(simulator.findVehicle(made.car.get()), nullptr) << "the race car joined";
        ASSERT_NE(simulator.findVehicle(tow.get()), nullptr) << "the tow vehicle joined";
        competitor.releaseCars();
        EXPECT_EQ(simulator.findVehicle(made.car.get()), nullptr);
        EXPECT_EQ(simulator.findVehicle(tow.get()), nullptr) << "the tow vehicle left with the race car";
    }
    DragRaceCarFactory::release();
}

} // namespace
