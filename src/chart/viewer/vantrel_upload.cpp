#include "chart/viewer/vantrel_upload.h"

#include "chart/rundoc/parm_list.h"
#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace KorvexChart {

namespace {

constexpr double kSlowPeriod = 1.0;         // s: slow analogs and the block time
constexpr double kFastPeriod = 0.1;         // s: RPM, events and fast analogs of the Vantrel logger
constexpr double kHighSpeedPeriod = 0.004;  // s: every channel of the high-speed logger
constexpr double kSlowUnit = 2e-6;          // s per time count of the Vantrel logger
constexpr double kHighSpeedUnit = 1e-6;     // s per time count of the high-speed logger
constexpr double kTemperatureFactor = 0.1;  // degF per count of the thermocouple and CJ entries
constexpr std::size_t kRpmName = 15;        // bytes per RPM entry
constexpr std::size_t kAnalogBase = 126;
constexpr std::size_t kAnalogEntry = 19;
constexpr std::uint8_t kEsc = 0x1B;

constexpr const char* kRpmParms = "Smooth,Unit_Smooth,Is_Event,Pulses,Numerator,Denominator";
constexpr const char* kAnalogParms = "Smooth,Type,Gain5,Gain100,Cal10,Numerator,Denominator,Zero";
constexpr const char* kRpmSuffix = "(0=>0,1=>1)[(0,10000),%-5.0lf,RPM]";
constexpr const char* kTempSuffix = "(0=>0,1=>1)[(0,2000),%-5.2lf,degF]";
constexpr const char* kVoltSuffix = "(0=>0,1=>1)[(0,5),%-5.2lf,V]";
constexpr const char* kCountSuffix = "(0=>0,1=>1)[(0,10),%-5.0lf,]";

unsigned be16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }
unsigned le16(const std::uint8_t* p) { return static_cast<unsigned>(p[1] << 8 | p[0]); }
int sbe16(const std::uint8_t* p) { return static_cast<std::int16_t>(be16(p)); }
int sle16(const std::uint8_t* p) { return static_cast<std::int16_t>(le16(p)); }
void putBe16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

