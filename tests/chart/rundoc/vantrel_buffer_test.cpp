#include "chart/rundoc/rt_aux_vantrel_buffer.h"

#include "chart/rundoc/rundoc_test_local.h"
#include "support/pty_device.h"

#include <atomic>
#include <chrono>
#include <thread>

using RundocTest::TestDocument;
using RundocTest::expectRtError;

namespace {

std::vector<std::uint8_t> frame(const std::vector<std::pair<int, std::uint8_t>>& bytes) {
    std::vector<std::uint8_t> f(54, 0);
    f[0] = 'F';
    f[1] = 'R';
    for (auto [at, b] : bytes) {
        f[static_cast<std::size_t>(at)] = b;
    }
    unsigned sum = 0;
    for (int i = 2; i <= 52; ++i) {
        sum += f[static_cast<std::size_t>(i)];
    }
    f[53] = static_cast<std::uint8_t>(sum);
    return f;
}

CRtAux_VantrelBuffer* add(TestDocument& doc, const char* name, const char* type, const char* args = "",
                          const char* timer = "") {
    std::string definition = std::string("VantrelBuffer: ") + args + " (0=>0,1=>1) [u]";
    return dynamic_cast<CRtAux_VantrelBuffer*>(doc.add(name, definition.c_str(), "0.0", timer, *timer ? 1 : 0, type));
}

} // namespace

TEST(VantrelBufferTest, CompilesConversionAndSmoothing) {
    TestDocument doc;
    auto* a = dynamic_cast<CRtAux_VantrelBuffer*>(
        doc.add("A", "VantrelBuffer: Smooth=4, Other=2, (0=>0,1000=>100) [psi]", "0.0", "", 0, "ANALOG"));
    doc.compile();
    EXPECT_EQ(a->m_Smooth, 4);
    EXPECT_DOUBLE_EQ(a->m_Gain, 0.1);
    EXPECT_DOUBLE_EQ(a->m_Offset, 0.0);
    EXPECT_EQ(a->Channel_Unit(), "psi");
    EXPECT_EQ(a->Link(), nullptr);
    expectRtError(43, [&] { doc.Op_PreDefine("B", "VantrelBuffer: (5=>1,5=>2) [u]", "RPM", -1); });
    expectRtError(5, [&] { doc.Op_PreDefine("B", "VantrelBuffer: (0=>1) [u]", "RPM", -1); });
    auto* dev = add(doc, "Dev", "VANTRELREALTIME");
    doc.compile();
    EXPECT_NE(dev->Link(), nullptr);
    EXPECT_EQ(dev->m_Slot, -1);
}

TEST(VantrelBufferTest, FramesDecodeAndResynchronise) {
    CVantrelLink link(nullptr);
    auto f = frame({{2, 0x01}, {3, 0x02}, {12, 0xFF}, {13, 0xFE}, {44, 3}});
    link.Take(f.data(), 54);
    EXPECT_EQ(link.m_Status, 0);
    EXPECT_FLOAT_EQ(link.m_Values[0], 258.0f);
    EXPECT_FLOAT_EQ(link.m_Values[5], -2.0f);
    EXPECT_DOUBLE_EQ(link.m_Values[5] * link.m_Factors[5], -0.2);
    EXPECT_FLOAT_EQ(link.m_Values[21], 768.0f);

    // Two garbage bytes first: the failed check finds the frame start and keeps it.
    auto g = frame({{2, 0x00}, {3, 0x07}});
    std::vector<std::uint8_t> stream{0x33, 0x44};
    stream.insert(stream.end(), g.begin(), g.end());
    link.Take(stream.data(), 54);
    EXPECT_EQ(link.m_Status, 2);
    EXPECT_EQ(link.m_FrameLength, 52u);
    link.Take(stream.data() + 54, 2);
    EXPECT_EQ(link.m_Status, 0);
    EXPECT_FLOAT_EQ(link.m_Values[0], 7.0f);

    std::vector<std::uint8_t> junk(54, 0x11);
    link.Take(junk.data(), 54);
    EXPECT_EQ(link.m_FrameLength, 0u) << "no frame start: all dropped";
    auto bad = frame({});
    bad[53] ^= 1;
    link.Take(bad.data(), 54);
    EXPECT_EQ(link.m_Status, 3);
}

