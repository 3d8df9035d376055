#pragma once
// A program this process started and keeps watching.
//
// [x] start by absolute path with an argument vector and its own working folder (posix_spawn
//     with a change of folder in the child only: no shell, no search of PATH, this process's
//     current folder untouched), the environment inherited
// [x] poll or wait a bounded time for it to end, reaping it once; its exit code
// [x] close it: SIGTERM, up to a grace period for it to end, then SIGKILL
// [x] signals go only to the child this object started and has not reaped: never to a
//     process found by search, never to a recycled process id
// [x] a measure of the child's work (CPU time and bytes read and written), so a caller can tell
//     a child that works slowly from one that waits for ever
// [x] the child's standard output and error sent to a file of the caller's
// [ ] process groups, standard input, window placement of the child

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace VykPlatform {

class ChildProcess {
public:
    // Waits the given milliseconds; tests pass a fake that advances their own clock.
    using Sleeper = std::function<void(int milliseconds)>;
    static constexpr int kPollMilliseconds = 10;

    ChildProcess() = default;
    // A child still running is left running (and becomes the system's to reap).
    ~ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // absolutePath must be absolute; workingFolder is absolute or "" (this process's folder).
    // With an outputFile, the child's standard output and error go to that file, emptied first
    // (to the null device when it cannot be written), not to this process's terminal.
    // False when the program cannot be started or the folder cannot be entered; then nothing
    // is held. A child already held is forgotten first (not signalled).
    bool start(const std::string& absolutePath, const std::vector<std::string>& arguments,
               const std::string& workingFolder, const std::string& outputFile = std::string());

    // True while a started child has not been reaped.
    bool isHeld() const { return _pid > 0; }
    pid_t getId() const { return _pid; }

    // True when the child has ended within `milliseconds` (0: a poll), reaping it; true when
    // none is held.
    bool waitForEnd(int milliseconds, const Sleeper& sleep = realSleep);
    // Waits without limit; the exit code (128 + signal when killed), -1 when none is held.
    int waitForExit();
    // The exit code of the child reaped last; -1 before.
    int getExitCode() const { return _exitCode; }

    // SIGTERM, up to graceMilliseconds for it to end, then SIGKILL and reap. True when it
    // ended on SIGTERM (or had ended already), false when it had to be killed.
    bool terminate(int graceMilliseconds, const Sleeper& sleep = realSleep);

    // A number that grows while the child works: its CPU ticks plus the bytes it has read and
    // written, from /proc. -1 when none is held or the system does not say.
    long long activity() const;

    // Stops watching without signalling.
    void forget() { _pid = -1; }

    static void realSleep(int milliseconds);

private:
    bool reap(bool block);

    pid_t _pid = -1;
    int _exitCode = -1;
};

} // namespace VykPlatform
