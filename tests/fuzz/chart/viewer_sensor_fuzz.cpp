// Reads arbitrary bytes as a sensor-network logger's memory image after its header: the record
// count, the channel records and their samples, filling device channels that identifiers 1 and
// 2 name (any other identifier names a device the configuration lacks).
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/rt_io_scaled.h"
#include "chart/viewer/korvex_can_converter.h"
#include "chart/viewer/logger_link.h"
#include "chart/viewer/memory_reader.h"
#include "platform/mfc/message_host.h"

#include <cstdint>
#include <string>

namespace {

class FuzzRun : public CRtDocument {
public:
    FuzzRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
        Op_Add("", "Oil", "ScaledBuffer: (0=>1,1=>3) [(0,10),%5.1lf,bar]", "0.0", "", 0, 0, 0.0);
        Op_Add("", "Flat", "ScaledBuffer: (0=>2,1=>3) [(0,10),%5.1lf,bar]", "0.0", "", 0, 0, 0.0);
        Op_CompileAll_AB();
        Op_CompileAll_C();
        // A device whose scale is 0, as a damaged configuration could hold.
        dynamic_cast<CRtIoScaled*>(Channel(Channel_ID("Flat")))->m_Gain = 0.0;
    }
    ~FuzzRun() override { RemoveAll(); }
    CRtIoScaled* device(std::uint32_t id) {
        const char* name = id == 1 ? "Oil" : id == 2 ? "Flat" : nullptr;
        return name == nullptr ? nullptr : dynamic_cast<CRtIoScaled*>(Channel(Channel_ID(name)));
    }
    VykPlatform::RecordingMessageHost boxes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    KorvexChart::ByteBuffer buffer;
    buffer.m_Data.assign(data, data + size);
    KorvexChart::MemoryReader reader(KorvexChart::MemoryReader::kBuffered, 0, &buffer, nullptr,
                                     [](const std::string&) {}, true);
    KorvexChart::KorvexCanConverter converter(run, run.boxes, [&run](std::uint32_t id) { return run.device(id); });
    try {
        converter.ReadUploadData(reader, [](int) {});
    } catch (const CRtIoError&) {
    } catch (const KorvexChart::CKorvex_Error&) {
    }
    return 0;
}
