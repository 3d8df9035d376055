#pragma once
// The race weather as the car's components read it: air state, the engine's power-correction
// factors and the strip's grip profile. The chassis holds one copy that the car keeps current
// from the weather; a fresh one is standard air with no grip profile.

namespace VykDynamics::VehicleSubSystems {

// The strip's grip factor over distance down the track and lateral position (ft).
class GripProfile {
public:
    virtual ~GripProfile() = default;
    virtual float gripAt(float distance, float lateralOffset) const = 0;  // non-dimensional
};

struct AmbientAir {
    float temperature = 15.0f;          // deg C
    float pressure = 101325.0f;         // Pa
    float density = 1.225f;             // kg/m³
    float cv = 717.5f;                  // J/(kg K), specific heat at constant volume
    float gasConstant = 287.05f;        // J/(kg K)
    float powerCorrection = 1.0f;       // static air
    float powerCorrectionRam = 1.0f;    // with the dynamic pressure of 200 mph
    const GripProfile* gripProfile = nullptr;  // not owned; null without a profile

    float getDensitySlug() const { return density * 0.0019410076f; }  // slug/ft³
};

} // namespace VykDynamics::VehicleSubSystems
