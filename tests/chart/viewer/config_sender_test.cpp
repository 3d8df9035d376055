// The hardware configuration download against a simulated dash logger behind the link's port:
// the channel records and frames laid out byte by byte, the command sequence, the progress
// lines and the EEPROM store's answers.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/tagpages/pellam.h"
#include "chart/viewer/config_sender.h"
#include "platform/mfc/message_host.h"

#include <gtest/gtest.h>

using namespace KorvexChart;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A document with five compiled channels whose options each exercise a different part of the
// channel record. Engine, Drive and Cam are the HWRPM instances 0, 1 and 2, in the order they are
// added; Boost and Water are the first of their types.
class DashRun : public CRtDocument {
public:
    DashRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
        // The period of 0.01 s is what the records carry as rate 100. Cam gets no timer and is
        // sent with rate 0.
        const std::string t100 = GetAllocate_Timer("BogoTimer", "T_100", 0.01);
        add("HWRPM", "Engine", "ChannelTag=ENG, SubType=RPM Input, PulsesPerRev=2, OddFire=True, EdgeType=F, "
                               "(0=>0,1=>1)[(0,10000),%6.0lf,rpm]", t100);
        // Leaves EdgeType out to show its default, and "Do Not Send" makes the CAN id 0. The
        // reference to Cam, added after it, is sent as 2.
        add("HWRPM", "Drive", "QoxBusID=Do Not Send, RefChannel=Cam, (0=>0,1=>1)[(0,10000),%6.0lf,rpm]", t100);
        add("HWRPM", "Cam", "EdgeType=B, RefChannel=Nowhere, (0=>0,1=>1)[(0,10000),%6.0lf,rpm]", "");
        add("HWVOLTAGE", "Boost", "SubType=Enabled, (0=>0,1=>1)[(0,5),%6.1lf,V]", t100);
        add("HWTEMP", "Water", "(0=>-10,1=>0.5)[(0,300),%lf,F]", t100);
        Op_CompileAll_AB();
        Op_CompileAll_C();
    }
    // Removes the channels while boxes, the message host handed to the base class, still exists;
    // members are destroyed only after this body has run.
    ~DashRun() override { RemoveAll(); }
    void add(const char* type, const char* name, const std::string& options, const std::string& timer) {
        Op_Add(type, name, ("ScaledBuffer: " + options).c_str(), "0.0", timer.c_str(), 0, timer.empty() ? 0 : 1, 0.0);
    }
    CRtIo* named(const char* name) { return Channel(Channel_ID(name)); }
    VykPlatform::RecordingMessageHost boxes;
};

// One thing the logger received: the command byte and its payload, without the length byte and the
// two bytes that close a frame. A command sent without a frame has an empty payload.
struct Frame {
    std::uint8_t command;
    Bytes payload;
};

// The dash logger, played synchronously behind the link's port so no answer depends on how
// fast a thread is scheduled: it ACKs every command and frame and keeps them; after the store
// command it lets `silences` reads time out, then answers `completion` (none: -1, every read
// after the store then times out).
class DashPort : public LinkPort {
public:
    DashPort(std::vector<Frame>& frames, int silences, int completion)
        : m_Frames(frames), m_Silences(silences), m_Completion(completion) {}

