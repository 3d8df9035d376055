/*
 * Loads the player's settings, keeps them both as working members and in the profile object, and
 * passes them on to the graphics and sound subsystems. createSingleton acquires the profile, or
 * builds one from the template, and hands it to setProfile, which fills the modes, name and
 * mappings and applies the sound settings; the display mode waits for applyDisplayMode. Setters
 * change memory, and the save methods turn it into text and write it. A resolution change reported
 * by the graphics subsystem also triggers a save. Volumes are held in the shared sound settings,
 * not here.
 */
#include "input/player/player.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "content/game_settings.h"
#include "core/error.h"
#include "content/sound_settings.h"
#include "files/file_subsystem.h"
#include "files/resources/profile_descriptor.h"
#include "files/scripts/profile_data_script.h"
#include "graphics/graphics_subsystem.h"
#include "input/devices/input_device.h"
#include "input/devices/input_subsystem.h"
#include "input/player/default_input_mappings.h"
#include "media/engine_sound_synthesizer.h"
#include "media/sound_subsystem.h"
#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"

namespace VykVORNX {

namespace {

constexpr const char* kFullMode = "FULL";
constexpr const char* kWindowedMode = "WINDOWED";
constexpr const char* kMappingExtension = ".vmp";
// mappingFileText puts these four lines before the records of each mapping it formats.
constexpr const char* kDefaultHeader =
    "Time = \"NEED TIME OUTPUT - UNKNOWN\";\n"
    "Date = \"NEED DATE OUTPUT - UNKNOWN\";\n"
    "Version = \"0.1\";\n"
    "DisplayName = \"UNNAMED INPUT\";\n";

// A profile number as a whole pixel count or depth, truncated towards zero; a value no int
// holds (or not a number) gives 0 rather than an undefined conversion.
int wholeNumber(float value)
{
    // The test is negated so that NaN, which fails every comparison, is caught too. The limit is
    // the largest float below 2^31 and is itself refused: 1024.7 gives 1024, 3e9 gives 0.
    if (!(std::fabs(value) < 2147483520.0f)) return 0;
    return int(value);
}

// 0 to 1; below 0 or not a number gives 0.
float unitVolume(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

// A mapping file name from the settings stays in the profile's folder: no absolute name, no
// drive, no ".." component.
bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("\\/", start);
        // Compares one whole component at a time, so "a\..\b" is refused at its second component
        // while "..b" passes as an ordinary name.
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

SoundSettings& soundSettings() { return *SoundSettings::getSingletonPtr(); }

// Starts the engine-sound synthesizer unless it runs already (starting it a second time would
// tear down the sound it is playing), then sets its output level from the volumes.
bool startSynthesizer()
{
    VykSound::EngineSoundSynthesizer* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr();
    // The || skips initialize when the synthesizer is already up. A failed start returns false,
    // which callers store as the high-quality setting.
    const bool running = synth->isInitialised() || synth->initialize(true);
    // The synthesizer gets one combined level: effects 0.5 and master 0.8 give 0.4.
    if (running) synth->setMasterVolume(soundSettings().fxVolume * soundSettings().masterVolume);
    return running;
}

// Reports failure by its return value alone; writeProfileFile is the variant that also records a
// reason for the player.
bool writeText(const std::string& name, const std::string& text, bool mustExist)
{
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files == nullptr) return false;
    if (mustExist && !files->fileExists(name)) return false;
    return files->writeFile(name, text, false);
}

} // namespace

// ----------------------------------------------------------------------------- lifetime

Player::Player() = default;

Player* Player::createSingleton()
{
    destroySingleton();
    // The constructor loads nothing. The instance is published first and filled by setProfile
    // below.
    s_instance = new Player();
    // A profile that does not parse is logged by the read and made again from the template,
    // as a missing one is.
    VykResource::ProfileDescriptor* profile = VykResource::ProfileDescriptor::acquireProfile(kProfileFile);
    if (profile == nullptr) profile = createDefaultProfile();
    GameSettings::getSingletonPtr();
    // Hands over the reference just acquired, so there is no release here. The profile may still
    // be null, which setProfile accepts.
    s_instance->setProfile(profile);
    // The graphics subsystem's list receives a raw pointer while the Player owns the adapter, so
    // the destructor must take it off the list.
    s_instance->_resolutionSubscriber = std::make_unique<VykGraphics::ResolutionSubscriberAdapter<Player>>(
        s_instance, &Player::resolutionChanging, &Player::resolutionChanged);
    if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        graphics->resolutionSubscribers.push_back(s_instance->_resolutionSubscriber.get());
    return s_instance;
}

void Player::destroySingleton()
{
    delete s_instance;
    s_instance = nullptr;
}

Player::~Player()
{
    // Gives back the one reference taken over in setProfile.
    if (_profile != nullptr) _profile->release();
    // Must happen before the members are destroyed: the list would otherwise keep a pointer to a
    // freed adapter and call it at the next resolution change.
    if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr(); graphics != nullptr && _resolutionSubscriber)
        graphics->resolutionSubscribers.remove(_resolutionSubscriber.get());
    if (s_instance == this) s_instance = nullptr;
}

