#include "game/race/race_log_file.h"

#include "game/race/time_slip.h"
#include "platform/fs/file_system.h"

#include <cstdio>
#include <sstream>

namespace VykVORNX {

namespace {

// Makes every missing folder of `name` (the last component is the file); an existing folder
// is found under any case, so none is made beside it.
void makeFoldersOf(const std::string& name) {
    const std::size_t end = name.find_last_of("\\/");
    if (end == std::string::npos || end == 0)
        return;
    for (std::size_t at = name.find_first_of("\\/", 1); at != std::string::npos && at <= end;
         at = name.find_first_of("\\/", at + 1)) {
        const std::string folder = name.substr(0, at);
        if (!VykPlatform::getFileStatus(folder).isDirectory)
            VykPlatform::makeDirectory(folder);
    }
}

} // namespace

bool appendToLogFile(const std::string& name, const std::string& text) {
    makeFoldersOf(name);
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
