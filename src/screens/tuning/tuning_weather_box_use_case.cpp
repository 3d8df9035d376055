/*
 * Shows the track's weather as texts and, in an online session, first replaces the local weather
 * with the arena's. The path runs from onStart through _applySessionWeather, which finds the
 * session's row, and applyArenaWeather, which turns the row into fixed weather sources, to
 * _showWeather, which formats whatever the weather manager then holds.
 */
#include "screens/tuning/tuning_weather_box_use_case.h"

#include "content/multiplayer_settings.h"
#include "core/error.h"
#include "online/lobby_table.h"
#include "online/lobby_tables.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/race/hud_manager_use_case.h"
#include "track/track.h"
#include "track/weather_manager.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace VykVORNX {

namespace {

constexpr const char* kWeatherBoxLayout = "Data\\Screens\\Tuning_WeatherBox.sdf";

// A missing source counts as 0, so describe shows 32 F without an air temperature and 100% cloud
// cover without a sun source.
double currentValue(const WeatherManager::Source& source) {
    return source ? double(source->currentValue) : 0.0;
}

std::string whole(double value, const char* unit) {
    return std::to_string(std::lround(value)) + unit;
}

// An arena value when the row holds a finite one, held to its range; else the fallback.
double arenaValue(const VykOnline::LobbyRow& row, const char* field, double fallback, double low, double high) {
    // Only a value from the row is clamped; the fallback is returned as it is, even outside the
    // range.
    bool found = false;
    const float value = row.getFloat(field, &found);
    if (!found || !std::isfinite(value)) return fallback;
    return std::clamp(double(value), low, high);
}

std::unique_ptr<BaseWeatherValue> fixed(double value) {
    return std::make_unique<BaseWeatherValue>(float(value));
}

} // namespace

TuningWeatherBoxUseCase* TuningWeatherBoxUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningWeatherBoxUseCase());
    return s_instance;
}

TuningWeatherBoxUseCase::TuningWeatherBoxUseCase() : UseCase("TuningWeatherBoxUseCase") {
    registerDomainEvent("TRACKNAME", kTrackName);
    registerDomainEvent("TEMPERATURE", kTemperature);
    registerDomainEvent("SURFACE_TEMPURATURE", kSurfaceTemperature);
    registerDomainEvent("HUMIDITY", kHumidity);
    registerDomainEvent("PRESSURE", kPressure);
    registerDomainEvent("CORR_ALT", kCorrectedAltitude);
    registerDomainEvent("CLOUD_COVER", kCloudCover);
    try {
        FrontEnd::requireScreen(addScreen(0, kWeatherBoxLayout), kWeatherBoxLayout, "TuningWeatherBoxUseCase");
    } catch (const VykError::Error&) {
        // The page runs without its screen: sending to a missing screen does nothing.
    }
}

TuningWeatherBoxUseCase::~TuningWeatherBoxUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

TuningWeatherBoxUseCase::Texts TuningWeatherBoxUseCase::describe(const WeatherManager& weather) {
    // In double precision and rounded to the nearest degree: a single-precision 1.8 would put
    // 20 C just below 68 F and a truncation would show it as 67 F.
    const double airF = currentValue(weather.airTemperatureSource) * 1.8 + 32.0;
    const double sun = currentValue(weather.sunSource);
    Texts texts;
    texts.temperature = whole(airF, " F");
    // The heating factor is the number of Fahrenheit degrees that full sun adds: air at 68 F, a
    // factor of 30 and a sun of 0.5 give 83 F.
    texts.surfaceTemperature = whole(airF + double(weather.sunHeating) * sun, " F");
    // Humidity is held as a fraction. Adding 0.5 before the cut rounds to the nearest percent, so
    // 0.456 becomes 46%.
    texts.humidity = std::to_string(long(currentValue(weather.humiditySource) * 100.0 + 0.5)) + "%";
    char pressure[32];
    std::snprintf(pressure, sizeof pressure, "%5.2f in Hg", double(weather.getPressureInHg()));
    texts.pressure = pressure;
    texts.correctedAltitude = std::to_string(long(weather.getCorrectedAltitudeFt())) + " ft";
    // Cloud cover is the complement of the sun, so a sun of 0.7 reads 30%.
    texts.cloudCover = std::to_string(long((1.0 - sun) * 100.0 + 0.5)) + "%";
    return texts;
}

