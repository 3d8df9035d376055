// The weather box's texts for the weather manager's values, and the arena's weather of a network
// race fixed onto the weather manager.

#include "online/lobby_table.h"
#include "tuning_hook_fakes.h"
#include "screens/tuning/tuning_weather_box_use_case.h"
#include "track/weather_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using VykVORNX::TuningWeatherBoxUseCase;
using VykVORNX::WeatherManager;

// Each test fills the weather manager through weather() and reads the sources back with current().
// The manager is a singleton, so TearDown destroys it to keep one test's sources out of the next.
class WeatherBox : public ::testing::Test {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void TearDown() override { WeatherManager::destroySingleton(); }
    // Air is in Celsius, humidity and sun are fractions from 0 to 1, pressure is in inches of
    // mercury and altitude in feet. The wind is left as the manager has it.
    WeatherManager& weather(float airC, float humidity, float sun, float pressure, float altitude) {
        WeatherManager& w = *WeatherManager::getSingletonPtr();
        w.setAirTemperatureSource(std::make_unique<VykVORNX::BaseWeatherValue>(airC));
        w.setHumiditySource(std::make_unique<VykVORNX::BaseWeatherValue>(humidity));
        w.setSunSource(std::make_unique<VykVORNX::BaseWeatherValue>(sun));
        w.setPressureSource(std::make_unique<VykVORNX::BaseWeatherValue>(pressure));
        w.setCorrectedAltitudeSource(std::make_unique<VykVORNX::BaseWeatherValue>(altitude));
        return w;
    }
    static float current(const WeatherManager::Source& source) { return source->currentValue; }
};

// The surface is the air in Fahrenheit plus 40 F times the sun, and the cloud cover is what the
// sun leaves of 100%. In the first case 68 + 40 * 0.25 = 78 F and 1 - 0.25 = 75%. In the third
// 98.6 F rounds up to 99 and 138.6 to 139. A pressure below ten keeps its width with a leading
// space.
TEST_F(WeatherBox, TextsOfTheWeatherManagersValues) {
    struct Case {
        float airC, humidity, sun, pressure, altitude;
        const char *air, *surface, *humidityText, *pressureText, *altitudeText, *cloud;
    } cases[] = {
        // 20 C is 68 F: a single-precision 1.8 and a truncation showed 67 F.
        {20.0f, 0.456f, 0.25f, 29.921f, 2500.0f, "68 F", "78 F", "46%", "29.92 in Hg", "2500 ft", "75%"},
        {-40.0f, 0.0f, 0.0f, 9.5f, -300.5f, "-40 F", "-40 F", "0%", " 9.50 in Hg", "-300 ft", "100%"},
        {37.0f, 1.0f, 1.0f, 30.0f, 0.0f, "99 F", "139 F", "100%", "30.00 in Hg", "0 ft", "0%"},
    };
    for (const Case& c : cases) {
        const auto texts = TuningWeatherBoxUseCase::describe(weather(c.airC, c.humidity, c.sun, c.pressure, c.altitude));
        EXPECT_EQ(texts.temperature, c.air) << c.airC;
        EXPECT_EQ(texts.surfaceTemperature, c.surface) << c.airC;
        EXPECT_EQ(texts.humidity, c.humidityText) << c.humidity;
        EXPECT_EQ(texts.pressure, c.pressureText) << c.pressure;
        EXPECT_EQ(texts.correctedAltitude, c.altitudeText) << c.altitude;
        EXPECT_EQ(texts.cloudCover, c.cloud) << c.sun;
    }
}

