// The sound subsystem: creation, ranking and voice allocation, providers, volumes, shutdown.

#include "media/sound_subsystem.h"

#include "platform/audio/audio.h"

#include "core/error.h"
#include "engine/scene/qm_node.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "engine/scene/qm_sound.h"
#include "media/qm_sound_playback.h"
#include "platform/fs/file_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace VykSound {

namespace {

// The debugger output stand-in: stderr when VYK_DEBUG_OUTPUT is set.
void debugOutput(const std::string& text) {
    if (std::getenv("VYK_DEBUG_OUTPUT") != nullptr)
        std::fprintf(stderr, "%s", text.c_str());
}

// The game's kinds map to slots of _volumes: streams use slot 1, 3D sounds slot 2, and an unknown
// kind falls back to slot 0, so the index stays within 0 to 2 for whatever value a caller passes.
int volumeIndex(int kind) { return kind == kKindStream ? 1 : kind == kKind3D ? 2 : 0; }

// The resolved name of a sound file, or "" when neither "sounds\<name>" nor the name is found.
std::string resolveSoundFile(const std::string& fileName) {
    // The "sounds" folder wins over the bare name: for "horn.wav" the first try is
    // "sounds\horn.wav", and "horn.wav" itself is tried only when that fails.
    for (const std::string& name : {"sounds\\" + fileName, fileName}) {
        // With a file subsystem present, it alone decides whether the name exists; the plain disk
        // check below is reached only without one.
        if (VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr()) {
            VykFile::File* file = files->openFile(name, false);
            if (file == nullptr)
                continue;
            // The file is opened just to learn its resolved name, which is copied into a string
            // before the file object is released.
            std::string resolved = file->getName();
            file->close();
            file->release();
            return resolved;
        }
        if (VykPlatform::fileExists(name))
            return name;
    }
    return std::string();
}

} // namespace

// ---- SoundSubsystem

SoundSubsystem::SoundSubsystem() {
    // The constructor only checks for a rival. Registration is a separate step through
    // _setSingletonPtr, so an object under construction is not yet visible through
    // getSingletonPtr.
    if (s_instance != nullptr)
        throw VykError::Error("SoundSubsystem already exists!", "SoundSubsystem", "SoundSubsystem");
}

SoundSubsystem::~SoundSubsystem() {
    // Only the registered instance clears the pointer. An instance deleted after a refused
    // registration must leave the existing one in place.
    if (s_instance == this)
        s_instance = nullptr;
}

float SoundSubsystem::getVolume(int kind) const { return _volumes[volumeIndex(kind)]; }

// Stores the value without touching existing sounds, whereas setMasterVolume calls refreshVolume
// on each listed sound.
void SoundSubsystem::setVolume(int kind, float volume) { _volumes[volumeIndex(kind)] = volume; }

void SoundSubsystem::_setSingletonPtr(SoundSubsystem* subsystem) {
    if (s_instance != nullptr)
        throw VykError::Error("SoundSubsystem already exists!", "SoundSubsystem", "_setSingletonPtr");
    s_instance = subsystem;
}

// ---- Win32SoundSubsystem: life

Win32SoundSubsystem* Win32SoundSubsystem::createSingleton() {
    auto* subsystem = new Win32SoundSubsystem();
    try {
        _setSingletonPtr(subsystem);
    } catch (...) {
        // Registration was refused, so nobody else holds this object; it is deleted here before
        // the error goes on to the caller.
        delete subsystem;
        throw;
    }
    return subsystem;
}

void Win32SoundSubsystem::deleteSingleton() {
    Win32SoundSubsystem* subsystem = getSingletonPtr();
    if (subsystem == nullptr)
        throw VykError::Error("Win32SoundSubsystem does not exist!", "Win32SoundSubsystem", "deleteSingleton");
    delete subsystem;
}

