/*
 * Receives a recording that the user plays back on the device and turns it into channel data of
 * the run document. Both uploads take the same path: start() does the handshake and fills
 * m_Config, receive() collects numbered blocks in the link's buffer, and a conversion picks one
 * word per block for each channel. The conversions read m_Config for the analog scaling, so it
 * must be filled before they run. Failures leave as exceptions, and the destructor lowers the
 * control lines on that way out too.
 */
#include "chart/viewer/playback_upload.h"

#include "chart/rundoc/rt.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/rundoc/rt_scaling.h"

#include <cmath>
#include <cstdio>

namespace KorvexChart {

namespace {

constexpr std::uint8_t kSignal = '\\';
constexpr std::uint8_t kSync = '!';
constexpr std::uint8_t kAck = 0x40;
constexpr std::uint8_t kAgain = '?';
constexpr unsigned kEndMark = 0x5C5C;
constexpr std::uint8_t kCheckBias = 0x68;
constexpr int kSignalTries = 10;
constexpr double kPeriodTolerance = 1e-10;  // s

// The cast to 16 bits brings in the sign: FF FE is 0xFFFE and reads as -2.
int wordAt(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] << 8 | p[1]); }

// Callers pass the low two bits of a configuration word, so places is 0 to 3 and the result 1 to
// 0.001.
double tenth(int places) {
    double f = 1.0;
    for (int k = 0; k < places; ++k)
        f *= 0.1;
    return f;
}

// A count times factor is the sensor input; the line through (in1, out1) and (in2, out2) turns
// that into the shown unit. With code 4, 512 counts give 2.5 V, and (2.5 - 1) * 60 / 4 = 22.5 PSI.
// low and high are the range written into the channel definition.
struct AnalogCode {
    double factor, in1, out1, in2, out2, low, high;
    const char* format;
    const char* unit;
};

// Codes 1 to 8 but 6 (custom): factor, points, range, format and unit.
const AnalogCode kCodes[9] = {
    {},
    {5.0 / 1024, 0, 0, 5, 5, 0, 5, "%6.3lf", "V"},
    {1, 0, 0, 1, 1, 0, 500, "%6.0lf", "degF"},
    {1, 0, 0, 1, 1, 0, 500, "%6.0lf", "degF"},
    {5.0 / 1024, 1, 0, 5, 60, 0, 60, "%6.2lf", "PSI"},
    {5.0 / 1024, 1, 0, 5, 200, 0, 200, "%6.1lf", "PSI"},
    {},
    {5.0 / 1024, 0, -2.5, 5, 2.5, -2.5, 2.5, "%6.3lf", "G"},
    {PlaybackUpload::kCode8Factor, 0, 0, 55, 40, 0, 60, "%6.2lf", "PSI"},
};

} // namespace

// Runs after an exception as well, so the link must outlive this object.
PlaybackUpload::~PlaybackUpload() { m_Link.Port().SetControlLines(false); }

// The NUL adds no text; it gives the progress stream a chance to stop the upload while a loop
// waits for the device.
void PlaybackUpload::cancelPoint() { m_Link.Progress() << '\0' << std::flush; }

void PlaybackUpload::start(bool replay) {
    std::ostream& progress = m_Link.Progress();
    LinkPort& port = m_Link.Port();
    progress << "Preparing to receive data\n" << std::flush;
    port.SetControlLines(true);
    if (replay) {
        progress << "!!! Press and hold REPLAY on your TORLEX\n" << std::flush;
        // Bytes other than the signal are ignored here, with no limit on their number.
        do
            cancelPoint();
        while (port.ReadByte() != kSignal);
    } else {
        progress << "!!! Press PLAYBK PLAY on your QUILDAR\n" << std::flush;
        bool signalled = false;
        // The playback logger gets ten reads to signal, and a read that brings nothing counts as
        // one; after that error 10 is raised.
        for (int i = 0; i < kSignalTries && !signalled; ++i) {
            cancelPoint();
            signalled = port.ReadByteOrNone() == kSignal;
        }
        if (!signalled)
            throw CSerial_Error(10, port.Name());
    }
    progress << "Synchronizing\n" << std::flush;
    // The device may go on repeating its signal before the sync byte; a byte that is neither is a
    // protocol error.
    for (;;) {
        cancelPoint();
        const std::uint8_t b = port.ReadByte();
        if (b == kSync)
            break;
        if (b != kSignal)
            throw CSerial_Error(6, port.Name());
    }
    port.WriteByte(kAck);
    progress << "Reading Configuration\n" << std::flush;
    // Repeats until a configuration block passes. The eight bytes ahead of the block are read and
    // dropped on each round, as the device sends them again with it.
    for (;;) {
        port.ReadByte();  // 0x40, not checked
        for (int i = 0; i < 6; ++i)
            port.ReadByte();
        port.ReadByte();
        for (std::uint8_t& b : m_Config)
            b = port.ReadByte();
        // The subtraction wraps at 8 bits: a sum of 0x10 gives 0x10 - 0x68 = 0xA8. Byte 125 holds
        // the check itself and is left out of the sum.
        const std::uint8_t check = static_cast<std::uint8_t>(ByteSum8(m_Config.data(), 125) - kCheckBias);
        if (m_Config[126] == 'A' && m_Config[127] == 'W' && m_Config[125] == check)
            break;
        port.WriteByte(kAgain);
    }
    if (!replay)
        m_Link.Pause(300);
    port.WriteByte(kAck);
    progress << "Reading Data\n" << std::flush;
    // Emptied only after the configuration is accepted, so that block 0 lands at offset 0, which
    // the conversions count on.
    m_Link.Buffer().Clear();
    m_Blocks = 0;
}