std::string entryName(const std::uint8_t* p) {
    std::size_t n = 0;
    while (n < VantrelConfiguration::kNameBytes - 1 && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void putName(std::uint8_t* p, const std::string& name) {
    std::memcpy(p, name.data(), std::min<std::size_t>(name.size(), VantrelConfiguration::kNameBytes - 1));
    p[VantrelConfiguration::kNameBytes - 1] = 0;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The parameters of an existing channel's definition go into parms and its text from the first
// '(' on is the scaling suffix kept; a channel not yet defined gets the fallback suffix.
std::string takeOver(const CRt& run, const char* type, unsigned instance, CParmList& parms, const std::string& fallback) {
    const int index = run.Channel_TypeID(type, static_cast<int>(instance));
    if (index < 0)
        return fallback;
    const std::string definition = run.Channel(index)->Channel_DefSansDriver();
    const std::size_t open = definition.find('(');
    parms.ParmsIn(definition.substr(0, open).c_str(), '(');
    return open == std::string::npos ? fallback : definition.substr(open);
}

// A parameter's value, or the default when the definition leaves it out.
int valueOr(const CParmList& parms, const char* name, int def) {
    const char* text = parms.Get_String(name, "");
    return *text != '\0' ? std::atoi(text) : def;
}

// The pulse factor F of an RPM entry.
double pulseFactor(const VantrelConfiguration::Rpm& e) {
    const double h = e.pulses != 0 ? 1.0 / e.pulses : 2.0;
    return h * e.numerator / (e.denominator != 0 ? e.denominator : 1);
}

} // namespace

// ---- the configuration block ----

VantrelConfiguration VantrelConfiguration::Parse(const std::uint8_t* block) {
    VantrelConfiguration c;
    for (std::size_t r = 0; r < kRpm; ++r) {
        const std::uint8_t* p = block + kRpmName * r;
        Rpm& e = c.rpm[r];
        e.name = entryName(p);
        const unsigned word = be16(p + 9);
        e.isEvent = static_cast<int>(word & 1);
        e.pulses = static_cast<int>(word >> 1 & 0x3F);
        e.unitSmooth = static_cast<int>(word >> 7 & 0x3F);
        e.numerator = be16(p + 11);
        e.denominator = be16(p + 13) != 0 ? be16(p + 13) : 1;
    }
    for (std::size_t a = 0; a < kAnalog; ++a) {
        const std::uint8_t* p = block + kAnalogBase + kAnalogEntry * a;
        Analog& e = c.analog[a];
        e.name = entryName(p);
        e.type = p[10] & 0x1F;
        e.gain5 = p[10] >> 5 & 1;
        e.gain100 = p[10] >> 6 & 1;
        e.cal10 = sbe16(p + 11);
        e.numerator = sbe16(p + 13);
        e.denominator = sbe16(p + 15) != 0 ? sbe16(p + 15) : 1;
        e.zero = sbe16(p + 17);
    }
    return c;
}

std::vector<std::uint8_t> VantrelConfiguration::Build() const {
    std::vector<std::uint8_t> block(kSize, 0);
    for (std::size_t r = 0; r < kRpm; ++r) {
        std::uint8_t* p = block.data() + kRpmName * r;
        const Rpm& e = rpm[r];
        if (!e.used)
            continue;
        putName(p, e.name);
        putBe16(p + 9, (e.isEvent & 1) | (e.pulses & 0x3F) << 1 | (e.unitSmooth & 0x3F) << 7);
        putBe16(p + 11, e.numerator);
        putBe16(p + 13, e.denominator);
    }
    for (std::size_t a = 0; a < kAnalog; ++a) {
        std::uint8_t* p = block.data() + kAnalogBase + kAnalogEntry * a;
        const Analog& e = analog[a];
        if (!e.used)
            continue;
        putName(p, e.name);
        p[10] = static_cast<std::uint8_t>((e.type & 0x1F) | (e.gain5 & 1) << 5 | (e.gain100 & 1) << 6);
        putBe16(p + 11, static_cast<unsigned>(e.cal10));
        putBe16(p + 13, static_cast<unsigned>(e.numerator));
        putBe16(p + 15, static_cast<unsigned>(e.denominator));
        putBe16(p + 17, static_cast<unsigned>(e.zero));
    }
    block[509] = 0xCD;
    block[510] = 0xCD;
    block[511] = static_cast<std::uint8_t>(ByteSum8(block.data(), kSize - 1));
    return block;
}

void VantrelAnalogRole(unsigned entry, bool fast, const char*& type, unsigned& instance) {
    if (fast || entry >= 12) {
        type = "ANALOG";
        instance = fast ? entry : entry - 12;
    } else if (entry == 5 || entry == 11) {
        type = "CJ";
        instance = entry == 5 ? 0 : 1;
    } else {
        type = "TEMP";
        instance = entry < 5 ? entry : entry - 1;
    }
}

// ---- RPM decoding ----

std::vector<float> VantrelDecodeRpm(const std::vector<VantrelRpmSample>& s, double period, double unit, double factor) {
    const std::size_t n = s.size();
    std::vector<float> values(n, 0.0f);
    // The time from the last pulse of one sample carries into the next sample's interval.
    auto gapOf = [&](std::size_t k) {
        const double g = (0xFFFF - s[k].stored) * unit;
        return g > period / s[k].count ? 0.0 : g;
    };
    double r = 0.0;
    std::size_t i = 0;
    while (i < n) {
        if (s[i].count > 0) {
            const double g = gapOf(i);
            values[i] = static_cast<float>(60.0 * s[i].count * factor / (period - g + r));
            r = g;
            ++i;
            continue;
        }
        // A gap from i to the next sample j with pulses.
        const double p = i > 0 ? values[i - 1] : 0.0;
        std::size_t j = i;
        r += period;
        while (j + 1 < n && s[j + 1].count == 0) {
            ++j;
            r += period;
        }
        double end = 0.0;
        bool longGap = true;
        double g = 0.0;
        if (j + 1 < n) {
            ++j;
            g = gapOf(j);
            end = 60.0 * factor / (period - g + r);
            longGap = static_cast<double>(j - i + 1) * period > VantrelUpload::kLongGap;
        }
        const double steps = static_cast<double>(j - i + 1);
        values[i] = static_cast<float>(p + (end - p) / steps);
        for (std::size_t k = i + 1; k <= j; ++k)
            values[k] = longGap ? 0.0f : static_cast<float>(p + (end - p) * static_cast<double>(k - i + 1) / steps);
        r = g;
        i = j + 1;
    }
    return values;
}

// ---- channels ----

CRtIo* VantrelUpload::DefineChannel(const char* type, unsigned instance, const std::string& name,
                                    const std::string& timer, const std::string& definition) {
    std::string display = trimmed(name.substr(0, 8));
    if (display.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, "%s_%u", type, instance);
        display = text;
    }
    const int index = m_Run.Channel_TypeID(type, static_cast<int>(instance));
    for (int other = m_Run.Channel_ID(display.c_str()); other >= 0 && other != index;
         other = m_Run.Channel_ID(display.c_str()))
        display += "a";
    std::string arguments = "0.0";
    std::string text = "VantrelBuffer: " + definition;
    std::string channelTimer = timer;
    int hardware = 1;
    if (std::strcmp(type, "DATE") == 0) {
        arguments.clear();
        text = "UnixTime: " + definition;
    } else if (std::strcmp(type, "TIME") == 0) {
        arguments = "Date";
        text = "Calculation: " + definition;
        channelTimer.clear();
        hardware = 0;
    }
    if (index < 0)
        m_Run.Op_Add(type, display.c_str(), text.c_str(), arguments.c_str(), channelTimer.c_str(), 0, hardware, 0.0);
    else
        m_Run.Op_SetAt(index, type, display.c_str(), text.c_str(), arguments.c_str(), channelTimer.c_str(), 0, hardware,
                       0.0);
    m_Run.Op_CompileAll_AB();
    return m_Run.Channel(m_Run.Channel_ID(display.c_str()));
}

void VantrelUpload::defineRpm(const VantrelConfiguration& config, const std::string& timer) {
    for (unsigned r = 0; r < VantrelConfiguration::kRpm; ++r) {
        const VantrelConfiguration::Rpm& e = config.rpm[r];
        CParmList parms;
        parms.Init(kRpmParms);
        const std::string suffix = takeOver(m_Run, "RPM", r, parms, kRpmSuffix);
        parms.Set_Int("Unit_Smooth", e.unitSmooth);
        parms.Set_Int("Is_Event", e.isEvent);
        parms.Set_Int("Pulses", e.pulses);
        parms.Set_Int("Numerator", static_cast<int>(e.numerator));
        parms.Set_Int("Denominator", static_cast<int>(e.denominator));
        std::string definition;
        parms.ParmsOut(definition);
        DefineChannel("RPM", r, e.name, timer, definition + " " + suffix);
    }
}

namespace {

std::string analogDefinition(const CRt& run, const VantrelConfiguration::Analog& e, const char* type,
                             unsigned instance, bool scaledSuffix) {
    CParmList parms;
    parms.Init(kAnalogParms);
    std::string fallback = std::strcmp(type, "ANALOG") == 0 ? kVoltSuffix : kTempSuffix;
    if (scaledSuffix) {
        char text[96];
        const long top = (32767L - e.zero) * e.numerator / (e.denominator != 0 ? e.denominator : 1);
        std::snprintf(text, sizeof text, "(0=>0,1=>1)[(0,%ld),%%-5.0lf,Sc]", top);
        fallback = text;
    }
    const std::string suffix = takeOver(run, type, instance, parms, fallback);
    parms.Set_Int("Type", e.type);
    parms.Set_Int("Gain5", e.gain5);
    parms.Set_Int("Gain100", e.gain100);
    parms.Set_Int("Cal10", e.cal10);
    parms.Set_Int("Numerator", e.numerator);
    parms.Set_Int("Denominator", e.denominator);
    parms.Set_Int("Zero", e.zero);
    std::string definition;
    parms.ParmsOut(definition);
    return definition + suffix;
}

} // namespace

void VantrelUpload::InterpretConfiguration(const std::uint8_t* block) {
    const VantrelConfiguration config = VantrelConfiguration::Parse(block);
    const std::string slow = m_Run.GetAllocate_Timer("BogoTimer", "Timer_1sps", kSlowPeriod);
    const std::string fast = m_Run.GetAllocate_Timer("BogoTimer", "Timer_10sps", kFastPeriod);
    DefineChannel("VANTRELREALTIME", 0, "Status", fast, kCountSuffix);
    defineRpm(config, fast);
    for (unsigned a = 0; a < VantrelConfiguration::kAnalog; ++a) {
        const char* type = nullptr;
        unsigned instance = 0;
        VantrelAnalogRole(a, false, type, instance);
        const VantrelConfiguration::Analog& e = config.analog[a];
        const bool scaled = std::strcmp(type, "ANALOG") == 0 && e.type == 4;
        DefineChannel(type, instance, e.name, a < 14 ? slow : fast, analogDefinition(m_Run, e, type, instance, scaled));
    }
    DefineChannel("EVENTS", 0, "Events", fast, kCountSuffix);
    DefineChannel("DATE", 0, "Date", slow, "[(0,10000),%_d, ]");
    DefineChannel("TIME", 0, "Time", "", "[(0,10000),%_t, ]");
}

void VantrelUpload::InterpretConfigurationFast(const std::uint8_t* block) {
    const VantrelConfiguration config = VantrelConfiguration::Parse(block);
    const std::string timer = m_Run.GetAllocate_Timer("BogoTimer", "Timer_250sps", kHighSpeedPeriod);
    defineRpm(config, timer);
    for (unsigned a = 0; a < 8; ++a)
        DefineChannel("ANALOG", a, config.analog[a].name, timer,
                      analogDefinition(m_Run, config.analog[a], "ANALOG", a, true));
    DefineChannel("EVENTS", 0, "Events", timer, kCountSuffix);
}

void VantrelUpload::fill(const char* type, unsigned instance, std::vector<float> values) {
    const int index = m_Run.Channel_TypeID(type, static_cast<int>(instance));
    if (index < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%s:%u", type, instance);
        throw CRtIoError(61, nullptr, text);
    }
    m_Run.Channel(index)->Buf_SetData(std::move(values));
}

// ---- decoding the images ----

void VantrelUpload::ConvertVantrel(const std::vector<std::uint8_t>& image) {
    if (image.size() < kConfig + kBlock)
        throw CRtIoError(67, nullptr, "");
    std::ostream& progress = m_Link.Progress();
    const VantrelConfiguration config = VantrelConfiguration::Parse(image.data());
    const std::size_t blocks = (image.size() - kConfig) / kBlock;
    auto block = [&](std::size_t b) { return image.data() + kConfig + kBlock * b; };

    progress << "Interpretting RPMs\n" << std::flush;
    for (unsigned r = 0; r < VantrelConfiguration::kRpm; ++r) {
        std::vector<VantrelRpmSample> samples;
        samples.reserve(blocks * 10);
        for (std::size_t b = 0; b < blocks; ++b)
            for (std::size_t s = 0; s < 10; ++s) {
                const std::uint8_t* p = block(b) + 20 * s + 3 * r;
                samples.push_back({p[0], static_cast<std::uint16_t>(be16(p + 1))});
            }
        fill("RPM", r, VantrelDecodeRpm(samples, kFastPeriod, kSlowUnit, pulseFactor(config.rpm[r])));
    }

    progress << "Interpretting Events\n" << std::flush;
    std::vector<float> events;
    for (std::size_t b = 0; b < blocks; ++b)
        for (std::size_t s = 0; s < 10; ++s)
            events.push_back(block(b)[20 * s + 15]);
    fill("EVENTS", 0, std::move(events));

    progress << "Interpretting Slow Analogs\n" << std::flush;
    for (unsigned a = 0; a < 14; ++a) {
        const VantrelConfiguration::Analog& e = config.analog[a];
        double factor = kTemperatureFactor;
        double offset = 0.0;
        if (a >= 12) {
            const bool scaled = e.type == 4;
            factor = scaled ? static_cast<double>(e.numerator) / e.denominator : kSlowFactor;
            offset = scaled ? e.zero : 0.0;
        }
        const unsigned coldJunction = a < 5 ? 5 : 11;
        std::vector<float> values;
        for (std::size_t b = 0; b < blocks; ++b) {
            const double raw = sbe16(block(b) + 200 + 2 * a);
            values.push_back(static_cast<float>(
                e.type != 0 ? (raw - offset) * factor : (raw + sbe16(block(b) + 200 + 2 * coldJunction)) * factor));
        }
        const char* type = nullptr;
        unsigned instance = 0;
        VantrelAnalogRole(a, false, type, instance);
        fill(type, instance, std::move(values));
    }

    progress << "Interpretting Fast Analogs\n" << std::flush;
    for (unsigned f = 0; f < 2; ++f) {
        const VantrelConfiguration::Analog& e = config.analog[14 + f];
        std::vector<float> values;
        for (std::size_t b = 0; b < blocks; ++b)
            for (std::size_t s = 0; s < 10; ++s) {
                const int raw = sbe16(block(b) + 20 * s + 16 + 2 * f);
                values.push_back(e.type == 4 ? static_cast<float>(static_cast<double>(raw - e.zero) * e.numerator /
                                                                  e.denominator)
                                             : static_cast<float>(raw) * static_cast<float>(kSlowFactor));
            }
        fill("ANALOG", 2 + f, std::move(values));
    }

    progress << "Interpretting Time\n" << std::flush;
    std::vector<float> dates;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* p = block(b) + 228;
        std::uint32_t seconds = static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        if (seconds & 0x80000000u)
            seconds = 0;
        dates.push_back(std::bit_cast<float>(seconds));
    }
    fill("DATE", 0, std::move(dates));
}

