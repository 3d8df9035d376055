// The run document's archive: a converted run (a timer, two simple buffers, a calculation and a
// derivative) saved and compared with its bytes laid out field by field, reloaded and saved
// again; then archives that lie about their sizes.
#include "rundoc_test_local.h"

#include "chart/rundoc/rt_aux_time_event.h"
#include "platform/mfc/mfc_archive.h"

#include <cstdio>

using namespace RundocTest;

namespace {

// The document as the viewer builds it when it imports a converted run.
void buildRun(TestDocument& doc) {
    doc.add("Timer", "BogoTimer: 10[ms]");
    doc.add("Speed", "SimpleBuffer: [%.1lf %s,km/h]", "0", "Timer", 1);
    doc.add("Rpm", "SimpleBuffer: [rpm]", "0", "Timer", 1);
    auto* laps = static_cast<CRtAux_TimeEvent*>(doc.add("Laps", "TimeEvent: [lap]"));
    doc.m_pLapMarkers = laps;
    doc.add("Double", "Calculation: [%g,km/h]", "Speed*2");
    doc.add("Accel", "Derivative: [km/h/s]", "Speed");
    doc.Set_Header("Run 1");
    doc.compile();
    doc.named("Speed")->Buf_SetData({0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    doc.named("Rpm")->Buf_SetData({1000.0f, 2000.0f});
    laps->EV_Insert(0.05, 2);
    laps->EV_Insert(0.01, 1);
    doc.SetTimeBase(12.5);
}

void record(Bytes& b, std::uint32_t flags, const char* name, const char* definition, const char* arguments,
            const char* timer) {
    b.i32(static_cast<std::int32_t>(flags)).str("").str(name).str(definition).str(arguments).str(timer).i32(0).f64(0.0);
}

void ring(Bytes& b, int capacity, int position, int count, int wrapped, std::initializer_list<float> samples) {
    b.i32(capacity).i32(position).i32(count).i32(wrapped);
    for (float s : samples) {
        b.f32(s);
    }
}

// Flags: defined 0x1, compiled 0x2, timer 0x4, buffered 0x40, template 0x200, auto-filled 0x400,
// protected hardware 0x800, time events 0x4000, auto-fill done 0x20000.
Bytes expectedRun(bool withTimeBase) {
    Bytes b;
    b.i32(6);
    record(b, 0x1 | 0x2 | 0x4 | 0x200 | 0x800 | 0x20000, "Timer", "BogoTimer: 10[ms]", "", "");
    record(b, 0x1 | 0x2 | 0x40 | 0x200 | 0x20000, "Speed", "SimpleBuffer: [%.1lf %s,km/h]", "0", "Timer");
    record(b, 0x1 | 0x2 | 0x40 | 0x200 | 0x20000, "Rpm", "SimpleBuffer: [rpm]", "0", "Timer");
    record(b, 0x1 | 0x2 | 0x200 | 0x4000 | 0x20000, "Laps", "TimeEvent: [lap]", "", "");
    record(b, 0x1 | 0x2 | 0x200 | 0x20000, "Double", "Calculation: [%g,km/h]", "Speed*2", "");
    record(b, 0x1 | 0x2 | 0x40 | 0x200 | 0x400 | 0x20000, "Accel", "Derivative: [km/h/s]", "Speed", "");
    b.str("").str("").str("").str("").str("Run 1").str("");
    if (withTimeBase) {
        b.f64(12.5);
    }
    b.f64(10.0).f64(10.0).f64(0.1);
    b.i32(0).i32(0).str("").f64(-1.0).f64(1.0).str("").f64(-1.0).f64(1.0);
    // Data blocks: the timer's tick count; the rings with their protection windows.
    b.str("BogoTimer").i32(0);
    b.str("SimpleBuffer");
    ring(b, 6, 0, 6, 1, {0, 1, 2, 3, 4, 5});
    b.i32(0).i32(0);
    b.str("SimpleBuffer");
    ring(b, 2, 0, 2, 1, {1000, 2000});
    b.i32(0).i32(0);
    // The lap markers: a 16-bit count, then each time (relative to the time base) and code.
    b.str("TimeEvent").u8(2).u8(0).f64(0.01).i32(1).f64(0.05).i32(2);
    b.str("Calculation");
    ring(b, 0, 0, 0, 0, {});
    b.i32(0).i32(0);
    // The derivative's window lies one sample inside the source's (ticks 1 to 3): 0 at its first
    // tick, then 1 km/h per 10 ms; seven slots (the source's span of six periods + 1, at least
    // n + 5), the count from tick 1.
    b.str("Derivative");
    ring(b, 7, 3, 4, 0, {0, 100, 100, 0, 0, 0, 0});
    b.i32(0).i32(0);
    return b;
}

// Equal bytes, or the first offset where they part and the bytes from there.
void expectSameBytes(const std::vector<unsigned char>& actual, const std::vector<unsigned char>& expected) {
    std::size_t n = std::min(actual.size(), expected.size());
    std::size_t at = 0;
    while (at < n && actual[at] == expected[at]) {
        ++at;
    }
    if (at == n && actual.size() == expected.size()) {
        return;
    }
    auto hex = [at](const std::vector<unsigned char>& bytes) {
        std::string text;
        for (std::size_t i = at; i < std::min(bytes.size(), at + 24); ++i) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X ", bytes[i]);
            text += b;
        }
        return text;
    };
    ADD_FAILURE() << "bytes differ at offset " << at << " of " << actual.size() << "/" << expected.size()
                  << "\n actual:   " << hex(actual) << "\n expected: " << hex(expected);
}

std::vector<unsigned char> save(CRt& doc) {
    CMfcArchive out;
    doc.Serialize(out);
    return out.bytes();
}

void load(CRt& doc, std::vector<unsigned char> bytes, int schema = 3) {
    CMfcArchive in(std::move(bytes));
    in.SetObjectSchema(schema);
    doc.Serialize(in);
}

} // namespace

TEST(RunArchive, ConvertedRunSavesTheBytesOfItsLayout) {
    TestDocument doc;
    buildRun(doc);
    expectSameBytes(save(doc), expectedRun(true).data);
}

TEST(RunArchive, ReloadedRunReadsTheSameAndSavesIdentically) {
    std::vector<unsigned char> bytes = expectedRun(true).data;
    TestDocument doc;
    load(doc, bytes);
    EXPECT_TRUE(doc.IsValid());
    EXPECT_EQ(doc.Channel_FileStartTime(), 12.5);
    EXPECT_EQ(doc.Get_Header(), "Run 1");
    EXPECT_DOUBLE_EQ(doc.named("Double")->Value(12.5 + 0.03, 0), 6.0);
    EXPECT_DOUBLE_EQ(doc.named("Accel")->Value_Count(2), 100.0);
    auto* laps = static_cast<CRtAux_TimeEvent*>(doc.named("Laps"));
    EXPECT_DOUBLE_EQ(laps->EV_Time(1), 12.55);
    EXPECT_EQ(laps->Value(12.512, 0), 1.0);
    EXPECT_EQ(laps->Value(12.53, 0), 0.0);
    std::string out;
    doc.Channel_Format_Out("Speed", 12.5 + 0.02, out);
    EXPECT_EQ(out, "2.0 km/h");
    expectSameBytes(save(doc), bytes);
}

TEST(RunArchive, OlderSchemaHasNoTimeBaseAndNewerIsRefused) {
    TestDocument doc;
    load(doc, expectedRun(false).data, 2);
    EXPECT_EQ(doc.Channel_FileStartTime(), 0.0);
    EXPECT_EQ(doc.Total_Channels(), 6);
    TestDocument newer;
    expectRtError(64, [&] { load(newer, expectedRun(true).data, 4); });
}

TEST(RunArchive, SavingAnInvalidDocumentIsRefused) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "Missing");
    EXPECT_THROW(doc.Op_CompileAll_AB(), CRtIoError);
    expectRtError(33, [&] { save(doc); });
}

