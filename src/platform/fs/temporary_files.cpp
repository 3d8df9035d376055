#include "platform/fs/temporary_files.h"

#include "platform/fs/regular_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace VykPlatform {

namespace {

constexpr const char* kSuffix = ".tmp";

// A recorded temporary: state 0 free, 1 being filled in, 2 recorded. Plain memory and a
// lock-free atomic, so a signal handler may read it.
struct Slot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot g_Slots[kRecordedTemporaries];

// Held while a temporary is created and recorded, and by the termination thread from the moment
// it removes them: no temporary can appear after the removal.
std::mutex& creationLock() {
    static std::mutex lock;
    return lock;
}

bool recordTemporary(const std::string& name) {
    if (name.size() >= PATH_MAX)
        return false;
    for (Slot& slot : g_Slots) {
        int expected = 0;
        if (!slot.state.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, name.c_str(), name.size() + 1);
        slot.state.store(2, std::memory_order_release);
        return true;
    }
    return false;
}

bool isRecorded(const std::string& name) {
    for (Slot& slot : g_Slots)
        if (slot.state.load(std::memory_order_acquire) == 2 && name == slot.path)
            return true;
    return false;
}

bool endsWithNoCase(const std::string& text, std::size_t end, const std::string& tail) {
    if (end < tail.size())
        return false;
    return ::strncasecmp(text.c_str() + end - tail.size(), tail.c_str(), tail.size()) == 0;
}

// The process id in "<name>.<id>.tmp" after a name ending in extension; 0 for the old form
// "<name><extension>.tmp"; -1 for a name of neither form.
long temporaryOwner(const std::string& name, const std::string& extension) {
    const std::size_t suffix = std::strlen(kSuffix);
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return -1;
    const std::size_t end = name.size() - suffix;
    if (endsWithNoCase(name, end, extension) && end > extension.size())
        return 0;
    const std::size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot + 1 == end || !endsWithNoCase(name, dot, extension) || dot <= extension.size())
        return -1;
    long id = 0;
    for (std::size_t i = dot + 1; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9' || id > 100000000)
            return -1;
        id = id * 10 + (name[i] - '0');
    }
    return id > 0 ? id : -1;
}

