// The car motion's loggers: which loggers a car gets, their channel sets by class, the values
// of a sample, the files written at the end and the hand-off's early write.

#include "car_motions_local.h"
#include "core/error.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car_telemetry.h"
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry/korvex_hand_off.h"
#include "telemetry/tm_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using VykCarMotionTest::CarRig;
using VykDynamics::DynamicsConfig;
using VykDynamics::MotionModels::CarTelemetry;
using VykDynamics::MotionModels::TMLogger;
using VykTelemetry::KorvexFileDataLogger;
namespace fs = std::filesystem;

constexpr float kPi = 3.14159265f;

// A working folder of its own, so the logs folder the loggers write is the test's.
class TelemetryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = fs::current_path();
        _folder = fs::temp_directory_path() / ("vyk_car_telemetry_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        fs::current_path(_folder);
        CarTelemetry::setFileCounterForTest(100);
    }
    void TearDown() override {
        VykTelemetry::setUserRunWriter(nullptr);
        fs::current_path(_previous);
        fs::remove_all(_folder);
    }
    static DynamicsConfig config(int user, int frictionCircle, int developer) {
        VykScript::DynamicsData data;
        data.userTelemetryEnable = user;
        data.frictionCircleTelemetryEnable = frictionCircle;
        data.devTelemetryEnable = developer;
        return DynamicsConfig(data);
    }
    static void setMaximumTorque(CarRig& rig, float torque) {
        VykDynamics::VehicleSubSystems::EngineTorqueModel::Curve curve;
        curve.maximumTorque = torque;
        rig.line.engine.getTorqueModel().setup(curve, false);
    }
    static std::vector<std::string> names(const TMLogger& record) {
        std::vector<std::string> out;
        for (int i = 0; i < record.logger->getChannelCount(); ++i)
            out.emplace_back(record.logger->getChannel(i).name);
        return out;
    }
    static int indexOf(const TMLogger& record, const std::string& name) {
        const std::vector<std::string> all = names(record);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == name)
                return int(i);
        return -1;
    }
    // Whether the logs folder holds the file, both names matched without regard to case as the
    // game's file layer matches them.
    static bool logExists(const std::string& name) {
        const auto lower = [](std::string text) {
            for (char& c : text)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        for (const auto& folder : fs::directory_iterator("."))
            if (folder.is_directory() && lower(folder.path().filename().string()) == "logs")
                for (const auto& file : fs::directory_iterator(folder.path()))
                    if (lower(file.path().filename().string()) == lower(name))
                        return true;
        return false;
    }
    static void removeLog(const std::string& name) {
        const auto lower = [](std::string text) {
            for (char& c : text)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        for (const auto& folder : fs::directory_iterator("."))
            for (const auto& file : fs::directory_iterator(folder.path()))
                if (lower(file.path().filename().string()) == lower(name))
                    fs::remove(file.path());
    }
    fs::path _folder;
    fs::path _previous;
};

TEST(CarTelemetryClass, MaximumTorqueChoosesTheChannelSet) {
    const struct {
        float torque;
        int expected;
    } rows[] = {{450.0f, 0}, {600.0f, 0}, {600.5f, 1}, {1000.0f, 1}, {1000.5f, 2}, {5000.0f, 2}};
    for (const auto& row : rows)
        EXPECT_EQ(CarTelemetry::classOfTorque(row.torque), row.expected) << row.torque;
}

TEST_F(TelemetryFolder, OnlyTheCarThatNamesAFileGetsAUserLogger) {
    {
        CarRig human;
        human.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
        CarTelemetry telemetry(&human.car);
        telemetry.setUp(config(1, 0, 0), 1.0f / 600.0f);
        ASSERT_NE(telemetry.userLogger().logger, nullptr);
        EXPECT_EQ(telemetry.frictionCircleLogger().logger, nullptr);
    }
    {
        CarRig ai;  // the race gives every other car empty names
        CarTelemetry telemetry(&ai.car);
        telemetry.setUp(config(1, 1, 0), 1.0f / 600.0f);
        EXPECT_EQ(telemetry.userLogger().logger, nullptr);
        EXPECT_NE(telemetry.frictionCircleLogger().logger, nullptr);
    }
}

TEST_F(TelemetryFolder, GenericUserSetDeclaresItsTwentyTwoChannelsAsTabled) {
    CarRig rig;
    rig.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(1, 0, 0), 1.0f / 600.0f);
    const TMLogger& user = telemetry.userLogger();
    EXPECT_EQ(telemetry.getDevClass(), 0);
    const std::vector<std::string> expected = {
        "EngineRPM", "Throttle", "Steering", "LongG", "LatG", "Speed", "Heading", "GearTM", "SuspPosLF", "SuspPosRF",
        "SuspPosLR", "SuspPosRR", "SuspRateLF", "SuspRateRF", "SuspRateLR", "SuspRateRR", "Distance", "PosEast",
        "PosNorth", "Brake", "Clutch", "FrameRate"};
    EXPECT_EQ(names(user), expected);
    ASSERT_EQ(user.channelKeys.size(), expected.size());
    // A few rows field by field: bytes, scale, range, interpolation.
    const struct {
        int index;
        int bytes;
        float scale, min, max;
    } rows[] = {{3, 1, 1.0f / 32.174f, -3.0f, 1.5f}, {5, 2, 0.681818f, 0.0f, 200.0f},
                {6, 2, 180.0f / kPi, -180.0f, 180.0f}, {12, 1, 12.0f, -20.0f, 20.0f}, {21, 1, 1.0f, 0.0f, 63.75f}};
    for (const auto& row : rows) {
        const KorvexFileDataLogger::ChannelRecord& channel = user.logger->getChannel(row.index);
        EXPECT_EQ(channel.numBytes, row.bytes) << row.index;
        EXPECT_NEAR(channel.scale, row.scale, 1e-4f) << row.index;
        EXPECT_EQ(channel.min, row.min) << row.index;
        EXPECT_EQ(channel.max, row.max) << row.index;
        EXPECT_FALSE(channel.interpolate);
    }
    telemetry.tearDown();
}

