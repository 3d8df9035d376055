#pragma once
// Stand-ins for the engine's process-wide settings the application sets, until they are built;
// and the scripted runs' screenshot writer.

#include "core/subsystem.h"

#include <string>
#include <vector>

class QmRenderer;

namespace VykVORNX::Placeholder {

// Writes the renderer's back buffer as a 24-bit BMP file (the scripted runs' screenshots);
// false without a renderer or when the file cannot be written.
bool writeScreenshot(QmRenderer* renderer, const std::string& path);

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
