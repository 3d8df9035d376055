/*
 * Blends launch and mid traction along the strip with an arctangent, scales both by a track
 * temperature factor, then applies a drop past the end distance and a lateral fall-off. Both ways
 * of filling the profile, the constructor's defaults and the surface type table, go through
 * configure, which stores the inputs and derives the temperature factor and the traction past the
 * strip's end from them. The lookup then only reads that state, so an input field written directly
 * leaves the derived values as they were until configure runs again.
 */
#include "dynamics/core/track_surface_profile.h"

#include "core/error.h"

#include <algorithm>
#include <cmath>

namespace VykTrack {

namespace {

constexpr float kHalfPi = 1.5707963705062866f;
constexpr float kStripEnd = 1320.0f;           // ft, a quarter mile
constexpr float kBeyondEndSample = 1319.99f;   // ft
constexpr float kBeyondEndLateral = 15.0f;     // ft
constexpr float kLaneCentre = 15.0f;           // ft either side of the centre line
constexpr float kGrooveOffset = 2.0f;          // ft either side of a lane centre
constexpr float kSurfaceStartTraction = 2.4f;
constexpr float kSurfaceMidTraction = 1.8f;
constexpr float kSurfaceTransitionCentre = 150.0f;  // ft
constexpr float kSurfaceTransitionWidth = 50.0f;    // ft
constexpr float kSurfaceGrooveScale = 15.0f;        // ft
constexpr float kSurfaceMinLateral = 0.9f;

struct SurfaceEnd {
    float endDistance;  // ft
    float endTraction;  // times the scale
};

SurfaceEnd surfaceEnd(int type) {
    switch (type) {
    case 1: case 4: case 8: return {350.0f, 1.6f};
    case 3: return {600.0f, 1.7f};
    case 5: case 9: case 16: return {500.0f, 1.7f};
    case 10: return {500.0f, 1.5f};
    case 11: return {400.0f, 1.5f};
    case 13: return {300.0f, 1.4f};
    case 14: return {600.0f, 1.6f};
    case 15: return {300.0f, 1.5f};
    case 17: case 18: return {300.0f, 1.6f};
    // End distance at the strip's end and end traction equal to the unscaled mid traction, so the
    // drop is 1.8 - 1.8 = 0 and this type has no far-end step.
    case 19: return {1320.0f, 1.8f};
    default: return {400.0f, 1.6f};
    }
}

} // namespace

TrackSurfaceProfile::TrackSurfaceProfile() {
    configure(2.0f, 1.6f, 1.3f, 350.0f, 150.0f, 50.0f, 100.0f, 100.0f, 50.0f, 0.15f, 5.0f, 99999.9f, 1.0f);
}

TrackSurfaceProfile::TrackSurfaceProfile(const TrackSurfaceProfile&) {
    throw VykError::Error("Unexpected use of copy constructor", "TrackSurfaceProfile", "copy ctor");
}

TrackSurfaceProfile& TrackSurfaceProfile::operator=(const TrackSurfaceProfile&) {
    throw VykError::Error("Unexpected use of operator=", "TrackSurfaceProfile", "operator=");
}

void TrackSurfaceProfile::configure(float start, float mid, float end, float endAt, float centre, float width,
                                    float temperature, float neutral, float scale, float limit, float gain,
                                    float grooveScale, float minLateral) {
    startTraction = start;
    midTraction = mid;
    endTraction = end;
    endDistance = endAt;
    transitionCentre = centre;
    transitionWidth = width;
    trackTemperature = temperature;
    neutralTemperature = neutral;
    // A scale temperature at or above neutral would divide by zero or invert the response.
    scaleTemperature = scale >= neutral ? neutral - 1.0f : scale;
    responseLimit = limit;
    responseGain = gain;
    // Needs the four response settings stored above, and must precede the sample below, which
    // multiplies by this factor. The sample lies just short of 1320 ft so that the lookup
    // evaluates the curve instead of returning the tractionBeyondEnd being computed.
    temperatureFactor = evaluateTemperatureResponse(trackTemperature);
    // Taken with the old lateral settings, before the new ones are stored.
    tractionBeyondEnd = getTractionFactor(kBeyondEndSample, kBeyondEndLateral);
    laneGrooveScale = grooveScale;
    minLateralFactor = minLateral;
}

void TrackSurfaceProfile::setForSurfaceType(int type, float temperature, float startScale, float scale, float neutral,
                                            float scaleTemperatureF, float limit, float gain) {
    const SurfaceEnd end = surfaceEnd(type);
    // scale multiplies mid and end alike, so the drop past the end distance grows with it; the
    // launch value follows startScale alone. Type 1 with both scales 1 gives 2.4, then 1.8, and a
    // drop of 0.2 from 350 ft on.
    configure(kSurfaceStartTraction * startScale, kSurfaceMidTraction * scale, end.endTraction * scale, end.endDistance,
              kSurfaceTransitionCentre, kSurfaceTransitionWidth, temperature, neutral, scaleTemperatureF, limit, gain,
              kSurfaceGrooveScale, kSurfaceMinLateral);
    responseScale = 1.0f;
}

float TrackSurfaceProfile::getTractionFactor(float d, float x) const {
    const float g0 = startTraction * temperatureFactor;
    const float g1 = midTraction * temperatureFactor;
    float t = 0.0f;
    if (d < 0.0f) {
        t = g0;
    } else if (d > kStripEnd) {
        t = tractionBeyondEnd;
    } else {
        // Halfway between g0 and g1 at the centre, approaching each only asymptotically. With the
        // defaults (2.0, 1.6, centre 150, width 50, factor 1) it gives 1.8 at 150 ft and 1.7 at
        // 200 ft, where atan(1) is half of kHalfPi.
        t = (g0 + g1) / 2.0f - std::atan((d - transitionCentre) / transitionWidth) * (g0 - g1) / 2.0f / kHalfPi;
        if (d >= endDistance)
            t -= midTraction - endTraction;
    }
    if (minLateralFactor < 1.0f) {
        const float centre = x < 0.0f ? -kLaneCentre : kLaneCentre;
        // Distance from the nearer groove line, weighted by the traction itself, so a stickier
        // surface falls off faster. With t = 2 and scale 15, the lane centre gives v = 0.27 and a
        // factor of 0.993; 7.5 ft from the groove gives v = 1 and 0.9.
        const float v = std::fabs(kGrooveOffset - std::fabs(x - centre)) * t / laneGrooveScale;
        t *= std::max(1.0f - 0.1f * v * v, minLateralFactor);
    }
    return t;
}

float TrackSurfaceProfile::evaluateTemperatureResponse(float t) const {
    // The scale temperature lies below neutral, so the divisor is negative and a hotter track
    // lowers the factor. With neutral 100, scale 50, gain 5 and limit 0.15, 50 °F gives about
    // 1.131, 100 °F gives 1 and 150 °F about 0.869.
    const float response =
        std::atan((t - neutralTemperature) * responseGain / (scaleTemperature - neutralTemperature)) * responseLimit / kHalfPi;
    return 1.0f + std::min(std::max(response, -responseLimit), responseLimit);
}

float TrackSurfaceProfile::inverseTemperatureResponse(float f) const {
    // Undoes the arctangent after removing responseScale. The result is meaningful only while f /
    // responseScale stays strictly within responseLimit of 1, since the tangent runs off to
    // infinity at the edges and wraps beyond them; limit and gain must be non-zero.
    return neutralTemperature +
           std::tan((f / responseScale - 1.0f) / (responseLimit / kHalfPi)) * (scaleTemperature - neutralTemperature) / responseGain;
}

} // namespace VykTrack
