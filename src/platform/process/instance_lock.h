#pragma once
// The single-instance guard: a named lock held for the life of the process.
//
// [x] one lock file "<name>.lock" in $XDG_RUNTIME_DIR (absolute, a real folder), else in the
//     per-user folder /tmp/velthar-<uid> (made 0700, refused unless it is a real folder of ours
//     that no one else may write)
// [x] opened without following links and closed on exec, so a started program never holds it
// [x] flock, never waited on: a second holder learns at once that the name is taken; the lock
//     goes with the process however it ends
// [ ] waiting for the lock, ownership transfer, locks shared between users

#include <string>

namespace VykPlatform {

class InstanceLock {
public:
    enum class Result {
        Acquired,        // this process holds the name now
        AlreadyRunning,  // another process holds it
        Unavailable      // no lock could be made at all (the caller runs on)
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // name: letters, digits, '-' and '_' only; anything else is Unavailable.
    Result acquire(const std::string& name);
    void release();

    // The folder the lock files live in ("" when none can be had).
    static std::string lockFolder();

private:
    int _fd = -1;
};

} // namespace VykPlatform
