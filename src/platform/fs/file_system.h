#pragma once
// The file system under Windows names, on POSIX.
//
// [x] '\' and '/' both separate components; names are matched case-insensitively per component
//     against the real folders (PathResolver, cached), an exact match first
// [x] "c:" (any drive letter) prefixes: "c:\x" is the absolute "/x", "c:x" is relative
// [x] ".\" and ".." components, left to the kernel once the spelling is resolved
// [x] current directory, reported in Windows form ("C:\home\me\run") so that full paths are
//     recognised as absolute by their second character ':'
// [x] C streams opened by mode text ("rb", "w+b", "ab", "rt", "w+t", "at"; 't' is binary here:
//     readers accept "\r\n" and writers write "\n")
// [x] status (exists, regular file, directory, size), remove, rename, make and remove directory
// [x] directory listing (every entry except "." and "..", in the order the system returns them)
// [x] _splitpath / _makepath semantics and widths
// [ ] drive letters other than the one root, UNC names, file attributes, security descriptors
// [ ] text-mode "\r\n" translation

#include <cstdio>
#include <string>
#include <vector>

namespace VykPlatform {

// Widths of the Windows path splitter's buffers, terminator included.
constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMaxDrive = 3;
constexpr std::size_t kMaxDir = 256;
constexpr std::size_t kMaxFileName = 256;
constexpr std::size_t kMaxExtension = 256;

struct FileStatus {
    bool exists = false;
    bool isRegularFile = false;
    bool isDirectory = false;
    long long size = -1;  // bytes; -1 when the name does not exist
};

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};

// The POSIX path for a Windows name, each existing component spelled as on disk.
std::string toNativePath(const std::string& windowsName);

// "C:" followed by the POSIX current directory with '\' separators; "" on failure.
std::string getCurrentDirectory();
bool setCurrentDirectory(const std::string& windowsName);

FileStatus getFileStatus(const std::string& windowsName);
bool fileExists(const std::string& windowsName);  // any kind of entry

// mode: "rb", "w+b", "ab", "rt", "w+t", "at" (or "wb"); null on failure. Opened through the one
// safe path (openSafeStream, regular_file.h): never blocking, only a regular file, no link
// followed to write or append; the reason of a failure in *why when given, and
// in *refused whether the safe path refused what stands at the name.
std::FILE* openStream(const std::string& windowsName, const char* mode, std::string* why = nullptr,
                      bool* refused = nullptr);

bool removeFile(const std::string& windowsName);
// Takes back an append cut short (a full disk): the file is cut back to the length `before`
// found, or removed when it did not exist then. False when that fails too.
bool undoAppend(const std::string& windowsName, const FileStatus& before);
// Replaces an existing target, as the C library's rename does on POSIX.
bool renameFile(const std::string& from, const std::string& to);

// Flushes a written stream to the disk and closes it; false when any step failed (the stream is
// closed either way), with errno holding the first failure's code.
bool flushAndClose(std::FILE* stream);
// Ends a safe save: the temporary file's stream is flushed to the disk and closed, then the file
// is renamed over the target and the target's folder flushed. False when any step failed,
// including an earlier write on the stream; the temporary file is then removed, the target
// left as it was and errno set to the first failure's code (read it right after the call: an
// earlier failed write is told by the errno it left).
bool finishSafeSave(std::FILE* stream, const std::string& temporary, const std::string& target);
// The one temporary file a program is writing now (Windows name, "" when none), for a program
// that may be ended by a signal in the middle: its handler calls removeTemporaryInProgress, so
// no partial file stays behind. One at a time, set and cleared by the thread that writes.
void setTemporaryInProgress(const std::string& windowsName);
// Removes that file; safe inside a signal handler (a fixed buffer and unlink only).
void removeTemporaryInProgress();
bool makeDirectory(const std::string& windowsName);
// Makes every missing folder on the way to the file `windowsName` (its last component is the
// file, never made); an existing folder is found under any case, so none is made beside it.
void makeFoldersOf(const std::string& windowsName);
bool removeDirectory(const std::string& windowsName);

// The entries of a folder; empty when it cannot be read.
std::vector<DirectoryEntry> listDirectory(const std::string& windowsFolder);

// True for a name with a drive letter ("c:...") or a leading separator.
bool isAbsoluteName(const std::string& name);

// _splitpath: drive ("C:"), directory (through the last separator), file name and extension
// (from the last '.' of the file part), each cut to its buffer's width.
void splitPath(const std::string& path, std::string& drive, std::string& directory,
               std::string& fileName, std::string& extension);
// _makepath: drive letter + ':', directory with a closing '\' added when missing, file name,
// extension with a '.' added when missing; cut to kMaxPath - 1 characters.
std::string makePath(const std::string& drive, const std::string& directory,
                     const std::string& fileName, const std::string& extension);

} // namespace VykPlatform
