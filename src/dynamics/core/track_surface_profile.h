#pragma once
// TrackSurfaceProfile: the traction factor at any point of the strip from the distance along it,
// the lateral position and the track temperature. An arctangent transition carries the launch
// area's traction down to the mid traction; past endDistance the traction drops by the
// untempered difference of mid and end traction; an optional lateral fall-off favours lines 2 ft
// either side of each lane centre (15 ft either side of the centre line). Owned by the weather
// (EnvironmentalConditions); copying is refused with an Error.

namespace VykTrack {

class TrackSurfaceProfile {
public:
    // As configure(2.0, 1.6, 1.3, 350, 150, 50, 100, 100, 50, 0.15, 5.0, 99999.9, 1.0): no lateral
    // fall-off.
    TrackSurfaceProfile();
    virtual ~TrackSurfaceProfile() = default;
    // Both throw: a profile is owned by the one weather.
    TrackSurfaceProfile(const TrackSurfaceProfile&);
    TrackSurfaceProfile& operator=(const TrackSurfaceProfile&);

    void configure(float startTraction, float midTraction, float endTraction, float endDistance, float transitionCentre,
                   float transitionWidth, float trackTemperature, float neutralTemperature, float scaleTemperature,
                   float responseLimit, float responseGain, float laneGrooveScale, float minLateralFactor);
    // The surface type (a facility surface code) picks the end distance and end traction.
    void setForSurfaceType(int type, float trackTemperature, float startScale, float scale, float neutralTemperature,
                           float scaleTemperature, float responseLimit, float responseGain);
    float getTractionFactor(float distanceFt, float lateralFt) const;
    float evaluateTemperatureResponse(float temperatureF) const;
    float inverseTemperatureResponse(float factor) const;  // °F

    float startTraction = 0.0f;       // non-dimensional, launch area
    float midTraction = 0.0f;         // non-dimensional, after the transition
    float endTraction = 0.0f;         // non-dimensional, far-end reference
    float endDistance = 0.0f;         // ft
    float transitionCentre = 0.0f;    // ft
    float transitionWidth = 0.0f;     // ft
    float neutralTemperature = 0.0f;  // °F, temperature factor 1
    float scaleTemperature = 0.0f;    // °F, the response's argument equals responseGain here
    float responseLimit = 0.0f;       // largest deviation of the temperature factor from 1
    float responseGain = 0.0f;        // non-dimensional
    float laneGrooveScale = 0.0f;     // ft
    float minLateralFactor = 0.0f;    // 1 or more: no lateral fall-off
    float trackTemperature = 0.0f;    // °F
    float temperatureFactor = 1.0f;   // derived
    float tractionBeyondEnd = 0.0f;   // derived, past 1320 ft
    float responseScale = 1.0f;       // readers divide a traction response by it
};

} // namespace VykTrack
