#pragma once
// A temporary start folder with a Data root reached through the file layer, and a small TGA
// writer, for the graphics tests that read content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/file_subsystem.h"

namespace VykTest {

namespace fs = std::filesystem;

// An uncompressed true-colour TGA, its 18-byte header laid out field by field: id length 0,
// no colour map, image type 2, colour-map spec 5 zero bytes, origin (0, 0), width, height, 24
// bits per pixel, descriptor 0x20 (top-down); then blue, green, red per pixel.
inline std::string tga(std::uint16_t width, std::uint16_t height, std::uint8_t red) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = 24;
    bytes[17] = 0x20;
    for (int i = 0; i < width * height; ++i)
        bytes += std::string{char(0x10), char(0x20), char(red)};
    return bytes;
}

// A start folder with a Data root, as the game has.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vyk_graphics_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::current_path(folder);
        fs::create_directory(folder / "Data");
        VykFile::FileSubsystem::createSingleton();
        files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
        files->addRoot(files->getStartDirectory());
    }
    void TearDown() override {
        VykFile::FileSubsystem::destroySingleton();
        fs::current_path(_previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    fs::path folder;
    VykFile::FileSubsystem* files = nullptr;

private:
    fs::path _previous;
};


} // namespace VykTest
