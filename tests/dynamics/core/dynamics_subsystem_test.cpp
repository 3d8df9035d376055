/*
 * Drives the dynamics singleton through its life cycle, its two-pass update and its list of
 * simulators. Each test gets a new singleton from the fixture, and a recording simulator notes the
 * pass numbers it is stepped with. A pass must be set before every update, since the update
 * consumes it. Simulators live on the test's stack and are registered by pointer, so tests that
 * add them also remove them before they go out of scope.
 */
#include "core/error.h"
#include "core/time/timer_factory.h"
#include "dynamics/core/dynamics_subsystem.h"
#include "dynamics/support/fake_car.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using VykDynamics::DynamicsSubsystem;

struct RecordingSimulator : VykDynamics::DynamicsSimulator {
    // A null parent puts the simulator's clock under the master clock.
    explicit RecordingSimulator(VykTime::Timer* parent = nullptr) : DynamicsSimulator(parent) {}
    std::vector<int> passes;
    void step(int pass) override { passes.push_back(pass); }
};

class DynamicsSubsystemTest : public ::testing::Test {
protected:
    void SetUp() override { DynamicsSubsystem::createSingleton(); }
    void TearDown() override { DynamicsSubsystem::destroySingleton(); }
    // As a member, this is built before SetUp and destroyed after TearDown, so the clocks outlast
    // the singleton.
    VykDynamicsTest::ClockFixture clocks;
};

// Returns an empty string if nothing is thrown, which then fails the comparison with the expected
// message. Exceptions of other types pass through to the test framework.
std::string thrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VykError::Error& e) {
        return VykTest::errorText(e);
    }
    return "";
}

} // namespace

TEST_F(DynamicsSubsystemTest, SingletonErrorsNameTheSubsystem) {
    EXPECT_EQ(thrownText([] { DynamicsSubsystem::createSingleton(); }),
              "DynamicsSubsystem::createSingleton: Dynamics subsystem singleton already exists");
    DynamicsSubsystem::destroySingleton();
    EXPECT_EQ(thrownText([] { DynamicsSubsystem::getSingletonPtr(); }),
              "DynamicsSubsystem::getSingletonPtr: Dynamics subsystem singleton does not exist");
    // Creates it again so that TearDown has a singleton to destroy.
    DynamicsSubsystem::createSingleton();
}

TEST_F(DynamicsSubsystemTest, UpdateWithoutAPassThrows) {
    EXPECT_EQ(thrownText([] { DynamicsSubsystem::getSingletonPtr()->update(false); }),
              "DynamicsSubsystem::_update: The update state must set prior to calling update!");
}

TEST_F(DynamicsSubsystemTest, StepsRunningSimulatorsWithEachPassInOrder) {
    DynamicsSubsystem* dynamics = DynamicsSubsystem::getSingletonPtr();
    RecordingSimulator started;
    RecordingSimulator neverStarted;
    started.start();
    neverStarted.getClock()->start();  // its clock runs, the simulator does not
    dynamics->addSimulator(&started);
    dynamics->addSimulator(&neverStarted);
    for (int tick = 0; tick < 2; ++tick) {
        dynamics->setUpdateState(1);
        dynamics->timedUpdate(false);
        // The state falls back to 0 after an update, so pass 2 has to be set explicitly; a second
        // update without it would raise the error of the previous test.
        EXPECT_EQ(dynamics->getUpdateState(), 0);
        dynamics->setUpdateState(2);
        dynamics->timedUpdate(false);
    }
    EXPECT_EQ(started.passes, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_TRUE(neverStarted.passes.empty());
    dynamics->removeSimulator(&started);
    dynamics->removeSimulator(&neverStarted);
}

TEST_F(DynamicsSubsystemTest, RemoveSimulatorDropsEveryEntryWithoutDeleting) {
    DynamicsSubsystem* dynamics = DynamicsSubsystem::getSingletonPtr();
    RecordingSimulator simulator;
    RecordingSimulator other;
    dynamics->addSimulator(&simulator);
    dynamics->addSimulator(&other);
    // The list accepts duplicates: it now holds simulator, other, simulator, and one removal must
    // leave just other.
    dynamics->addSimulator(&simulator);
    dynamics->removeSimulator(&simulator);
    ASSERT_EQ(dynamics->getSimulators().size(), 1u);
    EXPECT_EQ(dynamics->getSimulators().front(), &other);
    dynamics->removeSimulator(&other);
}

TEST_F(DynamicsSubsystemTest, SimulatorClockIsAChildOfTheGivenClockOrTheMasterClock) {
    VykTime::Clock* race = VykTime::TimerFactory::createClock(&clocks.master);
    RecordingSimulator onRace(race);
    RecordingSimulator onMaster;
    EXPECT_EQ(onRace.getClock()->getParent(), race);
    EXPECT_EQ(onMaster.getClock()->getParent(), &clocks.master);
    EXPECT_FALSE(onRace.isRunning());
    onRace.start();
    EXPECT_TRUE(onRace.isRunning());
    // The simulator's own flag and its clock's effective state differ: a clock runs only if its
    // parent runs too, so starting the race clock is enough to set this one going.
    EXPECT_FALSE(onRace.getClock()->isRunning()) << "the race clock is stopped";
    race->start();
    EXPECT_TRUE(onRace.getClock()->isRunning());
    onRace.stop();
    EXPECT_FALSE(onRace.isRunning());
    // getRunningFlag reads the clock's own flag without the parent, which shows that stop()
    // cleared it while the race clock still runs.
    EXPECT_FALSE(onRace.getClock()->getRunningFlag());
    VykTime::TimerFactory::destroyClock(race);
}
