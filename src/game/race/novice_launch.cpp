#include "game/race/novice_launch.h"

namespace VykVORNX::NoviceLaunch {

Controls step(const Inputs& in) {
    Controls out;
    if (in.nitroCar) {
        // Held on the brake until the green finds the throttle down.
        out.launched = in.green && in.throttle;
        out.brake = out.launched ? 0.0f : 1.0f;
        out.fullThrottle = out.launched;
        return out;
    }
    if (!in.green) {
        out.lineLock = true;
        out.fullThrottle = true;
        return out;
    }
    if (in.clutchEngagement >= kTakenUp && !in.lockEngaged) {
        out.launched = true;
        out.brake = 0.0f;
        return out;
    }
    if (in.lineLockHeld) {
        // The player's own lock: he launches by letting go of it.
        out.lineLock = true;
        out.brake = 0.0f;
        return out;
    }
    const bool runUp = in.throttle && in.lockEngaged && in.engineRpm >= kRunUp * in.revLimitRpm;
    out.lineLock = !runUp;
    out.brake = runUp ? 0.0f : 1.0f;
    return out;
}

} // namespace VykVORNX::NoviceLaunch
