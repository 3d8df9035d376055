#pragma once
// The saved-game body's byte fields: little-endian 32-bit integers and floats, one-byte flags,
// zero-ended texts. The writer stops at its capacity with VykError::Error ("Saved game does not
// fit its buffer") instead of writing past it; the reader checks every field against the body's
// length and every tag it is given, and refuses anything else with SavedGameError (message
// "Unable to load this file", with the reason and the byte where it was found), so a damaged or
// hostile file can neither read past the body nor build a season out of garbage.

#include "core/error.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace VykVORNX {

inline constexpr const char* kUnableToLoad = "Unable to load this file";

// A saved-game body refused: the message is always kUnableToLoad; the reason says why, for the
// player ("cut short at byte 812").
class SavedGameError : public VykError::Error {
public:
    explicit SavedGameError(std::string reason)
        : Error(kUnableToLoad, "Season", "readSavedGame"), _reason(std::move(reason)) {}
    const std::string& getReason() const { return _reason; }

private:
    std::string _reason;
};

// The reason of a refused body: the saved-game reason, else the error's own message.
inline std::string reasonOf(const VykError::Error& error) {
    const auto* refused = dynamic_cast<const SavedGameError*>(&error);
    return refused != nullptr ? refused->getReason() : error.getMessage();
}

class SavedGameWriter {
public:
    SavedGameWriter(std::uint8_t* buffer, std::size_t capacity, std::size_t pos) : _buffer(buffer), _capacity(capacity), _pos(pos) {}
    void u32(std::uint32_t v) {
        std::uint8_t* p = room(4);
        for (int i = 0; i < 4; ++i)
            p[i] = std::uint8_t(v >> (8 * i));
    }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void flag(bool v) { *room(1) = v ? 1 : 0; }
    void text(const std::string& v) {
        const std::size_t n = std::strlen(v.c_str());  // the text up to its first zero byte
        std::memcpy(room(n + 1), v.c_str(), n + 1);
    }
    void zeros(std::size_t n) { std::memset(room(n), 0, n); }
    std::size_t position() const { return _pos; }

private:
    std::uint8_t* room(std::size_t n) {
        if (_buffer == nullptr || n > _capacity || _pos > _capacity - n)
            throw VykError::Error("Saved game does not fit its buffer", "Season", "writeSavedGame");
        std::uint8_t* p = _buffer + _pos;
        _pos += n;
        return p;
    }
    std::uint8_t* _buffer;
    std::size_t _capacity;
    std::size_t _pos;
};

class SavedGameReader {
public:
    SavedGameReader(const std::uint8_t* buffer, std::size_t length, std::size_t pos) : _buffer(buffer), _length(length), _pos(pos) {}
    std::uint32_t u32() {
        const std::uint8_t* p = take(4);
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    std::int32_t i32() { return std::int32_t(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }
    // A float that must be finite (points, money, crew-chief values).
    float finite() {
        const float v = f32();
        if (!std::isfinite(v))
            fail("a number that is not finite", _pos - 4);
        return v;
    }
    // A count or index in 0..max.
    std::int32_t count(std::int32_t max) {
        const std::int32_t v = i32();
        if (v < 0 || v > max)
            fail("a count of " + std::to_string(v) + " where 0 to " + std::to_string(max) + " fit", _pos - 4);
        return v;
    }
    bool flag() {
        const std::uint8_t v = *take(1);
        if (v > 1)
            fail("a flag of " + std::to_string(v), _pos - 1);
        return v == 1;
    }
    void tag(std::uint32_t expected) {
        if (u32() != expected)
            fail("a section mark that does not match", _pos - 4);
    }
    std::string text(std::size_t maxLength = 1024) {
        const void* end = _pos < _length ? std::memchr(_buffer + _pos, 0, _length - _pos) : nullptr;
        if (end == nullptr)
            fail("a text cut short", _pos);
        const std::size_t n = std::size_t(static_cast<const std::uint8_t*>(end) - (_buffer + _pos));
        if (n > maxLength)
            fail("a text longer than " + std::to_string(maxLength) + " characters", _pos);
        std::string v(reinterpret_cast<const char*>(_buffer + _pos), n);
        _pos += n + 1;
        return v;
    }
    const std::uint8_t* bytes(std::size_t n) { return take(n); }
    std::size_t position() const { return _pos; }
    [[noreturn]] static void fail(const std::string& what, std::size_t at) {
        throw SavedGameError(what + " at byte " + std::to_string(at));
    }
    // A value the caller found wrong (a count that disagrees with another, an unknown name).
    [[noreturn]] static void fail(const std::string& what) { throw SavedGameError(what); }

private:
    const std::uint8_t* take(std::size_t n) {
        if (_buffer == nullptr || n > _length || _pos > _length - n)
            fail("the file cut short", _pos);
        const std::uint8_t* p = _buffer + _pos;
        _pos += n;
        return p;
    }
    const std::uint8_t* _buffer;
    std::size_t _length;
    std::size_t _pos;
};

} // namespace VykVORNX
