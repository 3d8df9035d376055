#pragma once
// The telemetry subsystem: a singleton ticked once per frame (after the dynamics and collision
// passes, before the use cases) over two registries: data sensors, which sample values of an
// owner into a logger, and data loggers, which take samples. Each registration names the timer
// whose elapsed time (s) is the time base passed on every tick. Sensors of a tick are updated
// before its loggers, so a logger samples what its sensors delivered in the same tick.
//
// The registries own nothing; a registration lives until it is removed or the subsystem goes.
// In the game nothing registers: the car motions drive their own loggers. Errors are
// VykError::Error; errors of a sensor's or logger's update pass out unchanged. Main thread only.

#include "core/subsystem.h"

#include <vector>

namespace VykTime {
class Timer;
}

namespace VykTelemetry {

class DataLogger;

// What registerDataSensor takes: anything that samples its channels at a time.
class DataSensorBase {
public:
    virtual ~DataSensorBase() = default;
    virtual void update(float time) = 0;  // time in s
};

class TelemetrySubsystem : public VykApplication::Subsystem {
public:
    // Throws "Telemetry subsystem singleton already exists" when one exists.
    static void createSingleton();
    // Deletes the instance, if any.
    static void destroySingleton();
    // Throws "Telemetry subsystem singleton does not exist" when there is none.
    static TelemetrySubsystem* getSingletonPtr();
    static bool exists();

    ~TelemetrySubsystem() override = default;

    // Returns the number of sensors registered after adding; a null timer throws.
    int registerDataSensor(DataSensorBase* sensor, VykTime::Timer* timer);
    // Removes every registration of the sensor.
    void unregisterDataSensor(DataSensorBase* sensor);
    // A null timer throws. The logger is updated with key each tick.
    void registerDataLogger(DataLogger* logger, VykTime::Timer* timer, int key);
    // Removes every registration of the logger.
    void unregisterDataLogger(DataLogger* logger);

    // Every sensor in order, then every logger in order, each at its timer's elapsed time.
    void update(bool repaintOnly) override;

    int getSensorCount() const { return static_cast<int>(_sensors.size()); }
    int getLoggerCount() const { return static_cast<int>(_loggers.size()); }

private:
    TelemetrySubsystem() = default;

    struct SensorEntry {
        DataSensorBase* sensor;
        VykTime::Timer* timer;
    };
    struct LoggerEntry {
        DataLogger* logger;
        VykTime::Timer* timer;
        int key;
    };

    std::vector<SensorEntry> _sensors;
    std::vector<LoggerEntry> _loggers;
};

} // namespace VykTelemetry
