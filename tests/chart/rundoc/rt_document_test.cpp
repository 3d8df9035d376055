// The run document and its channels: definitions, the type registry, timers and acquisition on
// a manual timer service, compile passes, value reads, the derived channel types, renaming and
// the mended faults, each named after the failure it prevents.
#include "rundoc_test_local.h"

#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_parms.h"

#include <cmath>
#include <cstdio>
#include <thread>

using namespace RundocTest;

namespace {

// A 10 ms timer "T" and a buffered simple channel "S" holding the samples.
CRtIo* recorded(TestDocument& doc, std::vector<float> samples, const char* spec = "[V]", const char* period = "10[ms]") {
    doc.add("T", (std::string("BogoTimer: ") + period).c_str());
    CRtIo* s = doc.add("S", (std::string("SimpleBuffer: ") + spec).c_str(), "0", "T", 1);
    doc.compile();
    s->Buf_SetData(std::move(samples));
    doc.Op_CompileAll_C();
    return s;
}

std::string formatted(TestDocument& doc, const char* name, double t) {
    std::string out;
    doc.Channel_Format_Out(name, t, out);
    return out;
}

} // namespace

TEST(ChannelTypes, RegistryOrderAndConstants) {
    TestDocument doc;
    int total = CRt::Total_Templates();
    CRt::Add_All_Templates();
    CRtAux_SimpleBuffer::Enable();
    EXPECT_EQ(CRt::Total_Templates(), total);
    EXPECT_STREQ(CRt::Template_Driver(0), "BogoTimer");
    EXPECT_STREQ(CRt::Template_Driver(1), "WinTimer");
    EXPECT_STREQ(CRt::Template_Driver(2), "Calculation");
    const char* const order[] = {"BogoTimer",  "WinTimer",  "Calculation", "ScaledBuffer", "CAN_Device",
                                 "VantrelBuffer", "Derivative", "Integrator", "Attached",  "BitMask",
                                 "FileLookup", "FileBuffer", "UnixTime",   "TimeEvent",    "ValStretch",
                                 "ModalReset", "ModalTieZero", "SimpleBuffer", "MovAvg"};
    ASSERT_EQ(CRt::Total_Templates(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_STREQ(CRt::Template_Driver(i), order[i]) << i;
    }
    EXPECT_STREQ(CRt::Template_Types(5), "ANALOG\nRPM\nTEMP\nCJ\nEVENTS\nVANTRELREALTIME");
    EXPECT_STREQ(CRt::Template_Types(3), "ANALOG\nBBANALOG\nRPM\nVOLTAGE\nTEMP\nCOUNT\nHWRPM\nHWVOLTAGE\nHWTEMP\nHWSECRPM");
    for (int i = 0; i < CRt::Total_Templates(); ++i) {
        EXPECT_EQ(CRt::Template_IS_Instance(i), 0);
        std::string driver = CRt::Template_Driver(i);
        bool hardware = driver == "BogoTimer" || driver == "WinTimer" || driver == "ScaledBuffer" ||
                        driver == "CAN_Device" || driver == "VantrelBuffer";
        EXPECT_EQ(CRt::Template_IS_ProtectedHW(i), hardware ? 1 : 0) << driver;
    }
    CRtIo* d = doc.add("D", "Derivative: [V]", "1");
    EXPECT_STREQ(d->Channel_Driver(), "Derivative");
    EXPECT_TRUE(d->Channel_IS_Template());
    expectRtError(14, [&] { doc.add("d", "derivative: [V]", "1"); });
}

TEST(RunDocument, DefinitionErrorsAndWhatTheyLeave) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    struct Case {
        const char* name;
        const char* definition;
        int code;
        int channelsAfter;
    };
    const Case cases[] = {
        {"B", "Calculation [V]", 28, 1},   // no colon: the slot goes again
        {"B", "#:[V]", 12, 1},             // no driver keyword
        {"B", "Calc(x): [V]", 12, 1},      // instance not a number
        {"B", "Nothing: [V]", 14, 1},      // unknown driver
        {"1B", "Calculation: [V]", 16, 2}, // the channel stays, uncompiled
        {"  ", "Calculation: [V]", 17, 3},
        {"A", "Calculation: [V]", 11, 4},
    };
    for (const Case& c : cases) {
        CRtIoError error = expectRtError(c.code, [&] { doc.add(c.name, c.definition, "1"); });
        EXPECT_EQ(doc.Total_Channels(), c.channelsAfter) << c.definition;
        if (c.code == 14) {
            EXPECT_EQ(error.m_sText, "Nothing");
        }
    }
    CRtIo* instance = doc.Op_Add("", "I", "  Calculation(7): [V]", "1", "", 0, 0, 0.0);
    EXPECT_EQ(instance->Channel_Instance(), 7);
}

TEST(TimerChannel, PeriodTextsAndUnits) {
    struct Case {
        const char* text;
        double period;  // s; 0: error 5
    };
    const Case cases[] = {{"10[ms]", 0.01},  {"1.5[min]", 90.0}, {"2[days]", 172800.0}, {"DATE 1[s]", 1.0},
                          {"3[hr]", 10800.0}, {"250[us]", 250e-6}, {"10[sec]", 0.0},    {"10 ms", 0.0},
                          {"10 [ms]", 0.0},   {"[s]", 0.0},        {"1[s]x", 0.0}};
    for (const Case& c : cases) {
        TestDocument doc;
        CRtIo* t = doc.add("T", (std::string("BogoTimer: ") + c.text).c_str());
        if (c.period == 0.0) {
            expectRtError(5, [&] { t->Compile_A(); });
            continue;
        }
        t->Compile_A();
        EXPECT_DOUBLE_EQ(t->Channel_Period(), c.period) << c.text;
        EXPECT_EQ(t->Channel_Unit(), "s");
    }
    TestDocument doc;
    CRtIo* days = doc.add("Days", "BogoTimer: DAYS0000");
    CRt::m_iTimeMode = 0;
    days->Compile_A();
    EXPECT_EQ(days->Channel_Period(), 1.0);
    EXPECT_EQ(CRt::m_iTimeMode, 1);
    std::string out;
    days->FormatOut(out, 745.0);
    EXPECT_EQ(out, "02/01/02");
    days->FormatOut(out, 0.0);
    EXPECT_EQ(out, "00/01/01");
    CRt::Time_SpFormat(745.0, out);
    EXPECT_EQ(out, "0002/01/02");
}

