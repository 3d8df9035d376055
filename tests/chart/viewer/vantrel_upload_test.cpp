// The Vantrel loggers' uploads and configuration block: the RPM decoding as a table, the block's
// byte layout, and the exchanges against a simulated logger on a pseudo-terminal.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/vantrel_upload.h"
#include "platform/mfc/message_host.h"
#include "support/pty_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <sstream>

using namespace KorvexChart;
using VykTest::PtyDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

void vantrelPut16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

void vantrelPutName(Bytes& b, std::size_t at, const char* name) {
    for (std::size_t i = 0; name[i] != 0; ++i)
        b[at + i] = static_cast<std::uint8_t>(name[i]);
}

// A configuration block: RPM 0 "Engine" with 2 pulses, 3/1; RPM 1 with Pulses 0 (factor 2),
// 1/1; thermocouple entry 0 "Head" of Type 1; entry 12 (ANALOG 0) Type 4, 2/1, Zero 100; entry
// 14 (ANALOG 2, fast) Type 4, 1/2, Zero 10; the rest named by nothing, Type 0, 0/0.
Bytes configBlock() {
    Bytes b(512, 0);
    vantrelPutName(b, 0, "Engine");
    vantrelPut16(b, 9, 2u << 1);
    vantrelPut16(b, 11, 3);
    vantrelPut16(b, 13, 1);
    vantrelPut16(b, 15 + 9, 0);
    vantrelPut16(b, 15 + 11, 1);
    vantrelPut16(b, 15 + 13, 1);
    vantrelPutName(b, 126, "Head");
    b[126 + 10] = 1;
    vantrelPut16(b, 126 + 13, 1);
    vantrelPut16(b, 126 + 15, 1);
    const std::size_t a12 = 126 + 19 * 12;
    vantrelPutName(b, a12, "Boost");
    b[a12 + 10] = 4;
    vantrelPut16(b, a12 + 13, 2);
    vantrelPut16(b, a12 + 15, 1);
    vantrelPut16(b, a12 + 17, 100);
    const std::size_t a14 = 126 + 19 * 14;
    b[a14 + 10] = 4;
    vantrelPut16(b, a14 + 13, 1);
    vantrelPut16(b, a14 + 15, 2);
    vantrelPut16(b, a14 + 17, 10);
    b[511] = static_cast<std::uint8_t>(ByteSum8(b.data(), 511));
    return b;
}

// Two blocks of the Vantrel logger: RPM 0 has one pulse in every sample with no time after it
// (stored 0xFFFF); RPM 1 one pulse in every sample; event byte = sample number; fast analog 0
// raw 30; slow words: entry 0 raw 250, cold junction (word 5) raw 20, entry 12 raw 300; block
// times 1000 and 0x80000001 (top bit set: 0).
Bytes vantrelImage(std::size_t blocks) {
    Bytes b = configBlock();
    for (std::size_t k = 0; k < blocks; ++k) {
        Bytes block(232, 0);
        for (std::size_t s = 0; s < 10; ++s) {
            for (std::size_t r = 0; r < 2; ++r) {
                block[20 * s + 3 * r] = 1;
                vantrelPut16(block, 20 * s + 3 * r + 1, 0xFFFF);
            }
            for (std::size_t r = 2; r < 5; ++r)
                vantrelPut16(block, 20 * s + 3 * r + 1, 0xFFFF);
            block[20 * s + 15] = static_cast<std::uint8_t>(s);
            vantrelPut16(block, 20 * s + 16, 30);
            vantrelPut16(block, 20 * s + 18, 30);
        }
        vantrelPut16(block, 200, 250);
        vantrelPut16(block, 200 + 2 * 5, 20);
        vantrelPut16(block, 200 + 2 * 12, 300);
        const std::uint32_t time = k == 0 ? 1000u : 0x80000001u;
        block[228] = static_cast<std::uint8_t>(time >> 24);
        block[229] = static_cast<std::uint8_t>(time >> 16);
        block[230] = static_cast<std::uint8_t>(time >> 8);
        block[231] = static_cast<std::uint8_t>(time);
        b.insert(b.end(), block.begin(), block.end());
    }
    return b;
}

Bytes vantrelXBlock(unsigned number, const Bytes& data) {
    Bytes b = {0x01, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(255 - number)};
    b.insert(b.end(), data.begin(), data.end());
    const std::uint16_t crc = Crc16(data.data(), data.size());
    b.push_back(static_cast<std::uint8_t>(crc >> 8));
    b.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return b;
}