void PlaybackUpload::receive(bool replay) {
    std::ostream& progress = m_Link.Progress();
    LinkPort& port = m_Link.Port();
    std::uint8_t block[kBlock];
    for (;;) {
        // The playback logger sends no end mark, so its upload ends by count, before another read
        // could wait for a block that never comes.
        if (!replay && m_Blocks == kPlaybackBlocks)
            return;
        const unsigned high = port.ReadByte();
        const unsigned number = high << 8 | port.ReadByte();
        // The mark stands where a block number would, so it has to be tested before the number is
        // compared.
        if (replay && number == kEndMark)
            return;
        progress << "Reading Block " << m_Blocks << "\n" << std::flush;
        if (number != m_Blocks)
            throw CSerial_Error(6, port.Name());
        for (std::uint8_t& b : block)
            b = port.ReadByte();
        const std::uint8_t check = port.ReadByte();
        // A bad block is not stored and m_Blocks stays, so the device must send the same number
        // again. Only a good block is acknowledged and kept.
        if (check != ByteSum8(block, kBlock)) {
            port.WriteByte(kAgain);
            continue;
        }
        port.WriteByte(kAck);
        // Whole blocks only are appended, without number and check byte, which keeps block i at
        // offset 22 * i.
        std::copy(block, block + kBlock, m_Link.Buffer().Append(kBlock));
        ++m_Blocks;
    }
}

void PlaybackUpload::fill(const char* type, unsigned instance, std::vector<float> values) {
    // A missing channel stops the conversion with error 61 and text such as "RPM:1"; channels
    // filled before it keep their new data.
    const int index = m_Run.Channel_TypeID(type, static_cast<int>(instance));
    if (index < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%s:%u", type, instance);
        throw CRtIoError(61, nullptr, text);
    }
    m_Run.Channel(index)->Buf_SetData(std::move(values));
}

void PlaybackUpload::ReadReplay() {
    start(true);
    receive(true);
    ConvertReplay(m_Link.Buffer().m_Data);
}

void PlaybackUpload::ReadPlayback() {
    start(false);
    receive(false);
    ConvertPlayback(m_Link.Buffer().m_Data);
}

void PlaybackUpload::ConvertReplay(const std::vector<std::uint8_t>& blocks) {
    std::ostream& progress = m_Link.Progress();
    const std::size_t n = blocks.size() / kBlock;
    // Takes word w of each block as one channel's samples. TEMP 0 is word 3, so its sample from
    // block 2 lies at 22 * 2 + 6 = byte 50.
    auto words = [&](int w, double factor) {
        std::vector<float> values(n);
        for (std::size_t i = 0; i < n; ++i)
            values[i] = static_cast<float>(wordAt(blocks.data() + kBlock * i + 2 * w) * factor);
        return values;
    };
    for (unsigned r = 0; r < 3; ++r) {
        progress << "Converting RPM " << r << "\n" << std::flush;
        fill("RPM", r, words(static_cast<int>(r), 1.0));
    }
    for (unsigned t = 0; t < 4; ++t) {
        progress << "Converting TEMP " << t << "\n" << std::flush;
        fill("TEMP", t, words(3 + static_cast<int>(t), 1.0));
    }
    progress << "Converting ANALOG \n" << std::flush;
    // The low two bits of this configuration word give the decimal places: with 2, a word of 1234
    // becomes 12.34.
    const unsigned m = static_cast<unsigned>(m_Config[66] << 8 | m_Config[67]);
    fill("ANALOG", 0, words(7, tenth(static_cast<int>(m & 3))));
}

