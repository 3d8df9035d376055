// Reads arbitrary text as a tuning layout and asks every slider, and a few beyond, for its entries.
#include "files/xml.h"
#include "screens/tuning/tuning_layout.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykFile::Xml document;
    document.parseText(text.c_str());
    const VykVORNX::TuningLayout layout(document);
    std::size_t total = 0;
    for (int n = -1; n <= 12; ++n)
        total += layout.getParameter1(n).size() + layout.getParameter2(n).size() + layout.getHint(n).size();
    return total > size * 4 + 64 ? 1 : 0;
}
