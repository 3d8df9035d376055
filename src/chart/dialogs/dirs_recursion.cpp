/*
 * Walks a folder tree depth first, prints a report and hands each accepted file to Go_File, which
 * the derived classes fill with copying, deleting or synchronising. A folder gets its Go_Directory
 * call before its contents are visited, so a mirrored folder can exist before files are copied
 * into it. CDirsVerify::Check_File leaves the age difference in m_TimeDiff, and
 * CDirsSynchro::Go_File picks the copy direction from its sign. Paths are mirrored by swapping the
 * root prefix, which relies on both roots ending in a slash.
 */
#include "chart/dialogs/dirs_recursion.h"

#include "platform/fs/temporary_files.h"

#include "platform/fs/regular_file.h"

#include "platform/fs/file_system.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fnmatch.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>
#include <dirent.h>

namespace {

constexpr std::size_t kCopyBlock = 4096;
// Marks for a file present on one side only. Their signs fit the ordinary differences: a lone
// destination counts as newer, a lone source as older, so a plain sign test still picks the right
// direction.
constexpr std::int64_t kOnlyDst = INT32_MAX;
constexpr std::int64_t kOnlySrc = INT32_MIN;

// Indexed by m_cause, so the order must match the values of the CFileException causes.
const char* const kCauses[] = {"No error occurred: ",
                               "Unspecified error: ",
                               "File not found: ",
                               "All or part of the path is invalid: ",
                               "Too many open files: ",
                               "Access denied: ",
                               "Invalid file: ",
                               "The current working directory cannot be removed: ",
                               "There are no more directory entries: ",
                               "Error trying to set file pointer: ",
                               "Hardware error: ",
                               "Sharing violation: ",
                               "Attempted to lock region already locked: ",
                               "Disk full: ",
                               "End of file: "};

std::string slashes(const char* path) {
    std::string p = path ? path : "";
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// With lstat a symbolic link is judged as itself and so does not count as a regular file.
bool regularFile(const char* path, struct stat& info) { return lstat(path, &info) == 0 && S_ISREG(info.st_mode); }

} // namespace

void Describe_CFileException(const CFileException* e, std::string& text) {
    if (e->m_cause >= 0 && e->m_cause < static_cast<int>(std::size(kCauses))) {
        text = kCauses[e->m_cause];
    } else {
        // A cause outside the table, negative ones included, is told by its number instead of
        // indexing past the array.
        text = "Unknown error " + std::to_string(e->m_cause) + ":";
    }
    text += e->m_strFileName;
    // The system's own cause tells a full disk from a file-size limit or a locked folder.
    if (e->m_lOsError != 0)
        text += std::string(" (") + std::strerror(static_cast<int>(e->m_lOsError)) + ")";
}

int CFileException::WriteCause(long osError) {
    switch (osError) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return kAccessDenied;
    // Any other code ends here, 0 included, so a failure that set no errno is told as a hardware
    // error.
    default:
        return kHardIO;
    }
}

CDirsRecursion::CDirsRecursion(const char* root, const char* pattern, int recurse)
    : m_Recurse(recurse), m_Root(slashes(root)), m_Pattern(pattern ? pattern : "*.*"), m_Extensions("") {
    Force_EndSlash(m_Root);
}

void CDirsRecursion::Force_EndSlash(std::string& path) {
    // An empty path becomes "/", the root of the file system. A path that already ends in a slash
    // is unchanged.
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
}

void CDirsRecursion::Go() {
    Report_Start();
    Report_SpecialActions();
    Enter_Directory(m_Root.c_str());
    Report_End();
}

