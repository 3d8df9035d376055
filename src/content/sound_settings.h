#pragma once
// The player's sound options, kept in Settings\Sound.set (plain XML, root SOUNDSETTINGS). A
// lazily created singleton: creating it reads the file, releasing it writes the file.
//
// highQuality is the switch of the synthesized engine sound: whoever switches it on starts the
// synthesizer; releasing the settings stops it when the switch is on. The synthesizer is reached
// through EngineSoundHooks, which the sound subsystem fills; unset hooks do nothing.

#include "core/usecase/hook_table.h"
#include <functional>
#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

// What the settings ask of the engine-sound synthesizer.
struct EngineSoundHooks {
    std::function<void(bool)> setPositionsUnchanged;  // 3D positions passed on as they are
    std::function<bool()> shutdown;                   // stops it when it runs
    std::function<bool()> initialize;                 // starts it; false when it cannot run
    std::function<bool(float)> setMasterVolume;       // its level, 0 to 1
    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("setPositionsUnchanged", setPositionsUnchanged);
        visit("shutdown", shutdown);
        visit("initialize", initialize);
        visit("setMasterVolume", setMasterVolume);
    }
};
EngineSoundHooks& getEngineSoundHooks();

class SoundSettings {
public:
    static SoundSettings* getSingletonPtr();
    static void releaseSingleton();

    // Stores the name; positions pass unchanged unless it names "Miles", "RAD" or "Dolby".
    void setProvider(const std::string& name);
    // Every field back to its value at creation, and the file written (the answer: whether it
    // was); the synthesizer stays.
    bool restoreDefaults();
    bool save() const;
    // Takes the values of a Sound.set text, as a start does; a text without the root changes
    // nothing.
    void readText(const std::string& text);
    // uiVolume within 0..1 (below 0 or not a number gives 0); the stored value is kept.
    float getUiVolume() const;
    // The interface-sound volume's way to the UI, set by the subsystem factory while the UI
    // subsystem exists (the start-up check names it when unset); unset does nothing.
    static std::function<void(float)>& uiVolumeHook();
    // Hands getUiVolume() to the hook, so the saved volume is the one widgets play at.
    void applyUiVolume() const;

    // The engine-sound switch. The level handed to the synthesizer is always masterVolume x
    // fxVolume. Start sets highQuality to whether the synthesizer could be started and, when it
    // could, sets its level; stop shuts a running synthesizer down and clears the flag. A volume
    // change stores fxVolume and, while the synthesizer runs, sets only its level (it is not
    // started again); the answer is whether a level was set.
    bool startEngineSound();
    void stopEngineSound();
    bool setEngineSoundVolume(float volume);

    bool drivingMusic = false;   // music while driving
    bool highQuality = true;     // synthesized engine sound
    std::string provider;        // 3D sound provider's name
    float masterVolume = 1.0f;   // 0 to 1
    float fxVolume = 1.0f;       // 0 to 1
    float uiVolume = 1.0f;       // 0 to 1
    float musicVolume = 1.0f;    // 0 to 1

private:
    SoundSettings();
    void readValues(VykFile::Xml& document);
    ~SoundSettings();

    static SoundSettings* _instance;
};

} // namespace VykVORNX
