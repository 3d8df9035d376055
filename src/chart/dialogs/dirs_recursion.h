#pragma once
// Folder walkers: CDirsRecursion walks a tree depth-first, filters files by extension, counts,
// and calls hooks per folder and file (the defaults report to cout); CDirsCopy mirrors the tree
// into a destination keeping file times, CDirsDelete deletes its files, CDirsVerify compares it
// with another tree by modification time, CDirsSynchro then copies the newer file of each pair
// over the older.
//
// Paths use '/' (a '\' given in a root is taken as '/'). Symbolic links are never followed and
// only regular files are visited. A copy goes to a temporary file in the target folder that is
// renamed over the target when complete, so a failed copy leaves the old file whole. File
// errors throw CFileException; Describe_CFileException gives its text.

#include <cstdint>
#include <string>

class CFileException {
public:
    enum Cause {
        kNone = 0,
        kGeneric = 1,
        kFileNotFound = 2,
        kBadPath = 3,
        kTooManyOpenFiles = 4,
        kAccessDenied = 5,
        kInvalidFile = 6,
        kRemoveCurrentDir = 7,
        kDirectoryFull = 8,
        kBadSeek = 9,
        kHardIO = 10,
        kSharingViolation = 11,
        kLockViolation = 12,
        kDiskFull = 13,
        kEndOfFile = 14
    };
    CFileException(int cause, std::string fileName, long osError = 0)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
    // The cause a failed write of the system's code osError is told by (disk full, access
    // denied, or a hardware error for the rest).
    static int WriteCause(long osError);
    int m_cause;
    long m_lOsError;  // the system's error code, 0 when none is known
    std::string m_strFileName;
};

void Describe_CFileException(const CFileException* e, std::string& text);

class CDirsRecursion {
public:
    CDirsRecursion(const char* root, const char* pattern, int recurse);
    virtual ~CDirsRecursion() = default;

    void Go();
    void Enter_Directory(const char* dir);
    void Set_Included_Extensions(const char* list);
    void Set_Excluded_Extensions(const char* list);
    static void Force_EndSlash(std::string& path);
    void Indent(int extra);
    static int Extension_Match(const char* path, const char* list);
    static void Copy_File(const char* dst, const char* src);
    static void Copy_Time(const char* dst, const char* src);
    // Modification time of dst minus that of src, s; INT32_MAX when only dst exists, INT32_MIN
    // when only src exists, 0 when neither.
    static std::int64_t Dst_NewerBy(const char* dst, const char* src);

    virtual void Go_File(const char* /*path*/) {}
    virtual void Go_Directory(const char* /*dir*/) {}
    virtual int Check_File(const char* path);
    virtual void Report_Scanned(const char* /*path*/) {}
    virtual void Report_Processing(const char* path);
    virtual void Report_Processed(const char* /*path*/) {}
    virtual void Report_Directory(const char* dir);
    virtual void Report_Start();
    virtual void Report_End();
    virtual void Report_SpecialActions();

    int m_Recurse;
    std::string m_Root;
    const char* m_Pattern;
    const char* m_Extensions;
    int m_nProcessed = 0;
    int m_nScanned = 0;
    int m_nSubdirs = 0;
    int m_Depth = 0;
    int m_Filter = 0;
};

class CDirsCopy : public CDirsRecursion {
public:
    CDirsCopy(const char* dest, const char* root, const char* pattern, int recurse);
    void Go_File(const char* path) override;
    void Go_Directory(const char* dir) override;
    std::string Mirrored(const char* path) const;
    std::string m_Dest;
};

class CDirsDelete : public CDirsRecursion {
public:
    using CDirsRecursion::CDirsRecursion;
    void Go_File(const char* path) override;
};

class CDirsVerify : public CDirsRecursion {
public:
    CDirsVerify(const char* dest, const char* root, const char* pattern, int recurse);
    int Check_File(const char* path) override;
    void Report_Processing(const char* /*path*/) override {}
    void Report_Start() override;
    virtual void Report_TimeDifference(const char* other, const char* path);
    std::string Mirrored(const char* path) const;
    std::string m_Dest;
    std::int64_t m_TimeDiff = 0;  // s
};

class CDirsSynchro : public CDirsVerify {
public:
    using CDirsVerify::CDirsVerify;
    void Go_File(const char* path) override;
    void Go_Directory(const char* dir) override;
};
