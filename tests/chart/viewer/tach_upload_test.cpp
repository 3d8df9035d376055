// The tach recorder's upload against a simulated recorder on a pseudo-terminal: frames laid out
// field by field, blocks out of order, repeats and a bad sum, the bank count and the conversion.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/viewer/tach_upload.h"
#include "support/pty_device.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace KorvexChart;
using VykTest::PtyDevice;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Plays the recorder's side: header, date and one bank of memory, 16 blocks of 2048 bytes. Tests
// set header bytes and records first and then call frame(), which copies the current state into
// the bytes sent on the line.
struct Recording {
    Bytes header = Bytes(106, 0);
    std::string date = "990805";
    Bytes memory = Bytes(32768, 0);

    // Writes sample k as ten bytes: two RPM words with the high byte first, the low bytes of four
    // analog values, then their upper four bits packed in pairs. The analog values -1, 2047, -2048
    // and 5 become FF FF 00 05 7F 08. Samples start at byte 107 of the memory, and k is not
    // checked: 3265 is the last that fits.
    void record(std::size_t k, unsigned rpm0, unsigned rpm1, const int analog[4]) {
        std::uint8_t* r = memory.data() + 107 + 10 * k;
        r[0] = static_cast<std::uint8_t>(rpm0 >> 8);
        r[1] = static_cast<std::uint8_t>(rpm0);
        r[2] = static_cast<std::uint8_t>(rpm1 >> 8);
        r[3] = static_cast<std::uint8_t>(rpm1);
        unsigned u[4];
        for (int a = 0; a < 4; ++a) {
            // Keeps the low 12 bits in two's complement, so -1 becomes 0xFFF and the reader has to
            // extend the sign.
            u[a] = static_cast<unsigned>(analog[a]) & 0xFFF;
            r[4 + a] = static_cast<std::uint8_t>(u[a]);
        }
        r[8] = static_cast<std::uint8_t>((u[0] >> 8) | ((u[1] >> 8) << 4));
        r[9] = static_cast<std::uint8_t>((u[2] >> 8) | ((u[3] >> 8) << 4));
    }

    // One frame: 0xC8 x3, number, complement, header, date bytes, data, sum (low byte first).
    Bytes frame(unsigned block, bool goodSum = true) const {
        Bytes f = {0xC8, 0xC8, 0xC8, static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(255 - block)};
        f.insert(f.end(), header.begin(), header.end());
        Bytes date10(date.begin(), date.end());
        date10.resize(10, 0xF0);  // bytes 6-9 unused, counted as signed (-16 each)
        f.insert(f.end(), date10.begin(), date10.end());
        unsigned sum = 0;
        for (std::uint8_t b : header) sum += b;
        // Signed or unsigned matters for the sum: each 0xF0 counts as -16 instead of 240, a
        // difference of 256 that shows in the high byte. The digits of the date are below 128 and
        // count the same either way.
        for (std::uint8_t b : date10) sum += static_cast<unsigned>(static_cast<int>(static_cast<std::int8_t>(b)));
        const std::size_t offset = (block % 16) * 2048;
        const Bytes fill(2048, static_cast<std::uint8_t>(block));
        // Blocks from 16 up lie outside the memory, so they carry their own number as filler. The
        // modulo above keeps the offset in range for them too.
        const std::uint8_t* data = block < 16 ? memory.data() + offset : fill.data();
        for (std::size_t i = 0; i < 2048; ++i) sum += data[i];
        f.insert(f.end(), data, data + 2048);
        // Off by one is enough for a bad sum; the rest of the frame stays correct.
        if (!goodSum) ++sum;
        f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        f.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
        return f;
    }
};

// Members are built in the order they are declared, whatever the initialiser list says. The port
// and the progress stream must stay above the link, and the link above the upload, because each is
// handed to the one that follows.
struct Upload {
    explicit Upload(PtyDevice& device)
        : port(device.Path(), 19200), link(port, progress, [](int) {}), upload(link) {}
    SerialLinkPort port;
    std::ostringstream progress;
    LoggerLink link;
    TachUpload upload;
};

} // namespace