// After shutdown() both lists are empty and these loops have nothing to do; they matter when the
// object is destroyed without it. Sounds give up their handles before the handles are deleted, so
// a surviving sound does not keep a dangling pointer.
Win32SoundSubsystem::~Win32SoundSubsystem() {
    // Sounds still listed belong to their owners; only handles and the listener are ours.
    for (Sound* sound : _sounds)
        static_cast<Win32Sound*>(sound)->setHandle(nullptr);
    for (Win32SoundHandle* handle : _handles)
        delete handle;
    _handles.clear();
}

void Win32SoundSubsystem::initialize() {
    if (_window == nullptr && _windowHandle == nullptr)
        throw VykError::Error("Window does not exist, Initialize failed.", "Win32SoundSubsystem", "initialize");
    QmListener* engineListener = nullptr;
    if (soundAvailable) {
        QmSoundSystem* system = QmSoundSystem::GetSingleton();
        installAudioSoundHook();
        // A raw handle given through setWindowHandle takes precedence over the window object;
        // either one alone satisfies the check above.
        system->SetWindow(_windowHandle != nullptr ? _windowHandle : static_cast<void*>(_window));
        // One scene unit is 1 / 3.2808299 = 0.3048 metres, a foot, so distances in the scene are
        // in feet.
        system->SetUnitsPerMeter(3.2808299f);
        if (!system->Startup(".\\redist\\win32"))
            throw VykError::Error("SoundSubsystem failed to initialize!", "Win32SoundSubsystem", "initialize");
        // Stored only after a successful start. If Startup fails, the member stays null and
        // shutdown() skips the engine's own Shutdown.
        _soundSystem = system;
        engineListener = system->GetListener();
        QmSoundProvider* chosen = nullptr;
        for (std::size_t i = 0; i < system->GetProviderCount(); ++i) {
            QmSoundProvider* provider = system->GetProviderAt(i);
            debugOutput(provider->GetName() + "\n");
            // The first provider with "2D" in its name is the default; without one, the system's
            // first provider is used. The user's choice can replace it later through setProvider.
            if (provider->GetName().find("2D") != std::string::npos) {
                chosen = provider;
                break;
            }
        }
        if (chosen == nullptr)
            chosen = system->GetProviderAt(0);
        _currentProvider = chosen;
        system->SetSpeakerType(chosen, 0);
        engineListener->SetProvider(chosen);
        engineListener->SetFace(QmPoint3(0.0f, 1.0f, 0.0f));
        engineListener->SetUp(QmPoint3(0.0f, 0.0f, 1.0f));
        engineListener->SetTranslate(QmPoint3(0.0f, 0.0f, 1.0f));
        engineListener->UpdateDown(0.0f, false);
        engineListener->Update();
        // The map is keyed by name, so getProviderName and findProvider number the providers in
        // alphabetical order and not in the system's order. Two providers with the same name would
        // share one entry, the later one winning.
        for (std::size_t i = 0; i < system->GetProviderCount(); ++i)
            _providers[system->GetProviderAt(i)->GetName()] = system->GetProviderAt(i);
    }
    // A listener is made even when sound is unavailable; it then wraps a null engine listener, so
    // getListener() still returns an object.
    auto* listener = new Win32Listener(engineListener);
    setListener(listener);
}

// Tears down from the users to the engine: playlist, one-shots, handles, listener, and the sound
// system last. Sounds other than one-shots are only unlisted, not deleted; their owners can still
// pass them to destroySound, which deletes a sound whether or not it is listed.
void Win32SoundSubsystem::shutdown() {
    getPlaylist().fadeOut(0.0f);
    std::vector<Sound*> oneShots;
    // destroySound erases from _oneShots, which would invalidate a loop running over that vector.
    // Swapping the contents into a local vector leaves the member empty, and the loop walks the
    // local one.
    oneShots.swap(_oneShots);
    for (Sound* sound : oneShots)
        destroySound(sound);
    // Sounds that outlive the subsystem's shutdown must not keep pointing at the handles
    // deleted below: take every handle away first.
    for (Sound* sound : _sounds)
        static_cast<Win32Sound*>(sound)->setHandle(nullptr);
    _sounds.clear();
    for (Win32SoundHandle* handle : _handles)
        delete handle;
    _handles.clear();
    delete getListener();
    setListener(nullptr);
    if (_soundSystem != nullptr) {
        _soundSystem->Shutdown();
        _soundSystem = nullptr;
    }
    // These are plain pointers obtained from the sound system, so they are dropped once it has
    // been shut down.
    _providers.clear();
    _currentProvider = nullptr;
}