// The logger's upload: ESC, then the image in 128-byte XModem blocks (the last padded).
void serveUpload(PtyDevice& device, Bytes data, Bytes& wake) {
    data.resize((data.size() + 127) / 128 * 128, 0x1A);
    device.Serve([&wake, data](PtyDevice& d) {
        wake.push_back(static_cast<std::uint8_t>(d.ReadByte()));
        d.ReadByte();  // 'C'
        for (std::size_t k = 0; k < data.size() / 128; ++k) {
            d.Write(vantrelXBlock(static_cast<unsigned>(k + 1), Bytes(data.begin() + 128 * k, data.begin() + 128 * (k + 1))));
            d.ReadByte();
        }
        d.WriteByte(0x04);
        d.ReadByte();
        d.WriteByte(0x04);
        d.ReadByte();
    });
}

// The logger's configuration exchanges: 'R' takes 512 bytes; 'Q' answers the acknowledgement
// and the block held (the first `corrupt` answers with a wrong check byte); other bytes are
// kept in `commands`. Ends once the exchanges have `ended` and the line holds nothing more.
void serveConfiguration(PtyDevice& device, Bytes& held, int corrupt, Bytes& commands, const std::atomic<bool>& ended) {
    device.Serve([&held, corrupt, &commands, &ended](PtyDevice& d) mutable {
        for (;;) {
            const int c = d.ReadByteUntil(ended);
            if (c < 0)
                return;
            if (c == 'R') {
                held = d.Read(512);
            } else if (c == 'Q') {
                const std::string ack = kVantrelAcknowledgement;
                d.Write(Bytes(ack.begin(), ack.end()));
                Bytes answer = held;
                if (corrupt-- > 0)
                    answer[511] ^= 0xFF;
                d.Write(answer);
            } else {
                commands.push_back(static_cast<std::uint8_t>(c));
            }
        }
    });
}

class VantrelRun : public CRtDocument {
public:
    VantrelRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
    }
    ~VantrelRun() override { RemoveAll(); }
    CRtIo* of(const char* type, int instance) {
        const int index = Channel_TypeID(type, instance);
        return index < 0 ? nullptr : Channel(index);
    }
    VykPlatform::RecordingMessageHost boxes;
};

constexpr double kF = 1.0;  // pulse factor of the decoding table

VantrelRpmSample rpmPulse(std::uint8_t count, double seconds, double unit = 2e-6) {
    return {count, static_cast<std::uint16_t>(0xFFFF - std::lround(seconds / unit))};
}

} // namespace

// Rows: the samples of one RPM channel at T = 0.1 s and the values expected.
TEST(VantrelUpload, RpmDecodingBridgesGapsOnAStraightLine) {
    const VantrelRpmSample none{0, 0xFFFF};
    struct Row {
        const char* what;
        std::vector<VantrelRpmSample> samples;
        std::vector<double> expected;
    };
    std::vector<VantrelRpmSample> longGap = {rpmPulse(1, 0.0)};
    longGap.insert(longGap.end(), 50, none);
    longGap.push_back(rpmPulse(1, 0.0));
    std::vector<double> longExpected = {600.0, 600.0 + (60.0 / 5.1 - 600.0) / 51.0};
    longExpected.insert(longExpected.end(), 50, 0.0);
    const Row rows[] = {
        {"3 pulses, g 0.02 s after r 0.01 s", {rpmPulse(1, 0.01), rpmPulse(3, 0.02)}, {60.0 / 0.09, 60.0 * 3 / 0.09}},
        {"a time longer than T / count counts as 0", {rpmPulse(2, 0.06)}, {60.0 * 2 / 0.1}},
        {"two empty samples within 5 s", {rpmPulse(1, 0.0), none, none, rpmPulse(1, 0.0)},
         {600.0, 600.0 - 400.0 / 3.0, 600.0 - 800.0 / 3.0, 200.0}},
        {"a run ending without pulses", {rpmPulse(1, 0.0), none, none}, {600.0, 300.0, 0.0}},
        {"empty from the start", {none, rpmPulse(1, 0.0)}, {60.0 / 0.2 / 2.0, 60.0 / 0.2}},
        {"a gap over 5 s reads 0", longGap, longExpected},
    };
    for (const Row& row : rows) {
        const std::vector<float> got = VantrelDecodeRpm(row.samples, 0.1, 2e-6, kF);
        ASSERT_EQ(got.size(), row.expected.size()) << row.what;
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], row.expected[k], 1e-3) << row.what << " sample " << k;
    }
}

