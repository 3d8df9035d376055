// Reads arbitrary text as a quick-search file and writes the rows back.
#include "chart/tagpages/quick_search_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Pellam::QuickSearchRows rows = Pellam::ParseQuickSearch(text);
    Pellam::ParseQuickSearch(Pellam::FormatQuickSearch(rows));
    Pellam::QuickSearchPath("/tmp", text);
    return 0;
}
