#include "screens/tuning/tuning_pages.h"

#include "screens/race/hud_manager.h"
#include "screens/race/hud_page.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_weather_box_use_case.h"

namespace VykVORNX {

void registerTuningPages() {
    HudPageTable::add("TuningBackgroundUseCase", [] { return TuningBackgroundUseCase::getInstance(); });
    HudPageTable::add("TuningMainSlidersUseCase", [] { return TuningMainSlidersUseCase::getInstance(); });
    HudPageTable::add("TuningWeatherBoxUseCase", [] { return TuningWeatherBoxUseCase::getInstance(); });
    HUDManager::Services& services = HUDManager::services();
    services.setTuningSensitive = [](bool on) {
        if (TuningBackgroundUseCase* hub = TuningBackgroundUseCase::findInstance()) hub->setScreensSensitive(on);
        if (TuningMainSlidersUseCase* sliders = TuningMainSlidersUseCase::findInstance())
            sliders->setScreenSensitive(on);
        if (TuningWeatherBoxUseCase* weather = TuningWeatherBoxUseCase::findInstance()) weather->setScreenSensitive(on);
    };
}

} // namespace VykVORNX
