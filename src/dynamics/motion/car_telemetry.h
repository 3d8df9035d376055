#pragma once
// The car motion's telemetry loggers: which loggers a car gets (the user logger for the local
// human's car, the friction-circle logger when the dynamics configuration asks for it), their
// channel sets by car class, the values fed to them after every integration sub-step, and the
// files written at the end.
//
//   logger            file                                   sample period
//   user              logs\TM_User.TMF (the game car's name)  0.025 s (0.01 s at high rate)
//   friction circle   .\logs\TM_FC_<n>.TMF                    every sub-step
//
// n is a process-wide counter from 101, advanced once by each car motion that has loggers when
// it ends. The user logger's file can be written on request (the hand-off to the tool suite);
// the teardown then writes it no more. Teardown never throws: a logger's failure is reported
// and the next logger still written.
//
// Car class (every set-up): the engine's maximum torque T > 1000 lb·ft top fuel (2), > 600 pro
// stock (1), else generic (0). Channel sets: generic user 22 channels; top fuel 63 (full) or 23
// (reduced); pro stock 50 or 49; friction circle 51. The user logger takes the full variant at
// high rate. Units in: ft, s, lb, rad, rpm; the channels' scales convert for the file.

#include <cstdint>
#include <string>
#include <vector>

namespace VykTelemetry {
class KorvexFileDataLogger;
class DataLogger;
} // namespace VykTelemetry
namespace VykTime {
class Clock;
}

namespace VykDynamics {

class Car;
class DynamicsConfig;

namespace MotionModels {

// One logger of the car motion with its key and the keys of its channels in declaration order.
struct TMLogger {
    VykTelemetry::KorvexFileDataLogger* logger = nullptr;  // owned; null when absent
    std::int32_t key = 0;
    std::vector<std::int32_t> channelKeys;
};

// The car motion's values a sample reads besides the car's own state.
struct CarTelemetryInputs {
    float time = 0.0f;          // s
    float longAccel = 0.0f;     // ft/s², along the direction of travel
    float latAccel = 0.0f;      // ft/s², across it, positive to the right
    float pathTurnRate = 0.0f;  // rad/s
};

class CarTelemetry {
public:
    static constexpr int kTopFuelFullChannels = 63;
    static constexpr int kMaxSetChannels = 65;  // rows of the largest table
    static constexpr const char* kUserPrefix = "TM_User_";
    static constexpr const char* kDevPrefix = "TM_Dev_";
    static constexpr const char* kCpuPrefix = "TM_Cpu_";
    static constexpr const char* kDutyCyclePrefix = "TM_DC_";
    static constexpr const char* kFrictionCirclePrefix = "TM_FC_";

    explicit CarTelemetry(Car* car);
    ~CarTelemetry();
    CarTelemetry(const CarTelemetry&) = delete;
    CarTelemetry& operator=(const CarTelemetry&) = delete;

    // Creates the loggers the configuration and the game car ask for; integrationStep (s) is
    // the car motion's sub-step, at which the friction-circle logger samples.
    void setUp(const DynamicsConfig& config, float integrationStep);
    // After each integration sub-step.
    void update(const CarTelemetryInputs& inputs);
    // Writes the user logger's file now (saving stops); false when there is no user logger, it
    // was written already, or the file could not be written (logged once). The teardown skips
    // it afterwards.
    bool writeUserRun();
    // Stops, writes and destroys every logger; never throws.
    void tearDown();

    // Channel sets (set-up and update per record).
    void _setupUserTM(TMLogger& record);
    void _setupDevTM(TMLogger& record, bool full);
    void _updateUserTM(TMLogger& record);
    void _updateDevTM(TMLogger& record, bool full);
    void _setupDevTM_DragTopFuel(TMLogger& record, bool full);
    void _updateDevTM_DragTopFuel(TMLogger& record, bool full);
    void _setupDevTM_DragProStock(TMLogger& record, bool full);
    void _updateDevTM_DragProStock(TMLogger& record, bool full);
    void _setupFrictionCircleTM();
    void _updateFrictionCircleTM();
    int _writeLoggerRunHeader(VykTelemetry::DataLogger* logger);

    TMLogger& userLogger() { return _userTM; }
    TMLogger& frictionCircleLogger() { return _frictionCircleTM; }
    std::int32_t getDevClass() const { return _devClass; }
    bool isHighRate() const { return _highRateUserTM; }
    // The car class of the engine's maximum torque (lb·ft).
    static std::int32_t classOfTorque(float maximumTorque);
    // A channel the user logger of a car class may record (either variant), as the tool suite's
    // configurations describe it.
    struct ChannelInfo {
        std::string name;
        float scale;
        float min;
        float max;
    };
    // The channels of class 0 (generic), 1 (pro stock) or 2 (top fuel), each name once, in table
    // order.
    static std::vector<ChannelInfo> userChannels(std::int32_t carClass);
    // The file a logger is written to; the user file when isUser and the game car names one.
    std::string fileName(bool isUser, const char* prefix, int number) const;
    // Test hook: the next teardown with loggers writes number + 1.
    static void setFileCounterForTest(int number);
    static int getFileCounter();

    CarTelemetryInputs inputs;  // the values of the sample being taken

    // The values a sample of each set takes from the current state, one per row of the set's
    // table (the top-fuel table holds both variants: 65 rows).
    void gatherUser(float* values) const;
    void gatherTopFuel(float* values) const;
    void gatherProStock(float* values) const;
    void gatherFrictionCircle(float* values) const;

private:
    std::int32_t findClass() const;
    void sample(TMLogger& record);
    void tearDownRecord(TMLogger& record, bool isUser, const char* prefix, int number);

    Car* _car;
    TMLogger _userTM;
    TMLogger _devTM;
    std::int32_t _devClass = 0;
    bool _highRateUserTM = false;
    TMLogger _cpuTM;
    TMLogger _dutyCycleTM;
    TMLogger _frictionCircleTM;
    bool _userWritten = false;
    bool _userWriteFailed = false;  // the user file could not be written (logged then)
    bool _failureReported = false;
};

} // namespace MotionModels
} // namespace VykDynamics
