#include "program_runner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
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
} // namespace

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
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(126);
    }
    close(pipeEnds[1]);
    _errorPipe = pipeEnds[0];
}

RunningProgram::~RunningProgram() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    if (_errorPipe >= 0)
        close(_errorPipe);
}

ProgramRun RunningProgram::finish(double timeoutSeconds) {
    ProgramRun run;
    const double deadline = _start + timeoutSeconds;
    // Read standard error until every writer (the program and whatever it started) has closed it.
    char buffer[4096];
    for (;;) {
        const double left = deadline - now();
        if (left <= 0.0) {
            run.timedOut = true;
            kill(_pid, SIGKILL);
            break;
        }
        pollfd waiting{_errorPipe, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left * 1000.0) + 1) <= 0)
            continue;
        const ssize_t got = read(_errorPipe, buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.standardError.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    rusage usage{};
    wait4(_pid, &status, 0, &usage);
    _pid = -1;
    run.seconds = now() - _start;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ProgramRun runProgram(const std::string& program, const std::string& folder,
                      const std::map<std::string, std::string>& environment, double timeoutSeconds,
                      const std::vector<std::string>& arguments) {
    RunningProgram running(program, folder, environment, arguments);
    return running.finish(timeoutSeconds);
}

} // namespace VykTest