// ---- sounds

Sound* Win32SoundSubsystem::createSound(const std::string& fileName, int kind, bool looping) {
    // Callers must expect null, both when sound is unavailable and when the file cannot be
    // resolved. The new sound has no voice handle assigned here; update() gives it one once it
    // plays and ranks high enough.
    if (!soundAvailable)
        return nullptr;
    const std::string resolved = resolveSoundFile(fileName);
    if (resolved.empty())
        return nullptr;
    auto* sound = new Win32Sound(resolved, looping ? 1 : 0, kind);
    _sounds.push_back(sound);
    return sound;
}

// Removes the sound from both lists before deleting it, so that neither the tick nor a volume
// change can reach a deleted object. Null is ignored.
void Win32SoundSubsystem::destroySound(Sound* sound) {
    if (sound == nullptr)
        return;
    auto it = std::find(_sounds.begin(), _sounds.end(), sound);
    if (it != _sounds.end())
        _sounds.erase(it);
    auto shot = std::find(_oneShots.begin(), _oneShots.end(), sound);
    if (shot != _oneShots.end())
        _oneShots.erase(shot);
    delete sound;
}

void Win32SoundSubsystem::playOneShot(const std::string& fileName, float volume) {
    Sound* sound = createSound(fileName, kKind2D, false);
    if (sound == nullptr)
        return;
    sound->setVolume(volume);
    sound->play();
    // From here the subsystem owns the sound: update() destroys it on the first tick that finds it
    // stopped, and shutdown() destroys what remains. No pointer is given to the caller.
    _oneShots.push_back(sound);
}

void Win32SoundSubsystem::stopAll() {
    for (Sound* sound : _sounds)
        sound->stop();
}

void Win32SoundSubsystem::pauseAll() {
    for (Sound* sound : _sounds)
        if (sound->getStatus() != kStopped)
            sound->pause();
}

// Records just the sounds it pauses itself, so resumeSounds restarts these and leaves alone those
// that were already paused. Sounds are appended; what the caller's list held before is kept.
void Win32SoundSubsystem::pausePlaying(std::list<Sound*>& paused) {
    for (Sound* sound : _sounds) {
        if (sound->getStatus() == kPlaying) {
            sound->pause();
            paused.push_back(sound);
        }
    }
    // Nothing plays until the game is active again: the device need not mix silence meanwhile.
    if (VykPlatform::Audio::AudioDriver* driver = VykPlatform::Audio::AudioDriver::get())
        driver->setDevicePaused(true);
}

void Win32SoundSubsystem::resumeSounds(std::list<Sound*>& paused) {
    // The device is woken before the sounds are restarted.
    if (VykPlatform::Audio::AudioDriver* driver = VykPlatform::Audio::AudioDriver::get())
        driver->setDevicePaused(false);
    for (auto it = paused.begin(); it != paused.end();) {
        // The pointer is compared with the live list before it is used, because a sound may have
        // been destroyed while the game was inactive.
        if (std::find(_sounds.begin(), _sounds.end(), *it) != _sounds.end()) {
            (*it)->play();
            it = paused.erase(it);
        } else {
            ++it;
        }
    }
}

void Win32SoundSubsystem::setMasterVolume(float volume) {
    _masterVolume = volume;
    for (Sound* sound : _sounds)
        sound->refreshVolume();
}