// ----------------------------------------------------------------------------- profile

void Player::readDisplayMode(VykGraphics::DisplayMode& mode, bool fullScreen)
{
    // Needs a profile, since _profile is dereferenced unchecked; setProfile calls this only after
    // its null branch has returned.
    VykScript::ProfileVideo& video = _profile->getProfileData().video;
    VykScript::ProfileResolution& size = fullScreen ? video.fullScreen : video.window;
    mode = VykGraphics::DisplayMode(wholeNumber(size.width), wholeNumber(size.height), wholeNumber(size.bpp), fullScreen,
                                    nullptr, true);
    mode.updateName();
    // The cleaned numbers go back into the profile, so a width of 1024.7 is used as 1024 and also
    // saved as 1024.
    size.width = float(mode.width);
    size.height = float(mode.height);
    size.bpp = float(mode.bitDepth);
}

void Player::setProfile(VykResource::ProfileDescriptor* profile)
{
    // Adopting the held profile again keeps the caller's reference in place of the old one.
    if (_profile != nullptr) _profile->release();
    _profile = profile;
    // Without a profile both modes are default ones, and the setters called below touch only the
    // members because _profile is already null. Sound settings are not applied on this path.
    if (_profile == nullptr) {
        _fullScreenMode = VykGraphics::DisplayMode();
        _fullScreenMode.fullScreen = true;
        _windowedMode = VykGraphics::DisplayMode();
        setFullScreen(false);
        setName("Empty");
        setCarVIDMapping(getCarVIDMapping());
        setCameraVIDMapping(getCameraVIDMapping());
        return;
    }
    readDisplayMode(_fullScreenMode, true);
    readDisplayMode(_windowedMode, false);
    VykScript::ProfileData& data = _profile->getProfileData();
    // Only an exact "FULL" means full screen. Any other text, such as "full", counts as windowed,
    // and the next line stores the normalised word so that the next save writes it.
    _fullScreen = data.video.mode == kFullMode;
    data.video.mode = _fullScreen ? kFullMode : kWindowedMode;
    // Assigned directly, since the profile already holds this name and setName would only write it
    // back.
    _name = data.displayName;
    _carVIDMapping = getCarVIDMapping();
    _cameraVIDMapping = getCameraVIDMapping();
    applySoundSettings();
}

void Player::reloadProfile()
{
    // The new reference is acquired before setProfile releases the old one, so a descriptor that
    // is both old and new is never left without a reference in between.
    VykResource::ProfileDescriptor* profile = VykResource::ProfileDescriptor::acquireProfile(kProfileFile);
    if (profile == nullptr) profile = createDefaultProfile();
    setProfile(profile);
}

// Reads the template, writes its settings and mappings as the profile's three files, then acquires
// the profile from the new settings file. Write results are not checked here; the final acquire
// decides what the caller gets.
VykResource::ProfileDescriptor* Player::createDefaultProfile()
{
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files == nullptr) return nullptr;
    // The three files below go into this folder, so it is made first.
    files->makeDirectory(kProfileFolder);
    VykResource::ProfileDescriptor* source = VykResource::ProfileDescriptor::acquireProfile(kTemplateFile);
    if (source == nullptr) return nullptr;
    std::ostringstream settings;
    VykScript::writeProfileData(settings, source->getProfileData());
    writeText(kProfileFile, settings.str(), false);
    // mustExist is false because these files may not be there yet; saveMapping passes true and
    // only replaces an existing file.
    writeMappingFile(kProfileCarFile, source->getCarVIDMapping(), false);
    writeMappingFile(kProfileCameraFile, source->getCameraVIDMapping(), false);
    // The template was needed only as a source; its reference ends here, and the caller receives
    // one to the profile instead.
    source->release();
    return VykResource::ProfileDescriptor::acquireProfile(kProfileFile);
}

