/*
 * Builds the logger's configuration frames from the run's channels and the page values, and sends
 * them in a fixed order. Send drives the download: start command, channel records by type, gauge
 * displays, dash sets, system settings, optional CAN gauges, then store and end. The frame
 * builders fill zero-initialised arrays, so bytes they do not assign go out as 0. Failures leave
 * as exceptions from whichever step meets them; the steps after it, including store and end, are
 * then not sent.
 */
#include "chart/viewer/config_sender.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_io.h"
#include "chart/tagpages/tag_compiler.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace KorvexChart {

namespace {

// The explicit sizeof is needed because a string_view made from the pointer alone would end at the
// first NUL. It also counts the literal's own final NUL, which becomes the empty string that ends
// the list. The literal is split before each code because "\0" followed directly by a digit such
// as 1 would be read as one octal escape. Both copies of the text must change together.
constexpr std::string_view kTypeList("18\0HWRPM\0" "19\0HWSECRPM\0" "20\0HWVOLTAGE\0" "21\0HWTEMP\0" "250\0HWSYS\0"
                                     "251\0HWCLUTCH\0",
                                     sizeof("18\0HWRPM\0" "19\0HWSECRPM\0" "20\0HWVOLTAGE\0" "21\0HWTEMP\0" "250\0HWSYS\0"
                                            "251\0HWCLUTCH\0"));
// Built like the type list. Codes need not be in order, since the lookup goes by name; "Disabled"
// must stay, as ChannelRecord uses it for channels that are not hardware buffers.
constexpr std::string_view kSubTypeList("0\0Disabled\0" "10\0Enabled\0" "1\0Reference Input\0" "2\0RPM Input\0"
                                        "3\0Pulse Count\0" "4\0Totalizer\0" "5\0Interval Timer\0" "7\0Event Marker\0"
                                        "6\0Ignition Timing\0" "8\0Reserved\0",
                                        sizeof("0\0Disabled\0" "10\0Enabled\0" "1\0Reference Input\0" "2\0RPM Input\0"
                                               "3\0Pulse Count\0" "4\0Totalizer\0" "5\0Interval Timer\0"
                                               "7\0Event Marker\0" "6\0Ignition Timing\0" "8\0Reserved\0"));

// One row per channel type that is sent: its progress position and text, the bus ID of instance 0,
// and a factor applied to the channel's gain.
struct SentType {
    const char* type;
    int position;
    const char* line;
    unsigned baseId;
    double scale;
};
const SentType kSentTypes[] = {
    {"HWRPM", 100, "Sending RPMs", 1600, 1.0},
    {"HWSECRPM", 200, "Sending HW Sec. RPMs", 1620, 1.0},
    {"HWVOLTAGE", 300, "Sending Voltages", 1800, 5.0 / 1024},
    {"HWTEMP", 400, "Sending Temps", 1792, 5.0 / 1024},
};
constexpr int kInstanceBits = 16;  // the logger's instance mask is 16 bits wide
constexpr double kMinPeriod = 1e-6;  // s

// Keeps the low 16 bits, least significant byte first; a negative value goes out in two's
// complement, so -2 becomes FE FF.
void le16(std::uint8_t* p, long v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void be16(std::uint8_t* p, long v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
void le32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Pads with zeros and cuts text that is too long. Text that fills the width has no terminating
// NUL.
void copyText(std::uint8_t* p, std::size_t width, const std::string& text) {
    std::memset(p, 0, width);
    std::memcpy(p, text.data(), std::min(width, text.size()));
}
double power10(int d) {
    double f = 1.0;
    for (int k = 0; k < d; ++k)
        f *= 10.0;
    return f;
}

} // namespace

ConfigSender::ConfigSender(LoggerLink& link, CRt& run, CTagCompiler& pages, CDialogOwner* owner)
    : m_Link(link), m_Run(run), m_Pages(pages), m_pOwner(owner), m_Types(kTypeList), m_SubTypes(kSubTypeList) {}

// Takes the second number of a format with width and places, led by % or !: "%8.3lf" gives 3. The
// count of 2 is reached before the trailing letters are compared, so "%8.3f" gives 3 as well.
int ConfigSender::DecimalPlaces(const std::string& format) {
    int width = 0;
    int places = 0;
    if (std::sscanf(format.c_str(), "%%%d.%dlf", &width, &places) == 2 ||
        std::sscanf(format.c_str(), "!%d.%dlf", &width, &places) == 2)
        return places;
    return 2;
}

// For commands that are a single byte without a frame: exactly one answer byte is read, and
// anything but ACK ends the download with code 6.
void ConfigSender::writeExpect(std::uint8_t command) {
    m_Link.Port().WriteByte(command);
    if (m_Link.Port().ReadByte() != LoggerLink::ACK)
        throw CSerial_Error(6, m_Link.Port().Name());
}

// Channels that are not a CRtAux_ScaledBuffer get defaults through the null hw pointer: sub type
// "Disabled", empty tag, 4 pulses, edge 'R', no reference. Bytes 42, 43 and 46 to 57 stay 0.
std::array<std::uint8_t, ConfigSender::kRecord> ConfigSender::ChannelRecord(CRtIo& channel, int instance,
                                                                            unsigned baseId, double scale) {
    std::array<std::uint8_t, kRecord> r{};
    const auto* hw = dynamic_cast<const CRtAux_ScaledBuffer*>(&channel);
    const std::string subType = hw ? hw->m_sSubType : "Disabled";
    const int subCode = m_SubTypes.Lookup(subType, -1);
    // Unlike the channel type below, which falls back to 0, an unknown sub type stops the download
    // before this channel's frame is sent.
    if (subCode < 0)
        throw CSerial_Error(9, "Hardware Sub Type", subType);
    r[0] = static_cast<std::uint8_t>(m_Types.Lookup(channel.Channel_Type(), 0));
    r[1] = static_cast<std::uint8_t>(instance);
    copyText(r.data() + 2, 15, channel.Channel_Name());
    copyText(r.data() + 17, 5, hw ? hw->m_sChannelTag : "");
    copyText(r.data() + 22, 4, channel.Channel_Unit());
    r[26] = static_cast<std::uint8_t>(subCode);
    const int d = DecimalPlaces(channel.Channel_CFormat());
    r[27] = static_cast<std::uint8_t>(d);
    const double period = channel.Channel_IS_Timed() ? channel.Channel_Period() : 0.0;
    // The period becomes a whole rate per second: 0.25 s gives 4.
    le16(r.data() + 28, period < kMinPeriod ? 0 : static_cast<long>(1.0 / period));
    r[30] = hw && hw->m_OddFire ? 1 : 0;
    r[31] = static_cast<std::uint8_t>(hw ? hw->m_PulsesPerRev : 4);
    const bool onBus = !(hw && hw->m_sBusID == "Do Not Send");
    // The ID is the type's base plus the instance: base 1600 and instance 2 give 1602, sent as 42
    // 06. "Do Not Send" makes it 0.
    le16(r.data() + 32, onBus ? static_cast<long>(baseId) + instance : 0);
    const auto* scaled = dynamic_cast<const CRtIoScaled*>(&channel);
    const double slope = scaled ? scaled->m_Gain : 1.0;
    const double offset = scaled ? scaled->m_Offset : 0.0;
    const double factor = power10(d);
    // The offset is sent as an integer in units of the last displayed decimal place: 1.25 with one
    // place gives 12, the rest being cut toward zero.
    le16(r.data() + 34, static_cast<long>(std::trunc(offset * factor)));
    // The slope is fixed point with 16 fraction bits, scaled by the same power of ten as the
    // offset. Gain 1 with scale 5.0 / 1024 and two places gives 0.0048828125 * 100 * 65536 =
    // 32000. The step through int64 matters for negative slopes, because converting a negative
    // double straight to unsigned is undefined.
    le32(r.data() + 36, static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(slope * scale * factor * 65536.0))));
    const char edge = hw ? hw->m_EdgeType : 'R';
    r[40] = edge == 'F' ? 0 : edge == 'R' ? 1 : 2;
    // An empty reference name and a name the run does not know both end as 0 in byte 41.
    const int ref = hw && !hw->m_sRefChannel.empty() ? m_Run.Channel_ID(hw->m_sRefChannel.c_str()) : -1;
    r[41] = static_cast<std::uint8_t>(ref >= 0 ? m_Run.Channel_TypeID(ref) : 0);
    // Instance 3 sets bit 3, so the word is 8.
    le16(r.data() + 44, instance >= 0 && instance < kInstanceBits ? 1L << instance : 0);
    return r;
}