std::string Win32SoundSubsystem::getLastError() {
    _lastError.clear();
    if (soundAvailable && _soundSystem != nullptr)
        _lastError = _soundSystem->GetLastError();
    return _lastError;
}

// ---- providers

std::string Win32SoundSubsystem::getProviderName(int index) const {
    if (_providers.empty())
        return std::string();
    auto it = _providers.begin();
    // The index is clamped at both ends: with three providers, 7 gives the third and -1 gives the
    // first. Only an empty map gives an empty name.
    for (int i = 0; i < index && std::next(it) != _providers.end(); ++i)
        ++it;
    return it->first;
}

std::string Win32SoundSubsystem::getCurrentProviderName() const {
    return _currentProvider != nullptr ? _currentProvider->GetName() : std::string();
}

// Counts in the same map order as getProviderName, so an index found here gives the same name back
// there until the map changes. An unknown name gives -1.
int Win32SoundSubsystem::findProvider(const std::string& name) const {
    int index = 0;
    for (const auto& entry : _providers) {
        if (entry.first == name)
            return index;
        ++index;
    }
    return -1;
}

bool Win32SoundSubsystem::setProvider(const std::string& name) {
    if (_providers.empty())
        return false;
    auto it = _providers.find(name);
    // An unknown name falls back to the first provider in name order instead of failing, so the
    // result can be true although the requested provider was not found.
    QmSoundProvider* provider = it != _providers.end() ? it->second : _providers.begin()->second;
    if (provider == _currentProvider)
        return false;
    _currentProvider = provider;
    if (Listener* listener = getListener()) {
        QmRef<QmListener> engineListener = static_cast<Win32Listener*>(listener)->_getListenerPtr();
        engineListener->SetProvider(provider);
        engineListener->Update();
    }
    // The voices in use were obtained under the previous provider, so each sound gives up its
    // handle. Sounds still playing compete for new ones in the next update().
    for (Sound* sound : _sounds)
        static_cast<Win32Sound*>(sound)->setHandle(nullptr);
    return true;
}

// ---- the tick

bool Win32SoundSubsystem::ranksBefore(const Sound* a, const Sound* b) {
    // A strict weak ordering over (playing, stream among playing, priority x audibility), so the
    // sort never compares a sound as before itself. Sounds that do not play are all equal.
    const bool aPlaying = a->getStatus() == kPlaying;
    const bool bPlaying = b->getStatus() == kPlaying;
    if (aPlaying != bPlaying)
        return aPlaying;
    if (!aPlaying)
        return false;
    const bool aStream = a->getKind() == kKindStream;
    const bool bStream = b->getKind() == kKindStream;
    // A playing stream outranks a playing sample whatever their weights, so music is the last to
    // lose a voice.
    if (aStream != bStream)
        return aStream;
    auto weight = [](const Sound* s) {
        const float w = s->getPriority() * s->getAudibility();
        // A NaN compares false with everything and would break the ordering std::sort relies on,
        // so it counts as 0. By weight, priority 2 at audibility 0.3 (0.6) ranks before priority 1
        // at 0.5.
        return std::isnan(w) ? 0.0f : w;
    };
    return weight(a) > weight(b);
}

void Win32SoundSubsystem::releaseHandle(Win32SoundHandle* handle) {
    auto it = std::find(_handles.begin(), _handles.end(), handle);
    if (it != _handles.end())
        _handles.erase(it);
    delete handle;
}

// The handle is listed at once, before the caller knows whether it got a voice. A caller that does
// not keep it must pass it to dropHandle, or the list would hold on to it.
Win32SoundHandle* Win32SoundSubsystem::newHandle(Win32Sound* sound) {
    auto* handle = new Win32SoundHandle(sound->getFileName(), sound->getKind());
    _handles.push_back(handle);
    return handle;
}

void Win32SoundSubsystem::dropHandle(Win32SoundHandle* handle) {
    auto it = std::find(_handles.begin(), _handles.end(), handle);
    if (it != _handles.end())
        _handles.erase(it);
    delete handle;
}