// The name is kept twice: getName reads the member, while saveProfile writes the profile's data.
// Both must change together or a save would bring back the old name.
void Player::setName(const std::string& name)
{
    _name = name;
    if (_profile != nullptr) _profile->getProfileData().displayName = name;
}

bool Player::isSingleEventUnlocked() const
{
    return _profile != nullptr && _profile->getProfileData().game.singleEventUnlocked;
}

// Changes memory only; the flag reaches the disk with the next saveProfile. Without a profile the
// call is ignored.
void Player::setSingleEventUnlocked(bool unlocked)
{
    if (_profile != nullptr) _profile->getProfileData().game.singleEventUnlocked = unlocked;
}

// ----------------------------------------------------------------------------- display

void Player::setFullScreen(bool fullScreen)
{
    // Records the choice without touching the display, which follows at applyDisplayMode.
    _fullScreen = fullScreen;
    if (_profile != nullptr) _profile->getProfileData().video.mode = fullScreen ? kFullMode : kWindowedMode;
}

// Stores the mode in the member and, as floats, in the profile's data, the form readDisplayMode
// reads back. The display itself is not switched.
void Player::setFullScreenMode(const VykGraphics::DisplayMode& mode)
{
    _fullScreenMode = mode;
    if (_profile == nullptr) return;
    VykScript::ProfileResolution& size = _profile->getProfileData().video.fullScreen;
    size.width = float(mode.width);
    size.height = float(mode.height);
    size.bpp = float(mode.bitDepth);
}

void Player::setWindowedMode(const VykGraphics::DisplayMode& mode)
{
    _windowedMode = mode;
    if (_profile == nullptr) return;
    VykScript::ProfileResolution& size = _profile->getProfileData().video.window;
    size.width = float(mode.width);
    size.height = float(mode.height);
    size.bpp = float(mode.bitDepth);
}

void Player::applyDisplayMode()
{
    VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
    // Without a profile both modes are 0 x 0: switching the display to them would leave no
    // picture, so the display stays as it is.
    if (graphics == nullptr || _profile == nullptr) return;
    // With no renderer yet, the mode must be set even if it equals the current one, so this flag
    // bypasses the comparison below.
    const bool hasDevice = graphics->hasRenderer();
    const VykGraphics::DisplayMode& current =
        graphics->isFullScreen() ? graphics->getFullScreenMode() : graphics->getWindowedMode();
    // A reference to the member, not a copy; the mode of the other kind is handed over separately
    // after a successful switch.
    const VykGraphics::DisplayMode& wanted = _fullScreen ? _fullScreenMode : _windowedMode;
    // A mode the display does not offer (the start-up chose a fallback for it, or the profile
    // was edited to a size no display has) is not switched to: the display keeps a mode it has.
    const VykGraphics::DisplayDevice* display = graphics->getCurrentDisplayDevice();
    const bool offered = display != nullptr && wanted.width > 0 && wanted.height > 0 && wanted.bitDepth > 0 &&
                         display->hasMode(wanted.width, wanted.height, wanted.bitDepth, wanted.fullScreen);
    if (offered && (!hasDevice || !current.equals(wanted, false))) {
        try {
            // If this throws, the line after it is skipped too, so the graphics subsystem is not
            // given the other kind's mode either.
            graphics->setDisplayMode(wanted);
            if (_fullScreen) graphics->setWindowedMode(_windowedMode);
            else graphics->setFullScreenMode(_fullScreenMode);
        } catch (const VykError::Error& error) {
            // The display keeps the mode it had; the menu goes on in it.
            std::cerr << "Display mode " << wanted.name << " not applied: " << error.getDescription() << '\n';
        }
    }
    const VykScript::ProfileVideo& video = _profile->getProfileData().video;
    // These switches are set whether the mode was changed, already right, not offered or refused
    // with an error.
    graphics->setWBuffer(video.wBuffer);
    graphics->setFullScreenAA(video.fullScreenAA);
    graphics->setMipMap(video.mipMap);
}

// Nothing to do beforehand, but the subscriber adapter is built with a method for each of the two
// notifications.
void Player::resolutionChanging() {}

