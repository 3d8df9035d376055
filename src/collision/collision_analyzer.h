#pragma once
// The interface the collision subsystem runs each tick. The body-to-body analyzer implements
// it; the subsystem and its callers reach analyzers only through this.

namespace VykCollision {

class CollisionBody;

class CollisionAnalyzer {
public:
    virtual ~CollisionAnalyzer() = default;
    // One simulation step of detection and resolution for every registered body.
    virtual void analyze() = 0;
    // Registration of the bodies it handles (CollisionBody::setAnalyzer calls these).
    virtual void addBody(CollisionBody* body) { (void)body; }
    virtual void removeBody(CollisionBody* body) { (void)body; }
    // The step length the bodies' sweep velocities use (s).
    virtual float getStepLength() const { return 1.0f / 60.0f; }
};

} // namespace VykCollision
