/*
 * Finds the cars within a range ahead of or behind a given car, measured along the loop of the
 * track's first course. Both list calls go through query, which takes each gap in the asked
 * direction, wraps it and keeps those in range. Kept gaps are also stored for
 * getProximityDistance, so a list query has to come first.
 */
#include "track/course_proximity_advisor.h"

#include "core/error.h"
#include "track/course.h"
#include "track/track.h"

namespace VykTrack {

void CourseProximityAdvisor::createSingleton(const CarList& cars) {
    ProximityAdvisor::_setSingletonPtr(new CourseProximityAdvisor(cars));
}

ProximityAdvisor::CarList CourseProximityAdvisor::getCarsAhead(const VykDynamics::BaseCarInterface* car, float range) {
    return query(car, range, true, "getCarsAhead");
}

ProximityAdvisor::CarList CourseProximityAdvisor::getCarsBehind(const VykDynamics::BaseCarInterface* car, float range) {
    return query(car, range, false, "getCarsBehind");
}

// The gap from the latest query that kept this car, whichever car and direction it was for. Zero
// also means that no query has kept it.
float CourseProximityAdvisor::getProximityDistance(const VykDynamics::BaseCarInterface* car) const {
    const auto found = _distances.find(car);
    return found != _distances.end() ? found->second : 0.0f;
}

ProximityAdvisor::CarList CourseProximityAdvisor::query(const VykDynamics::BaseCarInterface* car, float range,
                                                        bool ahead, const char* method) {
    if (car == nullptr)
        throw VykError::Error("No car pointer", "ProximityAdvisor", method);
    const VykVORNX::Track* track = VykVORNX::Track::getInstancePtr();
    const Course* course = track != nullptr ? track->getFirstCourse() : nullptr;
    const float length = course != nullptr ? course->getTrackLength() : 0.0f;
    const float c = car->getDistance();
    CarList result;
    for (VykDynamics::BaseCarInterface* other : _cars) {
        if (other == nullptr)
            continue;
        float d = ahead ? other->getDistance() - c : c - other->getDistance();
        // Takes the shorter way round: with length 1000, a car at 950 and another at 50 give -900,
        // which becomes 100 ahead. Without a course the raw difference stands.
        if (length > 0.0f) {
            if (d > length / 2.0f)
                d -= length;
            else if (d < -length / 2.0f)
                d += length;
        }
        // A gap of exactly zero counts as behind only, so a level car never lands in both lists.
        const bool kept = ahead ? (d > 0.0f && d < range) : (d >= 0.0f && d <= range);
        if (!kept)
            continue;
        _distances[other] = d;
        result.push_back(other);
    }
    return result;
}

} // namespace VykTrack
