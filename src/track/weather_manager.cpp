/*
 * Turns a set of per-quantity value sources into the air, track temperature and surface profile
 * held by EnvironmentalConditions. setSessionWeather() replaces the sources from a facility row or
 * the caller's figures, and apply() draws from them and writes the result out. Drawing from an
 * enabled random source moves it, so the pressure and altitude getters look at currentValue
 * instead of drawing again. All state sits in one lazily created manager, and random sources take
 * their seed from the master clock when they are built.
 */
#include "track/weather_manager.h"

#include "core/error.h"
#include "core/time/master_clock.h"
#include "dynamics/core/environmental_conditions.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

namespace {

// Seed offsets of the random sources.
constexpr std::int32_t kAirSeed = 12761;
constexpr std::int32_t kHumiditySeed = 5461;
constexpr std::int32_t kWindDirectionSeed = 9161;
constexpr std::int32_t kWindSpeedSeed = 14461;
constexpr std::int32_t kAltitudeSeed = 22261;
constexpr std::int32_t kSunSeed = 127;
// Used only when the air source is null. It equals the "Default" row: 302.55 * 1.8 - 459.67 =
// 84.92 °F, which is 29.4 °C.
constexpr float kDefaultAirC = 29.4f;
// For example, 101325 Pa * 0.00029528743 gives about 29.92 inHg.
constexpr float kInHgPerPa = 0.00029528743f;
constexpr float kFtPerM = 3.28084f;
// The surface profile settings of a session.
constexpr float kTractionScale = 0.861f;
constexpr float kNeutralF = 100.0f;
constexpr float kScaleF = 50.0f;
constexpr float kResponseLimit = 0.075f;
constexpr float kResponseGain = 5.0f;
constexpr float kGrooveScale = 15.0f;  // ft
constexpr float kMinLateral = 0.9f;

// The index is the facility code and also selects the row in kFacilityWeather, so both tables must
// keep the same order and length.
const char* const kFacilityNames[] = {
    "Default",     "Quarry Hollow", "Fallowmere", "Ridgecombe", "Stonebarrow", "Kestrelford1", "Highmoor",    "Dunmarsh",
    "Oakhaven",    "Loonwater",     "Redbank",    "Cobbleton",  "Cinderfield", "Greyhaven",    "Marrowgate",  "Vinecrest",
    "Millbrook",   "Westerly",      "Longreach",  "Foxmere",    "Glimmerdale1", "Lakeshire"};

// The last column is a surface ID, a different numbering from the facility code: code 5 has
// surface 0, and codes 0, 1, 4 and 18 share surface 19.
const FacilityWeather kFacilityWeather[] = {
    {302.55f * 1.8f - 459.67f, 2675.3f, 0.0f, 0.5f, 19},
    {86.28f, 2522.0f, 0.6f, 0.2f, 19},   {84.125f, 2581.0f, 0.7f, 0.5f, 7},  {77.02f, 2646.0f, 0.83f, 0.4f, 18},
    {77.22f, 2674.0f, 0.83f, 0.6f, 19},  {76.085f, 2843.0f, 0.74f, 0.5f, 0}, {74.87f, 7425.0f, 0.69f, 0.5f, 12},
    {76.765f, 3306.0f, 0.61f, 0.85f, 1}, {82.54f, 2830.0f, 0.92f, 0.7f, 2},  {87.52f, 4453.0f, 0.84f, 0.3f, 15},
    {74.44f, 3086.0f, 0.82f, 0.65f, 6},  {78.68f, 3069.0f, 0.9f, 0.45f, 16}, {74.385f, 2785.0f, 0.83f, 0.7f, 8},
    {85.285f, 3085.0f, 0.84f, 0.3f, 13}, {75.045f, 1866.0f, 0.88f, 0.4f, 4}, {81.865f, 2494.0f, 0.86f, 0.6f, 14},
    {87.145f, 3024.0f, 0.55f, 0.45f, 5}, {87.245f, 4034.0f, 0.81f, 0.55f, 10}, {77.94f, 2725.0f, 0.87f, 0.6f, 19},
    {89.805f, 3224.0f, 0.76f, 0.3f, 11}, {84.99f, 2763.0f, 0.76f, 0.75f, 3}, {88.23f, 2585.0f, 0.45f, 0.6f, 9},
};

constexpr int kFacilityCount = static_cast<int>(sizeof(kFacilityNames) / sizeof(kFacilityNames[0]));

std::unique_ptr<WeatherManager>& managerInstance() {
    static std::unique_ptr<WeatherManager> manager;
    return manager;
}

// The low 32 bits of the master clock's milliseconds; 0 before the clock exists. A player's
// weather starts from the moment the session is drawn. A run on a fixed step (a scripted run)
// counts game time instead: seeded from the machine's clock, its weather, and with it every
// car's power and times, changed from one run of the same script to the next.
std::int32_t clockSeed() {
    try {
        const VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
        const std::int64_t ms = clock->getFixedStep() > 0.0f ? std::llround(double(clock->getElapsed()) * 1000.0)
                                                             : clock->getMilliseconds();
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
    } catch (const VykError::Error&) {
        return 0;
    }
}

// Adds the offset in unsigned arithmetic so that a large clock value wraps instead of overflowing
// a signed integer. The differing offsets give walks built in the same millisecond different
// seeds.
std::unique_ptr<RandomWeatherValue> walk(float start, std::int32_t offset, float minimum, float maximum, float step,
                                         float spread) {
    return std::make_unique<RandomWeatherValue>(start, static_cast<std::int32_t>(static_cast<std::uint32_t>(clockSeed()) +
                                                                                 static_cast<std::uint32_t>(offset)),
                                                minimum, maximum, step, spread);
}

// Draws from the source, which steps an enabled walk, so a caller that needs the number twice must
// keep the result.
float read(const WeatherManager::Source& source, float absent) { return source != nullptr ? source->value() : absent; }

void checkCode(int code) {
    if (code < 0 || code >= kFacilityCount)
        throw VykError::Error("Bad facility code", "WeatherManager", "getStandardFacilityWeather");
}

} // namespace