TEST_F(TelemetryFolder, ClassSetsHaveTheirVariantsChannelCountsAndIndices) {
    const struct {
        float torque;
        int developer;  // raises the user logger to the full variant
        int channels;
        const char* name;
        int index;
    } rows[] = {
        {1200.0f, 1, 63, "AutoClutch", 5}, {1200.0f, 1, 63, "FuelFlow", 12}, {1200.0f, 0, 23, "AutoClutch", 5},
        {1200.0f, 0, 23, "FuelFlow", 6},   {1200.0f, 0, 23, "CylTemp8", 22}, {800.0f, 1, 50, "ClutchSlip", 17},
        {800.0f, 0, 49, "ClutchSlip", 16}, {800.0f, 0, 49, "LF_HAG", -1},    {800.0f, 1, 50, "XTaccCmd", 49},
    };
    for (const auto& row : rows) {
        CarRig rig;
        setMaximumTorque(rig, row.torque);
        rig.game.setLoggerFileNames("TM_User.tmf", "TopFuel", false);
        CarTelemetry telemetry(&rig.car);
        telemetry.setUp(config(1, 0, row.developer), 1.0f / 600.0f);
        EXPECT_EQ(telemetry.getDevClass(), row.torque > 1000.0f ? 2 : 1);
        EXPECT_EQ(telemetry.userLogger().logger->getChannelCount(), row.channels) << row.torque << row.developer;
        EXPECT_EQ(indexOf(telemetry.userLogger(), row.name), row.index) << row.name;
        telemetry.tearDown();
    }
}

