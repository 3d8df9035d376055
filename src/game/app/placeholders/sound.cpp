/*
 * Models sound without playing any: the subsystem owns its sounds as state records, and pausing or
 * resuming only changes those states. A caller's list carries the paused sounds from pauseAll to
 * resumeAll. The sound subsystem registers itself in its constructor, while the video subsystem is
 * registered by its create function.
 */
#include "game/app/placeholders/sound.h"

#include "core/error.h"

#include <algorithm>

namespace VykVORNX::Placeholder {

void Playlist::nextTrack() {
    if (_tracks.empty())
        return;
    // With three tracks, index 2 goes to 0 when repeating and otherwise stays at 2.
    if (_current + 1 < _tracks.size())
        ++_current;
    else if (_repeat)
        _current = 0;
}

Win32SoundSubsystem::Win32SoundSubsystem() {
    if (s_instance != nullptr)
        throw VykError::Error("SoundSubsystem already exists!", "SoundSubsystem", "_setSingletonPtr");
    s_instance = this;
}

Win32SoundSubsystem::~Win32SoundSubsystem() {
    if (s_instance == this)
        s_instance = nullptr;
}

void Win32SoundSubsystem::deleteSingleton() {
    if (s_instance == nullptr)
        throw VykError::Error("Win32SoundSubsystem does not exist!", "Win32SoundSubsystem", "deleteSingleton");
    // The destructor clears the instance pointer, so a new subsystem can be constructed
    // afterwards.
    delete s_instance;
}

void Win32SoundSubsystem::initialize() {
    if (_window == nullptr)
        throw VykError::Error("Window does not exist, Initialize failed.", "Win32SoundSubsystem", "initialize");
    initialised = true;  // no driver to open: the placeholder plays nothing
}

void Win32SoundSubsystem::shutdown() {
    ++shutdowns;
    // Stopping rewinds the playlist to its first track but keeps the tracks.
    _playlist.stop();
    _sounds.clear();
}

// Kind 2 uses slot 0, kind 1 slot 1, and every other kind shares slot 2.
void Win32SoundSubsystem::setVolume(int kind, float value) { _volumes[kind == 2 ? 0 : kind == 1 ? 1 : 2] = value; }

float Win32SoundSubsystem::getVolume(int kind) const { return _volumes[kind == 2 ? 0 : kind == 1 ? 1 : 2]; }

void Win32SoundSubsystem::pauseAll(std::list<Sound*>& paused) {
    for (const auto& sound : _sounds) {
        // Sounds already paused are not listed, so the matching resume leaves them paused.
        if (sound->state == Sound::State::Playing) {
            sound->state = Sound::State::Paused;
            paused.push_back(sound.get());
        }
    }
}

void Win32SoundSubsystem::resumeAll(std::list<Sound*>& paused) {
    for (auto it = paused.begin(); it != paused.end();) {
        // A listed sound may have been released since the pause, so its pointer is only compared
        // with the owned ones before it is used. Entries not found stay in the list.
        const bool known = std::any_of(_sounds.begin(), _sounds.end(),
                                       [&](const std::unique_ptr<Sound>& sound) { return sound.get() == *it; });
        if (known) {
            (*it)->state = Sound::State::Playing;
            it = paused.erase(it);
        } else {
            ++it;
        }
    }
}

Sound* Win32SoundSubsystem::createSound() {
    _sounds.push_back(std::make_unique<Sound>());
    // The record is held by pointer, so its address survives growth of the vector; it ends with
    // releaseSound, shutdown or the subsystem itself.
    return _sounds.back().get();
}

void Win32SoundSubsystem::releaseSound(Sound* sound) {
    _sounds.erase(std::remove_if(_sounds.begin(), _sounds.end(),
                                 [&](const std::unique_ptr<Sound>& held) { return held.get() == sound; }),
                  _sounds.end());
}

void DShowVideoSubsystem::createSingleton() {
    if (s_instance != nullptr)
        throw VykError::Error("The bink video subsystem has already been created!", "DShowVideoSubsystem",
                              "createSingleton");
    s_instance = new DShowVideoSubsystem();
}

void DShowVideoSubsystem::destroySingleton() {
    delete s_instance;
    s_instance = nullptr;
}

} // namespace VykVORNX::Placeholder