// Instances are asked for from 0 upward until the run returns a negative index, so the first gap
// in the numbering ends the type. A type without channels sends nothing.
void ConfigSender::sendType(const char* type, unsigned baseId, double scale) {
    if (m_Types.Lookup(type, -1) < 0)
        throw CSerial_Error(9, "Hardware Channel Type", type);
    for (int instance = 0;; ++instance) {
        const int index = m_Run.Channel_TypeID(type, instance);
        if (index < 0)
            return;
        CRtIo& channel = *m_Run.Channel(index);
        const auto record = ChannelRecord(channel, instance, baseId, scale);
        m_Link.SendFrame(kChannel, record.data(), record.size());
        char line[128];
        // Shows the bus ID read back from the finished record, in hex: bytes 42 06 print as 642.
        // Long channel names are cut to fit the buffer.
        std::snprintf(line, sizeof line, "    Sent %s %x", channel.Channel_Name().c_str(), record[32] | record[33] << 8);
        m_Progress.StepIt(line);
    }
}

// Splits a value such as "HWTEMP:3" into code 21 and instance 3. Both outputs are cleared first,
// so an absent or malformed value leaves 0 and 0 and returns an empty string, while a well-formed
// value with an unknown type throws code 9.
std::string ConfigSender::reference(const char* key, std::uint8_t& code, std::uint8_t& instance) {
    char type[52] = {};
    int number = 0;
    const char* value = m_Pages.FormOut_Get(key);
    code = 0;
    instance = 0;
    // The width 51 leaves room for the NUL in type[52].
    if (value == nullptr || std::sscanf(value, "%51[^:]:%d", type, &number) != 2)
        return std::string();
    const int found = m_Types.Lookup(type, -1);
    if (found < 0)
        throw CSerial_Error(9, "Hardware Channel Type", type);
    code = static_cast<std::uint8_t>(found);
    instance = static_cast<std::uint8_t>(number);
    return type;
}

