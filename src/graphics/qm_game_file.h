#pragma once
// VykQm::QmFile: the game's subclass of the engine's ::QmFile (the system names both so), an
// engine file stream whose reads, writes and seeks go to an open game file, so the engine reads
// images and scenes through the game's search roots and data.zip.
//
// The engine base is given the placeholder name "nameholder" and never holds data. Its own
// good flag (did the base open a file of its own) is kept apart from this adapter's (did the
// game file open): the base only ever closes a file it opened itself.

#include "engine/scene/qm_file.h"

namespace VykFile {
class File;
}

namespace VykQm {

class QmFile : public ::QmFile {
public:
    // Takes the game file (opened for reading here) and releases it at destruction.
    explicit QmFile(VykFile::File* file);
    ~QmFile() override;

    bool IsGood() const override { return _good; }
    std::uint32_t Read(void* buffer, std::uint32_t bytes) override;
    std::uint32_t Write(const void* buffer, std::uint32_t bytes) override;
    // Origins 0 start, 1 current, 2 end; another origin does nothing.
    void Seek(long offset, int origin) override;

private:
    VykFile::File* _file;  // owned until release
    bool _good;
};

} // namespace VykQm
