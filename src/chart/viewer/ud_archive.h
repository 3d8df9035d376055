#pragma once
// The run-file archive (.kvx, archive form) and its error.
//
// A run file holds the path of the configuration describing the run's channels, a time
// offset, name/value tags and channel records of float samples:
//   u32 0xA745C6DE, u32 version 0, i32 header value, string configuration path,
//   f64 time offset, i32 token, then records each followed by the next token:
//   token 0 tag (string name, string value); token 1 channel (string name, f64 period,
//   f64 second value, count, count x f32); token -1 end of file.
// Strings and counts are in the class library's archive form (ud_byte_archive.h).
//
// Writers: open (writes the header), Tag/Channel in any order, Close (writes -1). Opened by
// path, the file is written under a new temporary name beside it (platform/fs/temporary_files.h)
// and renamed only by a successful Close; a failed write names the file and the cause;
// an archive destroyed without Close (an error on the way) writes no end token and leaves no
// file behind. Readers: open (reads and checks the header), Tag while NextToken() is 0,
// Channel while it is 1, then the token must be -1. Bad files raise CUData_Error or
// UDataArchiveIoError (short input); no count or length is trusted before it is checked
// against the bytes left. Relative paths are taken in the data folder (the configured
// data root, platform/fs/data_root.h).

#include "chart/viewer/ud_byte_archive.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace VykPlatform {
class DurableBatch;
}

class CUData_Error {
public:
    enum Code {
        kNoError = 0,
        kUnknownFileMode = 1,
        kCouldNotOpen = 2,
        kIdMismatch = 3,
        kVersionMismatch = 4,
        kTokenMismatch = 5,
        kNoDataDirectory = 6,
        kUnknownToken = 7
    };

    CUData_Error(int code, std::string text1 = std::string(), std::string text2 = std::string(),
                 std::string text3 = std::string())
        : m_code(code), m_text1(std::move(text1)), m_text2(std::move(text2)), m_text3(std::move(text3)) {}

    // Sets text to the code's message ("%s" filled with the first text), followed by ": " and
    // the second text when there is one (the cause); a code outside 0 to 7 leaves text as it is.
    void Description(std::string& text) const;
    std::string description() const {
        std::string text;
        Description(text);
        return text;
    }
    int getCode() const { return m_code; }

    int m_code;
    std::string m_text1;  // the file name where the message has "%s"
    std::string m_text2;  // the cause, when known
    std::string m_text3;
};

class CUDataArchive {
public:
    static constexpr std::uint32_t kMagic = 0xA745C6DE;
    static constexpr std::uint32_t kVersion = 0;
    static constexpr std::int32_t kTagToken = 0;
    static constexpr std::int32_t kChannelToken = 1;
    static constexpr std::int32_t kEndToken = -1;
    enum Mode { kWrite = 0, kRead = 1 };
    // A run file read by path holds at most this many bytes.
    static constexpr long long kMaxReadBytes = 1LL << 30;

    // Over an archive the caller owns; fileName names it in error texts.
    CUDataArchive(UDataByteArchive& archive, const char* fileName, int& headerValue, std::string& configurationPath,
                  double& timeOffset);
    // Opened by path (relative paths in the data folder), mode kWrite or kRead.
    CUDataArchive(const char* path, int mode, int& headerValue, std::string& configurationPath, double& timeOffset);
    ~CUDataArchive();
    CUDataArchive(const CUDataArchive&) = delete;
    CUDataArchive& operator=(const CUDataArchive&) = delete;

    void Tag(std::string& name, std::string& value);
    void Channel(std::string& name, double& period, std::vector<float>& samples, double& second);
    int NextToken() const { return m_nextToken; }
    // Storing: writes the end token and, opened by path, flushes, closes and renames the file
    // into place; throws UDataArchiveIoError when that fails (no file is left then). Loading:
    // nothing. Called once; the destructor of an unclosed storing archive abandons it.
    void Close();
    // Writing by path as one file of a set: Close then closes the temporary file without its own
    // flush to the disk and hands it to the batch, whose Commit makes the set durable and
    // renames each file into place. Set before Close; not owned.
    void DeferDurability(VykPlatform::DurableBatch* batch) { m_batch = batch; }

    const std::string& getFileName() const { return m_fileName; }
    // The file's name as messages show it: the system's own path form, one kind of separator.
    std::string shownName() const;

    // The data folder with a closing '/', when it exists.
    static bool FindDataDirectory(std::string& folder);
    // Trims white space from path in place; a path of two characters or more that starts with
    // neither '\' nor '/' and has no ':' second is put in the data folder.
    static void ResolvePath(std::string& path, const std::string& dataFolder);

private:
    void exchangeHeader(int& headerValue, std::string& configurationPath, double& timeOffset);
    // Runs write; storing, a failed write's error is given the file's name.
    template <typename Write>
    void storing(Write write);
    // Removes the temporary being written and forgets it.
    void removeTemporary();

    std::string m_dataFolder;
    int m_nextToken = 0;
    std::string m_fileName;
    std::string m_temporaryName;  // opened by path for writing: the file being written
    std::unique_ptr<char[]> m_writeBuffer;  // m_file's buffer, released after it is closed
    std::FILE* m_file = nullptr;
    std::unique_ptr<UDataByteArchive> m_ownedArchive;
    UDataByteArchive* m_archive = nullptr;
    bool m_closed = false;
    VykPlatform::DurableBatch* m_batch = nullptr;
};
