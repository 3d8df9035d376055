#pragma once
// The first packet of every recording: the recording's base time. 22 bytes on file: the header
// and the base time as a little-endian IEEE double, read back truncated toward zero.

#include "files/replay_packet.h"

namespace VykVORNX {

class ReplayPacketTimeOffset : public VykReplay::ReplayPacket {
public:
    static constexpr std::int32_t kFileSize = kHeaderSize + 8;
    static constexpr const char* kTypeName = "TimeOffsetPacket";

    ReplayPacketTimeOffset() = default;
    ReplayPacketTimeOffset(std::int32_t sourceValue, std::int64_t baseTimeValue);

    static VykReplay::ReplayPacket* create() { return new ReplayPacketTimeOffset(); }

    bool write(VykFile::File& file) override;
    // False for a base time that is not a finite number inside the 64-bit range.
    bool read(VykFile::File& file) override;

    std::int64_t baseTime = 0;  // ticks of 100 us
};

} // namespace VykVORNX
