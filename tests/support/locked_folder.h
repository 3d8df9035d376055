// Runs a piece of code in a forked child for which a folder is read-only, as a player's locked
// folder is: creating or replacing a file in it fails with EACCES ("Permission denied"), also
// when the tests run as root (the child gives up the capabilities that pass over permissions).
#pragma once

#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VykTest {

// The child's result: 1 when `body` returned true, 0 when false, -1 when the child failed. The
// folder's mode is given back afterwards.
template <typename Body>
int runInLockedFolder(const std::string& folder, Body body) {
    struct stat before {};
    if (::stat(folder.c_str(), &before) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            ::_exit(3);
        constexpr unsigned kPassOver = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;
        data[0].effective &= ~kPassOver;
        if (::syscall(SYS_capset, &header, data) != 0 || ::chmod(folder.c_str(), 0555) != 0)
            ::_exit(3);
        ::_exit(body() ? 1 : 0);
    }
    int status = 0;
    const bool ended = child >= 0 && ::waitpid(child, &status, 0) == child;
    ::chmod(folder.c_str(), before.st_mode & 07777);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace VykTest
