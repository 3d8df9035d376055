#pragma once
// The clock the race world runs on, for everything that reads "the current game clock": the
// track's scenery, the light tree, the race view and its cameras, the car sounds, the network
// motion. Null until a screen or test harness sets one; whoever sets it puts the previous one
// back when it is done. A clock that is deleted while set clears it.

namespace VykTime {

class Clock;

class GameClock {
public:
    static Clock* get();
    static void set(Clock* clock);
};

} // namespace VykTime