void VantrelUpload::ConvertVantrelFast(const std::vector<std::uint8_t>& image) {
    if (image.size() < kConfig + kRecord)
        throw CRtIoError(67, nullptr, "");
    std::ostream& progress = m_Link.Progress();
    const VantrelConfiguration config = VantrelConfiguration::Parse(image.data());
    const std::size_t records = (image.size() - kConfig) / kRecord;
    auto record = [&](std::size_t i) { return image.data() + kConfig + kRecord * i; };

    progress << "Interpretting RPMs\n" << std::flush;
    for (unsigned r = 0; r < VantrelConfiguration::kRpm; ++r) {
        std::vector<VantrelRpmSample> samples;
        samples.reserve(records);
        for (std::size_t i = 0; i < records; ++i) {
            const std::uint8_t* p = record(i) + 3 * r;
            samples.push_back({p[0], static_cast<std::uint16_t>(le16(p + 1))});
        }
        fill("RPM", r, VantrelDecodeRpm(samples, kHighSpeedPeriod, kHighSpeedUnit, pulseFactor(config.rpm[r])));
    }
    progress << "Interpretting Events\n" << std::flush;
    std::vector<float> events;
    for (std::size_t i = 0; i < records; ++i)
        events.push_back(record(i)[15]);
    fill("EVENTS", 0, std::move(events));
    progress << "Interpretting Analogs\n" << std::flush;
    for (unsigned a = 0; a < 8; ++a) {
        const VantrelConfiguration::Analog& e = config.analog[a];
        std::vector<float> values;
        for (std::size_t i = 0; i < records; ++i)
            values.push_back(static_cast<float>(static_cast<double>(sle16(record(i) + 16 + 2 * a) - e.zero) *
                                                e.numerator / e.denominator));
        fill("ANALOG", a, std::move(values));
    }
}

