// The cartridge loggers' converter: the configuration image's channels, the notes pages, the
// records of old data files and uploads, laid out byte by byte as the formats give them.
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/tagpages/pellam.h"
#include "chart/viewer/korvex_converter.h"
#include "chart/viewer/memory_reader.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/mfc_archive.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

using namespace KorvexChart;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Rec {
    const char* name;
    int type;
    int subtype;
    float in1 = 0, out1 = 0, in2 = 0, out2 = 0, rpmScale = 0;
    const char* unit = "";
};

void convPutFloat(std::uint8_t* p, float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// A configuration image holding the records in order from record 0.
Bytes convImage(const std::vector<Rec>& records) {
    Bytes image(KorvexConverter::kImage, 0);
    for (std::size_t k = 0; k < records.size(); ++k) {
        std::uint8_t* r = image.data() + 40 + 66 * k;
        std::memcpy(r, records[k].name, std::strlen(records[k].name));
        std::memcpy(r + 20, records[k].unit, std::strlen(records[k].unit));
        r[26] = static_cast<std::uint8_t>(records[k].type);
        r[27] = static_cast<std::uint8_t>(records[k].subtype);
        convPutFloat(r + 30, records[k].in1);
        convPutFloat(r + 34, records[k].out1);
        convPutFloat(r + 38, records[k].in2);
        convPutFloat(r + 42, records[k].out2);
        convPutFloat(r + 48, records[k].rpmScale);
    }
    return image;
}

class ConvRun : public CRtDocument {
public:
    ConvRun() {
        CRt::Add_All_Templates();
        SetMessageHost(&boxes);
    }
    ~ConvRun() override { RemoveAll(); }
    CRtIo* named(const char* name) {
        const int i = Channel_ID(name);
        return i < 0 ? nullptr : Channel(i);
    }
    VykPlatform::RecordingMessageHost boxes;
};

// A short descriptor (10 bytes) or, with `wide`, its 26-byte data-file slot.
Bytes convDescriptor(int type, int subtype, int rate, unsigned count, std::size_t size = 10) {
    Bytes d(size, 0);
    d[0] = static_cast<std::uint8_t>(type);
    d[1] = static_cast<std::uint8_t>(subtype);
    d[2] = static_cast<std::uint8_t>(rate);
    d[3] = static_cast<std::uint8_t>(rate >> 8);
    d[4] = static_cast<std::uint8_t>(count);
    d[5] = static_cast<std::uint8_t>(count >> 8);
    return d;
}

// An old data file: version, image (descriptor count set), notes for version 2, descriptors,
// data.
Bytes convDataFile(int version, Bytes image, const std::vector<Bytes>& descriptors, const Bytes& data,
                   const Bytes& notes = Bytes(KorvexConverter::kNotes, 0)) {
    image[4264] = static_cast<std::uint8_t>(descriptors.size());
    image[4265] = static_cast<std::uint8_t>(descriptors.size() >> 8);
    Bytes file = {static_cast<std::uint8_t>(version)};
    file.insert(file.end(), image.begin(), image.end());
    if (version == 2)
        file.insert(file.end(), notes.begin(), notes.end());
    for (const Bytes& d : descriptors)
        file.insert(file.end(), d.begin(), d.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

} // namespace

// The image's records become channels: names trimmed, a leading digit guarded, duplicates and
// blanks "Unused<n>", a quote an underscore as in the RATIO that names the channel; TEMP without points takes its subtype's and the degree-F unit; RATIO
// divides the channels of its subtype's pair.
TEST(KorvexConverter, ImageRecordsBecomeChannels) {
    ConvRun run;
    KorvexConverter converter(run, nullptr);
    converter.Image() = convImage({
        {"Drive's", 3, 0, 0, 0, 5, 100, 0, "PSI"},
        {"Engine", 1, 0, 0, 0, 0, 0, 2.5f, "RPM"},
        {"Engine", 6, 0},
        {"2Fast ", 12, 0},
        {"Water", 4, 2, 0, 0, 0, 0},
        {"Slip", 2, 5, 0, 0, 0, 3.0f, 0, ""},
        {"", 17, 0},
        {"Gone", 7, 0},
        {"Far", 2, 30, 0, 0, 0, 3.0f, 0, ""},   // a RATIO subtype past the pair table: no channel
        {"Neg", 2, -3, 0, 0, 0, 3.0f, 0, ""},
    });
    converter.DefineChannelsFromImage();
    struct Row {
        const char* name;
        const char* type;
        const char* definition;
        const char* arguments;
    };
    const Row rows[] = {
        {"Drive_s", "VOLTAGE", "ScaledBuffer: (0=>0,5=>100) [(0,100),%-5.2lf,PSI]", "0.0"},
        {"Engine", "RPM", "ScaledBuffer: (0=>0,1=>2.5) [(0,10000),%-5.0lf,RPM]", "0.0"},
        {"Unused1", "COUNT", "ScaledBuffer: (0=>0,1=>1) [(0,70000),%-5.0lf,]", "0.0"},
        {"_2Fast", "KVEVENT", "ScaledBuffer: (0=>0,1=>1) [(0,65536),%-5.0lf,]", "0.0"},
        {"Water", "TEMP", "ScaledBuffer: (0=>32,255=>282) [(0,2000),%-5.0lf,\xB0" "F]", "0.0"},
        {"Slip", "RATIO", "Calculation: [(0,3),%-5.2lf,]", "LimitDiv('Engine','Drive_s',3)"},
        {"Unused2", "DATE", "ScaledBuffer: (0=>0,1=>1) [(0,4.29497e+09),%-5.0lf,]", "0.0"},
    };
    ASSERT_EQ(run.Total_Channels() - run.Timers_GetSize(), 7);
    for (const Row& row : rows) {
        CRtIo* c = run.named(row.name);
        ASSERT_NE(c, nullptr) << row.name;
        EXPECT_EQ(c->Channel_Type(), row.type) << row.name;
        EXPECT_EQ(c->Channel_Definition(), row.definition) << row.name;
        EXPECT_EQ(c->Channel_Arguments(), row.arguments) << row.name;
    }
    EXPECT_EQ(converter.Image()[40 + 66 * 4 + 20], 0xB0);
    EXPECT_EQ(converter.Image()[40 + 66 * 4 + 21], 'F');
    EXPECT_FALSE(converter.TemperatureNote());

    converter.Image() = convImage({{"A", 4, 3}, {"B", 40, 0}});
    try {
        converter.DefineChannelsFromImage();
        ADD_FAILURE() << "type 40 taken";
    } catch (const CRtIoError& e) {
        EXPECT_EQ(e.m_Code, 62);
    }
    EXPECT_NE(run.named("A"), nullptr) << "channels added before stay";
    EXPECT_TRUE(converter.TemperatureNote());
}

// A notes page with one label gives a page of ten input lines, the answers as values; a label
// cannot bring a tag into the page source.
TEST(KorvexConverter, NotesPagesBecomeTagPages) {
    ConvRun run;
    KorvexConverter converter(run, nullptr);
    std::uint8_t* page = converter.Notes().data() + 40 + 3140 * 1 + 520 * 2;
    std::memcpy(page, "Tires", 5);
    std::memcpy(page + 20 + 25 * 3, "Cold <A HREF=x>", 15);
    std::memcpy(page + 270 + 25 * 3, "32 PSI", 6);
    CPellam pages;
    converter.ConvertNotesPages(pages);
    ASSERT_EQ(pages.Src_GetSize(), 1);
    const std::string text = pages.Src_GetAt(0);
    EXPECT_EQ(text.rfind("<TITLE>Tires</TITLE>\r\n<TAB DLGUNITS=100> <INPUT TYPE=text NAME=_Converted_S1_P2_Q0 SIZE=25><BR>\r\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("Cold (A HREF=x)<TAB DLGUNITS=100> <INPUT TYPE=text NAME=_Converted_S1_P2_Q3 SIZE=25>"),
              std::string::npos)
        << text;
    std::size_t lines = 0;
    for (std::size_t at = text.find("<INPUT"); at != std::string::npos; at = text.find("<INPUT", at + 1))
        ++lines;
    EXPECT_EQ(lines, 10u);
    EXPECT_STREQ(pages.FormOut_Get("_Converted_S1_P2_Q3"), "32 PSI");
}

// An old data file: 26-byte descriptors when the first starts with 0x14; records fill the
// first free channel of their type in table order; an RPM record without a rate is dropped and
// leaves its channel free; a third VOLTAGE record finds none.
TEST(KorvexConverter, DataFileRecordsFillTheChannels) {
    const Bytes image = convImage({
        {"Oil", 3, 0, 0, 0, 5, 100},
        {"Fuel", 3, 0, 0, 0, 5, 100},
        {"Engine", 1, 0, 0, 0, 0, 0, 1.0f},
        {"Pulses", 6, 0},
        {"Head", 4, 1},
    });
    struct Record {
        Bytes descriptor;
        Bytes data;
    };
    const Record records[] = {
        {convDescriptor(3, 0, 10, 3), {0, 128, 255}},                     // Oil: raw x 5/256
        {convDescriptor(3, 16, 10, 2), {0x00, 0x02, 0x00, 0xFE}},         // Fuel: signed x 5/1024
        {convDescriptor(1, 2, 0, 1), {1, 0xFF, 0xFF}},                    // rate 0: dropped
        {convDescriptor(1, 2, 10, 2), {1, 0xFF, 0xFF, 2, 0xFF, 0xFF}},    // RPM, F = 2/2
        {convDescriptor(4, 1, 1, 1), {255}},                              // Head: x 500/255 + 32
    };
    std::vector<Bytes> table;
    Bytes data;
    for (const Record& r : records) {
        table.push_back(r.descriptor);
        data.insert(data.end(), r.data.begin(), r.data.end());
    }
    ConvRun run;
    KorvexConverter converter(run, nullptr);
    converter.ReadDataFile(convDataFile(1, image, table, data), "old.dat");
    EXPECT_EQ(converter.RecordSize(), 10u);
    struct Value {
        const char* channel;
        int sample;
        double expected;
    };
    const Value values[] = {
        {"Oil", 1, 128 * 5.0 / 256}, {"Oil", 2, 255 * 5.0 / 256}, {"Fuel", 0, 512 * 5.0 / 1024},
        {"Fuel", 1, -512 * 5.0 / 1024}, {"Engine", 1, 60.0 * 2 * 1.0 / 0.1}, {"Pulses", 1, 2.0},
        {"Head", 0, 532.0},
    };
    for (const Value& v : values) {
        CRtIo* c = run.named(v.channel);
        ASSERT_NE(c, nullptr) << v.channel;
        ASSERT_GT(c->Buffer().m_Count, v.sample) << v.channel;
        EXPECT_NEAR(c->Buffer().At(v.sample), v.expected, 1e-3) << v.channel;
    }
    EXPECT_EQ(run.named("Engine")->Channel_Timer(), "Timer_10sps");
    EXPECT_EQ(run.named("Head")->Channel_Definition(), "ScaledBuffer: (0=>0,1=>1) [(0,2000),%-5.0lf,\xB0" "F]");

    // A third VOLTAGE record: both VOLTAGE channels are taken.
    table.push_back(convDescriptor(3, 0, 10, 1));
    data.push_back(1);
    ConvRun again;
    KorvexConverter third(again, nullptr);
    try {
        third.ReadDataFile(convDataFile(1, image, table, data), "old.dat");
        ADD_FAILURE() << "third VOLTAGE taken";
    } catch (const CRtIoError& e) {
        EXPECT_EQ(e.m_Code, 61);
        EXPECT_NE(e.Description().find("VOLTAGE"), std::string::npos) << e.Description();
    }
}

namespace {

Bytes convLong(int type, int subtype, std::uint32_t rate, std::uint32_t count, std::size_t size) {
    Bytes d(size, 0);
    d[0] = static_cast<std::uint8_t>(0x80 | type);
    d[1] = static_cast<std::uint8_t>(subtype);
    for (int i = 0; i < 4; ++i) {
        d[2 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
        d[6 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    }
    return d;
}

} // namespace

// A data file whose first descriptor byte is 20 or more is read with 26-byte descriptors, which
// change the 16-bit conversions and VOLT16's scaling; a text list's lines become numbered keys.
TEST(KorvexConverter, WideDescriptorsOfDataFiles) {
    const Bytes image = convImage({{"Oil", 3, 0, 0, 0, 5, 100}, {"Gauge", 16, 0, 0, 0, 5, 5}});
    const std::vector<Bytes> table = {convLong(3, 16, 10, 2, 26), convLong(16, 3, 10, 1, 26),
                                      convDescriptor(65, 0, 0, 24, 26), convDescriptor(64, 0, 0, 9, 26)};
    Bytes data = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x40};
    const std::string texts = std::string("Tire\nPSI \nLF 12\nRF 13\n\0\0", 24) + std::string("Track\nOv\0", 9);
    data.insert(data.end(), texts.begin(), texts.end());
    ConvRun run;
    CPellam pages;
    KorvexConverter converter(run, &pages);
    converter.ReadDataFile(convDataFile(2, image, table, data), "old.dat");
    EXPECT_EQ(converter.RecordSize(), 26u);
    EXPECT_NEAR(run.named("Oil")->Buffer().At(0), 0x4000 * 5.0 / 32768, 1e-6);
    EXPECT_NEAR(run.named("Oil")->Buffer().At(1), -0x4000 * 5.0 / 32768, 1e-6);
    EXPECT_NEAR(run.named("Gauge")->Buffer().At(0), 2.5, 1e-6);
    EXPECT_EQ(run.named("Gauge")->Channel_Definition(), "ScaledBuffer: (0=>0,1=>1) [(0,5),%5.2lf,V]");
    EXPECT_STREQ(pages.FormOut_Get("Tire000"), "PSI LF 12");
    EXPECT_STREQ(pages.FormOut_Get("Tire001"), "PSI RF 13");
    EXPECT_STREQ(pages.FormOut_Get("Tire002"), "") << "the last line feed ends the list";
    EXPECT_STREQ(pages.FormOut_Get("Track"), "Ov");
}

// An upload after the header: the count, two words and the descriptors (short and long form),
// then the records; time events at one time are listed newest first. Damaged images and files
// are refused before anything overruns.
TEST(KorvexConverter, UploadRecordsTimeEventsAndRefusals) {
    ConvRun run;
    run.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
    run.Op_Add("TEMP", "Head", "ScaledBuffer: (0=>0,1=>1) [(0,2000),%-5.0lf,F]", "0.0", "", 0, 0, 0.0);
    run.Op_Add("VOLTAGE", "Oil", "ScaledBuffer: (0=>0,5=>100) [(0,100),%-5.2lf,PSI]", "0.0", "", 0, 0, 0.0);
    run.Op_CompileAll_AB();
    run.Op_CompileAll_C();
    ByteBuffer buffer;
    const Bytes upload = [] {
        Bytes b = {3, 0x12, 0x34, 0x56, 0x78};
        const Bytes temp = convDescriptor(4, 0, 10, 2);
        const Bytes events = convDescriptor(66, 0, 10, 3);
        const Bytes volts = convLong(3, 0, 10, 2, 18);
        for (const Bytes* d : {&temp, &events, &volts})
            b.insert(b.end(), d->begin(), d->end());
        const Bytes data = {0, 128, 7, 0, 0, 0, 20, 255, 0, 0, 0, 1, 9, 0, 0, 0, 20, 64, 255};
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }();
    buffer.m_Data = upload;
    MemoryReader reader(MemoryReader::kBuffered, 0, &buffer, nullptr, [](const std::string&) {});
    KorvexConverter converter(run, nullptr);
    std::vector<int> steps;
    converter.ReadUploadData(reader, [&](int k) { steps.push_back(k); });
    EXPECT_EQ(steps, (std::vector<int>{-3, 1, 1, 1}));
    const Bytes& image = converter.Image();
    EXPECT_EQ(image[4264], 3);
    EXPECT_EQ(image[4268] | image[4269] << 8, 0x1234);
    EXPECT_EQ(image[4270] | image[4271] << 8, 0x5678);
    EXPECT_EQ(image[4272], 2);
    EXPECT_NEAR(run.named("Head")->Buffer().At(1), 128 * 5.0 / 256, 1e-6);
    EXPECT_NEAR(run.named("Oil")->Buffer().At(1), 255 * 5.0 / 256, 1e-6);
    auto* laps = dynamic_cast<CRtAux_TimeEvent*>(run.named("Laps"));
    ASSERT_NE(laps, nullptr);
    ASSERT_EQ(laps->EV_Size(), 2);
    EXPECT_EQ(laps->EV_Time(0), 2.0);
    EXPECT_EQ(laps->EV_Event(0), 9u);
    EXPECT_EQ(laps->EV_Event(1), 7u);

    struct Refusal {
        const char* what;
        std::function<void()> run;
        int rtCode;      // CRtIoError, 0: none
        int korvexCode;  // CKorvex_Error, 0: none
        bool archive;    // CArchiveIoError
    };
    // Each case on a fresh run holding a TMEVENT channel.
    auto uploadOf = [](Bytes bytes) {
        return [bytes] {
            ConvRun fresh;
            fresh.Op_Add("TMEVENT", "Laps", "TimeEvent: [lap]", "", "", 0, 0, 0.0);
            fresh.Op_CompileAll_AB();
            ByteBuffer b;
            b.m_Data = bytes;
            MemoryReader r(MemoryReader::kBuffered, 0, &b, nullptr, [](const std::string&) {});
            KorvexConverter(fresh, nullptr).ReadUploadData(r);
        };
    };
    auto fileOf = [](Bytes bytes) {
        return [bytes] {
            ConvRun fresh;
            KorvexConverter(fresh, nullptr).ReadDataFile(bytes, "x.dat");
        };
    };
    Bytes tooMany = convDataFile(1, convImage({}), {}, {});
    tooMany[1 + 4264] = 101;
    Bytes cut = convDataFile(1, convImage({{"Oil", 3, 0, 0, 0, 5, 100}}), {convDescriptor(3, 0, 10, 4)}, {1, 2});
    Bytes events0 = {1, 0, 0, 0, 0};
    const Bytes d0 = convDescriptor(66, 0, 0, 1);
    events0.insert(events0.end(), d0.begin(), d0.end());
    events0.insert(events0.end(), {1, 0, 0, 0, 5});
    Bytes unknown = {1, 0, 0, 0, 0};
    const Bytes d70 = convDescriptor(70, 0, 1, 1);
    unknown.insert(unknown.end(), d70.begin(), d70.end());
    const Refusal refusals[] = {
        {"101 descriptors in an upload", uploadOf({101, 0, 0, 0, 0}), 0, 3, false},
        {"101 descriptors in a file", fileOf(tooMany), 60, 0, false},
        {"version 3", fileOf(Bytes{3}), 60, 0, false},
        {"a file cut short", fileOf(cut), 0, 0, true},
        {"an upload cut short", uploadOf({1, 0, 0, 0, 0, 3}), 0, 3, false},
        {"time events without a rate", uploadOf(events0), 62, 0, false},
        {"record kind 70", uploadOf(unknown), 0, 4, false},
    };
    for (const Refusal& r : refusals) {
        try {
            r.run();
            ADD_FAILURE() << r.what << ": taken";
        } catch (const CRtIoError& e) {
            EXPECT_EQ(e.m_Code, r.rtCode) << r.what;
        } catch (const CKorvex_Error& e) {
            EXPECT_EQ(e.m_Code, r.korvexCode) << r.what;
        } catch (const CArchiveIoError&) {
            EXPECT_TRUE(r.archive) << r.what;
        }
    }
}
