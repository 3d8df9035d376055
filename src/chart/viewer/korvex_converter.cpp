// The cartridge converter's records: the descriptor table of an upload or an old data file and
// the conversion of channel data, text and time-event records.
#include "chart/viewer/korvex_converter.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/rt_scaling.h"
#include "chart/tagpages/tag_compiler.h"
#include "chart/viewer/memory_reader.h"
#include "chart/viewer/vantrel_upload.h"
#include "platform/mfc/mfc_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace KorvexChart {

namespace {

// Reads a table of record descriptors from an upload or a data file, then converts the records in
// table order. Both sources sit behind m_Read, a forward-only byte stream in which the record data
// follows the whole table, so each conversion must consume exactly its record's bytes or the next
// one starts in the wrong place. Channel records take the first free channel of their type, so the
// channels must be defined beforehand: ReadDataFile does this itself, while ReadUploadData expects
// it done. Text records become page values and time events go to the TMEVENT channel. A final
// compile closes either run.
constexpr std::size_t kCountAt = 4264;  // image offset of the descriptor count
constexpr std::size_t kReadPiece = 65536;  // bytes read at a time, so a bad count cannot allocate
constexpr double kCartridgeUnit = 1e-6;    // s per time count of the cartridge loggers
constexpr int kLongDescriptorFlag = 0x80;

void cvPutLe16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

unsigned cvLe16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
std::uint32_t cvLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

// The points, range, format and unit of a channel's scaling text.
struct Scaling {
    // The defaults are the identity line and a range of 0 to 1; they stay in force for whatever a
    // definition doesn't supply.
    double in1 = 0, out1 = 0, in2 = 1, out2 = 1, low = 0, high = 1;
    std::string format, unit;
    void identity() {
        in1 = out1 = 0;
        in2 = out2 = 1;
    }
    // Tests for these exact two points, so another pair on the same line, such as (0,0) and (5,5),
    // doesn't count as identity.
    bool isIdentity() const { return in1 == 0 && out1 == 0 && in2 == 1 && out2 == 1; }
};

// The place in a definition where its scaling text starts: the last '(' before its last '['.
std::size_t scalingStart(const std::string& definition) {
    const std::size_t bracket = definition.rfind('[');
    // With the bracket at 0, bracket - 1 would wrap to npos and make the search cover the whole
    // text.
    if (bracket == std::string::npos || bracket == 0)
        return std::string::npos;
    // Searching from before the '[' skips the '(' that opens the range inside the brackets.
    return definition.rfind('(', bracket - 1);
}

Scaling scalingOf(const CRtIo& channel) {
    Scaling s;
    const std::string& definition = channel.Channel_Definition();
    const std::size_t open = scalingStart(definition);
    CRtScaling points;
    if (open != std::string::npos && CRtScaling::Read(definition.c_str() + open, points) != 0) {
        s.in1 = points.x1;
        s.out1 = points.y1;
        s.in2 = points.x2;
        s.out2 = points.y2;
    }
    const std::size_t bracket = definition.rfind('[');
    if (bracket != std::string::npos)
        std::sscanf(definition.c_str() + bracket, "[(%lg,%lg)", &s.low, &s.high);
    s.format = channel.Channel_CFormat();
    s.unit = channel.Channel_Unit();
    return s;
}

// Takes the lowest index, so records of one type fill that type's channels in definition order as
// each one gains its buffer.
int firstFreeChannel(const CRt& run, const char* type) {
    for (int i = 0; i < run.Total_Channels(); ++i) {
        const CRtIo* c = run.Channel(i);
        if (c != nullptr && c->Channel_Type() == type && !c->Channel_IS_Buffered())
            return i;
    }
    return -1;
}


} // namespace

