#pragma once
// A simulator the dynamics subsystem steps twice per tick. It runs on a clock of its own, a
// child of the clock given at construction (the master clock when none is given), from which
// the motions take their step. The simulator creates that clock and hands it back to the timer
// factory when destroyed. Nothing runs until start().

namespace VykCollision {
class CollisionAnalyzer;
}
namespace VykTime {
class Clock;
class Timer;
}

namespace VykDynamics {

class DynamicsSimulator {
public:
    // Throws "Master clock singleton does not exist" when no parent is given and there is no
    // master clock.
    explicit DynamicsSimulator(VykTime::Timer* parentClock = nullptr);
    virtual ~DynamicsSimulator();
    DynamicsSimulator(const DynamicsSimulator&) = delete;
    DynamicsSimulator& operator=(const DynamicsSimulator&) = delete;

    virtual bool isRunning() const { return _running; }
    virtual void stop();   // running = false, then the clock stops
    virtual void start();  // running = true, then the clock starts
    // One pass of a tick: 1 before the collision pass, 2 after it.
    virtual void step(int pass) = 0;

    VykTime::Clock* getClock() const { return _clock; }
    VykCollision::CollisionAnalyzer* getCollisionAnalyzer() const { return _collisionAnalyzer; }

protected:
    VykCollision::CollisionAnalyzer* _collisionAnalyzer = nullptr;  // not owned

private:
    bool _running = false;
    VykTime::Clock* _clock = nullptr;  // given back to the timer factory on destruction
};

} // namespace VykDynamics