bool ownerRuns(long id) {
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

std::string errorText(int error) { return std::strerror(error); }

bool writeWhole(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void flushTargetFolder(const std::string& native) {
    const std::size_t separator = native.rfind('/');
    const std::string folder = separator == std::string::npos ? "." : native.substr(0, separator == 0 ? 1 : separator);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

std::string temporaryNameFor(const std::string& nativeTarget) {
    return nativeTarget + "." + std::to_string(::getpid()) + kSuffix;
}

int createTemporaryFile(const std::string& nativeName) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    std::lock_guard<std::mutex> lock(creationLock());
    // One this process wrote for the same target and has not renamed yet is its own to replace
    // (the target written twice in one batch); anything else under the name is refused.
    if (isRecorded(nativeName)) {
        const int descriptor = ::open(nativeName.c_str(), kFlags, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
        ::unlink(nativeName.c_str());
        return ::open(nativeName.c_str(), kFlags, 0666);
    }
    const bool recorded = recordTemporary(nativeName);
    const int descriptor = ::open(nativeName.c_str(), kFlags, 0666);
    if (descriptor < 0) {
        const int error = errno;
        if (recorded)
            forgetTemporaryFile(nativeName);
        errno = error;
    }
    return descriptor;
}

void forgetTemporaryFile(const std::string& nativeName) {
    for (Slot& slot : g_Slots) {
        if (slot.state.load(std::memory_order_acquire) != 2 || nativeName != slot.path)
            continue;
        slot.state.store(0, std::memory_order_release);
        return;
    }
}

void removeTemporaryFiles() {
    for (Slot& slot : g_Slots)
        if (slot.state.load(std::memory_order_acquire) == 2)
            ::unlink(slot.path);
}

void removeTemporaryFilesOnTermination() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    std::thread([signals] {
        int signal = 0;
        while (::sigwait(&signals, &signal) != 0) {
        }
        // Never unlocked: the program ends holding it, so no temporary is created after these
        // are removed.
        creationLock().lock();
        removeTemporaryFiles();
        std::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }).detach();
}

namespace {

// What stands under a temporary's name when it is no regular file; "" for a regular file or
// nothing at all.
std::string entryInTheWay(const std::string& nativeName, int& error) {
    struct stat status {};
    if (::lstat(nativeName.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return std::string();
    error = EEXIST;
    if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
        return errorText(EISDIR);
    }
    if (S_ISLNK(status.st_mode))
        return "a symbolic link is in its place (nothing is written through it)";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO is in its place";
    return "a device or socket is in its place";
}

} // namespace

std::FILE* openSaveTemporary(const std::string& nativeName, std::string* why) {
    const auto refuse = [why](int error, std::string reason) -> std::FILE* {
        if (why != nullptr)
            *why = std::move(reason);
        errno = error;
        return nullptr;
    };
    int error = 0;
    std::string inTheWay = entryInTheWay(nativeName, error);
    if (!inTheWay.empty())
        return refuse(error, inTheWay);
    int descriptor = createTemporaryFile(nativeName);
    if (descriptor < 0 && errno == EEXIST) {
        // A regular file left by a save cut short: its name goes, and the file is made new
        // again, so whatever took the name meanwhile is refused by the exclusive create.
        inTheWay = entryInTheWay(nativeName, error);
        if (!inTheWay.empty())
            return refuse(error, inTheWay);
        ::unlink(nativeName.c_str());
        descriptor = createTemporaryFile(nativeName);
        if (descriptor < 0 && errno == EEXIST) {
            inTheWay = entryInTheWay(nativeName, error);
            return refuse(inTheWay.empty() ? EEXIST : error, inTheWay.empty() ? errorText(EEXIST) : inTheWay);
        }
    }
    if (descriptor < 0)
        return refuse(errno, errorText(errno));
    std::FILE* stream = ::fdopen(descriptor, "wb");
    if (stream == nullptr) {
        const int failure = errno;
        ::close(descriptor);
        ::unlink(nativeName.c_str());
        forgetTemporaryFile(nativeName);
        return refuse(failure, errorText(failure));
    }
    return stream;
}

int removeStaleTemporaries(const std::string& nativeFolder, const std::string& extension) {
    DIR* folder = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
    if (folder == nullptr)
        return 0;
    const std::string prefix = nativeFolder.empty() || nativeFolder.back() == '/' ? nativeFolder : nativeFolder + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        const long owner = temporaryOwner(name, extension);
        if (owner < 0)
            continue;
        const std::string path = prefix + name;
        if (owner > 0 && (owner == ::getpid() ? isRecorded(path) : ownerRuns(owner)))
            continue;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

std::string replaceFileContents(const std::string& nativeTarget, const std::string& bytes, int* errorCode) {
    const auto answer = [errorCode](int error, std::string text) {
        if (errorCode != nullptr)
            *errorCode = error;
        return text;
    };
    // Written through a link, as writing the file in place would: the link stays a link. A
    // link out of the game's folders, or one that leads nowhere, is refused: nothing outside
    // the game is replaced through a name inside it.
    std::string target = nativeTarget;
    struct stat status {};
    if (::lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real == nullptr)
            return answer(ENOENT, "it is a link that leads nowhere (not followed)");
        target = real;
        std::free(real);
        if (!withinGameFolders(target))
            return answer(ELOOP, "it is a link out of the game's folders (nothing is written through it)");
    }
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return answer(EINVAL, "it is not a regular file");
    const std::string temporary = temporaryNameFor(target);
    const int descriptor = createTemporaryFile(temporary);
    if (descriptor < 0)
        return answer(errno, errorText(errno));
    bool written = writeWhole(descriptor, bytes);
    int error = errno;
    if (written && exists)
        ::fchmod(descriptor, status.st_mode & 07777);
    if (written && ::fsync(descriptor) != 0) {
        written = false;
        error = errno;
    }
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        forgetTemporaryFile(temporary);
        return answer(error, errorText(error));
    }
    forgetTemporaryFile(temporary);
    flushTargetFolder(target);
    return answer(0, std::string());
}

} // namespace VykPlatform
