// texture_builder: writes the sample textures described by a readable source file.
// Usage: texture_builder <source.txt> <output folder>     texture_builder --encodings

#include <cstdio>
#include <filesystem>
#include <string>

#include "texture_builder/texture_writers.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--encodings") {
        for (const std::string& kName : VykTextureBuilder::Encodings()) std::printf("%s\n", kName.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: texture_builder <source.txt> <output folder> | --encodings\n");
        return 2;
    }
    std::error_code kIgnored;
    std::filesystem::create_directories(argv[2], kIgnored);
    std::string kError;
    if (!VykTextureBuilder::BuildTextures(argv[1], argv[2], kError)) {
        std::fprintf(stderr, "texture_builder: %s\n", kError.c_str());
        return 1;
    }
    return 0;
}
