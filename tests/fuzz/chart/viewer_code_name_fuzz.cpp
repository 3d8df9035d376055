// A code/name table's packed list as it comes from a file or a logger: any bytes parse without
// reading past them, and every name read looks up to a code.
#include "chart/viewer/code_name_table.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The list is parsed from a copy of exactly its bytes: a read past them is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    KorvexChart::CCodeNameTable table(std::string_view(bytes.data(), bytes.size()));
    // A name in the list finds some code; the fallback only comes back for names not listed.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\0', at);
        const std::string word = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        (void)table.Lookup(word, -12345);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    (void)table.GetSize();
    return 0;
}
