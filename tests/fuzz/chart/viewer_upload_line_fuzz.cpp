// The bytes a logger sends over the line, as the tach recorder's and the Vantrel production
// logger's uploads receive them: the first byte picks the upload, the rest is the line. The
// production upload fills a configuration that has all its channels, the tach upload's series
// go into one that has them too, so the conversions run to their end.
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/serial.h"
#include "chart/viewer/production_upload.h"
#include "chart/viewer/tach_upload.h"
#include "logger_upload_fuzz.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// A configuration with the channels both uploads fill: RPM 0-1, ANALOG 0-3 and KVEVENT 0.
class LoggerRun : public VykFuzz::UploadRun {
public:
    LoggerRun() {
        const std::string timer = GetAllocate_Timer("BogoTimer", "T_1", 1.0);
        const char* const types[] = {"RPM", "RPM", "ANALOG", "ANALOG", "ANALOG", "ANALOG", "KVEVENT"};
        for (int c = 0; c < 7; ++c)
            Op_Add(types[c], ("Ch" + std::to_string(c)).c_str(), "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 18))
        return 0;
    VykFuzz::FeedPort port(data + 1, size - 1);
    std::ostringstream progress;
    KorvexChart::LoggerLink link(port, progress, [](int) {});
    LoggerRun run;
    try {
        if ((data[0] & 1) != 0) {
            KorvexChart::TachUpload upload(link);
            KorvexChart::TachData series = upload.ReadTach();
            KorvexChart::TachUpload::DefineChannels(run, series);
        } else {
            KorvexChart::VantrelProductionUpload upload(link, run);
            upload.ReadProduction();
        }
        run.Op_CompileAll_C();
    } catch (const CSerial_Error&) {
    } catch (const CRtIoError&) {
    }
    return 0;
}
