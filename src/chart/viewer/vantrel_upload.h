#pragma once
// The Vantrel loggers' uploads and the Vantrel logger's configuration block. Both loggers keep
// a run as one memory image that opens with a 512-byte configuration block (words most
// significant byte first, byte 511 the 8-bit sum of bytes 0 to 510):
//
//   0 + 15r   RPM entry r (0..4): name[9], word (bit 0 Is_Event, bits 1-6 Pulses, bits 7-12
//             Unit_Smooth), Numerator, Denominator (0 read as 1)
//   126 + 19a analog entry a (0..15): name[9], unused, flags (bits 0-4 Type, 5 Gain5,
//             6 Gain100), Cal10, Numerator, Denominator, Zero (signed)
//   509, 510  0xCD when written here
//
// The Vantrel logger then holds 232-byte blocks, one a second (ten fast samples of five RPM
// counts, events and two fast analogs; fourteen slow analogs; the block time); the high-speed
// logger 32-byte records at 250 a second, its times and analogs least significant byte first.
// The block defines the run document's "VantrelBuffer" channels, which the image then fills.
//
// [x] the uploads (ESC, 3 s, XModem), the channels they define and every channel's decoding
// [x] the configuration block read ('Q', acknowledgement, 512 bytes) and written ('R', bytes at
//     5 ms, verify, then "C9\r" twice); a bad check byte repeats until it is right or cancelled
// [x] a high-speed image without one whole record after its block is refused as holding no
//     recorded data (code 67), as the Vantrel logger's is
// [x] a run that ends in samples without pulses takes 0 as the end value of that last gap
//
// Failures: CSerial_Error from the link, CProgressError on cancel, CRtIoError 61 for a channel
// missing at decoding, 67 for an image without recorded data.

#include "chart/viewer/logger_link.h"

#include <cstdint>
#include <string>
#include <vector>

class CRt;
class CRtIo;

namespace KorvexChart {

// The acknowledgement the Vantrel logger sends once it takes a command.
inline constexpr const char* kVantrelAcknowledgement = "READY";

// The configuration block's fields, in the machine's byte order.
struct VantrelConfiguration {
    enum : std::size_t { kSize = 512, kRpm = 5, kAnalog = 16, kNameBytes = 9 };
    struct Rpm {
        bool used = true;  // false: the entry stays 0 in a built block
        std::string name;
        int isEvent = 0;
        int pulses = 0;
        int unitSmooth = 0;
        unsigned numerator = 0;
        unsigned denominator = 1;
    };
    struct Analog {
        bool used = true;
        std::string name;
        int type = 0;
        int gain5 = 0;
        int gain100 = 0;
        int cal10 = 0;
        int numerator = 0;
        int denominator = 1;
        int zero = 0;
    };
    Rpm rpm[kRpm];
    Analog analog[kAnalog];

    // Reads the first kSize bytes (a zero Denominator becomes 1).
    static VantrelConfiguration Parse(const std::uint8_t* block);
    // The block with 0xCD in bytes 509 and 510 and its check byte.
    std::vector<std::uint8_t> Build() const;
};

// The channel type and instance of analog entry a: TEMP 0-4, CJ 0, TEMP 5-9, CJ 1, ANALOG 0-3;
// the high-speed logger's entries are ANALOG 0-7.
void VantrelAnalogRole(unsigned entry, bool fast, const char*& type, unsigned& instance);

// One fast sample of one RPM channel: the pulse count and the stored time word.
struct VantrelRpmSample {
    std::uint8_t count = 0;
    std::uint16_t stored = 0xFFFF;  // 0xFFFF minus the time from the last pulse, in units
};

// An RPM channel's values: T the sample period (s), unit the time count (s), factor the pulse
// factor F. Gaps without pulses are bridged on a straight line, or 0 when longer than 5 s.
std::vector<float> VantrelDecodeRpm(const std::vector<VantrelRpmSample>& samples, double period, double unit,
                                    double factor);

class VantrelUpload {
public:
    enum : std::size_t { kConfig = VantrelConfiguration::kSize, kBlock = 232, kRecord = 32 };
    static constexpr double kSlowFactor = 0.00015300814;  // V per count of a plain analog
    static constexpr double kLongGap = 5.0;               // s: a longer gap without pulses reads 0

    VantrelUpload(LoggerLink& link, CRt& run) : m_Link(link), m_Run(run) {}

    // The uploads (port at 19200 baud for the Vantrel logger, 38400 for the high-speed one).
    void ReadVantrel();
    void ReadVantrelFast();
    // The Vantrel logger's configuration block alone.
    void ReadConfiguration();
    void WriteConfiguration();

    // Channels from the block, then their samples from the image.
    void InterpretConfiguration(const std::uint8_t* block);
    void InterpretConfigurationFast(const std::uint8_t* block);
    void ConvertVantrel(const std::vector<std::uint8_t>& image);
    void ConvertVantrelFast(const std::vector<std::uint8_t>& image);
    // The block the run document's channels describe.
    std::vector<std::uint8_t> BuildConfiguration() const;

    CRtIo* DefineChannel(const char* type, unsigned instance, const std::string& name, const std::string& timer,
                         const std::string& definition);

private:
    void handshake();
    const std::vector<std::uint8_t>& receiveFile(std::size_t least);
    void defineRpm(const VantrelConfiguration& config, const std::string& timer);
    void fill(const char* type, unsigned instance, std::vector<float> values);

    LoggerLink& m_Link;
    CRt& m_Run;
};

} // namespace KorvexChart
