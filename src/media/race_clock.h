#pragma once
// The race clock: the clock of the current race scene, published by the race view (and the
// replay viewer and the quick-run tool) while a race runs; null otherwise. Sounds without a
// voice advance on it.

namespace VykTime {
class Clock;
}

namespace VykSound {

VykTime::Clock* getRaceClock();
void setRaceClock(VykTime::Clock* clock);

} // namespace VykSound
