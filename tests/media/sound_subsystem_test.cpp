/*
 * Tests how the subsystem picks a provider, ranks sounds and hands out a limited number of voices,
 * and how volume and pitch reach the underlying source. A created sound has no handle until it
 * plays and update runs, so the voice tests set priorities and status, call update, then look at
 * getHandle. A low voice limit forces the sounds to compete, and voiceless sounds keep their
 * position by the race clock. Several tests shut the subsystem down or replace it, and must leave
 * it in a state the fixture's TearDown can handle.
 */
#include "media/sound_subsystem.h"

#include "engine/scene/qm_node.h"
#include "sound_fixture.h"
#include "support/error_text.h"

#include <algorithm>

using namespace VykSound;

namespace {

// An unchecked cast; it holds because the fixture's subsystem is the Win32 one, which creates
// Win32Sound objects.
Win32Sound* asWin32(Sound* sound) { return static_cast<Win32Sound*>(sound); }

} // namespace

TEST_F(SoundTest, SecondSubsystemIsRefused) {
    EXPECT_THROW(Win32SoundSubsystem::createSingleton(), VykError::Error);
    // The refused attempt must leave the existing singleton in place, since TearDown still uses
    // it.
    EXPECT_EQ(Win32SoundSubsystem::getSingletonPtr(), subsystem);
}

class SoundUnavailableTest : public SoundTest {
protected:
    // Both flags depend on the order. startSound is cleared before the base SetUp so that it skips
    // initialize; soundAvailable is cleared after it, because the base sets that flag to true.
    // Only then does initialize run in the no-sound state.
    void SetUp() override {
        startSound = false;
        SoundTest::SetUp();
        SoundSubsystem::soundAvailable = false;
        subsystem->initialize();
    }
};

TEST_F(SoundUnavailableTest, CreatesNothingYetInstallsAListener) {
    // Callers get a null pointer instead of an exception, so they have to test the result.
    EXPECT_EQ(subsystem->createSound(path("short.wav"), kKind2D, false), nullptr);
    EXPECT_NE(Listener::getSingletonPtr(), nullptr);
    EXPECT_EQ(subsystem->getListener(), Listener::getSingletonPtr());
    // An update must also work with no provider present and must not record an error.
    subsystem->update(false);
    EXPECT_EQ(subsystem->getLastError(), "");
    EXPECT_EQ(subsystem->getProviderCount(), 0);
}

TEST_F(SoundTest, InitializeWithoutWindowThrows) {
    // The fixture's subsystem already has a window handle, so a fresh one is made without it. The
    // member is reassigned because TearDown shuts down and deletes whatever it points to.
    subsystem->shutdown();
    Win32SoundSubsystem::deleteSingleton();
    subsystem = Win32SoundSubsystem::createSingleton();
    EXPECT_EQ(thrownText([&] { subsystem->initialize(); }),
              "Win32SoundSubsystem::initialize: Window does not exist, Initialize failed.");
}

TEST_F(SoundTest, ChoosesThe2DProviderAndKeepsProvidersInNameOrder) {
    EXPECT_NE(subsystem->getCurrentProviderName().find("2D"), std::string::npos);
    ASSERT_EQ(subsystem->getProviderCount(), 2);
    EXPECT_LT(subsystem->getProviderName(0), subsystem->getProviderName(1));
    // A negative index is brought up to 0, so it names the first provider; findProvider, by
    // contrast, answers -1 for an unknown name.
    EXPECT_EQ(subsystem->getProviderName(-3), subsystem->getProviderName(0));
    EXPECT_EQ(subsystem->findProvider(subsystem->getProviderName(1)), 1);
    EXPECT_EQ(subsystem->findProvider("nothing"), -1);
}

