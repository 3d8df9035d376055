/*
 * Reads and writes little-endian values over memory or a C file. Single values are loaded through
 * take, which checks the bytes left, lets fill refill the window when a file is behind it, and
 * returns a pointer into _bytes; readF32s can read past the window into the caller's array.
 * Writers end in writeBytes, which appends to _bytes or gathers small pieces in _buffer. Nothing
 * flushes on destruction, so after the last write to a file the caller must call flush.
 */
#include "platform/mfc/mfc_archive.h"

#include "platform/fs/large_block.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// The system's cause goes with the failure: a full disk and a file-size limit look alike else.
[[noreturn]] void throwWriteFailed(int error) {
    std::string text = "Write to the archive's file failed";
    if (error != 0)
        text += std::string(": ") + std::strerror(error);
    throw CArchiveIoError(text);
}

} // namespace

CMfcArchive::CMfcArchive(std::vector<unsigned char> bytes) : _bytes(std::move(bytes)) {}

CMfcArchive::CMfcArchive(std::FILE* file) : _file(file), _storing(true) { _buffer.reserve(kBufferBytes); }

// The file's real length is never asked for: fileBytes is the limit that require checks against,
// and a figure too large ends in a failed read.
CMfcArchive::CMfcArchive(std::FILE* file, std::uint64_t fileBytes)
    : _file(file), _fileStart(std::ftell(file)), _fileBytes(fileBytes), _fileLeft(fileBytes) {}

CMfcArchive::CMfcArchive() : _storing(true) {}

void CMfcArchive::require(std::uint64_t n, std::uint64_t size) const {
    // Dividing avoids the overflow that n * size could have: with 10 bytes left and size 4, 10 / 4
    // is 2, so n = 3 throws.
    if (size != 0 && n > bytesLeft() / size)
        throw CArchiveIoError("Attempted to read past the end of the archive");
}

// Relies on take having called require, so the window and the file together hold at least size
// bytes. Moving the unread bytes to the front ends the life of pointers from earlier take calls.
void CMfcArchive::fill(std::size_t size) {
    const std::size_t have = _bytes.size() - _position;
    if (have >= size)
        return;
    if (_position > 0) {
        _bytes.erase(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(_position));
        _position = 0;
    }
    // A window a long string widened goes back to its usual size.
    if (_bytes.capacity() > 4 * kReadWindowBytes && size <= kReadWindowBytes)
        std::vector<unsigned char>(_bytes).swap(_bytes);
    // Reads up to a full window, not just what is missing: with 2 bytes unread and size 4 it asks
    // for 65534, or for the rest of the file if that is less.
    const std::uint64_t chunk = std::min<std::uint64_t>(_fileLeft, std::max(size, kReadWindowBytes) - have);
    const std::size_t old = _bytes.size();
    _bytes.resize(old + static_cast<std::size_t>(chunk));
    if (std::fread(_bytes.data() + old, 1, static_cast<std::size_t>(chunk), _file) != chunk)
        throw CArchiveIoError("Read of the archive's file failed");
    _fileLeft -= chunk;
}

void CMfcArchive::rewind() {
    _position = 0;
    if (_file == nullptr || _storing)
        return;
    // The window must go, because _fileLeft again counts the whole archive and bytesLeft would
    // count the window's bytes twice.
    _bytes.clear();
    _fileLeft = _fileBytes;
    if (std::fseek(_file, _fileStart, SEEK_SET) != 0)
        throw CArchiveIoError("Seek in the archive's file failed");
}

std::vector<unsigned char> CMfcArchive::readRemaining() {
    std::vector<unsigned char> rest;
    const std::uint64_t left = bytesLeft();
    if (left > 0) {
        rest.resize(static_cast<std::size_t>(left));
        // From a file, this one take widens the window to the entire rest, so those bytes are held
        // twice, in the window and in the result.
        std::memcpy(rest.data(), take(static_cast<std::size_t>(left)), rest.size());
    }
    return rest;
}

const unsigned char* CMfcArchive::take(std::size_t size) {
    require(1, size);
    if (_file != nullptr)
        fill(size);
    const unsigned char* at = _bytes.data() + _position;
    _position += size;
    return at;
}

std::uint8_t CMfcArchive::readU8() { return *take(1); }

