#pragma once
// Shared rigs of the car-motion tests: a dynamics car on the drive-line bench's components with
// its game car, input device and clock, and test forms of the motions that expose their state.

#include "dynamics/motion/car.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/motion/towed_gv_motion.h"
#include "dynamics/support/drive_line_rig.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/support/sample_dynamics.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "core/math/hermite3_bspline.h"
#include "track/drive_line_point.h"

#include <memory>
#include <vector>

namespace VykCarMotionTest {

using VykDynamics::MotionModels::SimpleGVMotion;
using VykDynamics::MotionModels::TowedGVMotion;

struct TestSimple : SimpleGVMotion {
    using SimpleGVMotion::SimpleGVMotion;
    using SimpleGVMotion::_controls;
    using SimpleGVMotion::_engineBrakeTorque;
    using SimpleGVMotion::_engineRpm;
    using SimpleGVMotion::_followGroundEnabled;
    using SimpleGVMotion::_forwardSpeed;
    using SimpleGVMotion::_gearRatio;
    using SimpleGVMotion::_idleRpm;
    using SimpleGVMotion::_lateralG;
    using SimpleGVMotion::_lowRpm;
    using SimpleGVMotion::_onGround;
    using SimpleGVMotion::_stepSize;
    using SimpleGVMotion::_tireRadius;
    using SimpleGVMotion::_topRpm;
    using SimpleGVMotion::_torqueFull;
    using SimpleGVMotion::_torqueRpm;
};

struct TestTowed : TowedGVMotion {
    using TowedGVMotion::TowedGVMotion;
};

// A car on the bench's components (rear-wheel drive, first to fifth gear), held by no motion
// until a test makes one. The car deletes the simple and towed motions it is given.
struct CarRig {
    static constexpr float kMass = 62.16f;  // slug
    static constexpr float kWheelbase = 9.0f;  // ft

    // fourTires: every wheel on the bench carries the car (else only the rear pair is wired).
    explicit CarRig(bool withChassis = true, bool fourTires = false)
        : line(std::make_unique<VykDynamics::VehicleSubSystems::Clutch>(), fourTires) {
        game.device = &device;
        if (withChassis)
            car.setChassis(&line.chassis);
        car.setScalar(VykDynamics::Body::kMass, kMass);
        car.setClock(&clocks.master);
        car.setWheelbase(kWheelbase);
    }
    void press(std::int32_t channel) { device.getChannel(channel).intValue = 1; }
    void setValue(std::int32_t channel, float value) { device.getChannel(channel).floatValue = value; }
    void releaseButtons() {
        for (std::int32_t id = 0; id < VykDynamics::CarChannel::kCount; ++id)
            device.getChannel(id).intValue = 0;
    }

    VykDynamicsTest::ClockFixture clocks;
    VykDynamicsTest::DriveLineRig line;
    VykDynamicsTest::FakeCar game;
    VykDynamics::BaseCarVirtualInputDevice device{"Car", 16};
    VykDynamics::Car car{&game, nullptr};
};

constexpr float kStart = 0.001f;  // ft along the first spline

// A tow vehicle's game car over a drive line of points; the spline of the current point runs to
// the next one.
struct TowCar : VykDynamicsTest::FakeCar {
    VykMath::Hermite3BSpline* getCurrentSpline() override {
        for (std::size_t i = 0; i < points.size() && i < splines.size(); ++i)
            if (points[i].get() == getCurrentPathPoint())
                return splines[i].get();
        return nullptr;
    }
    float getDrivenTireRadius() const override { return 1.0f; }
    float getHeading() const override { return heading; }
    void setHeading(float h) override { heading = h; }
    bool getTowFlag() const override { return towFlag; }
    void setTowFlag(bool flag) override { towFlag = flag; }

    // Straight pieces of the given lengths down the track.
    void straight(const std::vector<float>& lengths) {
        float y = 0.0f;
        add(QmPoint3(0, 0, 0));
        for (float length : lengths) {
            y += length;
            add(QmPoint3(0, y, 0));
        }
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            splines.push_back(std::make_unique<VykMath::Hermite3BSpline>(QmPoint3(), QmPoint3(), QmPoint3(), QmPoint3()));
            splines.back()->setLine(points[i]->getPosition(), points[i + 1]->getPosition());
        }
        start();
    }
    // A quarter circle of radius r turning right (sign +1) or left (−1), as one segment.
    void bend(float r, float sign) {
        add(QmPoint3(0, 0, 0));
        add(QmPoint3(sign * r, r, 0));
        add(QmPoint3(sign * 2 * r, 0, 0));  // a third point so the first has a successor
        const float k = 1.5f * r;  // tangent length of a near-circular cubic
        splines.push_back(std::make_unique<VykMath::Hermite3BSpline>(QmPoint3(0, 0, 0), QmPoint3(sign * r, r, 0),
                                                                      QmPoint3(0, k, 0), QmPoint3(sign * k, 0, 0)));
        splines.push_back(std::make_unique<VykMath::Hermite3BSpline>(QmPoint3(sign * r, r, 0), QmPoint3(sign * 2 * r, 0, 0),
                                                                      QmPoint3(sign * k, 0, 0), QmPoint3(0, -k, 0)));
        start();
    }
    // At the first point, a hair along its spline (a distance of 0 or less counts from the
    // spline's end).
    void start() {
        setCurrentPathPoint(points[0].get());
        setPathParameter(kStart);
    }
    void add(const QmPoint3& p) {
        points.push_back(std::make_unique<VykTrack::DriveLinePoint>(p));
        if (points.size() > 1) {
            points[points.size() - 2]->setNext(points.back().get());
            points.back()->setPrevious(points[points.size() - 2].get());
        }
    }
    int currentIndex() const {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].get() == getCurrentPathPoint())
                return int(i);
        return -1;
    }

    std::vector<std::unique_ptr<VykTrack::DriveLinePoint>> points;
    std::vector<std::unique_ptr<VykMath::Hermite3BSpline>> splines;
    float heading = 0.0f;
    bool towFlag = false;
};

} // namespace VykCarMotionTest
