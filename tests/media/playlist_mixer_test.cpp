/*
 * Drives the playlist and the cross-fading mixer on a started subsystem and checks the indices,
 * states, volumes and pitches they report. The playlist tests queue three generated tracks, then
 * move through them by stopping the current sound and calling update, by stepping with next and
 * previous, or by advancing the master clock during a fade. The mixer tests use two looping 3D
 * sounds whose recorded frequencies are set by hand, so the expected gains and pitches can be
 * worked out on paper.
 */
#include "media/playlist.h"
#include "media/sound_mixer.h"

#include "sound_fixture.h"

#include <cmath>

using namespace VykSound;

class PlaylistTest : public SoundTest {
protected:
    void SetUp() override {
        // The base must run first: playlist() goes through subsystem, which is null until then.
        SoundTest::SetUp();
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "track0" + std::to_string(i) + ".wav";
            VykTest::writeBytes(folder.file(name), VykTest::pcmWave(22050, 0.5));
            playlist().addTrack(folder.file(name));
        }
        // The base creates the master clock without starting it. The fade test advances it
        // directly, so it has to be running by then.
        master->start();
    }
    Playlist& playlist() { return subsystem->getPlaylist(); }
    // Ends the current track as the library would.
    void endTrack() {
        // Needs a current track, since the pointer is dereferenced unchecked. Stopping the sound
        // changes nothing in the playlist by itself; the update that follows notices the stopped
        // sound and moves on.
        playlist().getCurrentSound()->stop();
        playlist().update();
    }
};

TEST_F(PlaylistTest, ResumeStartsTheFirstTrack) {
    EXPECT_EQ(playlist().getCurrentIndex(), 0);
    EXPECT_TRUE(playlist().resume());
    EXPECT_EQ(playlist().getState(), Playlist::kPlaying);
    ASSERT_NE(playlist().getCurrentSound(), nullptr);
    EXPECT_EQ(playlist().getCurrentSound()->getKind(), kKindStream);
    EXPECT_TRUE(playlist().resume());  // already playing
}

TEST_F(PlaylistTest, LoopingWrapsFromTheLastTrackToTheFirst) {
    playlist().looping = true;
    playlist().resume();
    // The list starts at index 0 with three tracks, so four endings give 1, 2, the wrap to 0, and
    // 1 again to show that the list goes on after wrapping.
    const int expected[] = {1, 2, 0, 1};
    for (int index : expected) {
        endTrack();
        EXPECT_EQ(playlist().getCurrentIndex(), index);
        EXPECT_EQ(playlist().getState(), Playlist::kPlaying);
        EXPECT_EQ(playlist().getCurrentSound()->getStatus(), kPlaying);
    }
    EXPECT_EQ(subsystem->getSounds().size(), 1u);  // each ended track was destroyed
}

// Without looping the list ends after its last track instead of replaying it forever.
TEST_F(PlaylistTest, NonLoopingPlaylistStopsAfterItsLastTrack) {
    playlist().resume();
    endTrack();
    endTrack();
    EXPECT_EQ(playlist().getCurrentIndex(), 2);
    EXPECT_EQ(playlist().getState(), Playlist::kPlaying);
    endTrack();
    EXPECT_EQ(playlist().getState(), Playlist::kStopped);
    EXPECT_EQ(playlist().getCurrentSound(), nullptr);
    // One more update after the end: a stopped list must stay stopped and not pick a track again.
    playlist().update();
    EXPECT_EQ(playlist().getState(), Playlist::kStopped);
    EXPECT_TRUE(subsystem->getSounds().empty());
}

