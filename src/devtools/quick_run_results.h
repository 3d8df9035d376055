#pragma once
// QuickRunResults: the timed run of one quick run and its results. The constructor steps the
// world in fixed steps of 1/fps, releases the driver once the staged hold is over, and times the
// car from the release over the strip: to leaving the starting line (reaction time), to the 60-ft
// line, to the finish line (elapsed time) and over the 66 ft before the finish (trap speed, mph).
// Once the finish is crossed it records the dead cylinders, the detonation temperature and the
// engine speed. Distances are ft along the strip from the car's place at the release; times are
// seconds of run time (the sum of the steps, whatever the clock cut of them).
//
// Timing lines from the release position, with h = lineOffset - startDistance / 2:
//   starting line  startDistance = extraInches / 12 + 2 halfRollout
//   60-ft line     60 - h
//   trap entry     1254 - h
//   finish line    1320 - h
// Per pass only the first line test that applies is carried out, so a line crossed in the same
// step as the one before it is recorded in the next pass. A result never reached stays -1.

namespace VykDynamics {
class VehicleDynamicsSimulator;
}
namespace VykTime {
class Clock;
}
namespace VykTrack {
class CarDriver;
}

namespace VykVORNX {

class VORNCar;

// What a timed run works on: the game's clock, driver, simulator and car, or a test's stand-in.
class QuickRunPass {
public:
    virtual ~QuickRunPass() = default;
    virtual void advanceClock(float dt) = 0;  // s; the clock may cut it to its maximum step
    virtual void releaseDriver() = 0;         // the driver's state becomes its release state
    virtual void tickDriver() = 0;
    virtual void stepSimulation() = 0;        // pass 1, then pass 2
    // The car along the strip: position (ft), speed (ft/s), acceleration (ft/s²).
    virtual void readStrip(float& position, float& speed, float& acceleration) = 0;
    virtual int countDeadCylinders() = 0;
    virtual float getTdet() = 0;              // the detonation temperature
    virtual float getRpm() = 0;               // rpm
};

class QuickRunResults {
public:
    // The harness's form: the game's test clock, simulator, car and computer driver (the
    // top-fuel kind when topFuelDriver; a null driver is neither released nor ticked).
    QuickRunResults(VykTime::Clock* clock, VykDynamics::VehicleDynamicsSimulator* simulator, VORNCar* car,
                    VykTrack::CarDriver* driver, float lineOffsetInches, float halfRollout, float extraInches,
                    bool topFuelDriver, float holdTime, float runLength, float fps);
    // The same run on any pass.
    QuickRunResults(QuickRunPass& pass, float lineOffsetInches, float halfRollout, float extraInches, float holdTime,
                    float runLength, float fps);
    virtual ~QuickRunResults() = default;

    float getReactionTime() const { return _reactionTime; }  // s
    float getTime60() const { return _time60; }              // s
    float getElapsedTime() const { return _elapsedTime; }    // s
    float getTrapSpeed() const { return _trapSpeed; }        // mph
    int getDeadCylinders() const { return _deadCylinders; }
    float getTdet() const { return _tdet; }
    float getRpm() const { return _rpm; }                    // rpm

    // The time τ back from the end of the last step at which the car crossed a line it is now
    // `overshoot` ft past, at speed v (ft/s) and acceleration a (ft/s²).
    static float crossingTimeOffset(float overshoot, float v, float a);

private:
    void run(QuickRunPass& pass, float holdTime, float runLength, float fps);

    float _reactionTime = -1.0f;
    float _time60 = -1.0f;
    float _elapsedTime = -1.0f;
    float _trapSpeed = -1.0f;
    int _deadCylinders = 0;
    float _tdet = 0.0f;
    float _rpm = 0.0f;
    float _startPosition = -9999.0f;  // ft
    float _releaseTime = -1.0f;       // s
    float _trapEntryTime = -1.0f;     // s
    float _startDistance = 0.0f;      // ft
    float _lineOffset = 0.0f;         // ft
};

} // namespace VykVORNX
