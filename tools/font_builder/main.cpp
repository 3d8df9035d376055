// font_builder: draws a bitmap font from its readable source into a glyph texture and writes
// the .font description the game's font reader takes.
// Usage: font_builder <source.glyphs> <output folder>
//
// Source lines: "face <name>", "texture <file name>", then one line per character:
// <code 32-127> and nine rows of five pixels, "#" set and "." clear; '#' at a line's start is
// a comment. Each glyph sits in an 8 x 12 cell of a 128 x 128 texture (16 cells a row), one
// pixel in from the cell's left and top edges; pixels are white, their alpha the coverage.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "texture_builder/texture_writers.h"

namespace {

constexpr int kTextureSize = 128;  // pixels, square
constexpr int kCellWidth = 8;      // pixels
constexpr int kCellHeight = 12;    // pixels
constexpr int kCellsPerRow = kTextureSize / kCellWidth;
constexpr int kGlyphWidth = 5;     // pixels
constexpr int kGlyphRows = 9;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 127;
// Advance of 6 pixels (the glyph and a gap) over the 12-pixel cell, as the width over the
// rectangle's height (YEND - YSTART = 11).
constexpr float kAdvanceWidth = 5.5f;
constexpr float kAscender = 9.0f;   // pixels above the baseline, rows 1-7 and the top margin
constexpr float kDescender = 3.0f;  // pixels below it

struct Font {
    std::string face;
    std::string texture;
    std::map<int, std::vector<std::string>> glyphs;
};

bool parse(const std::string& path, Font& font, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "face") {
            words >> font.face;
            continue;
        }
        if (first == "texture") {
            words >> font.texture;
            continue;
        }
        const int code = std::atoi(first.c_str());
        std::vector<std::string> rows;
        for (std::string row; words >> row;)
            rows.push_back(row);
        bool good = code >= kFirstCode && code <= kLastCode && rows.size() == kGlyphRows;
        for (const std::string& row : rows)
            good = good && row.size() == kGlyphWidth && row.find_first_not_of("#.") == std::string::npos;
        if (!good) {
            error = path + ":" + std::to_string(number) + ": expected a code 32-127 and nine rows of five";
            return false;
        }
        font.glyphs[code] = rows;
    }
    if (font.face.empty() || font.texture.empty()) {
        error = path + ": face and texture lines are needed";
        return false;
    }
    return true;
}

VykTextureBuilder::Image draw(const Font& font) {
    VykTextureBuilder::Image image;
    image.m_uiWidth = kTextureSize;
    image.m_uiHeight = kTextureSize;
    image.m_kRgba.assign(std::size_t(kTextureSize) * kTextureSize * 4, 255);
    for (std::size_t i = 3; i < image.m_kRgba.size(); i += 4)
        image.m_kRgba[i] = 0;
    for (const auto& [code, rows] : font.glyphs) {
        const int cell = code - kFirstCode;
        const int left = (cell % kCellsPerRow) * kCellWidth + 1;
        const int top = (cell / kCellsPerRow) * kCellHeight + 1;
        for (int y = 0; y < kGlyphRows; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                if (rows[y][x] == '#')
                    image.m_kRgba[(std::size_t(top + y) * kTextureSize + left + x) * 4 + 3] = 255;
            }
        }
    }
    return image;
}

std::string describe(const Font& font) {
    std::ostringstream out;
    out << "// " << font.face << ": written by tools/font_builder from its glyph source.\n";
    out << "FONT {\n\tFACE = \"" << font.face << "\";\n\tWEIGHT = 400;\n\tSLANT = 0;\n\tGLOBALKERN = 0.0;\n";
    out << "\tFILENAME = \"" << font.texture << "\";\n\tTEXTUREDIM = " << kTextureSize << ";\n";
    out << "\tKERNPAIRS { }\n\tMETRICSTABLE {\n";
    for (const auto& entry : font.glyphs) {
        const int cell = entry.first - kFirstCode;
        const int x = (cell % kCellsPerRow) * kCellWidth;
        const int y = (cell / kCellsPerRow) * kCellHeight;
        out << "\t\t" << entry.first << " { WIDTH = " << kAdvanceWidth << "; XSTART = " << x << "; YSTART = " << y
            << "; XEND = " << x + kCellWidth - 1 << "; YEND = " << y + kCellHeight - 1 << "; }\n";
    }
    out << "\t}\n\tASCENDER = " << kAscender << ".0;\n\tDESCENDER = " << kDescender << ".0;\n}\n";
    return out.str();
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_builder <source.glyphs> <output folder>\n");
        return 2;
    }
    Font font;
    std::string error;
    if (!parse(argv[1], font, error)) {
        std::fprintf(stderr, "font_builder: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> tga;
    if (!VykTextureBuilder::Encode(draw(font), "tga-rgba32", tga, error)) {
        std::fprintf(stderr, "font_builder: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string faceFile = font.face;
    for (char& c : faceFile)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!writeFile(folder / font.texture, std::string(tga.begin(), tga.end())) ||
        !writeFile(folder / (faceFile + ".font"), describe(font))) {
        std::fprintf(stderr, "font_builder: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
