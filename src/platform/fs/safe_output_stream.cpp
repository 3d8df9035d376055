/*
 * Gives std::ostream a C stream as its destination: the streambuf sets up no buffer of its own, so
 * characters go straight to the FILE that openSafeStream returned, and open and close turn
 * failures into failbit.
 */
#include "platform/fs/safe_output_stream.h"

#include "platform/fs/regular_file.h"

namespace VykPlatform {

SafeOutputStream::SafeOutputStream() : std::ostream(&_buffer) {}

SafeOutputStream::SafeOutputStream(const std::string& nativePath, const char* mode) : std::ostream(&_buffer) {
    open(nativePath, mode);
}

// The result of this close is lost, so a caller that must know the bytes were written calls close
// itself first.
SafeOutputStream::~SafeOutputStream() { close(); }

bool SafeOutputStream::open(const std::string& nativePath, const char* mode) {
    close();
    // Drops the failbit an earlier file left, which would otherwise block writes to the new one.
    clear();
    _why.clear();
    _buffer.file = openSafeStream(nativePath, mode, &_why);
    if (_buffer.file == nullptr)
        setstate(std::ios::failbit);
    return _buffer.file != nullptr;
}

bool SafeOutputStream::close() {
    if (_buffer.file == nullptr)
        return false;
    // Read before fclose, after which the FILE may not be touched.
    const bool written = std::ferror(_buffer.file) == 0;
    const bool closed = std::fclose(_buffer.file) == 0;
    _buffer.file = nullptr;
    if (!written || !closed)
        setstate(std::ios::failbit);
    return written && closed;
}

SafeOutputStream::Buffer::int_type SafeOutputStream::Buffer::overflow(int_type c) {
    if (file == nullptr)
        return traits_type::eof();
    // No character to write: not_eof answers with a value that does not mean failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), file) == EOF ? traits_type::eof() : c;
}

std::streamsize SafeOutputStream::Buffer::xsputn(const char* text, std::streamsize count) {
    if (file == nullptr || count <= 0)
        return 0;
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file));
}

int SafeOutputStream::Buffer::sync() { return file != nullptr && std::fflush(file) == 0 ? 0 : -1; }

} // namespace VykPlatform