// ---- the exchanges ----

// Wakes the logger and takes its file over XModem; a file shorter than `least` bytes cannot hold
// a configuration and one record, so it is refused.
const std::vector<std::uint8_t>& VantrelUpload::receiveFile(std::size_t least) {
    m_Link.Progress() << "Reading XModem File\n" << std::flush;
    m_Link.Port().WriteByte(kEsc);
    m_Link.Pause(3000);
    ByteBuffer& buffer = m_Link.Buffer();
    buffer.Clear();
    m_Link.ReceiveXModem(buffer);
    if (buffer.Count() < least)
        throw CRtIoError(67, nullptr, "");
    return buffer.m_Data;
}

void VantrelUpload::ReadVantrel() {
    const std::vector<std::uint8_t>& image = receiveFile(kConfig + kBlock);
    InterpretConfiguration(image.data());
    ConvertVantrel(image);
    m_Run.Op_CompileAll_C();
}

void VantrelUpload::ReadVantrelFast() {
    const std::vector<std::uint8_t>& image = receiveFile(kConfig + kRecord);
    InterpretConfigurationFast(image.data());
    ConvertVantrelFast(image);
    m_Run.Op_CompileAll_C();
}

// Asks until the logger acknowledges; each try shows, so a silent logger can be cancelled.
void VantrelUpload::handshake() {
    do {
        m_Link.Progress() << "Retry\n" << std::flush;
        m_Link.Port().WriteByte('Q');
    } while (m_Link.WaitForString(kVantrelAcknowledgement, 2000) == 0);
}

