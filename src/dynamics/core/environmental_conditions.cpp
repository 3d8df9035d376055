/*
 * Derives moist-air properties and engine power factors from temperature, pressure and humidity,
 * and also works backwards from a wanted altitude or power factor to a pressure. AirState::compute
 * does the air physics; setConditions applies it to the shared weather and then refreshes the
 * power factors. The altitude search runs on a scratch state and leaves the weather alone, while
 * the power factor reset solves its formula directly and writes the result back through
 * setConditions.
 */
#include "dynamics/core/environmental_conditions.h"

#include "core/error.h"

#include <algorithm>
#include <cmath>

namespace VykTrack {

namespace {

constexpr float kPaPerInHg = 3386.5308f;
constexpr float kInHgPerPa = 0.00029528743f;
constexpr float kFtPerM = 3.28084f;
constexpr float kSlugPerKgM3 = 0.0019410076f;
constexpr float kStandardDensitySlug = 0.0023769f;   // slug/ft³ at sea level
constexpr float kDensityDecayPerFt = 0.00002976722f;  // 1/ft
constexpr float kAltitudeScaleM = 10239.451f;         // m
constexpr float kKelvinOffset = 273.15f;
constexpr float kDryGasConstant = 287.05f;    // J/(kg K)
constexpr float kVaporGasConstant = 461.51f;  // J/(kg K)
constexpr float kUniversalGasConstant = 8314.3f;
constexpr float kReferenceTemperature = 302.55f;  // K of the power correction
constexpr float kReferencePressure = 29.0f;       // inHg of the power correction
constexpr float kRamDynamicPressure = 3996.8955f;  // (200 mph in m/s)² / 2
constexpr float kDefaultTemperatureC = 29.4f;
constexpr float kDefaultPressureInHg = 29.0f;
constexpr float kStepPressureInHg = 0.01f;
constexpr int kMaxCorrections = 10;
constexpr float kMinimumAirTemperatureF = 18.333334f;
constexpr float kSunHeatingPerF = 0.025f;

// Returns a reference to the owning pointer, so creation, lookup and destruction share one slot,
// and a new weather can be created after the old one is destroyed.
std::unique_ptr<EnvironmentalConditions>& instance() {
    static std::unique_ptr<EnvironmentalConditions> weather;
    return weather;
}

float fahrenheitToCelsius(float f) { return (f - 32.0f) * 0.5555556f; }

} // namespace

void AirState::compute(float temperatureC, float pressureInHg, float humidityFraction, float direction, float speed) {
    temperature = temperatureC;
    humidity = humidityFraction;
    windDirection = direction;
    windSpeed = speed;
    pressure = pressureInHg * kPaPerInHg;
    absoluteTemperature = temperatureC + kKelvinOffset;
    // The fit is centred on 15 °C, where x is 0 and the saturation pressure is 10^3.231, about
    // 1702 Pa.
    const float x = temperatureC - 15.0f;
    saturationVaporPressure = std::pow(10.0f, 3.231f + x * (0.02807f - 0.0001067f * x));
    vaporPressure = saturationVaporPressure * humidityFraction;
    // Dry air and vapor each follow the ideal gas law at their own partial pressure, and the
    // densities add. Dry air at 29.4 °C and 29.0 inHg gives about 98209 / (287.05 * 302.55) =
    // 1.131 kg/m³.
    const float dry = (pressure - vaporPressure) / (kDryGasConstant * absoluteTemperature);
    const float vapor = vaporPressure / (kVaporGasConstant * absoluteTemperature);
    density = dry + vapor;
    // Inverts the exponential of standardDensitySlug, in metres. Air denser than the sea-level
    // standard gives a negative altitude, and the logarithm needs a positive density.
    correctedAltitude = -kAltitudeScaleM * std::log(density * kSlugPerKgM3 / kStandardDensitySlug);
    // Divides the universal constant by the mixture's mean molar mass. Without vapor the density
    // cancels, leaving 8314.3 * 0.034524426, about 287.05, which agrees with kDryGasConstant.
    gasConstant = kUniversalGasConstant / (density / (vapor * 0.055508066f + dry * 0.034524426f));
    const float over = absoluteTemperature - 300.0f;
    specificHeatCv = 717.8f + over * (0.07075f + over * 0.00026125f);
    // For an ideal gas Cp exceeds Cv by the gas constant, so gasConstant must be computed first.
    specificHeatCp = specificHeatCv + gasConstant;
}

EnvironmentalConditions* EnvironmentalConditions::getSingletonPtr() {
    if (instance() == nullptr)
        createInstance(kDefaultTemperatureC, kDefaultPressureInHg, 0.0f, 0.0f, 0.0f);
    return instance().get();
}

EnvironmentalConditions* EnvironmentalConditions::createInstance(float temperatureC, float pressureInHg, float humidity,
                                                                 float windDirection, float windSpeed) {
    if (instance() != nullptr)
        throw VykError::Error("A Weather has already been constructed", "Weather", "createInstance");
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(humidity >= 0.0f && humidity <= 1.0f))
        throw VykError::Error("Bad humidity input", "Weather", "createInstance");
    // Plain new is needed because the constructor is private and std::make_unique could not call
    // it.
    instance().reset(new EnvironmentalConditions);
    instance()->setConditions(temperatureC, pressureInHg, humidity, windDirection, windSpeed);
    return instance().get();
}

void EnvironmentalConditions::destroyInstance() { instance().reset(); }

void EnvironmentalConditions::setConditions(float temperatureC, float pressureInHg, float humidity, float windDirection,
                                            float windSpeed) {
    air.compute(temperatureC, pressureInHg, humidity, windDirection, windSpeed);
    updateCorrectionFactors(temperatureC, pressureInHg, humidity);
}

