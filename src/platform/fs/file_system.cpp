/*
 * Serves file and folder requests made under Windows names by turning each name into a POSIX path
 * and passing that to the system. Names go through toNativePath, which drops the drive, turns the
 * separators and has PathResolver find the spelling on disk, so the calls after it need not care
 * about letter case. A safe save ends in finishSafeSave, which flushes the temporary, renames it
 * and flushes the folder, in that order; meanwhile the writer can register the temporary for a
 * signal handler to remove. splitPath and makePath work on the text alone and never touch the
 * disk.
 */
#include "platform/fs/file_system.h"

#include "platform/fs/path_resolver.h"
#include "platform/fs/regular_file.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VykPlatform {

namespace {

// The cast matters: isalpha is undefined for a negative char, which a byte above 127 may be.
bool hasDrive(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// '\' -> '/', drive prefix dropped ("c:\x" -> "/x", "c:x" -> "x").
std::string posixForm(const std::string& windowsName) {
    std::string name = hasDrive(windowsName) ? windowsName.substr(2) : windowsName;
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    return name;
}

// The width counts a terminator, so a width of 256 keeps at most 255 characters.
std::string cut(const std::string& text, std::size_t width) {
    return text.size() < width ? text : text.substr(0, width - 1);
}

} // namespace

std::string toNativePath(const std::string& windowsName) {
    return PathResolver::instance().resolve(posixForm(windowsName));
}

std::string getCurrentDirectory() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return "";
    }
    std::string result = std::string("C:") + buffer;
    for (char& c : result) {
        if (c == '/') {
            c = '\\';
        }
    }
    return result;
}

// Relative names resolve against the new folder from here on. Listings cached by PathResolver stay
// valid, being keyed by absolute folder.
bool setCurrentDirectory(const std::string& windowsName) {
    return ::chdir(toNativePath(windowsName).c_str()) == 0;
}

FileStatus getFileStatus(const std::string& windowsName) {
    FileStatus result;
    struct stat status {};
    // stat follows links, so a link is reported as what it leads to. Any failure, a denied folder
    // included, reads as a name that does not exist.
    if (::stat(toNativePath(windowsName).c_str(), &status) != 0) {
        return result;
    }
    result.exists = true;
    result.isRegularFile = S_ISREG(status.st_mode);
    result.isDirectory = S_ISDIR(status.st_mode);
    result.size = static_cast<long long>(status.st_size);
    return result;
}

bool fileExists(const std::string& windowsName) {
    return ::access(toNativePath(windowsName).c_str(), F_OK) == 0;
}

std::FILE* openStream(const std::string& windowsName, const char* mode, std::string* why, bool* refused) {
    return openSafeStream(toNativePath(windowsName), mode, why, refused);
}

bool removeFile(const std::string& windowsName) {
    return std::remove(toNativePath(windowsName).c_str()) == 0;
}

// The status must be taken before the append starts. With 1200 bytes then and 1500 now, the file
// is cut to 1200. Close the stream first: bytes left in its buffer would be written after the cut.
bool undoAppend(const std::string& windowsName, const FileStatus& before) {
    if (!before.exists)
        return removeFile(windowsName);
    return before.isRegularFile && ::truncate(toNativePath(windowsName).c_str(), static_cast<off_t>(before.size)) == 0;
}

// Both names are resolved, so an existing target is replaced even when its case differs, instead
// of gaining a second file beside it.
bool renameFile(const std::string& from, const std::string& to) {
    return std::rename(toNativePath(from).c_str(), toNativePath(to).c_str()) == 0;
}

bool flushAndClose(std::FILE* stream) {
    // The first failure's code is the one told: a close after a failed flush tries the same
    // bytes again and may fail for another reason.
    int error = 0;
    // fflush hands the stream's buffer to the kernel and fsync sends it on to the disk; in the
    // other order the buffered bytes would miss the sync. Every step runs even after a failure, so
    // the stream is always closed.
    if (std::fflush(stream) != 0)
        error = errno;
    if (::fsync(::fileno(stream)) != 0 && error == 0)
        error = errno;
    if (std::fclose(stream) != 0 && error == 0)
        error = errno;
    if (error != 0)
        errno = error;
    return error == 0;
}

