// The ambient audio's answers to the RACE_VIEW messages, and the current environment.
#include "game/race/environmental_audio.h"

#include "content/sound_settings.h"
#include "core/events/vornx_message_router.h"
#include "game/race/race_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RM = VykVORNX::RaceMessage;
using VykVORNX::EnvironmentalAudio;

namespace {

// Flattens each call into one string in arrival order, so a single vector comparison checks the
// calls, their arguments and their sequence.
struct RecordingPlayer : EnvironmentalAudio::Player {
    void play(const std::string& track) override { calls.push_back("play " + track); }
    void resume() override { calls.push_back("resume"); }
    // The cast drops the fraction, so 3.0 and 3.9 would both record "fade 3".
    void fadeOut(float seconds) override { calls.push_back("fade " + std::to_string(int(seconds))); }
    std::vector<std::string> calls;
};

class AmbientTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnvironmentalAudio::setPlayer(&player);
        EnvironmentalAudio::getInstance();
    }
    // The player is a member of the fixture and dies with each test, so the static pointer to it
    // is cleared first.
    void TearDown() override { EnvironmentalAudio::setPlayer(nullptr); }
    void post(std::uint16_t category, std::uint16_t type, std::uint16_t code) {
        VykVORNX::VORNXMessage m;
        m.category = category;
        m.type = type;
        m.code = code;
        // The tests read the player's calls straight after posting, so they rely on delivery
        // finishing before this returns.
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->postMessage(m, 1);
    }
    RecordingPlayer player;
};

TEST_F(AmbientTest, ThePitsStartTheAmbientTrackAndTheStripFadesItOrKeepsTheMusic) {
    VykVORNX::SoundSettings::getSingletonPtr()->drivingMusic = false;
    post(RM::APPLICATION, RM::RACE_VIEW, RM::IN_PITS);
    post(RM::APPLICATION, RM::RACE_VIEW, RM::IN_PITS);
    post(RM::APPLICATION, RM::RACE_VIEW, RM::ON_STRIP);
    VykVORNX::SoundSettings::getSingletonPtr()->drivingMusic = true;
    post(RM::APPLICATION, RM::RACE_VIEW, RM::ON_STRIP);
    post(RM::APPLICATION, RM::RACE_VIEW, RM::RACE_OVER);
    // Five posts give four calls: each pits message plays, the first strip message fades, and the
    // last two posts together add only "resume".
    EXPECT_EQ(player.calls,
              (std::vector<std::string>{"play VORNXAmbient1.mp3", "play VORNXAmbient1.mp3", "fade 3", "resume"}));
}

TEST_F(AmbientTest, RaceMessagesAndOtherTypesAreIgnored) {
    // Each post differs from an accepted pits message in one field, first the category, then the
    // type.
    post(RM::RACE, RM::RACE_VIEW, RM::IN_PITS);
    post(RM::APPLICATION, 2, RM::IN_PITS);
    EXPECT_TRUE(player.calls.empty());
}

TEST(Environment, CreateMakesTheCurrentOneAndDestroyDropsIt) {
    // Holds only if no earlier test in the same process left an environment behind.
    EXPECT_EQ(VykVORNX::Environment::getInstance(), nullptr);
    VykVORNX::Environment* made = VykVORNX::Environment::create();
    EXPECT_EQ(VykVORNX::Environment::getInstance(), made);
    VykVORNX::Environment::destroy();
    EXPECT_EQ(VykVORNX::Environment::getInstance(), nullptr);
}

} // namespace
