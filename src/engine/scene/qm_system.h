#pragma once
// The engine's thin system layer: paths, file status, text comparison, a message box, bit
// rotation and a high-resolution clock. Scene and image code reach the operating system only
// through here and through QmFile.

#include <cstdint>
#include <string>

namespace QmPath {
// Stored paths use the Windows form; this is the platform's form of one (backslashes become
// slashes here). MakePlatformPath converts a text in place.
std::string PlatformPath(const char* pcPath);
void MakePlatformPath(char* pcPath);
}  // namespace QmPath

// A path split into drive, directory, file name and extension (C-runtime path splitting with
// Windows semantics). Callers edit the parts between Split and MakePath; a non-empty sub
// directory is inserted after the directory when the path is rebuilt.
class QmPathParts {
public:
    explicit QmPathParts(const char* pcFullPath);

    void Split(const char* pcFullPath);
    std::string MakePath() const;
    static std::uint32_t MaxPathLength() { return 260; }

    std::string m_kDrive;   // "C:" or empty
    std::string m_kDir;     // ends with a separator when non-empty
    std::string m_kFname;   // without extension
    std::string m_kExt;     // with its dot
    std::string m_kSubDir;  // empty at construction
};

// Joins drive, directory, name and extension as the C runtime's path joining does.
std::string QmMakePath(const std::string& kDrive, const std::string& kDir, const std::string& kFname,
                       const std::string& kExt);

// Size in bytes, 0 when the file's status cannot be read.
std::uint64_t FileSize(const char* pcPath);
// 0 when the file exists with the access asked (mode 0 existence, 2 write, 4 read, 6 both).
int FileAccess(const char* pcPath, int iMode);
int CompareNoCase(const char* pcA, const char* pcB);
int CompareNoCase(const char* pcA, const char* pcB, std::uint32_t uiCount);
// A message for the user; without a window system it goes to the error output.
void ShowMessage(const char* pcText, const char* pcCaption);
std::uint32_t RotateRight(std::uint32_t uiValue, std::uint32_t uiBits);
// Seconds since the first call (which returns 0).
double SecondsSinceFirstCall();
std::uint32_t PerformanceCounterLow();
