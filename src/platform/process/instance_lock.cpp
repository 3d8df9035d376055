/*
 * Claims a name by holding a flock on a file in a folder private to the user. The open descriptor
 * in _fd is the claim: acquire stores it once the lock is taken, and release or the destructor
 * closes it. The file stays on disk afterwards, so its presence does not mean that the name is
 * taken.
 */
#include "platform/process/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VykPlatform {

namespace {

// The name becomes part of a path, so '/' and '.' are refused: "../x" cannot lead out of the
// folder.
bool isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// A folder we may keep a lock in: a real directory (not a link), ours, writable by no one else.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, so a link to a directory fails the S_ISDIR test below.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

InstanceLock::~InstanceLock() { release(); }

std::string InstanceLock::lockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isPrivateFolder(runtime))
        return runtime;
    const std::string folder = "/tmp/velthar-" + std::to_string(geteuid());
    // An earlier run may have made the folder, so EEXIST is no failure; the check below decides
    // whether it can be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    return isPrivateFolder(folder) ? folder : std::string();
}

InstanceLock::Result InstanceLock::acquire(const std::string& name) {
    release();
    if (!isSafeName(name))
        return Result::Unavailable;
    const std::string folder = lockFolder();
    if (folder.empty())
        return Result::Unavailable;
    const std::string path = folder + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno, which tells a taken lock from other
        // failures.
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
    }
    _fd = fd;
    return Result::Acquired;
}

void InstanceLock::release() {
    if (_fd >= 0) {
        close(_fd);  // closing the only descriptor drops the flock
        _fd = -1;
    }
}

} // namespace VykPlatform
