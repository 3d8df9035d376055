// The telemetry subsystem's registries and the data sensor template.
#include "core/time/timer.h"
#include "telemetry/channel_parameters.h"
#include "telemetry/data_sensor.h"
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry/telemetry_subsystem.h"
#include "telemetry_test_local.h"

using namespace VykTelemetry;
using namespace VykTelemetryTest;

namespace {

// Drives the telemetry singleton with hand-advanced timers and checks what reaches the registered
// sensors and loggers. The recording doubles append to one shared journal, so call order and time
// values can be compared as plain text. The fixture creates the singleton before a test and
// destroys it afterwards. The last test replaces the doubles with a real sensor and file logger:
// the sensor reads a Car through member functions, and the logger then stores those values as one
// sample per tick.
class TestTimer final : public VykTime::Timer {
public:
    TestTimer() : Timer(kPlainTimer) {}
    ~TestTimer() override = default;
};

// Records every update, in order, into one shared journal.
class RecordingLogger final : public DataLogger {
public:
    // Keeps a reference to the journal and the bare name pointer, so both must outlive the logger.
    // The tests pass a local vector declared earlier and string literals.
    RecordingLogger(std::vector<std::string>& journal, const char* name) : DataLogger(0), _journal(journal), _name(name) {}
    // std::to_string prints six decimals, so key 7 at time 0.5 from "logA" becomes "logA 7
    // 0.500000".
    void update(int key, float time) override { _journal.push_back(std::string(_name) + " " + std::to_string(key) + " " + std::to_string(time)); }
    void startDataSet(const std::string&, int) override {}
    void addTag(const std::string&, const std::string&) override {}

private:
    std::vector<std::string>& _journal;
    const char* _name;
};

class RecordingSensor final : public DataSensorBase {
public:
    RecordingSensor(std::vector<std::string>& journal, const char* name) : _journal(journal), _name(name) {}
    void update(float time) override { _journal.push_back(std::string(_name) + " " + std::to_string(time)); }

private:
    std::vector<std::string>& _journal;
    const char* _name;
};

struct Car {
    float speed() const { return speedValue; }
    float rpm() const { return rpmValue; }
    float speedValue = 0.0f;  // ft/s
    float rpmValue = 0.0f;    // rev/min
};

// Creation is refused while a singleton exists, so TearDown has to destroy it or the next test's
// SetUp would throw.
struct Subsystem : ::testing::Test {
    void SetUp() override { TelemetrySubsystem::createSingleton(); }
    void TearDown() override { TelemetrySubsystem::destroySingleton(); }
    TelemetrySubsystem& telemetry() { return *TelemetrySubsystem::getSingletonPtr(); }
};

} // namespace

TEST_F(Subsystem, SensorsBeforeLoggersInRegistrationOrder) {
    std::vector<std::string> journal;
    telemetry().update(false);  // empty registries: nothing
    // The two timers end at different times, 0.5 and 2, so a journal entry shows which timer its
    // registration was given.
    TestTimer one, two;
    one.start();
    two.start();
    one.advance(0.5f);
    two.advance(2.0f);
    RecordingLogger a(journal, "logA"), b(journal, "logB");
    RecordingSensor s(journal, "sensor");
    telemetry().registerDataLogger(&a, &one, 7);
    telemetry().registerDataLogger(&b, &two, 8);
    // The same logger may be registered again with another timer and key. It is then updated once
    // per registration, here as 7 at 0.5 and as 9 at 2.
    telemetry().registerDataLogger(&a, &two, 9);
    EXPECT_EQ(telemetry().registerDataSensor(&s, &two), 1);
    telemetry().update(false);
    // The sensor was registered last yet comes first, so the order between the two registries is
    // fixed and registration order counts within the loggers.
    EXPECT_EQ(journal, (std::vector<std::string>{"sensor 2.000000", "logA 7 0.500000", "logB 8 2.000000",
                                                 "logA 9 2.000000"}));
    journal.clear();
    telemetry().unregisterDataLogger(&a);  // both registrations go
    telemetry().unregisterDataSensor(&s);
    telemetry().update(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"logB 8 2.000000"}));
}

TEST_F(Subsystem, Refusals) {
    const char* cls = "TelemetrySubsystem";
    std::vector<std::string> journal;
    RecordingLogger logger(journal, "l");
    RecordingSensor sensor(journal, "s");
    expectError([&] { telemetry().registerDataSensor(&sensor, nullptr); }, "Timer pointer must be non-null", cls,
                "registerDataSensor");
    expectError([&] { telemetry().registerDataLogger(&logger, nullptr, 1); }, "Timer pointer must be non-null", cls,
                "registerDataLogger");
    expectError([] { TelemetrySubsystem::createSingleton(); }, "Telemetry subsystem singleton already exists", cls,
                "createSingleton");
    // Removes the fixture's singleton to reach the error of getSingletonPtr. It is created again
    // below because TearDown destroys one.
    TelemetrySubsystem::destroySingleton();
    expectError([] { TelemetrySubsystem::getSingletonPtr(); }, "Telemetry subsystem singleton does not exist", cls,
                "getSingletonPtr");
    TelemetrySubsystem::createSingleton();

    // Default construction binds neither logger nor observee, and a channel needs both.
    DataSensor<Car> unbound;
    expectError([&] { unbound.addFloatDataChannel("speed", &Car::speed, nullptr); },
                "Data sensor must have associated logger and observee before channels may be added",
                "DataSensor<TYPE>", "addFloatDataChannel");
}

// A sensor feeds its accessors into a file logger, which samples them in the same tick.
TEST_F(Subsystem, SensorFeedsFileLoggerInTheSameTick) {
    constexpr int key = 321;
    KorvexFileDataLogger logger("n", "", 4096, 4096, 0.01f, key);
    Car car;
    DataSensor<Car> sensor(&logger, &car);
    const KorvexChannelParameters quantised(2.0f, 1.0f, 0.0f, 400.0f, false);
    sensor.addFloatDataChannel("speed", &Car::speed, &quantised);
    sensor.addFloatDataChannel("rpm", &Car::rpm, nullptr);
    ASSERT_EQ(sensor.getChannelCount(), 2);
    EXPECT_EQ(sensor.getChannel(1).index, 1);
    // The sensor keeps the channel key its logger handed out.
    EXPECT_EQ(sensor.getChannel(1).channelKey, logger.getChannel(1).channelKey);
    logger.saveOn(1, 0, 0, 0, key);
    TestTimer timer;
    timer.start();
    telemetry().registerDataSensor(&sensor, &timer);
    telemetry().registerDataLogger(&logger, &timer, key);
    for (int tick = 1; tick <= 3; ++tick) {
        car.speedValue = 100.0f * static_cast<float>(tick);
        car.rpmValue = 0.25f * static_cast<float>(tick);
        timer.advance(0.01f);
        telemetry().update(false);
    }
    // Sensors run before loggers, so sample 2 holds the values of tick 3, 300 and 0.75. In the
    // opposite order it would hold those of tick 2, 200 and 0.5.
    ASSERT_EQ(logger.getFile()->getSampleCount(), 3);
    float sample[64];
    logger.getFile()->getSample(2, sample);
    // The tolerance is one step of a 2-byte scale over 0 to 400, about 0.0061. The rpm channel has
    // no parameters and must come back exactly.
    EXPECT_NEAR(sample[0], 300.0f, 400.0f / 65535.0f);
    EXPECT_EQ(sample[1], 0.75f);
}