// The reported size is ignored: only the full-screen flag is taken from the graphics subsystem,
// and the stored modes stay as they are. Everything is then saved at once; the mapping saves skip
// a mapping that is not dirty.
void Player::resolutionChanged(int, int, int)
{
    VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
    setFullScreen(graphics != nullptr && graphics->isFullScreen());
    saveProfile();
    saveCarVIDMapping();
    saveCameraVIDMapping();
}

// ----------------------------------------------------------------------------- mappings

VykInput::VIDMapping Player::chooseMapping(VykInput::VIDMapping& inUse, bool car)
{
    // Once read from the profile's file the mapping stays, even empty; otherwise the profile is
    // asked again and the default rebuilt on every call.
    if (_profile != nullptr && !inUse.dirty) inUse = car ? _profile->getCarVIDMapping() : _profile->getCameraVIDMapping();
    // Without a profile this builds the default when the mapping is empty; the entries it gains
    // then stop it from being rebuilt. A mapping that is dirty but empty is left empty, as the
    // player's file had it.
    if (inUse.entries.empty() && !inUse.dirty) inUse = car ? getDefaultCarVIDMapping() : getDefaultCameraVIDMapping();
    return inUse;
}

VykInput::VIDMapping Player::getCarVIDMapping() { return chooseMapping(_carVIDMapping, true); }

VykInput::VIDMapping Player::getCameraVIDMapping() { return chooseMapping(_cameraVIDMapping, false); }

VykInput::VIDMapping Player::getDefaultCarVIDMapping()
{
    // An empty list with the same type as the subsystem's. It lets the default be built with no
    // input subsystem, and avoids a copy, which a vector of unique_ptr does not allow.
    static const std::vector<std::unique_ptr<VykInput::InputDevice>> kNoDevices;
    const VykInput::InputSubsystem* input = VykInput::InputSubsystem::getSingletonPtr();
    return buildDefaultCarVIDMapping(input != nullptr ? input->getDevices() : kNoDevices);
}

// Read from a file, whereas the car default is built from the devices present.
VykInput::VIDMapping Player::getDefaultCameraVIDMapping() { return loadVIDMappingFile(kDefaultCameraMappingFile); }

// ----------------------------------------------------------------------------- saving

bool Player::writeProfileFile(const std::string& name, const std::string& text, bool mustExist)
{
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    std::string why;
    if (files == nullptr)
        why = "No file subsystem";
    else if (mustExist && !files->fileExists(name)) {
        // Said as what stands there when something does (a FIFO, a folder), not as missing.
        const std::string standing = VykPlatform::whatStandsAt(VykPlatform::toNativePath(files->savePath(name)));
        why = "File " + VykPlatform::toNativePath(name) + " " + (standing.empty() ? "is missing" : standing);
    }
    else if (!files->writeFile(name, text, false))
        why = files->getLastError();
    // Assigned on success as well, which clears an older reason. Callers making several writes
    // must therefore keep an earlier reason themselves.
    _saveError = why;
    if (!why.empty())
        std::fprintf(stderr, "Player profile not saved: %s\n", why.c_str());
    return why.empty();
}

bool Player::saveProfile()
{
    if (_profile == nullptr) return false;
    std::ostringstream text;
    VykScript::writeProfileData(text, _profile->getProfileData());
    // mustExist is false, so a settings file that was deleted meanwhile is written anew.
    return writeProfileFile(_profile->getPath() + _profile->getFileName(), text.str(), false);
}

bool Player::saveMapping(const VykInput::VIDMapping& mapping, const std::string& fileKey)
{
    // A mapping that is not dirty gives false without touching the save error, so false alone does
    // not mean that a write failed.
    if (_profile == nullptr || !mapping.dirty) return false;
    if (!isPlainFileName(fileKey)) {
        _saveError = "The profile names no plain mapping file: " + fileKey;
        return false;
    }
    // The settings hold the name without extension: "vid-car" becomes vid-car.vmp in the folder
    // the profile came from.
    return writeProfileFile(_profile->getPath() + fileKey + kMappingExtension, mappingFileText(mapping), true);
}

bool Player::saveCarVIDMapping()
{
    // The null test comes first because the second operand reads the file name through _profile.
    return _profile != nullptr && saveMapping(_carVIDMapping, _profile->getProfileData().inputConfigCarFile);
}

bool Player::saveCameraVIDMapping()
{
    return _profile != nullptr && saveMapping(_cameraVIDMapping, _profile->getProfileData().inputConfigCameraFile);
}