// The row speaks Fahrenheit and percent, the manager Celsius and fractions: (86 - 32) / 1.8 = 30
// C, 40 / 100 = 0.4, and the sun is worked back from the track as (106 - 86) / 40 = 0.5.
TEST_F(WeatherBox, ArenaValuesBecomeFixedSourcesAndATrackCoolerThanTheAirMeansNoSun) {
    WeatherManager& w = weather(25.0f, 0.5f, 0.5f, 29.9f, 2500.0f);
    VykOnline::LobbyRow row;
    row.addFloat("AIR_TEMP", 86.0f);      // 30 C
    row.addFloat("TRACK_TEMP", 106.0f);   // 20 F of the 40 F full sun gives
    row.addFloat("HUMIDITY", 40.0f);
    row.addFloat("CORR_ALTITUDE", 1200.0f);
    TuningWeatherBoxUseCase::applyArenaWeather(row, w);
    EXPECT_NEAR(current(w.airTemperatureSource), 30.0f, 1e-4f);
    EXPECT_NEAR(current(w.humiditySource), 0.4f, 1e-6f);
    EXPECT_NEAR(current(w.sunSource), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(current(w.correctedAltitudeSource), 1200.0f);
    EXPECT_FLOAT_EQ(current(w.windSpeedSource), 0.0f);
    // 16 F below the air would make the sun -0.4; it is held at 0, which the box shows as full
    // cloud.
    row.setFloat("TRACK_TEMP", 70.0f);
    TuningWeatherBoxUseCase::applyArenaWeather(row, w);
    EXPECT_FLOAT_EQ(current(w.sunSource), 0.0f);
    EXPECT_EQ(TuningWeatherBoxUseCase::describe(w).cloudCover, "100%");
}

// Values that are not finite are replaced by the manager's own, finite ones are held to a range.
// With 25 C and half a sun the manager's own track is 77 + 20 = 97 F, so the sun comes out as (97
// - 77) / 40 = 0.5 again.
TEST_F(WeatherBox, ArenaValuesThatAreNotFiniteOrOutOfRangeCannotUpsetTheWeather) {
    WeatherManager& w = weather(25.0f, 0.5f, 0.5f, 29.9f, 2500.0f);
    VykOnline::LobbyRow row;
    row.addFloat("AIR_TEMP", std::numeric_limits<float>::quiet_NaN());  // refused: own 77 F stands
    row.addFloat("TRACK_TEMP", std::numeric_limits<float>::infinity());
    row.addFloat("HUMIDITY", 250.0f);           // held to 100 %
    row.addFloat("CORR_ALTITUDE", -90000.0f);  // held to -1,000 ft
    TuningWeatherBoxUseCase::applyArenaWeather(row, w);
    EXPECT_NEAR(current(w.airTemperatureSource), 25.0f, 1e-4f);
    EXPECT_NEAR(current(w.sunSource), 0.5f, 1e-6f);  // the track from the manager's own sun
    EXPECT_FLOAT_EQ(current(w.humiditySource), 1.0f);
    EXPECT_FLOAT_EQ(current(w.correctedAltitudeSource), -1000.0f);
    // The other row values stay as they were, so this second pass still meets the infinite track
    // temperature. 140 F is 60 C.
    row.setFloat("AIR_TEMP", 1.0e9f);  // held to 140 F
    TuningWeatherBoxUseCase::applyArenaWeather(row, w);
    EXPECT_NEAR(current(w.airTemperatureSource), 60.0f, 1e-3f);
}

// The sun is the track's lead over the air divided by sunHeating. A lead of 20 F would give
// infinity for 0 and -2 for -10; both must end as exactly 0.
TEST_F(WeatherBox, AHeatingFactorOfZeroOrLessGivesNoSunInsteadOfADivisionByZero) {
    WeatherManager& w = weather(25.0f, 0.5f, 0.5f, 29.9f, 2500.0f);
    for (float heating : {0.0f, -10.0f}) {
        w.sunHeating = heating;
        VykOnline::LobbyRow row;
        row.addFloat("AIR_TEMP", 80.0f);
        row.addFloat("TRACK_TEMP", 100.0f);
        TuningWeatherBoxUseCase::applyArenaWeather(row, w);
        EXPECT_EQ(current(w.sunSource), 0.0f) << heating;
    }
}

} // namespace