TEST(TimerChannel, TimeTexts) {
    TestDocument doc;
    CRtIo* t = doc.add("T", "BogoTimer: 1[s]");
    const std::pair<double, const char*> cases[] = {
        {0.05, "50[ms]"}, {12.5, "12.5[s]"}, {75.0, ":01:15"}, {3725.0, "1:02:05"}, {1e-16, "0.0"}};
    for (const auto& [value, text] : cases) {
        std::string out;
        t->FormatOut(out, value);
        EXPECT_EQ(out, text);
    }
}

TEST(TimerChannel, TimerListOrderDuplicatesAndLimit) {
    TestDocument doc;
    doc.add("A", "BogoTimer: 100[ms]");
    doc.add("B", "BogoTimer: 10[ms]");
    doc.add("C", "BogoTimer: 1[s]");
    doc.compile();
    ASSERT_EQ(doc.Timers_GetSize(), 3);
    EXPECT_EQ(doc.Timers_GetTimer(0)->Channel_Name(), "B");
    EXPECT_EQ(doc.Timers_GetTimer(1)->Channel_Name(), "A");
    EXPECT_EQ(doc.Timers_GetTimer(2)->TimerIndex(), 2);
    doc.add("D", "BogoTimer: 0.1[s]");
    CRtIoError same = expectRtError(8, [&] { doc.Op_CompileAll_AB(); });
    EXPECT_EQ(same.m_sText, "A");
    EXPECT_EQ(doc.Timers_GetSize(), 3);

    TestDocument full;
    for (int i = 1; i <= 30; ++i) {
        full.add(("T" + std::to_string(i)).c_str(), (std::to_string(i) + "[ms]").insert(0, "BogoTimer: ").c_str());
    }
    full.compile();
    full.add("T31", "BogoTimer: 31[ms]");
    expectRtError(10, [&] { full.Op_CompileAll_AB(); });

    TestDocument win;
    win.add("W", "WinTimer: 12.5[ms]");
    win.compile();
    EXPECT_DOUBLE_EQ(win.named("W")->Channel_Period(), 0.012);
    EXPECT_EQ(win.GetAllocate_Timer("BogoTimer", "Timer_50sps", 0.02), "Timer_50sps");
    EXPECT_EQ(win.GetAllocate_Timer("BogoTimer", "Other", 0.02), "Timer_50sps");
    EXPECT_EQ(win.Total_Channels(), 2);
    EXPECT_EQ(win.named("Timer_50sps")->Channel_Definition(), "BogoTimer: 0.02[s]");
}

TEST(Acquisition, TicksSampleByPriorityAndRecordTheTimeLimit) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    CRtIo* low = doc.Op_Add("", "Low", "Calculation: [V]", "T", "T", 5, 1, 0.0);
    CRtIo* high = doc.Op_Add("", "High", "Calculation: [V]", "2*T", "T", 0, 1, 0.0);
    doc.Set_TimeLimit(10.0);
    doc.compile();
    doc.BeginDACK();
    auto* timer = static_cast<CRtIo_Timer*>(doc.named("T"));
    ASSERT_EQ(timer->SampledChannels().size(), 2u);
    EXPECT_EQ(timer->SampledChannels()[0], high);
    EXPECT_EQ(timer->TickLimit(), 10);
    ASSERT_EQ(doc.timers.RunningCount(), 1u);
    unsigned id = static_cast<CRtIo_SystemTimer*>(timer)->TimerId();
    EXPECT_EQ(doc.timers.PeriodOf(id), 1000u);
    doc.timers.Fire(id, 9);
    EXPECT_NO_THROW(doc.Check_DACK_Stop());
    EXPECT_EQ(low->Buffer().m_Count, 9);
    EXPECT_EQ(high->Value_Count(8), 18.0);  // sampled at the ninth tick: 2 x 9 s
    doc.timers.Fire(id, 1);
    EXPECT_EQ(low->Buffer().m_Count, 9);   // the tenth tick samples nothing
    CRtIoError limit = expectRtError(51, [&] { doc.Check_DACK_Stop(); });
    EXPECT_EQ(limit.m_sChannelName, "T");
    doc.timers.Fire(id, 3);
    EXPECT_EQ(doc.LastError().m_Code, 51);
    doc.StopDACK();
    EXPECT_EQ(doc.IsAcquiringData(), 0);
    EXPECT_EQ(doc.timers.RunningCount(), 0u);
    EXPECT_TRUE(timer->SampledChannels().empty());
    EXPECT_EQ(timer->Value(), 13.0);  // the time of the last tick
}

// "Continue until stopped" is a time limit of 1e10 s: 1e12 ticks of 10 ms wrap a 32-bit limit,
// which stopped acquisition at its first tick.
TEST(Acquisition, ContinueUntilStoppedDoesNotStopAtTheFirstTick) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 10[ms]");
    CRtIo* c = doc.Op_Add("", "C", "Calculation: [V]", "1", "T", 0, 1, 0.0);
    doc.compile();
    doc.Set_TimeLimit(1e10);
    auto* timer = static_cast<CRtIo_SystemTimer*>(doc.named("T"));
    EXPECT_EQ(timer->TickLimit(), INT_MAX);
    doc.BeginDACK();
    doc.timers.Fire(timer->TimerId(), 5);
    EXPECT_NO_THROW(doc.Check_DACK_Stop());
    EXPECT_EQ(c->Buffer().m_Count, 5);
    doc.StopDACK();
}