// Uses only the first 10 bytes in either form. The short bytes 03 00 64 00 E8 03 give type 3,
// subtype 0, rate 100 and count 1000. The rate is signed, so a short FF FF becomes -1 and counts
// as no rate.
KorvexDescriptor KorvexDescriptor::Parse(const std::uint8_t* b) {
    KorvexDescriptor d;
    d.subtype = b[1];
    if (b[0] & kLongDescriptorFlag) {
        d.type = b[0] & 0x7F;
        d.rate = static_cast<std::int32_t>(cvLe32(b + 2));
        d.count = cvLe32(b + 6);
    } else {
        d.type = b[0];
        d.rate = static_cast<std::int16_t>(cvLe16(b + 2));
        d.count = cvLe16(b + 4);
    }
    return d;
}

// Image and notes get their full size at once, so the fixed offsets used elsewhere are valid even
// before anything is loaded. The run and the pages are only referred to and must outlive the
// converter.
KorvexConverter::KorvexConverter(CRt& run, CTagCompiler* pages)
    : m_Run(run), m_pPages(pages), m_Image(kImage, 0), m_Notes(kNotes, 0) {}

// The product is formed in 64 bits, so a 32-bit count can't overflow it. 70000 two-byte elements
// arrive as pieces of 65536, 65536 and 8928 bytes; a count of 0 reads nothing.
std::vector<std::uint8_t> KorvexConverter::readRaw(std::uint64_t count, std::size_t elementSize) {
    std::uint64_t left = count * elementSize;
    std::vector<std::uint8_t> raw;
    while (left > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
        raw.resize(raw.size() + piece);
        // The target address is taken after the resize, which may have moved the buffer.
        m_Read(raw.data() + raw.size() - piece, piece);
        left -= piece;
    }
    return raw;
}

// ---- the two sources ----

void KorvexConverter::ReadUploadData(MemoryReader& reader, const std::function<void(int)>& step) {
    m_bDataFile = false;
    m_RecordSize = kShortDescriptor;
    // m_Read holds the reader by reference, so records can be converted only while that reader
    // exists.
    m_Read = [&reader](std::uint8_t* out, std::size_t n) { reader.ReadImageBlock(out, n); };
    const unsigned count = reader.ReadImageByte();
    if (count > kSlots)
        throw CKorvex_Error(3);  // the image is damaged: more records than the table holds
    // The header goes into the image at the offset where ReadDataFile finds its count. The count
    // byte and the two words below are consumed from the stream, so their order matters.
    cvPutLe16(m_Image.data() + kCountAt, count);
    cvPutLe16(m_Image.data() + 4268, reader.ReadImageWord());
    cvPutLe16(m_Image.data() + 4270, reader.ReadImageWord());
    cvPutLe16(m_Image.data() + 4272, 2);
    cvPutLe16(m_Image.data() + 4276, 0);
    std::vector<KorvexDescriptor> table;
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t b[18] = {};
        b[0] = reader.ReadImageByte();
        // The first byte decides the length: 18 bytes in the long form, 10 in the short. Parse
        // ignores the tail of a long one, but it must still be read to reach the next descriptor.
        reader.ReadImageBlock(b + 1, (b[0] & kLongDescriptorFlag) ? 17 : 9);
        table.push_back(KorvexDescriptor::Parse(b));
    }
    // Twelve records are announced as -12, followed by twelve calls with 1.
    if (step)
        step(-static_cast<int>(count));
    // Starts only after the whole table is read, because the first record's data comes after the
    // last descriptor.
    for (const KorvexDescriptor& d : table) {
        ConvertRecord(d);
        if (step)
            step(1);
    }
    m_Run.Op_CompileAll_C();
}

