#pragma once
// What the track's skid marks read of a game tire. The game tires implement SkidTire; the skid
// manager finds them through the entity registry by id, so a tire that is gone simply ends its
// mark. A tire that changes its state raises a TireStateMessage (tire_state_message.h).

#include "collision/surface_type.h"
#include "dynamics/core/tire_state_message.h"
#include "engine/scene/qm_point3.h"

#include <cstdint>

namespace VykDynamics {

class SkidTire {
public:
    virtual ~SkidTire() = default;
    // The contact with the ground this frame; null when the tire is in the air.
    virtual const VykTrack::SurfaceContact* getSurfaceContact() const = 0;
    virtual bool isSpinning() const = 0;
    virtual float getSpinRate() const = 0;          // rad/s
    virtual int getEffectState() const = 0;         // 3 to 5 leave marks
    virtual QmPoint3 getContactPoint() const = 0;   // ft, track frame
    virtual QmPoint3 getTravelVector() const = 0;   // ft/s, track frame
    virtual QmPoint3 getContactNormal() const = 0;  // unit, track frame
    virtual float getMarkIntensity() const = 0;     // non-dimensional, 2000 is a full mark
};

} // namespace VykDynamics
