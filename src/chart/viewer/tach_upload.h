#pragma once
// The tach recorder's upload: numbered 2048-byte blocks sent over and over without waiting for
// acknowledgements, each taken once in any order and checked by a 16-bit sum, then 10-byte
// sample records turned into two RPM series and four analog series.
//
// [x] frames found after three 0xC8 bytes; more than 6144 rejected bytes before a frame fail
// [x] the bank count from header byte 94 for recordings from 6 August 1999; more than the four
//     banks the 64-block buffer holds fail as "frame out of range" instead of writing past it
// [x] RTS and DTR raised for the transfer and lowered when it ends
// [x] the configuration's RPM 0-1 and ANALOG 0-3 channels redefined as scaled buffers on the
//     rate timer and filled; the unit text from the recorder keeps only characters that cannot
//     end or split the channel definition

#include "chart/viewer/logger_link.h"

#include <array>
#include <string>
#include <vector>

class CRt;

namespace KorvexChart {

struct TachAnalog {
    int m_Decimals = 0;      // 1..4, else 0
    double m_Factor = 1.0;
    std::string m_Format = "%6.0lf";
    bool m_IdentityPoints = false;  // scale word 1 below scale word 2: points (0=>0,1=>1)
    std::string m_Unit;             // the header's unit text, used with identity points
    std::vector<float> m_Values;
};

struct TachData {
    double m_Period = 0.0;  // seconds
    int m_Banks = 1;
    std::array<std::vector<float>, 2> m_Rpm;
    std::array<TachAnalog, 4> m_Analog;
};

class TachUpload {
public:
    enum : std::size_t { kBlock = 2048, kBlocks = 64, kBank = 32768, kRecordsPerBank = 3253, kHeader = 106 };
    enum : int { kMaxRejected = 6144, kMaxBanks = 4 };

    explicit TachUpload(LoggerLink& link) : m_Link(link) {}
    ~TachUpload();

    // Receives a recording and converts it; CSerial_Error on failure.
    TachData ReadTach();

    // The number of banks for a header and date (YYMMDD as ASCII digits).
    static int Banks(const std::uint8_t* header, const std::uint8_t* date);
    // Converts a memory image of `banks` banks with the last frame header.
    static TachData Convert(const std::vector<std::uint8_t>& memory, const std::uint8_t* header, int banks,
                            std::ostream& progress);

    // Redefines the run's RPM r and ANALOG a channels (CRtIoError 61 "RPM:1" when one is
    // missing) on the timer "RateTimer" of the recording's period and hands them the series.
    static void DefineChannels(CRt& run, TachData& data);

private:
    void findFrame(unsigned& block);

    LoggerLink& m_Link;
    bool m_LinesUp = false;
};

} // namespace KorvexChart
