// libFuzzer targets for the sound inputs: the audio decoder (WAV and MP3 file images) and the
// synthesizer's palette text. Any bytes must decode or be refused with a reason, never crash or
// read out of bounds; a decode that succeeds gives whole frames of a sane format.

#include "platform/audio/audio.h"
#include "platform/synth/synth_core.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(VYK_FUZZ_AUDIO)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 18)
        return 0;
    VykPlatform::Audio::classifyAudio(data, size);
    VykPlatform::Audio::PcmData pcm;
    std::string error;
    if (VykPlatform::Audio::decodeAudio(data, size, pcm, error)) {
        if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0 || pcm.samples.size() % pcm.channels != 0)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16)
        return 0;
    std::vector<VykPlatform::Synth::Algorithm> algorithms;
    std::string error;
    if (!VykPlatform::Synth::parsePalette(std::string(reinterpret_cast<const char*>(data), size), algorithms, error) &&
        error.empty())
        __builtin_trap();
    return 0;
}
#endif
