#pragma once
// Runs a built program as a player would: in a given folder, with a given environment, its
// standard error captured (with that of any program it starts), its time and CPU use measured.

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace VykTest {

struct ProgramRun {
    int exitCode = -1000;   // the 8-bit exit status, 128 + signal when killed
    std::string standardError;
    double seconds = 0.0;     // wall time
    double cpuSeconds = 0.0;  // user + system
    bool timedOut = false;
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
    // Waits at most timeoutSeconds, then kills it.
    ProgramRun finish(double timeoutSeconds);

private:
    pid_t _pid = -1;
    int _errorPipe = -1;
    double _start = 0.0;
};

// The default wait is long: a scripted run takes its script's time in ticks, which a loaded
// machine stretches; only a run that hangs or misses its exit waits that long.
ProgramRun runProgram(const std::string& program, const std::string& folder,
                      const std::map<std::string, std::string>& environment, double timeoutSeconds = 600.0,
                      const std::vector<std::string>& arguments = {});

} // namespace VykTest
