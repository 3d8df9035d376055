// The car interface's plain values as the game car keeps them, and entity ids.

#include "core/error.h"
#include "dynamics/core/car_interface_values.h"
#include "dynamics/support/fake_car.h"
#include "track/drive_line_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using VykDynamics::Entity;
using VykDynamicsTest::FakeCar;

struct ProbeEntity : Entity {};

TEST(EntityIds, FirstIdsCountUpFromOneAndReleasingAnUnknownIdChangesNothing) {
    Entity::setCounterForTest(0);
    ProbeEntity a, b, c;
    EXPECT_EQ(Entity::allocateId(&a), 1);
    EXPECT_EQ(Entity::allocateId(&b), 2);
    EXPECT_EQ(Entity::allocateId(&c), 3);
    Entity::releaseId(77);
    EXPECT_EQ(Entity::find(2), &b);
    for (int id = 1; id <= 3; ++id)
        Entity::releaseId(id);
    EXPECT_EQ(Entity::find(1), nullptr);
}

// The counter used to be a signed integer stepped past its largest value. It now wraps as an
// unsigned one: the ids run on through the negative ids to -1 and start again at 1, never 0,
// skipping ids still in use.
TEST(EntityIds, CounterWrapsWithoutOverflowSkippingZeroAndIdsInUse) {
    ProbeEntity held, a, b, c, d, e;
    Entity::setCounterForTest(0);
    const std::int32_t one = Entity::allocateId(&held);
    ASSERT_EQ(one, 1);

    Entity::setCounterForTest(0x7FFFFFFEu);
    EXPECT_EQ(Entity::allocateId(&a), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Entity::allocateId(&b), std::numeric_limits<std::int32_t>::min());

    Entity::setCounterForTest(0xFFFFFFFEu);
    EXPECT_EQ(Entity::allocateId(&c), -1);
    EXPECT_EQ(Entity::allocateId(&d), 2) << "0 is never issued and 1 is still in use";
    EXPECT_EQ(Entity::find(0), nullptr);
    EXPECT_EQ(Entity::find(-1), &c);

    for (std::int32_t id : {one, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                            -1, 2})
        Entity::releaseId(id);
    Entity::setCounterForTest(0);
    EXPECT_EQ(Entity::allocateId(&e), 1);
    Entity::releaseId(1);
}

TEST(CarInterfaceValues, StartValuesOfTheGameCar) {
    FakeCar car;
    EXPECT_GT(car.getId(), 0);
    EXPECT_EQ(Entity::find(car.getId()), &car);
    EXPECT_EQ(car.getGear(), 0);
    EXPECT_EQ(car.getDrivenTireRadius(), 1.0f);
    EXPECT_EQ(car.getCylinderCount(), 8);
    EXPECT_TRUE(car.isEngineIntact());
    EXPECT_TRUE(car.isSuperchargerIntact());
    EXPECT_EQ(car.getSteerAngle(0), 0.3f);
    EXPECT_EQ(car.getSteerAngle(1), 0.3f);
    EXPECT_EQ(car.getExtensionValue(), 0);
    EXPECT_EQ(car.getExtensionValueAt(5), 0);
    EXPECT_EQ(car.getVehicleMode(), -1);  // the fake's own field; the store starts at 0
    EXPECT_EQ(car.CarInterfaceValues::getVehicleMode(), 0);
    EXPECT_EQ(car.getPreviousPathPoint(), nullptr);
    EXPECT_EQ(car.getSpareVector()[0], 0.0f);
    EXPECT_EQ(car.getReservedA(), 0.0f);
    EXPECT_EQ(car.getLoggerOption(), 0);
    EXPECT_EQ(car.getAttachedKind(), -1);
}

TEST(CarInterfaceValues, EngineSpeedIsClampedToZeroAndTenThousand) {
    FakeCar car;
    const struct {
        float in, stored;
    } rows[] = {{-5.0f, 0.0f}, {12000.0f, 10000.0f}, {std::nanf(""), 0.0f}, {4500.5f, 4500.5f}, {10000.0f, 10000.0f}};
    for (const auto& row : rows) {
        car.setEngineRpm(row.in);
        EXPECT_EQ(car.getEngineRpm(), row.stored) << row.in;
    }
}

