// FileSubsystem::writeFile: every save of the game goes through a temporary file and a rename.
#include "files/file_subsystem.h"
#include "files/file_subsystem_local.h"

#include "files/resources/resource_subsystem.h"
#include "platform/fs/file_system.h"
#include "platform/fs/temporary_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace VykFile {

namespace {

// The message and the system's cause of the failure just seen ("Permission denied", "No space
// left on device"), so the player can tell a locked folder from a full disk.
std::string withCause(std::string message, int error) {
    if (error != 0)
        message += std::string(": ") + std::strerror(error);
    return message;
}

bool writeAll(std::FILE* stream, const std::string& bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

// Makes the folders above path that do not exist yet. path is a full name ("C:\...").
void makeParentFolders(const std::string& path) {
    for (std::size_t separator = path.find('\\', 3); separator != std::string::npos;
         separator = path.find('\\', separator + 1)) {
        const std::string folder = path.substr(0, separator);
        if (!VykPlatform::getFileStatus(folder).exists) {
            VykPlatform::makeDirectory(folder);
        }
    }
}

} // namespace

bool FileSubsystem::writeFile(const std::string& name, const std::string& bytes, bool append,
                              Folders folders) {
    const std::string path = savePath(name);
    if (path.empty()) {
        _lastError = "Refusing to write " + VykPlatform::toNativePath(name) + " outside the data folders";
        return false;
    }
    const std::size_t lastSeparator = path.rfind('\\');
    if (lastSeparator != std::string::npos && lastSeparator > 2 &&
        !VykPlatform::getFileStatus(path.substr(0, lastSeparator)).isDirectory) {
        if (folders == Folders::kMustExist) {
            _lastError = "Folder of " + VykPlatform::toNativePath(path) + " does not exist";
            return false;
        }
        makeParentFolders(path);
    }
    if (append) {
        // A record cut short by a full disk is taken back off, so the file ends as it was.
        const VykPlatform::FileStatus before = VykPlatform::getFileStatus(path);
        errno = 0;
        std::string why;
        std::FILE* stream = VykPlatform::openStream(path, "ab", &why);
        if (stream == nullptr) {
            _lastError = "File " + VykPlatform::toNativePath(path) + " could not be appended to: " + why;
            return false;
        }
        const bool written = writeAll(stream, bytes);
        if (!VykPlatform::flushAndClose(stream) || !written) {
            const int error = errno;
            VykPlatform::undoAppend(path, before);
            _lastError = withCause("File " + VykPlatform::toNativePath(path) + " could not be appended to", error);
            return false;
        }
    } else {
        const std::string temporary = path + kTemporarySuffix;
        const std::string nativeTemporary = VykPlatform::toNativePath(temporary);
        // Made new as a regular file: a FIFO under the name would hold the game in its open,
        // and a link would have the save written over the file it names.
        std::string why;
        std::FILE* stream = VykPlatform::openSaveTemporary(nativeTemporary, &why);
        if (stream == nullptr) {
            _lastError = "File " + nativeTemporary + " cannot be created: " + why;
            return false;
        }
        // The temporary file replaces the old one only when every byte, the flush and the sync
        // got to the disk: a write that fails (a full disk) leaves the old file as it was.
        if (!writeAll(stream, bytes)) {
            const int error = errno;
            std::fclose(stream);
            VykPlatform::removeFile(temporary);
            VykPlatform::forgetTemporaryFile(nativeTemporary);
            _lastError = withCause("File " + VykPlatform::toNativePath(path) + " could not be written", error);
            return false;
        }
        const bool saved = VykPlatform::finishSafeSave(stream, temporary, path);
        const int error = errno;
        VykPlatform::forgetTemporaryFile(nativeTemporary);
        if (!saved) {
            _lastError = withCause("File " + VykPlatform::toNativePath(path) + " could not be written", error);
            return false;
        }
    }
    _lastError.clear();
    if (VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr()) {
        registry->markStale(name);
    }
    return true;
}

} // namespace VykFile
