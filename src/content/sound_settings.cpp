/*
 * Keeps the player's sound options in a plain XML file and passes their effects on through hooks:
 * the engine-sound synthesizer through EngineSoundHooks, the interface volume through
 * uiVolumeHook. Creating the singleton reads the file, and releasing it writes the file and then
 * shuts the synthesizer down if highQuality is set. That flag is both the saved option and the
 * gate for later calls to the synthesizer, so starting and stopping change what is saved.
 */
#include "content/sound_settings.h"
#include "core/usecase/hook_table_registry.h"

#include "content/settings_files_local.h"
#include "content/xml_value.h"
#include "files/xml.h"

namespace VykVORNX {

namespace {
constexpr const char* kSoundSettingsFile = "Sound.set";
constexpr const char* kSoundSettingsRoot = "SOUNDSETTINGS";
}

// A function-local static, built on first use, so that code running during static initialization
// can reach the table whatever the order of the source files.
EngineSoundHooks& getEngineSoundHooks() {
    static EngineSoundHooks hooks;
    return hooks;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredEngineSoundHooks{"EngineSoundHooks", &getEngineSoundHooks};

SoundSettings* SoundSettings::_instance = nullptr;

SoundSettings* SoundSettings::getSingletonPtr() {
    if (_instance == nullptr) _instance = new SoundSettings();
    return _instance;
}

void SoundSettings::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

SoundSettings::SoundSettings() {
    VykFile::Xml document;
    if (loadPlainSettings(kSoundSettingsFile, kSoundSettingsRoot, document)) readValues(document);
}

// Unlike the constructor, this works on a text already in memory, so a text without the root
// leaves no .bad copy behind.
void SoundSettings::readText(const std::string& text) {
    VykFile::Xml document;
    if (enterSettingsRoot(text, kSoundSettingsRoot, document)) readValues(document);
}

void SoundSettings::readValues(VykFile::Xml& document) {
    // An element missing from a file that has the root reads as on.
    drivingMusic = XmlValue::readBool(document, "DRIVINGMUSIC", true);
    highQuality = XmlValue::readBool(document, "HIGHQUALITY", true);
    provider = XmlValue::readText(document, "PROVIDER");
    // No limit to 0..1 is applied here; getUiVolume() clamps its own value when asked.
    masterVolume = XmlValue::readFloat(document, "MASTERVOLUME", 1.0f);
    fxVolume = XmlValue::readFloat(document, "FXVOLUME", 1.0f);
    uiVolume = XmlValue::readFloat(document, "UIVOLUME", 1.0f);
    musicVolume = XmlValue::readFloat(document, "MUSICVOLUME", 1.0f);
}

SoundSettings::~SoundSettings() {
    // Saved before the shutdown and with highQuality untouched. Calling stopEngineSound() first
    // would clear the flag and store the option as off.
    save();
    if (highQuality) getEngineSoundHooks().shutdown();
}

bool SoundSettings::save() const {
    VykFile::Xml document;
    beginSettings(document, kSoundSettingsRoot);
    XmlValue::writeBool(&document, "DRIVINGMUSIC", drivingMusic);
    XmlValue::writeBool(&document, "HIGHQUALITY", highQuality);
    XmlValue::writeText(&document, "PROVIDER", provider);
    XmlValue::writeFloat(&document, "MASTERVOLUME", masterVolume);
    XmlValue::writeFloat(&document, "FXVOLUME", fxVolume);
    XmlValue::writeFloat(&document, "UIVOLUME", uiVolume);
    XmlValue::writeFloat(&document, "MUSICVOLUME", musicVolume);
    return savePlainSettings(kSoundSettingsFile, document);
}

float SoundSettings::getUiVolume() const {
    // The test is written as "greater than 0" because a NaN fails every such comparison and so
    // ends up as 0. A stored 1.7 gives 1, and -0.2 gives 0.
    return uiVolume > 0.0f ? (uiVolume < 1.0f ? uiVolume : 1.0f) : 0.0f;
}

std::function<void(float)>& SoundSettings::uiVolumeHook() {
    static std::function<void(float)> hook;
    return hook;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredSoundSettingsuiVolumeHook{"SoundSettings.uiVolumeHook", &SoundSettings::uiVolumeHook};

void SoundSettings::applyUiVolume() const {
    uiVolumeHook()(getUiVolume());
}

void SoundSettings::setProvider(const std::string& name) {
    provider = name;
    // A case-sensitive search anywhere in the name: "Miles Fast 2D" matches and passes false to
    // the hook, while "miles" does not match and passes true.
    const bool vendorMixing = name.find("Miles") != std::string::npos || name.find("RAD") != std::string::npos ||
                              name.find("Dolby") != std::string::npos;
    getEngineSoundHooks().setPositionsUnchanged(!vendorMixing);
}

bool SoundSettings::restoreDefaults() {
    // Off here, as in a new object, although a file that lacks the element reads as on.
    drivingMusic = false;
    highQuality = true;
    provider.clear();
    masterVolume = fxVolume = uiVolume = musicVolume = 1.0f;
    return save();
}

bool SoundSettings::startEngineSound() {
    EngineSoundHooks& hooks = getEngineSoundHooks();
    // The result replaces the player's switch, so a failed start is also what the next save
    // records.
    highQuality = hooks.initialize();
    if (!highQuality)
        return false;
    // With masterVolume 0.5 and fxVolume 0.8 the level is 0.4. A false from here means the level
    // was not set; highQuality stays true.
    return hooks.setMasterVolume(masterVolume * fxVolume);
}

void SoundSettings::stopEngineSound() {
    if (highQuality)
        getEngineSoundHooks().shutdown();
    highQuality = false;
}

bool SoundSettings::setEngineSoundVolume(float volume) {
    // Stored before the switch is checked, so a volume chosen while the synthesizer is off applies
    // at the next startEngineSound().
    fxVolume = volume;
    if (!highQuality)
        return false;
    EngineSoundHooks& hooks = getEngineSoundHooks();
    return hooks.setMasterVolume(masterVolume * fxVolume);
}

} // namespace VykVORNX
