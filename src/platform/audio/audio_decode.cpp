// Decoding of sound files into 16-bit PCM: libsndfile for WAV (PCM, ADPCM and IEEE float), OGG
// and the other formats it reads, libmpg123 for MP3. Both read from the file image in memory, so a
// truncated or corrupt file can never make them read past its end.

#include "platform/audio/audio.h"

#include "platform/fs/file_system.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace VykPlatform::Audio {

namespace {

// At most ten minutes of 48 kHz stereo: a header that claims more is not believed.
constexpr std::size_t kMaximumSamples = 48000u * 2u * 600u;

// The state behind libsndfile's callbacks: a cursor over bytes it does not own. Seeking and
// reading keep position between 0 and size.
struct MemoryImage {
    const std::uint8_t* bytes;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t memoryLength(void* user) { return static_cast<MemoryImage*>(user)->size; }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryImage*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = m->position + offset;
    else if (whence == SEEK_END)
        target = m->size + offset;
    // A target outside the image stops at the nearest end instead of failing: in a 100-byte image,
    // seeking 20 past the end leaves the position at 100, and the next read returns 0.
    m->position = std::clamp<sf_count_t>(target, 0, m->size);
    return m->position;
}

sf_count_t memoryRead(void* buffer, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryImage*>(user);
    // A short count tells libsndfile that the data has run out: with 10 bytes left, a request for
    // 64 copies 10. A negative count becomes 0 before the cast to size_t could turn it into a huge
    // length.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->size - m->position));
    std::memcpy(buffer, m->bytes + m->position, static_cast<std::size_t>(n));
    m->position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<MemoryImage*>(user)->position; }

// A float sample in [-1, 1] as a 16-bit one; louder values clip, and a NaN is silence.
std::int16_t floatToShort(float value) {
    // NaN is the one value that differs from itself. It is caught first because std::clamp would
    // pass it on and lrint has no defined result for it.
    if (!(value == value))
        return 0;
    const float clipped = std::clamp(value, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767, while a
    // factor of 32768 would overflow at 1.0.
    return static_cast<std::int16_t>(std::lrint(static_cast<double>(clipped) * 32767.0));
}

bool decodeWithSndfile(const std::uint8_t* bytes, std::size_t size, PcmData& out, std::string& error) {
    MemoryImage image{bytes, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{&memoryLength, &memorySeek, &memoryRead, &memoryWrite, &memoryTell};
    SF_INFO info{};
    // The callbacks get the address of image on later reads too, so it has to outlive the handle.
    // info is zeroed beforehand, as libsndfile asks for when reading.
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &image);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return false;
    }
    // SampleData::create takes mono and stereo only, so more channels are refused here. From the
    // successful open on, each way out has to close the handle.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.samplerate > 384000) {
        sf_close(file);
        error = "unsupported channel count or sample rate";
        return false;
    }
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.samples.clear();
    // Floating-point samples run from -1 to 1: read as shorts unscaled they would all round to
    // silence, so they are read as floats and scaled to full range here.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool floating = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    std::int16_t chunk[4096];
    float floats[4096];
    // Counted in frames, not samples: a stereo file is read 2048 frames at a time, which fills the
    // 4096 entries exactly.
    const sf_count_t frames = static_cast<sf_count_t>(std::size(chunk)) / info.channels;
    for (;;) {
        const sf_count_t got = floating ? sf_readf_float(file, floats, frames) : sf_readf_short(file, chunk, frames);
        if (got <= 0)
            break;
        if (floating) {
            for (sf_count_t i = 0; i < got * info.channels; ++i)
                chunk[i] = floatToShort(floats[i]);
        }
        out.samples.insert(out.samples.end(), chunk, chunk + got * info.channels);
        // Tested on what was really decoded, after the append, so the result can pass the limit by
        // one chunk at most. A longer sound is cut there and still counts as decoded.
        if (out.samples.size() > kMaximumSamples)
            break;
    }
    sf_close(file);
    if (out.samples.empty()) {
        error = "no samples could be decoded";
        return false;
    }
    return true;
}

