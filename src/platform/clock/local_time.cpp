#include "platform/clock/local_time.h"

#include <cstring>

namespace VykPlatform {

namespace {

constexpr std::size_t kTextLength = 24;
constexpr std::size_t kBufferSize = 26;  // what asctime_r may write: 24, the line break, NUL

const WallClock* g_clock = nullptr;

} // namespace

const WallClock& getWallClock()
{
    static const SystemWallClock system;
    return g_clock != nullptr ? *g_clock : system;
}

void setWallClock(const WallClock* clock) { g_clock = clock; }

std::string localTimeText(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return "";
    // asctime's form holds four-digit years only; a longer year would not fit its 26 bytes.
    if (local.tm_year + 1900 < 1000 || local.tm_year + 1900 > 9999) return "";
    char buffer[kBufferSize] = {};
    if (asctime_r(&local, buffer) == nullptr || std::strlen(buffer) < kTextLength) return "";
    return std::string(buffer, kTextLength);
}

std::string localTimeText() { return localTimeText(getWallClock().now()); }

} // namespace VykPlatform