// The answer means "the provider changed": the same name changes nothing and answers false,
// another name switches and answers true, an unknown name falls back to the first by name.
TEST_F(SoundTest, SetProviderAnswersTrueOnlyWhenItChangedTheProvider) {
    const std::string first = subsystem->getProviderName(0);
    const std::string second = subsystem->getProviderName(1);
    const std::string current = subsystem->getCurrentProviderName();
    EXPECT_FALSE(subsystem->setProvider(current));
    const std::string other = current == first ? second : first;
    EXPECT_TRUE(subsystem->setProvider(other));
    EXPECT_EQ(subsystem->getCurrentProviderName(), other);
    // Moves to the second provider first, so that the fallback to the first one is a real change
    // and answers true. Its own answer is ignored, because second may already be current.
    subsystem->setProvider(second);
    EXPECT_TRUE(subsystem->setProvider("no such provider"));
    EXPECT_EQ(subsystem->getCurrentProviderName(), first);
}

TEST_F(SoundTest, SetProviderTakesEveryVoiceAway) {
    Sound* sound = subsystem->createSound(path("short.wav"), kKind3D, true);
    sound->play();
    subsystem->update(false);
    ASSERT_NE(asWin32(sound)->getHandle(), nullptr);
    // Picks the provider that is not current; setting the same name again would change nothing and
    // leave the voice in place.
    const std::string other = subsystem->getCurrentProviderName() == subsystem->getProviderName(0)
                                  ? subsystem->getProviderName(1) : subsystem->getProviderName(0);
    subsystem->setProvider(other);
    EXPECT_EQ(asWin32(sound)->getHandle(), nullptr);
    subsystem->update(false);
    // Only the voice was lost: the sound still counts as playing, so the next update gives it a
    // handle from the new provider.
    EXPECT_NE(asWin32(sound)->getHandle(), nullptr);
}

TEST_F(SoundTest, CreateSoundLooksInSoundsFolderThenTheName) {
    EXPECT_EQ(subsystem->createSound(path("missing.wav"), kKind2D, false), nullptr);
    Sound* sound = subsystem->createSound(path("short.wav"), kKind2D, false);
    ASSERT_NE(sound, nullptr);
    // The stored name is the plain path, which shows that the lookup in the sounds folder failed
    // and the name itself was used.
    EXPECT_EQ(asWin32(sound)->getFileName(), path("short.wav"));
    // One entry, not two: the failed call above added nothing to the list.
    EXPECT_EQ(subsystem->getSounds().size(), 1u);
}

TEST_F(SoundTest, RankingRuleTable) {
    struct Case {
        int statusA, kindA;
        float prioA;
        int statusB, kindB;
        float prioB;
        bool before;
    };
    // Each row is status, kind and priority of both sounds, then whether the first ranks before
    // the second. Swapped pairs check the rule both ways, and the tie row checks that equal sounds
    // answer false.
    const Case cases[] = {
        {kPlaying, kKind3D, 1, kStopped, kKind3D, 9, true},      // playing before stopped
        {kStopped, kKind3D, 9, kPlaying, kKind3D, 1, false},
        {kPlaying, kKindStream, 1, kPlaying, kKind3D, 9, true},  // a stream before a louder 3D sound
        {kPlaying, kKind3D, 9, kPlaying, kKindStream, 1, false},
        {kPlaying, kKind3D, 2, kPlaying, kKind3D, 1, true},      // larger priority x audibility
        {kPlaying, kKind3D, 1, kPlaying, kKind3D, 1, false},     // ties have no order
        {kStopped, kKind3D, 2, kPaused, kKind3D, 1, false},      // non-playing sounds are equal
        {kPlaying, kKindStream, 2, kPlaying, kKindStream, 1, true},
    };
    for (const Case& c : cases) {
        // These sounds live on the stack and are not listed in the subsystem, so the comparator is
        // tested alone, with no voices involved.
        Win32Sound a("a", 0, c.kindA), b("b", 0, c.kindB);
        a.setPriority(c.prioA);
        b.setPriority(c.prioB);
        // Both sounds get the same listener point and have the same default volume and position,
        // so their audibility is equal and the priority decides the product.
        a.updateAudibility(QmPoint3());
        b.updateAudibility(QmPoint3());
        if (c.statusA == kPlaying) a.play(); else if (c.statusA == kStopped) a.stop(); else a.pause();
        if (c.statusB == kPlaying) b.play(); else if (c.statusB == kStopped) b.stop(); else b.pause();
        EXPECT_EQ(Win32SoundSubsystem::ranksBefore(&a, &b), c.before)
            << c.statusA << "/" << c.kindA << " vs " << c.statusB << "/" << c.kindB;
    }
}