void KorvexConverter::ReadDataFile(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    // Makes decodingFor treat temperatures the way data files store them, not as upload voltages.
    m_bDataFile = true;
    std::size_t pos = 0;
    // The reader works on this call's local position, so m_Read is usable only until ReadDataFile
    // returns.
    m_Read = [&bytes, &pos](std::uint8_t* out, std::size_t n) {
        // pos moves forward only after this check, so it never passes the end and the subtraction
        // can't wrap.
        if (bytes.size() - pos < n)
            throw CArchiveIoError("the data file ends early");
        std::memcpy(out, bytes.data() + pos, n);
        pos += n;
    };
    std::uint8_t version = 0;
    m_Read(&version, 1);
    if (version != 1 && version != 2)
        throw CRtIoError(60, nullptr, name);
    m_Read(m_Image.data(), kImage);
    // The notes are only loaded here; turning them into pages is left to a call of
    // ConvertNotesPages.
    if (version == 2)
        m_Read(m_Notes.data(), kNotes);
    const unsigned count = cvLe16(m_Image.data() + kCountAt);
    if (count > kSlots)
        throw CRtIoError(60, nullptr, name);  // a damaged file: more records than the table holds
    const std::size_t descriptors = pos;
    std::vector<KorvexDescriptor> table;
    m_RecordSize = kShortDescriptor;
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t b[kLongDescriptor] = {};
        m_Read(b, m_RecordSize);
        // The size test lets this restart happen only once. If the third short descriptor starts
        // with 64, reading goes back to the table's start and all descriptors are read again at 26
        // bytes.
        if (b[0] >= 20 && m_RecordSize == kShortDescriptor) {
            // Files with long records: read the table again with 26-byte descriptors.
            pos = descriptors;
            m_RecordSize = kLongDescriptor;
            table.clear();
            // The loop's increment wraps this to 0, so the second pass starts at the first
            // descriptor.
            i = static_cast<unsigned>(-1);
            continue;
        }
        table.push_back(KorvexDescriptor::Parse(b));
    }
    // Has to precede the records, which need the channels and the temperature note it sets.
    DefineChannelsFromImage();
    for (const KorvexDescriptor& d : table)
        ConvertRecord(d);
    m_Run.Op_CompileAll_C();
}

// ---- records ----

void KorvexConverter::ConvertRecord(const KorvexDescriptor& d) {
    // Types 38 to 63 also go this way and are refused by convertChannel with error 61.
    if (d.type < kTextPair)
        convertChannel(d);
    else if (d.type == kTextPair || d.type == kTextList)
        convertText(d);
    else if (d.type == kTimeEvents)
        convertTimeEvents(d);
    else
        throw CKorvex_Error(4);
}

