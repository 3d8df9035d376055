#pragma once
// The strip's prepared surface, as a race's track lays it down (its first surface profile), on
// the weather for the lifetime of the object; the weather goes back to its defaults afterwards.
// Its grip is what a car on the line meets in a race: on the bare default surface a slick's
// burnout grip holds a car that the strip lets drive off, and the reverse.

#include "dynamics/core/environmental_conditions.h"
#include "dynamics/core/track_surface_profile.h"

#include <memory>

namespace VykDynamicsTest {

class PreparedStrip {
public:
    PreparedStrip() {
        VykTrack::EnvironmentalConditions::destroyInstance();
        auto surface = std::make_unique<VykTrack::TrackSurfaceProfile>();
        surface->setForSurfaceType(0, 80.0f, 1.0f, 1.0f, 100.0f, 50.0f, 0.15f, 5.0f);
        VykTrack::EnvironmentalConditions::getSingletonPtr()->setTrackProfile(std::move(surface));
    }
    ~PreparedStrip() { VykTrack::EnvironmentalConditions::destroyInstance(); }
    PreparedStrip(const PreparedStrip&) = delete;
    PreparedStrip& operator=(const PreparedStrip&) = delete;
};

} // namespace VykDynamicsTest
