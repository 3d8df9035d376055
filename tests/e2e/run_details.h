#pragma once
// The run details of a telemetry file (.tmf) the game wrote: each is a name and a text, both
// written as a 32-bit little-endian length (with the closing zero) followed by the zero-ended
// characters.

#include <cstdint>
#include <cstring>
#include <string>

namespace VykTest {

// The text of the run detail `name`; "(missing)" when the file has none.
inline std::string runDetail(const std::string& bytes, const std::string& name) {
    const auto lengthOf = [](std::size_t n) {
        const std::uint32_t length = static_cast<std::uint32_t>(n);
        char raw[4];
        std::memcpy(raw, &length, 4);
        return std::string(raw, 4);
    };
    const std::string key = lengthOf(name.size() + 1) + name + std::string(1, '\0');
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos || at + key.size() + 4 > bytes.size())
        return "(missing)";
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at + key.size(), 4);
    const std::size_t text = at + key.size() + 4;
    if (length == 0 || text + length > bytes.size())
        return "(missing)";
    return bytes.substr(text, length - 1);
}

} // namespace VykTest
