// The music playlist.

#include "media/playlist.h"

#include "core/time/master_clock.h"
#include "media/sound_subsystem.h"

namespace VykSound {

namespace {

// The master clock's step when it (and its timer chain) runs, else 0.
float masterStep() {
    VykTime::MasterClock* clock = nullptr;
    // A clock that cannot be reached counts as a step of 0, so a fade holds its level instead of
    // an exception leaving update().
    try {
        clock = VykTime::MasterClock::getSingletonPtr();
    } catch (...) {
        return 0.0f;
    }
    return clock->isRunning() ? clock->getStep() : 0.0f;
}

} // namespace

Playlist::~Playlist() = default;  // the subsystem's sounds are its own to delete

// Null when there is no sound subsystem or it cannot create the sound. resume(), play() and
// update() each check for that before touching the stream.
Sound* Playlist::createStream(const std::string& name) {
    SoundSubsystem* subsystem = SoundSubsystem::getSingletonPtr();
    return subsystem != nullptr ? subsystem->createSound(name, kKindStream, false) : nullptr;
}

void Playlist::stopCurrent() {
    // Nothing happens when already stopped, so callers may call this freely. Otherwise it also
    // cancels a running fade, and the stream is stopped before the subsystem destroys it.
    if (_state == kStopped)
        return;
    _fading = 0;
    if (_sound != nullptr) {
        _sound->stop();
        if (SoundSubsystem* subsystem = SoundSubsystem::getSingletonPtr())
            subsystem->destroySound(_sound);
        _sound = nullptr;
    }
    _state = kStopped;
}

void Playlist::addTrack(const std::string& name) {
    _tracks.push_back(name);
    // The first track added becomes the current one, and later additions leave the current index
    // alone. Duplicate names are kept as separate entries.
    if (!_hasCurrent) {
        _hasCurrent = true;
        _current = 0;
    }
}

void Playlist::clear() {
    stopCurrent();
    _tracks.clear();
    _hasCurrent = false;
    _current = 0;
}

// The name need not be in the list and the current index does not move, so when this stream ends
// update() carries on from the old position: with track 2 current, track 3 follows.
bool Playlist::play(const std::string& name) {
    stopCurrent();
    _sound = createStream(name);
    if (_sound == nullptr) {
        _state = kStopped;
        return false;
    }
    _sound->setVolume(_volume);
    _sound->play();
    _state = kPlaying;
    return true;
}

bool Playlist::resume() {
    if (!_hasCurrent)
        return false;
    // A stream that still exists, such as a paused one, is continued. Only without one is the
    // current track opened afresh.
    if (_sound == nullptr) {
        _sound = createStream(_tracks[_current]);
        if (_sound == nullptr) {
            _state = kStopped;
            return false;
        }
        _sound->setVolume(_volume);
    }
    if (_sound->getStatus() == kPlaying)
        return true;
    _sound->play();
    _state = kPlaying;
    return true;
}

void Playlist::fadeOut(float seconds) {
    if (_state == kStopped)
        return;
    // The fade starts from the full volume, and update() does the lowering. A duration of zero or
    // less stops at once. Pausing leaves the fade armed, so it goes on after resume().
    if (seconds > 0.0f) {
        _fading = 1;
        _fadeLevel = _volume;
        _fadeDuration = seconds;
    } else {
        stopCurrent();
    }
}

void Playlist::pause() {
    if (_sound != nullptr && _sound->getStatus() == kPlaying) {
        _sound->pause();
        _state = kPaused;
    }
}

void Playlist::rewind() {
    if (_sound != nullptr)
        _sound->rewind();
}

// Moves the index only. At the last track it wraps to 0 when looping and otherwise stays there.
void Playlist::advance() {
    if (_tracks.empty())
        return;
    if (_current + 1 < _tracks.size())
        ++_current;
    else if (looping)
        _current = 0;
}

// Leaves the playlist stopped on the new track, and resume() is what starts it.
void Playlist::next() {
    stopCurrent();
    advance();
}

void Playlist::previous() {
    stopCurrent();
    if (_tracks.empty())
        return;
    if (_current == 0) {
        if (looping)
            _current = _tracks.size() - 1;
    } else {
        --_current;
    }
}

void Playlist::setVolume(float volume) {
    _volume = volume;
    if (_sound != nullptr)
        _sound->setVolume(volume);
}

void Playlist::update() {
    if (_state != kPlaying)
        return;
    if (_fading != 0) {
        // The rate takes the volume to zero over the duration: volume 0.8 over 4 s gives 0.2 per
        // second, so a step of 0.5 s lowers the level by 0.1.
        const float rate = _fadeDuration > 0.0f ? _volume / _fadeDuration : _volume;
        _fadeLevel -= masterStep() * rate;
        if (_fadeLevel > 0.0f) {
            if (_sound != nullptr)
                _sound->setVolume(_fadeLevel);
        } else {
            // The index is kept, so a later resume() opens the faded track again from its start.
            stopCurrent();
        }
        return;
    }
    if (_sound != nullptr && _sound->getStatus() != kStopped)
        return;
    if (_tracks.empty())
        return;
    // The track ended. Without looping the list ends after its last track instead of playing
    // that track again and again.
    if (!looping && _current + 1 >= _tracks.size()) {
        stopCurrent();
        return;
    }
    Sound* sound = nullptr;
    // Tracks that cannot be opened are skipped. The attempt limit ends the search after one round
    // of the list: with three tracks and index 0 it tries 1, 2, then 0.
    for (std::size_t attempt = 0; attempt < _tracks.size() && sound == nullptr; ++attempt) {
        stopCurrent();
        if (!looping && _current + 1 >= _tracks.size())
            return;
        advance();
        sound = createStream(_tracks[_current]);
        if (sound != nullptr)
            sound->setVolume(_volume);
        else
            _state = kStopped;
    }
    if (sound == nullptr)
        return;
    _sound = sound;
    if (_sound->getStatus() != kPlaying) {
        _sound->play();
        _state = kPlaying;
    }
}

} // namespace VykSound