// The order matters: audibility feeds the ranking, the ranking decides who gets a voice, and
// finished one-shots are cleared only after the sounds have been updated. Without a listener node
// the audibilities keep their earlier values.
void Win32SoundSubsystem::update(bool /*repaintOnly*/) {
    if (!soundAvailable)
        return;
    if (auto* listener = static_cast<Win32Listener*>(getListener())) {
        listener->update();
        if (QmNode* node = listener->getNode()) {
            const QmPoint3 position = node->GetWorldTranslate();
            for (Sound* sound : _sounds)
                static_cast<Win32Sound*>(sound)->updateAudibility(position);
        }
    }
    if (_sounds.size() >= 2)
        std::sort(_sounds.begin(), _sounds.end(), &ranksBefore);
    std::size_t index = 0;
    serveVoices(index);
    // serveVoices stopped at the first sound that does not play, so this loop covers the remainder
    // of the ranked list.
    for (std::size_t i = index; i < _sounds.size(); ++i)
        _sounds[i]->update();
    for (auto it = _oneShots.begin(); it != _oneShots.end();) {
        if ((*it)->getStatus() == kStopped) {
            Sound* sound = *it;
            // Erased here first, so that destroySound no longer finds the sound in _oneShots; an
            // erase there would invalidate this loop's iterator.
            it = _oneShots.erase(it);
            destroySound(sound);
        } else {
            ++it;
        }
    }
    if (_soundSystem != nullptr)
        _soundSystem->Update(false);
}

// Step 4 of the tick: from the front of the ranked list, every playing sound keeps or gets a
// voice; index ends at the first sound that is not playing. A sound finding no free voice takes
// one only from the lowest-ranked holder ranked below it. Taking from a holder ranked above would
// make the sounds past the voice limit rob each other every tick (a voice restarted per sound
// per tick, milliseconds a tick with a few hundred sounds); such a sound stays voiceless and
// advances on the race clock instead, and the walk goes on so that lower-ranked 2D sounds and
// streams still get their handles.
void Win32SoundSubsystem::serveVoices(std::size_t& index) {
    for (; index < _sounds.size(); ++index) {
        auto* sound = static_cast<Win32Sound*>(_sounds[index]);
        if (sound->getStatus() != kPlaying)
            return;
        if (sound->getHandle() != nullptr) {
            sound->update();
            continue;
        }
        Win32SoundHandle* handle = newHandle(sound);
        if (!handle->hasVoice()) {
            dropHandle(handle);
            Win32Sound* holder = nullptr;
            // Walks from the back down to the sound just after this one: with five sounds and
            // index 1 it looks at 4, 3 and 2. Paused or stopped sounds that still hold a handle
            // rank last, so they are found first.
            for (std::size_t k = _sounds.size(); k-- > index + 1;) {
                auto* candidate = static_cast<Win32Sound*>(_sounds[k]);
                if (candidate->getHandle() != nullptr) {
                    if (ranksBefore(sound, candidate))
                        holder = candidate;
                    // The search ends at the first holder from the back even if it does not
                    // qualify: the list is sorted, so holders nearer the front rank no lower. A
                    // holder of equal rank is not robbed, which keeps equals from swapping a voice
                    // back and forth.
                    break;
                }
            }
            if (holder == nullptr) {
                sound->update();
                continue;
            }
            holder->setHandle(nullptr);
            handle = newHandle(sound);
            // Taking a handle from the holder does not guarantee that the second attempt gets a
            // voice, so it is checked again before the handle is used.
            if (!handle->hasVoice()) {
                dropHandle(handle);
                sound->update();
                continue;
            }
        }
        if (handle->load()) {
            sound->setHandle(handle);
        } else {
            dropHandle(handle);
            // A sound whose data cannot be loaded is stopped, so that it does not ask for a voice
            // and repeat the failing load on each tick.
            sound->stop();
            sound->update();
        }
    }
}

} // namespace VykSound
