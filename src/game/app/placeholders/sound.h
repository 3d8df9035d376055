#pragma once
// Stand-in for the sound and video subsystems until they are built: a sound subsystem that
// makes no sound (its sounds are records of playing and paused), with its volumes and music
// playlist, and a video subsystem that plays nothing. Replace with the real headers.

#include "core/subsystem.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace VykApplication {
class Win32Window;
}

namespace VykVORNX::Placeholder {

struct Sound {
    enum class State { Stopped, Playing, Paused };
    State state = State::Stopped;
};

class Playlist {
public:
    void addTrack(const std::string& fileName) { _tracks.push_back(fileName); }
    void setRepeat(bool repeat) { _repeat = repeat; }
    bool getRepeat() const { return _repeat; }
    // Per tick: nothing plays, so no track ever ends here.
    void update() { ++updates; }
    // Moves to the next track: after the last, back to the first when repeating, else stays.
    void nextTrack();
    const std::vector<std::string>& getTracks() const { return _tracks; }
    std::string getCurrentTrack() const { return _tracks.empty() ? std::string() : _tracks[_current]; }
    void stop() { _current = 0; }

    int updates = 0;

private:
    std::vector<std::string> _tracks;
    std::size_t _current = 0;
    bool _repeat = false;
};

class Win32SoundSubsystem : public VykApplication::Subsystem {
public:
    // Registers itself; throws "SoundSubsystem already exists!" while another exists.
    Win32SoundSubsystem();
    ~Win32SoundSubsystem() override;
    static Win32SoundSubsystem* getSingletonPtr() { return s_instance; }  // no check
    // Throws "Win32SoundSubsystem does not exist!" when there is none.
    static void deleteSingleton();

    // The process-wide flag: while false the game makes no sound.
    inline static bool soundAvailable = true;

    void setWindow(VykApplication::Win32Window* window) { _window = window; }
    // Throws "Window does not exist, Initialize failed." without a window.
    void initialize();
    void shutdown();
    void setVolume(int kind, float value);
    float getVolume(int kind) const;
    void pauseAll(std::list<Sound*>& paused);
    void resumeAll(std::list<Sound*>& paused);
    Sound* createSound();
    void releaseSound(Sound* sound);
    Playlist& getPlaylist() { return _playlist; }
    void update(bool repaintOnly) override { (void)repaintOnly; ++updates; }

    bool initialised = false;
    int shutdowns = 0;
    int updates = 0;

private:
    inline static Win32SoundSubsystem* s_instance = nullptr;
    VykApplication::Win32Window* _window = nullptr;
    std::vector<std::unique_ptr<Sound>> _sounds;
    Playlist _playlist;
    float _volumes[3] = {1.0f, 1.0f, 1.0f};  // kinds 2, 1 and any other
};

class DShowVideoSubsystem : public VykApplication::Subsystem {
public:
    // Throws "The bink video subsystem has already been created!" while one exists; registers
    // it as the video subsystem.
    static void createSingleton();
    // The video subsystem deletes itself and the registration is cleared.
    static void destroySingleton();
    static DShowVideoSubsystem* getSingletonPtr() { return s_instance; }  // no check
    void update(bool repaintOnly) override { (void)repaintOnly; ++updates; }

    int updates = 0;

private:
    inline static DShowVideoSubsystem* s_instance = nullptr;
};

} // namespace VykVORNX::Placeholder
