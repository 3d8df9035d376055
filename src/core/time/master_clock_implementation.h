#pragma once
// The master clock's source of real time. One instance at a time, registered when constructed;
// the subsystem factory makes and deletes it on the master clock's behalf.

#include <cstdint>

namespace VykTime {

class MasterClockImplementation {
public:
    virtual ~MasterClockImplementation();
    MasterClockImplementation(const MasterClockImplementation&) = delete;
    MasterClockImplementation& operator=(const MasterClockImplementation&) = delete;

    // ms since this implementation was made.
    virtual std::int64_t getElapsedMilliseconds() const = 0;
    // ms and µs on the implementation's own time base; callers only take differences.
    virtual std::int64_t getMilliseconds() const = 0;
    virtual std::int64_t getMicroseconds() const = 0;

    // Throws "Master clock impelmentation singleton does not exist" when there is none.
    static MasterClockImplementation* getSingletonPtr();

protected:
    MasterClockImplementation();
};

} // namespace VykTime