TEST(CarInterfaceValues, GearsNeighboursCountAndPresence) {
    FakeCar car;
    EXPECT_EQ(car.getNextGear(6), 6);
    EXPECT_EQ(car.getNextGear(2), 3);
    EXPECT_EQ(car.getPreviousGear(0), 0);
    EXPECT_EQ(car.getPreviousGear(4), 3);
    EXPECT_EQ(car.getGearCount(), 6);
    car.setHasReverse(false);  // a transmission whose lowest index is 1
    car.setHasNeutral(true);
    EXPECT_FALSE(car.hasGear(0));
    EXPECT_TRUE(car.hasGear(1));
    EXPECT_TRUE(car.hasGear(5));
}

TEST(CarInterfaceValues, SpeedAtRpmTakesTheFirstGearShareAndIgnoresTinyRatios) {
    FakeCar car;
    car.setDrivenTireRadius(1.25f);
    car.setGearOverallRatio(2, 8.0f);   // first gear
    car.setGearOverallRatio(3, -5.0f);  // a sign is allowed
    car.setGearOverallRatio(4, 0.1f);   // too small to drive
    const double radPerRpm = 0.10471204;  // the constant the interface specifies
    EXPECT_NEAR(car.getSpeedAtRpm(6000.0f, 2), 1.25 / 8.0 * 6000.0 * radPerRpm * 0.87, 1e-3);
    EXPECT_NEAR(car.getSpeedAtRpm(6000.0f, 3), 1.25 / -5.0 * 6000.0 * radPerRpm * 0.93, 1e-3);
    EXPECT_EQ(car.getSpeedAtRpm(6000.0f, 4), 0.0f);
    EXPECT_NEAR(car.getRpmAtSpeed(2, 100.0f), 8.0 * 100.0 * 9.55 / 1.25, 1e-2);
    car.setSpeed(50.0f);
    EXPECT_NEAR(car.getRpmInGear(2), 8.0 * 50.0 * 9.55 / 1.25, 1e-2);

    car.setStallRpm(1000.0f);
    car.setShiftLightRpm(8000.0f);
    car.computeGearSpeeds();
    EXPECT_NEAR(car.getGearSpeedLow(2), car.getSpeedAtRpm(1000.0f, 2), 1e-6);
    EXPECT_NEAR(car.getGearSpeedHigh(2), car.getSpeedAtRpm(8000.0f, 2), 1e-6);
    EXPECT_EQ(car.getGearSpeedHigh(4), 0.0f);
}

// The gear table was read and written with any index; one out of range now reads 0 and is
// ignored when written.
TEST(CarInterfaceValues, GearTableIndexOutOfRangeAnswersZeroInsteadOfReadingPastTheTable) {
    FakeCar car;
    car.setGearOverallRatio(8, 3.5f);
    car.setGearOverallRatio(9, 7.0f);
    car.setGearOverallRatio(-1, 7.0f);
    EXPECT_EQ(car.getGearOverallRatio(8), 3.5f);
    EXPECT_EQ(car.getGearOverallRatio(9), 0.0f);
    EXPECT_EQ(car.getGearOverallRatio(-1), 0.0f);
    EXPECT_EQ(car.getGearSpeedLow(9), 0.0f);
    EXPECT_EQ(car.getGearSpeedHigh(-3), 0.0f);
}

// The game car answered 0 whatever mass the car motion stored.
TEST(CarInterfaceValues, VehicleMassAnswersTheStoredMassNotZero) {
    FakeCar car;
    car.setVehicleMass(86.5f);
    EXPECT_EQ(car.getVehicleMass(), 86.5f);
}