// A start that fails part way used to leave the document "acquiring" with some channels
// registered and timers running, so nothing could stop or restart it cleanly.
TEST(Acquisition, StartThatFailsLeavesTheDocumentStopped) {
    TestDocument invalid;
    invalid.add("A", "Calculation: [V]", "nowhere");
    EXPECT_THROW(invalid.Op_CompileAll_AB(), CRtIoError);
    expectRtError(33, [&] { invalid.BeginDACK(); });
    EXPECT_EQ(invalid.IsAcquiringData(), 0);

    TestDocument doc;
    doc.add("Fast", "BogoTimer: 10[ms]");
    doc.add("TooFast", "BogoTimer: 0.5[ms]");
    CRtIo* c = doc.Op_Add("", "C", "Calculation: [V]", "1", "Fast", 0, 1, 0.0);
    doc.compile();
    expectRtError(9, [&] { doc.BeginDACK(); });
    EXPECT_EQ(doc.IsAcquiringData(), 0);
    EXPECT_EQ(doc.timers.RunningCount(), 0u);
    EXPECT_TRUE(static_cast<CRtIo_Timer*>(doc.named("Fast"))->SampledChannels().empty());
    (void)c;
}

// Timer ids lived in one table per timer kind, indexed by the timer's position: a second
// document acquiring at the same time overwrote the first one's id, and stopping either killed
// the other's timer.
TEST(Acquisition, TwoDocumentsKeepTheirOwnTimers) {
    VykPlatform::ManualTimerService shared;
    TestDocument a;
    TestDocument b;
    a.SetTimerService(&shared);
    b.SetTimerService(&shared);
    for (TestDocument* doc : {&a, &b}) {
        doc->add("T", "BogoTimer: 10[ms]");
        doc->Op_Add("", "C", "Calculation: [V]", "1", "T", 0, 1, 0.0);
        doc->compile();
        doc->BeginDACK();
    }
    unsigned idA = static_cast<CRtIo_SystemTimer*>(a.named("T"))->TimerId();
    unsigned idB = static_cast<CRtIo_SystemTimer*>(b.named("T"))->TimerId();
    EXPECT_NE(idA, idB);
    a.StopDACK();
    EXPECT_FALSE(shared.IsRunning(idA));
    EXPECT_TRUE(shared.IsRunning(idB));
    shared.Fire(idB, 2);
    EXPECT_EQ(b.named("C")->Buffer().m_Count, 2);
    b.StopDACK();
}

// Removing a timer that still samples channels used to throw from its destructor; the document
// refuses before deleting anything.
TEST(Acquisition, RemovingASamplingTimerIsRefusedAndTheTimerStays) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 10[ms]");
    doc.Op_Add("", "C", "Calculation: [V]", "1", "T", 0, 1, 0.0);
    doc.compile();
    doc.BeginDACK();
    expectRtError(26, [&] { doc.Op_RemoveAt(0); });
    expectRtError(26, [&] { doc.Op_SetAt(0, "", "T", "BogoTimer: 20[ms]", "", "", 0, 0, 0.0); });
    EXPECT_EQ(doc.Total_Channels(), 2);
    EXPECT_EQ(doc.Timers_GetSize(), 1);
    doc.StopDACK();
    doc.Op_RemoveAt(0);
    EXPECT_EQ(doc.Timers_GetSize(), 0);
}

TEST(ChannelReads, BufferedReadsBetweenAndBeyondSamples) {
    TestDocument doc;
    CRtIo* s = recorded(doc, {0.0f, 10.0f, 20.0f, 30.0f});
    CRtIo* calc = doc.Op_Add("", "A", "Calculation: [V]", "S", "T", 0, 1, 0.0);
    doc.compile();
    calc->Buf_SetData({0.0f, 10.0f, 20.0f, 30.0f});
    EXPECT_DOUBLE_EQ(calc->Value(0.015, 0), 15.0);  // analogue: interpolated
    EXPECT_DOUBLE_EQ(s->Value(0.015, 0), 10.0);     // simple buffer: the sample before
    EXPECT_DOUBLE_EQ(calc->Value(0.5, 0), 30.0);    // past the newest
    EXPECT_DOUBLE_EQ(calc->Value(-1.0, 0), 0.0);    // before the oldest
    EXPECT_DOUBLE_EQ(calc->Value(0.01999999999, 0), 20.0);  // 0.999999 counts as the next
    EXPECT_EQ(formatted(doc, "S", 0.04), "+###");
    EXPECT_EQ(formatted(doc, "S", -0.01), "-###");
    CRtIo* digital = doc.Op_Add("", "D", "Calculation: [?On:Off]", "S", "T", 0, 1, 0.0);
    doc.compile();
    digital->Buf_SetData({0.0f, 1.0f});
    EXPECT_DOUBLE_EQ(digital->Value(0.009, 0), 0.0);  // digital: no interpolation
}

TEST(ChannelReads, ProgramsStackDepthAndRecursion) {
    TestDocument doc;
    std::string deep = "1";
    for (int i = 1; i < 30; ++i) {
        deep = "1+(" + deep + ")";
    }
    doc.add("Thirty", "Calculation: [V]", deep.c_str());
    doc.compile();
    EXPECT_DOUBLE_EQ(doc.named("Thirty")->Value(), 30.0);
    doc.add("ThirtyOne", "Calculation: [V]", ("1+(" + deep + ")").c_str());
    expectRtError(20, [&] { doc.Op_CompileAll_AB(); });

    TestDocument loop;
    loop.add("A", "Calculation: [V]", "B+1");
    loop.add("B", "Calculation: [V]", "A*2");
    CRtIoError error = expectRtError(66, [&] { loop.Op_CompileAll_AB(); });
    EXPECT_EQ(error.m_sChannelName, "A");
    // A is left uncompiled, so reading the other channel cannot recurse without end.
    EXPECT_FALSE(loop.named("A")->Channel_IS_Compiled());
    EXPECT_DOUBLE_EQ(loop.named("B")->Value(), 0.0);

    TestDocument viaBuffer;
    viaBuffer.add("T", "BogoTimer: 10[ms]");
    viaBuffer.Op_Add("", "A", "Calculation: [V]", "B+1", "", 0, 0, 0.0);
    viaBuffer.Op_Add("", "B", "Calculation: [V]", "A", "T", 0, 1, 0.0);
    EXPECT_NO_THROW(viaBuffer.Op_CompileAll_AB());

    TestDocument errors;
    errors.add("A", "Calculation: [V]", "sin(");
    CRtIoError compile = expectRtError(23, [&] { errors.Op_CompileAll_AB(); });
    EXPECT_EQ(compile.Description(), "A Calculation(0): Syntax Error in Expression: ");
    errors.Op_SetAt(0, "", "A", "Calculation: [V]", "1", "Nowhere", 0, 0, 0.0);
    expectRtError(25, [&] { errors.Op_CompileAll_AB(); });
    errors.Op_SetAt(0, "", "A", "Calculation: [V]", "1", "", 0, 1, 0.0);
    expectRtError(18, [&] { errors.Op_CompileAll_AB(); });
}

