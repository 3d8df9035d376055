// Runs a piece of code in a forked child whose files cannot grow past a size, as on a full
// disk: a write past the limit fails (EFBIG) instead of ending the process.
#pragma once

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VykTest {

// The child's result: 1 when `body` returned true, 0 when false, -1 when the child failed.
template <typename Body>
int runWithFileSizeLimit(rlim_t limitBytes, Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        ::_exit(body() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace VykTest
