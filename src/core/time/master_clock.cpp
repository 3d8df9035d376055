#include "core/time/master_clock.h"

#include "core/error.h"
#include "core/subsystem_factory.h"
#include "core/time/master_clock_implementation.h"
#include "core/time/timer_factory.h"

namespace VykTime {

namespace {
MasterClock* g_masterClock = nullptr;
}

MasterClock::MasterClock() : Clock(kMasterClock) {
    registerInstance();
    try {
        VykApplication::SubsystemFactory::getSingletonPtr()->createMasterClockImplementation();
        _implementation = MasterClockImplementation::getSingletonPtr();
    } catch (...) {
        g_masterClock = nullptr;  // a clock that failed to exist must not stay registered
        throw;
    }
    _implementationFromFactory = true;
}

MasterClock::MasterClock(MasterClockImplementation& implementation) : Clock(kMasterClock) {
    registerInstance();
    _implementation = &implementation;
}

void MasterClock::registerInstance() {
    if (g_masterClock != nullptr)
        throw VykError::Error("Master clock singleton already exist", "MasterClock", "MasterClock");
    g_masterClock = this;
}

MasterClock::~MasterClock() {
    g_masterClock = nullptr;
    if (_implementationFromFactory) {
        // A destructor must not throw: a factory that is already gone has taken its objects along.
        try {
            VykApplication::SubsystemFactory::getSingletonPtr()->destroyMasterClockImplementation();
        } catch (const VykError::Error&) {
        }
    }
}

MasterClock* MasterClock::getSingletonPtr() {
    if (g_masterClock == nullptr)
        throw VykError::Error("Master clock singleton does not exist", "MasterClock", "getSingletonPtr");
    return g_masterClock;
}

bool MasterClock::tick() {
    if (!isRunning())
        return false;
    const std::int64_t now = _implementation->getMilliseconds();
    const float dt = static_cast<float>(now - _lastTick) * 0.001f;  // s
    if (dt < _minimumTickPeriod)
        return false;  // the time keeps accumulating toward the next test
    _lastTick = now;
    Clock::advance(_fixedStep > 0.0f ? _fixedStep : dt);
    TimerFactory::deleteQueuedTimers();
    return true;
}

void MasterClock::start() {
    _lastTick = _implementation->getMilliseconds();
    setStep(0.0f);
    setRunningFlag(true);
}

void MasterClock::reset() {
    _lastTick = 0;
    Clock::reset();  // step = 0, then the timer's reset
}

float MasterClock::getSystemTime() const {
    return static_cast<float>(_implementation->getElapsedMilliseconds()) * 0.001f;
}

std::int64_t MasterClock::getMilliseconds() const {
    return _implementation->getMilliseconds();
}

std::int64_t MasterClock::getMicroseconds() const {
    return _implementation->getMicroseconds();
}

std::int64_t MasterClock::microsecondsToNextTick() const {
    // tick() compares whole milliseconds, as a float, with the minimum period: find the first
    // count that passes the same test.
    std::int64_t period = static_cast<std::int64_t>(_minimumTickPeriod * 1000.0f);
    while (static_cast<float>(period) * 0.001f < _minimumTickPeriod)
        ++period;
    const std::int64_t left = (_lastTick + period) * 1000 - getMicroseconds();
    return left > 0 ? left : 0;
}

double MasterClock::getSeconds() const {
    return static_cast<double>(_implementation->getMilliseconds()) * 0.001;
}

} // namespace VykTime