TEST_F(PlaylistTest, FadeOutOnTheMasterClock) {
    playlist().resume();
    // This pointer is good only until the fade completes, when the playlist lets go of the sound,
    // so it is not used after the loop.
    Sound* sound = playlist().getCurrentSound();
    playlist().fadeOut(2.0f);
    // The fade is linear over 2 seconds: after 0.5 s the level is 1 - 0.5 / 2 = 0.75, and each
    // further half second takes off another 0.25. The sound starts at full volume, so its volume
    // equals the level.
    const float levels[] = {0.75f, 0.5f, 0.25f};
    for (float level : levels) {
        master->advance(0.5f);
        playlist().update();
        EXPECT_NEAR(playlist().getFadeLevel(), level, 1e-6f);
        EXPECT_NEAR(sound->getVolume(), level, 1e-6f);
    }
    // The fourth half second completes the 2 seconds, so the update below must stop the list, not
    // merely silence it.
    master->advance(0.5f);
    playlist().update();
    EXPECT_EQ(playlist().getState(), Playlist::kStopped);
    EXPECT_EQ(playlist().getCurrentSound(), nullptr);
    playlist().update();  // the next track does not start
    EXPECT_EQ(playlist().getState(), Playlist::kStopped);
    EXPECT_EQ(playlist().getCurrentIndex(), 0);
}

TEST_F(PlaylistTest, FadeOutWhileStoppedDoesNothing) {
    // Both the immediate and the timed form are tried, because a fade begun without a sound would
    // leave isFading() true.
    playlist().fadeOut(0.0f);
    playlist().fadeOut(1.0f);
    EXPECT_FALSE(playlist().isFading());
    EXPECT_EQ(playlist().getState(), Playlist::kStopped);
}

TEST_F(PlaylistTest, MissingTracksAreSkipped) {
    // Empties the list only; the files written in SetUp stay on disk, so track01 and track03 can
    // be added again around a name that has no file.
    playlist().clear();
    EXPECT_EQ(playlist().getCurrentIndex(), -1);
    EXPECT_FALSE(playlist().resume());
    playlist().addTrack(folder.file("track01.wav"));
    playlist().addTrack(folder.file("gone.wav"));
    playlist().addTrack(folder.file("track03.wav"));
    playlist().looping = true;
    EXPECT_FALSE(playlist().play(folder.file("gone.wav")));
    EXPECT_EQ(playlist().getState(), Playlist::kStopped);
    playlist().resume();
    endTrack();
    // Index 1 is the missing file, so the step from 0 lands on 2 and playback continues.
    EXPECT_EQ(playlist().getCurrentIndex(), 2);
    EXPECT_EQ(playlist().getState(), Playlist::kPlaying);
}

TEST_F(PlaylistTest, NextAndPreviousStopAndMove) {
    struct Step {
        bool looping;
        bool forward;
        int from, to;
    };
    // Rows are looping, forward, from, to. Without looping both ends hold (2 stays 2, 0 stays 0);
    // with looping they wrap (2 to 0, 0 to 2); the last row is a plain step back from 2 to 1.
    const Step steps[] = {{false, true, 2, 2}, {true, true, 2, 0}, {false, false, 0, 0}, {true, false, 0, 2}, {false, false, 2, 1}};
    for (const Step& s : steps) {
        playlist().looping = s.looping;
        // Walks to the starting index, turning looping on after the first step so the walk can
        // wrap. Each row starts where the previous one ended, so as ordered only the first row
        // walks, from 0 over 1 to 2. A reordered table would rely on the wrap.
        while (playlist().getCurrentIndex() != s.from)
            playlist().next(), playlist().looping = true;
        // The walk may have left looping on, so the row's own value is put back before the step
        // under test.
        playlist().looping = s.looping;
        // Playback has to be running here, or the kStopped check below would hold without next or
        // previous stopping anything.
        playlist().resume();
        if (s.forward)
            playlist().next();
        else
            playlist().previous();
        EXPECT_EQ(playlist().getCurrentIndex(), s.to);
        EXPECT_EQ(playlist().getState(), Playlist::kStopped);
    }
}

