// A stand-in for the converter and the chart viewer in the hand-off tests. It appends one line
// to the file named by HANDOFF_PROBE_LOG: its own name, its pid, its working folder and its
// arguments, separated by '|'.
//   as "tesmar": writes the file named by HANDOFF_PROBE_TOUCH (when set) and ends with the
//     code in HANDOFF_PROBE_TESMAR_EXIT (default 0), saying why on its standard error when
//     that is not 0; with HANDOFF_PROBE_TESMAR_HANG set it
//     waits for a signal instead, doing nothing, as a converter stuck in an open would;
//   as "korvexchart": runs until signalled (HANDOFF_PROBE_VIEWER_MS bounds it); with
//     HANDOFF_PROBE_IGNORE_TERM set it notes SIGTERM in the log and keeps running; with
//     HANDOFF_PROBE_VIEWER_FAIL set it writes four error lines to its standard error and ends
//     at once with that code, as a viewer without a display does.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void appendLine(const std::string& line) {
    if (const char* log = std::getenv("HANDOFF_PROBE_LOG")) {
        if (std::FILE* file = std::fopen(log, "a")) {
            std::fputs((line + "\n").c_str(), file);
            std::fclose(file);
        }
    }
}

void onTerm(int) {
    const char* log = std::getenv("HANDOFF_PROBE_LOG");
    if (log == nullptr)
        return;
    if (std::FILE* file = std::fopen(log, "a")) {
        std::fputs("TERM ignored\n", file);
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string self = argv[0];
    const std::string name = self.substr(self.find_last_of('/') + 1);
    if (name == "korvexchart" && std::getenv("HANDOFF_PROBE_IGNORE_TERM") != nullptr)
        std::signal(SIGTERM, onTerm);
    char folder[4096] = {};
    if (getcwd(folder, sizeof folder) == nullptr)
        std::strcpy(folder, "?");
    std::string line = name + "|" + std::to_string(getpid()) + "|" + folder;
    for (int i = 1; i < argc; ++i)
        line += "|" + std::string(argv[i]);
    appendLine(line);

    if (name == "tesmar") {
        if (std::getenv("HANDOFF_PROBE_TESMAR_HANG") != nullptr)
            for (;;)
                pause();
        if (const char* touch = std::getenv("HANDOFF_PROBE_TOUCH")) {
            if (std::FILE* file = std::fopen(touch, "w")) {
                std::fputs(std::to_string(getpid()).c_str(), file);
                std::fclose(file);
            }
        }
        const char* code = std::getenv("HANDOFF_PROBE_TESMAR_EXIT");
        if (code != nullptr && std::atoi(code) != 0)
            std::fputs("tesmar: ..\\logs\\TM_User.tmf cannot be opened\n", stderr);
        return code != nullptr ? std::atoi(code) : 0;
    }
    if (const char* fail = std::getenv("HANDOFF_PROBE_VIEWER_FAIL")) {
        std::fputs("viewer: could not connect to display\n", stderr);
        std::fputs("viewer: could not load the platform plugin\n", stderr);
        std::fputs("This viewer failed to start because no platform plugin could be initialized.\n\n", stderr);
        std::fputs("Available platform plugins are: none.\n", stderr);
        return std::atoi(fail);
    }
    const char* limit = std::getenv("HANDOFF_PROBE_VIEWER_MS");
    const int milliseconds = limit != nullptr ? std::atoi(limit) : 30000;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}