// Entries in name order; symbolic links are never entered nor copied, and only regular files
// and folders are visited.
void CDirsRecursion::Enter_Directory(const char* dir) {
    Report_Directory(dir);
    Go_Directory(dir);
    // By now the folder has been reported and Go_Directory has run; if it cannot be opened, only
    // its contents are skipped.
    DIR* listing = opendir(dir);
    if (listing == nullptr) {
        return;
    }
    // All names are read and the listing closed before any is visited. Files that the hooks create
    // or remove then cannot disturb the reading, and deep recursion does not hold one open handle
    // per level.
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
        names.emplace_back(entry->d_name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    // "*.*" has to be caught here because fnmatch would demand a dot and pass over a name such as
    // "README".
    bool all = std::strcmp(m_Pattern, "*.*") == 0 || std::strcmp(m_Pattern, "*") == 0;
    for (const std::string& name : names) {
        // Folder names are matched too: with the pattern "*.tir" a folder called "cars" is not
        // entered.
        if (!all && fnmatch(m_Pattern, name.c_str(), 0) != 0) {
            continue;
        }
        std::string path = dir + name;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // The dot test keeps out "." and "..", which would recurse without end, and hidden
            // folders with them.
            if (!m_Recurse || name[0] == '.') {
                continue;
            }
            ++m_nSubdirs;
            ++m_Depth;
            Enter_Directory((path + "/").c_str());
            --m_Depth;
        } else if (S_ISREG(info.st_mode)) {
            Report_Scanned(path.c_str());
            ++m_nScanned;
            if (Check_File(path.c_str())) {
                ++m_nProcessed;
                Report_Processing(path.c_str());
                // An exception thrown by Copy_File passes through here and ends the whole walk, so
                // later files are not visited and Report_End does not run.
                Go_File(path.c_str());
                Report_Processed(path.c_str());
            }
        }
    }
}

void CDirsRecursion::Set_Included_Extensions(const char* list) {
    // Include and exclude share one filter and one list, so the later call replaces the earlier.
    m_Filter = 1;
    m_Extensions = list;
}

void CDirsRecursion::Set_Excluded_Extensions(const char* list) {
    m_Filter = 2;
    m_Extensions = list;
}

void CDirsRecursion::Indent(int extra) {
    for (int i = 0; i < m_Depth + (extra ? 1 : 0); ++i) {
        std::cout << '\t';
    }
}

int CDirsRecursion::Extension_Match(const char* path, const char* list) {
    const char* dot = std::strrchr(path, '.');
    // The search covers the whole path, so for "a.b/file" the extension is "b/file", which no
    // ordinary entry equals. A path without a dot gives the empty text, which never matches
    // because an empty entry ends the list.
    std::string extension = dot != nullptr && dot != path ? dot + 1 : "";
    for (char& c : extension) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The list is a run of zero-terminated entries closed by an empty one, as in "TIR\0QMF\0".
    // Only the path's extension is put in upper case, so the entries must already be.
    for (const char* entry = list; entry != nullptr && *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (extension == entry) {
            return 1;
        }
    }
    return 0;
}

