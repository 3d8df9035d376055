/*
 * Stores a recording's 64-bit base time as a double after the common header and converts it back
 * with a range check. Whole values up to 2^53 in magnitude survive the round trip exactly; larger
 * ones may be rounded.
 */
#include "files/replay_packet_time_offset.h"

#include "files/replay_buffer.h"

#include <cmath>

namespace VykVORNX {

namespace {
constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
}

ReplayPacketTimeOffset::ReplayPacketTimeOffset(std::int32_t sourceValue, std::int64_t baseTimeValue)
    : ReplayPacket(0, VykReplay::ReplayBuffer::typeIdOf(kTypeName), sourceValue, kFileSize),
      baseTime(baseTimeValue) {}

bool ReplayPacketTimeOffset::write(VykFile::File& file) {
    return ReplayPacket::write(file) && VykReplay::writeF64(file, static_cast<double>(baseTime));
}

bool ReplayPacketTimeOffset::read(VykFile::File& file) {
    double value = 0.0;
    if (!ReplayPacket::read(file) || !VykReplay::readF64(file, value)) return false;
    const double whole = std::trunc(value);
    // The bounds differ because -2^63 fits in an int64 and 2^63 does not; casting a value outside
    // them is undefined. NaN would pass both comparisons, so this relies on readF64 having refused
    // it.
    if (whole >= kInt64Limit || whole < -kInt64Limit) return false;
    baseTime = static_cast<std::int64_t>(whole);
    return true;
}

} // namespace VykVORNX