namespace {

// Flushes the folder holding a renamed file, so that the rename survives a crash that follows.
void syncFolderOf(const std::string& windowsName) {
    const std::string native = toNativePath(windowsName);
    const std::size_t separator = native.rfind('/');
    // "saves/a.dat" gives "saves", "/a.dat" gives "/" (one character kept, not none), and a bare
    // "a.dat" gives the current folder.
    const std::string folder = separator == std::string::npos ? "." : native.substr(0, separator == 0 ? 1 : separator);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already happened, so a folder that cannot be opened does not
    // turn the save into a failure.
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

namespace {
// The temporary being written, as a native path, for a signal handler to remove.
char g_TemporaryInProgress[4096];
// sig_atomic_t is the integer type a signal handler can read whole while the main code writes it.
volatile std::sig_atomic_t g_HasTemporaryInProgress = 0;
} // namespace

void setTemporaryInProgress(const std::string& windowsName) {
    // The flag goes down before the buffer changes and up again after the copy, so a signal in
    // between finds 0 and unlinks nothing. An empty name stops here with the flag down.
    g_HasTemporaryInProgress = 0;
    // Resolved now, not in the handler: resolving allocates memory and takes a lock, neither of
    // which is allowed there.
    const std::string native = windowsName.empty() ? std::string() : toNativePath(windowsName);
    // A path of up to 4095 characters fits with its terminator. A longer one is not registered,
    // since a shortened path would name another file.
    if (native.empty() || native.size() >= sizeof g_TemporaryInProgress)
        return;
    std::memcpy(g_TemporaryInProgress, native.c_str(), native.size() + 1);
    g_HasTemporaryInProgress = 1;
}

void removeTemporaryInProgress() {
    if (g_HasTemporaryInProgress != 0)
        ::unlink(g_TemporaryInProgress);
}

bool finishSafeSave(std::FILE* stream, const std::string& temporary, const std::string& target) {
    // A write that failed before (a full disk takes a large write at once, leaving nothing for
    // the flush to report) marks the stream: its file must not replace the target.
    const bool writesFailed = std::ferror(stream) != 0;
    // errno must be read before flushAndClose, whose own calls may overwrite the code left by the
    // failed write.
    int error = writesFailed ? errno : 0;
    const bool closed = flushAndClose(stream);
    if (!closed && error == 0)
        error = errno;
    if (closed && !writesFailed) {
        // The rename comes after the flush: the other way round, a crash could leave the target's
        // name on bytes that never reached the disk.
        if (renameFile(temporary, target)) {
            syncFolderOf(target);
            return true;
        }
        error = errno;
    }
    // Removing the temporary looks its name up and unlinks it, which sets errno again: the
    // caller is told the failure's own code (a full disk), not that of the clean-up.
    removeFile(temporary);
    // EIO stands in when the failed write's code was already lost, so a false result never comes
    // with errno 0.
    errno = error != 0 ? error : EIO;
    return false;
}

bool makeDirectory(const std::string& windowsName) {
    return ::mkdir(toNativePath(windowsName).c_str(), 0777) == 0;
}

// For "saves\slot1\game.dat" the loop stops at 5 and 11, making "saves" and then "saves\slot1":
// parents come first because mkdir makes one level only. The search starts at 1 to step over a
// leading separator.
void makeFoldersOf(const std::string& windowsName) {
    const std::size_t end = windowsName.find_last_of("\\/");
    if (end == std::string::npos || end == 0)
        return;
    for (std::size_t at = windowsName.find_first_of("\\/", 1); at != std::string::npos && at <= end;
         at = windowsName.find_first_of("\\/", at + 1)) {
        const std::string folder = windowsName.substr(0, at);
        if (!getFileStatus(folder).isDirectory)
            makeDirectory(folder);
    }
}

bool removeDirectory(const std::string& windowsName) {
    return ::rmdir(toNativePath(windowsName).c_str()) == 0;
}

std::vector<DirectoryEntry> listDirectory(const std::string& windowsFolder) {
    std::vector<DirectoryEntry> entries;
    const std::string folder = toNativePath(windowsFolder.empty() ? "." : windowsFolder);
    // A bare "c:" resolves to an empty path, which means the current folder here.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return entries;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat status {};
        const std::string full = (folder.empty() || folder.back() == '/') ? folder + name
                                                                            : folder + "/" + name;
        // stat follows links, so a link to a folder is listed as a folder; an entry that cannot be
        // examined stays in the list as not a folder.
        const bool isDirectory = ::stat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        entries.push_back({name, isDirectory});
    }
    ::closedir(dir);
    return entries;
}

bool isAbsoluteName(const std::string& name) {
    return hasDrive(name) || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

void splitPath(const std::string& path, std::string& drive, std::string& directory,
               std::string& fileName, std::string& extension) {
    std::size_t start = 0;
    drive.clear();
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        start = 2;
    }
    const std::size_t lastSeparator = path.find_last_of("\\/");
    std::size_t nameStart = start;
    if (lastSeparator != std::string::npos && lastSeparator >= start) {
        nameStart = lastSeparator + 1;
    }
    directory = cut(path.substr(start, nameStart - start), kMaxDir);
    const std::string name = path.substr(nameStart);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        fileName = cut(name, kMaxFileName);
        extension.clear();
    } else {
        fileName = cut(name.substr(0, dot), kMaxFileName);
        extension = cut(name.substr(dot), kMaxExtension);
    }
}

std::string makePath(const std::string& drive, const std::string& directory,
                     const std::string& fileName, const std::string& extension) {
    std::string result;
    if (!drive.empty()) {
        result += drive[0];
        result += ':';
    }
    if (!directory.empty()) {
        result += directory;
        if (directory.back() != '\\' && directory.back() != '/') {
            result += '\\';
        }
    }
    result += fileName;
    if (!extension.empty()) {
        if (extension.front() != '.') {
            result += '.';
        }
        result += extension;
    }
    return cut(result, kMaxPath);
}

} // namespace VykPlatform