void TuningWeatherBoxUseCase::applyArenaWeather(const VykOnline::LobbyRow& row, WeatherManager& weather) {
    // The manager's own values serve as fallbacks, so they must all be read before the setters
    // below replace their sources.
    const double ownAirF = currentValue(weather.airTemperatureSource) * 1.8 + 32.0;
    const double airF = arenaValue(row, "AIR_TEMP", ownAirF, -40.0, 140.0);
    const double heating = double(weather.sunHeating);
    // The fallback adds the local sun's heating to the air temperature chosen above, so a row
    // without a track temperature keeps the local sun: air 70, factor 40 and sun 0.5 give 90, and
    // (90 - 70) / 40 is 0.5 again. The upper limit leaves room for full sun on the hottest air
    // allowed.
    const double trackF =
        arenaValue(row, "TRACK_TEMP", currentValue(weather.sunSource) * heating + airF, -40.0, 140.0 + heating);
    const double humidity = arenaValue(row, "HUMIDITY", currentValue(weather.humiditySource) * 100.0, 0.0, 100.0);
    const double altitude =
        arenaValue(row, "CORR_ALTITUDE", double(weather.getCorrectedAltitudeFt()), -1000.0, 15000.0);
    // A heating factor of zero or less cannot say how much sun made the track warmer: no sun.
    const double sun = heating > 0.0 ? std::clamp((trackF - airF) / heating, 0.0, 1.0) : 0.0;
    // The row's temperatures are in Fahrenheit and the source holds Celsius: 68 becomes 36 x
    // 0.5555556, about 20.
    weather.setAirTemperatureSource(fixed((airF - 32.0) * 0.5555556));
    weather.setHumiditySource(fixed(humidity * 0.01));
    // No wind is read from the row, so direction and speed are set to zero instead of keeping
    // local values.
    weather.setWindDirectionSource(fixed(0.0));
    weather.setWindSpeedSource(fixed(0.0));
    weather.setSunSource(fixed(sun));
    weather.setCorrectedAltitudeSource(fixed(altitude));
    // Comes last, once all six sources are in place.
    weather.apply();
}

// The session's weather goes in before the texts are made, otherwise the box would show the local
// weather. Unlike the advanced pages, this one enters itself in the HUD root's page list, and
// onStop must take it out again.
void TuningWeatherBoxUseCase::onStart() {
    showScreen(0);
    HUDManagerUseCase::notePageStarted(this);
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    if (settings != nullptr && settings->sessionActive) _applySessionWeather();
    _showWeather();
}

void TuningWeatherBoxUseCase::onStop() {
    HUDManagerUseCase::notePageStopped(this);
    hideAllScreens();
}

void TuningWeatherBoxUseCase::_applySessionWeather() {
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    VykOnline::ArenaListTable* arenas = VykOnline::ArenaListTable::getSingletonPtr();
    if (settings == nullptr || arenas == nullptr) return;
    // Without a row for this session the local weather stays as it is.
    const VykOnline::LobbyRow* row = arenas->findRow("SESSION_ID", settings->sessionId);
    if (row == nullptr) return;
    applyArenaWeather(*row, *WeatherManager::getSingletonPtr());
}

void TuningWeatherBoxUseCase::_showWeather() {
    if (const Track* track = Track::getSingletonPtr()) FrontEnd::sendText(this, 0, kTrackName, track->getName());
    const Texts texts = describe(*WeatherManager::getSingletonPtr());
    FrontEnd::sendText(this, 0, kTemperature, texts.temperature);
    FrontEnd::sendText(this, 0, kSurfaceTemperature, texts.surfaceTemperature);
    FrontEnd::sendText(this, 0, kHumidity, texts.humidity);
    FrontEnd::sendText(this, 0, kPressure, texts.pressure);
    FrontEnd::sendText(this, 0, kCorrectedAltitude, texts.correctedAltitude);
    FrontEnd::sendText(this, 0, kCloudCover, texts.cloudCover);
}

// A started page whose screen is hidden is shown again here, even when the call is meant to make
// it insensitive. A stopped page is left alone.
void TuningWeatherBoxUseCase::setScreenSensitive(bool on) {
    VykUi::Widget* screen = getScreen(0);
    if (!isActive() || screen == nullptr) return;
    if (!screen->isVisible()) showScreen(0);
    if (screen->isVisible()) screen->setSensitive(on, false);
}

} // namespace VykVORNX