// The ninth ANALOG channel's slot (8 + 17) lies past the frame's 25 values: it used to write a
// factor past the end of the table. It reads 0 and touches no factor.
TEST(VantrelBufferTest, BindingBySlotAndAnalogPastTheFrameReadsZero) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 0.05[s]");
    auto* dev = add(doc, "Dev", "VANTRELREALTIME", "", "T");
    std::vector<CRtAux_VantrelBuffer*> temps;
    std::vector<CRtAux_VantrelBuffer*> analogs;
    std::vector<CRtAux_VantrelBuffer*> cjs;
    for (int i = 0; i < 6; ++i) {
        temps.push_back(add(doc, ("T" + std::to_string(i)).c_str(), "TEMP"));
    }
    for (int i = 0; i < 9; ++i) {
        analogs.push_back(add(doc, ("A" + std::to_string(i)).c_str(), "ANALOG", i == 0 ? "Type=2," : ""));
    }
    cjs.push_back(add(doc, "C0", "CJ"));
    cjs.push_back(add(doc, "C1", "CJ"));
    auto* events = add(doc, "E", "EVENTS");
    doc.compile();
    double before[CVantrelLink::kSlots];
    for (CRtAux_VantrelBuffer* c : temps) {
        c->DACK_CAN_Prepare();
    }
    for (int s = 0; s < CVantrelLink::kSlots; ++s) {
        before[s] = dev->Link()->m_Factors[s];
    }
    for (CRtAux_VantrelBuffer* c : analogs) {
        c->DACK_CAN_Prepare();
    }
    cjs[1]->DACK_CAN_Prepare();
    events->DACK_CAN_Prepare();
    EXPECT_EQ(temps[2]->m_Slot, 7);
    EXPECT_EQ(temps[5]->m_Slot, 11);
    EXPECT_EQ(cjs[1]->m_Slot, 16);
    EXPECT_EQ(events->m_Slot, 21) << "\"EVENTS\" channels read the event slot";
    EXPECT_EQ(analogs[7]->m_Slot, 24);
    EXPECT_EQ(analogs[8]->m_Slot, 65535);
    EXPECT_DOUBLE_EQ(dev->Link()->m_Factors[17], before[17]) << "Type 2 keeps its factor";
    EXPECT_DOUBLE_EQ(dev->Link()->m_Factors[18], 0.0159765625);
    EXPECT_DOUBLE_EQ(dev->Link()->m_Factors[24], 0.0159765625);
    for (int s = 0; s < 17; ++s) {
        EXPECT_DOUBLE_EQ(dev->Link()->m_Factors[s], before[s]) << s;
    }
    dev->Link()->m_Values[24] = 5.0f;
    analogs[8]->Buf_Init(4);
    analogs[8]->GetSample();
    EXPECT_DOUBLE_EQ(analogs[8]->CurrentValue(), 0.0);
    TestDocument none;
    auto* orphan = add(none, "R", "RPM");
    none.compile();
    expectRtError(55, [&] { orphan->DACK_CAN_Prepare(); });
}

TEST(VantrelBufferTest, SmoothedReadsAndShiftScaling) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    auto* a = dynamic_cast<CRtAux_VantrelBuffer*>(
        doc.add("A", "VantrelBuffer: Smooth=3, (0=>0,1=>1) [u]", "0.0", "T", 1, "RPM"));
    doc.compile();
    a->SetFlags(CRtIo::kBuffered);
    a->Buf_Init(10);
    for (double v : {0.0, 3.0, 6.0, 9.0, 12.0}) {
        a->Buf_Push(v);
    }
    EXPECT_DOUBLE_EQ(a->Value(2.5, 0), 4.5);
    a->m_Smooth = 1;
    EXPECT_DOUBLE_EQ(a->Value(1.5, 0), 4.5);
    a->SetFlags(CRtIo::kDigital);
    EXPECT_DOUBLE_EQ(a->Value(1.5, 0), 3.0);

    auto* b = dynamic_cast<CRtAux_VantrelBuffer*>(
        doc.add("B", "VantrelBuffer: (0=>0,10=>100) [bar]", "0.0", "", 0, "ANALOG"));
    doc.compile();
    ASSERT_EQ(doc.Channel_ShiftScaling(doc.Channel_ID("B"), 2.0), 1);
    EXPECT_EQ(doc.Channel_Definition(doc.Channel_ID("B")), "VantrelBuffer: (0=>2,10=>102) [bar]");
    (void)b;
}

TEST(VantrelBufferTest, DeviceChannelPollsTheUnitAtEachTick) {
    VykTest::PtyDevice unit;
    std::atomic<bool> done{false};
    const auto reply = frame({{2, 0x12}, {3, 0x34}});
    unit.Serve([&](VykTest::PtyDevice& pty) {
        while (!done) {
            if (pty.ReadByte(20) == 'B') {
                pty.Write(reply);
            }
        }
    });
    TestDocument doc;
    CRt::m_sSerialDevice = unit.Path();
    doc.add("T", "BogoTimer: 0.05[s]");
    auto* dev = add(doc, "Dev", "VANTRELREALTIME", "", "T");
    auto* rpm = add(doc, "Rpm", "RPM", "", "T");
    doc.compile();
    doc.BeginDACK();
    const unsigned timer = doc.timers.m_Started.back();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rpm->CurrentValue() != 0x1234 && std::chrono::steady_clock::now() < end) {
        doc.timers.Fire(timer);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_DOUBLE_EQ(rpm->CurrentValue(), 0x1234);
    EXPECT_GT(dev->Buffer().m_Count, 0);
    doc.StopDACK();
    done = true;
    unit.Join();
    EXPECT_EQ(rpm->Link(), nullptr);
    CRt::m_sSerialDevice = "/dev/vyk-no-such-port";
    expectRtError(76, [&] { doc.BeginDACK(); });
}

// A telemetry session's new file gives every channel a timer of its own; the first timer added
// grew the channel table under the walk over it, which then read freed memory. Four channels
// fill the table to its capacity, so the first added timer moves it.
TEST(VantrelBufferTest, NewTelemetryFileAddsTimersWhileWalkingTheChannels) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 0.05[s]");
    add(doc, "Dev", "VANTRELREALTIME", "", "T");
    add(doc, "Rpm", "RPM", "", "T");
    add(doc, "A", "ANALOG", "", "T");
    doc.compile();
    ASSERT_EQ(doc.Op_NewFile(2), 1);
    for (const char* name : {"Dev", "Rpm", "A"}) {
        auto* channel = dynamic_cast<CRtAux_VantrelBuffer*>(doc.named(name));
        ASSERT_NE(channel, nullptr) << name;
        EXPECT_EQ(channel->Channel_Timer(), "Timer_10sps") << name;
        EXPECT_EQ(channel->Buffer().m_Count, channel->m_Smooth + 2) << name << ": the new file's zeros";
    }
    EXPECT_GE(doc.Channel_ID("Timer_10sps"), 0);
}
