// The driver bases: a driver deleted through its base runs its own destructor, and handing a
// car to a car driver leaves the driven car alone.
#include "track/car_driver.h"

#include <gtest/gtest.h>

namespace {

struct CountingDriver : VykTrack::CarDriver {
    CountingDriver(int* destroyed, VykDynamics::BaseCarInterface* car) : CarDriver("Ann", "Second", car), _destroyed(destroyed) {}
    ~CountingDriver() override { ++*_destroyed; }
    void tick() override { ++ticks; }
    int ticks = 0;
    int* _destroyed;
};

TEST(Driver, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    int destroyed = 0;
    VykTrack::Driver* driver = new CountingDriver(&destroyed, nullptr);
    driver->tick();
    delete driver;
    EXPECT_EQ(destroyed, 1);
}

TEST(Driver, SetCarStoresTheAssignedCarAndLeavesTheDrivenCar) {
    int destroyed = 0;
    auto* driven = reinterpret_cast<VykDynamics::BaseCarInterface*>(0x1000);
    auto* other = reinterpret_cast<VykDynamics::BaseCarInterface*>(0x2000);
    CountingDriver driver(&destroyed, driven);
    EXPECT_EQ(driver.setCar(other), other);
    EXPECT_EQ(driver.getAssignedCar(), other);
    EXPECT_EQ(driver.getCar(), driven);
    EXPECT_EQ(driver.getName(), "Ann");
    EXPECT_EQ(driver.getSecondName(), "Second");
    EXPECT_EQ(driver.getMode(), 0);
    driver.setMode(1);
    EXPECT_EQ(driver.getMode(), 1);
}

} // namespace
