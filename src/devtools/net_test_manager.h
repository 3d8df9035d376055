#pragma once
// NetTestManager: the developer test of the remote-car smoothing used in on-line races. It
// replays a recorded run: the recorded positions are fed to a network motion as if they arrived
// over the network, 0.3 s late and ten times a second, the motion is stepped thirty times a
// second, and each step writes a log line comparing the motion's states with the true recorded
// position, interpolated between the recorded packets.
//
// Nothing in the game starts the test; a developer calls runSmoothingTest with a replay buffer
// holding the recorded run, the car the run belongs to, and a log name. The network motion comes
// from the motion factory that on-line play installs (motionFactory); without one the log holds
// its header and a note. The delayed copies stay in the buffer; the buffer is the caller's.
//
// Log columns: t, Tpy (true y, ft), M.y, E.y, S.y, S.y - Tpy, E.y - Tpy, Tay (true y acceleration
// in units of 500/G), svRes position y, svRes velocity y, Sacc (smoothed y acceleration, G,
// clamped to ±20) and Sacc × 500.

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class VORNCar;

// The motion the test steps: ten floats per state vector, [1..3] a position, [4..6] a velocity.
class NetworkSmoothingMotion {
public:
    using StateVector = std::array<float, 10>;
    virtual ~NetworkSmoothingMotion() = default;
    virtual void setStepLength(float dt) = 0;             // s
    virtual void setCurrentTime(float t) = 0;             // s
    virtual void markStarted(float t) = 0;                // the started flags and the start time
    virtual void takeNextPositionPacket() = 0;            // its packet intake
    virtual void copyMIntoSAndE() = 0;
    virtual void stepFirstPass() = 0;
    virtual StateVector getM() const = 0;
    virtual StateVector getE() const = 0;
    virtual StateVector getS() const = 0;
    virtual StateVector getResidual() const = 0;
    virtual float getSmoothedAccelerationY() const = 0;   // ft/s²
};

class NetTestManager {
public:
    // Makes the motion of the car's vehicle over the buffer (null car: a motion of its own).
    using MotionFactory =
        std::function<std::unique_ptr<NetworkSmoothingMotion>(VORNCar* car, VykReplay::ReplayBuffer* buffer)>;
    static MotionFactory& motionFactory();

    static constexpr float kDelay = 0.3f;        // s, the network's lateness
    static constexpr float kStep = 1.0f / 30.0f; // s, the motion's step
    static constexpr int kDeliverEvery = 3;      // steps: ten deliveries a second

    NetTestManager(VykReplay::ReplayBuffer* replayBuffer, VORNCar* car);
    virtual ~NetTestManager() = default;

    void runSmoothingTest(std::string fileName);
    // Adds to the buffer a network copy of the position recorded at t - delay (clamped to 0),
    // or of the nearest one when none lies before; the copy keeps its recorded time.
    void deliverDelayedPosition(float t, float delay);

    // The true y position and y acceleration at t: interpolated between the recorded positions
    // around it, held beyond them, 0 and 0 without any.
    void trueValues(float t, float& y, float& ay) const;

private:
    VykReplay::ReplayBuffer* _replayBuffer;  // not owned
    VORNCar* _car;                           // not owned
};

} // namespace VykVORNX
