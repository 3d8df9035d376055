#pragma once
// ProximityAdvisor: which cars of the race are ahead of or behind a car within a distance along
// the course; the AI drivers and the drafting between vehicles ask it. One per race, installed by
// the race's car loading once every car exists and removed when the race ends. The course-based
// implementation lives with the track (CourseProximityAdvisor); dynamics code reads only this.
//
// Each query also keeps, per car it reports, the signed distance (ft) it found, readable through
// getProximityDistance until the next query that reports that car.

#include "dynamics/core/base_car_interface.h"

#include <vector>

namespace VykTrack {

class ProximityAdvisor {
public:
    using CarList = std::vector<VykDynamics::BaseCarInterface*>;

    // Throws "ProximityAdvisor singleton does not exist!" when none is installed.
    static ProximityAdvisor* getSingletonPtr();
    // Takes ownership; throws "ProximityAdvisor already exists!" while one is installed.
    static void _setSingletonPtr(ProximityAdvisor* advisor);
    // Deletes the installed advisor, if any.
    static void destroySingleton();
    static bool exists();

    virtual ~ProximityAdvisor() = default;
    // Cars with 0 < distance ahead < range (ft); throws "No car pointer" for a null car.
    virtual CarList getCarsAhead(const VykDynamics::BaseCarInterface* car, float range) = 0;
    // Cars with 0 <= distance behind <= range (ft); the car itself is among them when listed.
    virtual CarList getCarsBehind(const VykDynamics::BaseCarInterface* car, float range) = 0;
    // ft; 0 for a car never reported.
    virtual float getProximityDistance(const VykDynamics::BaseCarInterface* car) const = 0;

protected:
    ProximityAdvisor() = default;
};

} // namespace VykTrack
