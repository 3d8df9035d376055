#pragma once
// The sound subsystem: the game's single owner of sampled sound.
//
// Start from SoundSubsystem (the interface the game calls) and Win32SoundSubsystem (its only
// implementation, over the engine's sound layer in engine/scene/qm_sound.h, played through
// media/qm_sound_playback.h). Every sound effect, music stream and positional sound is a Sound
// created from a file name (createSound), kept in one list and destroyed on request
// (destroySound). Each tick update() ranks the sounds (playing
// first, streams first among them, then priority x audibility), lets each keep or obtain a voice
// handle, and takes voices from the lowest-ranked holders when the current 3D provider has none
// free. It also owns the listener singleton, the music playlist, the per-kind and master
// volumes, the 3D provider choice and one-shot sounds.
//
// While the process-wide soundAvailable flag is clear (the shell clears it when initialize
// throws) nothing is created, update returns at once and the listener does nothing.
// Main thread only.

#include "core/subsystem.h"
#include "media/playlist.h"
#include "media/sound.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class QmSoundProvider;
class QmSoundSystem;

namespace VykApplication {
class Win32Window;
}

namespace VykSound {

class SoundSubsystem : public VykApplication::Subsystem {
public:
    // Throws "SoundSubsystem already exists!" while another exists.
    SoundSubsystem();
    ~SoundSubsystem() override;

    static SoundSubsystem* getSingletonPtr() { return s_instance; }  // no check

    inline static bool soundAvailable = true;  // process-wide

    // Kinds: 0 UI (2D samples), 1 music (streams), 2 effects (3D samples); any other is 0.
    float getVolume(int kind) const;
    void setVolume(int kind, float volume);
    float getMasterVolume() const { return _masterVolume; }
    Listener* getListener() const { return _listener; }
    void setListener(Listener* listener) { _listener = listener; }
    Playlist& getPlaylist() { return _playlist; }

    virtual std::string getLastError() = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual void playOneShot(const std::string& fileName, float volume) = 0;
    virtual void initialize() = 0;
    virtual void shutdown() = 0;
    virtual Sound* createSound(const std::string& fileName, int kind, bool looping) = 0;
    virtual void destroySound(Sound* sound) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void pausePlaying(std::list<Sound*>& paused) = 0;
    virtual void resumeSounds(std::list<Sound*>& paused) = 0;
    virtual int getProviderCount() const = 0;
    virtual std::string getProviderName(int index) const = 0;
    virtual std::string getCurrentProviderName() const = 0;
    virtual int findProvider(const std::string& name) const = 0;
    // True when the provider changed.
    virtual bool setProvider(const std::string& name) = 0;

    // Throws "SoundSubsystem already exists!" when one is set.
    static void _setSingletonPtr(SoundSubsystem* subsystem);

protected:
    float _masterVolume = 1.0f;
    float _volumes[3] = {1.0f, 1.0f, 1.0f};  // kinds 0, 1, 2

private:
    Listener* _listener = nullptr;
    Playlist _playlist;
    inline static SoundSubsystem* s_instance = nullptr;
};

class Win32SoundSubsystem : public SoundSubsystem {
public:
    Win32SoundSubsystem() = default;
    ~Win32SoundSubsystem() override;

    // The factory's create and destroy.
    static Win32SoundSubsystem* createSingleton();
    // Throws "Win32SoundSubsystem does not exist!" when there is none.
    static void deleteSingleton();
    static Win32SoundSubsystem* getSingletonPtr() { return static_cast<Win32SoundSubsystem*>(SoundSubsystem::getSingletonPtr()); }

    void setWindow(VykApplication::Win32Window* window) { _window = window; }
    // Tests that run without a window object give any non-null handle here.
    void setWindowHandle(void* handle) { _windowHandle = handle; }

    void update(bool repaintOnly) override;
    std::string getLastError() override;
    void setMasterVolume(float volume) override;
    void playOneShot(const std::string& fileName, float volume) override;
    void initialize() override;
    void shutdown() override;
    Sound* createSound(const std::string& fileName, int kind, bool looping) override;
    void destroySound(Sound* sound) override;
    void stopAll() override;
    void pauseAll() override;
    void pausePlaying(std::list<Sound*>& paused) override;
    void resumeSounds(std::list<Sound*>& paused) override;
    int getProviderCount() const override { return static_cast<int>(_providers.size()); }
    std::string getProviderName(int index) const override;
    std::string getCurrentProviderName() const override;
    int findProvider(const std::string& name) const override;
    bool setProvider(const std::string& name) override;

    // The ranking rule of update(): true when a ranks before b. A strict weak ordering.
    static bool ranksBefore(const Sound* a, const Sound* b);

    QmSoundProvider* getCurrentProvider() const { return _currentProvider; }
    // Takes the handle out of the handle list and deletes it.
    void releaseHandle(Win32SoundHandle* handle);
    const std::vector<Sound*>& getSounds() const { return _sounds; }
    const std::vector<Win32SoundHandle*>& getHandles() const { return _handles; }
    const std::vector<Sound*>& getOneShots() const { return _oneShots; }

private:
    void serveVoices(std::size_t& index);
    Win32SoundHandle* newHandle(Win32Sound* sound);
    void dropHandle(Win32SoundHandle* handle);

    VykApplication::Win32Window* _window = nullptr;
    void* _windowHandle = nullptr;
    QmSoundSystem* _soundSystem = nullptr;
    std::map<std::string, QmSoundProvider*> _providers;
    QmSoundProvider* _currentProvider = nullptr;
    std::vector<Sound*> _sounds;
    std::vector<Win32SoundHandle*> _handles;
    std::vector<Sound*> _oneShots;
    std::string _lastError;
};

} // namespace VykSound
