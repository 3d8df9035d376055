/*
 * Hands out one shared settings object, made on the first call.
 */
#include "game_app/engine_settings.h"

namespace VykVORNX {

EngineSettings& getEngineSettings() {
    static EngineSettings settings;
    return settings;
}

} // namespace VykVORNX
