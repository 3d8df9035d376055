#include "platform/fs/regular_file.h"

#include "platform/fs/file_system.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VykPlatform {

namespace {

std::atomic<RefusedOpenListener> g_RefusedOpenListener{nullptr};
// Set while the listener runs on this thread: a refusal it meets (the log itself refused) is
// said on standard error rather than handed back to it.
thread_local bool t_TellingRefusal = false;

struct SafeOpenMode {
    int flags = 0;      // access and creation flags for open
    bool empty = false; // "w": emptied once known to be a regular file
    bool writes = false;
    bool valid = false;
};

SafeOpenMode parseSafeOpenMode(const char* mode) {
    SafeOpenMode parsed;
    if (mode == nullptr)
        return parsed;
    const bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r':
        parsed.flags = plus ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        parsed.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
        parsed.empty = true;
        break;
    case 'a':
        parsed.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return parsed;
    }
    parsed.writes = mode[0] != 'r' || plus;
    parsed.valid = true;
    return parsed;
}

std::string realPathOf(const char* path) {
    char* real = ::realpath(path, nullptr);
    if (real == nullptr)
        return "";
    std::string result = real;
    std::free(real);
    return result;
}

bool isWithin(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

} // namespace

bool withinGameFolders(const std::string& realPath) {
    if (isWithin(realPath, realPathOf(".")))
        return true;
    std::string program = realPathOf("/proc/self/exe");
    const std::size_t separator = program.rfind('/');
    if (separator == std::string::npos)
        return false;
    program.resize(separator == 0 ? 1 : separator);
    return isWithin(realPath, program);
}

namespace {

std::string whatStandsThere(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder, not a regular file";
    if (S_ISFIFO(mode))
        return "is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    return "is not a regular file";
}

void tellRefusal(const std::string& path, const std::string& why) {
    const RefusedOpenListener listener = g_RefusedOpenListener.load();
    if (listener != nullptr && !t_TellingRefusal) {
        t_TellingRefusal = true;
        listener(path, why);
        t_TellingRefusal = false;
        return;
    }
    std::fprintf(stderr, "%s %s: not opened\n", path.c_str(), why.c_str());
}

// What the safe open found.
enum class SafeOpenOutcome { kOpened, kFailed /* missing, unreadable: errno */, kRefused };

// The safe open itself: the descriptor, or -1 with errno and the reason. A refusal is told.
int openSafely(const std::string& nativePath, const SafeOpenMode& mode, bool followLinks, SafeOpenOutcome& outcome,
               std::string& reason) {
    const auto refuse = [&](const std::string& path, int error, std::string why) {
        tellRefusal(path, why);
        reason = std::move(why);
        outcome = SafeOpenOutcome::kRefused;
        errno = error;
        return -1;
    };
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer or reader that may never
    // come, with the whole program stopped. O_NOFOLLOW: a link as the last name is looked at
    // before anything is opened through it.
    const int flags = mode.flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    std::string path = nativePath;
    int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0 && errno == ELOOP) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (!followLinks)
                return refuse(nativePath, ELOOP, "is a symbolic link (not followed)");
            // Reading changes nothing where the link leads (content may be linked in from a
            // shared install). A write or an append in place is never made through a link: it
            // would empty or lengthen the file it names, out of the game or (a log linked to a
            // saved game) the player's own.
            if (mode.writes)
                return refuse(nativePath, ELOOP, "is a symbolic link (nothing is written through it)");
            const std::string real = realPathOf(path.c_str());
            if (real.empty())
                return refuse(nativePath, ENOENT, "is a link that leads nowhere (not followed)");
            path = real;
            descriptor = ::open(path.c_str(), flags, 0666);
        }
    }
    if (descriptor < 0) {
        const int error = errno;
        // A FIFO opened to be written without a reader (ENXIO), a folder opened to be written
        // (EISDIR): say what stands there rather than the system's code.
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
            return refuse(nativePath, S_ISDIR(status.st_mode) ? EISDIR : ENXIO, whatStandsThere(status.st_mode));
        reason = std::strerror(error);
        outcome = SafeOpenOutcome::kFailed;
        errno = error;
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        reason = std::strerror(error);
        outcome = SafeOpenOutcome::kFailed;
        errno = error;
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return refuse(nativePath, S_ISDIR(status.st_mode) ? EISDIR : ENXIO, whatStandsThere(status.st_mode));
    }
    // Reads and writes of a regular file block as usual; "w" empties it only now that it is
    // known to be one.
    const int current = ::fcntl(descriptor, F_GETFL);
    if (current < 0 || ::fcntl(descriptor, F_SETFL, current & ~O_NONBLOCK) != 0 ||
        (mode.empty && ::ftruncate(descriptor, 0) != 0)) {
        const int error = errno;
        ::close(descriptor);
        reason = std::strerror(error);
        outcome = SafeOpenOutcome::kFailed;
        errno = error;
        return -1;
    }
    outcome = SafeOpenOutcome::kOpened;
    return descriptor;
}

