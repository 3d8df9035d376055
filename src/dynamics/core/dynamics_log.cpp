#include "dynamics/core/dynamics_log.h"

#include "platform/fs/regular_file.h"

#include "core/exception_log.h"

#include <fcntl.h>
#include <unistd.h>

namespace VykDynamics {

std::string getLogPath(const std::string& fileName) { return VykApplication::getLogPath(fileName); }

std::FILE* openLogFile(const std::string& fileName) {
    const std::string path = getLogPath(fileName);
    // The one safe open: a FIFO at the name would stop the race, a link out of the game's
    // folders would have a file elsewhere emptied.
    return VykPlatform::openSafeStream(path, "w");
}

bool writeLogText(const std::string& fileName, const std::string& text) {
    std::FILE* file = openLogFile(fileName);
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

} // namespace VykDynamics