// Packs eight consecutive page values into one byte, the value at first going to bit 0. With only
// the values at first and first + 3 nonzero, the result is 0x09.
int ConfigSender::bits(const char* prefix, int number, const char* suffix, int first) {
    int set = 0;
    for (int i = 0; i < 8; ++i)
        if (m_Pages.FormOut_PrmGetInt(prefix, number, suffix, first + i) != 0)
            set |= 1 << i;
    return set;
}

// Page keys count gauges from 1, the frame from 0. The text, instance and bit set are handed back
// just for the progress line.
std::array<std::uint8_t, ConfigSender::kGauge> ConfigSender::GaugeFrame(int n, std::string& text, int& instance,
                                                                        int& bitSet) {
    std::array<std::uint8_t, kGauge> f{};
    const std::string key = "_GAUGE_DISPLAY_" + std::to_string(n + 1);
    std::uint8_t code = 0, inst = 0;
    text = reference(key.c_str(), code, inst);
    f[1] = static_cast<std::uint8_t>(n);
    f[2] = code;
    f[3] = inst;
    f[4] = 1;
    bitSet = bits("_GAUGE_DISPLAY_", n + 1, "_B_", 0);
    f[5] = static_cast<std::uint8_t>(bitSet);
    instance = inst;
    return f;
}

std::array<std::uint8_t, ConfigSender::kDashSet> ConfigSender::DashFrame(int n, std::string& tach, int& instance) {
    std::array<std::uint8_t, kDashSet> f{};
    const std::string set = "_DASH_SET" + std::to_string(n + 1);
    f[1] = static_cast<std::uint8_t>(n);
    for (int i = 1; i <= 9; ++i) {
        // Each display takes four bytes: code, instance, the F value and a 0. Display 1 starts at
        // byte 2 and display 9 at byte 34, which ends right before the tach code at 38.
        std::uint8_t* p = f.data() + 2 + 4 * (i - 1);
        reference((set + "_DISPLAY_" + std::to_string(i)).c_str(), p[0], p[1]);
        p[2] = static_cast<std::uint8_t>(m_Pages.FormOut_PrmGetInt("_DASH_SET", n + 1, "_DISPLAY_F_", i) & 0xFF);
    }
    std::uint8_t inst = 0;
    tach = reference((set + "_TACH").c_str(), f[38], inst);
    f[39] = inst;
    instance = inst;
    le16(f.data() + 40, m_Pages.FormOut_GetInt((set + "_TACH_MIN").c_str(), 0));
    le16(f.data() + 42, m_Pages.FormOut_GetInt((set + "_TACH_MAX").c_str(), 0));
    // Forty-eight flags in six bytes: byte 48 holds flags 0 to 7, byte 53 holds 40 to 47.
    for (int j = 0; j < 6; ++j)
        f[48 + j] = static_cast<std::uint8_t>(bits("_DASH_SET", n + 1, "_B_", 8 * j));
    return f;
}