TEST(ChannelTypes, BitMaskAttachedAndCalculationSmoothing) {
    TestDocument doc;
    CRtIo* bit = doc.add("Bit", "BitMask: 4 [?On:Off]", "1");
    bit->Compile_A();
    const std::pair<double, double> cases[] = {{3.6, 1.0}, {4.4, 1.0}, {5.0, 1.0}, {3.4, 0.0}, {8.0, 0.0}};
    for (const auto& [in, out] : cases) {
        double args[1] = {in};
        EXPECT_EQ(bit->HW_Function(args), out) << in;
    }
    CRtIo* hex = doc.add("Hex", "BitMask: 0x10 [V]", "1");
    hex->Compile_A();
    EXPECT_EQ(static_cast<CRtAux_BitMask*>(hex)->Mask(), 16u);

    doc.add("X", "Calculation: [V]", "1");
    doc.add("Att", "Attached: 2 [V]", "X+X");
    doc.Op_CompileAll_AB();
    CRtIoError error = expectRtError(23, [&] { doc.named("Att")->Compile_C(0); });
    EXPECT_EQ(error.m_sText, "ModalReset requires Single channel as argument");

    TestDocument smooth;
    CRtIo* one = smooth.add("One", "Calculation: SMOOTH=1 junk [V]", "1");
    CRtIo* three = smooth.add("Three", "Calculation: SMOOTH=3 [V]", "1");
    one->Compile_A();
    three->Compile_A();
    EXPECT_FALSE(one->Channel_IS_AutoFilled());
    EXPECT_TRUE(three->Channel_IS_AutoFilled());
}

TEST(ChannelTypes, DerivativeOfARampAndItsSmoothedWindow) {
    TestDocument doc;
    std::vector<float> ramp;
    for (int k = 0; k < 20; ++k) {
        ramp.push_back(0.2f * static_cast<float>(k));  // slope 2 per second at 0.1 s
    }
    doc.add("D", "Derivative: [V/s]", "S");
    doc.add("D5", "Derivative: SMOOTH=5 [V/s]", "S");
    recorded(doc, ramp, "[V]", "100[ms]");
    CRtIo* d = doc.named("D");
    ASSERT_TRUE(d->Channel_IS_Buffered());
    EXPECT_EQ(d->Buffer().Oldest(), 1);  // the window starts one sample inside the source's
    EXPECT_DOUBLE_EQ(d->Value_Count(1), 0.0);
    EXPECT_NEAR(d->Value_Count(2), 2.0, 1e-5);
    EXPECT_NEAR(d->Value(0.55, 0), 2.0, 1e-5);
    CRtIo* d5 = doc.named("D5");
    EXPECT_EQ(d5->Buffer().Oldest(), 3);
    double start = -1e300;
    d5->StartTime(start, 0);
    EXPECT_NEAR(start, 0.1 * (3 + 2) + 0.001, 1e-9);
    EXPECT_NEAR(d5->Value(1.0, 0), 2.0, 1e-5);
}

TEST(ChannelTypes, ASmoothingWidthBeyondWhatARingHoldsIsHeldToTheRing) {
    // A definition typed by hand may carry any width; asked as written, the ring alone would
    // take gigabytes and the slot count would overflow.
    TestDocument doc;
    doc.add("D", "Derivative: SMOOTH=2000000000 [V/s]", "S");
    doc.add("C", "Calculation: SMOOTH=2147483647 [V]", "S");
    recorded(doc, {0.0f, 1.0f, 2.0f, 3.0f}, "[V]", "100[ms]");
    for (const char* name : {"D", "C"}) {
        const CRtIo* channel = doc.named(name);
        ASSERT_TRUE(channel->Channel_IS_Buffered()) << name;
        EXPECT_EQ(channel->Buffer().m_Capacity, CRtIo::kMaxAutoFillSlots) << name;
    }
}

// The auto-filled rings of one document together stay within what its recorded data can
// justify; the channel past that is refused as out of memory. Forty smoothed channels over a
// short run still fit.
TEST(ChannelTypes, AutoFilledRingsAreBoundedByWhatTheDataFills) {
    TestDocument small;
    for (int i = 0; i < 40; ++i) {
        small.add(("C" + std::to_string(i)).c_str(), "Calculation: SMOOTH=5 [V]", "S");
    }
    recorded(small, std::vector<float>(20, 1.0f), "[V]", "100[ms]");
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(small.named(("C" + std::to_string(i)).c_str())->Channel_IS_Buffered());
    }
    EXPECT_NEAR(small.named("C0")->Value(1.0, 0), 1.0, 1e-6);

    // Each of these would fill its whole width with zeros: a 5 KB document asking for gigabytes.
    TestDocument wide;
    for (int i = 0; i < 40; ++i) {
        wide.add(("W" + std::to_string(i)).c_str(), "Calculation: SMOOTH=16777216 [V]", "S");
    }
    const CRtIoError error = expectRtError(3, [&] { recorded(wide, {0.0f, 1.0f, 2.0f, 3.0f}, "[V]", "100[ms]"); });
    EXPECT_EQ(error.Description(), "Out Of RAM While Trying to Define W2");
    long long slots = 0;
    for (int i = 0; i < 40; ++i) {
        slots += wide.named(("W" + std::to_string(i)).c_str())->Buffer().m_Capacity;
    }
    EXPECT_LE(slots, wide.AutoFill_SlotBudget());
}