// The descriptor of the regular file to read, or -1 with the reason.
int openRegular(const std::string& nativePath, long long maxBytes, RegularFileRule rule, RegularFileResult& result,
                long long& size) {
    const bool secret = rule == RegularFileRule::kPrivate;
    SafeOpenOutcome outcome = SafeOpenOutcome::kFailed;
    std::string reason;
    const int descriptor = openSafely(nativePath, parseSafeOpenMode("r"), !secret, outcome, reason);
    if (descriptor < 0) {
        // A link in place of a secret's file is no secret: read as none there.
        const bool refused = outcome == SafeOpenOutcome::kRefused && !(secret && errno == ELOOP);
        result = refused ? RegularFileResult::kNotRegular : RegularFileResult::kMissing;
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        result = RegularFileResult::kFailed;
        return -1;
    }
    if (secret && (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)) {
        ::close(descriptor);
        result = RegularFileResult::kNotPrivate;
        return -1;
    }
    size = static_cast<long long>(status.st_size);
    if (size > maxBytes) {
        ::close(descriptor);
        result = RegularFileResult::kTooLarge;
        return -1;
    }
    result = RegularFileResult::kOk;
    return descriptor;
}

} // namespace

std::FILE* openRegularFile(const std::string& windowsName, long long maxBytes, RegularFileResult* result,
                           long long* size) {
    RegularFileResult status = RegularFileResult::kMissing;
    long long bytes = 0;
    const int descriptor = openRegular(toNativePath(windowsName), maxBytes, RegularFileRule::kAny, status, bytes);
    std::FILE* stream = descriptor < 0 ? nullptr : ::fdopen(descriptor, "rb");
    if (descriptor >= 0 && stream == nullptr) {
        ::close(descriptor);
        status = RegularFileResult::kFailed;
    }
    if (result != nullptr)
        *result = status;
    if (size != nullptr)
        *size = stream != nullptr ? bytes : 0;
    return stream;
}

RegularFileResult readRegularFile(const std::string& windowsName, long long maxBytes,
                                  std::vector<unsigned char>& bytes) {
    return readNativeRegularFile(toNativePath(windowsName), maxBytes, bytes, RegularFileRule::kAny);
}

RegularFileResult readNativeRegularFile(const std::string& nativePath, long long maxBytes,
                                        std::vector<unsigned char>& bytes, RegularFileRule rule) {
    bytes.clear();
    RegularFileResult result = RegularFileResult::kMissing;
    long long size = 0;
    const int descriptor = openRegular(nativePath, maxBytes, rule, result, size);
    if (descriptor < 0)
        return result;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // One more byte means the file grew past what fstat said: it is being written.
    unsigned char extra = 0;
    const bool grew = done == bytes.size() && ::read(descriptor, &extra, 1) > 0;
    ::close(descriptor);
    if (done != bytes.size() || grew) {
        bytes.clear();
        bytes.shrink_to_fit();
        return RegularFileResult::kFailed;
    }
    return RegularFileResult::kOk;
}

int openSafeDescriptor(const std::string& nativePath, const char* mode, std::string* why, bool* refused) {
    if (refused != nullptr)
        *refused = false;
    const SafeOpenMode parsed = parseSafeOpenMode(mode);
    if (!parsed.valid) {
        if (why != nullptr)
            *why = std::strerror(EINVAL);
        errno = EINVAL;
        return -1;
    }
    SafeOpenOutcome outcome = SafeOpenOutcome::kFailed;
    std::string reason;
    const int descriptor = openSafely(nativePath, parsed, true, outcome, reason);
    if (descriptor < 0 && why != nullptr)
        *why = reason;
    if (refused != nullptr)
        *refused = outcome == SafeOpenOutcome::kRefused;
    return descriptor;
}

std::FILE* openSafeStream(const std::string& nativePath, const char* mode, std::string* why, bool* refused) {
    const int descriptor = openSafeDescriptor(nativePath, mode, why, refused);
    if (descriptor < 0)
        return nullptr;
    // fdopen takes the mode without 't' (text and binary are one here) and never empties.
    std::string streamMode;
    for (const char* c = mode; *c != '\0'; ++c)
        if (*c != 't')
            streamMode += *c;
    std::FILE* stream = ::fdopen(descriptor, streamMode.c_str());
    if (stream == nullptr) {
        const int error = errno;
        ::close(descriptor);
        if (why != nullptr)
            *why = std::strerror(error);
        errno = error;
    }
    return stream;
}

std::string whatStandsAt(const std::string& nativePath) {
    struct stat status {};
    if (::lstat(nativePath.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return "";
    if (S_ISLNK(status.st_mode))
        return ::stat(nativePath.c_str(), &status) == 0 ? "is a symbolic link" : "is a link that leads nowhere";
    return whatStandsThere(status.st_mode);
}

bool readWholeFile(const std::string& nativePath, std::string& text, std::string* why) {
    text.clear();
    std::FILE* stream = openSafeStream(nativePath, "rb", why);
    if (stream == nullptr)
        return false;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    if (failed) {
        text.clear();
        if (why != nullptr)
            *why = std::strerror(error);
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& nativePath, const std::string& bytes, const char* mode, std::string* why) {
    std::FILE* stream = openSafeStream(nativePath, mode, why);
    if (stream == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    const int writeError = errno;
    const bool closed = std::fclose(stream) == 0;
    if (written && closed)
        return true;
    if (why != nullptr)
        *why = std::strerror(written ? errno : writeError);
    return false;
}

void setRefusedOpenListener(RefusedOpenListener listener) { g_RefusedOpenListener.store(listener); }

const char* describe(RegularFileResult result) {
    switch (result) {
    case RegularFileResult::kOk:
        return "was read";
    case RegularFileResult::kMissing:
        return "cannot be opened";
    case RegularFileResult::kNotRegular:
        return "is not a regular file";
    case RegularFileResult::kTooLarge:
        return "is too large";
    case RegularFileResult::kNotPrivate:
        return "may be read or changed by others";
    case RegularFileResult::kFailed:
        break;
    }
    return "could not be read";
}

} // namespace VykPlatform
