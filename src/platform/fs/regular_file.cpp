#include "platform/fs/regular_file.h"

#include "platform/fs/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VykPlatform {

namespace {

// The descriptor of the regular file, or -1 with the reason.
int openRegular(const std::string& nativePath, long long maxBytes, RegularFileRule rule, RegularFileResult& result,
                long long& size) {
    const bool secret = rule == RegularFileRule::kPrivate;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int descriptor = ::open(nativePath.c_str(),
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (secret ? O_NOFOLLOW : 0));
    if (descriptor < 0) {
        result = RegularFileResult::kMissing;
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        result = RegularFileResult::kNotRegular;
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
    // Reads of a regular file block as usual.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        result = RegularFileResult::kFailed;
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