// The copy goes to a temporary file beside the target, renamed over it when complete; a failed
// copy leaves the target as it was and no temporary behind.
void CDirsRecursion::Copy_File(const char* dst, const char* src) {
    // Opened before the temporary is made, so an unreadable source leaves nothing to clear up.
    std::FILE* in = VykPlatform::openSafeStream(src, "rb");
    if (in == nullptr) {
        throw CFileException(CFileException::kFileNotFound, src);
    }
    // Made new as a regular file: a FIFO under the temporary's name would hold the copy, a
    // link would send it elsewhere.
    std::string temporary = std::string(dst) + ".copying";
    // Cleared so that an old code is not reported if the call fails without setting one;
    // Describe_CFileException leaves out the system text for 0.
    errno = 0;
    std::FILE* out = VykPlatform::openSaveTemporary(temporary, nullptr);
    if (out == nullptr) {
        const int error = errno;
        std::fclose(in);
        throw CFileException(CFileException::kAccessDenied, dst, error);
    }
    std::array<char, kCopyBlock> block{};
    bool readFailed = false;
    int writeError = 0;
    for (;;) {
        std::size_t n = std::fread(block.data(), 1, block.size(), in);
        if (n > 0 && std::fwrite(block.data(), 1, n, out) != n) {
            writeError = errno;  // the stream keeps its error mark for the save's end
            break;
        }
        // A short read means end of file or an error, and ferror tells which. A file of 8192 bytes
        // takes two full reads and a third of 0 bytes, which writes nothing.
        if (n < block.size()) {
            readFailed = std::ferror(in) != 0;
            break;
        }
    }
    // Taken before fclose, which may change errno.
    const int readError = readFailed ? errno : 0;
    std::fclose(in);
    // Flushed to the disk before it takes the name; the first failure's code is the one told.
    errno = writeError;
    const bool saved = !readFailed && VykPlatform::finishSafeSave(out, temporary, dst);
    const int saveError = errno;
    // A failed read skips finishSafeSave, so a partial copy is never renamed over the target; the
    // stream and the temporary must then be closed and removed here.
    if (readFailed) {
        std::fclose(out);
        std::remove(temporary.c_str());
    }
    VykPlatform::forgetTemporaryFile(temporary);
    // Thrown only after the streams and the temporary have been dealt with, since nothing after
    // the throw would run.
    if (!saved) {
        const int error = readFailed ? readError : saveError;
        throw CFileException(readFailed ? CFileException::kHardIO : CFileException::WriteCause(error), dst, error);
    }
}

void CDirsRecursion::Copy_Time(const char* dst, const char* src) {
    struct stat s {};
    struct stat d {};
    if (stat(src, &s) != 0 || stat(dst, &d) != 0) {
        return;
    }
    struct utimbuf times {};
    times.actime = s.st_atime;
    times.modtime = s.st_mtime;
    // Gives the copy the source's modification time in whole seconds, the unit Dst_NewerBy
    // compares, so a copied pair shows a difference of 0 next time.
    utime(dst, &times);
}

std::int64_t CDirsRecursion::Dst_NewerBy(const char* dst, const char* src) {
    struct stat d {};
    struct stat s {};
    bool hasDst = regularFile(dst, d);
    bool hasSrc = regularFile(src, s);
    if (hasDst && hasSrc) {
        // Positive when the destination is newer: times 1000 and 940 give 60.
        return static_cast<std::int64_t>(d.st_mtime) - static_cast<std::int64_t>(s.st_mtime);
    }
    if (hasDst) {
        return kOnlyDst;
    }
    // Neither side being a regular file gives 0, the same answer as equal times.
    return hasSrc ? kOnlySrc : 0;
}

int CDirsRecursion::Check_File(const char* path) {
    switch (m_Filter) {
    case 1: return Extension_Match(path, m_Extensions);
    case 2: return Extension_Match(path, m_Extensions) ? 0 : 1;
    default: return 1;
    }
}

void CDirsRecursion::Report_Processing(const char* path) {
    Indent(1);
    std::cout << path << '\n';
}

void CDirsRecursion::Report_Directory(const char* dir) {
    Indent(0);
    std::cout << dir << '\n';
}

void CDirsRecursion::Report_Start() { std::cout << "=== " << m_Root << " ===\n"; }

void CDirsRecursion::Report_End() {
    std::cout << " " << m_nScanned << " files scanned, " << m_nProcessed << " files processed, " << m_nSubdirs
              << " subdirectories\n";
}

void CDirsRecursion::Report_SpecialActions() {
    if (m_Filter == 0) {
        return;
    }
    std::cout << (m_Filter == 1 ? "INCLUDE:" : "EXCLUDE:");
    for (const char* entry = m_Extensions; entry != nullptr && *entry != '\0'; entry += std::strlen(entry) + 1) {
        std::cout << " *." << entry;
    }
    std::cout << '\n';
}

// ---- copy, delete, verify, synchronise ----