bool decodeWithMpg123(const std::uint8_t* bytes, std::size_t size, PcmData& out, std::string& error) {
    // A function-local static: the library is initialised on the first call only, and a failure is
    // remembered for later calls.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) {
        error = "mpg123 could not be initialised";
        return false;
    }
    int result = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &result);
    if (handle == nullptr) {
        error = mpg123_plain_strerror(result);
        return false;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the default output formats, leaving only signed 16-bit mono or stereo at the rates
    // listed next. The read loop relies on this when it takes the chunk as int16_t samples.
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    // The whole image goes in with one feed and nothing follows, so when the decoder asks for
    // more, the sound is over.
    mpg123_feed(handle, bytes, size);
    out.samples.clear();
    out.rate = 0;
    out.channels = 0;
    unsigned char chunk[8192];
    for (;;) {
        std::size_t done = 0;
        result = mpg123_read(handle, chunk, sizeof chunk, &done);
        // A rate of 0 means no format has been seen yet. A repeat of the same format passes
        // through, while 44100 followed by 48000 ends the loop.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (out.rate != 0 && (out.rate != rate || out.channels != channels))
                break;  // a format change mid-file: keep what came before it
            out.rate = static_cast<int>(rate);
            out.channels = channels;
        }
        if (done > 0 && out.channels > 0) {
            const auto* samples = reinterpret_cast<const std::int16_t*>(chunk);
            out.samples.insert(out.samples.end(), samples, samples + done / sizeof(std::int16_t));
        }
        if (out.samples.size() > kMaximumSamples)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;  // MPG123_NEED_MORE at the end of the image, or an error
    }
    mpg123_delete(handle);
    // Drops a trailing incomplete frame, so the size is a multiple of the channel count: 1001
    // stereo samples become 1000.
    if (out.channels > 0)
        out.samples.resize(out.samples.size() - out.samples.size() % out.channels);
    if (out.samples.empty() || out.rate <= 0) {
        error = "no MPEG audio frames could be decoded";
        return false;
    }
    return true;
}

bool startsWith(const std::uint8_t* bytes, std::size_t size, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return size >= n && std::memcmp(bytes, tag, n) == 0;
}

} // namespace

FileType classifyAudio(const std::uint8_t* bytes, std::size_t size) {
    if (startsWith(bytes, size, "RIFF") && size >= 12 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
        // Walk the chunks to "fmt " and read its format tag.
        std::size_t at = 12;
        while (at + 8 <= size) {
            std::uint32_t length;
            std::memcpy(&length, bytes + at + 4, 4);
            if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
                if (at + 10 > size)
                    return kFileUnknown;
                const int tag = bytes[at + 8] | (bytes[at + 9] << 8);
                if (tag == 1)
                    return kFilePcmWave;
                if (tag == 2 || tag == 0x11)
                    return kFileAdpcmWave;
                if (tag == 0x55)
                    return kFileMpeg3;
                return kFileOtherSound;
            }
            // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap. A
            // chunk that claims more than the image holds ends the search.
            if (length > size - at - 8)
                return kFileUnknown;
            // Chunks of odd length are followed by a pad byte: a length of 5 moves on by 8 + 5 + 1
            // = 14.
            at += 8 + length + (length & 1);
        }
        return kFileUnknown;
    }
    if (startsWith(bytes, size, "ID3"))
        return kFileMpeg3;
    // An MPEG frame starts with eleven set bits: FF FB passes, since FB & E0 is E0.
    if (size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)
        return kFileMpeg3;
    if (startsWith(bytes, size, "OggS") || startsWith(bytes, size, "fLaC") || startsWith(bytes, size, "FORM"))
        return kFileOtherSound;
    return kFileUnknown;
}

bool decodeAudio(const std::uint8_t* bytes, std::size_t size, PcmData& out, std::string& error) {
    switch (classifyAudio(bytes, size)) {
    case kFileMpeg3: return decodeWithMpg123(bytes, size, out, error);
    case kFilePcmWave:
    case kFileAdpcmWave:
    case kFileOtherSound: return decodeWithSndfile(bytes, size, out, error);
    default: error = "not a sound file"; return false;
    }
}

// The type is stored before decoding, so the caller learns it even when decoding fails; if the
// file cannot be opened, it is left untouched.
bool decodeAudioFile(const std::string& windowsName, PcmData& out, std::string& error, FileType* type) {
    std::string why;
    std::FILE* file = VykPlatform::openStream(windowsName, "rb", &why);
    if (file == nullptr) {
        error = "cannot open " + windowsName + ": " + why;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > 256u * 1024u * 1024u)
            break;
    }
    std::fclose(file);
    if (type != nullptr)
        *type = classifyAudio(bytes.data(), bytes.size());
    return decodeAudio(bytes.data(), bytes.size(), out, error);
}

} // namespace VykPlatform::Audio
