/*
 * Builds WAV and MP3 images as bytes, checks that they are classified and decoded to 16-bit PCM,
 * then plays decoded PCM through the driver's voices. The decoding tests work on bytes alone and
 * need no device. The driver tests share a fixture that selects the null sound driver, starts the
 * audio driver before each test and shuts it down afterwards. In them, decoded PCM is wrapped once
 * in sample data, and the voices share that object and are judged by the status, volume, rate and
 * position they report.
 */
#include "platform/audio/audio.h"

#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstring>

using namespace VykPlatform::Audio;

namespace {

// An MP3 image made through libsndfile's own encoder, 0.5 s of 22050 Hz mono.
std::vector<std::uint8_t> mp3Image(const VykTest::TempFolder& folder) {
    // When writing, libsndfile takes the rate, channel count and format from this struct, so all
    // three are filled in before the file is opened.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const std::string path = folder.file("tone.mp3");
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // Opening fails when the library cannot encode MP3. The empty image returned then stops the
    // truncation test at its size assertion.
    if (file == nullptr)
        return {};
    std::vector<short> samples(11025);
    // A square wave that changes sign every 25 samples: one period is 50 samples, so the tone is
    // 22050 / 50 = 441 Hz.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>((i / 25) % 2 != 0 ? 8000 : -8000);
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing writes out what the encoder still holds, so the bytes are read back only after it.
    sf_close(file);
    return VykTest::readBytes(path);
}

} // namespace

TEST(AudioDecode, ClassifiesByHeader) {
    const auto wave = VykTest::pcmWave(22050, 0.01);
    EXPECT_EQ(classifyAudio(wave.data(), wave.size()), kFilePcmWave);
    auto adpcm = wave;
    // The RIFF header takes 12 bytes and the fmt chunk's id and size 8 more, so offset 20 is the
    // low byte of the format tag. Nothing else in the image changes.
    adpcm[20] = 2;  // format tag 2
    EXPECT_EQ(classifyAudio(adpcm.data(), adpcm.size()), kFileAdpcmWave);
    const std::uint8_t id3[] = {'I', 'D', '3', 4, 0};
    EXPECT_EQ(classifyAudio(id3, sizeof id3), kFileMpeg3);
    const std::uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(classifyAudio(text, sizeof text), kFileUnknown);
    // One byte short of the 12 that hold RIFF, the size and WAVE, so the form cannot be confirmed
    // although the start matches.
    EXPECT_EQ(classifyAudio(wave.data(), 11), kFileUnknown);
}

TEST(AudioDecode, WaveSamplesComeBackExactly) {
    const auto wave = VykTest::pcmWave(11025, 0.1, 1000.0);
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(decodeAudio(wave.data(), wave.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 11025);
    EXPECT_EQ(pcm.channels, 1);
    // 11025 Hz for 0.1 s would be 1102.5 samples; the half sample is dropped.
    ASSERT_EQ(pcm.samples.size(), 1102u);
    // Looks at 12 samples, 0 to 1067. A period is 11.025 samples and 97 is no multiple of it, so
    // they fall at different phases of the sine.
    for (std::size_t i = 0; i < pcm.samples.size(); i += 97) {
        const std::int16_t expected = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 11025));
        EXPECT_EQ(pcm.samples[i], expected) << i;
    }
}

// An IEEE-float WAV (format tag 3, 32-bit samples in [-1, 1]) once decoded to near-silence and
// reported success: its samples come back scaled to the 16-bit range, louder ones clipped.
TEST(AudioDecode, FloatWaveIsScaledNotSilent) {
    const float samples[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 0.25f};
    std::vector<std::uint8_t> b;
    // Bytes are pushed lowest first by shifting, which gives the little-endian order of a WAV on
    // any host.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header and the 32 bytes of samples, 68 in all.
    tag("RIFF"); u32(36 + sizeof samples); tag("WAVE");
    // The rates must agree with each other: 8000 frames of 4 bytes make 32000 bytes a second.
    tag("fmt "); u32(16); u16(3); u16(1); u32(8000); u32(32000); u16(4); u16(32);
    tag("data"); u32(sizeof samples);
    for (float f : samples) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(decodeAudio(b.data(), b.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 8000);
    EXPECT_EQ(pcm.channels, 1);
    // 0.5 * 32767 = 16383.5 comes back as 16384 and 0.25 * 32767 = 8191.75 as 8192, so values are
    // rounded, not cut. Clipping is symmetric: -3.0 stops at -32767, not at -32768.
    const std::vector<std::int16_t> expected = {0, 16384, -16384, 32767, -32767, 32767, -32767, 8192};
    EXPECT_EQ(pcm.samples, expected);
}

// Every prefix of a sound file decodes to at most what it holds, never reading past its end
// (the sanitizers watch the reads).
TEST(AudioDecode, TruncatedFilesNeverCrash) {
    VykTest::TempFolder folder;
    const auto wave = VykTest::pcmWave(22050, 0.05);
    const auto mp3 = mp3Image(folder);
    ASSERT_GT(mp3.size(), 400u);
    for (const auto* image : {&wave, &mp3}) {
        PcmData whole;
        std::string error;
        ASSERT_TRUE(decodeAudio(image->data(), image->size(), whole, error)) << error;
        // The fixed cuts fall at the edges of a plain WAV: nothing, less than a signature, the
        // 12-byte RIFF header alone, the 44-byte header without samples, and half of the first
        // sample.
        for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{12}, std::size_t{44}, std::size_t{45},
                                image->size() / 3, image->size() / 2, image->size() - 1}) {
            // A copy of just the cut length, so that a read past it leaves the allocation instead
            // of landing in the rest of the image.
            std::vector<std::uint8_t> part(image->begin(), image->begin() + static_cast<long>(cut));
            PcmData pcm;
            // A cut file may be refused or decoded. If it decodes, it may give at most 2304
            // samples more than the whole file did.
            if (decodeAudio(part.data(), part.size(), pcm, error)) {
                EXPECT_LE(pcm.samples.size(), whole.samples.size() + 2304) << cut;
            }
        }
    }
}

