#pragma once
// Calendar time for texts the game writes (dates in file headers and logs): the machine's local
// time as the C library's 24-character form, "Mon Dec 14 13:20:12 2026", through localtime_r and
// asctime_r (the re-entrant forms: nothing shared between threads). The wall clock can be
// replaced, so tests write a date of their choosing.
//
// [x] now in seconds since 1970 (std::time), the local broken-down time, the 24-character text
// [ ] time zones other than the process's (TZ), other formats, sub-second parts

#include <ctime>
#include <string>

namespace VykPlatform {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::time_t now() const = 0;  // s since 1970-01-01 00:00 UTC
};

class SystemWallClock final : public WallClock {
public:
    std::time_t now() const override { return std::time(nullptr); }
};

class FakeWallClock final : public WallClock {
public:
    explicit FakeWallClock(std::time_t time = 0) : _time(time) {}
    std::time_t now() const override { return _time; }
    void set(std::time_t time) { _time = time; }

private:
    std::time_t _time;
};

// The clock localTimeText() reads: the system's unless one was installed (null restores it).
const WallClock& getWallClock();
void setWallClock(const WallClock* clock);

// The 24 characters of the local time, without the C library's line break; "" when the time has
// no such form (a year beyond 9999 or before 1000, or no local time for it).
std::string localTimeText(std::time_t time);
std::string localTimeText();  // now, by the installed wall clock

} // namespace VykPlatform
