#include "core/exception_log.h"

#include "core/build_version.h"
#include "platform/fs/regular_file.h"
#include "platform/process/process_start.h"

#include <cstdio>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace VykApplication {

namespace {
bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

std::string getLogPath(const std::string& fileName) {
    // The working folder's logs folder, its name matched case-insensitively ("Logs" is the same
    // folder, as it was on the system the game's files come from).
    if (DIR* folder = opendir(".")) {
        std::string found;
        while (const dirent* entry = readdir(folder)) {
            if (strcasecmp(entry->d_name, "logs") == 0 && isFolder(std::string("./") + entry->d_name)) {
                found = entry->d_name;
                break;
            }
        }
        closedir(folder);
        if (!found.empty())
            return "./" + found + "/" + fileName;
    }
    return VykPlatform::getProgramFolder() + "logs/" + fileName;
}

std::string getExceptionLogPath() { return getLogPath("exceptions.txt"); }

bool appendFailureLogEntry(const std::string& title, const std::string& text) {
    return appendExceptionLogEntry(getLogPath("errors.txt"), title, text);
}

bool appendExceptionLogEntry(const std::string& path, const std::string& title, const std::string& text) {
    // The one safe open: a FIFO at the log's name would stop the game at its first failure
    // (and with it the close a SIGTERM asks for), a link would append the entry elsewhere.
    std::FILE* file = VykPlatform::openSafeStream(path, "a");
    if (file == nullptr)
        return false;
    const std::string entry = title + " " + buildVersionString() + "\n" + text + "\n\n";
    const bool written = std::fwrite(entry.data(), 1, entry.size(), file) == entry.size();
    const bool closed = std::fclose(file) == 0;
    std::fflush(nullptr);
    return written && closed;
}

bool startErrorProgram() {
    // Only the program's own folder: never the working folder, a search path or a shell.
    const std::string folder = VykPlatform::getProgramFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + "quibb";
    return VykPlatform::startProcess(path, {path}) > 0;
}

} // namespace VykApplication
