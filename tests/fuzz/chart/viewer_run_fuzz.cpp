// Opens arbitrary bytes as a document in the viewer: the container form of configurations and
// saved runs, or a run file in the archive form read through a configuration (channels, timers,
// tags), and reads its "_AutoOn" entries; also reads the bytes as a colour text.
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/korvex_items_doc.h"
#include "chart/viewer/ud_archive.h"
#include "platform/mfc/message_host.h"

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
        // The configuration an archive-form input may name ("c.kcg").
        CKorvexItemsDoc config;
        const std::string timer = config.GetAllocate_Timer("BogoTimer", "T_0.1", 0.1);
        config.Op_Add("", "Speed", "SimpleBuffer: [%.1lf,mph]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_Add("", "Rpm", "SimpleBuffer: [%.0lf,rpm]", "0", timer.c_str(), 0, 1, 0.0);
        config.Op_CompileAll_AB();
        config.Op_CompileAll_C();
        config.OnSaveDocument(root + "/c.kcg");
        return root + "/input.kvx";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The bytes as an "_AutoOn" colour expression of the pages.
        CKorvexItemsDoc pages;
        std::uint32_t colour = 0;
        pages.AutoOnColour(std::string(reinterpret_cast<const char*>(data), size), colour);
    }
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CKorvexItemsDoc run;
    VykPlatform::RecordingMessageHost boxes;
    run.SetMessageHost(&boxes);
    try {
        if (!run.OnOpenDocument(inputPath()))
            return 0;
        for (const CKorvexItemsDoc::AutoOn& on : run.AutoOnChannels())
            run.Channel(on.channel)->Value(0.5, 0);
    } catch (const CUData_Error&) {
    } catch (const UDataArchiveIoError&) {
    } catch (const CRtIoError&) {
    }
    return 0;
}
