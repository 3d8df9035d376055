/*
 * Passes the engine's stream calls on to a game file that the constructor opens; if that fails,
 * reads and writes return 0 and seeks do nothing.
 */
#include "graphics/qm_game_file.h"

#include "files/file.h"

namespace VykQm {

namespace {
constexpr std::uint32_t kBaseBufferBytes = 10240;
constexpr int kReadMode = 0;
} // namespace

QmFile::QmFile(VykFile::File* file)
    : ::QmFile("nameholder", ::QmFile::READ_ONLY, kBaseBufferBytes), _file(file),
      _good(file != nullptr && file->open(kReadMode)) {}

QmFile::~QmFile() {
    // Released even when opening it failed.
    if (_file != nullptr)
        _file->release();
}

std::uint32_t QmFile::Read(void* buffer, std::uint32_t bytes) {
    if (!_good)
        return 0;
    const long got = _file->read(buffer, static_cast<long>(bytes));
    // A negative result must become 0 before the cast, or -1 would be reported as 4294967295
    // bytes.
    return got > 0 ? static_cast<std::uint32_t>(got) : 0;
}

std::uint32_t QmFile::Write(const void* buffer, std::uint32_t bytes) {
    if (!_good)
        return 0;
    const long put = _file->write(buffer, static_cast<long>(bytes));
    return put > 0 ? static_cast<std::uint32_t>(put) : 0;
}

void QmFile::Seek(long offset, int origin) {
    if (_good && origin >= 0 && origin <= 2)
        _file->seek(offset, origin);
}

} // namespace VykQm