std::array<std::uint8_t, ConfigSender::kSystem> ConfigSender::SystemFrame(int& sampleTime, int& startRpm) {
    std::array<std::uint8_t, kSystem> f{};
    // Narrowing to 16 bits here makes the progress line show the number the frame carries: 70000
    // becomes 4464 in both.
    sampleTime = static_cast<std::int16_t>(m_Pages.FormOut_GetInt("_Sample_Time", 100));
    startRpm = static_cast<std::int16_t>(m_Pages.FormOut_GetInt("_Start_Rpm", 1500));
    le16(f.data() + 2, sampleTime);
    le16(f.data() + 4, startRpm);
    const int enable = m_Pages.FormOut_GetInt("_Start_Ovr_En", 0);
    le16(f.data() + 40, enable > 1 ? 1 : enable);
    return f;
}

// Words are most significant byte first, but the serial number goes through le32. The block has
// two parts, each followed by its own CRC, so a changed field must be written before the CRC that
// covers it.
std::array<std::uint8_t, ConfigSender::kCanGauge> ConfigSender::CanGaugeFrame(int g) {
    std::array<std::uint8_t, kCanGauge> f{};
    const int k = g + 1;
    auto uns = [&](const char* prefix) { return m_Pages.FormOut_PrmGetUns(prefix, k, "", -1); };
    auto sgn = [&](const char* prefix) { return m_Pages.FormOut_PrmGetInt(prefix, k, "", -1); };
    // The calibration keys take the point number first and the gauge number last, the other way
    // round from uns and sgn.
    auto cal = [&](const char* prefix, int p) { return m_Pages.FormOut_PrmGetInt(prefix, p, "_", k); };
    f[1] = static_cast<std::uint8_t>(g);
    be16(f.data() + 2, uns("CG_Product_Type_"));
    be16(f.data() + 4, 1);
    le32(f.data() + 6, uns("CG_Serial_Number_"));
    be16(f.data() + 10, uns("CG_Mem_Avail_"));
    f[12] = static_cast<std::uint8_t>(uns("CG_Last_Table_Entry_"));
    // Ten pairs of input and output words fill bytes 13 to 52.
    for (int p = 1; p <= 10; ++p) {
        be16(f.data() + 13 + 4 * (p - 1), cal("CG_Cal_In_", p));
        be16(f.data() + 15 + 4 * (p - 1), cal("CG_Cal_Out_", p));
    }
    be16(f.data() + 53, sgn("CG_Zero_"));
    f[55] = static_cast<std::uint8_t>(uns("CG_Step_Size_"));
    f[56] = static_cast<std::uint8_t>(uns("CG_Overshoot_"));
    f[57] = static_cast<std::uint8_t>(uns("CG_Lead_"));
    // Covers bytes 2 to 57; the gauge number in byte 1 is outside it.
    be16(f.data() + 58, Crc16(f.data() + 2, 56));
    f[60] = static_cast<std::uint8_t>(uns("CG_Bk_Int_"));
    be16(f.data() + 61, uns("CG_Chan_ID_"));
    f[63] = static_cast<std::uint8_t>(uns("CG_Msg_Ave_"));
    const char* tag = m_Pages.FormOut_PrmGet("CG_Chan_Tag_", k, "", -1);
    copyText(f.data() + 64, 4, tag ? std::string(tag).substr(0, 4) : std::string());
    f[68] = static_cast<std::uint8_t>(uns("CG_Alph_Int_"));
    f[69] = static_cast<std::uint8_t>(uns("CG_Dsp_Mode_"));
    f[70] = static_cast<std::uint8_t>(uns("CG_Play_Mode_"));
    be16(f.data() + 71, sgn("CG_Alarm_Hi_"));
    be16(f.data() + 73, sgn("CG_Alarm_Lo_"));
    be16(f.data() + 75, sgn("CG_Sec_Alarm_Hi_"));
    be16(f.data() + 77, sgn("CG_Sec_Alarm_Lo_"));
    const unsigned flash = uns("CG_Alarm_Flash_");
    // Bits 0 to 10 hold the secondary channel ID, 11 alarm on, 12 the lowest flash bit, 13 alpha
    // flash, and 14 and 15 are copied from the flash value in place. ID 0x123 with alarm on 1,
    // flash 0x4001 and alpha flash 0 gives 0x5923.
    const unsigned alarm = (uns("CG_Sec_Chan_ID_") & 0x7FF) | (uns("CG_Alarm_On_") & 1) << 11 | (flash & 1) << 12 |
                           (uns("CG_Alpha_Flash_") & 1) << 13 | (flash & 0xC000);
    be16(f.data() + 79, alarm);
    // Covers bytes 60 to 80, so the alarm word has to be in place already.
    be16(f.data() + 81, Crc16(f.data() + 60, 21));
    return f;
}

