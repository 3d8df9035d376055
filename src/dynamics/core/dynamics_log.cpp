#include "dynamics/core/dynamics_log.h"

#include "core/exception_log.h"

#include <fcntl.h>
#include <unistd.h>

namespace VykDynamics {

std::string getLogPath(const std::string& fileName) { return VykApplication::getLogPath(fileName); }

std::FILE* openLogFile(const std::string& fileName) {
    const std::string path = getLogPath(fileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool writeLogText(const std::string& fileName, const std::string& text) {
    std::FILE* file = openLogFile(fileName);
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

} // namespace VykDynamics
