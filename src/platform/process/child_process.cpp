/*
 * Starts a program with posix_spawn and then tracks it by process id alone until waitpid collects
 * it. The state shared by the methods is _pid: start sets it, reap clears it once the child is
 * gone, and a value of 0 or less means nothing is held. Waiting and terminating both go through
 * reap, the one place here that calls waitpid and stores an exit code. An uncollected child keeps
 * its id reserved, which is why signals are sent only while _pid is still set.
 */
#include "platform/process/child_process.h"

#include "platform/fs/regular_file.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <unistd.h>

extern char** environ;

namespace VykPlatform {

namespace {

// An exit with 3 gives 3, and a death by SIGTERM (15) gives 128 + 15 = 143. A program that itself
// exits with 143 looks the same to the caller.
int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

long long ChildProcess::activity() const {
    if (_pid <= 0)
        return -1;
    const std::string folder = "/proc/" + std::to_string(_pid) + "/";
    // Stays -1 until one of the two files yields a number, so no data differs from no work. Ticks
    // and bytes are simply added, so the sum only makes sense compared with an earlier reading.
    long long total = -1;
    // stat: fields 14 and 15 (user and system ticks) follow the name, which may hold blanks.
    std::ifstream stat(folder + "stat");
    std::string line;
    if (std::getline(stat, line)) {
        // The last ')' is taken because the name may contain one too: in "7 (a) b) S 1" the cut
        // falls after "b)".
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos) {
            std::istringstream fields(line.substr(close + 1));
            std::string field;
            long long user = 0;
            long long system = 0;
            // The first field after the name is number 3, so eleven reads use up fields 3 to 13
            // and leave the stream in front of field 14.
            for (int index = 3; index <= 13 && fields >> field; ++index) {
            }
            if (fields >> user >> system)
                total = user + system;
        }
    }
    // io: "rchar" and "wchar" count every byte read and written, from the disk's cache too.
    std::ifstream io(folder + "io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        // The -1 must become 0 before the first addition, or the sum would be one short. With 120
        // ticks, 5000 bytes read and 300 written the result is 5420.
        if (key == "rchar:" || key == "wchar:")
            total = (total < 0 ? 0 : total) + value;
    }
    return total;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : _pid(other._pid), _exitCode(other._exitCode) {
    // Only one object may wait for or signal the child, so the source gives up the id.
    other._pid = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    _pid = other._pid;
    _exitCode = other._exitCode;
    other._pid = -1;
    return *this;
}

void ChildProcess::realSleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool ChildProcess::start(const std::string& absolutePath, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, const std::string& outputFile) {
    _pid = -1;
    // The folder change happens in the child before the program is executed, so a relative path
    // would be looked up from the new folder.
    if (absolutePath.empty() || absolutePath.front() != '/')
        return false;
    if (!workingFolder.empty() && workingFolder.front() != '/')
        return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers lead into the caller's strings, so those must stay unchanged until posix_spawn
    // has returned. The null added after them marks the end of the vector.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (!workingFolder.empty() && posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    int output = -1;
    if (!outputFile.empty()) {
        // The one safe open: a FIFO in its place would hold the program that starts the child.
        output = VykPlatform::openSafeDescriptor(outputFile, "w");
        // O_CLOEXEC keeps this descriptor itself out of the child, while the copies made on 1 and
        // 2 do not inherit the flag. If this open fails too, the child keeps this process's
        // standard output and error.
        if (output < 0)
            output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (output >= 0 && (posix_spawn_file_actions_adddup2(&actions, output, 1) != 0 ||
                            posix_spawn_file_actions_adddup2(&actions, output, 2) != 0)) {
            ::close(output);
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
    }
    // Signals blocked or ignored here must not leak into the child.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        if (output >= 0)
            ::close(output);
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The mask and the default set stored above take effect only with these two flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int result = posix_spawn(&pid, absolutePath.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now, so this one is closed whether or not the start worked.
    if (output >= 0)
        ::close(output);
    if (result != 0 || pid <= 0)
        return false;
    _pid = pid;
    return true;
}

bool ChildProcess::reap(bool block) {
    if (_pid <= 0)
        return true;
    int status = 0;
    pid_t result;
    do {
        // WNOHANG makes waitpid return 0 while the child still runs. A caught signal can interrupt
        // a blocking wait with EINTR, which says nothing about the child, so the call is repeated.
        result = waitpid(_pid, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    // Ended (result == pid) or no longer ours to wait for (ECHILD): either way it is gone.
    _exitCode = result == _pid ? exitCodeOf(status) : -1;
    // Cleared only after the comparison above, which still needs the id. Once the child is
    // collected the system may reuse the number, so nothing may signal it from here on.
    _pid = -1;
    return true;
}

bool ChildProcess::waitForEnd(int milliseconds, const Sleeper& sleep) {
    // Time is counted in sleeps, not read from a clock, which lets a fake sleep drive it. For 25
    // ms it polls at 0, 10, 20 and 30, sleeping three times; for 0 it polls once and never sleeps.
    for (int waited = 0;; waited += kPollMilliseconds) {
        if (reap(false))
            return true;
        if (waited >= milliseconds)
            return false;
        sleep(kPollMilliseconds);
    }
}

int ChildProcess::waitForExit() {
    // This answers -1 even when an earlier child's code is stored; getExitCode still returns that
    // one.
    if (_pid <= 0)
        return -1;
    reap(true);
    return _exitCode;
}

bool ChildProcess::terminate(int graceMilliseconds, const Sleeper& sleep) {
    if (reap(false))
        return true;
    // _pid is our own unreaped child: its id cannot have been given to another process.
    kill(_pid, SIGTERM);
    if (waitForEnd(graceMilliseconds, sleep))
        return true;
    // SIGKILL cannot be caught or ignored, so the blocking reap below does not depend on the
    // child's cooperation.
    kill(_pid, SIGKILL);
    reap(true);
    return false;
}

} // namespace VykPlatform