class MixerTest : public SoundTest {
protected:
    // The subsystem lists the sound, and the fixture's TearDown destroys it. A recorded frequency
    // of 0 counts as unset, which the last mixer test relies on.
    Win32Sound* make(float recorded) {
        auto* sound = static_cast<Win32Sound*>(subsystem->createSound(path("short.wav"), kKind3D, true));
        sound->setRecordedFrequency(recorded);
        return sound;
    }
};

TEST_F(MixerTest, CrossFadeTableIsCosineSquared) {
    const float* table = SoundMixer::crossFadeTable();
    EXPECT_EQ(table[0], 1.0f);
    // Entry i is cos^2 of i / 256 of a quarter turn, so 128 gives cos^2(pi/4) = 0.5. Zero would
    // come at 256, one past the end, which is why entry 255 is still above zero.
    EXPECT_NEAR(table[128], 0.5f, 1e-7f);
    EXPECT_GT(table[255], 0.0f);
    for (int i = 1; i < 256; ++i)
        EXPECT_LT(table[i], table[i - 1]);
}

TEST_F(MixerTest, VolumesAndPitchesFollowTheFrequency) {
    Win32Sound* low = make(1875.0f);
    Win32Sound* high = make(3750.0f);
    SoundMixer mixer(low, high);
    mixer.setRange(1000.0f, 3000.0f);
    mixer.setVolume(0.8f);
    EXPECT_EQ(low->getVolume(), 0.0f);  // no band yet
    struct Case {
        float frequency, lowVolume, highVolume;
    };
    // A quarter and three quarters of the way across the band are the table's entries 64 and 192:
    // cos^2(pi/8) = (2 + sqrt 2) / 4 and cos^2(3 pi/8) = (2 - sqrt 2) / 4 of the volume on the
    // low sample, the rest on the high one. The midpoint alone cannot tell the two gains apart.
    const float more = 0.8f * (2.0f + std::sqrt(2.0f)) / 4.0f, less = 0.8f * (2.0f - std::sqrt(2.0f)) / 4.0f;
    // The first and last rows lie outside the 1000 to 3000 band and get the values of its nearest
    // edge. Inside it the two volumes add up to the mixer's 0.8: at 1500 about 0.683 and 0.117.
    const Case cases[] = {{500.0f, 0.8f, 0.0f},  {1000.0f, 0.8f, 0.0f}, {1500.0f, more, less}, {2000.0f, 0.4f, 0.4f},
                          {2500.0f, less, more}, {3000.0f, 0.0f, 0.8f}, {9000.0f, 0.0f, 0.8f}};
    for (const Case& c : cases) {
        mixer.setFrequency(c.frequency);
        EXPECT_NEAR(low->getVolume(), c.lowVolume, 1e-6f) << c.frequency;
        EXPECT_NEAR(high->getVolume(), c.highVolume, 1e-6f) << c.frequency;
    }
    // Pitch is the frequency divided by the sample's recorded frequency: 1875 / 1875 = 1, then
    // 3750 / 1875 = 2 for the low sample. These quotients are exact in float, so EXPECT_EQ is
    // enough. At 3750 the low sample is already silent, yet its pitch still follows.
    mixer.setFrequency(1875.0f);
    EXPECT_EQ(low->getPitch(), 1.0f);
    mixer.setFrequency(3750.0f);
    EXPECT_EQ(low->getPitch(), 2.0f);
    EXPECT_EQ(high->getPitch(), 1.0f);
    mixer.play();
    EXPECT_TRUE(mixer.isPlaying());
    mixer.stop();
    EXPECT_TRUE(mixer.isStopped());
}

TEST_F(MixerTest, UnsetRecordedFrequencyThrows) {
    // One unset sample is enough to make setFrequency throw, even though the other has a valid
    // frequency.
    SoundMixer mixer(make(0.0f), make(22050.0f));
    EXPECT_EQ(thrownText([&] { mixer.setFrequency(100.0f); }), "SoundMixer::setFrequency: Recorded frequency not set");
}