// A comparator that ranks a playing stream before itself is no strict weak ordering: the sort
// may then walk off the end of the list. Every sound is never before itself, and a list of many
// playing streams sorts safely.
TEST_F(SoundTest, RankingNeverPlacesAPlayingStreamBeforeItself) {
    // The unique_ptrs own the sounds; the second list holds plain Sound pointers, as the
    // comparator takes them, and can be sorted without touching ownership.
    std::vector<std::unique_ptr<Win32Sound>> owned;
    std::vector<Sound*> list;
    for (int i = 0; i < 200; ++i) {
        // Every third sound is 3D and the priorities run from 0 to 6, so 200 sounds contain many
        // exact ties, the case in which a faulty order would show.
        owned.push_back(std::make_unique<Win32Sound>("s", 0, i % 3 == 0 ? kKind3D : kKindStream));
        owned.back()->setPriority(static_cast<float>(i % 7));
        owned.back()->updateAudibility(QmPoint3());
        owned.back()->play();
        list.push_back(owned.back().get());
    }
    for (Sound* s : list)
        EXPECT_FALSE(Win32SoundSubsystem::ranksBefore(s, s));
    std::sort(list.begin(), list.end(), &Win32SoundSubsystem::ranksBefore);
    // Asks whether a later sound ranks before its neighbour, not whether the earlier one ranks
    // first, since ties are allowed to stand in either order.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_FALSE(Win32SoundSubsystem::ranksBefore(list[i], list[i - 1])) << i;
}

TEST_F(SoundTest, ALoopingSoundKeepsItsVoiceTickAfterTick) {
    Sound* sound = subsystem->createSound(path("short.wav"), kKind3D, true);
    sound->play();
    subsystem->update(false);
    Win32SoundHandle* handle = asWin32(sound)->getHandle();
    ASSERT_NE(handle, nullptr);
    for (int tick = 0; tick < 5; ++tick) {
        subsystem->update(false);
        // The same pointer each time means the voice was kept, not released and taken again, which
        // would restart the sound.
        EXPECT_EQ(asWin32(sound)->getHandle(), handle);
    }
    EXPECT_EQ(subsystem->getHandles().size(), 1u);
    EXPECT_EQ(sound->getStatus(), kPlaying);
}

// With every voice taken, a newcomer takes one only from a holder ranked below it; sounds past
// the voice limit neither rob the sounds above them nor trade voices tick after tick.
TEST_F(SoundTest, ALowerRankedSoundNeverTakesTheVoiceOfAHigherRankedOne) {
    QmRef<QmNode> ear = new QmNode();
    subsystem->getListener()->attachTo(ear);  // audibility is computed for a placed listener
    currentAudioProvider()->setVoiceLimit(2);
    // The three sounds share the default position and volume, so the priorities 3, 2 and 1 alone
    // set the ranking.
    Sound* a = subsystem->createSound(path("short.wav"), kKind3D, true);
    Sound* b = subsystem->createSound(path("other.wav"), kKind3D, true);
    Sound* c = subsystem->createSound(path("third.wav"), kKind3D, true);
    a->setPriority(3.0f);
    b->setPriority(2.0f);
    c->setPriority(1.0f);
    a->play();
    b->play();
    // a and b fill both voices before c starts, so c meets a full house.
    subsystem->update(false);
    Win32SoundHandle* handleA = asWin32(a)->getHandle();
    Win32SoundHandle* handleB = asWin32(b)->getHandle();
    ASSERT_NE(handleA, nullptr);
    ASSERT_NE(handleB, nullptr);
    c->play();
    // Several ticks are needed: a voice that changes hands and back would pass a single check.
    for (int tick = 0; tick < 3; ++tick) {
        subsystem->update(false);
        EXPECT_EQ(asWin32(a)->getHandle(), handleA) << tick;
        EXPECT_EQ(asWin32(b)->getHandle(), handleB) << tick;
        EXPECT_EQ(asWin32(c)->getHandle(), nullptr) << tick;
    }
    // Going without a voice does not stop a sound; it stays playing and can take a voice later.
    EXPECT_EQ(c->getStatus(), kPlaying);
    EXPECT_EQ(subsystem->getHandles().size(), 2u);

    c->setPriority(5.0f);  // now ranked first: it takes the voice of the lowest-ranked holder, b
    subsystem->update(false);
    EXPECT_EQ(asWin32(a)->getHandle(), handleA);
    EXPECT_EQ(asWin32(b)->getHandle(), nullptr);
    EXPECT_NE(asWin32(c)->getHandle(), nullptr);
    // The listener is detached before ear goes out of scope, so it is not left attached to a node
    // the test has released.
    subsystem->getListener()->attachTo(nullptr);
}

