#pragma once
// The engine's process-wide settings the application sets at start-up.

#include "core/subsystem.h"

#include <string>
#include <vector>

namespace VykVORNX::Placeholder {

// The engine's process-wide settings.
struct EngineSettings {
    int cloneNamingMode = 0;            // 1: a clone carries its original's name
    bool imageConverterInstalled = false;
    std::vector<std::string> textureFolders;
    std::string commonFolder;
    int textureFolderIndex = 0;
    int staticHolderReleases = 0;
};
EngineSettings& getEngineSettings();

} // namespace VykVORNX::Placeholder