// A long run may carry many derived channels, each with a ring as long as the run: those rings
// hold what the recorded data fills, so they are taken up to their own allowance (sixteen full
// rings) and only the slots past it count against the budget. Here a full ring is 1000 ticks:
// the budget is 2 * 1000 + 8 * 1000 slots and each derivative's ring is as long as the run.
TEST(ChannelTypes, ManyDerivedChannelsOfALongRunFitTheirAllowance) {
    const auto ramp = [] {
        std::vector<float> samples(1000);
        for (std::size_t k = 0; k < samples.size(); ++k) {
            samples[k] = 0.5f * static_cast<float>(k);
        }
        return samples;
    };
    TestDocument doc;
    doc.m_TickWalkLimit = 1000;
    for (int i = 0; i < 12; ++i) {
        doc.add(("D" + std::to_string(i)).c_str(), "Derivative: [V/s]", "S");
    }
    recorded(doc, ramp());
    ASSERT_EQ(doc.AutoFill_SlotBudget(), 10000);
    for (int i = 0; i < 12; ++i) {
        const CRtIo* d = doc.named(("D" + std::to_string(i)).c_str());
        ASSERT_TRUE(d->Channel_IS_Buffered()) << i;
        EXPECT_EQ(d->Buffer().m_Capacity, 1000) << i;  // 12000 slots together, past the budget
    }
    EXPECT_NEAR(doc.named("D11")->Value(5.0, 0), 50.0, 1e-3);

    // Past the allowance the rings count again: 16000 + 10000 slots hold 26 rings of 1000, the
    // 27th is refused.
    TestDocument many;
    many.m_TickWalkLimit = 1000;
    for (int i = 0; i < 40; ++i) {
        many.add(("D" + std::to_string(i)).c_str(), "Derivative: [V/s]", "S");
    }
    const CRtIoError error = expectRtError(3, [&] { recorded(many, ramp()); });
    EXPECT_EQ(error.Description(), "Out Of RAM While Trying to Define D26");
    EXPECT_TRUE(many.named("D25")->Channel_IS_Buffered());
}

TEST(ChannelTypes, IntegratorOfAConstant) {
    TestDocument doc;
    doc.add("I", "Integrator: [V s]", "S");
    doc.add("Late", "Integrator: Start=0.55 [V s]", "S");
    recorded(doc, std::vector<float>(20, 1.0f), "[V]", "100[ms]");
    CRtIo* i = doc.named("I");
    EXPECT_NEAR(i->Value_Count(0), 0.1, 1e-6);
    EXPECT_NEAR(i->Value_Count(9), 1.0, 1e-6);
    CRtIo* late = doc.named("Late");
    EXPECT_EQ(late->Buffer().Oldest(), 5);
    EXPECT_NEAR(late->Value_Count(5), 0.1, 1e-6);
    expectRtError(49, [&] {
        TestDocument untimed;
        CRtIo* u = untimed.add("U", "Integrator: [V]", "1");
        untimed.compile();
        u->Value();
    });
}

TEST(ChannelTypes, UnixTimeReadsUnsignedWords) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    CRtIo* u = doc.Op_Add("", "U", "UnixTime: [s]", "", "T", 0, 1, 0.0);
    doc.compile();
    u->Buf_SetData({std::bit_cast<float>(1000000000u), std::bit_cast<float>(4294967295u)});
    EXPECT_EQ(u->Value(0.2, 0), 1000000000.0);
    EXPECT_EQ(u->Value(1.5, 0), 4294967295.0);
}

TEST(ChannelTypes, ScaledBufferTransformationTokensAndRate) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[ms]");
    CRtIo* s = doc.Op_Add("HWRPM", "S", "ScaledBuffer: SubType=Hall, Smooth=1, (0=>0,4095=>100) [%g %s,%]", "0", "T", 0,
                          1, 0.0);
    doc.compile();
    s->Buf_SetData({2047.5f, 4095.0f});
    EXPECT_DOUBLE_EQ(s->Value(0.0, 0), 50.0);
    EXPECT_EQ(static_cast<CRtAux_ScaledBuffer*>(s)->Channel_BytesPerSec(), 2000ul);
    for (const char* bad : {"(1=>5,1=>10) [V]", "(0=>5,1=>5) [V]"}) {
        CRtIo* c = doc.Op_Add("", "Bad", (std::string("ScaledBuffer: ") + bad).c_str(), "0", "T", 0, 1, 0.0);
        expectRtError(43, [&] { c->Compile_A(); });
        doc.Op_RemoveAt(doc.Channel_ID("Bad"));
    }
    CRtIo* token = doc.Op_Add("", "Tok", "ScaledBuffer: Speed=1, (0=>0,1=>1) [V]", "0", "T", 0, 1, 0.0);
    CRtIoError unknown = expectRtError(65, [&] { token->Compile_A(); });
    EXPECT_EQ(unknown.m_sText, "Speed");
}

// A shift moves the data by whole samples, rounded half away from zero; one that rounds to none
// still moves one sample its way, and a shift of 0 one sample later.
TEST(TimeBase, ShiftMovesDataByWholeSamples) {
    const std::pair<double, int> cases[] = {{0.0, 1}, {0.004, 1}, {-0.004, -1}, {0.006, 1}, {-0.014, -1}, {0.025, 3}, {-0.025, -3}};
    for (const auto& [dt, samples] : cases) {
        TestDocument doc;
        CRtIo* s = recorded(doc, {1.0f, 2.0f});
        s->ShiftTimeBase(dt);
        EXPECT_EQ(s->Buffer().m_Count, 2 + samples) << dt;
    }
}

// The protection window's seconds are counts times the period, from the ring's start: the time
// base does not enter, so a shifted run keeps the same window in seconds.
TEST(TimeBase, ProtectionWindowSecondsCountFromTheRing) {
    TestDocument doc;
    CRtIo* s = recorded(doc, std::vector<float>(100, 1.0f));
    doc.SetTimeBase(1000.0);
    s->Set_ProtBegSec(0.205);  // whole samples: 20.5 periods count 20
    s->Set_ProtEndSec(0.505);
    EXPECT_EQ(s->Channel_ProtBegCnt(), 20);
    EXPECT_EQ(s->Channel_ProtEndCnt(), 50);
    EXPECT_NEAR(s->Channel_ProtBegSec(), 0.2, 1e-12);
    EXPECT_NEAR(s->Channel_ProtEndSec(), 0.5, 1e-12);
    EXPECT_TRUE(s->Channel_IS_Protected());
    s->Set_ProtEndSec(5.0);
    EXPECT_EQ(s->Channel_ProtEndCnt(), 100) << "held to the ring's end";
}