    // An empty queue reads as a time-out, and so does a queued kNone, which uses up one read. That
    // is how a pause can be placed in front of a later answer; the queue holds int so that kNone
    // fits beside the byte values.
    int ReadByteOrNone() override {
        if (m_Pending.empty())
            return kNone;
        const int b = m_Pending.front();
        m_Pending.erase(m_Pending.begin());
        return b;
    }
    void WriteBlock(const std::uint8_t* data, std::size_t n) override {
        for (std::size_t i = 0; i < n; ++i)
            take(data[i]);
    }
    void Purge() override { m_Pending.clear(); }
    const std::string& Name() const override { return m_Name; }

private:
    // Takes one byte in one of three states. With m_Command negative the byte is a command and is
    // acknowledged at once; with m_Length negative it is the length; otherwise it belongs to the
    // body. A channel record of 58 bytes thus arrives as 130, the length 60 and 60 bytes, and gets
    // one ACK after the command and another after the last byte.
    void take(std::uint8_t b) {
        if (m_Command < 0) {
            m_Pending.push_back(0x06);
            if (b == 129 || b == 139) {
                m_Frames.push_back({b, {}});
            } else if (b == 137) {
                m_Frames.push_back({137, {}});
                // The ACK is already queued, so with three silences and completion 0x06 the sender
                // reads 0x06, three time-outs, then 0x06.
                m_Pending.insert(m_Pending.end(), static_cast<std::size_t>(m_Silences), kNone);
                if (m_Completion >= 0)
                    m_Pending.push_back(m_Completion);
            } else {
                m_Command = b;
                m_Length = -1;
                m_Body.clear();
            }
            return;
        }
        if (m_Length < 0) {
            m_Length = b;
            return;
        }
        m_Body.push_back(b);
        // The length counts the two closing bytes as well, so it must be at least 2; they are cut
        // off before the payload is kept. Setting m_Command back to -1 makes the next byte a
        // command again.
        if (static_cast<int>(m_Body.size()) == m_Length) {
            m_Frames.push_back({static_cast<std::uint8_t>(m_Command), Bytes(m_Body.begin(), m_Body.end() - 2)});
            m_Pending.push_back(0x06);
            m_Command = -1;
        }
    }

    std::vector<Frame>& m_Frames;
    int m_Silences;
    int m_Completion;
    std::vector<int> m_Pending;
    int m_Command = -1;
    int m_Length = -1;
    Bytes m_Body;
    std::string m_Name = "DASH";
};

// The progress lines without the stamp in front of them, which ends at the first tab and blank.
// The indentation after it is kept, and a line without a stamp is returned whole.
std::vector<std::string> lines(const ConfigSender& sender) {
    std::vector<std::string> out;
    const CListLines& list = sender.Progress().m_ListBox;
    for (int i = 0; i < list.GetCount(); ++i) {
        const std::string& text = list.GetText(i);
        const std::size_t stamp = text.find("\t ");
        out.push_back(stamp == std::string::npos ? text : text.substr(stamp + 2));
    }
    return out;
}

// Low byte first, as in the channel, dash and system records. The 16-bit fields of the CAN gauge
// record are high byte first and are put together by hand in the test.
unsigned u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::int32_t s32(const Bytes& b, std::size_t at) {
    // The top byte is made unsigned before the shift, since moving a value of 128 or more up by 24
    // bits would overflow an int.
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

} // namespace

TEST(ConfigSender, DecimalPlacesOfDisplayFormats) {
    // The places are the digits after the point; a format without a point, or an empty one, counts
    // as 2.
    const std::pair<const char*, int> rows[] = {
        {"%6.2lf", 2}, {"%-6.3lf", 3}, {"!7.1lf", 1}, {"%lf", 2}, {"%6.0lf", 0}, {"", 2}};
    for (const auto& [format, places] : rows)
        EXPECT_EQ(ConfigSender::DecimalPlaces(format), places) << format;
}

