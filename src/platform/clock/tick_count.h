#pragma once
// The 32-bit millisecond tick count (TimeSource::getTickCount) and its arithmetic. The count
// wraps to 0 after about 49.7 days; a difference taken in unsigned 32-bit arithmetic stays right
// across the wrap as long as the two readings lie less than 2^32 ms apart, and a deadline test
// stays right within 2^31 ms.

#include <cstdint>

namespace VykPlatform {

// Milliseconds from earlier to later, across a wrap of the count.
constexpr std::uint32_t tickDifference(std::uint32_t later, std::uint32_t earlier) { return later - earlier; }

// Whether the count now has reached the deadline, across a wrap (within 2^31 ms either way).
constexpr bool tickReached(std::uint32_t now, std::uint32_t deadline)
{
    return tickDifference(now, deadline) < 0x80000000u;
}

} // namespace VykPlatform