void ConfigSender::Send(int withCanGauges) {
    // 1. The progress list, without Cancel.
    m_Progress.Create(m_pOwner);
    m_Progress.NoCancel();
    m_Progress.SetRange(0, 1000);
    m_Progress.SetStep(3);
    // 2. Start, CAN idle.
    m_Progress.SetPos(0, "Initializing, CAN idle");
    writeExpect(kStart);
    // 3. The hardware channels by type.
    for (const SentType& t : kSentTypes) {
        m_Progress.SetPos(t.position, t.line);
        sendType(t.type, t.baseId, t.scale);
    }
    // 4. Gauge displays.
    m_Progress.SetPos(500, "Writing Gauge Config");
    for (int n = 0; n < 8; ++n) {
        std::string text;
        int instance = 0, bitSet = 0;
        const auto f = GaugeFrame(n, text, instance, bitSet);
        m_Link.SendFrame(kGaugeDisplay, f.data(), f.size());
        char line[128];
        std::snprintf(line, sizeof line, "GaugeSet NO=%d, CH=%s:%d, BITS=%02x", n, text.c_str(), instance, bitSet);
        m_Progress.StepIt(line);
    }
    // 5. Dash display sets.
    m_Progress.SetPos(510, "Writing Display Config");
    for (int n = 0; n < 4; ++n) {
        std::string tach;
        int instance = 0;
        const auto f = DashFrame(n, tach, instance);
        m_Link.SendFrame(kDash, f.data(), f.size());
        char line[128];
        std::snprintf(line, sizeof line, "DispSet NO=%d CH=%s:%d", n, tach.c_str(), instance);
        m_Progress.StepIt(line);
    }
    // 6. System settings.
    m_Progress.SetPos(520, "Writing Sys Config");
    int sampleTime = 0, startRpm = 0;
    const auto system = SystemFrame(sampleTime, startRpm);
    m_Link.SendFrame(kSystemCommand, system.data(), system.size());
    char line[64];
    std::snprintf(line, sizeof line, "SysConfig %d %d", sampleTime, startRpm);
    m_Progress.StepIt(line);
    // 7. CAN gauges.
    if (withCanGauges != 0) {
        m_Progress.SetPos(525, "Writing GC Config");
        for (int g = 0; g < 4; ++g) {
            const auto f = CanGaugeFrame(g);
            m_Link.SendFrame(kCanGaugeCommand, f.data(), f.size());
            std::snprintf(line, sizeof line, "GCConfig %d", g + 1);
            m_Progress.StepIt(line);
        }
    }
    // 8. The store: the logger answers ACK when its EEPROM is written.
    m_Progress.SetPos(530, "Writing EEprom");
    // The store takes two ACKs: writeExpect consumes the one that accepts the command, and the
    // loop waits for the one that reports completion.
    writeExpect(kStore);
    bool stored = false;
    for (int i = 0; i < kEepromWaits && !stored; ++i) {
        const int b = m_Link.Port().ReadByteOrNone();
        // A time-out only uses up one of the kEepromWaits rounds and moves the progress; any real
        // byte other than ACK fails at once.
        if (b == LinkPort::kNone) {
            m_Progress.StepIt();
            continue;
        }
        if (b != LoggerLink::ACK)
            throw CSerial_Error(12, m_Link.Port().Name());
        m_Progress.SetPos(1000, "Done");
        stored = true;
    }
    if (!stored)
        throw CSerial_Error(12, m_Link.Port().Name());
    // 9. The end.
    writeExpect(kEnd);
    m_Progress.SetPos(1000, "Done");
}

} // namespace KorvexChart
