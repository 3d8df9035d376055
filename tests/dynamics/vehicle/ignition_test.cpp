// Switch panel: switch actions, the state table and the three tests the engine asks.

#include "dynamics/support/thrown_text.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/ignition.h"

#include <gtest/gtest.h>

namespace {

using VykDynamicsTest::thrownText;
using namespace VykDynamics::VehicleSubSystems;

TEST(Ignition, StateFollowsTheSwitchesAndTheEngine) {
    Engine engine;
    RaceIgnition ignition;
    ignition.attach(nullptr, &engine);
    ignition.raceInit();
    EXPECT_EQ(ignition.getState(), Ignition::On);

    // (switch, action) -> state after, and the three tests.
    struct Row {
        int switchNumber;
        int action;
        int state;
        bool starter;
        bool powered;
        bool ignitionOn;
    };
    const Row rows[] = {
        {0, 0, Ignition::Off, false, false, false},   // master off: everything false
        {3, 0, Ignition::Off, false, false, false},   // starter pressed without power
        {3, 1, Ignition::Off, false, false, false},
        {0, 0, Ignition::Armed, false, true, true},   // master on again: armed
        {0, 1, Ignition::Armed, false, true, true},   // action 1 keeps the switch
        {3, 0, Ignition::Starting, true, true, true},
        {3, 2, Ignition::On, false, true, true},      // action 2 opens the starter
        {1, 2, Ignition::Armed, false, true, false},  // ignition switch off
    };
    for (const Row& r : rows) {
        ignition.setSwitches(r.switchNumber, r.action);
        EXPECT_EQ(ignition.getState(), r.state) << r.switchNumber << "," << r.action;
        EXPECT_EQ(ignition.isStarterEngaged(), r.starter);
        EXPECT_EQ(ignition.isPowered(), r.powered);
        EXPECT_EQ(ignition.isIgnitionOn(), r.ignitionOn);
    }
    // Armed with the ignition on and the engine running: on at the next update.
    ignition.setSwitches(1, 0);
    EXPECT_EQ(ignition.getState(), Ignition::Armed);
    engine.startRunning();
    ignition.updateState();
    EXPECT_EQ(ignition.getState(), Ignition::On);
}

TEST(Ignition, BadSwitchOrActionThrowsAndChangesNothing) {
    RaceIgnition ignition;
    ignition.raceInit();
    EXPECT_EQ(thrownText([&] { ignition.setSwitches(0, 3); }), "Ignition::setSwitches: Bad Switch Action");
    EXPECT_EQ(ignition.getSwitch(0), 1);
    EXPECT_EQ(thrownText([&] { ignition.setSwitches(4, 0); }), "Ignition::setSwitches: Bad Ignition Switch type");
    EXPECT_EQ(thrownText([&] { ignition.getSwitch(-1); }), "Ignition::getSwitch: Bad Ignition Switch type");
    EXPECT_EQ(thrownText([&] { RaceIgnition copy(ignition); }), "Ignition::copy ctor: Unexpected use of copy constructor");
    ignition.setStarterTorque(12.5f);
    EXPECT_EQ(ignition.getStarterTorque(), 12.5f);
}

} // namespace

namespace {

// A panel of another kind than the race car's: the base class answers from its state.
class StatePanel : public VykDynamics::VehicleSubSystems::Ignition {
public:
    void setSwitches(int switchNumber, int action) override { applySwitch(switchNumber, action); }
    void updateState() override {}
    void force(int state) { _state = state; }
};

TEST(Ignition, OtherPanelsAnswerFromTheirState) {
    using VykDynamics::VehicleSubSystems::Ignition;
    StatePanel panel;
    // state -> starter, powered, ignition on
    const struct {
        int state;
        bool starter;
        bool powered;
        bool on;
    } rows[] = {{Ignition::Off, false, false, false},
                {Ignition::Starting, true, true, true},
                {Ignition::On, false, true, true},
                {Ignition::Armed, false, true, false}};
    for (const auto& r : rows) {
        panel.force(r.state);
        EXPECT_EQ(panel.isStarterEngaged(), r.starter) << r.state;
        EXPECT_EQ(panel.isPowered(), r.powered);
        EXPECT_EQ(panel.isIgnitionOn(), r.on);
    }
    panel.circuitBOk = false;  // circuit B selected and failed
    panel.setSwitches(2, 0);
    panel.force(Ignition::Starting);
    EXPECT_FALSE(panel.isStarterEngaged());
    EXPECT_FALSE(panel.isIgnitionOn());
    EXPECT_TRUE(panel.isPowered());
}

} // namespace
