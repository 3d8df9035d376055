#pragma once
// Reading a file whose name another file gave: only a regular file, and never more bytes than
// the caller allows.
//
// [x] devices (/dev/zero), FIFOs and sockets are refused before a byte is read: the open never
//     waits for a writer (a FIFO is opened without blocking, then looked at), so a name that
//     points at one cannot stop the program or fill its memory
// [x] a size cap checked against the file's size before anything is allocated; the bytes are
//     read into one block of that size (no growth, no second copy)
// [x] Windows names, as openStream takes them, or native paths
// [x] for files that hold a secret: no symbolic link as the last name, and only a file of the
//     user's own that nobody else may read or write

#include <cstdio>
#include <string>
#include <vector>

namespace VykPlatform {

enum class RegularFileResult {
    kOk,          // the file was opened (and read)
    kMissing,     // no such file, or it could not be opened
    kNotRegular,  // a folder, device, FIFO or socket
    kTooLarge,    // more bytes than the caller allows
    kFailed,      // a read failed, or the file changed size while it was read
    kNotPrivate,  // a secret's file that another user owns or that others may read or write
};

// What a file must be besides regular and within the size cap.
enum class RegularFileRule {
    kAny,      // symbolic links are followed, any owner and mode
    kPrivate,  // the last name is no symbolic link; owned by this user, no access for others
};

// A readable stream on the regular file, of at most maxBytes bytes (its size in *size); null with
// the reason in *result otherwise.
std::FILE* openRegularFile(const std::string& windowsName, long long maxBytes, RegularFileResult* result,
                           long long* size = nullptr);

// The whole regular file, of at most maxBytes bytes, in bytes (emptied on any failure).
RegularFileResult readRegularFile(const std::string& windowsName, long long maxBytes,
                                  std::vector<unsigned char>& bytes);

// The same for a native path, under the rule.
RegularFileResult readNativeRegularFile(const std::string& nativePath, long long maxBytes,
                                        std::vector<unsigned char>& bytes, RegularFileRule rule);

// A short English reason for a result other than kOk ("is not a regular file", ...).
const char* describe(RegularFileResult result);

} // namespace VykPlatform