// The start is clamped here because value() clamps only after a step; a walk frozen before its
// first read would otherwise keep a start outside its range.
RandomWeatherValue::RandomWeatherValue(float start, std::int32_t seed, float minimum, float maximum, float minimumStep,
                                       float spread)
    : BaseWeatherValue(std::min(std::max(start, minimum), maximum)), minimum(minimum), maximum(maximum),
      minimumStep(minimumStep), spread(spread), seed(seed) {}

// Draws a step between -spread and +spread and adds it to the current value. For example, with
// seed 0 and spread 4, the state is 2531011, the new seed is 38, and the step is 38 / 32767 * 8 -
// 4, about -3.99, so 25 becomes about 21.01.
float RandomWeatherValue::value() {
    // A disabled walk returns before touching the seed, so it resumes the same sequence if enabled
    // again.
    if (!enabled)
        return currentValue;
    const std::uint32_t state = static_cast<std::uint32_t>(seed) * 214013u + 2531011u;
    // The 15-bit result is both the random number and the next seed.
    seed = static_cast<std::int32_t>((state >> 16) & 32767u);
    float c = static_cast<float>(seed) / 32767.0f * spread * 2.0f - spread;
    // Small draws are widened to minimumStep with their sign kept; an exact zero goes up. The
    // clamp below can still shorten the move at a bound.
    if (std::fabs(c) < minimumStep)
        c = c >= 0.0f ? minimumStep : -minimumStep;
    currentValue = std::min(std::max(currentValue + c, minimum), maximum);
    return currentValue;
}

// The wind speed walk has the range 0 to 0, so it stays at 0 whatever it draws, until another
// source is set.
WeatherManager::WeatherManager()
    : airTemperatureSource(walk(25.0f, kAirSeed, 10.0f, 45.0f, 0.5f, 4.0f)),
      humiditySource(walk(0.5f, kHumiditySeed, 0.0f, 1.0f, 0.01f, 0.05f)),
      windDirectionSource(walk(3.1415f, kWindDirectionSeed, 0.0f, 6.283f, 0.1f, 3.1415f)),
      windSpeedSource(walk(0.0f, kWindSpeedSeed, 0.0f, 0.0f, 0.1f, 3.0f)),
      correctedAltitudeSource(walk(2500.0f, kAltitudeSeed, 0.0f, 10000.0f, 100.0f, 500.0f)),
      sunSource(walk(0.5f, kSunSeed, 0.0f, 1.0f, 0.01f, 0.1f)) {}

WeatherManager* WeatherManager::getSingletonPtr() {
    if (managerInstance() == nullptr)
        managerInstance().reset(new WeatherManager);
    return managerInstance().get();
}

// Pointers obtained earlier dangle after this. The next getSingletonPtr() builds a new manager
// with default, freshly seeded sources.
void WeatherManager::destroySingleton() { managerInstance().reset(); }

void WeatherManager::apply() {
    // Each value is drawn once into a local, so the pressure calculation and setConditions() see
    // the same air temperature and humidity.
    const float airC = read(airTemperatureSource, kDefaultAirC);
    const float humidity = read(humiditySource, 0.0f);
    const float direction = read(windDirectionSource, 0.0f);
    const float speed = read(windSpeedSource, 0.0f);
    const float pressure =
        pressureSource != nullptr
            ? pressureSource->value()
            : VykTrack::EnvironmentalConditions::pressureForCorrectedAltitude(airC * 1.8f + 32.0f,
                                                                             read(correctedAltitudeSource, 0.0f), humidity);
    VykTrack::EnvironmentalConditions* weather = VykTrack::EnvironmentalConditions::getSingletonPtr();
    weather->setConditions(airC, pressure, humidity, direction, speed);
    // The sun source has no fallback value, unlike the others: null throws.
    if (sunSource == nullptr)
        throw VykError::Error("No sun source", "WeatherManager", "apply");
    const float sun = sunSource->value();
    if (weather->getTrackProfile() == nullptr)
        weather->setTrackProfile(std::make_unique<VykTrack::TrackSurfaceProfile>());
    // Sun heating is added to the air temperature in °F: half sun at 25 °C gives 40 * 0.5 + 45 +
    // 32 = 97 °F.
    const float trackF = sunHeating * sun + airC * 1.8f + 32.0f;
    VykTrack::TrackSurfaceProfile* profile = weather->getTrackProfile();
    profile->setForSurfaceType(trackSurfaceFacilityID, trackF, kTractionScale, kTractionScale, kNeutralF, kScaleF,
                               kResponseLimit, kResponseGain);
    weather->trackTemperature = trackF;
    profile->laneGrooveScale = kGrooveScale;
    profile->minLateralFactor = kMinLateral;
}