namespace {

// How a channel's samples are stored in a record: the bytes of one element and the reading of
// one element into its value (little-endian elements), or the three-byte pulse records of an
// RPM channel.
struct ElementDecoding {
    // Cases that set no element size read single bytes.
    std::size_t element = 1;
    // Left empty for pulse records, so rpmPulses must be tested before this is called.
    std::function<float(const std::uint8_t*)> value;
    bool rpmPulses = false;
};

// The decoding of a data type and subtype; some types bring their own scaling into s.
ElementDecoding decodingFor(int type, int subtype, bool wide, bool dataFile, Scaling& s) {
    ElementDecoding out;
    auto u8 = [](const std::uint8_t* p) { return static_cast<double>(p[0]); };
    auto u16 = [](const std::uint8_t* p) { return static_cast<double>(cvLe16(p)); };
    auto s16 = [](const std::uint8_t* p) { return static_cast<double>(static_cast<std::int16_t>(cvLe16(p))); };
    auto u32 = [](const std::uint8_t* p) { return static_cast<double>(cvLe32(p)); };
    auto s32 = [](const std::uint8_t* p) { return static_cast<double>(static_cast<std::int32_t>(cvLe32(p))); };
    // The returned reader keeps copies of the factor and offset, so changing s later doesn't
    // affect it.
    auto scale = [](auto read, double factor, double offset = 0.0) {
        return [read, factor, offset](const std::uint8_t* p) { return static_cast<float>(read(p) * factor + offset); };
    };
    switch (type) {
    case 1:
        // Only nonzero subtypes become pulse records, which matters because convertRpmPulses
        // divides by the subtype.
        if (subtype == 0) {
            out.element = 2;
            out.value = scale(u16, 1.0);
        } else {
            out.element = 3;
            out.rpmPulses = true;
        }
        break;
    case 3:
        if (subtype == 16) {
            out.element = 2;
            // Long-descriptor files use the full 16-bit range: 16384 gives 2.5 V there, and 512
            // gives 2.5 V in the others.
            out.value = scale(s16, wide ? 5.0 / 32768 : 5.0 / 1024);
        } else {
            out.value = scale(u8, 5.0 / 256);
        }
        break;
    case 4:
        if (!dataFile) {
            out.value = scale(u8, 5.0 / 256);
        } else if (subtype == 0) {
            // Without a scaling of its own the byte is converted here, 255 giving 2018 + 32 =
            // 2050. Otherwise the raw byte is kept and the channel's points convert it.
            out.value = scale(u8, s.isIdentity() ? 2018.0 / 255 : 1.0, s.isIdentity() ? 32.0 : 0.0);
        } else if (subtype >= 1 && subtype <= 3) {
            // For subtype 1 a byte of 51 gives 51 * 500 / 255 + 32 = 132 degrees.
            const double span = subtype == 1 ? 500.0 : subtype == 2 ? 250.0 : 1800.0;
            out.value = scale(u8, span / 255, 32);
            s.identity();
        } else if (subtype == 4) {
            out.element = 2;
            out.value = scale(s16, 5.0 / 32768);
        } else if (subtype == 16) {
            out.element = 2;
            out.value = scale(s16, wide ? 0.1 : 1.0);
            s.identity();
        } else {
            out.value = scale(u8, 2018.0 / 255, 32);
            s.identity();
        }
        break;
    case 6:
    case 18:
    case 19:
    case 34:
        out.element = 2;
        out.value = scale(u16, 1.0);
        break;
    case 12:
        out.element = subtype == 16 ? 2 : 1;
        if (subtype == 16)
            out.value = scale(u16, 1.0);
        else
            out.value = scale(u8, 1.0);
        break;
    case 16:
        out.element = 2;
        if (!wide) {
            // An input point in2 of 5 makes 16384 read 2.5, leaving the channel's own points to
            // turn that into its unit.
            out.value = scale(s16, s.in2 / 32768);
        } else if (subtype == 0 || subtype == 1 || subtype == 2) {
            // The counts are kept as tenths and the scaling multiplies by 0.1, so 725 is shown as
            // 72.5.
            out.value = scale(s16, 1.0);
            s.in1 = s.out1 = 0;
            s.in2 = 1;
            s.out2 = 0.1;
            s.low = -100;
            s.high = subtype == 0 ? 1500 : 500;
            s.unit = "degF";
            s.format = "%5.1lf";
        } else if (subtype == 3) {
            out.value = scale(s16, 5.0 / 32768);
            s.identity();
            s.low = 0;
            s.high = 5;
            s.unit.assign(1, 'V');  // g++ 12 warns falsely of an overlap on a one-character literal
            s.format = "%5.2lf";
        } else if (subtype == 4) {
            // Only the voltage is computed here; the channel keeps the scaling from its
            // definition.
            out.value = scale(s16, 5.0 / 32768);
        } else {
            throw CRtIoError(62, nullptr, "VOLT16 Vantrel subtype");
        }
        break;
    case 17:
    case 36:
        out.element = 4;
        out.value = scale(u32, 1.0);
        break;
    case 20:
    case 21:
        out.element = 2;
        out.value = scale(s16, 5.0 / 32768);
        break;
    case 32:
    case 33:
        out.value = scale(u8, 1.0);
        break;
    case 35:
        out.element = 2;
        out.value = scale(s16, 1.0);
        break;
    case 37:
        out.element = 4;
        out.value = scale(s32, 1.0);
        break;
    default:
        throw CRtIoError(62, nullptr, "Korvex data type");
    }

    return out;
}

// An RPM channel's pulse records: the pulse counts go to the first free COUNT channel, the
// decoded speeds are answered. Without a rate (no timer) nothing is computed.
std::vector<float> convertRpmPulses(CRt& run, const std::vector<std::uint8_t>& raw, std::size_t n,
                                    const std::string& timer, int rate, int subtype) {
    // The COUNT channel is optional: without a free one the pulse counts are dropped and the
    // speeds are still decoded.
    const int counts = firstFreeChannel(run, "COUNT");
    if (counts >= 0) {
        CRtIo* c = run.Channel(counts);
        // The texts are copied before Op_SetAt replaces the definition, and the channel is looked
        // up again by index afterwards, so nothing relies on the old pointer.
        const std::string type = c->Channel_Type(), name = c->Channel_Name(), definition = c->Channel_Definition();
        run.Op_SetAt(counts, type.c_str(), name.c_str(), definition.c_str(), "0.0", timer.c_str(), 0,
                     timer.empty() ? 0 : 1, 0.0);
        run.Op_CompileAll_AB();
        if (!timer.empty()) {
            std::vector<float> pulses(n);
            for (std::size_t k = 0; k < n; ++k)
                pulses[k] = raw[3 * k];
            run.Channel(counts)->Buf_SetData(std::move(pulses));
        }
    }
    if (timer.empty())
        return {};
    std::vector<VantrelRpmSample> samples(n);
    // The time count is stored high byte first, unlike the little-endian elements of decodingFor:
    // 01 F4 is 500 counts, or 500 microseconds.
    for (std::size_t k = 0; k < n; ++k)
        samples[k] = {raw[3 * k], static_cast<std::uint16_t>(raw[3 * k + 1] << 8 | raw[3 * k + 2])};
    // A timer exists only for a rate of at least 1, so 1.0 / rate can't divide by zero.
    return VantrelDecodeRpm(samples, 1.0 / rate, kCartridgeUnit, 2.0 / subtype);
}

// The channel is redefined at its place with the scaling the record gives it, and takes the
// values when it has a timer.
void redefineChannel(CRt& run, int index, const Scaling& s, const std::string& timer, std::vector<float> values) {
    CRtIo* channel = run.Channel(index);
    const std::string type = channel->Channel_Type(), name = channel->Channel_Name();
    std::string definition = channel->Channel_Definition();
    // Everything from the old scaling on is cut off and the new one appended, which keeps the text
    // before it. A definition without a scaling is kept whole and extended.
    const std::size_t open = scalingStart(definition);
    definition = open == std::string::npos ? definition : definition.substr(0, open);
    definition += CRtScaling{s.in1, s.out1, s.in2, s.out2}.TextWithUnit(" ", s.low, s.high, s.format, s.unit);
    run.Op_SetAt(index, type.c_str(), name.c_str(), definition.c_str(), "0.0", timer.c_str(), 0, timer.empty() ? 0 : 1,
                 0.0);
    run.Op_CompileAll_AB();
    if (!timer.empty())
        run.Channel(index)->Buf_SetData(std::move(values));
}

} // namespace