void EnvironmentalConditions::updateCorrectionFactors(float temperatureC, float pressureInHg, float humidity) {
    // A local state keeps air untouched. Wind is passed as 0 because none of the values read below
    // depend on it.
    AirState state;
    state.compute(temperatureC, pressureInHg, humidity, 0.0f, 0.0f);
    const float vaporInHg = state.vaporPressure * kInHgPerPa;
    const float ratio = state.absoluteTemperature / kReferenceTemperature;
    const float root = ratio < 0.0f ? 0.0f : std::sqrt(ratio);
    // Only the dry part of the pressure counts. At 302.55 K and 29.0 inHg of dry air the factor is
    // 1; at 28.0 inHg it rises to about 1.036.
    powerCorrectionFactor = root * kReferencePressure / (pressureInHg - vaporInHg);
    // The ram pressure joins the denominator and lowers the factor. For the default weather it
    // adds about 1.33 inHg, giving 29 / 30.33, or about 0.956.
    ramAirPowerCorrectionFactor =
        root * kReferencePressure / (state.density * kRamDynamicPressure * kInHgPerPa + pressureInHg - vaporInHg);
}

void EnvironmentalConditions::getConditions(float& temperatureC, float& pressureInHg, float& humidity,
                                            float& densitySlug) const {
    temperatureC = air.temperature;
    pressureInHg = air.pressure * kInHgPerPa;
    humidity = air.humidity;
    densitySlug = getAirDensitySlug();
}

float EnvironmentalConditions::getAirDensitySlug() const { return air.density * kSlugPerKgM3; }

float EnvironmentalConditions::standardDensitySlug(float altitudeFt) {
    return kStandardDensitySlug * std::exp(-kDensityDecayPerFt * altitudeFt);
}

float EnvironmentalConditions::pressureForCorrectedAltitude(float temperatureF, float altitudeFt, float humidity) {
    const float temperatureC = fahrenheitToCelsius(temperatureF);
    // The first guess scales sea-level pressure by the standard density ratio and the temperature
    // ratio, ignoring humidity; the loop corrects the rest.
    float p = 29.92f * std::exp(-kDensityDecayPerFt * altitudeFt) * (temperatureC + kKelvinOffset) / 288.16f;
    AirState scratch;
    for (int k = 0;; ++k) {
        scratch.compute(temperatureC, p, humidity, 0.0f, 0.0f);
        const float a = scratch.correctedAltitude * kFtPerM;
        scratch.compute(temperatureC, p + kStepPressureInHg, humidity, 0.0f, 0.0f);
        const float a2 = scratch.correctedAltitude * kFtPerM;
        const float e = a - altitudeFt;
        // A Newton step with the slope measured over 0.01 inHg, hence the factor 100. If that step
        // changes the altitude by -10 ft, the slope is -1000 ft per inHg, and an altitude 200 ft
        // too high raises p by 0.2 inHg.
        const float s = -e / ((a2 - a) * 100.0f);
        // Stops on a negligible step or an altitude error under 0.01 ft. The k test bounds the
        // loop even when the values are NaN, which fail the other two tests.
        if (std::fabs(s) < 0.0001f || std::fabs(e) < 0.01f || k > kMaxCorrections)
            return p;
        p += s;
    }
}

void EnvironmentalConditions::resetWeatherToEnginePowerCorrectionFactor0(float factor) {
    EnvironmentalConditions* weather = instance().get();
    if (weather == nullptr)
        throw VykError::Error("Weather must already exist", "Weather", "resetWeatherToEnginePowerCorrectionFactor0");
    const float temperatureC = weather->air.temperature;
    const float humidity = weather->air.humidity;
    const float vaporInHg = weather->air.vaporPressure * kInHgPerPa;
    // The power correction formula solved for pressure. Vapor pressure depends on temperature and
    // humidity alone, so the stored value still holds at the new pressure. Dry air at 302.55 K
    // with factor 1.25 needs 29 / 1.25 = 23.2 inHg.
    const float pressure = vaporInHg + std::sqrt(weather->air.absoluteTemperature / kReferenceTemperature) *
                                           kReferencePressure / factor;
    weather->setConditions(temperatureC, pressure, humidity, 0.0f, 0.0f);
}

void EnvironmentalConditions::setFromResponses(float traction, float inverseFactor, float& temperatureC, float& humidity,
                                               float& correctedAltitudeFt, float& sunFraction) {
    // Without a profile the weather and the caller's four outputs keep their previous values.
    if (trackProfile == nullptr)
        return;
    const float trackF = trackProfile->inverseTemperatureResponse(traction);
    // Air is taken as 40 °F cooler than the track, but not below the minimum. A 100 °F track gives
    // 60 °F air; a 50 °F track gives the minimum of about 18.3 °F.
    const float airF = std::max(trackF - 40.0f, kMinimumAirTemperatureF);
    temperatureC = fahrenheitToCelsius(airF);
    humidity = 0.0f;
    // The reset below reads these four fields from the weather, so they must be set before it
    // runs.
    air.temperature = temperatureC;
    air.absoluteTemperature = temperatureC + kKelvinOffset;
    air.humidity = 0.0f;
    air.vaporPressure = 0.0f;
    resetWeatherToEnginePowerCorrectionFactor0(1.0f / inverseFactor);
    // Valid only after the reset, which recomputes the altitude from the new pressure.
    correctedAltitudeFt = air.correctedAltitude * kFtPerM;
    // A 40 °F difference gives full sun, 40 * 0.025 = 1. With a 50 °F track the minimum air
    // temperature leaves about 31.7 °F, or 0.79.
    sunFraction = std::clamp((trackF - airF) * kSunHeatingPerF, 0.0f, 1.0f);
}

} // namespace VykTrack
