#pragma once
// An output stream (std::ostream) on a file opened through the one safe open (regular_file.h):
// for the logs and tables written with the stream operators, so that a FIFO, folder or link out
// of the game's folders at the name is refused as it is for every other file, never opened.
//
// [x] opened "wb" (emptied) or "ab" (appended); a refused or failed open leaves the stream
//     failed (its writes are lost, as with a file stream that could not open), the reason kept
// [x] close flushes and closes, failing the stream when a write or the close failed

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace VykPlatform {

class SafeOutputStream : public std::ostream {
public:
    SafeOutputStream();
    explicit SafeOutputStream(const std::string& nativePath, const char* mode = "wb");
    ~SafeOutputStream() override;
    SafeOutputStream(const SafeOutputStream&) = delete;
    SafeOutputStream& operator=(const SafeOutputStream&) = delete;

    // Closes what was open, then opens the file; false (the stream failed) when it cannot.
    bool open(const std::string& nativePath, const char* mode = "wb");
    bool is_open() const { return _buffer.file != nullptr; }
    // False (the stream failed) when a write or the close failed.
    bool close();
    // Why the last open failed ("" after one that succeeded).
    const std::string& why() const { return _why; }

private:
    struct Buffer : std::streambuf {
        std::FILE* file = nullptr;
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;
    };
    Buffer _buffer;
    std::string _why;
};

} // namespace VykPlatform
