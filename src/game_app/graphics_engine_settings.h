#pragma once
// The 3D engine's process-wide settings the application sets at start-up: clone naming, the image
// converter, the texture folders of the chosen detail level, and the shutdown's release of the
// UI's and 3D text's shared render properties.

#include <string>
#include <vector>

namespace VykVORNX {

struct GraphicsEngineSettings {
    int cloneNamingMode = 0;            // 1: a clone carries its original's name
    bool imageConverterInstalled = false;
    std::vector<std::string> textureFolders;
    std::string commonFolder;
    int textureFolderIndex = 0;
    int staticHolderReleases = 0;
};
GraphicsEngineSettings& getGraphicsEngineSettings();

} // namespace VykVORNX
