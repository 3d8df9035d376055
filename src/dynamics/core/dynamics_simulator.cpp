/*
 * Keeps a simulator's running flag in step with a clock obtained from the timer factory.
 */
#include "dynamics/core/dynamics_simulator.h"

#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"

namespace VykDynamics {

DynamicsSimulator::DynamicsSimulator(VykTime::Timer* parentClock) {
    // The master clock is looked up only when no parent is given, so an explicit parent works
    // without one.
    VykTime::Timer* parent = parentClock != nullptr ? parentClock : VykTime::MasterClock::getSingletonPtr();
    _clock = VykTime::TimerFactory::createClock(parent);
}

DynamicsSimulator::~DynamicsSimulator() { VykTime::TimerFactory::destroyClock(_clock); }

void DynamicsSimulator::stop() {
    _running = false;
    _clock->stop();
}

void DynamicsSimulator::start() {
    _running = true;
    _clock->start();
}

} // namespace VykDynamics
