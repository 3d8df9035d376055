#pragma once
// The launch of a novice's car once the player has taken it over on the line: race control holds
// the car until its lane's green and lets it go when the player's throttle (Up) is down, in every
// class, so the take-over never fouls and the car leaves on the one key a novice is told about.
//
//   car            before the green                  after the green
//   nitro          on the brake                      on the brake until the throttle is down, then off
//   other          on its line lock and the brake,   on its lock and the brake until the throttle is
//                  at full throttle (as the          down and the engine has run up to its limiter
//                  computer stages it)               on it, then both let go: the automatic clutch
//                                                    takes up drive as the lock is let go with the
//                                                    engine pulling; a release it did not take up
//                                                    (the engine dipped below its limiter that
//                                                    moment) goes back on the lock and is tried again
//
// A player who holds the line lock (L) himself keeps it: he lets the car go by letting go of L.
// The car is the player's once launched: a nitro car on the throttle at its green, another once
// its clutch has taken up drive. (The other cars' clutch takes up drive only as the lock is let go
// with the engine pulling: let go on the green with a tap's throttle long released, the clutch
// stayed out, and the car crawled down the strip on it with the throttle held, untimed.)

namespace VykVORNX::NoviceLaunch {

struct Inputs {
    bool green = false;          // the car's own lane shows its green
    bool nitroCar = false;       // a top-fuel car: held on its brake, launched on its throttle
    bool throttle = false;       // the player's throttle is down
    bool lineLockHeld = false;   // the player holds the line lock himself
    bool lockEngaged = false;    // the car's line lock holds it (as the car last reported)
    float engineRpm = 0.0f;
    float revLimitRpm = 0.0f;    // the limiter in force
    float clutchEngagement = 0.0f;  // 0..1
};

struct Controls {
    bool launched = false;       // the car is the player's from now on; the rest is its last hold
    float brake = 1.0f;          // the brake pedal race control sets
    bool lineLock = false;       // the line lock race control sets (other than nitro cars)
    bool fullThrottle = false;   // race control holds the throttle at full (otherwise the player's)
};

// The clutch engagement from which the clutch has taken up drive.
constexpr float kTakenUp = 0.5f;
// The share of the limiter's speed from which the engine counts as run up on the lock.
constexpr float kRunUp = 0.95f;

// One tick of the assist.
Controls step(const Inputs& in);

} // namespace VykVORNX::NoviceLaunch
