#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/wheel_order.h"
#include "dynamics/support/thrown_text.h"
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

// Every value of the shipped configuration that the simulation reads is written by the file
// itself (a value the file leaves out reads 0, which would silently turn an integration
// frequency into "no sub-step" or the user telemetry off) and lies in the range the reader
// can use. A block's keys are looked for inside that block.
TEST(DynamicsConfig, ShippedFileWritesEveryValueTheSimulationReads) {
    std::ifstream in(std::string(VYK_FIXTURES_DIR) + "/../../data/run/Data/Dynamics/Dynamics.ddf");
    ASSERT_TRUE(in.good());
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    VykScript::DynamicsDataScript script;
    bool parsedWell = false;
    ASSERT_EQ(VykDynamicsTest::thrownText([&] { parsedWell = script.parse(text); }), "(nothing thrown)");
    ASSERT_TRUE(parsedWell);
    const auto parsed = script.getDynamicsData();
    ASSERT_TRUE(parsed);
    const VykScript::DynamicsData& d = *parsed;

    // The text of "<name> = { ... }", or the whole file for the top level.
    const auto blockOf = [&](const std::string& name) {
        if (name.empty())
            return text;
        const std::size_t open = text.find(name + " = {");
        if (open == std::string::npos)
            return std::string();
        return text.substr(open, text.find('}', open) - open);
    };
    // A statement "key = value" at the start of a line of the block.
    const auto writes = [](const std::string& block, const std::string& key) {
        for (std::size_t at = block.find(key); at != std::string::npos; at = block.find(key, at + 1)) {
            const std::size_t lineStart = block.find_last_not_of(" \t", at == 0 ? 0 : at - 1);
            const bool startsLine = at == 0 || lineStart == std::string::npos || block[lineStart] == '\n';
            const std::size_t eq = block.find_first_not_of(" \t", at + key.size());
            if (startsLine && eq != std::string::npos && block[eq] == '=')
                return true;
        }
        return false;
    };
    struct Row {
        const char* block;  // "" for the top level
        const char* key;
        double value;
        double low, high;  // the range the reader can use
    };
    const Row rows[] = {
        // Sub-steps of the car motion (1 / frequency s) and of the simple and towed motions: at
        // least one a tick, and longer than the shortest step the motions take (0.00001 s).
        {"PlayerModel", "TargetIntegrationFrequency", d.playerModel.targetIntegrationFrequency, 60, 10000},
        {"AIModel", "TargetIntegrationFrequency", d.aiModel.targetIntegrationFrequency, 60, 10000},
        {"PlayerModel", "TransmissionType", double(d.playerModel.transmissionType), 0, 3},
        {"PlayerModel", "ResetGear", double(d.playerModel.resetGear), 0, 7},
        // Friction factors: -1 and above override the tire's friction up to 1.
        {"PlayerModel", "FrontFrictionCircleType", d.playerModel.frontFrictionCircleType, -2, 1},
        {"PlayerModel", "RearFrictionCircleType", d.playerModel.rearFrictionCircleType, -2, 1},
        {"PlayerModel", "AntiStallEnable", double(d.playerModel.antiStallEnable), 0, 1},
        {"AIModel", "lateralG", d.aiModel.lateralG, 0.1, 3},
        {"AIModel", "brakingG", d.aiModel.brakingG, 0.1, 3},
        // A held-up car never leaves its height: off for racing, as is the drop test.
        {"", "HoldUpEnable", double(d.holdUpEnable), 0, 0},
        {"", "DropHeight", d.dropHeight, 0, 0},
        {"", "DropRoll", d.dropRoll, 0, 0},
        {"", "DropPitch", d.dropPitch, 0, 0},
        {"", "ThermalModelEnable", double(d.thermalModelEnable), 0, 1},
        {"", "TireWearModelEnable", double(d.tireWearModelEnable), 0, 1},
        // The user logger writes the run the chart tool opens; the other two stay off.
        {"", "userTelemetryEnable", double(d.userTelemetryEnable), 1, 1},
        {"", "frictionCircleTelemetryEnable", double(d.frictionCircleTelemetryEnable), 0, 0},
        {"", "devTelemetryEnable", double(d.devTelemetryEnable), 0, 0},
        {"TestSupport", "TestCase", double(d.testCase), 0, 0},
        {"", "addDownforce", d.addDownforce, 0, 500},
        {"", "addDamping2", d.addDamping[2], 0.1, 10},
        {"", "addDamping3", d.addDamping[3], 0, 1},
        {"", "addDamping4", d.addDamping[4], 0, 2},
        {"", "addDamping14", d.addDamping[14], 0, 5},
        {"", "steeringLinearity16", d.steeringLinearity[16], 1, 100},
        {"", "int0", double(d.intValues[0]), 0, 0},
        {"", "int2", double(d.intValues[2]), 0, 255},
        {"", "int3", double(d.intValues[3]), 0, 1},
        {"", "int4", double(d.intValues[4]), 0, 1},
        {"", "int5", double(d.intValues[5]), 0, 0},
        {"", "int6", double(d.intValues[6]), 0, 1},
        {"", "int7", double(d.intValues[7]), 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.block) + " " + row.key);
        EXPECT_TRUE(writes(blockOf(row.block), row.key)) << "not written by the file";
        EXPECT_GE(row.value, row.low);
        EXPECT_LE(row.value, row.high);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(writes(text, "addDamping" + std::to_string(i))) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(writes(text, "steeringLinearity" + std::to_string(i))) << i;
}
