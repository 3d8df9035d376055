// Reads arbitrary bytes as a playback recorder's words: the first byte picks the recorder (bit
// 0: the playback logger, else the replay recorder), the next 128 bytes are the configuration
// block (analog codes and custom words) and the rest the 22-byte blocks of eleven words.
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/playback_upload.h"
#include "logger_upload_fuzz.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The eleven channels both recorders fill, sampled at the playback logger's rate.
class FuzzRun : public VykFuzz::UploadRun {
public:
    FuzzRun() {
        const std::string timer = GetAllocate_Timer("BogoTimer", "T_play", 0.2);
        const char* const types[] = {"RPM", "RPM", "RPM", "TEMP", "TEMP", "TEMP",
                                     "TEMP", "ANALOG", "ANALOG", "ANALOG", "ANALOG"};
        const char* const names[] = {"R0", "R1", "R2", "T0", "T1", "T2", "T3", "A0", "A1", "A2", "A3"};
        for (int c = 0; c < 11; ++c)
            Op_Add(types[c], names[c], "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using KorvexChart::PlaybackUpload;
    if (size < 1 + PlaybackUpload::kConfig)
        return 0;
    VykFuzz::SilentPort port;
    std::ostringstream progress;
    KorvexChart::LoggerLink link(port, progress, [](int) {});
    FuzzRun run;
    PlaybackUpload upload(link, run);
    std::copy(data + 1, data + 1 + PlaybackUpload::kConfig, upload.Config().begin());
    const std::vector<std::uint8_t> blocks(data + 1 + PlaybackUpload::kConfig, data + size);
    try {
        if ((data[0] & 1) != 0)
            upload.ConvertPlayback(blocks);
        else
            upload.ConvertReplay(blocks);
        run.Op_CompileAll_C();
    } catch (const CRtIoError&) {
    }
    return 0;
}