CDirsCopy::CDirsCopy(const char* dest, const char* root, const char* pattern, int recurse)
    : CDirsRecursion(root, pattern, recurse), m_Dest(slashes(dest)) {
    Force_EndSlash(m_Dest);
}

// The path must begin with m_Root, because only its length is cut off: with root "a/" and
// destination "b/", "a/x/y.tir" becomes "b/x/y.tir".
std::string CDirsCopy::Mirrored(const char* path) const { return m_Dest + std::string(path).substr(m_Root.size()); }

void CDirsCopy::Go_File(const char* path) {
    std::string target = Mirrored(path);
    Copy_File(target.c_str(), path);
    // Has to follow the copy, as writing the new file gives it the current time.
    Copy_Time(target.c_str(), path);
}

// An existing folder makes mkdir fail and the walk simply goes on. Only the last path part is
// created, so the parent of m_Dest must already exist.
void CDirsCopy::Go_Directory(const char* dir) { mkdir(Mirrored(dir).c_str(), 0777); }

// Only files are removed; the folders stay, empty or not.
void CDirsDelete::Go_File(const char* path) { unlink(path); }

CDirsVerify::CDirsVerify(const char* dest, const char* root, const char* pattern, int recurse)
    : CDirsRecursion(root, pattern, recurse), m_Dest(slashes(dest)) {
    Force_EndSlash(m_Dest);
}

std::string CDirsVerify::Mirrored(const char* path) const { return m_Dest + std::string(path).substr(m_Root.size()); }

void CDirsVerify::Report_Start() {
    std::cout << "VERIFY " << m_Dest << " VS. " << m_Root << '\n';
    ++m_Depth;
}

int CDirsVerify::Check_File(const char* path) {
    if (!CDirsRecursion::Check_File(path)) {
        return 0;
    }
    std::string other = Mirrored(path);
    m_TimeDiff = Dst_NewerBy(other.c_str(), path);
    // Equal times count as no difference; the contents are not compared. Files that get past this
    // are the ones counted as processed.
    if (m_TimeDiff == 0) {
        return 0;
    }
    Report_TimeDifference(other.c_str(), path);
    return 1;
}

void CDirsVerify::Report_TimeDifference(const char* other, const char* path) {
    Indent(1);
    // Both marks must be handled before the arithmetic, which would otherwise print them as an age
    // of 24855 days.
    if (m_TimeDiff == kOnlyDst) {
        std::cout << path << " does not exist!\n";
        return;
    }
    if (m_TimeDiff == kOnlySrc) {
        std::cout << other << " does not exist!\n";
        return;
    }
    // Picks the largest unit that gives a nonzero count and drops the rest: 7300 seconds prints as
    // 2 hours. Division rounds towards zero, so -90 gives -1 minute, and the sign shows only as
    // "older".
    std::int64_t s = m_TimeDiff;
    std::int64_t n = s / 86400;
    const char* unit = " days\n";
    if (n == 0) {
        n = s / 3600;
        unit = " hours\n";
    }
    if (n == 0) {
        n = s / 60;
        unit = " minutes\n";
    }
    if (n == 0) {
        n = s;
        unit = " seconds\n";
    }
    std::cout << other << (s > 0 ? " is newer than " : " is older than ") << path << " by " << (n < 0 ? -n : n)
              << unit;
}

void CDirsSynchro::Go_Directory(const char* dir) { mkdir(Mirrored(dir).c_str(), 0777); }

void CDirsSynchro::Go_File(const char* path) {
    std::string other = Mirrored(path);
    // A file missing on the other side has the large negative mark and is copied out like a newer
    // one. Copying the time as well makes both sides equal, so the next run leaves the pair alone.
    if (m_TimeDiff <= 0) {
        Copy_File(other.c_str(), path);
        Copy_Time(other.c_str(), path);
    } else {
        Copy_File(path, other.c_str());
        Copy_Time(path, other.c_str());
    }
}
