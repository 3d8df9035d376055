/*
 * Starts a program and hands the caller its bare process id, to be passed to waitForProcess later,
 * and finds this program's own file through /proc/self/exe.
 */
#include "platform/process/process_start.h"

#include "platform/process/child_process.h"

#include <cerrno>
#include <climits>
#include <sys/wait.h>
#include <unistd.h>

namespace VykPlatform {

pid_t startProcess(const std::string& absolutePath, const std::vector<std::string>& arguments) {
    ChildProcess child;
    if (!child.start(absolutePath, arguments, std::string()))
        return -1;
    const pid_t process = child.getId();
    child.forget();  // the caller waits for it
    return process;
}

int waitForProcess(pid_t process) {
    int status = 0;
    pid_t result;
    do {
        result = waitpid(process, &status, 0);
    } while (result < 0 && errno == EINTR);
    // Reached with -1 from waitpid, for example when the child was already collected elsewhere.
    if (result != process)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::string getProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
    // counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string getProgramFolder() {
    const std::string path = getProgramPath();
    const std::size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/a/b" gives "/opt/a/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace VykPlatform
