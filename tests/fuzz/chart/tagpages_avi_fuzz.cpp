// Opens arbitrary bytes as an AVI file and decodes its first frames.
#include "chart/tagpages/avi_file.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pellam::CAviFile avi;
    if (!avi.OpenMemory(std::vector<unsigned char>(data, data + size))) {
        return 0;
    }
    Pellam::Dib dib;
    for (int i = 0; i < avi.FrameCount() && i < 4; ++i) {
        avi.Frame(i, dib);
    }
    avi.FrameAtTime(1e300);
    return 0;
}
