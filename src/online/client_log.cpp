#include "online/client_log.h"

#include "online/net_clock.h"
#include "online/net_manager.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace VykOnline {

namespace {

constexpr std::size_t kLineBuffer = 4096;

bool passes(unsigned level) {
    return (level & NetManager::gLoggingLevelFlags) == level;
}

} // namespace

void LogMessage(const std::string& text, unsigned level) {
    if (!passes(level))
        return;
    std::FILE* file = std::fopen(NetManager::gLogFileName.c_str(), "a+");
    if (!file) {
        std::fprintf(stderr, "File Error: Unable to open logfile\n");
        return;
    }
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

void LogStampedMessage(const std::string& text, unsigned level) {
    const char* time = NetTimeText(1000);
    const std::string stamp = std::string("(") + (time ? time : "") + ")";
    std::string line = text.substr(0, kLineBuffer - 1);
    if (line.size() + stamp.size() > kLineBuffer - 1)
        line.resize(kLineBuffer - 1 - stamp.size());
    line += stamp;
    NetManager::gLogLine = line;
    LogMessage(line, level);
}

void ClearLogFile(const std::string& fileName) {
    if (fileName.empty())
        return;
    if (std::FILE* file = std::fopen(fileName.c_str(), "wt"))
        std::fclose(file);
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

} // namespace VykOnline