// A voiceless 3D sound does not end the walk: a 2D sound ranked below it still gets its handle.
TEST_F(SoundTest, ATwoDSoundRankedBelowAVoicelessOneStillGetsAHandle) {
    // A limit of 0 leaves no voice for any 3D sound. The 2D sound is not counted against this
    // limit.
    currentAudioProvider()->setVoiceLimit(0);
    Sound* positional = subsystem->createSound(path("short.wav"), kKind3D, true);
    Sound* flat = subsystem->createSound(path("other.wav"), kKind2D, true);
    // The priorities 9 and 1 put the voiceless sound first in the ranking, so a walk that ended at
    // the first failure would never reach the 2D one.
    positional->setPriority(9.0f);
    flat->setPriority(1.0f);
    positional->play();
    flat->play();
    subsystem->update(false);
    EXPECT_EQ(asWin32(positional)->getHandle(), nullptr);
    EXPECT_NE(asWin32(flat)->getHandle(), nullptr);
}

TEST_F(SoundTest, AStoppedHolderLosesItsVoiceFirst) {
    currentAudioProvider()->setVoiceLimit(1);
    Sound* a = subsystem->createSound(path("short.wav"), kKind3D, true);
    Sound* b = subsystem->createSound(path("other.wav"), kKind3D, true);
    a->setPriority(9.0f);
    a->play();
    subsystem->update(false);
    // Stopping keeps the handle until the next update. There the playing b ranks before the
    // stopped a, in spite of a's priority of 9, and takes the only voice.
    a->stop();
    b->play();
    subsystem->update(false);
    EXPECT_EQ(asWin32(a)->getHandle(), nullptr);
    EXPECT_NE(asWin32(b)->getHandle(), nullptr);
}

TEST_F(SoundTest, VoicelessSoundsAdvanceOnTheRaceClock) {
    currentAudioProvider()->setVoiceLimit(0);
    Sound* once = subsystem->createSound(path("short.wav"), kKind3D, false);
    Sound* loop = subsystem->createSound(path("other.wav"), kKind3D, true);
    once->play();
    loop->play();
    const float steps[] = {0.4f, 0.4f, 0.4f};
    // The looping sound wraps at 1.0: three steps of 0.4 make 1.2, which leaves 0.2. The sound
    // that does not loop passes the same end in the third step and stops.
    const float loopPositions[] = {0.4f, 0.8f, 0.2f};
    const int onceStatus[] = {kPlaying, kPlaying, kStopped};
    for (int i = 0; i < 3; ++i) {
        advanceRace(steps[i]);
        subsystem->update(false);
        EXPECT_EQ(asWin32(loop)->getHandle(), nullptr);
        EXPECT_NEAR(asWin32(loop)->getPosition(), loopPositions[i], 1e-5f) << i;
        EXPECT_EQ(once->getStatus(), onceStatus[i]) << i;
        EXPECT_EQ(loop->getStatus(), kPlaying);
    }
    // A sound that ran out without a voice is set back to the start, not left at its end.
    EXPECT_EQ(asWin32(once)->getPosition(), 0.0f);
    raceClock->stop();  // a stopped race clock holds them
    // advanceRace starts a stopped race clock again, even for 0 seconds, so the clock is stopped
    // once more below. Then the master alone moves by 0.3 and the position must stay at 0.2.
    advanceRace(0.0f);
    raceClock->stop();
    master->advance(0.3f);
    subsystem->update(false);
    EXPECT_NEAR(asWin32(loop)->getPosition(), 0.2f, 1e-5f);
}

