#pragma once
// The interface the collision subsystem runs each tick. The body-to-body analyzer implements
// it; the subsystem and its callers reach analyzers only through this.

namespace VykCollision {

class CollisionAnalyzer {
public:
    virtual ~CollisionAnalyzer() = default;
    // One simulation step of detection and resolution for every registered body.
    virtual void analyze() = 0;
};

} // namespace VykCollision