bool Player::saveMappings()
{
    if (_profile == nullptr) return true;
    // The first failure's reason is the one kept: a later write that succeeds clears it.
    std::string firstError;
    // Turns "nothing to save" into success: a clean mapping gives true here, although the save
    // method itself would return false for it.
    const auto save = [&](bool dirty, bool (Player::*write)()) {
        if (!dirty || (this->*write)()) return true;
        if (firstError.empty()) firstError = _saveError;
        return false;
    };
    // Both results are taken before they are combined, so a failed car mapping does not keep the
    // camera mapping from being written.
    const bool car = save(_carVIDMapping.dirty, &Player::saveCarVIDMapping);
    const bool camera = save(_cameraVIDMapping.dirty, &Player::saveCameraVIDMapping);
    // If the car write fails and the camera write succeeds, the second has emptied the reason;
    // this puts the first back. With no failure it leaves the reason empty.
    _saveError = firstError;
    return car && camera;
}

bool Player::saveAll()
{
    if (_profile == nullptr) return true;
    const bool profile = saveProfile();
    // saveMappings overwrites the save error, so the profile's reason is set aside and restored
    // below. When both fail, the profile's reason is the one shown.
    const std::string profileError = _saveError;
    const bool mappings = saveMappings();
    if (!profile) _saveError = profileError;
    return profile && mappings;
}

std::string Player::mappingFileText(const VykInput::VIDMapping& mapping)
{
    std::ostringstream text;
    text << kDefaultHeader << mapping;
    return text.str();
}

bool Player::writeMappingFile(const std::string& name, const VykInput::VIDMapping& mapping, bool mustExist)
{
    return writeText(name, mappingFileText(mapping), mustExist);
}

// ----------------------------------------------------------------------------- sound

std::string Player::getSoundProvider() { return soundSettings().provider; }
// The setters store what they are given, so the limit is applied on reading: a stored 1.4 is
// returned as 1.
float Player::getMusicVolume() { return unitVolume(soundSettings().musicVolume); }
float Player::getUiVolume() { return unitVolume(soundSettings().uiVolume); }
float Player::getFxVolume() { return unitVolume(soundSettings().fxVolume); }
float Player::getMasterVolume() { return unitVolume(soundSettings().masterVolume); }
bool Player::isHighQualitySound() { return soundSettings().highQuality; }

void Player::setSoundProvider(const std::string& name)
{
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr()) sound->setProvider(name);
    soundSettings().setProvider(name);
}

void Player::setMusicVolume(float volume)
{
    soundSettings().musicVolume = volume;
    // The first argument selects the volume: 0 is the interface, 1 music and 2 effects, as the
    // three setters use it.
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr()) sound->setVolume(1, volume);
}

void Player::setUiVolume(float volume)
{
    soundSettings().uiVolume = volume;
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr()) sound->setVolume(0, volume);
    // The hook is called even when there is no sound subsystem.
    SoundSettings::uiVolumeHook()(volume);
}

void Player::setFxVolume(float volume)
{
    soundSettings().fxVolume = volume;
    // The synthesizer has an output level of its own, so an effects change must be passed to it as
    // well. If it cannot be started, high quality is switched off.
    if (soundSettings().highQuality) soundSettings().highQuality = startSynthesizer();
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr()) sound->setVolume(2, volume);
}

void Player::setMasterVolume(float volume)
{
    soundSettings().masterVolume = volume;
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr()) sound->setMasterVolume(volume);
}

void Player::setHighQualitySound(bool on)
{
    if (on) {
        soundSettings().highQuality = true;
        // The setting ends up holding what was achieved, not what was asked: a failed start leaves
        // it false.
        soundSettings().highQuality = startSynthesizer();
        return;
    }
    // The synthesizer is shut down only if the setting was on, so switching off twice does it
    // once.
    if (soundSettings().highQuality) VykSound::EngineSoundSynthesizer::getSingletonPtr()->shutdown();
    soundSettings().highQuality = false;
}

void Player::applySoundSettings()
{
    setSoundProvider(soundSettings().provider);
    // Reading through the getter and storing through the setter writes the limited value back: a
    // loaded music volume of 1.3 becomes 1 in the settings too.
    setMusicVolume(getMusicVolume());
    setUiVolume(getUiVolume());
    setFxVolume(getFxVolume());
    setHighQualitySound(soundSettings().highQuality);
    setMasterVolume(getMasterVolume());
}

} // namespace VykVORNX