// The whole download to the CAN-gauge dash logger: the commands in order, each channel record
// and frame laid out as the logger reads it, the progress lines, and the store confirmed after
// three receiver time-outs.
TEST(ConfigSender, DownloadSendsEveryRecordAndFrame) {
    DashRun run;
    CPellam pages;
    // A reference is a channel type and an instance. The number in the key counts from 1, while
    // the frame carries the gauge index from 0. The values of the _B_ keys only switch bits on, so
    // "5" for bit 7 works like "1", and bits 0 and 7 give 0x81.
    pages.FormOut_Set("_GAUGE_DISPLAY_1", "HWRPM:2");
    pages.FormOut_Set("_GAUGE_DISPLAY_1_B_0", "1");
    pages.FormOut_Set("_GAUGE_DISPLAY_1_B_7", "5");
    pages.FormOut_Set("_GAUGE_DISPLAY_2", "no colon");
    pages.FormOut_Set("_DASH_SET2_DISPLAY_5", "HWTEMP:0");
    pages.FormOut_Set("_DASH_SET2_DISPLAY_F_5", "259");
    pages.FormOut_Set("_DASH_SET2_TACH", "HWRPM:1");
    pages.FormOut_Set("_DASH_SET2_TACH_MAX", "9000");
    pages.FormOut_Set("_DASH_SET2_B_9", "1");
    pages.FormOut_Set("_Start_Ovr_En", "5");
    pages.FormOut_Set("CG_Product_Type_2", "513");
    pages.FormOut_Set("CG_Serial_Number_2", "305419896");
    pages.FormOut_Set("CG_Cal_In_3_2", "-2");
    pages.FormOut_Set("CG_Chan_Tag_2", "OILPRESS");
    pages.FormOut_Set("CG_Sec_Chan_ID_2", "4095");
    pages.FormOut_Set("CG_Alarm_On_2", "1");
    pages.FormOut_Set("CG_Alarm_Flash_2", "49153");
    std::vector<Frame> frames;
    DashPort port(frames, 3, 0x06);
    std::ostringstream progress;
    LoggerLink link(port, progress, [](int) {});
    ConfigSender sender(link, run, pages);
    sender.Send(1);

    std::vector<int> commands;
    for (const Frame& f : frames)
        commands.push_back(f.command);
    // One 130 for each channel, eight gauges, four dash sets, the system values, four CAN gauges,
    // then the store command and the closing 139. The frame indexes used below rest on this order,
    // so a mismatch ends the test here.
    std::vector<int> expected = {129, 130, 130, 130, 130, 130};
    expected.insert(expected.end(), 8, 134);
    expected.insert(expected.end(), 4, 132);
    expected.push_back(138);
    expected.insert(expected.end(), 4, 141);
    expected.push_back(137);
    expected.push_back(139);
    ASSERT_EQ(commands, expected);

    // Channel records: field by field.
    struct Field {
        int record;
        const char* what;
        long got;
        long expected;
    };
    // Frame 0 is the command 129 without payload, so record n is frame n + 1.
    const Bytes& engine = frames[1].payload;
    const Bytes& drive = frames[2].payload;
    const Bytes& cam = frames[3].payload;
    const Bytes& boost = frames[4].payload;
    const Bytes& water = frames[5].payload;
    ASSERT_EQ(engine.size(), 58u);
    EXPECT_EQ(std::string(engine.begin() + 2, engine.begin() + 8), std::string("Engine"));
    // The explicit length 5 keeps the two NULs in the comparison, which shows that the tag is
    // padded with zeros.
    EXPECT_EQ(std::string(engine.begin() + 17, engine.begin() + 22), std::string("ENG\0\0", 5));
    // The gain is a fixed-point number with 16 fraction bits, scaled by the decimal places. For
    // Boost, 1 per volt times 5/1024 volts per step, times 10 for one place, times 65536 gives
    // 3200. Water rises 10.5 per volt and has two places, which gives 336000. The HWRPM gain has
    // no volts factor, so a slope of 1 is exactly 65536. CAN ids count up with the instance: 1600
    // for Engine, 1602 for Cam.
    const Field fields[] = {
        {0, "type", engine[0], 18},           {0, "instance", engine[1], 0},
        {0, "sub type", engine[26], 2},       {0, "places", engine[27], 0},
        {0, "rate", u16(engine, 28), 100},    {0, "odd fire", engine[30], 1},
        {0, "pulses", engine[31], 2},         {0, "CAN id", u16(engine, 32), 1600},
        {0, "gain", s32(engine, 36), 65536},  {0, "edge F", engine[40], 0},
        {0, "instance bit", u16(engine, 44), 1},
        {1, "CAN id off the bus", u16(drive, 32), 0}, {1, "reference Cam", drive[41], 2},
        {1, "edge default R", drive[40], 1},  {1, "instance bit", u16(drive, 44), 2},
        {2, "no timer", u16(cam, 28), 0},     {2, "unknown reference", cam[41], 0},
        {2, "edge B", cam[40], 2},            {2, "CAN id", u16(cam, 32), 1602},
        {3, "type", boost[0], 20},            {3, "sub type", boost[26], 10},
        {3, "places", boost[27], 1},          {3, "gain", s32(boost, 36), 3200},
        {3, "CAN id", u16(boost, 32), 1800},  {3, "offset", u16(boost, 34), 0},
        {4, "places of %lf", water[27], 2},   {4, "offset -10 x 100", static_cast<std::int16_t>(u16(water, 34)), -1000},
        {4, "gain", s32(water, 36), static_cast<long>(10.5 * 5.0 / 1024 * 100 * 65536)},
        {4, "CAN id", u16(water, 32), 1792},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.got, f.expected) << "record " << f.record << ": " << f.what;

    // Gauge 0: HWRPM:2 with bits 0 and 7; gauge 1: no reference.
    EXPECT_EQ(frames[6].payload, (Bytes{0, 0, 18, 2, 1, 0x81}));
    EXPECT_EQ(frames[7].payload, (Bytes{0, 1, 0, 0, 1, 0}));
    // The second of the four dash frames, for the keys of _DASH_SET2. Each display takes four
    // bytes from offset 2 on, so display 5 starts at 2 + 4 * 4 = 18 with its type, here 21 for
    // HWTEMP.
    const Bytes& dash = frames[15].payload;
    ASSERT_EQ(dash.size(), 54u);
    EXPECT_EQ(dash[1], 1);
    EXPECT_EQ(dash[2 + 4 * 4], 21);
    EXPECT_EQ(dash[2 + 4 * 4 + 2], 3) << "259, low 8 bits";
    EXPECT_EQ(dash[38], 18);
    EXPECT_EQ(dash[39], 1);
    EXPECT_EQ(u16(dash, 42), 9000u);
    // The switch bits start at byte 48, and 9 = 8 + 1 falls into the next byte.
    EXPECT_EQ(dash[49], 2) << "key _B_9 is bit 1 of byte 1";
    const Bytes& system = frames[18].payload;
    EXPECT_EQ(u16(system, 2), 100u);
    EXPECT_EQ(u16(system, 4), 1500u);
    EXPECT_EQ(u16(system, 40), 1u) << "5 sent as 1";
    // The second of the four CAN gauge frames, filled from the keys ending in _2.
    const Bytes& gauge = frames[20].payload;
    ASSERT_EQ(gauge.size(), 83u);
    EXPECT_EQ(gauge[1], 1);
    EXPECT_EQ(gauge[2] << 8 | gauge[3], 513);
    EXPECT_EQ(gauge[5], 1);
    EXPECT_EQ(s32(gauge, 6), 305419896);
    EXPECT_EQ(static_cast<std::int16_t>(gauge[13 + 8] << 8 | gauge[14 + 8]), -2);
    // The tag field takes four characters, so OILPRESS is cut.
    EXPECT_EQ(std::string(gauge.begin() + 64, gauge.begin() + 68), "OILP");
    // The expected word is 0xDFFF, sent as DF FF: every bit but bit 13 is set.
    EXPECT_EQ(gauge[79] << 8 | gauge[80], 0x7FF | 1 << 11 | 1 << 12 | 0xC000);
    // Two checksums, each stored high byte first behind the bytes it covers: bytes 2 to 57 with
    // the sum at 58, and bytes 60 to 80 with the sum at 81, which ends the 83-byte payload.
    EXPECT_EQ(gauge[58] << 8 | gauge[59], Crc16(gauge.data() + 2, 56));
    EXPECT_EQ(gauge[81] << 8 | gauge[82], Crc16(gauge.data() + 60, 21));

    const std::vector<std::string> text = lines(sender);
    // The ids are printed in hexadecimal: 640 is 1600, 642 is 1602 and 708 is 1800. The heading
    // for the secondary RPMs appears although the document has no such channel.
    const std::vector<std::string> head = {"Initializing, CAN idle", "Sending RPMs", "    Sent Engine 640",
                                           "    Sent Drive 0", "    Sent Cam 642", "Sending HW Sec. RPMs",
                                           "Sending Voltages", "    Sent Boost 708"};
    ASSERT_GE(text.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(text.begin(), text.begin() + 8), head);
    EXPECT_NE(std::find(text.begin(), text.end(), "GaugeSet NO=0, CH=HWRPM:2, BITS=81"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "DispSet NO=1 CH=HWRPM:1"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "SysConfig 100 1500"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "GCConfig 4"), text.end());
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(text.end() - 3, text.end()),
              (std::vector<std::string>{"Writing EEprom", "Done", "Done"}));
    EXPECT_EQ(sender.Progress().m_Pos, 1000);

    // The instance bit is 16 bits wide: none from instance 16 on, whatever the instance.
    for (const int instance : {15, 16, 31, 32, 40}) {
        // Calls ChannelRecord directly, so no document with 41 channels is needed. Instance 15
        // gives 0x8000 and 16 gives 0; 32 and 40 also go past the width of an int, where a plain 1
        // << instance is undefined.
        const auto record = sender.ChannelRecord(*run.named("Engine"), instance, 1600, 1.0);
        EXPECT_EQ(record[44] | record[45] << 8, instance < 16 ? 1 << instance : 0) << instance;
    }
}

