/*
 * SetUp writes the sound files, builds the clocks, creates the subsystem singleton and, unless
 * startSound was cleared, initializes it; TearDown takes all this apart in reverse dependency.
 * Derived fixtures extend SetUp and must call the base version. The time source stands still, so
 * clocks move by the amounts a test passes to advance.
 */
#pragma once
// A started sound subsystem on OpenAL's null driver, sound files in a temporary folder, and a
// master clock with a race clock under it that the test advances.

#include "core/time/master_clock.h"
#include "core/time/master_clock_implementation.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_sound.h"
#include "media/race_clock.h"
#include "media/sound_subsystem.h"
#include "platform/audio/audio.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/error_text.h"

// The text of the game error the call throws, "" when it throws none.
template <class F>
std::string thrownText(F&& call) {
    // Only the game's own error type is caught; any other exception passes through and fails the
    // test.
    try {
        call();
    } catch (const VykError::Error& e) {
        return VykTest::errorText(e);
    }
    return std::string();
}

class SoundTest : public ::testing::Test {
protected:
    struct Time : VykTime::MasterClockImplementation {
        std::int64_t getElapsedMilliseconds() const override { return 0; }
        std::int64_t getMilliseconds() const override { return 0; }
        std::int64_t getMicroseconds() const override { return 0; }
    };

    void SetUp() override {
        VykTest::useNullSoundDriver();
        // A static flag shared by all tests in the process, so it is set here and again in
        // TearDown in case a test cleared it.
        VykSound::SoundSubsystem::soundAvailable = true;
        for (const char* name : {"short.wav", "other.wav", "third.wav", "fourth.wav"})
            VykTest::writeBytes(folder.file(name), VykTest::pcmWave(22050, 2.0));
        master = std::make_unique<VykTime::MasterClock>(time);
        raceClock = VykTime::TimerFactory::createClock(master.get());
        subsystem = VykSound::Win32SoundSubsystem::createSingleton();
        // initialize refuses to run without a window. A non-null address is enough here, and
        // static storage keeps it valid after SetUp returns.
        static int windowHandle = 1;
        subsystem->setWindowHandle(&windowHandle);
        if (startSound)
            subsystem->initialize();
    }

    void TearDown() override {
        // Unhooked first, so the sound code does not keep a pointer to the clock destroyed below.
        VykSound::setRaceClock(nullptr);
        if (subsystem != nullptr) {
            subsystem->getPlaylist().fadeOut(0.0f);  // the playlist destroys its own sound
            // Loops over a copy, because destroySound removes the sound from the list being
            // walked.
            for (VykSound::Sound* sound : std::vector<VykSound::Sound*>(subsystem->getSounds()))
                subsystem->destroySound(sound);
            subsystem->shutdown();
            VykSound::Win32SoundSubsystem::deleteSingleton();
        }
        // The race clock was created under the master clock, so it goes before its parent.
        VykTime::TimerFactory::destroyClock(raceClock);
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        VykSound::SoundSubsystem::soundAvailable = true;
    }

    // Runs the race clock for dt seconds.
    void advanceRace(float dt) {
        // A stopped clock does not pass time on, so both are started before the master advances.
        // This also restarts a race clock that a test stopped on purpose.
        if (!master->getRunningFlag())
            master->start();
        if (!raceClock->getRunningFlag())
            raceClock->start();
        VykSound::setRaceClock(raceClock);
        master->advance(dt);
    }

    VykPlatform::Audio::Provider* currentAudioProvider() const {
        return subsystem->getCurrentProvider()->GetHandle();
    }

    std::string path(const char* name) const { return folder.file(name); }

    bool startSound = true;
    VykTest::TempFolder folder;
    Time time;
    std::unique_ptr<VykTime::MasterClock> master;
    VykTime::Clock* raceClock = nullptr;
    VykSound::Win32SoundSubsystem* subsystem = nullptr;
};
