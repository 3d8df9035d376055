#pragma once
// CourseProximityAdvisor: the proximity advisor over the track's first course. Distances are the
// cars' track distances, wrapped by half the course length either way.

#include "dynamics/core/proximity_advisor.h"

#include <map>

namespace VykTrack {

class CourseProximityAdvisor : public ProximityAdvisor {
public:
    // Installs an advisor over a copy of the list; throws while one is installed.
    static void createSingleton(const CarList& cars);

    explicit CourseProximityAdvisor(CarList cars) : _cars(std::move(cars)) {}

    CarList getCarsAhead(const VykDynamics::BaseCarInterface* car, float range) override;
    CarList getCarsBehind(const VykDynamics::BaseCarInterface* car, float range) override;
    float getProximityDistance(const VykDynamics::BaseCarInterface* car) const override;

private:
    CarList query(const VykDynamics::BaseCarInterface* car, float range, bool ahead, const char* method);

    CarList _cars;
    std::map<const VykDynamics::BaseCarInterface*, float> _distances;  // ft
};

} // namespace VykTrack
