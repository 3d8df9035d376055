#pragma once
// EnvironmentalAudio: the drag strip's ambient sound, switched by the RACE_VIEW application
// messages: IN_PITS starts the ambient track from its beginning, ON_STRIP keeps the playlist's
// music going when the player drives to music, else fades the track out over 3 s. One instance,
// made and subscribed by the first getInstance (the drag-race screen's race set-up), living to
// the end of the process.
//
// Environment: the race environment object the physics loading and the drive-line editor make
// and drop; at most one is current, and nothing reads it.

#include "core/events/vornx_message_consumer.h"

#include <string>

namespace VykVORNX {

class EnvironmentalAudio : public VORNXMessageConsumer {
public:
    static constexpr const char* kAmbientTrack = "VORNXAmbient1.mp3";
    static constexpr float kFadeOut = 3.0f;  // s

    // What the ambient audio asks of the music playlist; the sound subsystem's by default.
    class Player {
    public:
        virtual ~Player() = default;
        virtual void play(const std::string& track) = 0;
        virtual void resume() = 0;
        virtual void fadeOut(float seconds) = 0;
    };

    static EnvironmentalAudio* getInstance();
    ~EnvironmentalAudio() override;

    void handleMessage(const VORNXMessage& message) override;
    // The playlist the messages go to; null restores the sound subsystem's.
    static void setPlayer(Player* player);

private:
    EnvironmentalAudio() = default;
    static EnvironmentalAudio*& instance();
};

class Environment {
public:
    Environment();
    virtual ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    static Environment* getInstance() { return current(); }
    static Environment* create() { return new Environment(); }
    static void destroy() { delete current(); }

private:
    static Environment*& current();
};

} // namespace VykVORNX
