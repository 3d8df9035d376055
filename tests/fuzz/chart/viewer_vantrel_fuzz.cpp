// Reads arbitrary bytes as a Vantrel logger's upload: the first byte picks the logger (bit 0:
// the high-speed one), the rest is the image, a 512-byte configuration block and its samples.
// The block is also parsed, built and parsed again, which must give the same fields.
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/vantrel_upload.h"
#include "logger_upload_fuzz.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool sameFields(const KorvexChart::VantrelConfiguration& a, const KorvexChart::VantrelConfiguration& b) {
    for (std::size_t r = 0; r < KorvexChart::VantrelConfiguration::kRpm; ++r) {
        const auto &x = a.rpm[r], &y = b.rpm[r];
        if (x.name != y.name || x.isEvent != y.isEvent || x.pulses != y.pulses || x.unitSmooth != y.unitSmooth ||
            x.numerator != y.numerator || x.denominator != y.denominator)
            return false;
    }
    for (std::size_t k = 0; k < KorvexChart::VantrelConfiguration::kAnalog; ++k) {
        const auto &x = a.analog[k], &y = b.analog[k];
        if (x.name != y.name || x.type != y.type || x.gain5 != y.gain5 || x.gain100 != y.gain100 ||
            x.cal10 != y.cal10 || x.numerator != y.numerator || x.denominator != y.denominator || x.zero != y.zero)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using KorvexChart::VantrelConfiguration;
    using KorvexChart::VantrelUpload;
    if (size < 1 + VantrelConfiguration::kSize)
        return 0;
    const bool fast = (data[0] & 1) != 0;
    const std::vector<std::uint8_t> image(data + 1, data + size);
    const VantrelConfiguration parsed = VantrelConfiguration::Parse(image.data());
    const std::vector<std::uint8_t> built = parsed.Build();
    if (!sameFields(parsed, VantrelConfiguration::Parse(built.data())))
        __builtin_trap();
    VykFuzz::SilentPort port;
    std::ostringstream progress;
    KorvexChart::LoggerLink link(port, progress, [](int) {});
    VykFuzz::UploadRun run;
    VantrelUpload upload(link, run);
    try {
        if (fast) {
            upload.InterpretConfigurationFast(image.data());
            upload.ConvertVantrelFast(image);
        } else {
            upload.InterpretConfiguration(image.data());
            upload.ConvertVantrel(image);
        }
        run.Op_CompileAll_C();
        upload.BuildConfiguration();
    } catch (const CRtIoError&) {
    }
    return 0;
}
