#pragma once
// The interface the collision subsystem runs each tick. The body-to-body analyzer implements
// it; the subsystem and its callers reach analyzers only through this.

#include "engine/scene/qm_point3.h"

namespace VykTime {
class Clock;
}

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
    // The height of the static scene on the vertical line through point: with mode 0 the highest
    // surface, with any other mode the lowest. False, height untouched, when nothing is hit.
    virtual bool getGroundHeight(float& outHeight, const QmPoint3& point, int mode) {
        (void)outHeight;
        (void)point;
        (void)mode;
        return false;
    }
    // The simulation clock whose step each analysis resolves; while it is null or stopped the
    // analysis does nothing. The dynamics simulator that uses the analyzer gives it its clock.
    virtual void setClock(VykTime::Clock* clock) { (void)clock; }
    // The step length the bodies' sweep velocities use (s).
    virtual float getStepLength() const { return 1.0f / 60.0f; }
};

} // namespace VykCollision
