// Loads arbitrary bytes as a run document's archive (schema from the first byte), then reads
// and saves what loaded.
#include "chart/rundoc/rt.h"
#include "platform/mfc/mfc_archive.h"
#include "platform/mfc/timer_service.h"

#include <cstdint>

namespace {

// An auto-fill or a windowed statistic walks up to 16 M ticks, seconds each under the
// sanitizers: fewer keep one input within the fuzzer's time limit (the cut has unit tests).
class FuzzDocument : public CRtDocument {
public:
    FuzzDocument() { m_TickWalkLimit = 100000; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every auto-filled channel may hold 64 MB: a few channels keep a run within the fuzzer's
    // memory limit.
    if (size < 5 || data[1] + (data[2] << 8) > 8 || data[3] != 0 || data[4] != 0) {
        return 0;
    }
    static VykPlatform::ManualTimerService timers;
    CRt::Add_All_Templates();
    FuzzDocument doc;
    doc.SetTimerService(&timers);
    CMfcArchive in(std::vector<unsigned char>(data + 1, data + size));
    in.SetObjectSchema(1 + data[0] % 4);
    try {
        doc.Serialize(in);
        std::string out;
        for (int i = 0; i < doc.Total_Channels(); ++i) {
            doc.Channel_Format_Out(i, 0.5, out);
            doc.Channel_AvgFormat_Out(i, 0.0, 1.0, out);
        }
        CMfcArchive again;
        doc.Serialize(again);
    } catch (const CRtIoError& error) {
        (void)error.Description();
    } catch (const CArchiveIoError&) {
    }
    return 0;
}
