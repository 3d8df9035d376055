#pragma once
// WeatherManager: decides a session's weather and writes it into the physics' weather
// (EnvironmentalConditions). Each quantity comes from a value source: a fixed value or a bounded
// random walk that steps every time it is read; apply() reads every source once and sets the
// air, the track temperature and the track surface profile. It also keeps the standard weather
// of the 22 racing facilities and their names. One per program, created on first use.

#include <cstdint>
#include <memory>
#include <string>

namespace VykVORNX {

class BaseWeatherValue {
public:
    explicit BaseWeatherValue(float value) : currentValue(value) {}
    virtual ~BaseWeatherValue() = default;
    virtual float value() { return currentValue; }

    float currentValue;
};

// A walk of at least minimumStep and at most spread per read, kept within [minimum, maximum].
class RandomWeatherValue : public BaseWeatherValue {
public:
    RandomWeatherValue(float start, std::int32_t seed, float minimum, float maximum, float minimumStep, float spread);
    float value() override;

    float minimum;
    float maximum;
    float minimumStep;
    float spread;
    std::int32_t seed;
    bool enabled = true;
};

struct FacilityWeather {
    float temperatureF;
    float correctedAltitudeFt;
    float humidity;  // 0 to 1
    float sunFraction;  // 0 to 1
    int trackSurfaceFacilityID;
};

class WeatherManager {
public:
    using Source = std::unique_ptr<BaseWeatherValue>;

    static WeatherManager* getSingletonPtr();
    // Program end; tests.
    static void destroySingleton();

    void apply();
    float getPressureInHg() const;
    float getCorrectedAltitudeFt() const;
    void setAirTemperatureSource(Source source) { airTemperatureSource = std::move(source); }
    void setHumiditySource(Source source) { humiditySource = std::move(source); }
    void setWindDirectionSource(Source source) { windDirectionSource = std::move(source); }
    void setWindSpeedSource(Source source) { windSpeedSource = std::move(source); }
    void setCorrectedAltitudeSource(Source source) { correctedAltitudeSource = std::move(source); }
    void setSunSource(Source source) { sunSource = std::move(source); }
    void setPressureSource(Source source) { pressureSource = std::move(source); }

    // Codes 0 to 21; others throw "Bad facility code".
    static void getStandardFacilityWeather(int facilityCode, float& temperatureF, float& correctedAltitudeFt,
                                           float& humidity, float& sunFraction, int& trackSurfaceFacilityID);
    static const char* facilityName(int facilityCode);
    // The first code whose name equals the text exactly; 0 when none does.
    static int facilityCodeByName(const std::string& name);
    void setSessionWeather(int facilityCode, bool random, bool freeze, bool applyNow, bool useStandard,
                           float temperatureF, float correctedAltitudeFt, float humidity, float sunFraction,
                           int trackSurfaceFacilityID);

    Source airTemperatureSource;     // °C
    Source humiditySource;           // 0 to 1
    Source windDirectionSource;      // rad
    Source windSpeedSource;          // knots
    Source pressureSource;           // inHg
    Source correctedAltitudeSource;  // ft
    Source sunSource;                // fraction of full sun
    float sunHeating = 40.0f;        // °F of track heating in full sun
    int trackSurfaceFacilityID = 19;

private:
    WeatherManager();
};

} // namespace VykVORNX