TEST(RunDocument, WindowStatistics) {
    TestDocument doc;
    recorded(doc, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, "[%g,V]");
    int s = doc.Channel_ID("S");
    std::string out;
    doc.Channel_AvgFormat_Out(s, 0.0, 0.03, out);
    EXPECT_EQ(out, "2");  // ticks 0, 1, 2
    doc.Channel_MaxFormat_Out(s, 0.0, 1.0, out);
    EXPECT_EQ(out, "4");  // the end lies 0.01 period before the count
    doc.Channel_MinFormat_Out(s, 0.015, 1.0, out);
    EXPECT_EQ(out, "2");  // from the tick at or before 0.015
    doc.Channel_AvgFormat_Out(s, 0.021, 0.025, out);
    EXPECT_EQ(out, "+###");
    doc.Channel_AvgFormat_Out(s, -1.0, -0.5, out);
    EXPECT_EQ(out, "-###");
}

// A period read from a file can be tiny: the window over a nanosecond timer stops after as many
// ticks as the largest ring holds, and its mean is the mean time of those ticks.
TEST(RunDocument, WindowStatisticStopsAtTheLargestRing) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1e-9[s]");
    doc.compile();
    int t = doc.Channel_ID("T");
    std::string out;
    doc.Channel_AvgFormat_Out(t, 0.0, 1.0, out);
    const double mean = (CRtIo::kMaxAutoFillSlots - 1) / 2.0 * 1e-9;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g[ms]", mean * 1000.0);
    EXPECT_EQ(out, expected);
}