void PlaybackUpload::ConvertPlayback(const std::vector<std::uint8_t>& blocks) {
    std::ostream& progress = m_Link.Progress();
    const std::size_t available = blocks.size() / kBlock;
    // The first five blocks are skipped and at most 5950 taken: 5956 blocks give 5950 samples, 100
    // give 95, and five or fewer give none. The test before the subtraction keeps the unsigned
    // difference from wrapping.
    const std::size_t n = available > kFirstConverted ? std::min<std::size_t>(available - kFirstConverted, kConverted) : 0;
    auto words = [&](int w, double factor) {
        std::vector<float> values(n);
        for (std::size_t i = 0; i < n; ++i)
            values[i] = static_cast<float>(wordAt(blocks.data() + kBlock * (kFirstConverted + i) + 2 * w) * factor);
        return values;
    };
    // Every channel samples at the logger's rate.
    auto checked = [&](const char* type, unsigned instance) {
        // The configuration must hold the channel with the logger's own period; otherwise samples
        // would be placed at wrong times, so error 68 refuses it.
        const int index = m_Run.Channel_TypeID(type, static_cast<int>(instance));
        if (index < 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%s:%u", type, instance);
            throw CRtIoError(61, nullptr, text);
        }
        CRtIo* channel = m_Run.Channel(index);
        if (std::fabs(channel->Channel_Period() - kPlaybackPeriod) > kPeriodTolerance)
            throw CRtIoError(68, channel, channel->Channel_Name());
        return index;
    };
    for (unsigned r = 0; r < 3; ++r) {
        progress << "Converting RPM " << r << "\n" << std::flush;
        m_Run.Channel(checked("RPM", r))->Buf_SetData(words(static_cast<int>(r), 1.0));
    }
    for (unsigned t = 0; t < 4; ++t) {
        progress << "Converting TEMP " << t << "\n" << std::flush;
        m_Run.Channel(checked("TEMP", t))->Buf_SetData(words(3 + static_cast<int>(t), 1.0));
    }
    for (unsigned a = 0; a < 4; ++a) {
        progress << "Converting ANALOG " << a << "\n" << std::flush;
        const int index = checked("ANALOG", a);
        const int code = m_Config[62 + a];
        // Codes outside the table leave the channel's definition and data alone, though the
        // channel still had to pass the check above.
        if (code == 0 || code >= 9)
            continue;
        // A copy, since code 6 builds its own entry and the table is shared.
        AnalogCode c = kCodes[code];
        char format[16];
        if (code == 6) {
            // Each custom sensor has four bytes: m holds the full-scale value above its two bits
            // of decimal places, l the count at which the sensor reads zero. For m = 201 (50, one
            // place) and l = 512, zero is 2.5 V and span 512 * 50 * 0.001 * 0.1 = 2.56.
            const int m = static_cast<std::int16_t>(m_Config[66 + 4 * a] << 8 | m_Config[67 + 4 * a]);
            const int l = m_Config[68 + 4 * a] << 8 | m_Config[69 + 4 * a];
            const double zero = l * 5.0 / 1024;
            const double span = (1024 - l) * (m >> 2) * 0.001 * tenth(m & 3);
            std::snprintf(format, sizeof format, "%%6.%dlf", m & 3);
            // The low end is the same line carried down to 0 V: -2.5 * 2.56 / 2.5 = -2.56 in that
            // example. c.format points into the local array, so c must not be used beyond this
            // round of the loop.
            c = {5.0 / 1024, zero, 0, 5, span, -zero * span / (5 - zero), span, format, "cust"};
        }
        CRtIo* channel = m_Run.Channel(index);
        // Type, name and timer are copied out because Op_SetAt redefines this channel; afterwards
        // it is looked up again by index instead of through the old pointer.
        const std::string type = channel->Channel_Type(), name = channel->Channel_Name(), timer = channel->Channel_Timer();
        const std::string definition =
            "ScaledBuffer: " + CRtScaling{c.in1, c.out1, c.in2, c.out2}.TextWithUnit(" ", c.low, c.high, c.format, c.unit);
        m_Run.Op_SetAt(index, type.c_str(), name.c_str(), definition.c_str(), "0.0", timer.c_str(), 0, 1, 0.0);
        m_Run.Op_CompileAll_AB();
        // The data goes in after the recompile and holds sensor input, not the shown unit; the
        // ScaledBuffer definition does that last step.
        m_Run.Channel(index)->Buf_SetData(words(7 + static_cast<int>(a), c.factor));
    }
}

} // namespace KorvexChart