// The block's fields at their offsets, most significant byte first; a configuration whose RPM 2
// is missing writes RPM entries 0 and 1 only, the rest 0 but for bytes 509 to 511.
TEST(VantrelUpload, ConfigurationBlockLayout) {
    const VantrelConfiguration c = VantrelConfiguration::Parse(configBlock().data());
    EXPECT_EQ(c.rpm[0].name, "Engine");
    EXPECT_EQ(c.rpm[0].pulses, 2);
    EXPECT_EQ(c.rpm[0].numerator, 3u);
    EXPECT_EQ(c.rpm[2].denominator, 1u) << "a zero denominator reads as 1";
    EXPECT_EQ(c.analog[12].type, 4);
    EXPECT_EQ(c.analog[12].zero, 100);
    EXPECT_EQ(c.analog[14].denominator, 2);

    struct Role {
        unsigned entry;
        bool fast;
        const char* type;
        unsigned instance;
    };
    for (const Role& r : {Role{0, false, "TEMP", 0}, Role{5, false, "CJ", 0}, Role{6, false, "TEMP", 5},
                          Role{11, false, "CJ", 1}, Role{15, false, "ANALOG", 3}, Role{5, true, "ANALOG", 5}}) {
        const char* type = nullptr;
        unsigned instance = 0;
        VantrelAnalogRole(r.entry, r.fast, type, instance);
        EXPECT_STREQ(type, r.type) << r.entry;
        EXPECT_EQ(instance, r.instance) << r.entry;
    }

    VantrelRun run;
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "Timer_10sps", 0.1);
    run.Op_Add("RPM", "Crank", "VantrelBuffer: Unit_Smooth=5,Is_Event=1,Pulses=4,Numerator=7,Denominator=3, "
               "(0=>0,1=>1)[(0,10000),%-5.0lf,RPM]", "0.0", timer.c_str(), 0, 1, 0.0);
    run.Op_Add("RPM", "Cam", "VantrelBuffer: (0=>0,1=>1)[(0,10000),%-5.0lf,RPM]", "0.0", timer.c_str(), 0, 1, 0.0);
    run.Op_Add("RPM", "Skipped", "VantrelBuffer: (0=>0,1=>1)[(0,10000),%-5.0lf,RPM]", "0.0", timer.c_str(), 0, 1, 0.0);
    run.Op_CompileAll_AB();
    run.Op_RemoveAt(run.Channel_ID("Skipped"));
    std::ostringstream progress;
    PtyDevice device;
    SerialLinkPort port(device.Path(), 19200);
    LoggerLink link(port, progress, [](int) {});
    const Bytes block = VantrelUpload(link, run).BuildConfiguration();
    Bytes expected(512, 0);
    vantrelPutName(expected, 0, "Crank");
    vantrelPut16(expected, 9, 1 | 4 << 1 | 5 << 7);
    vantrelPut16(expected, 11, 7);
    vantrelPut16(expected, 13, 3);
    vantrelPutName(expected, 15, "Cam");
    vantrelPut16(expected, 15 + 9, 1 << 1);  // Pulses 1 by default
    vantrelPut16(expected, 15 + 11, 1);
    vantrelPut16(expected, 15 + 13, 1);
    expected[509] = expected[510] = 0xCD;
    expected[511] = static_cast<std::uint8_t>(ByteSum8(expected.data(), 511));
    EXPECT_EQ(block, expected);
}

