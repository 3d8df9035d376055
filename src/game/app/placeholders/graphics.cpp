/*
 * Keeps one settings record, made on the first call, which callers share by reference.
 */
#include "game/app/placeholders/graphics.h"

namespace VykVORNX::Placeholder {

EngineSettings& getEngineSettings() {
    static EngineSettings settings;
    return settings;
}

} // namespace VykVORNX::Placeholder
