/*
 * Implements the path, file status, text and clock helpers on top of POSIX calls and the standard
 * library. Paths are split and joined with Windows conventions, accepting both separators but
 * inserting backslashes, and are turned into slash form by PlatformPath just before a system call.
 * ReadLine and WriteString work one byte at a time on a QmBinaryStream and report progress through
 * their counts.
 */
#include "engine/scene/qm_system.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/scene/qm_binary_stream.h"

std::string QmPath::PlatformPath(const char* pcPath) {
    std::string kPath = pcPath ? pcPath : "";
    for (char& c : kPath) {
        if (c == '\\') c = '/';
    }
    return kPath;
}

void QmPath::MakePlatformPath(char* pcPath) {
    if (!pcPath) return;
    for (char* pc = pcPath; *pc; ++pc) {
        if (*pc == '\\') *pc = '/';
    }
}

QmPathParts::QmPathParts(const char* pcFullPath) { Split(pcFullPath); }

// Splits "C:\data\rock.tar.gz" into "C:", "\data\", "rock.tar" and ".gz". m_kSubDir is not
// touched, so a value set by the caller survives a new Split and still affects MakePath.
void QmPathParts::Split(const char* pcFullPath) {
    const std::string kPath = pcFullPath ? pcFullPath : "";
    std::size_t uiStart = 0;
    m_kDrive.clear();
    if (kPath.size() >= 2 && kPath[1] == ':') {
        m_kDrive = kPath.substr(0, 2);
        uiStart = 2;
    }
    const std::size_t uiLastSep = kPath.find_last_of("\\/");
    std::size_t uiNameStart = uiStart;
    // A separator inside the drive part does not count: in "/:x" it lies at 0, before the start at
    // 2, so the directory stays empty.
    if (uiLastSep != std::string::npos && uiLastSep >= uiStart) {
        m_kDir = kPath.substr(uiStart, uiLastSep + 1 - uiStart);
        uiNameStart = uiLastSep + 1;
    } else {
        m_kDir.clear();
    }
    const std::string kName = kPath.substr(uiNameStart);
    // The dot is searched for in the name alone, so one in a directory, as in "a.b/c", does not
    // produce an extension.
    const std::size_t uiDot = kName.find_last_of('.');
    if (uiDot == std::string::npos) {
        m_kFname = kName;
        m_kExt.clear();
    } else {
        m_kFname = kName.substr(0, uiDot);
        m_kExt = kName.substr(uiDot);
    }
}

static bool EndsWithSeparator(const std::string& kText) {
    return !kText.empty() && (kText.back() == '\\' || kText.back() == '/');
}

std::string QmMakePath(const std::string& kDrive, const std::string& kDir, const std::string& kFname,
                       const std::string& kExt) {
    std::string kPath = kDrive;
    kPath += kDir;
    // The separator is added only if missing, and an empty directory gets none, so a bare file
    // name stays relative.
    if (!kDir.empty() && !EndsWithSeparator(kDir)) kPath += '\\';
    kPath += kFname;
    if (!kExt.empty() && kExt[0] != '.') kPath += '.';
    kPath += kExt;
    return kPath;
}

std::string QmPathParts::MakePath() const {
    if (m_kSubDir.empty()) return QmMakePath(m_kDrive, m_kDir, m_kFname, m_kExt);
    // Works on a copy, so repeated calls do not pile up sub directories. "\data\" with "low" gives
    // "\data\low", and QmMakePath adds the closing separator.
    std::string kDir = m_kDir;
    if (!kDir.empty() && !EndsWithSeparator(kDir)) kDir += '\\';
    kDir += m_kSubDir;
    return QmMakePath(m_kDrive, kDir, m_kFname, m_kExt);
}

// An empty file also gives 0, so the result alone does not show whether the file exists.
std::uint64_t FileSize(const char* pcPath) {
    if (!pcPath) return 0;
    struct stat kStatus {};
    if (::stat(QmPath::PlatformPath(pcPath).c_str(), &kStatus) != 0) return 0;
    return static_cast<std::uint64_t>(kStatus.st_size);
}

int FileAccess(const char* pcPath, int iMode) {
    if (!pcPath) return -1;
    int iAccess = F_OK;
    if (iMode & 2) iAccess |= W_OK;
    if (iMode & 4) iAccess |= R_OK;
    return ::access(QmPath::PlatformPath(pcPath).c_str(), iAccess) == 0 ? 0 : -1;
}

int CompareNoCase(const char* pcA, const char* pcB) { return ::strcasecmp(pcA, pcB); }

int CompareNoCase(const char* pcA, const char* pcB, std::uint32_t uiCount) {
    return ::strncasecmp(pcA, pcB, uiCount);
}

void ShowMessage(const char* pcText, const char* pcCaption) {
    std::fprintf(stderr, "%s: %s\n", pcCaption ? pcCaption : "", pcText ? pcText : "");
}

std::uint32_t RotateRight(std::uint32_t uiValue, std::uint32_t uiBits) {
    uiBits &= 31u;
    // A shift by 32 is undefined for a 32-bit value, so a zero rotation returns early. Rotating 1
    // by 1 gives 0x80000000.
    if (uiBits == 0) return uiValue;
    return (uiValue >> uiBits) | (uiValue << (32u - uiBits));
}

static std::chrono::steady_clock::time_point StartTime() {
    static const std::chrono::steady_clock::time_point s_kStart = std::chrono::steady_clock::now();
    return s_kStart;
}

double SecondsSinceFirstCall() {
    // The start is taken before the current time, so even the first call cannot give a negative
    // result.
    const auto kStart = StartTime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

// Keeps the low 32 bits, which wrap around; compare two readings by unsigned subtraction, not by
// order.
std::uint32_t PerformanceCounterLow() {
    const auto kTicks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(kTicks);
}

// Returns bytes consumed, not characters stored: "ab\r\n" stores "ab" and returns 4. An empty line
// thus returns at least 1, while 0 means nothing was read. When the buffer fills, the rest of the
// line waits for the next call.
std::uint32_t ReadLine(QmBinaryStream& kStream, char* pcBuffer, std::uint32_t uiSize) {
    if (uiSize < 2) {
        if (uiSize == 1) pcBuffer[0] = '\0';
        return 0;
    }
    std::uint32_t uiStored = 0;
    std::uint32_t uiRead = 0;
    while (uiStored < uiSize - 1) {
        char c;
        if (kStream.Read(&c, 1) != 1) break;
        ++uiRead;
        if (c == '\n') break;
        if (c == '\r') continue;
        pcBuffer[uiStored++] = c;
    }
    pcBuffer[uiStored] = '\0';
    return uiRead;
}

// Stops at the first refused byte, so a count below the text's length signals failure. Null text
// writes nothing and returns 0.
std::uint32_t WriteString(QmBinaryStream& kStream, const char* pcText) {
    std::uint32_t uiWritten = 0;
    for (const char* pc = pcText; pc && *pc; ++pc) {
        if (kStream.Write(pc, 1) != 1) break;
        ++uiWritten;
    }
    return uiWritten;
}