// The store's answers: a wrong completion byte and a logger that never answers both fail with
// code 12; without CAN gauges no command 141 goes out; a gauge reference naming an unknown type
// fails with code 9 after the gauges before it.
TEST(ConfigSender, StoreFailuresAndUnknownReferences) {
    struct Row {
        const char* what;
        int completion;
        int withCanGauges;
        const char* badGauge;
        int code;
    };
    const Row rows[] = {
        {"a wrong completion byte", 0x15, 0, nullptr, 12},
        {"no completion at all", -1, 0, nullptr, 12},
        {"an unknown gauge type", 0x06, 0, "HWFAST:1", 9},
    };
    for (const Row& row : rows) {
        DashRun run;
        CPellam pages;
        if (row.badGauge != nullptr)
            pages.FormOut_Set("_GAUGE_DISPLAY_3", row.badGauge);
        std::vector<Frame> frames;
        // The queued time-outs and the empty queue after them look the same to the sender, so with
        // completion -1 no read after the ACK brings a byte.
        DashPort port(frames, row.completion < 0 ? 210 : 0, row.completion);
        std::ostringstream progress;
        LoggerLink link(port, progress, [](int) {});
        ConfigSender sender(link, run, pages);
        try {
            sender.Send(row.withCanGauges);
            ADD_FAILURE() << row.what << ": done";
        } catch (const CSerial_Error& e) {
            // The row's code tells the two failures apart: 12 comes from the store at the end, 9
            // from a gauge reference long before it.
            EXPECT_EQ(e.m_Code, row.code) << row.what;
            if (row.code == 9)
                EXPECT_NE(e.Description().find("Unknown Hardware Channel Type: HWFAST"), std::string::npos)
                    << e.Description();
        }
        int gauges = 0;
        for (const Frame& f : frames) {
            EXPECT_NE(f.command, 141) << row.what;
            // _GAUGE_DISPLAY_3 has index 2, so the error comes before the third 134 is sent.
            gauges += f.command == 134;
        }
        if (row.code == 9)
            EXPECT_EQ(gauges, 2) << "gauges 0 and 1 went before";
    }
}