// The upload: ESC, 3 s, the XModem image; the block defines the channels on their timers and
// the blocks fill them.
TEST(VantrelUpload, UploadDefinesAndFillsTheChannels) {
    PtyDevice device;
    Bytes wake;
    serveUpload(device, vantrelImage(2), wake);
    SerialLinkPort port(device.Path(), 19200);
    std::ostringstream progress;
    int slept = 0;
    LoggerLink link(port, progress, [&](int ms) { slept += ms; });
    VantrelRun run;
    VantrelUpload(link, run).ReadVantrel();
    device.Join();
    EXPECT_EQ(wake, Bytes{0x1B});
    EXPECT_EQ(slept, 3000);

    ASSERT_NE(run.of("RPM", 0), nullptr);
    EXPECT_EQ(run.of("RPM", 0)->Channel_Name(), "Engine");
    EXPECT_EQ(run.of("RPM", 1)->Channel_Name(), "RPM_1");
    EXPECT_EQ(run.of("RPM", 0)->Channel_Timer(), "Timer_10sps");
    EXPECT_EQ(run.of("TEMP", 0)->Channel_Timer(), "Timer_1sps");
    EXPECT_EQ(run.of("ANALOG", 2)->Channel_Timer(), "Timer_10sps");
    EXPECT_EQ(run.of("VANTRELREALTIME", 0)->Channel_Name(), "Status");
    EXPECT_EQ(run.of("ANALOG", 0)->Channel_DefSansDriver(),
              "Type=4,Gain5=0,Gain100=0,Cal10=0,Numerator=2,Denominator=1,Zero=100,(0=>0,1=>1)[(0,65334),%-5.0lf,Sc]");
    EXPECT_EQ(run.of("RPM", 0)->Channel_DefSansDriver(),
              "Unit_Smooth=0,Is_Event=0,Pulses=2,Numerator=3,Denominator=1, (0=>0,1=>1)[(0,10000),%-5.0lf,RPM]");

    struct Value {
        const char* type;
        int instance;
        int sample;
        double expected;
    };
    const Value values[] = {
        {"RPM", 0, 3, 60.0 * 1.5 / 0.1},  // F = 3 / 2 pulses
        {"RPM", 1, 3, 60.0 * 2.0 / 0.1},  // Pulses 0: F = 2
        {"EVENTS", 0, 13, 3.0},
        {"ANALOG", 2, 12, (30 - 10) * 1.0 / 2.0},
        {"ANALOG", 3, 12, 30 * 0.00015300814f},
        {"TEMP", 0, 1, 250 * 0.1},          // Type 1: no cold junction
        {"TEMP", 1, 1, (0 + 20) * 0.1},     // Type 0: the cold junction added
        {"TEMP", 5, 1, 0.0},                 // cold junction word 11 (0)
        {"ANALOG", 0, 1, (300 - 100) * 2.0},
        {"ANALOG", 1, 1, 0.0},
    };
    for (const Value& v : values) {
        CRtIo* channel = run.of(v.type, v.instance);
        ASSERT_NE(channel, nullptr) << v.type << v.instance;
        ASSERT_GT(channel->Buffer().m_Count, v.sample) << v.type << v.instance;
        EXPECT_NEAR(channel->Buffer().At(v.sample), v.expected, 1e-4) << v.type << v.instance;
    }
    EXPECT_EQ(run.of("RPM", 0)->Buffer().m_Count, 20);
    EXPECT_EQ(run.of("DATE", 0)->Buffer().BitsAt(0), 1000u);
    EXPECT_EQ(run.of("DATE", 0)->Buffer().BitsAt(1), 0u) << "a time with the top bit set";
    const std::string text = progress.str();
    EXPECT_NE(text.find("Interpretting RPMs\nInterpretting Events\nInterpretting Slow Analogs\n"
                        "Interpretting Fast Analogs\nInterpretting Time\n"),
              std::string::npos)
        << text;
}

// The high-speed image: times and analogs least significant byte first, a last record cut short
// ignored; an image without one whole record after its block holds no recorded data.
TEST(VantrelUpload, HighSpeedRecordsAndShortImages) {
    Bytes image = configBlock();
    for (int k = 0; k < 3; ++k) {
        Bytes record(32, 0);
        record[0] = 2;
        record[1] = 0xFF;  // 0xFFFF: no time after the last pulse
        record[2] = 0xFF;
        record[15] = 0x81;
        record[16] = 0x2C;  // analog 0 = 300, least significant byte first
        record[17] = 0x01;
        image.insert(image.end(), record.begin(), record.end());
    }
    image.resize(image.size() + 20, 0x55);  // a record cut short
    VantrelRun run;
    std::ostringstream progress;
    PtyDevice device;
    SerialLinkPort port(device.Path(), 38400);
    LoggerLink link(port, progress, [](int) {});
    VantrelUpload upload(link, run);
    upload.InterpretConfigurationFast(image.data());
    upload.ConvertVantrelFast(image);
    ASSERT_NE(run.of("ANALOG", 7), nullptr);
    EXPECT_EQ(run.of("RPM", 0)->Channel_Timer(), "Timer_250sps");
    EXPECT_EQ(run.of("DATE", 0), nullptr);
    EXPECT_EQ(run.of("RPM", 0)->Buffer().m_Count, 3);
    EXPECT_NEAR(run.of("RPM", 0)->Buffer().At(2), 60.0 * 2 * 1.5 / 0.004, 1e-2);
    EXPECT_EQ(run.of("EVENTS", 0)->Buffer().At(0), 129.0);
    // Entry 0 of the high-speed logger is ANALOG 0: Numerator 1, Denominator 1, Zero 0.
    EXPECT_EQ(run.of("ANALOG", 0)->Buffer().At(1), 300.0);

    struct Short {
        bool fast;
        std::size_t bytes;
    };
    for (const Short& s : {Short{false, 512 + 231}, Short{true, 512 + 31}, Short{true, 100}}) {
        Bytes cut = s.fast ? image : vantrelImage(1);
        cut.resize(s.bytes);
        try {
            s.fast ? upload.ConvertVantrelFast(cut) : upload.ConvertVantrel(cut);
            ADD_FAILURE() << s.bytes << " bytes taken";
        } catch (const CRtIoError& e) {
            EXPECT_EQ(e.m_Code, 67) << s.bytes;
        }
    }
    // A channel gone before its data is decoded.
    run.Op_RemoveAt(run.Channel_TypeID("EVENTS", 0));
    try {
        upload.ConvertVantrelFast(image);
        ADD_FAILURE() << "no error";
    } catch (const CRtIoError& e) {
        EXPECT_EQ(e.m_Code, 61);
        EXPECT_NE(e.Description().find("EVENTS:0"), std::string::npos) << e.Description();
    }
}

