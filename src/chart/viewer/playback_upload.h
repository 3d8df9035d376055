#pragma once
// The playback recorders' uploads: the replay recorder and the Vantrel playback logger send
// their recording when the user starts a playback on the device. Both signal with '\', sync
// with '!', send a 128-byte configuration block (signature "AW" at 126, check byte at 125 =
// 8-bit sum of bytes 0-124 minus 0x68) and then numbered 22-byte blocks, each eleven signed
// words most significant byte first (RPM 0-2, TEMP 0-3, ANALOG 0-3), acknowledged with 0x40 or
// asked again with '?'. The replay recorder ends with the mark 0x5C5C; the playback logger
// sends 5956 blocks, of which blocks 5 to 5954 are converted.
//
// [x] both exchanges and conversions; the configuration's channels must exist (61 "RPM:1")
// [x] the playback logger's channels must sample every 0.2 s (CRtIoError 68)
// [x] analog code 8 reads 82.5/1024 per count, so a full-scale word reaches 60 PSI
// [x] cancel points through the progress stream (a NUL character); RTS and DTR lowered at the end

#include "chart/viewer/logger_link.h"

#include <array>
#include <cstdint>
#include <vector>

class CRt;

namespace KorvexChart {

class PlaybackUpload {
public:
    enum : std::size_t { kConfig = 128, kBlock = 22, kPlaybackBlocks = 5956, kFirstConverted = 5, kConverted = 5950 };
    static constexpr double kPlaybackPeriod = 0.2;      // s per sample of the playback logger
    static constexpr double kCode8Factor = 82.5 / 1024;  // counts to the code-8 sensor's input

    PlaybackUpload(LoggerLink& link, CRt& run) : m_Link(link), m_Run(run) {}
    ~PlaybackUpload();
    PlaybackUpload(const PlaybackUpload&) = delete;
    PlaybackUpload& operator=(const PlaybackUpload&) = delete;

    // The uploads (port at 38400 baud); the caller sends '\' to the device after a failure.
    void ReadReplay();
    void ReadPlayback();
    // The conversions of blocks received (22 bytes each) with the configuration block held.
    void ConvertReplay(const std::vector<std::uint8_t>& blocks);
    void ConvertPlayback(const std::vector<std::uint8_t>& blocks);

    std::array<std::uint8_t, kConfig>& Config() { return m_Config; }
    std::size_t Blocks() const { return m_Blocks; }

private:
    void start(bool replay);
    void receive(bool replay);
    void cancelPoint();
    void fill(const char* type, unsigned instance, std::vector<float> values);

    LoggerLink& m_Link;
    CRt& m_Run;
    std::array<std::uint8_t, kConfig> m_Config{};
    std::size_t m_Blocks = 0;
};

} // namespace KorvexChart
