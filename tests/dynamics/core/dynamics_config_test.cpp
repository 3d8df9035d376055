#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/wheel_order.h"
#include "files/scripts/dynamics_data_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using VykDynamics::DynamicsConfig;

// Every named slot reads its own table entry; the slot numbers laid out by hand.
TEST(DynamicsConfig, NamedSlotsReadTheirTableEntries) {
    VykScript::DynamicsData data;
    for (int i = 0; i < VykScript::DynamicsData::kTableSize; ++i) {
        data.addDamping[i] = 100.0f + static_cast<float>(i);
        data.steeringLinearity[i] = 200.0f + static_cast<float>(i);
        data.intValues[i] = i == 5 ? 0 : 1;
    }
    data.intValues[2] = 6;
    const DynamicsConfig config(data);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(config.getSteeringMap(i), 100.0f + static_cast<float>(i));
    EXPECT_EQ(config.getSteeringMap(4), 0.0f) << "outside the named range";
    EXPECT_EQ(config.getChassisLateralAssist(), 104.0f);
    EXPECT_EQ(config.getCorneringDrag(), 114.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(config.getAeroAssist(i), 200.0f + static_cast<float>(i));
    EXPECT_EQ(config.getAeroAssist(9), 0.0f);
    EXPECT_EQ(config.getVerticalSpeedLimit(), 216.0f);
    EXPECT_TRUE(config.getDeveloperSwitch());
    EXPECT_EQ(config.getWheelSurfaceFlags(), 6);
    EXPECT_TRUE(config.getMotionFlag());
    EXPECT_TRUE(config.getTractionControlInitiallyOn());
    EXPECT_TRUE(config.getAirborneAssists());
    EXPECT_TRUE(config.getDraftingEnabled());
    const DynamicsConfig empty = DynamicsConfig::read();  // no registry: all zero
    EXPECT_FALSE(empty.getDraftingEnabled());
    EXPECT_EQ(empty.getVerticalSpeedLimit(), 0.0f);
}

// The sample configuration the game ships parses and fills the slots its comments name.
TEST(DynamicsConfig, SampleConfigurationFollowsTheSlotNames) {
    std::ifstream in(std::string(VYK_FIXTURES_DIR) + "/../../data/run/Data/Dynamics/Dynamics.ddf");
    ASSERT_TRUE(in.good());
    std::ostringstream text;
    text << in.rdbuf();
    VykScript::DynamicsDataScript script;
    ASSERT_TRUE(script.parse(text.str()));
    const auto data = script.getDynamicsData();
    ASSERT_TRUE(data);
    const DynamicsConfig config(*data);
    EXPECT_EQ(config.getSteeringMap(2), 1.0f) << "identity steering map";
    EXPECT_EQ(config.getSteeringMap(3), 0.05f);
    EXPECT_EQ(config.getCorneringDrag(), 0.5f);
    EXPECT_EQ(config.getVerticalSpeedLimit(), 20.0f);
    EXPECT_FALSE(config.getDeveloperSwitch());
    EXPECT_TRUE(config.getDraftingEnabled());
}

TEST(WheelOrder, ConversionsFollowTheOrderTable) {
    using namespace VykDynamics;
    struct Row { WheelIndex wheel; int code; int line; int game; int data; };
    const Row rows[] = {
        {WheelIndex::RightFront, 6, 1, 2, 1},
        {WheelIndex::LeftFront, 5, 0, 0, 0},
        {WheelIndex::RightRear, 10, 3, 3, 3},
        {WheelIndex::LeftRear, 9, 2, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toInt(row.wheel));
        EXPECT_EQ(static_cast<int>(toPositionCode(row.wheel)), row.code);
        EXPECT_EQ(static_cast<int>(toLineTireIndex(row.wheel)), row.line);
        EXPECT_EQ(static_cast<int>(toGameTireOrder(row.wheel)), row.game);
        EXPECT_EQ(static_cast<int>(toTireDataOrder(row.wheel)), row.data);
        WheelIndex back = WheelIndex::RightFront;
        ASSERT_TRUE(fromPositionCode(row.code, back));
        EXPECT_EQ(back, row.wheel);
    }
    WheelIndex unused = WheelIndex::RightFront;
    for (int bad : {0, 3, 7, 12, 15, 21, -1})
        EXPECT_FALSE(fromPositionCode(bad, unused)) << bad;
}