TEST(TachUpload, BlocksInAnyOrderAreStoredOnceAndConverted) {
    Recording rec;
    rec.header[15] = 4;                       // 0.1 s
    rec.header[26] = 2;                       // analog 0: two decimals
    rec.header[26 + 6] = 9;                   // analog 1: no decimals
    rec.header[49 + 2] = 0x00, rec.header[50 + 2] = 0x01;  // analog 1 scale words 1 < 2
    rec.header[57 + 2] = 0x00, rec.header[58 + 2] = 0x05;
    const char unit[] = "psi ";
    // Copies four characters without the terminator. The unit field has a fixed width, so the
    // trailing blank comes back in m_Unit.
    std::copy(unit, unit + 4, rec.header.begin() + 65 + 4);
    rec.header[94] = 3;                       // ignored before 6 August 1999
    const int first[4] = {-1, 2047, -2048, 5};
    const int second[4] = {1234, -7, 0, 100};
    // Bit 15 of the first RPM word marks a recorded sample and is not part of the speed: 0x8000 |
    // 7000 reads back as 7000. In the second word the bit is dropped as well but decides nothing,
    // as the 42 in the next record shows.
    rec.record(0, 0x8000 | 7000, 0x8000 | 123, first);
    rec.record(1, 0x8000 | 6500, 42, second);
    rec.record(2, 6000, 0, first);  // bit 15 clear: the recording ends here
    // Marked as recorded again, yet it must not be read, because the first clear bit ends the
    // conversion.
    rec.record(3, 0x8000, 0, first);
    PtyDevice device;
    Upload u(device);
    device.Serve([&](PtyDevice& d) {
        // A lone 0xC8 among other bytes must not be taken for the start of a frame, which needs
        // three.
        d.Write({0x00, 0xC8, 0x11});          // noise
        for (unsigned b : {3u, 0u, 2u, 2u}) d.Write(rec.frame(b));
        d.Write(rec.frame(1, false));         // bad sum: sent again below
        // Blocks 2 and 3 arrive once more here, besides the repeat of 2 above, and must not
        // disturb what is stored.
        for (unsigned b = 1; b < 16; ++b) d.Write(rec.frame(b));
    });
    const TachData data = u.upload.ReadTach();
    // The callback uses rec by reference, so it has to be finished before rec goes out of scope.
    device.Join();
    EXPECT_EQ(data.m_Banks, 1);
    EXPECT_DOUBLE_EQ(data.m_Period, 0.1);
    ASSERT_EQ(data.m_Rpm[0].size(), 2u);
    EXPECT_EQ(data.m_Rpm[0], (std::vector<float>{7000, 6500}));
    EXPECT_EQ(data.m_Rpm[1], (std::vector<float>{123, 42}));
    EXPECT_EQ(data.m_Analog[0].m_Format, "%6.2lf");
    // Two decimals divide the raw value by 100: -1 becomes -0.01 and 1234 becomes 12.34.
    EXPECT_FLOAT_EQ(data.m_Analog[0].m_Values[0], -0.01f);
    EXPECT_FLOAT_EQ(data.m_Analog[0].m_Values[1], 12.34f);
    EXPECT_EQ(data.m_Analog[1].m_Values, (std::vector<float>{2047, -7}));
    EXPECT_EQ(data.m_Analog[2].m_Values, (std::vector<float>{-2048, 0}));
    EXPECT_TRUE(data.m_Analog[1].m_IdentityPoints);
    EXPECT_EQ(data.m_Analog[1].m_Unit, "psi ");
    EXPECT_FALSE(data.m_Analog[0].m_IdentityPoints);
    const std::string text = u.progress.str();
    // Progress counts blocks from 1 and follows the order of arrival, so blocks 3 and 0 show as 4
    // and 1.
    EXPECT_NE(text.find("Receiving Block: 4\nReceiving Block: 1\n"), std::string::npos);
    EXPECT_NE(text.find("Checksum Error\n"), std::string::npos);
    EXPECT_NE(text.find("Converting 2 samples\nConverting RPM 0\n"), std::string::npos);
}

// From 990806 on, the bank count is header byte 94 plus one; before that date it is 1 whatever the
// byte holds. Year 90 counts as later than 99 and year 91 as earlier, so the two-digit years turn
// over between them.
TEST(TachUpload, BankCountDependsOnTheRecordingDate) {
    struct Case { const char* date; int byte94; int banks; } cases[] = {
        {"990805", 3, 1}, {"990806", 3, 4}, {"900101", 1, 2}, {"910101", 1, 1}};
    for (const Case& c : cases) {
        Bytes header(106, 0);
        header[94] = static_cast<std::uint8_t>(c.byte94);
        EXPECT_EQ(TachUpload::Banks(header.data(), reinterpret_cast<const std::uint8_t*>(c.date)), c.banks) << c.date;
    }
}

// Header byte 94 of a damaged or newer recording asked for more banks than the 64-block buffer
// holds, and blocks were written past its end.
TEST(TachUpload, TachBanksAboveFourFailAsFrameOutOfRange) {
    for (int byte94 : {4, 255}) {
        Recording rec;
        // With the default date the byte would be ignored and the recording would pass as one
        // bank.
        rec.date = "990806";
        rec.header[94] = static_cast<std::uint8_t>(byte94);
        PtyDevice device;
        Upload u(device);
        // One frame is enough, because the bank count is checked from the header that comes with
        // it. Values 4 and 255 would mean 5 and 256 banks.
        device.Serve([&](PtyDevice& d) { d.Write(rec.frame(0)); });
        int code = 0;
        try {
            u.upload.ReadTach();
        } catch (const CSerial_Error& e) {
            code = e.m_Code;
        }
        device.Join();
        EXPECT_EQ(code, 17) << byte94;
    }
}

