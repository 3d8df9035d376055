/*
 * Keeps one process-wide instance holding two lists of raw pointers, which update walks in
 * registration order. The instance must be created before getSingletonPtr is called, and whatever
 * is registered must outlive its entry, since update dereferences the stored pointers unchecked.
 */
#include "telemetry/telemetry_subsystem.h"

#include "core/error.h"
#include "core/time/timer.h"
#include "telemetry/data_logger.h"

#include <algorithm>

namespace VykTelemetry {

namespace {

constexpr const char* kSubsystemClass = "TelemetrySubsystem";
TelemetrySubsystem* g_instance = nullptr;

} // namespace

void TelemetrySubsystem::createSingleton() {
    if (g_instance != nullptr)
        throw VykError::Error("Telemetry subsystem singleton already exists", kSubsystemClass, "createSingleton");
    g_instance = new TelemetrySubsystem();
}

void TelemetrySubsystem::destroySingleton() {
    delete g_instance;
    // Cleared so that exists turns false and createSingleton can succeed again.
    g_instance = nullptr;
}

TelemetrySubsystem* TelemetrySubsystem::getSingletonPtr() {
    if (g_instance == nullptr)
        throw VykError::Error("Telemetry subsystem singleton does not exist", kSubsystemClass, "getSingletonPtr");
    return g_instance;
}

bool TelemetrySubsystem::exists() { return g_instance != nullptr; }

int TelemetrySubsystem::registerDataSensor(DataSensorBase* sensor, VykTime::Timer* timer) {
    if (timer == nullptr)
        throw VykError::Error("Timer pointer must be non-null", kSubsystemClass, "registerDataSensor");
    _sensors.push_back({sensor, timer});
    // A count, not a handle: add A and B (2), remove A, add C, and the answer is 2 again.
    return static_cast<int>(_sensors.size());
}

void TelemetrySubsystem::unregisterDataSensor(DataSensorBase* sensor) {
    std::erase_if(_sensors, [&](const SensorEntry& entry) { return entry.sensor == sensor; });
}

void TelemetrySubsystem::registerDataLogger(DataLogger* logger, VykTime::Timer* timer, int key) {
    if (timer == nullptr)
        throw VykError::Error("Timer pointer must be non-null", kSubsystemClass, "registerDataLogger");
    // Duplicates are kept, so a logger added under keys 1 and 2 is updated twice a tick.
    _loggers.push_back({logger, timer, key});
}

void TelemetrySubsystem::unregisterDataLogger(DataLogger* logger) {
    std::erase_if(_loggers, [&](const LoggerEntry& entry) { return entry.logger == logger; });
}

void TelemetrySubsystem::update(bool /*repaintOnly*/) {
    // An update must not register or unregister sensors, as that would invalidate this loop's
    // iterators. A throw here skips the remaining sensors and every logger.
    for (const SensorEntry& entry : _sensors)
        entry.sensor->update(entry.timer->getElapsed());
    for (const LoggerEntry& entry : _loggers)
        entry.logger->update(entry.key, entry.timer->getElapsed());
}

} // namespace VykTelemetry
