/*
 * Moves uploaded CAN samples from a memory image into the buffers of the run's matching channels.
 * The image holds a 16-bit count, that many records, then the sample blocks in record order, so
 * everything is read strictly in sequence. For each record the device is looked up by ID, its
 * samples are converted, and the channel is redefined on a timer of the recorded rate before it
 * receives the data. Samples of an unknown device are read, reported and dropped.
 */
#include "chart/viewer/korvex_can_converter.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/memory_reader.h"
#include "platform/mfc/message_host.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace KorvexChart {

namespace {

constexpr std::size_t kSamplePiece = 32768;  // samples read at a time

std::uint32_t canLe32(const std::uint8_t* p) {
    // The top byte is widened to unsigned before the shift, as shifting it as an int could reach
    // the sign bit.
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

KorvexCanConverter::KorvexCanConverter(CRt& run, VykPlatform::MessageHost& messages, DeviceLookup lookup)
    : m_Run(run), m_Messages(messages), m_Lookup(std::move(lookup)) {
    // The default lookup captures this, so it is usable only while this object exists.
    if (!m_Lookup)
        m_Lookup = [this](std::uint32_t id) -> CRtIoScaled* {
            return CRtAux_CAN_Device::Find_By_LongCANID(&m_Run, static_cast<int>(id));
        };
}

void KorvexCanConverter::ReadUploadData(MemoryReader& reader, const std::function<void(int)>& step) {
    const unsigned count = reader.ReadImageWordLE();
    // The table is read record by record: a damaged count ends at the image's end.
    std::vector<std::uint8_t> table;
    for (unsigned i = 0; i < count; ++i) {
        table.resize(table.size() + kRecord);
        reader.ReadImageBlock(table.data() + table.size() - kRecord, kRecord);
    }
    // The negative count announces the total; each finished or skipped record then reports 1.
    // Three records give -3, 1, 1, 1.
    if (step)
        step(-static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* r = table.data() + kRecord * i;
        const char kind = static_cast<char>(r[0]);
        // The exponent is signed: byte FE is -2 and makes m about 0.01.
        const int exponent = static_cast<std::int8_t>(r[1]);
        const std::uint32_t id = canLe32(r + 2);
        const std::int32_t rate = static_cast<std::int32_t>(canLe32(r + 6));
        const std::uint32_t samples = canLe32(r + 10);
        // A record without samples has no block in the image, so it is skipped without a lookup or
        // a warning.
        if (samples == 0) {
            if (step)
                step(1);
            continue;
        }
        CRtIoScaled* device = m_Lookup(id);
        double factor = 1.0;
        double offset = 0.0;
        if (device != nullptr) {
            double m = 1.0;
            for (int k = 0; k < exponent; ++k)
                m *= 10.0;
            for (int k = 0; k > exponent; --k)
                m *= 0.1;
            // Kind '3' divides by the gain; kind '2' stores samples unscaled and so passes with a
            // gain of 0.
            if (kind == '3' && device->m_Gain == 0.0)
                throw CRtIoError(62, device, "device scale 0");
            // Inverts the device's scaling: the stored value is (sample * m - offset) / gain.
            // Sample 100, exponent -1, gain 0.5 and offset 2 give factor 0.2 and offset -4, so 16
            // is stored.
            factor = device->m_Gain != 0.0 ? m / device->m_Gain : 0.0;
            offset = device->m_Gain != 0.0 ? -device->m_Offset / device->m_Gain : 0.0;
        }
        std::vector<float> values;
        std::uint32_t left = samples;
        std::vector<std::uint8_t> raw;
        while (left > 0) {
            // Reading in pieces means a damaged sample count does not claim all its memory up
            // front.
            const std::size_t n = std::min<std::size_t>(left, kSamplePiece);
            raw.resize(2 * n);
            reader.ReadImageBlock(raw.data(), raw.size());
            for (std::size_t k = 0; k < n; ++k) {
                const double sample = static_cast<std::int16_t>(raw[2 * k] | raw[2 * k + 1] << 8);
                if (kind == '2')
                    values.push_back(static_cast<float>(sample));
                else if (kind == '3')
                    values.push_back(static_cast<float>(sample * factor + offset));
                else
                    throw CRtIoError(62, nullptr, "Korvex data type");
            }
            left -= static_cast<std::uint32_t>(n);
        }
        // Checked only after the block has been read, because the reader must stand at the next
        // record's samples.
        if (device == nullptr) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "WARNING!!!!\nThe Uploaded data contains data from unit serial number %d (x%x).\nThis serial "
                          "number was not found in the configuration file used.\nThe data from this channel will be "
                          "discarded.\nUse matching configuration file or update this one by re-reading ZBUS "
                          "configuration.",
                          static_cast<int>(id), id);
            m_Messages.MessageBox(text, "KorvexChart", VykPlatform::kMbOk);
        } else {
            // A rate below 1 would ask for a timer of infinite period.
            if (rate < 1)
                throw CRtIoError(62, device, "sample rate 0");
            char name[48];
            std::snprintf(name, sizeof name, "Timer_%dsps", rate);
            // A rate of 50 gives "Timer_50sps" with a period of 0.02.
            const std::string timer = m_Run.GetAllocate_Timer("BogoTimer", name, 1.0 / rate);
            int index = -1;
            for (int c = 0; c < m_Run.Total_Channels(); ++c)
                if (m_Run.Channel(c) == device)
                    index = c;
            // The definition is held in separate strings across Op_SetAt, and after the compile
            // the channel is fetched again by index, not through device.
            const std::string type = device->Channel_Type(), channelName = device->Channel_Name(),
                              definition = device->Channel_Definition(), arguments = device->Channel_Arguments();
            m_Run.Op_SetAt(index, type.c_str(), channelName.c_str(), definition.c_str(), arguments.c_str(),
                           timer.c_str(), device->Channel_Priority(), 1, device->Channel_StartVal());
            m_Run.Op_CompileAll_AB();
            m_Run.Channel(index)->Buf_SetData(std::move(values));
        }
        if (step)
            step(1);
    }
    // Runs once, after the last channel has its data.
    m_Run.Op_CompileAll_C();
}

} // namespace KorvexChart