// Ranges the chart suite reads as the files have always carried them, though they fit the values
// poorly: the top-fuel clutch slip stored from 0 to 1 though it logs -1, the detonation and
// cylinder temperatures from 500 up, and the friction circle's body accelerations logged in g
// against ranges in ft/s².
TEST_F(TelemetryFolder, ChannelRangesStayAsTheChartSuiteReadsThem) {
    const struct {
        bool frictionCircle;
        const char* name;
        float min, max;
    } rows[] = {
        {false, "ClutchSlip", 0.0f, 1.0f},     {false, "TempDeton", 500.0f, 1000.0f},
        {false, "CylTemp1", 500.0f, 2000.0f},  {true, "AccelYB", -96.522f, 64.348f},
        {true, "AccelXB", -96.522f, 96.522f},
    };
    CarRig rig;
    setMaximumTorque(rig, 1200.0f);
    rig.game.setLoggerFileNames("TM_User.tmf", "TopFuel", false);
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(1, 1, 1), 1.0f / 600.0f);
    for (const auto& row : rows) {
        const TMLogger& logger = row.frictionCircle ? telemetry.frictionCircleLogger() : telemetry.userLogger();
        const int index = indexOf(logger, row.name);
        ASSERT_GE(index, 0) << row.name;
        EXPECT_EQ(logger.logger->getChannel(index).min, row.min) << row.name;
        EXPECT_EQ(logger.logger->getChannel(index).max, row.max) << row.name;
    }
    telemetry.tearDown();
}

TEST_F(TelemetryFolder, FrictionCircleSetHasFiftyOneChannelsAndOnlyNIsThreeBytes) {
    CarRig rig;
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(0, 1, 0), 1.0f / 600.0f);
    const TMLogger& circle = telemetry.frictionCircleLogger();
    ASSERT_EQ(circle.logger->getChannelCount(), 51);
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(circle.logger->getChannel(i).numBytes == 3, std::string(circle.logger->getChannel(i).name) == "N") << i;
    EXPECT_EQ(indexOf(circle, "LF_Delta"), 11);
    EXPECT_EQ(indexOf(circle, "RR_Fy"), 50);
    EXPECT_NEAR(circle.logger->getChannel(2).max, kPi, 1e-6f);
    telemetry.tearDown();
}

// The friction-circle file said it was sampled every 33 ms while it took a sample every
// sub-step; its header now carries the sub-step it is sampled at.
TEST_F(TelemetryFolder, FrictionCircleFileStatesTheSubStepItIsSampledAt) {
    CarRig rig;
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(0, 1, 0), 0.005f);
    ASSERT_NE(telemetry.frictionCircleLogger().logger->getFile(), nullptr);
    EXPECT_EQ(telemetry.frictionCircleLogger().logger->getFile()->getSamplePeriodMs(), 5);
    telemetry.tearDown();
}

TEST_F(TelemetryFolder, UserSetValuesFollowTheHeadingCrossTrackAndDistanceRules) {
    CarRig rig;
    CarTelemetry telemetry(&rig.car);
    float values[CarTelemetry::kMaxSetChannels];
    // Standing, yawed 0.3 rad to the right: heading is −yaw; east position 20: cross-track 5.
    VykMath::Matrix3x3 yawed;
    yawed.setRotationZ(-0.3f);
    rig.car.pose().assign(yawed);
    rig.car.pose().row(3)[0] = 20.0f;
    rig.car.pose().row(3)[1] = 100.0f;
    rig.game.setDistanceOffset(2.5f);
    telemetry.gatherUser(values);
    EXPECT_NEAR(values[6], 0.3f, 1e-5f);    // heading
    EXPECT_NEAR(values[17], 5.0f, 1e-5f);   // PosEast
    EXPECT_NEAR(values[16], 102.5f, 1e-4f); // Distance
    EXPECT_EQ(values[18], values[16]);       // PosNorth carries the distance too
    // At exactly 15 ft/s the course of the velocity.
    rig.car.worldVelocity()[0] = 15.0f * std::sin(0.2f);
    rig.car.worldVelocity()[1] = 15.0f * std::cos(0.2f);
    rig.car.pose().row(3)[0] = -20.0f;
    telemetry.gatherUser(values);
    EXPECT_NEAR(values[6], 0.2f, 1e-5f);
    EXPECT_NEAR(values[17], -5.0f, 1e-5f);
    rig.car.pose().row(3)[0] = 0.0f;
    telemetry.gatherUser(values);
    EXPECT_NEAR(values[17], 15.0f, 1e-5f);
}

