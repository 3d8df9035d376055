// The sensor-network loggers' records: calibrated and raw samples into the device channels
// their identifiers name, unknown devices reported and skipped, damaged records refused.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/rt_io_scaled.h"
#include "chart/viewer/korvex_can_converter.h"
#include "chart/viewer/logger_link.h"
#include "chart/viewer/memory_reader.h"
#include "platform/mfc/message_host.h"

#include <gtest/gtest.h>

using namespace KorvexChart;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Each test builds a logger image in memory, converts it into a fresh run and checks the run's
// channels, its message boxes or the error thrown. The run offers two devices, Oil and Fuel, found
// through a lookup by identifier that the converter calls back. canImage lays out the bytes and
// canConvert feeds them through a buffered reader, optionally collecting the progress steps. The
// channels must be compiled before a conversion, which the constructor sees to.
class CanRun : public CRtDocument {
public:
    CanRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
        // Oil reads gain 2, offset 1 (the device's scale and offset).
        Op_Add("", "Oil", "ScaledBuffer: (0=>1,1=>3) [(0,10),%5.1lf,bar]", "0.0", "", 0, 0, 0.0);
        Op_Add("", "Fuel", "ScaledBuffer: (0=>0,1=>4) [(0,10),%5.1lf,bar]", "0.0", "", 0, 0, 0.0);
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
    // The channels are removed here because the message host, a member, is destroyed before the
    // base class destructor runs.
    ~CanRun() override { RemoveAll(); }
    CRtIoScaled* device(std::uint32_t id) {
        // Any other identifier gives null, which the converter treats as an unknown unit.
        const char* name = id == 0x1234 ? "Oil" : id == 0x99 ? "Fuel" : nullptr;
        return name == nullptr ? nullptr : dynamic_cast<CRtIoScaled*>(Channel(Channel_ID(name)));
    }
    VykPlatform::RecordingMessageHost boxes;
};

// Lowest byte first: 0x1234 becomes 34 12 00 00.
void canPut32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct CanRecord {
    char kind;
    int exponent;
    std::uint32_t id;
    std::uint32_t rate;
    std::vector<std::int16_t> samples;
};

// The image is a two-byte record count, one 22-byte header for each record, then the samples of
// all records in the same order.
Bytes canImage(const std::vector<CanRecord>& records) {
    Bytes b = {static_cast<std::uint8_t>(records.size()), static_cast<std::uint8_t>(records.size() >> 8)};
    for (const CanRecord& r : records) {
        b.push_back(static_cast<std::uint8_t>(r.kind));
        b.push_back(static_cast<std::uint8_t>(r.exponent));
        canPut32(b, r.id);
        canPut32(b, r.rate);
        canPut32(b, static_cast<std::uint32_t>(r.samples.size()));
        b.insert(b.end(), 8, 0);
    }
    for (const CanRecord& r : records)
        for (std::int16_t s : r.samples) {
            b.push_back(static_cast<std::uint8_t>(s));
            // The sample is made unsigned before the shift; -7 is 0xFFF9 and is written as F9 FF.
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
        }
    return b;
}

void canConvert(CanRun& run, const Bytes& image, std::vector<int>* steps = nullptr) {
    // The reader is given the buffer's address, so the buffer is declared first and outlives it.
    ByteBuffer buffer;
    buffer.m_Data = image;
    MemoryReader reader(MemoryReader::kBuffered, 0, &buffer, nullptr, [](const std::string&) {}, true);
    KorvexCanConverter converter(run, run.boxes, [&run](std::uint32_t id) { return run.device(id); });
    converter.ReadUploadData(reader, [steps](int k) {
        if (steps != nullptr)
            steps->push_back(k);
    });
}

} // namespace

// Kind '3' with exponent -2 over scale 2 and offset 1 turns 300 into 1.0; kind '2' keeps the
// sample whatever the exponent; an unknown unit is reported in decimal and hexadecimal and
// skipped, and the records after it are still converted.
TEST(KorvexCanConverter, RecordsFillTheirDevicesChannels) {
    CanRun run;
    std::vector<int> steps;
    canConvert(run,
               canImage({{'3', -2, 0x1234, 10, {300, 100}},
                         {'2', 0, 0x77, 10, {5}},
                         {'2', 3, 0x99, 20, {-7, 8, 9}},
                         {'2', 0, 0x1234, 10, {}}}),
               &steps);
    // The first step is the record count negated, then comes 1 for each record, the skipped and
    // the empty one included.
    EXPECT_EQ(steps, (std::vector<int>{-4, 1, 1, 1, 1}));
    CRtIo* oil = run.Channel(run.Channel_ID("Oil"));
    CRtIo* fuel = run.Channel(run.Channel_ID("Fuel"));
    EXPECT_EQ(oil->Channel_Timer(), "Timer_10sps");
    EXPECT_TRUE(oil->Channel_IS_Buffered());
    // 300 x 0.01 is 3, and (3 - 1) / 2 is 1.0. The later Oil record without samples leaves these
    // values in place.
    EXPECT_NEAR(oil->Buffer().At(0), 1.0, 1e-6);
    EXPECT_NEAR(oil->Buffer().At(1), 100 * 0.01 / 2 - 0.5, 1e-6);
    EXPECT_EQ(fuel->Channel_Timer(), "Timer_20sps");
    EXPECT_EQ(fuel->Buffer().At(0), -7.0);
    EXPECT_EQ(fuel->Buffer().At(2), 9.0);
    ASSERT_EQ(run.boxes.m_Boxes.size(), 1u);
    EXPECT_NE(run.boxes.m_Boxes[0].text.find("unit serial number 119 (x77)"), std::string::npos)
        << run.boxes.m_Boxes[0].text;

    CanRun empty;
    canConvert(empty, canImage({}));
    EXPECT_FALSE(empty.Channel(empty.Channel_ID("Oil"))->Channel_IS_Buffered());
}

// Refused: an unknown data kind, a calibrated record for a device of scale 0, a rate of 0,
// and an image that ends inside the samples.
TEST(KorvexCanConverter, DamagedRecordsAreRefused) {
    struct Row {
        const char* what;
        Bytes image;
        bool zeroScale;
        int rtCode;
    };
    Bytes cut = canImage({{'2', 0, 0x99, 10, {1, 2, 3}}});
    // Losing one byte leaves half of the third sample while the header still announces three.
    cut.resize(cut.size() - 1);
    const Row rows[] = {
        {"kind '4'", canImage({{'4', 0, 0x99, 10, {1}}}), false, 62},
        {"scale 0", canImage({{'3', 0, 0x1234, 10, {1}}}), true, 62},
        {"rate 0", canImage({{'2', 0, 0x99, 0, {1}}}), false, 62},
        {"image cut short", cut, false, 0},
    };
    for (const Row& row : rows) {
        // A new run for each row keeps the zeroed gain and any filled channel out of the next one.
        CanRun run;
        if (row.zeroScale)
            run.device(0x1234)->m_Gain = 0.0;
        try {
            canConvert(run, row.image);
            ADD_FAILURE() << row.what << ": taken";
        } catch (const CRtIoError& e) {
            // A code of 0 in the table stands for the converter's own error type, so a run
            // document error in that row fails here.
            EXPECT_EQ(e.m_Code, row.rtCode) << row.what;
        } catch (const CKorvex_CAN_Error& e) {
            EXPECT_EQ(row.rtCode, 0) << row.what;
            EXPECT_EQ(e.m_Code, 3) << row.what;
        }
    }
}
