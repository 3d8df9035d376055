#pragma once
// Starting other programs.
//
// [x] start a program by absolute path with an argument vector (posix_spawn: no shell, no
//     search of PATH or of the working folder), the environment inherited, not waited for
// [x] wait for a started program and read its exit code
// [x] the path of this program's own file and its folder (/proc/self/exe)
// [x] per-child working folder, polling, SIGTERM then SIGKILL: ChildProcess (child_process.h)
// [ ] shell "open" (xdg-open): for the later callers that need it

#include <string>
#include <sys/types.h>
#include <vector>

namespace VykPlatform {

// Starts `absolutePath` with `arguments` as its whole argument vector (arguments[0] is what the
// program sees as its own name). Returns the process id, or -1 when the path is not absolute or
// the program cannot be started.
pid_t startProcess(const std::string& absolutePath, const std::vector<std::string>& arguments);

// Waits for a started program to end; its exit code, 128 + the signal that ended it, or -1.
int waitForProcess(pid_t process);

// The absolute path of the running program's file, "" when the system cannot tell.
std::string getProgramPath();
// The folder of the running program's file, with a closing '/'; "" when unknown.
std::string getProgramFolder();

} // namespace VykPlatform