// Reading the block repeats after a bad check byte; writing sends 'R' and the block, verifies
// it through 'Q' and ends with "C9\r" twice; a redefinition keeps a channel's own scaling.
TEST(VantrelUpload, ConfigurationReadAndWriteExchanges) {
    Bytes held = configBlock();
    Bytes commands;
    std::atomic<bool> ended{false};
    PtyDevice device;
    const PtyDevice::EndOnExit end{ended};
    serveConfiguration(device, held, 1, commands, ended);
    SerialLinkPort port(device.Path(), 19200);
    std::ostringstream progress;
    int slept = 0;
    LoggerLink link(port, progress, [&](int ms) { slept += ms; });
    VantrelRun run;
    VantrelUpload upload(link, run);
    upload.ReadConfiguration();
    EXPECT_EQ(progress.str(), "Requesting Configuration\nRetry\nReading Conf Block\nBad CSUM\n"
                              "Requesting Configuration\nRetry\nReading Conf Block\n"
                              "Interpreting Configuration\n==== DONE ====\n");
    ASSERT_NE(run.of("RPM", 0), nullptr);
    EXPECT_EQ(run.of("TEMP", 0)->Channel_Name(), "Head");
    EXPECT_EQ(run.of("EVENTS", 0)->Channel_Name(), "Events");

    // The user rescales RPM 0 and renames it; the next write carries the name, a re-read keeps
    // the scaling text.
    const int index = run.Channel_TypeID("RPM", 0);
    run.Op_SetAt(index, "RPM", "Crank",
                 "VantrelBuffer: Unit_Smooth=0,Is_Event=0,Pulses=2,Numerator=3,Denominator=1, "
                 "(0=>0,1=>2)[(0,8000),%-5.0lf,RPM]",
                 "0.0", "Timer_10sps", 0, 1, 0.0);
    run.Op_CompileAll_AB();
    progress.str("");
    slept = 0;
    upload.WriteConfiguration();
    const Bytes written = upload.BuildConfiguration();
    EXPECT_EQ(std::string(written.begin(), written.begin() + 5), "Crank");
    EXPECT_EQ(written[509], 0xCD);
    EXPECT_EQ(slept, 512 * 5 + 5 * 1000 + 4 * 1000);
    EXPECT_NE(progress.str().find("Writing Conf Block\nPausing 0[s]\n"), std::string::npos);
    EXPECT_EQ(progress.str().find("Bad CSUM"), std::string::npos);
    upload.ReadConfiguration();
    ended = true;
    device.Join();
    EXPECT_EQ(held, written);
    EXPECT_EQ(commands, (Bytes{'C', '9', 0x0D, 'C', '9', 0x0D}));
    EXPECT_EQ(run.of("RPM", 0)->Channel_Name(), "Crank");
    EXPECT_EQ(run.of("RPM", 0)->Channel_DefSansDriver(),
              "Unit_Smooth=0,Is_Event=0,Pulses=2,Numerator=3,Denominator=1, (0=>0,1=>2)[(0,8000),%-5.0lf,RPM]");
}
