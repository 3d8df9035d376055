#include "game/race/race_log_file.h"

#include "game/race/time_slip.h"
#include "platform/fs/file_system.h"

#include <cstdio>
#include <sstream>

namespace VykVORNX {

bool appendToLogFile(const std::string& name, const std::string& text) {
    VykPlatform::makeFoldersOf(name);
    std::FILE* out = VykPlatform::openStream(name, "at");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

bool appendTimeSlipToLog(const TimeSlip& slip, const std::string& name) {
    std::ostringstream text;
    slip.write(text);
    text << "----------------------------------------\n";
    return appendToLogFile(name, text.str());
}

} // namespace VykVORNX