// The walk's limit counts from the window's first tick, not from the run's start: a window that
// begins 4.7 h into a 1 kHz run (16.92 million ticks, past the largest ring) still has its ticks.
TEST(RunDocument, WindowLateInALongRunIsWalkedFromItsFirstTick) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[ms]");
    doc.compile();
    const int t = doc.Channel_ID("T");
    const double start = 4.7 * 3600.0;  // 16920 s
    ASSERT_GT(start * 1000.0, static_cast<double>(CRtIo::kMaxAutoFillSlots));
    // The timer shows long times in whole hours, minutes and seconds: 16920 s is 4:42:00.
    struct Case {
        void (CRt::*statistic)(int, double, double, std::string&);
        const char* expected;  // over the window's 1000 ticks
    } cases[] = {{&CRt::Channel_AvgFormat_Out, "4:42:00"},   // 16920.4995 s
                 {&CRt::Channel_MinFormat_Out, "4:42:00"},   // 16920 s
                 {&CRt::Channel_MaxFormat_Out, "4:42:01"}};  // 16920.999 s
    for (const Case& c : cases) {
        std::string out;
        (doc.*c.statistic)(t, start, start + 1.0, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(RunDocument, InvalidatingByNameMatchesWordsAndQuotedNames) {
    TestDocument doc;
    doc.add("Speed", "Calculation: [V]", "1");
    doc.add("Speed Max", "Calculation: [V]", "1");
    doc.add("Word", "Calculation: [V]", "Speed*2");
    doc.add("Quoted", "Calculation: [V]", "'Speed Max'+1");
    doc.add("Longer", "Calculation: [V]", "2*1");
    doc.Op_SetAt(4, "", "Longer", "Calculation: [V]", "Speedy+1", "", 0, 0, 0.0);
    doc.add("Speedy", "Calculation: [V]", "1");
    doc.compile();
    EXPECT_EQ(doc.Op_InvalidateStrParms("Speed"), 1);
    EXPECT_FALSE(doc.named("Word")->Channel_IS_Compiled());
    EXPECT_TRUE(doc.named("Longer")->Channel_IS_Compiled());
    EXPECT_TRUE(doc.named("Quoted")->Channel_IS_Compiled());
    EXPECT_EQ(doc.Op_InvalidateStrParms("Speed Max"), 1);
    EXPECT_FALSE(doc.named("Quoted")->Channel_IS_Compiled());
    EXPECT_EQ(doc.Op_InvalidateStrParms("Nothing"), 0);
}

// Renaming onto a name in use used to rename the other channel to "<name>0" behind the back of
// the channels that referred to it, which then read the renamed channel.
TEST(RunDocument, RenamingOntoATakenNameMovesTheOtherWithItsReferences) {
    TestDocument doc;
    doc.add("Speed", "Calculation: [V]", "1");
    doc.add("Speed0", "Calculation: [V]", "2");
    doc.add("Raw", "Calculation: [V]", "3");
    doc.add("UsesSpeed", "Calculation: [V]", "'Speed'*10");
    doc.add("UsesRaw", "Calculation: [V]", "'Raw'*10");
    doc.compile();
    doc.Op_RenameChannel(2, "Speed");
    EXPECT_EQ(doc.Channel(0)->Channel_Name(), "Speed1");
    EXPECT_EQ(doc.Channel(2)->Channel_Name(), "Speed");
    EXPECT_EQ(doc.named("UsesSpeed")->Channel_Arguments(), "'Speed1'*10");
    EXPECT_EQ(doc.named("UsesRaw")->Channel_Arguments(), "'Speed'*10");
    EXPECT_DOUBLE_EQ(doc.named("UsesSpeed")->Value(), 10.0);
    EXPECT_DOUBLE_EQ(doc.named("UsesRaw")->Value(), 30.0);
    EXPECT_TRUE(doc.IsValid());
}

TEST(EditTransaction, MoveCopyShiftAndReset) {
    TestDocument doc;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        doc.add(name, "Calculation: [V]", "1");
    }
    doc.compile();
    CRtParms move(CRtParms::opMove, 1, 1, &doc, 5, 2, "");
    move.DoIt();
    EXPECT_EQ(doc.Channel(4)->Channel_Name(), "C");
    CRtParms back(CRtParms::opMove, 1, 1, &doc, 2, 4, "");
    back.DoIt();
    EXPECT_EQ(doc.Channel(2)->Channel_Name(), "C");

    doc.add("T", "BogoTimer: 10[ms]");
    doc.add("G", "ScaledBuffer: (0=>0,10=>100) [V]", "0", "T", 1);
    doc.compile();
    CRtIo* g = doc.named("G");
    g->Buf_SetData({1.0f, 2.0f});
    CRtParms copy(CRtParms::opCopy, 1, 1, &doc, 0, doc.Channel_ID("G"), "G2");
    copy.DoIt();
    EXPECT_EQ(doc.Channel(0)->Channel_Name(), "G2");
    EXPECT_EQ(doc.Channel(0)->Buffer().m_Count, 0);
    EXPECT_EQ(doc.named("G")->Buffer().m_Count, 2);

    ASSERT_EQ(doc.named("G")->Channel_ShiftScaling(5.0), 1);
    g = doc.named("G");
    EXPECT_EQ(g->Channel_Definition(), "ScaledBuffer: (0=>5,10=>105) [V]");
    EXPECT_EQ(g->PreShiftDefinition(), "ScaledBuffer: (0=>0,10=>100) [V]");
    EXPECT_EQ(g->Buffer().m_Count, 2);  // the samples stay
    EXPECT_DOUBLE_EQ(g->Value(0.0, 0), 15.0);
    g->Channel_ShiftScaling(5.0);
    g = doc.named("G");
    EXPECT_EQ(g->PreShiftDefinition(), "ScaledBuffer: (0=>0,10=>100) [V]");
    doc.Channel_ParmsReset(doc.Channel_ID("G"));
    EXPECT_EQ(doc.named("G")->Channel_Definition(), "ScaledBuffer: (0=>0,10=>100) [V]");
}

TEST(EditTransaction, FormatDigitsUnitsAndLimits) {
    struct Case {
        const char* spec;
        int result;
        int before;
        int after;
        int hidden;
    };
    const Case cases[] = {{"[%-8.3lf,V]", 1, 4, 3, 0}, {"[!-6.1lf,V]", 1, 4, 1, 1}, {"[V]", 0, 4, 2, 1}};
    for (const Case& c : cases) {
        TestDocument doc;
        doc.add("A", (std::string("Calculation: ") + c.spec).c_str(), "1");
        doc.compile();
        CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 0, -1, "");
        int before = 0;
        int after = 0;
        int hidden = -1;
        EXPECT_EQ(parms.Parse_FormatDigits(before, after, hidden), c.result) << c.spec;
        EXPECT_EQ(before, c.before) << c.spec;
        EXPECT_EQ(after, c.after) << c.spec;
        EXPECT_EQ(hidden, c.hidden) << c.spec;
    }
    TestDocument doc;
    CRtParms insert(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    double min = 0.0;
    double max = 0.0;
    std::string unit = "x";
    EXPECT_EQ(insert.Parse_Limits(min, max), 0);
    EXPECT_EQ(min, -1.0);
    EXPECT_EQ(max, 1.0);
    EXPECT_EQ(insert.Parse_Unit(unit), 0);
    EXPECT_EQ(unit, "");
    CRtChoiceList functions;
    insert.Enum_Functions(functions);
    EXPECT_EQ(functions.items[8], "fmod(x,y)");
    EXPECT_EQ(functions.selected, 0);
}

TEST(EditTransaction, PreDefineShowsTheErrorAndChangesNothing) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.add("B", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 1, -1, "");
    parms.m_sName = "A";
    EXPECT_EQ(parms.PreDefine(), 0);
    ASSERT_EQ(doc.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(doc.messages.m_Boxes[0].caption, "RT Pre-Define Error");
    EXPECT_EQ(doc.messages.m_Boxes[0].text, "A Calculation(0): Name A Already Used");
    parms.m_sName = "B";
    parms.m_sDefinition = "Calculation: [%n,V]";
    EXPECT_EQ(parms.PreDefine(), 0);
    parms.m_sDefinition = "Calculation: [%g,V]";
    EXPECT_EQ(parms.PreDefine(), 1);
    EXPECT_EQ(doc.Total_Channels(), 2);
}

TEST(TimeEvents, NearestEventInsertionAndSearches) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 100[ms]");
    auto* ev = static_cast<CRtAux_TimeEvent*>(doc.add("E", "TimeEvent: [#None,Lap,Sector]"));
    doc.compile();
    EXPECT_TRUE(ev->Channel_IS_TimeEvents());
    ev->EV_Insert(2.0, 2);
    ev->EV_Insert(1.0, 1);
    const std::pair<double, double> cases[] = {{1.04, 1.0}, {1.06, 0.0}, {1.5, 0.0}, {1.95, 2.0}, {0.96, 1.0}};
    for (const auto& [t, code] : cases) {
        EXPECT_EQ(ev->Value(t, 0), code) << t;
    }
    ev->EV_Insert(2.0, 0);
    EXPECT_EQ(ev->EV_Event(1), 0u);  // before the event of equal time
    EXPECT_EQ(ev->EV_FindNextPMatch(0, 2), 2);
    EXPECT_EQ(ev->EV_FindNextMatch(0, 1), 0);
    EXPECT_EQ(ev->EV_FindNextMatch(3, 1), -1);
    EXPECT_DOUBLE_EQ(ev->EV_SeqEventTime(1, 5), 2.0);
    EXPECT_EQ(ev->EV_SeqEventTime(7, 0), 0.0);
    doc.ShiftTimeBase(10.0);  // the events move with the time base
    EXPECT_DOUBLE_EQ(ev->EV_Time(0), 11.0);
    std::string out;
    ev->FormatOut(out, 1.0);
    EXPECT_EQ(out, "Lap");

    TestDocument coarse;
    coarse.add("T", "BogoTimer: 1[s]");
    auto* two = static_cast<CRtAux_TimeEvent*>(coarse.add("E", "TimeEvent: [x]"));
    coarse.compile();
    two->EV_Insert(1.0, 1);
    two->EV_Insert(2.0, 2);
    EXPECT_EQ(two->Value(1.5, 0), 2.0);  // at equal distance the later event
    CRtSeqTime seq;
    seq.t = 1.5;
    seq.next = 1e300;
    two->SeqInit(seq, 0);
    EXPECT_EQ(seq.next, 2.0);
    seq.t = 2.0;
    EXPECT_EQ(two->SeqValue(seq, 0), 0.0);
    EXPECT_EQ(two->SeqValue(seq, 0), 2.0);
    EXPECT_EQ(two->SeqValue(seq, 0), 0.0);
}

