#include "game/race/race_log_file.h"

#include "game/race/time_slip.h"
#include "platform/fs/file_system.h"
#include "core/exception_log.h"
#include "core/usecase/failure_notice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace VykVORNX {

bool appendToLogFile(const std::string& name, const std::string& text, std::string* why) {
    const std::string shown = VykPlatform::toNativePath(name);
    const auto failed = [&](int error) {
        std::fprintf(stderr, "%s not written: %s\n", shown.c_str(), std::strerror(error));
        if (why != nullptr)
            *why = shown + ": " + std::strerror(error);
        return false;
    };
    VykPlatform::makeFoldersOf(name);
    const VykPlatform::FileStatus before = VykPlatform::getFileStatus(name);
    errno = 0;
    std::FILE* out = VykPlatform::openStream(name, "at");
    if (out == nullptr)
        return failed(errno);
    const bool wrote = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (wrote && closed)
        return true;
    // A full disk cuts the record short: it is taken back off, so the log holds whole records,
    // and the loss is logged (the race goes on without it).
    const int error = wrote ? errno : writeError;
    VykPlatform::undoAppend(name, before);
    return failed(error);
}

bool appendTimeSlipToLog(const TimeSlip& slip, const std::string& name, bool& told) {
    std::ostringstream text;
    slip.write(text);
    text << "----------------------------------------\n";
    std::string why;
    if (appendToLogFile(name, text.str(), &why))
        return true;
    // Told in the game's own box once a race; every lost slip is kept, with its text, among the
    // failures of logs/errors.txt, so no run's times are lost for good.
    if (!told)
        tellFailure("Save error", "The time slip could not be saved", why);
    else
        VykApplication::appendFailureLogEntry("Save error", "The time slip could not be saved: " + why);
    VykApplication::appendFailureLogEntry("Lost time slip", text.str());
    told = true;
    return false;
}

} // namespace VykVORNX
