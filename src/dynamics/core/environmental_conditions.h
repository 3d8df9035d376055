#pragma once
// EnvironmentalConditions: the race weather as the physics sees it, one per program (errors name
// it "Weather"). From air temperature (°C), barometric pressure (inHg) and relative humidity it
// derives the moist air's density, corrected (density) altitude, gas constant and specific
// heats, and the engine power correction factors; it holds the track temperature and owns the
// track surface profile. Inputs in the drag-racing world's units, state in SI.

#include "dynamics/core/track_surface_profile.h"

#include <memory>

namespace VykTrack {

struct AirState {
    float temperature = 0.0f;              // °C
    float pressure = 0.0f;                 // Pa
    float humidity = 0.0f;                 // relative, 0 to 1
    float windDirection = 0.0f;            // rad, stored unchanged
    float windSpeed = 0.0f;                // stored unchanged
    float absoluteTemperature = 0.0f;      // K
    float density = 0.0f;                  // kg/m³
    float correctedAltitude = 0.0f;        // m, standard atmosphere of the same density
    float saturationVaporPressure = 0.0f;  // Pa
    float vaporPressure = 0.0f;            // Pa
    float gasConstant = 0.0f;              // J/(kg K), moist air
    float specificHeatCv = 0.0f;           // J/(kg K)
    float specificHeatCp = 0.0f;           // J/(kg K)

    // The state of air at the temperature (°C), pressure (inHg) and humidity.
    void compute(float temperatureC, float pressureInHg, float humidityFraction, float direction, float speed);
};

class EnvironmentalConditions {
public:
    // The weather, created on first use as dry air at 29.4 °C and 29.0 inHg. Never throws.
    static EnvironmentalConditions* getSingletonPtr();
    // Throws "A Weather has already been constructed" or "Bad humidity input" (outside 0..1).
    static EnvironmentalConditions* createInstance(float temperatureC, float pressureInHg, float humidity,
                                                   float windDirection, float windSpeed);
    // Deletes the weather and its profile (program end; tests).
    static void destroyInstance();
    // 0.0023769 e^(-0.00002976722 altitude), slug/ft³.
    static float standardDensitySlug(float altitudeFt);
    // The pressure (inHg) whose air at that temperature and humidity has the corrected altitude.
    static float pressureForCorrectedAltitude(float temperatureF, float correctedAltitudeFt, float humidity);
    // Keeps temperature and humidity; sets the pressure so the power correction factor becomes
    // factor, wind 0. Throws "Weather must already exist" without a weather.
    static void resetWeatherToEnginePowerCorrectionFactor0(float factor);

    virtual ~EnvironmentalConditions() = default;
    EnvironmentalConditions(const EnvironmentalConditions&) = delete;
    EnvironmentalConditions& operator=(const EnvironmentalConditions&) = delete;

    // Humidity is not checked here.
    void setConditions(float temperatureC, float pressureInHg, float humidity, float windDirection, float windSpeed);
    void updateCorrectionFactors(float temperatureC, float pressureInHg, float humidity);
    void getConditions(float& temperatureC, float& pressureInHg, float& humidity, float& densitySlug) const;
    float getAirDensitySlug() const;  // slug/ft³
    // For developer test runs: weather from a traction response and an inverse power factor.
    void setFromResponses(float traction, float inverseFactor, float& temperatureC, float& humidity,
                          float& correctedAltitudeFt, float& sunFraction);

    TrackSurfaceProfile* getTrackProfile() const { return trackProfile.get(); }
    // Takes ownership; the old profile is deleted.
    void setTrackProfile(std::unique_ptr<TrackSurfaceProfile> profile) { trackProfile = std::move(profile); }

    std::unique_ptr<TrackSurfaceProfile> trackProfile;
    AirState air;
    float powerCorrectionFactor = 1.0f;        // non-dimensional
    float ramAirPowerCorrectionFactor = 1.0f;  // non-dimensional, with the ram pressure at 200 mph
    float trackTemperature = 0.0f;             // °F

private:
    EnvironmentalConditions() = default;
};

} // namespace VykTrack