// The timer threads sample channels while the user interface reads them: a tick waits for a
// reader that holds the document's lock, so no read sees a ring half written.
TEST(Acquisition, TicksWaitForReadersHoldingTheDocumentLock) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 10[ms]");
    CRtIo* c = doc.Op_Add("", "C", "Calculation: [V]", "1", "T", 0, 1, 0.0);
    doc.compile();
    doc.BeginDACK();
    unsigned id = static_cast<CRtIo_SystemTimer*>(doc.named("T"))->TimerId();
    std::thread tick;
    {
        std::lock_guard<std::recursive_mutex> reading(doc.Lock());
        tick = std::thread([&] { doc.timers.Fire(id, 1); });
        // The tick cannot sample while the lock is held.
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::yield();
        }
        EXPECT_EQ(c->Buffer().m_Count, 0);
    }
    tick.join();
    EXPECT_EQ(c->Buffer().m_Count, 1);
    doc.StopDACK();
}

// A smoothed read whose window holds no retained sample divided by a count of zero.
TEST(ChannelReads, SmoothedWindowWithoutSamplesReadsZero) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 10[ms]");
    CRtIo* s = doc.add("S", "ScaledBuffer: Smooth=5, (0=>0,1=>1) [V]", "0", "T", 1);
    doc.compile();
    s->Buf_SetData({1.0f, 2.0f});
    CRtIoTime ticks;
    ticks.Start(&doc, 10.0, 0);  // far past the samples
    EXPECT_EQ(s->Value(&ticks), 0.0);
}


TEST(EditTransaction, TimeEventListLinesAndRename) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 100[ms]");
    auto* ev = static_cast<CRtAux_TimeEvent*>(doc.add("Laps", "TimeEvent: [#Start,Lap]"));
    doc.add("Uses", "Calculation: [x]", "'Laps'");
    doc.compile();
    ev->EV_Insert(1.0, 0);
    ev->EV_Insert(3.5, 1);
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, 1, -1, "");
    ASSERT_EQ(parms.TimeEvent_Size(), 2);
    CRtChoiceList list;
    parms.Enum_TimeEvents(list);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0], "1.000     \t2.500     \tStart");
    EXPECT_EQ(list.items[1], "3.500     \t0.000     \tLap");
    EXPECT_EQ(list.selected, 0);
    // A rename keeps the events and renames the references to the channel.
    parms.m_sName = "Markers";
    parms.DoIt();
    auto* renamed = static_cast<CRtAux_TimeEvent*>(doc.named("Markers"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->EV_Size(), 2);
    EXPECT_EQ(doc.named("Uses")->Channel_Arguments(), "'Markers'");
}

TEST(RunDocument, ByIndexAccessorsReadTheChannelAtTheIndex) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 10[ms]");
    doc.add("S", "SimpleBuffer: [%g,V]", "0", "T", 1, "ANALOG");
    doc.compile();
    doc.Channel(1)->Buf_SetData({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(doc.Channel_Name(1), "S");
    EXPECT_EQ(doc.Channel_Driver(1), "SimpleBuffer");
    EXPECT_EQ(doc.Channel_DefSansDriver(1), "[%g,V]");
    EXPECT_EQ(doc.Channel_Timer(1), "T");
    EXPECT_EQ(doc.Channel_Unit(1), "V");
    EXPECT_EQ(doc.Channel_Type(1), "ANALOG");
    EXPECT_DOUBLE_EQ(doc.Channel_Period(1), 0.01);
    EXPECT_EQ(doc.Channel_BuffEndCnt(1), 3);
    EXPECT_TRUE(doc.Channel_IS_Buffered(1));
    EXPECT_TRUE(doc.Channel_IS_Timer(0));
    EXPECT_FALSE(doc.Channel_IS_Timer(1));
    EXPECT_EQ(doc.Channel_Name(7), "");
    EXPECT_EQ(doc.Channel_TypeID("ANALOG", 0), 1);
    EXPECT_EQ(doc.Channel_TypeID(1), 0);
}

// A double-click on a channel or function line puts it at the expression's caret or over its
// selection; the caret ends after it.
TEST(EditTransaction, InsertItemReplacesTheSelectionAndPutsTheCaretAfterIt) {
    CRtChoiceList list;
    list.items = {"Speed", "Rpm", "sin(x)"};
    struct Case {
        int selected;
        int quote;
        int selStart;
        int selEnd;
        const char* text;
        int caret;
    };
    const Case cases[] = {
        {1, 1, 8, 8, "Speed*2+'Rpm'", 13},   // at the caret
        {0, 1, 8, 6, "Speed*'Speed'", 13},  // over a selection made right to left
        {2, 0, 0, 5, "sin(x)*2+", 6},        // a function, unquoted
        {1, 0, 40, 50, "Speed*2+Rpm", 11},   // a selection past the end is at the end
    };
    for (const Case& k : cases) {
        list.selected = k.selected;
        CRtEditText edit{"Speed*2+", k.selStart, k.selEnd, false};
        CRtParms::Enum_InsertItem(list, edit, k.quote);
        EXPECT_EQ(edit.text, k.text);
        EXPECT_EQ(edit.selStart, k.caret);
        EXPECT_EQ(edit.selEnd, k.caret);
        EXPECT_TRUE(edit.focused);
    }
    list.selected = -1;
    CRtEditText edit{"Speed", 5, 5, false};
    CRtParms::Enum_InsertItem(list, edit, 1);
    EXPECT_EQ(edit.text, "Speed");
}
