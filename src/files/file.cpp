#include "files/file.h"

#include "platform/fs/file_system.h"

namespace VykFile {

namespace {

const char* const kModeStrings[] = {"rb", "w+b", "ab", "rt", "w+t", "at"};

} // namespace

File::File(std::string name) : _name(std::move(name)) {}

File::~File() {
    if (_stream != nullptr) {
        std::fclose(_stream);
    }
}

bool File::exists() const {
    return VykPlatform::fileExists(_name);
}

long File::getSize() const {
    return static_cast<long>(VykPlatform::getFileStatus(_name).size);
}

bool File::open(int mode) {
    close();
    _mode = mode;
    if (mode < kReadBinary || mode > kAppendText) {
        return false;
    }
    _refusal.clear();
    std::string why;
    bool refused = false;
    _stream = VykPlatform::openStream(_name, kModeStrings[mode], &why, &refused);
    if (_stream == nullptr) {
        if (refused)
            _refusal = why;
        return false;
    }
    _position = std::ftell(_stream);
    return true;
}

void File::close() {
    if (_stream != nullptr) {
        std::fclose(_stream);
        _stream = nullptr;
    }
    _position = -1;
}

long File::read(void* buffer, long count) {
    if (_stream == nullptr || count <= 0) {
        return 0;
    }
    const long got = static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(count), _stream));
    _position += got;
    return got;
}

long File::write(const void* buffer, long count) {
    if (_stream == nullptr || count <= 0) {
        return 0;
    }
    const long put = static_cast<long>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), _stream));
    _position += put;
    return put;
}

bool File::seek(long offset, const int& origin) {
    if (_stream == nullptr) {
        return false;
    }
    const int whence = origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : SEEK_SET);
    if (std::fseek(_stream, offset, whence) != 0) {
        return false;
    }
    _position = std::ftell(_stream);
    return true;
}

} // namespace VykFile
