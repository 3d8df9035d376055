// Opens arbitrary bytes as a run file in the viewer (channels, timers, tags) and reads its
// "_AutoOn" entries; also reads the bytes as a colour text.
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/korvex_run_doc.h"
#include "chart/viewer/ud_archive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A private data root for the process, holding the one input file.
const std::string& inputPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vyk_viewer_run_fuzz_XXXXXX";
        const char* folder = mkdtemp(pattern);
        const std::string root = folder != nullptr ? folder : "/tmp";
        setenv("VYK_KORVEX_DATA", root.c_str(), 1);
        return root + "/input.kvx";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t colour = 0;
    CKorvexRunDoc::ParseRgb(std::string(reinterpret_cast<const char*>(data), size), colour);
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CKorvexRunDoc run;
    try {
        run.LoadRunFile(inputPath());
        for (const CKorvexRunDoc::AutoOn& on : run.AutoOnChannels())
            run.Channel(on.channel)->Value(0.5, 0);
    } catch (const CUData_Error&) {
    } catch (const UDataArchiveIoError&) {
    } catch (const CRtIoError&) {
    }
    return 0;
}
