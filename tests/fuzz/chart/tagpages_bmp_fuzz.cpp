// Decodes arbitrary bytes as a bitmap file.
#include "chart/tagpages/dib.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pellam::Dib dib;
    std::string error;
    Pellam::DecodeBmpFile(std::vector<unsigned char>(data, data + size), dib, error);
    return 0;
}
