#pragma once
// The weather box beside the tuning hub: the current track's name, air and surface temperature,
// humidity, barometric pressure, corrected altitude and cloud cover, read from the weather
// manager on every start. In a network race it first fixes the race weather to the values the
// arena list holds for the player's session. It has no controls.
//
// Arena values come from the network: a value that is not finite is not taken (the weather
// manager's own value stands), and the others are held to -40..140 F, 0..100 % and
// -1,000..15,000 ft.

#include "core/usecase/use_case.h"

#include <string>

namespace VykOnline {
class LobbyRow;
}

namespace VykVORNX {

class WeatherManager;

class TuningWeatherBoxUseCase : public VykApplication::UseCase {
public:
    enum Domain { kTrackName = 1, kTemperature = 2, kSurfaceTemperature = 3, kHumidity = 4, kPressure = 5,
                  kCorrectedAltitude = 6, kCloudCover = 7 };

    // The texts the page shows for the weather manager's current values.
    struct Texts {
        std::string temperature, surfaceTemperature, humidity, pressure, correctedAltitude, cloudCover;
    };
    static Texts describe(const WeatherManager& weather);
    // Fixes the weather manager's sources to an arena row's values and applies them.
    static void applyArenaWeather(const VykOnline::LobbyRow& row, WeatherManager& weather);

    static TuningWeatherBoxUseCase* getInstance();
    static TuningWeatherBoxUseCase* findInstance() { return s_instance; }
    ~TuningWeatherBoxUseCase() override;

    void setScreenSensitive(bool on);

    void onStart() override;
    void onStop() override;

private:
    TuningWeatherBoxUseCase();

    void _applySessionWeather();
    void _showWeather();

    inline static TuningWeatherBoxUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