void KorvexConverter::convertChannel(const KorvexDescriptor& d) {
    if (d.type >= 38)
        throw CRtIoError(61, nullptr, "Type outside supported range");
    const char* typeName = KorvexDataTypeName(d.type);
    // The channel must be found before the data is read; a record with no free channel of its type
    // ends the conversion with error 61.
    const int index = firstFreeChannel(m_Run, typeName);
    if (index < 0)
        throw CRtIoError(61, nullptr, typeName);
    Scaling s = scalingOf(*m_Run.Channel(index));
    std::string timer;
    // A rate of 50 asks for "Timer_50sps" with a step of 0.02 s, so records of equal rate ask for
    // the same timer name.
    if (d.rate >= 1) {
        char name[48];
        std::snprintf(name, sizeof name, "Timer_%dsps", d.rate);
        timer = m_Run.GetAllocate_Timer("BogoTimer", name, 1.0 / d.rate);
    }
    const bool wide = m_RecordSize == kLongDescriptor;
    int subtype = d.subtype;
    // The image's default points for subtype 3 already turn bytes into degrees, so the byte must
    // stay raw: 255 stays 255 and (0,32) to (255,1832) shows it as 1832.
    if (d.type == 4 && m_bTempNote && !wide)
        subtype = 0;

    const ElementDecoding decoding = decodingFor(d.type, subtype, wide, m_bDataFile, s);
    // Read even when there is no timer and the values are dropped, because the next record's data
    // follows directly.
    const std::vector<std::uint8_t> raw = readRaw(d.count, decoding.element);
    const std::size_t n = raw.size() / decoding.element;
    std::vector<float> values;
    if (decoding.rpmPulses) {
        values = convertRpmPulses(m_Run, raw, n, timer, d.rate, subtype);
    } else if (!timer.empty()) {
        values.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            values[k] = decoding.value(raw.data() + decoding.element * k);
    }
    redefineChannel(m_Run, index, s, timer, std::move(values));
}

