#include "game/race/race_log_file.h"

#include "game/race/time_slip.h"
#include "platform/fs/file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace VykVORNX {

bool appendToLogFile(const std::string& name, const std::string& text) {
    VykPlatform::makeFoldersOf(name);
    const VykPlatform::FileStatus before = VykPlatform::getFileStatus(name);
    errno = 0;
    std::FILE* out = VykPlatform::openStream(name, "at");
    if (out == nullptr) {
        std::fprintf(stderr, "%s not written: %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    const bool wrote = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (wrote && closed)
        return true;
    // A full disk cuts the record short: it is taken back off, so the log holds whole records,
    // and the loss is logged (the race goes on without it).
    const int error = wrote ? errno : writeError;
    VykPlatform::undoAppend(name, before);
    std::fprintf(stderr, "%s not written: %s\n", name.c_str(), std::strerror(error));
    return false;
}

bool appendTimeSlipToLog(const TimeSlip& slip, const std::string& name) {
    std::ostringstream text;
    slip.write(text);
    text << "----------------------------------------\n";
    return appendToLogFile(name, text.str());
}

} // namespace VykVORNX
