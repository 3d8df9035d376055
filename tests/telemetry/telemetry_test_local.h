#pragma once
// Helpers of the telemetry tests: a private temporary folder, whole-file reads and writes, and
// little-endian byte records laid out field by field.

#include "core/error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace VykTelemetryTest {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vyk_telemetry_XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A byte record built field by field.
struct Bytes {
    std::vector<unsigned char> data;
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& u32le(std::uint32_t v) { return i32(static_cast<std::int32_t>(v)); }
    Bytes& u16(std::uint16_t v) {
        data.push_back(static_cast<unsigned char>(v));
        data.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    Bytes& u8(unsigned v) {
        data.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Bytes& f32(float v) { return i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    Bytes& f64(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<unsigned char>(bits >> (8 * i)));
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // text, then NULs up to width bytes
    Bytes& padded(const std::string& text, std::size_t width) {
        data.insert(data.end(), text.begin(), text.end());
        return zeros(width - text.size());
    }
    Bytes& text(const std::string& text) {
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
};

inline void putI32At(std::vector<unsigned char>& bytes, std::size_t offset, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Runs `action`, which must throw a VykError::Error with these texts.
inline void expectError(const std::function<void()>& action, const std::string& message, const std::string& className,
                        const std::string& method) {
    try {
        action();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), message);
        EXPECT_EQ(error.getClassName(), className);
        EXPECT_EQ(error.getMethodName(), method);
    }
}

// The .TMF of one 2-byte channel "Speed" over [0, 65535], three samples (1234.4, 70000, -3),
// 10 ms period, one data set (1, 0, 0) with one lap of key 0, description "Run", one tag
// "Driver" = "Ann", laid out field by field from the format.
inline std::vector<unsigned char> goldenSmallFile() {
    Bytes b;
    b.zeros(76).padded("Run", 256).i32(2).i32(1);
    b.i32(0).padded("Speed", 32).i32(2).f32(0.0f).f32(65535.0f);
    b.zeros(48 * 63);
    b.i32(10).i32(3).i32(-1).i32(1);
    b.i32(1).i32(0).i32(0).i32(0).i32(2).i32(0).i32(0);
    for (int i = 1; i < 20; ++i)
        b.i32(0).i32(0).i32(0).i32(-1).i32(-1).i32(-1).i32(0);
    b.i32(1);
    EXPECT_EQ(b.data.size(), 3992u);
    b.i32(0).i32(-1).i32(-1).i32(0).i32(2);
    b.u8(0xD2).u8(0x04).u8(0xFF).u8(0xFF).u8(0x00).u8(0x00);
    b.i32(1).i32(7).text("Driver").u8(0).i32(4).text("Ann").u8(0);
    return b.data;
}

} // namespace VykTelemetryTest