void VantrelUpload::ReadConfiguration() {
    std::ostream& progress = m_Link.Progress();
    std::vector<std::uint8_t> block(kConfig);
    for (;;) {
        progress << "Requesting Configuration\n" << std::flush;
        handshake();
        progress << "Reading Conf Block\n" << std::flush;
        for (std::uint8_t& b : block)
            b = m_Link.Port().ReadByte();
        if (ByteSum8(block.data(), kConfig - 1) == block[kConfig - 1])
            break;
        progress << "Bad CSUM\n" << std::flush;
    }
    m_Link.Buffer().Clear();
    std::copy(block.begin(), block.end(), m_Link.Buffer().Append(kConfig));
    progress << "Interpreting Configuration\n" << std::flush;
    InterpretConfiguration(block.data());
    progress << "==== DONE ====\n" << std::flush;
    m_Run.Op_CompileAll_C();
}

std::vector<std::uint8_t> VantrelUpload::BuildConfiguration() const {
    VantrelConfiguration config;
    for (auto& e : config.rpm)
        e.used = false;
    for (auto& e : config.analog)
        e.used = false;
    // Entries stop at the first channel missing, the rest of the block staying 0.
    for (unsigned r = 0; r < VantrelConfiguration::kRpm; ++r) {
        const int index = m_Run.Channel_TypeID("RPM", static_cast<int>(r));
        if (index < 0)
            break;
        CParmList parms;
        parms.Init(kRpmParms);
        takeOver(m_Run, "RPM", r, parms, "");
        VantrelConfiguration::Rpm& e = config.rpm[r];
        e.used = true;
        e.name = m_Run.Channel(index)->Channel_Name().substr(0, 8);
        e.unitSmooth = valueOr(parms, "Unit_Smooth", 0);
        e.isEvent = valueOr(parms, "Is_Event", 0);
        e.pulses = valueOr(parms, "Pulses", 1);
        e.numerator = static_cast<unsigned>(valueOr(parms, "Numerator", 1));
        e.denominator = static_cast<unsigned>(valueOr(parms, "Denominator", 1));
    }
    for (unsigned a = 0; a < VantrelConfiguration::kAnalog; ++a) {
        const char* type = nullptr;
        unsigned instance = 0;
        VantrelAnalogRole(a, false, type, instance);
        const int index = m_Run.Channel_TypeID(type, static_cast<int>(instance));
        if (index < 0)
            break;
        CParmList parms;
        parms.Init(kAnalogParms);
        takeOver(m_Run, type, instance, parms, "");
        VantrelConfiguration::Analog& e = config.analog[a];
        e.used = true;
        e.name = m_Run.Channel(index)->Channel_Name().substr(0, 8);
        e.type = valueOr(parms, "Type", 0);
        e.gain5 = valueOr(parms, "Gain5", 0);
        e.gain100 = valueOr(parms, "Gain100", 0);
        e.cal10 = valueOr(parms, "Cal10", 0);
        e.numerator = valueOr(parms, "Numerator", 1);
        e.denominator = valueOr(parms, "Denominator", 1);
        e.zero = valueOr(parms, "Zero", 0);
    }
    return config.Build();
}