TEST_F(SoundTest, AudibilityFallsWithDistanceBeyondTheMinimum) {
    QmRef<QmNode> ear = new QmNode();
    subsystem->getListener()->attachTo(ear);
    Sound* sound = subsystem->createSound(path("short.wav"), kKind3D, true);
    sound->setVolume(0.9f);
    sound->setDistances(10.0f, 100.0f, false);
    const float distances[] = {5.0f, 10.0f, 30.0f};
    // Up to the minimum distance of 10 the audibility is the volume, 0.9. Beyond it the volume is
    // scaled by minimum / distance: at 30 that is 0.9 * 10 / 30 = 0.3. The sound is never played,
    // so audibility is kept up for idle sounds too.
    const float audibility[] = {0.9f, 0.9f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        sound->setPosition(QmPoint3(distances[i], 0.0f, 0.0f));
        subsystem->update(false);
        EXPECT_NEAR(sound->getAudibility(), audibility[i], 1e-6f) << i;
    }
    float minimum, maximum;
    // Starts as true, so the check for false proves that getDistances wrote the value.
    bool flag = true;
    sound->getDistances(minimum, maximum, flag);
    EXPECT_FALSE(flag);
    subsystem->getListener()->attachTo(nullptr);
}

// Sounds outlive the subsystem's shutdown (their owners release them later); they must not be
// left pointing at the voice handles shutdown deletes.
TEST_F(SoundTest, ShutdownLeavesNoSoundHoldingADeletedHandle) {
    Sound* sound = subsystem->createSound(path("short.wav"), kKind3D, true);
    sound->play();
    subsystem->update(false);
    ASSERT_NE(asWin32(sound)->getHandle(), nullptr);
    subsystem->shutdown();
    EXPECT_EQ(asWin32(sound)->getHandle(), nullptr);
    sound->setVolume(0.5f);  // would reach the deleted handle
    sound->stop();
    subsystem->destroySound(sound);  // not listed any more: only deleted
    EXPECT_TRUE(subsystem->getHandles().empty());
    // Started again so that TearDown finds a running subsystem to shut down.
    subsystem->initialize();
}

TEST_F(SoundTest, PausePlayingAndResumeSkipDestroyedSounds) {
    Sound* a = subsystem->createSound(path("short.wav"), kKind2D, true);
    Sound* b = subsystem->createSound(path("other.wav"), kKind2D, true);
    Sound* idle = subsystem->createSound(path("third.wav"), kKind2D, true);
    a->play();
    b->play();
    subsystem->update(false);
    // Receives the sounds that were playing; idle is left alone, which is why the count is 2 and
    // not 3.
    std::list<Sound*> paused;
    subsystem->pausePlaying(paused);
    EXPECT_EQ(paused.size(), 2u);
    EXPECT_EQ(a->getStatus(), kPaused);
    EXPECT_EQ(idle->getStatus(), kIdle);
    // The list still holds b's address after this. resumeSounds has to look each entry up among
    // the live sounds before using it.
    subsystem->destroySound(b);
    subsystem->resumeSounds(paused);
    EXPECT_EQ(a->getStatus(), kPlaying);
    // Resumed entries are taken out of the list, while the one that no longer exists stays behind.
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused.front(), b);  // only compared, never used
}

