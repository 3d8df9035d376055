// Sounds, voice handles and the listener.

#include "media/sound.h"

#include "core/error.h"
#include "core/time/clock.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_sound.h"
#include "media/race_clock.h"
#include "media/sound_subsystem.h"

#include <algorithm>
#include <cmath>

namespace VykSound {

namespace {

// Not owned. Whoever publishes a clock has to set this back to null before destroying it, because
// Win32Sound::update follows the pointer.
VykTime::Clock* g_raceClock = nullptr;

// Does nothing for an object without a parent. The callers hold the object through a QmRef member,
// so it outlives its removal from the scene.
void detachFromParent(QmAVObject* object) {
    if (QmNode* parent = object->GetParent())
        parent->RemoveChild(object);
}

} // namespace

VykTime::Clock* getRaceClock() { return g_raceClock; }
void setRaceClock(VykTime::Clock* clock) { g_raceClock = clock; }

// ---- Sound

void Sound::release() {
    // The subsystem ends the sound's life, so the caller must drop its pointer afterwards. Without
    // a subsystem the call does nothing.
    if (SoundSubsystem* subsystem = SoundSubsystem::getSingletonPtr())
        subsystem->destroySound(this);
}

// ---- Win32Sound

Win32Sound::Win32Sound(std::string fileName, int looping, int kind)
    : _fileName(std::move(fileName)), _looping(looping), _kind(kind) {
    // Other kinds keep a null node, which is why the positional methods test the kind before they
    // use it.
    if (_kind == kKind3D)
        _node = new QmNode();
}

Win32Sound::~Win32Sound() {
    // The voice is given back while the position node it hangs on still exists; only then does the
    // node leave the scene.
    setHandle(nullptr);
    if (_node != nullptr)
        detachFromParent(_node);
}

QmNode* Win32Sound::getPositionNode() const { return _node; }

// Advances a playing sound by one tick. With a voice, position and status are read from it, so a
// file that has ended turns the sound to kStopped; without one, the race clock moves the position.
// Sounds in any other state keep their position.
void Win32Sound::update() {
    if (_status != kPlaying)
        return;
    if (_handle != nullptr) {
        _position = _handle->getTime();
        if (_status != kPaused)
            _status = _handle->getStatus();
        _handle->update();
        return;
    }
    // With no clock, or a clock that isn't running, a voiceless sound holds its position and stays
    // kPlaying.
    VykTime::Clock* clock = getRaceClock();
    if (clock == nullptr || !clock->isRunning())
        return;
    _position += clock->getStep();
    // With a length of 1.0, a looping sound at 0.95 and a step of 0.1 reaches 1.05 and wraps to
    // 0.05. A step too long for one subtraction to absorb restarts it at 0.
    if (_position > _length) {
        if (_looping != 0) {
            _position -= _length;
            if (_position > _length)
                _position = 0.0f;
        } else {
            stop();
            // stop() keeps the position, so it is cleared here to make the next play() start from
            // the beginning.
            _position = 0.0f;
        }
    }
}

void Win32Sound::play() {
    // The status is set even without a voice, so that setHandle knows to start the next one it
    // gets. A voice is moved to the stored position first, which is how a paused or stopped sound
    // resumes.
    _status = kPlaying;
    if (_handle != nullptr) {
        _handle->setTime(_position);
        _handle->play();
    }
}

void Win32Sound::stop() {
    _status = kStopped;
    if (_handle != nullptr) {
        // The position is read before the voice stops and is kept, so a later play() goes on from
        // here unless rewind() comes between.
        _position = _handle->getTime();
        _handle->stop();
    }
}

void Win32Sound::pause() {
    // Differs from stop() only in the status, and setHandle leaves kPaused alone where it would
    // overwrite other states.
    _status = kPaused;
    if (_handle != nullptr) {
        _position = _handle->getTime();
        _handle->stop();
    }
}

void Win32Sound::rewind() {
    _position = 0.0f;
    if (_handle != nullptr)
        _handle->rewind();
}

void Win32Sound::attachTo(QmNode* node) {
    if (_kind != kKind3D)
        return;
    // A null node detaches the sound. If the parent is already right, the scene is left as it is
    // and only the transforms are refreshed.
    if (_node->GetParent() != node) {
        detachFromParent(_node);
        if (node != nullptr)
            node->AddChild(_node);
    }
    _node->UpdateDown(0.0f, false);
}

void Win32Sound::setPosition(const QmPoint3& point) {
    if (_kind != kKind3D)
        return;
    _node->SetTranslate(point);
    // updateAudibility measures from the node's world position, so that is refreshed as soon as
    // the local one changes.
    _node->UpdateDown(0.0f, false);
}

void Win32Sound::setLooping(int looping) {
    // This and the setters below store the value first and then pass it to the voice if there is
    // one; setHandle replays the stored values into the next voice.
    _looping = looping;
    if (_handle != nullptr)
        _handle->setLooping(looping);
}

void Win32Sound::setVolume(float volume) {
    _volume = volume;
    if (_handle != nullptr)
        _handle->setVolume(volume);
}

void Win32Sound::setPitch(float pitch) {
    _pitch = pitch;
    if (_handle != nullptr)
        _handle->setPitch(pitch);
}

void Win32Sound::setDistances(float minimum, float maximum, bool flag) {
    _minDistance = minimum;
    _maxDistance = maximum;
    // The flag is only stored for getDistances; the voice receives just the two distances.
    _distanceFlag = flag;
    if (_handle != nullptr)
        _handle->setDistances(minimum, maximum);
}

void Win32Sound::getDistances(float& minimum, float& maximum, bool& flag) const {
    minimum = _minDistance;
    maximum = _maxDistance;
    flag = _distanceFlag;
}

QmRef<QmNode> Win32Sound::getParentNode() const {
    if (_node == nullptr)
        return nullptr;
    return QmRef<QmNode>(_node->GetParent());
}

// Sends the sound's unchanged volume again, so that the handle multiplies it with the present
// master and kind volumes. Needed after either of those changes.
void Win32Sound::refreshVolume() {
    if (_handle != nullptr)
        _handle->setVolume(_volume);
}

// Estimates how loud the sound is at the listener, whether or not it has a voice. Kinds without a
// position count as distance 0 at full volume.
void Win32Sound::updateAudibility(const QmPoint3& listenerPosition) {
    if (_kind != kKind3D) {
        _distance = 0.0f;
        _audibility = _volume;
        return;
    }
    _distance = (_node->GetWorldTranslate() - listenerPosition).Length();
    // Within the minimum distance the volume is whole; beyond it, it falls with distance. Minimum
    // 10, distance 40 and volume 0.8 give r = 4 and audibility 0.2. A minimum of zero or less
    // skips the division and leaves the full volume.
    const float r = _minDistance > 0.0f ? _distance / _minDistance : 0.0f;
    _audibility = r > 1.0f ? _volume / r : _volume;
}

// Swaps the sound's voice. The old handle goes back to the subsystem, or is deleted here if there
// is none; a null argument leaves the sound voiceless with status and position kept, so update()
// can carry on by the clock.
void Win32Sound::setHandle(Win32SoundHandle* handle) {
    if (handle == _handle)
        return;
    if (_handle != nullptr) {
        Win32SoundHandle* old = _handle;
        // Cleared before the release, so the sound never points at a handle that is being given
        // up.
        _handle = nullptr;
        if (auto* subsystem = Win32SoundSubsystem::getSingletonPtr())
            subsystem->releaseHandle(old);
        else
            delete old;
    }
    if (handle == nullptr)
        return;
    _handle = handle;
    // The node is null for kinds without a position, which leaves the source outside the scene.
    _handle->attach(_node);
    if (_node != nullptr)
        _node->UpdateDown(0.0f, false);
    // The settings go in before play(), so the voice doesn't start with values left from its
    // previous use.
    _handle->setLooping(_looping);
    _handle->setVolume(_volume);
    _handle->setPitch(_pitch);
    _handle->setTime(0.0f);
    _handle->setDistances(_minDistance, _maxDistance);
    if (_status == kPlaying)
        _handle->play();
    // Position and status are taken back from the voice: a playing sound whose voice didn't start
    // becomes kStopped, and so does an idle one.
    _position = _handle->getTime();
    if (_status != kPaused)
        _status = _handle->getStatus();
}

// ---- Win32SoundHandle

namespace {

// The sound's kind numbers and the engine's are separate schemes and must not be cast into each
// other. A kind that is neither 3D nor stream becomes a quick sample.
int sourceKindOf(int kind) {
    if (kind == kKind3D)
        return QmSource::KIND_3D;
    if (kind == kKindStream)
        return QmSource::KIND_STREAM;
    return QmSource::KIND_QUICK;
}

} // namespace

Win32SoundHandle::Win32SoundHandle(const std::string& fileName, int kind) : _kind(kind) {
    _source = new QmSource(sourceKindOf(kind));  // registers itself with the sound system
    QmSoundProvider* provider = nullptr;
    if (auto* subsystem = Win32SoundSubsystem::getSingletonPtr())
        provider = subsystem->getCurrentProvider();
    _source->SetFileName(fileName.c_str(), provider, 0);
    // Only a 3D source can end up without a voice here; the other kinds always count as having
    // one.
    _hasVoice = _source->HasHandle() || kind != kKind3D;
}

Win32SoundHandle::~Win32SoundHandle() {
    // The source leaves the scene and is unloaded before the reference to it is dropped.
    detachFromParent(_source);
    _source->Unload();
}

void Win32SoundHandle::setLooping(int looping) { _source->SetLoop(looping == 1); }

void Win32SoundHandle::setVolume(float volume) {
    // The three factors multiply: master 0.8, kind 0.5 and sound 0.5 give 0.2. Without a
    // subsystem, the first two stay at 1.
    float master = 1.0f, kindVolume = 1.0f;
    if (SoundSubsystem* subsystem = SoundSubsystem::getSingletonPtr()) {
        master = subsystem->getMasterVolume();
        kindVolume = subsystem->getVolume(_kind);
    }
    _source->SetVolume(master * kindVolume * volume);
}

// Every engine status but PLAYING, such as done or not loaded, is reported as kStopped. Pausing is
// known only to the sound, not to its voice.
int Win32SoundHandle::getStatus() const { return _source->GetStatus() == QmSource::PLAYING ? kPlaying : kStopped; }

void Win32SoundHandle::play() {
    _source->Update();
    _source->Play();
}

void Win32SoundHandle::stop() { _source->Stop(); }

void Win32SoundHandle::rewind() {
    if (_source->IsLoaded())
        _source->SetTime(0.0f);
}

bool Win32SoundHandle::load() {
    if (!_source->Load())
        return false;
    // The rate is taken straight after loading, before any pitch change, because setPitch scales
    // from it. Quick samples have no pitch control and keep 0.
    _baseRate = _kind == kKindStream || _kind == kKind3D ? _source->GetPlaybackRate() : 0;
    return true;
}

void Win32SoundHandle::unload() { _source->Unload(); }

void Win32SoundHandle::setPitch(float ratio) {
    if (_kind != kKindStream && _kind != kKind3D)
        return;
    // Scales from the base rate and not the current one, so repeated calls don't add up: 22050 at
    // ratio 1.5 is 33075 each time. The result is held at 1 or more, even for a ratio of 0.
    const int rate = static_cast<int>(static_cast<float>(_baseRate) * ratio);
    _source->SetPlaybackRate(std::max(rate, 1));
}

void Win32SoundHandle::setTime(float seconds) { _source->SetTime(seconds); }
float Win32SoundHandle::getTime() const { return _source->GetTime(); }

void Win32SoundHandle::attach(QmNode* node) {
    // Staying under the same parent avoids a needless removal and insertion; a null node only
    // detaches.
    if (_source->GetParent() == node)
        return;
    detachFromParent(_source);
    if (node != nullptr)
        node->AddChild(_source);
}

void Win32SoundHandle::update() { _source->Update(); }

void Win32SoundHandle::setDistances(float minimum, float maximum) { _source->SetMinMaxDistance(minimum, maximum); }

void Win32SoundHandle::setFileName(const std::string& fileName) {
    QmSoundProvider* provider = nullptr;
    if (auto* subsystem = Win32SoundSubsystem::getSingletonPtr())
        provider = subsystem->getCurrentProvider();
    _source->SetFileName(fileName.c_str(), provider, 0);
}

std::string Win32SoundHandle::getFileName() const {
    const char* name = _source->GetFileName();
    return name != nullptr ? name : "";
}

// ---- Listener

Listener::Listener() {
    // A constructor that throws never runs its destructor, so a refused second listener leaves the
    // first one registered.
    if (s_instance != nullptr)
        throw VykError::Error("A listener already exists!", "Listener", "Listener");
    s_instance = this;
}

Listener::~Listener() {
    if (s_instance == this)
        s_instance = nullptr;
}

Win32Listener::Win32Listener(QmListener* listener) : _listener(listener) {}

Win32Listener::~Win32Listener() {
    if (_listener != nullptr)
        detachFromParent(_listener);
}

void Win32Listener::setUpVector(const QmPoint3& up) {
    // Without sound the setters do nothing and the getters return a default QmPoint3, so callers
    // need no check of their own.
    if (SoundSubsystem::soundAvailable && _listener != nullptr)
        _listener->SetUp(up);
}

void Win32Listener::setFaceVector(const QmPoint3& face) {
    if (SoundSubsystem::soundAvailable && _listener != nullptr)
        _listener->SetFace(face);
}

QmPoint3 Win32Listener::getUpVector() const {
    return SoundSubsystem::soundAvailable && _listener != nullptr ? _listener->GetUp() : QmPoint3();
}

QmPoint3 Win32Listener::getFaceVector() const {
    return SoundSubsystem::soundAvailable && _listener != nullptr ? _listener->GetFace() : QmPoint3();
}

void Win32Listener::attachTo(QmNode* node) {
    if (!SoundSubsystem::soundAvailable || _listener == nullptr)
        return;
    // Removed from the old parent first, so the listener hangs under one node at a time. Null
    // leaves it detached, and getNode() then returns null.
    detachFromParent(_listener);
    if (node != nullptr)
        node->AddChild(_listener);
    _node = node;
}

void Win32Listener::update() {
    if (SoundSubsystem::soundAvailable && _listener != nullptr)
        _listener->Update();
}

QmRef<QmListener> Win32Listener::_getListenerPtr() const {
    if (_listener == nullptr)
        throw VykError::Error("No listener pointer", "Win32Listener", "_getListenerPtr");
    return _listener;
}

QmNode* Win32Listener::getNode() const { return _node; }

} // namespace VykSound
