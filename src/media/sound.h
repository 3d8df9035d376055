#pragma once
// Sounds, voice handles and the listener.
//
// A Sound is what the game holds: a named sound with its own volume, pitch, looping, priority,
// distances, position and playback state, whether or not it has a voice of the library right
// now. A Win32SoundHandle is a voice: an engine QmSource loaded with the sound's file. The sound
// subsystem hands handles to sounds and takes them away every tick; a sound replays its settings
// into each new handle (starting its file again), and while it has none it advances its own
// position on the race clock and wraps or ends after its 1.0 s length.
//
// Ownership: the subsystem owns the sounds it creates (until destroySound) and every handle
// (a sound only points at its handle). The Listener is a process-wide singleton.

#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_ref_object.h"

#include <string>

class QmNode;
class QmSource;
class QmListener;

namespace VykSound {

class Win32SoundHandle;

// The three numbering schemes stay apart: these are the sound's own.
enum SoundKind : int { kKind2D = 0, kKindStream = 1, kKind3D = 2 };
enum SoundStatus : int { kIdle = 0, kPlaying = 1, kStopped = 2, kPaused = 3 };

class Sound {
public:
    virtual ~Sound() = default;
    virtual void update() = 0;
    virtual void release();
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void rewind() = 0;
    virtual void attachTo(QmNode* node) = 0;
    virtual void setPosition(const QmPoint3& point) = 0;
    virtual void setLooping(int looping) = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setPitch(float pitch) = 0;
    virtual void setRecordedFrequency(float frequency) = 0;
    virtual void setDistances(float minimum, float maximum, bool flag) = 0;
    virtual void setPriority(float priority) = 0;
    virtual int isLooping() const = 0;
    virtual float getVolume() const = 0;
    virtual int getStatus() const = 0;
    virtual float getPitch() const = 0;
    virtual float getRecordedFrequency() const = 0;
    virtual void getDistances(float& minimum, float& maximum, bool& flag) const = 0;
    virtual float getMinDistance() const = 0;
    virtual int getKind() const = 0;
    virtual QmRef<QmNode> getParentNode() const = 0;
    virtual float getPriority() const = 0;
    virtual float getAudibility() const = 0;
    virtual void refreshVolume() {}
};

class Win32Sound : public Sound {
public:
    Win32Sound(std::string fileName, int looping, int kind);
    ~Win32Sound() override;

    void update() override;
    void play() override;
    void stop() override;
    void pause() override;
    void rewind() override;
    void attachTo(QmNode* node) override;
    void setPosition(const QmPoint3& point) override;
    void setLooping(int looping) override;
    void setVolume(float volume) override;
    void setPitch(float pitch) override;
    void setRecordedFrequency(float frequency) override { _recordedFrequency = frequency; }
    void setDistances(float minimum, float maximum, bool flag) override;
    void setPriority(float priority) override { _priority = priority; }
    int isLooping() const override { return _looping; }
    float getVolume() const override { return _volume; }
    int getStatus() const override { return _status; }
    float getPitch() const override { return _pitch; }
    float getRecordedFrequency() const override { return _recordedFrequency; }
    void getDistances(float& minimum, float& maximum, bool& flag) const override;
    float getMinDistance() const override { return _minDistance; }
    int getKind() const override { return _kind; }
    QmRef<QmNode> getParentNode() const override;
    float getPriority() const override { return _priority; }
    float getAudibility() const override { return _audibility; }
    void refreshVolume() override;

    void updateAudibility(const QmPoint3& listenerPosition);
    void setHandle(Win32SoundHandle* handle);
    Win32SoundHandle* getHandle() const { return _handle; }
    const std::string& getFileName() const { return _fileName; }
    float getPosition() const { return _position; }  // s, kept while without a voice
    float getDistance() const { return _distance; }
    QmNode* getPositionNode() const;

private:
    QmRef<QmNode> _node;  // kind 2 only
    Win32SoundHandle* _handle = nullptr;
    std::string _fileName;
    int _looping;
    float _volume = 1.0f;
    float _audibility = 0.0f;
    int _status = kIdle;
    int _kind;
    float _position = 0.0f;  // s
    float _length = 1.0f;    // s
    float _pitch = 1.0f;
    float _minDistance = 1.0f;     // ft
    float _maxDistance = 1000.0f;  // ft
    float _recordedFrequency = 22500.0f;  // Hz
    float _priority = 1.0f;
    bool _distanceFlag = true;
    float _distance = 0.0f;  // ft
};

class Win32SoundHandle {
public:
    Win32SoundHandle(const std::string& fileName, int kind);
    virtual ~Win32SoundHandle();
    Win32SoundHandle(const Win32SoundHandle&) = delete;
    Win32SoundHandle& operator=(const Win32SoundHandle&) = delete;

    bool hasVoice() const { return _hasVoice; }
    void setLooping(int looping);
    void setVolume(float volume);
    int getStatus() const;
    void play();
    void stop();
    void rewind();
    bool load();
    void unload();
    void setPitch(float ratio);
    void setTime(float seconds);
    float getTime() const;
    void attach(QmNode* node);
    void update();
    void setDistances(float minimum, float maximum);
    void setFileName(const std::string& fileName);
    std::string getFileName() const;
    QmSource* getSource() const { return _source; }
    int getBaseRate() const { return _baseRate; }

private:
    int _kind;
    QmRef<QmSource> _source;
    bool _hasVoice = false;
    int _baseRate = 0;
};

class Listener {
public:
    // Throws "A listener already exists!" while another exists.
    Listener();
    virtual ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    virtual void setUpVector(const QmPoint3& up) = 0;
    virtual void setFaceVector(const QmPoint3& face) = 0;
    virtual QmPoint3 getUpVector() const = 0;
    virtual QmPoint3 getFaceVector() const = 0;
    virtual void attachTo(QmNode* node) = 0;
    virtual void update() = 0;

    static Listener* getSingletonPtr() { return s_instance; }

private:
    inline static Listener* s_instance = nullptr;
};

class Win32Listener : public Listener {
public:
    explicit Win32Listener(QmListener* listener);  // null when sound is unavailable
    ~Win32Listener() override;

    void setUpVector(const QmPoint3& up) override;
    void setFaceVector(const QmPoint3& face) override;
    QmPoint3 getUpVector() const override;
    QmPoint3 getFaceVector() const override;
    void attachTo(QmNode* node) override;
    void update() override;

    // The engine listener with a reference added; throws "No listener pointer" without one.
    QmRef<QmListener> _getListenerPtr() const;
    QmNode* getNode() const;

private:
    QmRef<QmListener> _listener;
    QmRef<QmNode> _node;
};

} // namespace VykSound
