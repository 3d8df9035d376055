#pragma once
// The music playlist: track file names streamed one after the other, with fade-out. Embedded in
// the sound subsystem; the application fills it with "track01.mp3" to "track10.mp3" and sets it
// looping, and calls update() right after the sound subsystem's update each tick. A fade runs on
// the master clock. Without looping the list stops after its last track.

#include <cstddef>
#include <string>
#include <vector>

namespace VykSound {

class Sound;

class Playlist {
public:
    enum State : int { kPlaying = 1, kStopped = 2, kPaused = 3 };

    Playlist() = default;
    virtual ~Playlist();
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    void addTrack(const std::string& name);
    void clear();
    bool play(const std::string& name);
    bool resume();
    void fadeOut(float seconds);
    void pause();
    void rewind();
    void next();
    void previous();
    void setVolume(float volume);
    void update();

    int getState() const { return _state; }
    const std::vector<std::string>& getTracks() const { return _tracks; }
    // The current track's index, or -1 while there is none.
    int getCurrentIndex() const { return _hasCurrent ? static_cast<int>(_current) : -1; }
    Sound* getCurrentSound() const { return _sound; }
    float getFadeLevel() const { return _fadeLevel; }
    bool isFading() const { return _fading != 0; }
    float getVolume() const { return _volume; }

    bool looping = false;  // set directly by the application

private:
    void stopCurrent();
    void advance();
    Sound* createStream(const std::string& name);

    int _state = kStopped;
    std::vector<std::string> _tracks;
    std::size_t _current = 0;
    bool _hasCurrent = false;
    Sound* _sound = nullptr;
    float _fadeLevel = 0.0f;
    float _fadeDuration = 0.0f;  // s
    int _fading = 0;
    float _volume = 1.0f;
};

} // namespace VykSound