std::uint16_t CMfcArchive::readU16() {
    const unsigned char* b = take(2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t CMfcArchive::readU32() {
    const unsigned char* b = take(4);
    // The casts come before the shifts, as a byte of 0x80 or more shifted by 24 as an int would
    // reach the sign bit.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

double CMfcArchive::readF64() {
    // Two statements fix the order, low word first; within one expression the two reads could run
    // in either order.
    const std::uint64_t low = readU32();
    const std::uint64_t high = readU32();
    return std::bit_cast<double>(low | high << 32);
}

float CMfcArchive::readF32() { return std::bit_cast<float>(readU32()); }

// One byte below 255; else 0xFF and a u16 below 0xFFFE; else 0xFF, 0xFFFF and a u32.
std::uint32_t CMfcArchive::readStringLength() {
    const std::uint8_t small = readU8();
    if (small < 0xFF)
        return small;
    const std::uint16_t medium = readU16();
    // Must be tested before the next comparison, which would take the marker for a length of
    // 65534.
    if (medium == 0xFFFE)
        return 0xFFFFFFFEu;  // marker of the 16-bit character form
    if (medium < 0xFFFF)
        return medium;
    return readU32();
}

std::string CMfcArchive::readString() {
    std::uint32_t length = readStringLength();
    if (length != 0xFFFFFFFEu) {
        require(length, 1);
        const unsigned char* at = take(length);
        return std::string(reinterpret_cast<const char*>(at), length);
    }
    // 16-bit characters: the length counts code units; each becomes one 8-bit character.
    length = readStringLength();
    // The real length follows the marker, so a second marker here has no meaning.
    if (length == 0xFFFFFFFEu)
        throw CArchiveIoError("Bad string length in the archive");
    // Checked before reserve, so that a corrupt length cannot cause a huge allocation.
    require(length, 2);
    std::string text;
    text.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint16_t unit = readU16();
        // 0xE9 stays as the byte E9, while 0x20AC becomes '?'.
        text.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    return text;
}

void CMfcArchive::readF32s(float* out, std::size_t n) {
    require(n, 4);
    if (n == 0) {
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (_file == nullptr) {
            std::memcpy(out, take(n * 4), n * 4);
            return;
        }
        // From a file: what the window holds, then the rest straight into out.
        auto* to = reinterpret_cast<unsigned char*>(out);
        // The split may fall inside a float, as both parts are copied as bytes: for n = 3 with 6
        // bytes held, 6 come from the window and 6 from the file.
        const std::size_t held = std::min(n * 4, _bytes.size() - _position);
        std::memcpy(to, _bytes.data() + _position, held);
        _position += held;
        const std::size_t rest = n * 4 - held;
        // A rest means that the window is used up, so the file stands exactly at the next unread
        // byte.
        if (rest > 0) {
            if (std::fread(to + held, 1, rest, _file) != rest)
                throw CArchiveIoError("Read of the archive's file failed");
            _fileLeft -= rest;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = readF32();
        }
    }
}

void CMfcArchive::writeF32s(const float* values, std::size_t n) {
    if (n == 0) {
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        writeBytes(values, n * 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            writeF32(values[i]);
        }
    }
}

std::uint32_t CMfcArchive::readCount() {
    const std::uint16_t small = readU16();
    return small < 0xFFFF ? small : readU32();
}

void CMfcArchive::writeBytes(const void* data, std::size_t size) {
    if (_file == nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Twice what is needed: the small fields after a block of samples must not move it.
        if (_bytes.capacity() - _bytes.size() < size) {
            // With 900 of 1000 bytes used and 300 to add, the new capacity asked for is the larger
            // of 2000 and 2400.
            VykPlatform::ReserveLargeBlock(_bytes, std::max(2 * _bytes.capacity(), 2 * (_bytes.size() + size)));
        }
        _bytes.insert(_bytes.end(), bytes, bytes + size);
        return;
    }
    // Flushing first keeps the order, since a block of 4096 bytes or more then goes straight to
    // the file, behind what was buffered. It also keeps _buffer within its reserved size.
    if (_buffer.size() + size > kBufferBytes)
        flush();
    if (size >= kBufferBytes) {
        if (std::fwrite(data, 1, size, _file) != size)
            throwWriteFailed(errno);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    _buffer.insert(_buffer.end(), bytes, bytes + size);
}

void CMfcArchive::flush() {
    if (_file == nullptr || _buffer.empty())
        return;
    const std::size_t size = _buffer.size();
    const bool written = std::fwrite(_buffer.data(), 1, size, _file) == size;
    // errno is copied before any other call can change it. The buffer is emptied even after a
    // failure, so a later flush does not write the same bytes again.
    const int error = errno;
    _buffer.clear();
    if (!written)
        throwWriteFailed(error);
}

void CMfcArchive::writeU8(std::uint8_t value) { writeBytes(&value, 1); }

void CMfcArchive::writeU16(std::uint16_t value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    writeBytes(b, 2);
}

void CMfcArchive::writeU32(std::uint32_t value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    writeBytes(b, 4);
}

void CMfcArchive::writeF64(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    writeU32(static_cast<std::uint32_t>(bits));
    writeU32(static_cast<std::uint32_t>(bits >> 32));
}

void CMfcArchive::writeF32(float value) { writeU32(std::bit_cast<std::uint32_t>(value)); }

void CMfcArchive::writeString(const std::string& text) {
    // A length of 255 is stored as FF FF 00. 65534 already takes the 32-bit form, because 0xFFFE
    // in the 16-bit field marks 16-bit characters.
    const std::size_t length = text.size();
    if (length < 0xFF) {
        writeU8(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        writeU8(0xFF);
        writeU16(static_cast<std::uint16_t>(length));
    } else {
        writeU8(0xFF);
        writeU16(0xFFFF);
        writeU32(static_cast<std::uint32_t>(length));
    }
    writeBytes(text.data(), length);
}

void CMfcArchive::writeCount(std::uint64_t count) {
    // 65534 is stored as FE FF, but 65535 as FF FF FF FF 00 00, because 0xFFFF in the short field
    // announces the long one.
    if (count < 0xFFFF) {
        writeU16(static_cast<std::uint16_t>(count));
    } else {
        writeU16(0xFFFF);
        writeU32(static_cast<std::uint32_t>(count));
    }
}
