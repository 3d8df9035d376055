#pragma once
// The record of a player settings file (settings.cfg): display name, video, sound, options and
// game state, and the names of the player's two input mapping files. Built by ProfileDataScript,
// owned by the profile descriptor; the option screens edit it in place and the player writes it
// back with writeProfileData.

#include <cstdint>
#include <string>
#include <vector>

namespace VykScript {

class ProfileResolution {
public:
    virtual ~ProfileResolution() = default;
    float width = 0.0f;   // pixels
    float height = 0.0f;  // pixels
    float bpp = 0.0f;     // bits per pixel
};

class ProfileVideo {
public:
    virtual ~ProfileVideo() = default;

    // The texture filtering code for a scene's textures (0, 1, 2, 4 or 5) from mipMap and filter.
    int textureFilterMode() const;

    std::string device;        // display device name; "" when absent
    std::string mode;          // "FULL" or "WINDOWED" as read
    ProfileResolution fullScreen;
    ProfileResolution window;
    bool wBuffer = false;
    bool fullScreenAA = false;
    bool mipMap = false;
    std::int32_t filter = 0;   // 0 None, 1 Bilinear, 2 Trilinear
};

class ProfileSound {
public:
    virtual ~ProfileSound() = default;
    bool enabled = false;
    bool highQuality = false;
    std::string provider;        // 3D sound provider; "" when absent
    float masterVolume = 1.0f;   // non-dimensional, 0 to 1
    float uiVolume = 1.0f;
    float musicVolume = 1.0f;
};

class ProfileOptions {
public:
    virtual ~ProfileOptions() = default;
    bool shadows = true;
    bool enviroMap = true;
    float viewDistance = 1.0f;      // non-dimensional scale
    bool skidMarks = true;
    bool particles = true;
    std::int32_t textureDetail = 1;  // 0 Low, 1 Medium, 2 High
};

class ProfileGame {
public:
    virtual ~ProfileGame() = default;
    std::vector<std::string> unlocked;
    bool singleEventUnlocked = false;
    std::uint32_t cameraChoice = 0;
};

class ProfileData {
public:
    virtual ~ProfileData() = default;

    std::string displayName;
    ProfileVideo video;
    ProfileSound sound;
    ProfileOptions options;
    ProfileGame game;
    std::string inputConfigCarFile;     // mapping file name without folder and ".vmp"
    std::string inputConfigCameraFile;  // the same for the camera mapping
};

// "true" for a set flag, "false" otherwise.
const char* trueFalseName(bool flag);
// 1 "Bilinear", 2 "Trilinear", any other value "None".
const char* filterName(std::int32_t filter);
// 1 "Medium", 2 "High", any other value "Low".
const char* textureDetailName(std::int32_t level);
// "low", "medium", "high" in any letter case give 0, 1, 2; any other text 0.
std::int32_t textureDetailFromName(const std::string& text);

} // namespace VykScript
