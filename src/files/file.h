#pragma once
// A file on disk reached through a buffered C stream, and the interface of every open file the
// file subsystem hands out (disk files and data-archive members alike).
//
// The caller that gets a File from the file subsystem owns it: open, use, close and release().
// Names are Windows-style ("Data\cars\a.xml"); the platform layer maps them onto the real,
// case-sensitive folders. Nothing here throws: failures are reported by the return values.

#include <cstdio>
#include <string>

namespace VykFile {

class File {
public:
    // Open modes: 0 "rb", 1 "w+b", 2 "ab", 3 "rt", 4 "w+t", 5 "at".
    enum Mode { kReadBinary = 0, kReadWriteBinary = 1, kAppendBinary = 2,
                kReadText = 3, kReadWriteText = 4, kAppendText = 5 };

    File() = default;
    explicit File(std::string name);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual const std::string& getName() const { return _name; }
    virtual bool isOpen() const { return _stream != nullptr; }
    virtual bool isReadable() const { return _mode == kReadBinary || _mode == kReadText; }
    virtual bool isAppending() const { return _mode == kAppendBinary || _mode == kAppendText; }
    virtual bool exists() const;
    // Bytes the file system reports for the name, open or not; -1 when it does not know it.
    virtual long getSize() const;
    // False for a mode outside 0..5 or when the stream cannot be opened.
    virtual bool open(int mode);
    // After an open that failed: what the safe path refused at the name ("is a FIFO, not a
    // regular file"), or "" when the file was simply missing or unreadable.
    const std::string& refusal() const { return _refusal; }
    virtual void close();
    virtual long read(void* buffer, long count);
    virtual long write(const void* buffer, long count);
    // origin 1: from the current position, 2: from the end, anything else: from the start.
    virtual bool seek(long offset, const int& origin);
    // The position after the last operation; -1 while no stream is open.
    virtual long tell() const { return _position; }
    virtual void release() { delete this; }

    void setName(const std::string& name) { _name = name; }

protected:
    int _mode = 0;
    std::string _name;
    long _position = -1;
    std::string _refusal;

private:
    std::FILE* _stream = nullptr;
};

} // namespace VykFile