// The nitro set's speed is the car's: the full variant's "Speed" is the body's, the reduced
// variant's is the front wheel's rolling speed, and a front wheel rolling freely at the car's
// speed logs that same speed. (The front wheel's reading, scaled by a further 0.9164, charted a
// top-fuel car 9 % under its trap speed.)
TEST_F(TelemetryFolder, NitroSetLogsTheCarsSpeedInBothVariants) {
    CarRig rig(true, true);
    CarTelemetry telemetry(&rig.car);
    float values[CarTelemetry::kMaxSetChannels];
    constexpr float kSpeed = 470.0f;  // ft/s, a top-fuel car at its finish
    auto& front = rig.line.wheels[int(VykDynamics::WheelIndex::LeftFront)];
    front._tire.rollingRadius = 1.2f;
    front._spinRate = kSpeed / 1.2f;
    rig.car.worldVelocity()[1] = kSpeed;
    telemetry.gatherTopFuel(values);
    EXPECT_NEAR(values[17], kSpeed, 1e-3f);  // full: the body's speed
    EXPECT_NEAR(values[18], kSpeed, 1e-2f);  // reduced: the front wheel's rolling speed
}

TEST_F(TelemetryFolder, ProStockSetLogsMissingWheelieBarAndNoFrontBrakeAsTabled) {
    CarRig rig;
    setMaximumTorque(rig, 800.0f);
    CarTelemetry telemetry(&rig.car);
    float values[CarTelemetry::kMaxSetChannels];
    rig.line.brakes.pedal = 0.4f;
    rig.car.pose().row(3)[0] = 12.0f;
    telemetry.gatherProStock(values);
    EXPECT_EQ(values[12], 0.4f);             // RearBrake
    EXPECT_EQ(values[13], values[12]);       // FrontBrake: no separate front brake
    EXPECT_NEAR(values[11], -3.0f, 1e-5f);   // CrossTrack at x = 12
    EXPECT_EQ(values[37], 0.0f);             // WBar_Fn
    EXPECT_EQ(values[38], 99.0f);            // WBar_ZW
    for (const int constant : {39, 41, 44, 45, 48, 49})
        EXPECT_EQ(values[constant], 0.0f) << constant;
}

// A tire with no load has no friction limit; its fraction of the limit was 0/0.
TEST_F(TelemetryFolder, UnloadedTireLogsZeroFractionOfItsLimit) {
    CarRig rig;
    CarTelemetry telemetry(&rig.car);
    float values[CarTelemetry::kMaxSetChannels];
    for (auto& wheel : rig.line.wheels) {
        wheel._tire.fz = 0.0f;
        wheel._tire.fy = 10.0f;
        wheel._tire.lateralCoefficient = 1.2f;
    }
    telemetry.gatherFrictionCircle(values);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(values[11 + 10 * k + 7], 0.0f) << k;
        EXPECT_TRUE(std::isfinite(values[11 + 10 * k + 7]));
    }
    // A loaded rear tire: limit µ·Fn and the fraction of it in use.
    rig.line.wheels[int(VykDynamics::WheelIndex::LeftRear)]._tire.fz = 1000.0f;
    telemetry.gatherFrictionCircle(values);
    EXPECT_NEAR(values[11 + 20 + 5], 1200.0f, 1e-3f);
    EXPECT_NEAR(values[11 + 20 + 7], 10.0f / 1200.0f, 1e-6f);
}