// Reports the pressure source's last value without stepping it, or else converts the pressure
// stored in the conditions.
float WeatherManager::getPressureInHg() const {
    if (pressureSource != nullptr)
        return pressureSource->currentValue;
    return VykTrack::EnvironmentalConditions::getSingletonPtr()->air.pressure * kInHgPerPa;
}

float WeatherManager::getCorrectedAltitudeFt() const {
    if (correctedAltitudeSource != nullptr)
        return correctedAltitudeSource->currentValue;
    return VykTrack::EnvironmentalConditions::getSingletonPtr()->air.correctedAltitude * kFtPerM;
}

void WeatherManager::getStandardFacilityWeather(int code, float& temperatureF, float& correctedAltitudeFt,
                                                float& humidity, float& sunFraction, int& surface) {
    // Checked before any output is written, so a bad code leaves the caller's variables unchanged.
    checkCode(code);
    const FacilityWeather& row = kFacilityWeather[code];
    temperatureF = row.temperatureF;
    correctedAltitudeFt = row.correctedAltitudeFt;
    humidity = row.humidity;
    sunFraction = row.sunFraction;
    surface = row.trackSurfaceFacilityID;
}

const char* WeatherManager::facilityName(int code) {
    checkCode(code);
    return kFacilityNames[code];
}

// The comparison is case-sensitive and includes trailing digits, as in "Kestrelford1". Since 0 is
// also the code of "Default", a caller cannot tell an unknown name from that one.
int WeatherManager::facilityCodeByName(const std::string& name) {
    for (int code = 0; code < kFacilityCount; ++code) {
        if (name == kFacilityNames[code])
            return code;
    }
    return 0;
}

void WeatherManager::setSessionWeather(int code, bool random, bool freeze, bool applyNow, bool useStandard,
                                       float temperatureF, float correctedAltitudeFt, float humidity, float sunFraction,
                                       int surface) {
    // Overwrites the weather arguments with the facility row. Without useStandard the code is
    // neither used nor checked.
    if (useStandard)
        getStandardFacilityWeather(code, temperatureF, correctedAltitudeFt, humidity, sunFraction, surface);
    trackSurfaceFacilityID = surface;
    const float airC = (temperatureF - 32.0f) * 0.5555556f;
    windDirectionSource = std::make_unique<BaseWeatherValue>(0.0f);
    windSpeedSource = std::make_unique<BaseWeatherValue>(0.0f);
    // A remaining pressure source would take precedence in apply(); clearing it makes pressure
    // follow the session's corrected altitude.
    pressureSource.reset();
    // Fixed weather is applied at once, whatever applyNow and freeze say.
    if (!random) {
        airTemperatureSource = std::make_unique<BaseWeatherValue>(airC);
        humiditySource = std::make_unique<BaseWeatherValue>(humidity);
        sunSource = std::make_unique<BaseWeatherValue>(sunFraction);
        correctedAltitudeSource = std::make_unique<BaseWeatherValue>(correctedAltitudeFt);
        apply();
        return;
    }
    auto air = walk(airC, kAirSeed, 10.0f, 45.0f, 0.5f, 4.0f);
    auto wet = walk(humidity, kHumiditySeed, 0.0f, 1.0f, 0.01f, 0.05f);
    auto sun = walk(sunFraction, kSunSeed, 0.0f, 1.0f, 0.01f, 0.1f);
    auto altitude = walk(correctedAltitudeFt, kAltitudeSeed, 0.0f, 10000.0f, 100.0f, 500.0f);
    // Raw pointers are kept because the members only expose the base type, which has no enabled
    // flag. Moving a unique_ptr leaves its object in place, so they stay valid below.
    RandomWeatherValue* walks[] = {air.get(), wet.get(), sun.get(), altitude.get()};
    airTemperatureSource = std::move(air);
    humiditySource = std::move(wet);
    sunSource = std::move(sun);
    correctedAltitudeSource = std::move(altitude);
    if (applyNow)
        apply();
    // Freezing comes after apply() so that the first draw still varies the weather, which then
    // holds. With applyNow false, the walks freeze at their clamped start values instead.
    if (freeze) {
        for (RandomWeatherValue* source : walks)
            source->enabled = false;
    }
}

} // namespace VykVORNX
