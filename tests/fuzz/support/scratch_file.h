#pragma once
// Scratch files for fuzz targets whose reader takes a path: a private folder made once a run,
// and the input written whole into a file there. Any failure aborts, as a fuzz target must not
// run on a file it could not write.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace VykFuzz {

// A new private folder under /tmp whose name starts with prefix; answered with a trailing '/'.
inline std::string makeScratchFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern + "/";
}

inline void writeScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace VykFuzz
