// The production logger's upload against a simulated logger on a pseudo-terminal: the ESC
// wake-up, the XModem image, the records turned into the configuration's channels, and the
// transfers that break off.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/viewer/production_upload.h"
#include "platform/mfc/message_host.h"
#include "support/pty_device.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace KorvexChart;
using VykTest::PtyDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes xmodemBlock(unsigned number, const Bytes& data) {
    Bytes b = {0x01, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(255 - number)};
    b.insert(b.end(), data.begin(), data.end());
    const std::uint16_t crc = Crc16(data.data(), data.size());
    b.push_back(static_cast<std::uint8_t>(crc >> 8));
    b.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return b;
}

// A header with rate code 4 (0.1 s), then records: record i has RPM 0 = 1000 + i with event
// bit 0 set on odd i, RPM 1 = 0x0510 with event bit 1, analog 1 = 0xF34 (-204), analog 2 = 5.
Bytes image(std::size_t records) {
    Bytes b(128, 0);
    b[15] = 4;
    for (std::size_t i = 0; i < records; ++i) {
        const unsigned rpm0 = 1000 + static_cast<unsigned>(i);
        const Bytes r = {static_cast<std::uint8_t>((rpm0 >> 8) | (i % 2 ? 0x80 : 0)), static_cast<std::uint8_t>(rpm0 & 0xFF),
                         0x85, 0x10, 0, 0x34, 5, 0, 0xF0, 0x00};
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

class ProductionRun : public CRtDocument {
public:
    ProductionRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
        const std::string timer = GetAllocate_Timer("BogoTimer", "T_1", 1.0);
        // Instances count within a type in table order: RPM 0, RPM 1, ANALOG 0 to 3, KVEVENT 0.
        const char* const types[] = {"RPM", "RPM", "ANALOG", "ANALOG", "ANALOG", "ANALOG", "KVEVENT"};
        for (int c = 0; c < 7; ++c)
            Op_Add(types[c], ("Ch" + std::to_string(c)).c_str(), "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
    ~ProductionRun() override { RemoveAll(); }
    double at(const char* name, double t) { return Channel(Channel_ID(name))->Value(t, 0); }
    VykPlatform::RecordingMessageHost boxes;
};

// The logger: two ESC bytes, then the XModem blocks of the image; a cancel byte (CAN) after
// `blocksBeforeCan` blocks when that is set.
void serve(PtyDevice& device, const Bytes& data, int blocksBeforeCan, Bytes& wake) {
    device.Serve([&, data, blocksBeforeCan](PtyDevice& d) {
        wake.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        wake.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        d.ReadByte();  // 'C'
        const int blocks = static_cast<int>(data.size() / 128);
        for (int k = 0; k < blocks; ++k) {
            if (k == blocksBeforeCan) {
                d.WriteByte(0x18);
                return;
            }
            d.Write(xmodemBlock(static_cast<unsigned>(k + 1), Bytes(data.begin() + 128 * k, data.begin() + 128 * (k + 1))));
            d.ReadByte();  // ACK
        }
        d.WriteByte(0x04);
        d.ReadByte();
        d.WriteByte(0x04);
        d.ReadByte();
    });
}

} // namespace

TEST(VantrelProductionUpload, RecordsBecomeTheConfigurationsChannelsOnTheRateTimer) {
    PtyDevice device;
    Bytes wake;
    Bytes data = image(37);
    data.resize(128 * 4, 0);  // 3 blocks of records: the tail's zero bytes make more records
    serve(device, data, -1, wake);
    SerialLinkPort port(device.Path(), 38400);
    std::ostringstream progress;
    int slept = 0;
    LoggerLink link(port, progress, [&](int ms) { slept += ms; });
    ProductionRun run;
    VantrelProductionUpload upload(link, run);
    EXPECT_EQ(upload.ReadProduction(), 1);
    device.Join();
    EXPECT_EQ(wake, (Bytes{0x1B, 0x1B}));
    EXPECT_EQ(slept, 3000);
    EXPECT_FALSE(upload.Incomplete());
    EXPECT_TRUE(run.boxes.m_Boxes.empty());
    EXPECT_EQ(run.Channel(run.Channel_ID("Ch0"))->Channel_Timer(), "RateTimer");
    // Record 3 at 0.3 s: RPM 0 = 1003, its event bit set; 0x85 0x10 is RPM 1 = 0x0510 with
    // event bit 1; analog 1 is 0xF34 = -204; analog 0 (high half 0 of 0xF0) is 0.
    EXPECT_EQ(run.at("Ch0", 0.3), 1003.0);
    EXPECT_EQ(run.at("Ch1", 0.3), 1296.0);
    EXPECT_EQ(run.at("Ch2", 0.3), 0.0);
    EXPECT_EQ(run.at("Ch3", 0.3), -204.0);
    EXPECT_EQ(run.at("Ch4", 0.3), 5.0);
    EXPECT_EQ(run.at("Ch6", 0.3), 3.0);
    EXPECT_EQ(run.at("Ch6", 0.2), 2.0);
    const std::string text = progress.str();
    EXPECT_EQ(text.rfind("Reading Fennic XModem File\n", 0), 0u);
    EXPECT_NE(text.find("Interpreting Fennic XModem File\nConverting 38 samples\nConverting RPM 0\nConverting RPM 1\n"
                        "Converting Analog 0\n"),
              std::string::npos);
    EXPECT_NE(text.find("Converting Analog 3\nConverting Events\n"), std::string::npos);
}

// A transfer that breaks off keeps what arrived when that holds 10 records or more, and says so
// instead of passing the run off as complete; with fewer the serial error reaches the caller.
TEST(VantrelProductionUpload, BrokenTransferIsKeptAndReportedAsIncompleteFromTenRecords) {
    {
        PtyDevice device;
        Bytes wake;
        serve(device, image(40), 2, wake);  // 256 bytes arrive: 12 records
        SerialLinkPort port(device.Path(), 38400);
        std::ostringstream progress;
        LoggerLink link(port, progress, [](int) {});
        ProductionRun run;
        VantrelProductionUpload upload(link, run);
        EXPECT_EQ(upload.ReadProduction(), 1);
        device.Join();
        EXPECT_TRUE(upload.Incomplete());
        ASSERT_EQ(run.boxes.m_Boxes.size(), 1u);
        EXPECT_EQ(run.boxes.m_Boxes[0].text, "Upload incomplete: 12 records received");
        EXPECT_EQ(run.at("Ch0", 1.1), 1011.0);
    }
    {
        PtyDevice device;
        Bytes wake;
        serve(device, image(40), 1, wake);  // only the header arrives
        SerialLinkPort port(device.Path(), 38400);
        std::ostringstream progress;
        LoggerLink link(port, progress, [](int) {});
        ProductionRun run;
        VantrelProductionUpload upload(link, run);
        try {
            upload.ReadProduction();
            ADD_FAILURE() << "no error";
        } catch (const CSerial_Error& e) {
            EXPECT_EQ(e.m_Code, 14);
        }
        device.Join();
        EXPECT_TRUE(run.boxes.m_Boxes.empty());
    }
}

TEST(VantrelProductionUpload, SampleCountAndMissingChannel) {
    EXPECT_EQ(VantrelProductionUpload::SampleCount(128), 0u);
    EXPECT_EQ(VantrelProductionUpload::SampleCount(218), 9u);
    EXPECT_EQ(VantrelProductionUpload::SampleCount(229), 10u);
    ProductionRun run;
    run.Op_RemoveAt(run.Channel_ID("Ch1"));
    std::ostringstream progress;
    PtyDevice device;
    SerialLinkPort port(device.Path(), 38400);
    LoggerLink link(port, progress, [](int) {});
    VantrelProductionUpload upload(link, run);
    try {
        upload.Convert(image(12));
        ADD_FAILURE() << "no error";
    } catch (const CRtIoError& e) {
        EXPECT_EQ(e.m_Code, 61);
        EXPECT_NE(e.Description().find("RPM:1"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(run.at("Ch0", 0.0), 1000.0);  // filled before the missing one stay filled
}
