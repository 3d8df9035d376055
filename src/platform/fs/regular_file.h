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
// [x] the one safe open of every file a program reads, writes in place or appends (fopen's
//     modes): never waiting (opened without blocking, looked at, then blocking again), only a
//     regular file; a symbolic link as the last name is followed to read, never to write or
//     append (a whole file replaced through a temporary follows a link only inside the game's
//     folders, temporary_files.h); a file opened to be written is emptied only once it is known
//     to be a regular file
// [x] every refusal (not a missing file: something other than a regular file at the name) is
//     handed to the listener the program sets, with its reason, so that it is kept in the log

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

// Opens the file at the native path in fopen's mode ("r", "w", "a", each with "+", 'b' and 't'
// ignored) through the one safe path: never blocking, only a regular file, a link at the name
// followed to read only; "w" empties the file only after that check. The descriptor
// (close-on-exec, blocking again), or -1 with errno set and, when why is given, the reason in
// *why ("is a FIFO, not a regular file", "is a symbolic link (nothing is written through it)",
// or the system's text for a missing or unreadable file).
// *refused, when given, says whether the open was refused for what stands at the name (the
// listener told of it), rather than failing as a missing or unreadable file does.
int openSafeDescriptor(const std::string& nativePath, const char* mode, std::string* why = nullptr,
                       bool* refused = nullptr);
// The same as a C stream in that mode.
std::FILE* openSafeStream(const std::string& nativePath, const char* mode, std::string* why = nullptr,
                          bool* refused = nullptr);
// The whole of the regular file at the native path, read through the safe open; false (text
// emptied, the reason in *why) when it cannot be opened or read.
bool readWholeFile(const std::string& nativePath, std::string& text, std::string* why = nullptr);
// Writes the bytes to the regular file at the native path, opened through the safe open in mode
// "wb" (emptied first) or "ab" (appended), and closes it; false with the reason in *why when
// it cannot be opened or a write or the close fails. In place: a save that must keep the old
// file on failure goes through a temporary (temporary_files.h) instead.
bool writeWholeFile(const std::string& nativePath, const std::string& bytes, const char* mode = "wb",
                    std::string* why = nullptr);

// Told of every open the safe path refuses because of what stands at the name (never of a file
// that is merely missing or unreadable): the native path and the reason. Set once by a
// program's composition root (the game keeps it in logs/errors.txt); without one, the refusal
// is said on standard error. A refusal met while the listener runs is said on standard error.
// True when the path (real: no link in it) lies inside the game's folders: the working folder
// (the run folder, holding userdata and logs) or the folder of the program itself.
bool withinGameFolders(const std::string& realPath);

// What stands at the native path (the last name not followed) when it is no regular file: "is a
// FIFO, not a regular file", "is a folder, ...", "is a symbolic link", ...; "" when nothing is
// there or a regular file is.
std::string whatStandsAt(const std::string& nativePath);

using RefusedOpenListener = void (*)(const std::string& nativePath, const std::string& why);
void setRefusedOpenListener(RefusedOpenListener listener);

} // namespace VykPlatform
