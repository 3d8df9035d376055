/*
 * Receives a recorded run as one XModem transfer and spreads its fixed-size records over two RPM,
 * four analog and one event channel. ReadProduction wakes the transfer, collects the image in the
 * link's buffer and hands it to Convert, which binds the channels to one timer built from the
 * image's rate byte. A transfer that breaks off late is still converted, and m_Incomplete then
 * makes the user see how many records came.
 */
#include "chart/viewer/production_upload.h"

#include "chart/dialogs/progress_error.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "platform/mfc/message_host.h"

#include <cstdio>
#include <cstring>

namespace KorvexChart {

namespace {

// The value of one channel in record bytes r (10 of them).
float rawValue(const char* type, unsigned instance, const std::uint8_t* r) {
    // The top bit of each high byte is no part of the RPM; it is masked off here and used for the
    // event value below.
    if (std::strcmp(type, "RPM") == 0)
        return static_cast<float>(((r[2 * instance] & 0x7F) << 8) | r[2 * instance + 1]);
    if (std::strcmp(type, "ANALOG") == 0) {
        // Two channels share a byte for their upper four bits, the even one in the low half. The
        // 12-bit result is signed: upper bits 0xF with low byte 0xFE make 0xFFE, which becomes -2.
        const std::uint8_t packed = r[8 + instance / 2];
        const int high = (instance % 2 == 0) ? (packed & 0x0F) : (packed >> 4);
        int value = (high << 8) | r[4 + instance];
        if (value & 0x800)
            value -= 0x1000;
        return static_cast<float>(value);
    }
    // Other types get the event value 0 to 3, from the top bits of the two RPM high bytes: only
    // the second one set gives 2.
    return static_cast<float>((r[0] >> 7) + 2 * (r[2] >> 7));
}

} // namespace

int VantrelProductionUpload::ReadProduction() {
    std::ostream& progress = m_Link.Progress();
    m_Incomplete = false;
    progress << "Reading Fennic XModem File\n" << std::flush;
    m_Link.Port().WriteByte(0x1B);
    m_Link.Port().WriteByte(0x1B);
    // The device gets three seconds after the two escape bytes, and the purge then drops what it
    // sent meanwhile, so that XModem does not start on stray bytes.
    m_Link.Pause(3000);
    m_Link.Port().Purge();
    ByteBuffer& buffer = m_Link.Buffer();
    buffer.Clear();
    try {
        m_Link.ReceiveXModem(buffer);
    } catch (const CSerial_Error&) {
        // With fewer than kMinRecords records the serial error goes on to the caller and the run
        // document stays untouched.
        if (SampleCount(buffer.Count()) < kMinRecords)
            throw;
        // Enough arrived to be worth keeping; the user is told it is not the whole run.
        m_Incomplete = true;
    } catch (const CProgressError&) {
        // Resets the stream's error state, without which the lines Convert writes would be lost;
        // the conversion then works on what the buffer holds.
        progress.clear();
    }
    Convert(buffer.m_Data);
    if (m_Incomplete)
        m_Run.Messages().MessageBox("Upload incomplete: " + std::to_string(SampleCount(buffer.Count())) +
                                        " records received",
                                    "KorvexChart", VykPlatform::kMbOk);
    // The only value returned; failures leave as exceptions.
    return 1;
}

void VantrelProductionUpload::Convert(const std::vector<std::uint8_t>& image) {
    std::ostream& progress = m_Link.Progress();
    const std::size_t n = SampleCount(image.size());
    progress << "Interpreting Fennic XModem File\n" << std::flush;
    progress << "Converting " << n << " samples\n" << std::flush;
    // An image too short to hold byte 15 counts as rate 0.
    const int rate = image.size() > 15 ? image[15] : 0;
    const std::string timer = m_Run.GetAllocate_Timer("BogoTimer", "RateTimer", rate * kRateStep);
    for (unsigned r = 0; r < 2; ++r) {
        progress << "Converting RPM " << r << "\n" << std::flush;
        fill("RPM", r, timer, image, n);
    }
    for (unsigned a = 0; a < 4; ++a) {
        progress << "Converting Analog " << a << "\n" << std::flush;
        fill("ANALOG", a, timer, image, n);
    }
    progress << "Converting Events\n" << std::flush;
    fill("KVEVENT", 0, timer, image, n);
}

void VantrelProductionUpload::fill(const char* type, unsigned instance, const std::string& timer,
                                   const std::vector<std::uint8_t>& image, std::size_t n) {
    // Channels are looked up one by one, so a missing one raises error 61 after those before it
    // were already changed.
    const int index = m_Run.Channel_TypeID(type, static_cast<int>(instance));
    if (index < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%s:%u", type, instance);
        throw CRtIoError(61, nullptr, text);
    }
    CRtIo* channel = m_Run.Channel(index);
    const std::string name = channel->Channel_Name();
    const std::string definition = channel->Channel_Definition();
    // Name and definition are passed back as they were; the channel is set anew to put it on the
    // upload's timer. The samples follow after the recompile, on the channel looked up again by
    // index.
    m_Run.Op_SetAt(index, type, name.c_str(), definition.c_str(), "0.0", timer.c_str(), 0, 1, 0.0);
    m_Run.Op_CompileAll_AB();
    // n must be the sample count of this same image, since the loop reads whole records without a
    // bounds check of its own.
    std::vector<float> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = rawValue(type, instance, image.data() + kHeader + kRecord * i);
    m_Run.Channel(index)->Buf_SetData(std::move(values));
}

} // namespace KorvexChart