TEST(CarInterfaceValues, SteerAnglesCylindersAndDraft) {
    FakeCar car;
    car.setSteerAngles(0.2f, -0.2f);
    EXPECT_EQ(car.getSteerAngle(0), -0.2f);
    EXPECT_EQ(car.getSteerAngle(2), 0.2f);
    EXPECT_EQ(car.getSteerAngle(-1), 0.2f);

    car.setCylinderIntact(3, false);
    car.setCylinderIntact(8, false);
    car.setCylinderIntact(-1, false);
    EXPECT_FALSE(car.isCylinderIntact(3));
    EXPECT_TRUE(car.isCylinderIntact(8));
    EXPECT_TRUE(car.isCylinderIntact(-1));
    for (int i : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_TRUE(car.isCylinderIntact(i)) << i;

    const float air[3] = {1.0f, -2.0f, 0.5f};
    car.CarInterfaceValues::setDraftState(air);
    float x = 0, y = 0, z = 0;
    car.getDraftState(x, y, z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 0.5f);
    EXPECT_EQ(car.CarInterfaceValues::getDraftStateRecord()[1], -2.0f);
}

TEST(CarInterfaceValues, HeadingFromRotation) {
    FakeCar car;
    VykMath::Matrix3x3 r;
    r.setRotationZ(0.4f);
    car.CarInterfaceValues::setRotation(r);
    EXPECT_NEAR(car.getHeadingFromRotation(), std::atan2(r.m[0][1], r.m[1][1]), 1e-6);
    // Nose straight up: no heading.
    VykMath::Matrix3x3 up;
    up.setRotationX(1.5707963f);
    up.m[2][1] = 0.99999f;
    car.CarInterfaceValues::setRotation(up);
    EXPECT_EQ(car.getHeadingFromRotation(), 0.0f);
}

// A motion whose body touched a marked line of the scene used to throw out of the collision
// pass here; the crossing is race control's through the beam events, so the car ignores it.
TEST(CarInterfaceValues, GateCrossingFromAMarkedLineDoesNotThrow) {
    FakeCar car;
    car.setSpeed(80.0f);
    EXPECT_NO_THROW(car.setGateCrossing());
    EXPECT_EQ(car.getSpeed(), 80.0f);
}

TEST(CarInterfaceValues, PathListsAddRemoveAndMembership) {
    FakeCar car;
    VykTrack::DriveLinePoint p(0.0f, 0.0f, 0.0f), q(0.0f, 10.0f, 0.0f), r(0.0f, 20.0f, 0.0f);
    EXPECT_EQ(car.getPathListACount(), 0);
    car.addToPathListA(&p);
    car.addToPathListA(&q);
    car.addToPathListA(&p);  // duplicates allowed
    car.addToPathListB(&r);
    EXPECT_EQ(car.getPathListACount(), 3);
    EXPECT_TRUE(car.isOnPathList(&r));
    EXPECT_TRUE(car.removeFromPathListA(&p));
    EXPECT_EQ(car.getPathListAItem(0), &q);
    EXPECT_EQ(car.getPathListAItem(1), &p);
    EXPECT_FALSE(car.removeFromPathListB(&q));
    EXPECT_TRUE(car.removeFromPathListB(&r));
    EXPECT_FALSE(car.isOnPathList(&r));
}

// The list items were read with any index; one out of range now answers null.
TEST(CarInterfaceValues, PathListIndexOutOfRangeAnswersNullInsteadOfReadingPastTheList) {
    FakeCar car;
    VykTrack::DriveLinePoint p(0.0f, 0.0f, 0.0f);
    car.addToPathListB(&p);
    EXPECT_EQ(car.getPathListBItem(0), &p);
    EXPECT_EQ(car.getPathListBItem(1), nullptr);
    EXPECT_EQ(car.getPathListBItem(-1), nullptr);
    EXPECT_EQ(car.getPathListAItem(0), nullptr);
}

TEST(CarInterfaceValues, CurrentPathPointTakesTheBranchOnlyForListedPoints) {
    FakeCar car;
    VykTrack::DriveLinePoint a(0, 0, 0), b(0, 10, 0), c(0, 20, 0), branch(5, 20, 0), branchPrev(5, 0, 0);
    b.setPrevious(&a);
    b.setNext(&c);
    b.setAlternateNext(&branch);
    b.setAlternatePrevious(&branchPrev);
    EXPECT_EQ(car.getNextPointOnPath(&b), &c);
    car.addToPathListA(&b);
    EXPECT_EQ(car.getNextPointOnPath(&b), &branch);

    car.setCurrentPathPoint(&branchPrev);  // reaches b from its branch predecessor next
    car.setCurrentPathPoint(&b);
    EXPECT_EQ(car.getCurrentPathPoint(), &b);
    EXPECT_EQ(car.getPreviousPathPoint(), &branchPrev);
    EXPECT_EQ(car.getNextPathPoint(), &branch);

    car.setCurrentPathPoint(&a);
    car.setCurrentPathPoint(&b);  // a is not b's branch predecessor: the ordinary one
    EXPECT_EQ(car.getPreviousPathPoint(), &a);

    try {
        car.setCurrentPathPoint(nullptr);
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "dlpPtr Null but required");
        EXPECT_EQ(error.getClassName(), "VORNCar");
        EXPECT_EQ(error.getMethodName(), "getNextPointOnPath");
    }
    EXPECT_EQ(car.getCurrentPathPoint(), &b) << "a refused point leaves the remembered points";
}

} // namespace