TEST_F(SoundTest, OneShotsDeleteThemselvesWhenStopped) {
    subsystem->playOneShot(path("short.wav"), 0.5f);
    ASSERT_EQ(subsystem->getOneShots().size(), 1u);
    // The subsystem owns the one-shot. The pointer is good until the first update after the sound
    // stops, which deletes it.
    Sound* shot = subsystem->getOneShots().front();
    EXPECT_EQ(shot->getVolume(), 0.5f);
    subsystem->update(false);
    EXPECT_EQ(subsystem->getOneShots().size(), 1u);
    shot->stop();
    subsystem->update(false);
    EXPECT_TRUE(subsystem->getOneShots().empty());
    EXPECT_TRUE(subsystem->getSounds().empty());
    // A missing file is passed over quietly: nothing is thrown and no empty entry is added.
    subsystem->playOneShot(path("missing.wav"), 1.0f);
    EXPECT_TRUE(subsystem->getOneShots().empty());
}

TEST_F(SoundTest, VolumesByKindAndMaster) {
    const int kinds[] = {0, 1, 2, 7, -1};
    // Kinds 0 to 2 have a slot each; 7 and -1 are out of range and fall back to slot 0.
    const int slots[] = {0, 1, 2, 0, 0};
    for (int i = 0; i < 5; ++i) {
        // All three slots are reset in each round, or a 0.25 left from an earlier round could
        // satisfy the check.
        subsystem->setVolume(0, 1.0f);
        subsystem->setVolume(1, 1.0f);
        subsystem->setVolume(2, 1.0f);
        subsystem->setVolume(kinds[i], 0.25f);
        EXPECT_EQ(subsystem->getVolume(slots[i]), 0.25f) << kinds[i];
    }
    Sound* sound = subsystem->createSound(path("short.wav"), kKindStream, true);
    sound->setVolume(0.5f);
    sound->play();
    subsystem->setVolume(1, 0.5f);
    subsystem->update(false);
    QmSource* source = asWin32(sound)->getHandle()->getSource();
    // The sound's 0.5 times the stream slot's 0.5 gives 0.25, and 0.25 * 127 = 31.75 is cut to 31.
    EXPECT_EQ(source->GetVoice()->volume(), static_cast<int>(0.25f * 127.0f));
    // No update follows: the master volume must reach the voice at once. It halves the product to
    // 0.125, so 15.875 is cut to 15.
    subsystem->setMasterVolume(0.5f);
    EXPECT_EQ(source->GetVoice()->volume(), static_cast<int>(0.125f * 127.0f));
}

TEST_F(SoundTest, PitchOnlyReachesStreamsAnd3DSamples) {
    Sound* flat = subsystem->createSound(path("short.wav"), kKind2D, true);
    Sound* spatial = subsystem->createSound(path("other.wav"), kKind3D, true);
    flat->play();
    spatial->play();
    subsystem->update(false);
    Win32SoundHandle* flatHandle = asWin32(flat)->getHandle();
    Win32SoundHandle* spatialHandle = asWin32(spatial)->getHandle();
    ASSERT_NE(flatHandle, nullptr);
    ASSERT_NE(spatialHandle, nullptr);
    EXPECT_EQ(spatialHandle->getBaseRate(), 22050);
    flat->setPitch(2.0f);
    // A 2D sound accepts the pitch, but its source keeps the file's rate of 22050.
    EXPECT_EQ(flatHandle->getSource()->GetPlaybackRate(), 22050);
    spatial->setPitch(2.0f);
    // The rate is the base rate times the pitch: 22050 * 2 = 44100.
    EXPECT_EQ(spatialHandle->getSource()->GetPlaybackRate(), 44100);
    spatial->setPitch(0.0f);
    // A pitch of 0 would give a rate of 0, so the result is held at a minimum of 1.
    EXPECT_EQ(spatialHandle->getSource()->GetPlaybackRate(), 1);
}

TEST_F(SoundTest, ListenerIsASingleton) {
    // initialize already installed a listener, so the constructor of a second one throws and the
    // first stays in use.
    EXPECT_EQ(thrownText([] { VykSound::Win32Listener second(nullptr); }),
              "Listener::Listener: A listener already exists!");
    VykSound::Win32Listener* listener = static_cast<VykSound::Win32Listener*>(subsystem->getListener());
    EXPECT_NE(listener->_getListenerPtr(), nullptr);
}
