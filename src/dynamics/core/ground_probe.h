#pragma once
// The car's look at the static ground under a wheel: given the probe point of this and of the
// previous step (world, ft) and the direction of the probe (the current ground normal, world),
// the ground plane below it and what the tire touches there. The car motion implements it with
// its collision body; a test gives a plane of its own.

namespace VykTrack {
class SurfaceType;
struct SurfaceContact;
} // namespace VykTrack

namespace VykDynamics::MotionModels {

struct GroundSample {
    float normal[3] = {0.0f, 0.0f, 1.0f};  // unit normal, world axes
    float distance = 0.0f;                 // ft: points p of the plane have normal · p = distance
    VykTrack::SurfaceType* surface = nullptr;          // the kind of the ground hit, or null
    const VykTrack::SurfaceContact* contact = nullptr;  // a tire on that kind: offset, bumps, drag
};

class GroundProbe {
public:
    virtual ~GroundProbe() = default;
    // True when ground was found; then `sample` holds it. Never throws.
    virtual bool probeGround(const float origin[3], const float previousOrigin[3], const float direction[3],
                             bool upsideDown, GroundSample& sample) = 0;
};

} // namespace VykDynamics::MotionModels
