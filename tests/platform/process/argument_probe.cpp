// A small program for the process tests: writes its argument vector, one per line, to the file
// named by VYK_PROBE_OUT, then sleeps for the milliseconds named by VYK_PROBE_SLEEP_MS.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (const char* out = std::getenv("VYK_PROBE_OUT")) {
        if (std::FILE* file = std::fopen(out, "w")) {
            for (int i = 0; i < argc; ++i)
                std::fprintf(file, "%s\n", argv[i]);
            std::fclose(file);
        }
    }
    if (const char* sleep = std::getenv("VYK_PROBE_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    return argc;
}
