#include "program_runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VykTest {

namespace {
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

constexpr double kCpuProgressSeconds = 0.5;  // CPU time that counts as progress: a blocked
                                             // program's idle threads take minutes to use it
constexpr double kLookSeconds = 1.0;         // how often a waiting runner looks for progress
} // namespace

namespace {
// The CPU seconds of a /proc stat file (a process's or one thread's).
double cpuSecondsOfStat(const std::string& stat) {
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1.0;
    // After the name: state, then 10 fields up to utime, stime, cutime and cstime (clock ticks).
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int i = 0; i < 11; ++i)
        fields >> skipped;
    long long ticks[4] = {};
    for (long long& t : ticks)
        fields >> t;
    if (!fields)
        return -1.0;
    return static_cast<double>(ticks[0] + ticks[1] + ticks[2] + ticks[3]) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
} // namespace

double processCpuSeconds(pid_t pid) { return cpuSecondsOfStat(readWhole("/proc/" + std::to_string(pid) + "/stat")); }

double mainThreadCpuSeconds(pid_t pid) {
    return cpuSecondsOfStat(readWhole("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat"));
}

bool ProgressWatch::stalled(double now, const std::string& mark, double cpuSeconds, bool output) {
    bool moved = false;
    if (!_mark.empty()) {
        // The loop runs: its marks alone count, so a loop that spins without ticking is a hang.
        // An empty read is the file caught while it is rewritten.
        moved = !mark.empty() && mark != _mark;
    } else {
        moved = !mark.empty() || output || (cpuSeconds >= 0.0 && _cpu >= 0.0 && cpuSeconds >= _cpu + kCpuProgressSeconds);
        if (_cpu < 0.0)
            _cpu = cpuSeconds;
    }
    _longest = std::max(_longest, now - _last);
    if (moved) {
        _last = now;
        if (!mark.empty())
            _mark = mark;
        _cpu = cpuSeconds;
    }
    return now - _last >= kStallSeconds;
}

TemporaryFolder::TemporaryFolder() {
    char pattern[] = "/tmp/vyk_e2e_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TemporaryFolder::~TemporaryFolder() { std::system(("rm -rf '" + _path + "'").c_str()); }

void TemporaryFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(_path + "/" + name, std::ios::binary) << text;
}

std::string TemporaryFolder::read(const std::string& name) const {
    std::ifstream file(_path + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

RunningProgram::RunningProgram(const std::string& program, const std::string& folder,
                               const std::map<std::string, std::string>& environment,
                               const std::vector<std::string>& arguments) {
    // The argument vector is made before the fork, so the child has only to pass it on.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char progressName[] = "/tmp/vyk_progress_XXXXXX";
    const int progressFile = mkstemp(progressName);
    if (progressFile < 0)
        throw std::runtime_error("mkstemp failed");
    close(progressFile);
    _progressFile = progressName;
    _program = program.substr(program.rfind('/') + 1);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    _start = now();
    _pid = fork();
    if (_pid == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(125);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("VELTHAR_SCRIPT");
        // The sanitizer's leak check at exit stops the world while the loaded GL driver's
        // threads hold dynamic thread-local blocks, and on some runs its tracer faults and the
        // program ends with 1. Whole programs run without it (a caller may set its own options);
        // the unit tests keep it.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("VELTHAR_PROGRESS", _progressFile.c_str(), 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(126);
    }
    close(pipeEnds[1]);
    _errorPipe = pipeEnds[0];
}

RunningProgram::~RunningProgram() {
    if (!_reaped && _pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    if (_errorPipe >= 0)
        close(_errorPipe);
    unlink(_progressFile.c_str());
}

bool RunningProgram::reap(int options) {
    if (_reaped)
        return true;
    int status = 0;
    rusage usage{};
    if (wait4(_pid, &status, options, &usage) != _pid)
        return false;
    _reaped = true;
    _status = status;
    _cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return true;
}

bool RunningProgram::running() { return !reap(WNOHANG); }

void RunningProgram::signal(int number) {
    if (!_reaped)
        kill(_pid, number);
}

bool RunningProgram::looping() const { return !readWhole(_progressFile).empty(); }

ProgramRun RunningProgram::finish() {
    ProgramRun run;
    ProgressWatch watch(_start);
    // Read standard error until every writer (the program and whatever it started) has closed
    // it and the program has ended, looking for progress once a second.
    char buffer[4096];
    bool pipeOpen = true;
    bool output = false;
    double nextLook = now() + kLookSeconds;
    while (pipeOpen || !reap(WNOHANG)) {
        if (pipeOpen) {
            pollfd waiting{_errorPipe, POLLIN, 0};
            if (poll(&waiting, 1, 250) > 0) {
                const ssize_t got = read(_errorPipe, buffer, sizeof buffer);
                if (got > 0) {
                    run.standardError.append(buffer, static_cast<std::size_t>(got));
                    output = true;
                } else {
                    pipeOpen = false;
                }
            }
        } else {
            usleep(50000);
        }
        const double time = now();
        if (time < nextLook)
            continue;
        nextLook = time + kLookSeconds;
        if (watch.stalled(time, readWhole(_progressFile), _reaped ? -1.0 : processCpuSeconds(_pid), output)) {
            run.timedOut = true;
            signal(SIGKILL);
            break;
        }
        output = false;
    }
    reap(0);
    run.seconds = now() - _start;
    run.longestStallSeconds = watch.longestStall();
    run.cpuSeconds = _cpuSeconds;
    run.exitCode = WIFEXITED(_status) ? WEXITSTATUS(_status) : 128 + WTERMSIG(_status);
    // How near the run came to being judged hung, for whoever reads the test's log.
    std::printf("[ program  ] %s: exit %d, %.1f s wall, %.1f s CPU, longest without progress %.1f s%s\n", _program.c_str(),
                run.exitCode, run.seconds, run.cpuSeconds, run.longestStallSeconds, run.timedOut ? " (hung: killed)" : "");
    return run;
}

ProgramRun runProgram(const std::string& program, const std::string& folder,
                      const std::map<std::string, std::string>& environment, const std::vector<std::string>& arguments) {
    RunningProgram running(program, folder, environment, arguments);
    return running.finish();
}

} // namespace VykTest
