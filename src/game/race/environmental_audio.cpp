/*
 * Turns race-view messages into calls on a music player. The first getInstance makes the listener
 * and subscribes it with the message router; from then on handleMessage picks play, resume or
 * fadeOut and sends it to the installed player, or to the sound subsystem's playlist when none is
 * installed. The listener, the installed player and the current Environment each sit behind a
 * function-local static pointer that starts null.
 */
#include "game/race/environmental_audio.h"

#include "content/sound_settings.h"
#include "core/events/vornx_message_router.h"
#include "game/race/race_messages.h"
#include "media/playlist.h"
#include "media/sound_subsystem.h"

namespace VykVORNX {

namespace {

// The sound subsystem's playlist; nothing happens without a sound subsystem.
class SubsystemPlayer : public EnvironmentalAudio::Player {
public:
    void play(const std::string& track) override {
        if (VykSound::Playlist* list = playlist())
            list->play(track);
    }
    void resume() override {
        if (VykSound::Playlist* list = playlist())
            list->resume();
    }
    void fadeOut(float seconds) override {
        if (VykSound::Playlist* list = playlist())
            list->fadeOut(seconds);
    }

private:
    static VykSound::Playlist* playlist() {
        VykSound::SoundSubsystem* sound = VykSound::SoundSubsystem::getSingletonPtr();
        return sound != nullptr ? &sound->getPlaylist() : nullptr;
    }
};

EnvironmentalAudio::Player*& installedPlayer() {
    static EnvironmentalAudio::Player* player = nullptr;
    return player;
}

// Chosen afresh on each call, so setPlayer takes effect from the next message, even after the
// listener has subscribed.
EnvironmentalAudio::Player& player() {
    static SubsystemPlayer subsystem;
    return installedPlayer() != nullptr ? *installedPlayer() : subsystem;
}

} // namespace

EnvironmentalAudio*& EnvironmentalAudio::instance() {
    static EnvironmentalAudio* audio = nullptr;
    return audio;
}

EnvironmentalAudio* EnvironmentalAudio::getInstance() {
    if (instance() == nullptr) {
        instance() = new EnvironmentalAudio();
        // The router is used without a null test, so it must exist before the first getInstance.
        VORNXMessageRouter::getSingletonPtr()->subscribe(instance(), RaceMessage::APPLICATION, RaceMessage::RACE_VIEW);
    }
    return instance();
}

EnvironmentalAudio::~EnvironmentalAudio() {
    if (instance() == this)
        instance() = nullptr;
}

void EnvironmentalAudio::setPlayer(Player* p) { installedPlayer() = p; }

void EnvironmentalAudio::handleMessage(const VORNXMessage& m) {
    // Category and type are tested as bit masks: a message passes when it carries both bits,
    // whatever others are set.
    if ((m.category & RaceMessage::APPLICATION) == 0 || (m.type & RaceMessage::RACE_VIEW) == 0)
        return;
    if (m.code == RaceMessage::IN_PITS) {
        player().play(kAmbientTrack);
    } else if (m.code == RaceMessage::ON_STRIP) {
        if (SoundSettings::getSingletonPtr()->drivingMusic)
            player().resume();
        else
            player().fadeOut(kFadeOut);
    }
}

Environment*& Environment::current() {
    static Environment* environment = nullptr;
    return environment;
}

Environment::Environment() { current() = this; }

// A newer Environment takes over as current, so destroying an older one must leave the newer one's
// entry alone.
Environment::~Environment() {
    if (current() == this)
        current() = nullptr;
}

} // namespace VykVORNX