TEST_F(TelemetryFolder, FilesAreNumberedPerCarMotionWithLoggers) {
    {
        CarRig rig;
        rig.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
        CarTelemetry telemetry(&rig.car);
        telemetry.setUp(config(1, 1, 0), 1.0f / 600.0f);
        telemetry.update({0.01f, 0.0f, 0.0f, 0.0f});
        telemetry.tearDown();
    }
    EXPECT_TRUE(logExists("TM_User.TMF"));
    EXPECT_TRUE(logExists("TM_FC_101.TMF"));
    {
        CarRig rig;  // no loggers: no number used
        CarTelemetry telemetry(&rig.car);
        telemetry.setUp(config(1, 0, 0), 1.0f / 600.0f);
        telemetry.tearDown();
    }
    EXPECT_EQ(CarTelemetry::getFileCounter(), 101);
    {
        CarRig rig;
        rig.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
        CarTelemetry telemetry(&rig.car);
        telemetry.setUp(config(1, 0, 0), 1.0f / 600.0f);
        rig.game.setLoggerFileNames("", "", false);  // the name cleared before the end
        telemetry.tearDown();
    }
    EXPECT_TRUE(logExists("TM_User_102.TMF"));
}

// A name that reaches out of the logs folder is not used: the numbered file is written instead.
TEST_F(TelemetryFolder, FileNameWithAPathIsNotFollowed) {
    CarRig rig;
    CarTelemetry telemetry(&rig.car);
    for (const char* name : {"..\\escape.tmf", "/tmp/escape.tmf", "c:escape.tmf", ".."}) {
        rig.game.setLoggerFileNames(name, "ProStock", false);
        EXPECT_EQ(telemetry.fileName(true, CarTelemetry::kUserPrefix, 7), ".\\logs\\TM_User_7.TMF") << name;
    }
    rig.game.setLoggerFileNames("tm_user.TMF", "ProStock", false);
    EXPECT_EQ(telemetry.fileName(true, CarTelemetry::kUserPrefix, 7), VykTelemetry::kUserTelemetryFile);
}

// A logs path that cannot be written used to throw out of the car motion's destructor; the
// teardown reports it and still ends every logger.
TEST_F(TelemetryFolder, UnwritableLogsFolderDoesNotThrowOutOfTheTeardown) {
    { std::ofstream("logs") << "a file where the folder should be"; }
    CarRig rig;
    rig.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(1, 1, 0), 1.0f / 600.0f);
    telemetry.update({0.01f, 0.0f, 0.0f, 0.0f});
    EXPECT_NO_THROW(telemetry.tearDown());
    EXPECT_EQ(telemetry.userLogger().logger, nullptr);
    EXPECT_EQ(telemetry.frictionCircleLogger().logger, nullptr);
}

// The hand-off asks for the run just driven: the user file is written then, and the teardown
// does not write it again over whatever the player did since.
TEST_F(TelemetryFolder, UserRunWrittenOnRequestIsNotWrittenAgainAtTheEnd) {
    CarRig rig;
    rig.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(1, 0, 0), 1.0f / 600.0f);
    telemetry.update({0.05f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(telemetry.writeUserRun());
    EXPECT_TRUE(logExists("TM_User.TMF"));
    EXPECT_FALSE(telemetry.writeUserRun());
    removeLog("TM_User.TMF");
    telemetry.tearDown();
    EXPECT_FALSE(logExists("TM_User.TMF"));
}

// A user file that cannot be written (here a folder stands in its place) is logged once, naming
// the file, and the hand-off's writer answers that the run is not on the disk.
TEST_F(TelemetryFolder, AUserRunThatCannotBeWrittenIsLoggedOnceAndToldToTheHandOff) {
    CarRig rig;
    rig.game.setLoggerFileNames("TM_User.tmf", "ProStock", false);
    fs::create_directories(fs::path("logs") / "TM_User.tmf" / "in the way");
    CarTelemetry telemetry(&rig.car);
    telemetry.setUp(config(1, 0, 0), 1.0f / 600.0f);
    telemetry.update({0.05f, 0.0f, 0.0f, 0.0f});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(VykTelemetry::writeUserRun());
    EXPECT_FALSE(VykTelemetry::writeUserRun()) << "asked again, the run is still not on the disk";
    telemetry.tearDown();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("TM_User.tmf not written"), std::string::npos) << said;
    EXPECT_EQ(said.find("not written", said.find("not written") + 1), std::string::npos) << "logged once: " << said;
}

} // namespace
