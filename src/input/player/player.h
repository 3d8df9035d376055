#pragma once
// The player's profile in memory: display name, full-screen and windowed display modes, the car
// and camera input mappings in use, and the profile they came from. A singleton the main menu
// makes each time it starts; the human driver binds the car mapping, the camera director the
// camera mapping, the option screens change modes and mappings through it.
//
// The profile lives in userdata\profile: settings.cfg and the two mapping files the settings
// name (vid-car.vmp, vid-camera.vmp). A missing profile is made from userdata\settings.cfg and
// the default mappings; a profile that does not parse is logged and made again the same way;
// with neither, the player runs as "Empty", windowed, on the default mappings, saving nothing.
//
// A mapping read from the profile's own file is marked dirty; only dirty mappings are written
// back. Every save writes a temporary file and renames it over the old one, so a failed write
// leaves the old file. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "graphics/display_device.h"
#include "files/scripts/vid_mapping.h"

namespace VykResource {
class ProfileDescriptor;
}
namespace VykGraphics {
class ResolutionSubscriber;
}

namespace VykVORNX {

class Player {
public:
    static constexpr const char* kProfileFolder = "userdata\\profile";
    static constexpr const char* kProfileFile = "userdata\\profile\\settings.cfg";
    static constexpr const char* kTemplateFile = "userdata\\settings.cfg";
    static constexpr const char* kProfileCarFile = "userdata\\profile\\vid-car.vmp";
    static constexpr const char* kProfileCameraFile = "userdata\\profile\\vid-camera.vmp";

    // Destroys the current Player, if any, then makes a new one that reads and applies the
    // profile again.
    static Player* createSingleton();
    static Player* getSingletonPtr() { return s_instance; }
    static void destroySingleton();

    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // --- Profile ---
    // Adopts the profile (the Player takes over the caller's reference); null runs without one.
    void setProfile(VykResource::ProfileDescriptor* profile);
    void reloadProfile();
    // Writes the profile and its two mapping files from the template; the profile acquired
    // afterwards, or null without a template (or without a file or resource registry).
    static VykResource::ProfileDescriptor* createDefaultProfile();
    VykResource::ProfileDescriptor* getProfile() const { return _profile; }
    void setName(const std::string& name);
    const std::string& getName() const { return _name; }
    // Need a loaded profile; false without one.
    bool isSingleEventUnlocked() const;
    void setSingleEventUnlocked(bool unlocked);

    // --- Display ---
    void setFullScreen(bool fullScreen);
    bool isFullScreen() const { return _fullScreen; }
    void setFullScreenMode(const VykGraphics::DisplayMode& mode);
    void setWindowedMode(const VykGraphics::DisplayMode& mode);
    const VykGraphics::DisplayMode& getFullScreenMode() const { return _fullScreenMode; }
    const VykGraphics::DisplayMode& getWindowedMode() const { return _windowedMode; }
    // Puts the profile's mode and video switches into effect in the graphics subsystem.
    void applyDisplayMode();

    // --- Mappings ---
    // The profile's mapping while it has a readable file (even an empty one), else the default.
    VykInput::VIDMapping getCarVIDMapping();
    VykInput::VIDMapping getCameraVIDMapping();
    static VykInput::VIDMapping getDefaultCarVIDMapping();
    static VykInput::VIDMapping getDefaultCameraVIDMapping();
    void setCarVIDMapping(const VykInput::VIDMapping& mapping) { _carVIDMapping = mapping; }
    void setCameraVIDMapping(const VykInput::VIDMapping& mapping) { _cameraVIDMapping = mapping; }
    void resetCarVIDMapping() { _carVIDMapping = getDefaultCarVIDMapping(); }
    void resetCameraVIDMapping() { _cameraVIDMapping = getDefaultCameraVIDMapping(); }

    // --- Saving (false when nothing was written) ---
    bool saveProfile();
    bool saveCarVIDMapping();
    bool saveCameraVIDMapping();
    // Both mappings, each when it is to be saved; false when one of those could not be written
    // (getSaveError says why). A player with no profile saves nothing, by design, and succeeds.
    bool saveMappings();
    // The profile and both mappings; false as saveMappings, or when the profile was not written.
    bool saveAll();
    // Why the last write of the profile or a mapping failed ("" after one that succeeded), so
    // the screen that asked can tell the player.
    const std::string& getSaveError() const { return _saveError; }
    // The text of a mapping file: the four header lines, then the records. Writes it to name
    // through a temporary file; mustExist: only over a file already there.
    static std::string mappingFileText(const VykInput::VIDMapping& mapping);
    static bool writeMappingFile(const std::string& name, const VykInput::VIDMapping& mapping, bool mustExist);

    // --- Sound (over the sound settings; the setters store without clamping) ---
    static std::string getSoundProvider();
    static float getMusicVolume();
    static float getUiVolume();
    static float getFxVolume();
    static float getMasterVolume();
    static bool isHighQualitySound();
    static void setSoundProvider(const std::string& name);
    static void setMusicVolume(float volume);
    static void setUiVolume(float volume);
    static void setFxVolume(float volume);
    static void setMasterVolume(float volume);
    static void setHighQualitySound(bool on);

    // The resolution subscriber's two notifications.
    void resolutionChanging();
    void resolutionChanged(int width, int height, int bitDepth);

private:
    Player();
    void readDisplayMode(VykGraphics::DisplayMode& mode, bool fullScreen);
    void applySoundSettings();
    VykInput::VIDMapping chooseMapping(VykInput::VIDMapping& inUse, bool car);
    bool saveMapping(const VykInput::VIDMapping& mapping, const std::string& fileKey);
    // Writes text as the file name through the file layer, noting why when it fails.
    bool writeProfileFile(const std::string& name, const std::string& text, bool mustExist);

    inline static Player* s_instance = nullptr;

    std::string _name;
    std::string _saveError;
    VykInput::VIDMapping _carVIDMapping;
    VykInput::VIDMapping _cameraVIDMapping;
    bool _fullScreen = false;
    VykGraphics::DisplayMode _fullScreenMode;
    VykGraphics::DisplayMode _windowedMode;
    VykResource::ProfileDescriptor* _profile = nullptr;  // one reference held
    std::unique_ptr<VykGraphics::ResolutionSubscriber> _resolutionSubscriber;
};

} // namespace VykVORNX
