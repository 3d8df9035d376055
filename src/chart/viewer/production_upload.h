#pragma once
// The Vantrel production logger's upload: an XModem image of a 128-byte header (byte 15 the
// rate code, period code x 0.025 s) and 10-byte sample records, converted into the
// configuration's RPM 0-1, ANALOG 0-3 and "KVEVENT" 0 channels, which are retimed and filled.
//
// [x] a cancel keeps what arrived; a transfer that breaks off with fewer than 10 records fails
// [x] a transfer that breaks off after 10 records or more is converted, and the user is told
//     "Upload incomplete: n records received" instead of taking the run for complete
// [x] a configuration without one of the channels: CRtIoError 61 "RPM:1" and the like

#include "chart/viewer/logger_link.h"

class CRt;

namespace KorvexChart {

class VantrelProductionUpload {
public:
    enum : std::size_t { kHeader = 128, kRecord = 10, kMinRecords = 10 };
    static constexpr double kRateStep = 0.025;  // seconds per rate code

    VantrelProductionUpload(LoggerLink& link, CRt& run) : m_Link(link), m_Run(run) {}

    // Uploads a run into the run document; returns 1. CSerial_Error for a transfer that broke
    // off too early, CRtIoError for a configuration that lacks a channel.
    int ReadProduction();
    // Converts an image already received (the sample count from its size).
    void Convert(const std::vector<std::uint8_t>& image);
    // True when the last upload broke off and was converted with what arrived.
    bool Incomplete() const { return m_Incomplete; }

    static std::size_t SampleCount(std::size_t imageBytes) {
        return imageBytes > kHeader ? (imageBytes - kHeader) / kRecord : 0;
    }

private:
    void fill(const char* type, unsigned instance, const std::string& timer, const std::vector<std::uint8_t>& image,
              std::size_t n);

    LoggerLink& m_Link;
    CRt& m_Run;
    bool m_Incomplete = false;
};

} // namespace KorvexChart