TEST(TachUpload, BlockBeyondTheRecordingIsOutOfRange) {
    Recording rec;
    PtyDevice device;
    Upload u(device);
    // The frame itself is well formed with a correct sum. Its number alone is wrong, as one bank
    // holds blocks 0 to 15.
    device.Serve([&](PtyDevice& d) { d.Write(rec.frame(16)); });
    int code = 0;
    try {
        u.upload.ReadTach();
    } catch (const CSerial_Error& e) {
        code = e.m_Code;
    }
    device.Join();
    EXPECT_EQ(code, 17);
}

// The converted series go into the configuration's channels on the recording's rate: RPM as
// identity-scaled rpm, analog channels with their own points, range and unit unless the header
// gave identity points, whose unit text cannot break the definition it is written into.
TEST(TachUpload, SeriesFillTheConfigurationsChannels) {
    class Run : public CRtDocument {
    public:
        ~Run() override { RemoveAll(); }
    } run;
    CRt::Add_All_Templates();
    // The channels start on a timer of their own, so finding RateTimer on them later shows that
    // the definition moved them.
    const std::string timer = run.GetAllocate_Timer("BogoTimer", "T_1", 1.0);
    run.Op_Add("RPM", "Engine", "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
    run.Op_Add("RPM", "Drive", "SimpleBuffer: [%.0lf,]", "0", timer.c_str(), 0, 1, 0.0);
    // Series are matched to channels by group and position: Oil is ANALOG 0 and A1 is ANALOG 1.
    run.Op_Add("ANALOG", "Oil", "ScaledBuffer: (0=>10,1=>20) [(-5,50),%6.1lf,bar]", "0", timer.c_str(), 0, 1, 0.0);
    for (const char* name : {"A1", "A2", "A3"})
        run.Op_Add("ANALOG", name, "ScaledBuffer: (0=>0,1=>1) [(0,5),%6.0lf,V]", "0", timer.c_str(), 0, 1, 0.0);
    run.Op_CompileAll_AB();
    run.Op_CompileAll_C();

    TachData data;
    data.m_Period = 0.05;
    data.m_Rpm[0] = {1000, 2000, 3000};
    data.m_Rpm[1] = {10, 20, 30};
    for (auto& analog : data.m_Analog) {
        analog.m_Values = {0.0f, 1.0f, 2.0f};
        analog.m_Format = "%6.2lf";
    }
    data.m_Analog[1].m_IdentityPoints = true;
    // The bracket and the comma are delimiters in a channel definition. They have to be dropped
    // from the unit, which leaves PS.
    data.m_Analog[1].m_Unit = std::string("P],S", 4);
    TachUpload::DefineChannels(run, data);

    const int engine = run.Channel_ID("Engine");
    EXPECT_EQ(run.Channel(engine)->Channel_Definition(), "ScaledBuffer: (0=>0,1=>1) [(0,10000),%6.0lf,rpm]");
    EXPECT_EQ(run.Channel(engine)->Channel_Timer(), "RateTimer");
    // With a period of 0.05 the samples lie at 0, 0.05 and 0.1, so this reads the third.
    EXPECT_NEAR(run.Channel(engine)->Value(0.1, 0), 3000.0, 1e-6);
    EXPECT_EQ(run.Channel(run.Channel_ID("Oil"))->Channel_Definition(), "ScaledBuffer: (0=>10,1=>20) [(-5,50),%6.2lf,bar]");
    EXPECT_NEAR(run.Channel(run.Channel_ID("Oil"))->Value(0.05, 0), 20.0, 1e-6);  // raw 1 through the points
    EXPECT_EQ(run.Channel(run.Channel_ID("A1"))->Channel_Definition(), "ScaledBuffer: (0=>0,1=>1) [(0,5),%6.2lf,PS]");
    EXPECT_EQ(run.Channel_Unit(run.Channel_ID("A1")), "PS");

    // Leaves three ANALOG channels for four series, so the one with index 3 has nowhere to go.
    run.Op_RemoveAt(run.Channel_ID("A3"));
    try {
        TachUpload::DefineChannels(run, data);
        ADD_FAILURE() << "no error";
    } catch (const CRtIoError& e) {
        EXPECT_EQ(e.m_Code, 61);
        EXPECT_NE(e.Description().find("ANALOG:3"), std::string::npos) << e.Description();
    }
}
