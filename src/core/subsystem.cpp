#include "core/subsystem.h"

#include "core/time/master_clock.h"

#include <cstdint>

namespace VykApplication {

void Subsystem::timedUpdate(bool repaintOnly) {
    _updateTime = 0.0f;
    if (!_enabled)
        return;
    VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    const std::int64_t start = clock->getMilliseconds();
    update(repaintOnly);
    const std::int64_t end = clock->getMilliseconds();
    _updateTime = static_cast<float>(end - start) * 0.001f;  // s, whole milliseconds

    // The update time is the sample and the clock's step the interval it covers.
    if (clock->isRunning())
        _filteredTime = _filter.update(_updateTime, clock->getStep());
}

} // namespace VykApplication
