#include "platform/audio/audio.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Every sound the cars name (engine samples, skids by surface, scrapes and crashes), the
// interface sounds the screens name, and every music track of the playlist, is in the run
// folder and decodes to sound that is not silence.
TEST(SoundContent, EverySoundTheGameNamesDecodesFromTheRunFolder) {
    const char* names[] = {"sounds/Idle.wav",      "sounds/RPM.wav",        "sounds/RoadSkid.wav",
                           "sounds/RoadSkid2.wav", "sounds/OffRoadSkid.wav", "sounds/Scrape.wav",
                           "sounds/WallCrash.wav", "sounds/MetalCrash.wav", "sounds/CarCrash.wav",
                           "sounds/FenceCrash.wav", "sounds/TireCrash.wav", "sounds/UiFocus",
                           "sounds/UiSelect",      "track01.mp3",
                           "track05.mp3",          "track10.mp3"};
    for (const char* name : names) {
        const std::vector<std::uint8_t> bytes = VykTest::readBytes(std::string(VYK_RUN_DIR) + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        VykPlatform::Audio::PcmData pcm;
        std::string error;
        ASSERT_TRUE(VykPlatform::Audio::decodeAudio(bytes.data(), bytes.size(), pcm, error)) << name << ": " << error;
        int peak = 0;
        for (std::int16_t sample : pcm.samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_GT(peak, 1000) << name;
        EXPECT_GT(pcm.samples.size(), static_cast<std::size_t>(pcm.rate / 100)) << name;
    }
}