void VantrelUpload::WriteConfiguration() {
    std::ostream& progress = m_Link.Progress();
    progress << "Building Configuration\n" << std::flush;
    const std::vector<std::uint8_t> block = BuildConfiguration();
    progress << "Sending Request\n" << std::flush;
    std::vector<std::uint8_t> back(kConfig);
    for (;;) {
        m_Link.Port().WriteByte('R');
        progress << "Writing Conf Block\n" << std::flush;
        for (std::uint8_t b : block) {
            m_Link.Pause(5);
            m_Link.Port().WriteByte(b);
        }
        for (int n = 0; n < 5; ++n) {
            progress << "Pausing " << n << "[s]\n" << std::flush;
            m_Link.Pause(1000);
        }
        handshake();
        progress << "Verify Conf Block\n" << std::flush;
        for (std::uint8_t& b : back)
            b = m_Link.Port().ReadByte();
        if (back == block && ByteSum8(back.data(), kConfig - 1) == back[kConfig - 1])
            break;
        progress << "Bad CSUM\n" << std::flush;
    }
    // The logger takes the new block as its configuration.
    for (int k = 0; k < 2; ++k) {
        m_Link.Pause(1000);
        m_Link.Port().WriteByte('C');
        m_Link.Pause(1000);
        m_Link.Port().WriteByte('9');
        m_Link.Port().WriteByte(0x0D);
    }
    progress << "==== DONE ====\n" << std::flush;
}

} // namespace KorvexChart
