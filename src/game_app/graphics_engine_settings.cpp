/*
 * Keeps one shared settings object, built with its defaults on the first call.
 */
#include "game_app/graphics_engine_settings.h"

namespace VykVORNX {

GraphicsEngineSettings& getGraphicsEngineSettings() {
    static GraphicsEngineSettings settings;
    return settings;
}

} // namespace VykVORNX
