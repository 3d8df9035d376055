#pragma once
// Runs a built program as a player would: in a given folder, with a given environment, its
// standard error captured (with that of any program it starts), its time and CPU use measured.

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace VykTest {

// A started program is judged hung when it shows no progress for this long of wall time: a busy
// machine slows a program down but never stops it. Progress is a new count in the progress
// file the game's loop writes (VELTHAR_PROGRESS, which every program started here is given);
// until that file is first written (a game setting up, or a program without a loop of ticks),
// CPU time used or output written.
constexpr double kStallSeconds = 120.0;

struct ProgramRun {
    int exitCode = -1000;   // the 8-bit exit status, 128 + signal when killed
    std::string standardError;
    double seconds = 0.0;     // wall time
    double cpuSeconds = 0.0;  // user + system
    bool timedOut = false;    // killed after kStallSeconds without progress
    double longestStallSeconds = 0.0;  // the longest wall time seen without progress
};

// Seconds of CPU time (user and system, with its waited-for children) a running process has
// used; negative once it is gone.
double processCpuSeconds(pid_t pid);
// The same for its main thread alone (a program whose main thread waits in a call shows none,
// though its other threads may run on).
double mainThreadCpuSeconds(pid_t pid);

// Tells a process that moves on from one that stopped: fed what is seen of the process, it says
// when there has been no progress for kStallSeconds.
class ProgressWatch {
public:
    explicit ProgressWatch(double now) : _last(now) {}
    // `mark`: the progress file's text (empty until first written); `cpuSeconds`: the process's
    // CPU time; `output`: it wrote something since the last look. True when it stalled.
    bool stalled(double now, const std::string& mark, double cpuSeconds, bool output);
    double longestStall() const { return _longest; }

private:
    double _last;
    double _longest = 0.0;
    std::string _mark;
    double _cpu = -1.0;
};

// A private temporary folder, removed when this goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return _path; }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;

private:
    std::string _path;
};

class RunningProgram {
public:
    // Starts `program` with `arguments` in `folder` with the current environment less DISPLAY
    // and WAYLAND_DISPLAY (no message box may wait for a player), plus `environment`.
    RunningProgram(const std::string& program, const std::string& folder,
                   const std::map<std::string, std::string>& environment,
                   const std::vector<std::string>& arguments = {});
    ~RunningProgram();
    // Waits for it to end, however long it takes while it makes progress; kills it once it has
    // made none for kStallSeconds.
    ProgramRun finish();
    // True while it has not ended (never waits).
    bool running();
    // Sends it a signal while it runs.
    void signal(int number);
    // The game's main loop has run: it wrote its progress file.
    bool looping() const;
    pid_t pid() const { return _pid; }

private:
    bool reap(int options);

    pid_t _pid = -1;
    int _errorPipe = -1;
    double _start = 0.0;
    std::string _progressFile;
    std::string _program;  // its file name, for the log
    bool _reaped = false;
    int _status = 0;
    double _cpuSeconds = 0.0;
};

ProgramRun runProgram(const std::string& program, const std::string& folder,
                      const std::map<std::string, std::string>& environment,
                      const std::vector<std::string>& arguments = {});

} // namespace VykTest