// Archives from others are read through the bounded reader: a count, a ring size or a ring
// position that the bytes cannot back is a corrupted file, not an allocation or an index.
TEST(RunArchive, SizesTheBytesCannotBackAreCorruptedData) {
    const std::vector<unsigned char> good = expectedRun(true).data;
    // Offset of the Speed ring's capacity word: after the header fields and the timer's block.
    std::size_t speedRing = good.size();
    {
        Bytes tail;
        tail.str("SimpleBuffer");
        ring(tail, 6, 0, 6, 1, {0, 1, 2, 3, 4, 5});
        tail.i32(0).i32(0).str("SimpleBuffer");
        ring(tail, 2, 0, 2, 1, {1000, 2000});
        tail.i32(0).i32(0).str("TimeEvent").u8(2).u8(0).f64(0.01).i32(1).f64(0.05).i32(2);
        tail.str("Calculation");
        ring(tail, 0, 0, 0, 0, {});
        tail.i32(0).i32(0).str("Derivative");
        ring(tail, 7, 3, 4, 0, {0, 100, 100, 0, 0, 0, 0});
        tail.i32(0).i32(0);
        speedRing = good.size() - tail.data.size() + 1 + 12;
    }
    auto patched = [&](std::size_t offset, std::int32_t value) {
        std::vector<unsigned char> bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    const Case cases[] = {
        {"channel count", 0, 0x7FFFFFFF},
        {"ring capacity", speedRing, 0x40000000},
        {"ring capacity negative", speedRing, -6},
        {"ring position past the end", speedRing + 4, 6},
        {"wrapped flag", speedRing + 12, 7},
        {"count below the retained samples", speedRing + 8, 3},
        // The event count: before the 24 bytes of events and the Calculation (36) and Derivative (63)
        // blocks.
        {"event count", good.size() - 63 - 36 - 24 - 2, 0x7FFF},
    };
    for (const Case& c : cases) {
        TestDocument doc;
        CRtIoError error = expectRtError(2, [&] { load(doc, patched(c.offset, c.value)); });
        EXPECT_EQ(error.Description().rfind("Corrupted Data: ", 0), 0u) << c.what;
    }
    // A driver keyword that is not the channel's.
    std::vector<unsigned char> mismatch = good;
    std::size_t at = speedRing - 12;
    mismatch[at] = 'X';
    TestDocument doc;
    CRtIoError error = expectRtError(31, [&] { load(doc, mismatch); });
    EXPECT_EQ(error.m_sText, "XimpleBuffer");
    // Cut short anywhere: a clear error, never a read past the end.
    for (std::size_t cut : {std::size_t{3}, std::size_t{40}, good.size() / 2, good.size() - 1}) {
        TestDocument shortDoc;
        std::vector<unsigned char> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        bool reported = false;
        try {
            load(shortDoc, part);
        } catch (const CArchiveIoError&) {
            reported = true;
        } catch (const CRtIoError& error) {
            reported = error.m_Code == 2;
        }
        EXPECT_TRUE(reported) << cut;
    }
}