void KorvexConverter::convertTimeEvents(const KorvexDescriptor& d) {
    // The run must already hold a TMEVENT channel; none is created here.
    const int index = m_Run.Channel_TypeID("TMEVENT", 0);
    if (index < 0)
        throw CRtIoError(61, nullptr, "TMEVENT");
    // Event times count in samples of the record's rate: without a rate they mean nothing.
    if (d.rate < 1)
        throw CRtIoError(62, nullptr, "TMEVENT rate");
    const std::vector<std::uint8_t> raw = readRaw(d.count, 5);
    CRtIo* channel = m_Run.Channel(index);
    const std::string type = channel->Channel_Type(), name = channel->Channel_Name(),
                      definition = channel->Channel_Definition();
    m_Run.Op_SetAt(index, type.c_str(), name.c_str(), definition.c_str(), "", "", 0, 0, 0.0);
    m_Run.Op_CompileAll_AB();
    auto* events = dynamic_cast<CRtAux_TimeEvent*>(m_Run.Channel(index));
    if (events == nullptr)
        throw CRtIoError(61, nullptr, "TMEVENT");
    // Each time-event record replaces the events already in the channel.
    events->EV_RemoveAll();
    // Each event is an id byte and a 32-bit counter, high byte first. At a rate of 100 the bytes
    // 02 00 00 01 F4 insert event 2 at 500 / 100 = 5.0 s. Entries with id 255 are skipped.
    for (std::size_t k = 0; k + 5 <= raw.size(); k += 5) {
        if (raw[k] == 255)
            continue;
        const std::uint32_t counter = static_cast<std::uint32_t>(raw[k + 1]) << 24 | raw[k + 2] << 16 |
                                      raw[k + 3] << 8 | raw[k + 4];
        events->EV_Insert(counter / static_cast<double>(d.rate), raw[k]);
    }
}

void KorvexConverter::convertText(const KorvexDescriptor& d) {
    // Read before the check for pages, so that a converter without pages still moves past the text
    // to the next record.
    const std::vector<std::uint8_t> raw = readRaw(d.count, 1);
    std::string text(raw.begin(), raw.end());
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    if (m_pPages == nullptr)
        return;
    if (d.type == kTextPair) {
        const std::size_t feed = text.find('\n');
        // The key ends at the first line feed and later ones stay in the value. Without a line
        // feed the whole text is the key and the value is empty.
        const std::string key = text.substr(0, feed);
        const std::string value = feed == std::string::npos ? std::string() : text.substr(feed + 1);
        m_pPages->FormOut_Set(key.c_str(), value.c_str());
        return;
    }
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The <= lets a text that ends in a line feed yield one last empty line, which the loop below
    // drops.
    while (from <= text.size()) {
        const std::size_t feed = text.find('\n', from);
        lines.push_back(text.substr(from, feed == std::string::npos ? std::string::npos : feed - from));
        if (feed == std::string::npos)
            break;
        from = feed + 1;
    }
    // The first line is the key stem and the second a prefix for every value, so a shorter text
    // sets nothing.
    if (lines.size() < 2)
        return;
    // "Car\nNo. \nA\nB\n" sets Car000 to "No. A" and Car001 to "No. B". An empty line inside the
    // list still uses up its number.
    for (std::size_t k = 2; k < lines.size(); ++k) {
        if (k + 1 == lines.size() && lines[k].empty())
            break;  // the text's last line feed ends the list
        char key[256];
        std::snprintf(key, sizeof key, "%s%03zu", lines[0].c_str(), k - 2);
        m_pPages->FormOut_Set(key, (lines[1] + lines[k]).c_str());
    }
}

} // namespace KorvexChart