TEST(AudioDecode, Mp3DecodesAtItsRate) {
    VykTest::TempFolder folder;
    const auto mp3 = mp3Image(folder);
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(decodeAudio(mp3.data(), mp3.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_GE(pcm.samples.size(), 11025u);  // the encoder adds its delay and padding
}

class AudioDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The choice of sound driver has to come before startup.
        VykTest::useNullSoundDriver();
        // The path does not exist, and startup must succeed all the same.
        ASSERT_TRUE(AudioDriver::startup("/nonexistent")) << AudioDriver::lastError();
    }
    void TearDown() override { AudioDriver::shutdown(); }
};

TEST_F(AudioDriverTest, ProvidersLimitTheirPositionalVoices) {
    AudioDriver* driver = AudioDriver::get();
    ASSERT_EQ(driver->providers().size(), 2u);
    int with2D = 0;
    for (const auto& p : driver->providers())
        with2D += p->name().find("2D") != std::string::npos ? 1 : 0;
    EXPECT_EQ(with2D, 1);
    Provider& provider = *driver->providers()[0];
    EXPECT_EQ(provider.allocateVoice(), nullptr);  // closed
    ASSERT_TRUE(provider.open());
    provider.setVoiceLimit(2);
    auto a = provider.allocateVoice();
    auto b = provider.allocateVoice();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(provider.allocateVoice(), nullptr);
    // Destroying a voice gives its place back: with a limit of 2 and only the first voice left,
    // the next allocation succeeds again.
    b.reset();
    EXPECT_NE(provider.allocateVoice(), nullptr);
}

TEST_F(AudioDriverTest, VoiceStatusVolumeAndRate) {
    PcmData pcm;
    std::string error;
    const auto wave = VykTest::pcmWave(22050, 0.5);
    ASSERT_TRUE(decodeAudio(wave.data(), wave.size(), pcm, error));
    auto data = SampleData::create(pcm);
    ASSERT_NE(data, nullptr);
    auto quick = AudioDriver::get()->createQuickVoice();
    quick->setData(data);
    EXPECT_EQ(quick->status(), kQuickLoaded);
    quick->start();
    EXPECT_EQ(quick->status(), kQuickPlaying);
    quick->stop();
    EXPECT_EQ(quick->status(), kQuickDone);

    auto stream = AudioDriver::get()->createStreamVoice();
    EXPECT_EQ(stream->status(), kSampleFree);
    stream->setData(data);  // shared with the quick voice
    // One reference is the local pointer and each of the two voices holds another, so the samples
    // themselves exist once.
    EXPECT_EQ(data.use_count(), 3);
    stream->setLoopCount(0);
    stream->start();
    EXPECT_EQ(stream->status(), kSamplePlaying);
    stream->stop();
    EXPECT_EQ(stream->status(), kSampleStopped);
    // Volumes are clamped to 0 to 127: 200 becomes 127 and -5 becomes 0, while 64 passes
    // unchanged.
    for (auto [in, out] : {std::pair{200, 127}, {-5, 0}, {64, 64}}) {
        stream->setVolume(in);
        EXPECT_EQ(stream->volume(), out);
    }
    stream->setPlaybackRate(44100);
    EXPECT_EQ(stream->playbackRate(), 44100);
    // The stream is stopped by now, so playback does not move the position between setting and
    // reading it; 1 ms is left for rounding.
    stream->setMilliseconds(250);
    EXPECT_NEAR(static_cast<double>(stream->milliseconds()), 250.0, 1.0);
}

// While the game is inactive every voice is paused, and the device stops mixing on its thread;
// the voices keep their state and play on once the device resumes.
TEST_F(AudioDriverTest, DevicePausesAndResumesAroundItsVoices) {
    PcmData pcm;
    std::string error;
    const auto wave = VykTest::pcmWave(22050, 0.5);
    ASSERT_TRUE(decodeAudio(wave.data(), wave.size(), pcm, error));
    auto stream = AudioDriver::get()->createStreamVoice();
    stream->setData(SampleData::create(pcm));
    stream->setLoopCount(0);
    stream->start();
    AudioDriver* driver = AudioDriver::get();
    EXPECT_FALSE(driver->isDevicePaused());
    driver->setDevicePaused(true);
    EXPECT_TRUE(driver->isDevicePaused()) << "OpenAL Soft offers the device pause";
    // Pausing twice must not count twice: the single resume below has to lift it.
    driver->setDevicePaused(true);
    EXPECT_TRUE(driver->isDevicePaused());
    EXPECT_EQ(stream->status(), kSamplePlaying) << "the voice is not stopped by the device's pause";
    driver->setDevicePaused(false);
    EXPECT_FALSE(driver->isDevicePaused());
    EXPECT_EQ(stream->status(), kSamplePlaying);
}
