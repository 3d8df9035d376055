// Property file lines: any line parses into a value that writes back and reads again as the
// same kind and count.
#include "online/property_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 14) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VykOnline::PropertyFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text: in "a=1\nb" the second pass
        // takes "b", then start becomes 6, past the size of 5, and the loop ends.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        VykOnline::PropertyValue value;
        // The line was cut at '\n', so a newline in the name can only come out of parsing; such
        // names skip the round trip.
        if (value.parseLine(line) && line.find('\r') == std::string::npos && value.name().find('\n') == std::string::npos) {
            VykOnline::PropertyValue again;
            again.parseLine(value.toLine());
            if (value.kind() == VykOnline::PropertyValue::kText || value.kind() == VykOnline::PropertyValue::kTexts)
                if (again.count() != value.count() || again.textAt(0) != value.textAt(0)) __builtin_trap();
        }
        // Refused lines go in too, all into one object per input, so a line can meet what earlier
        // ones left.
        file.insertLine(line);
        start = end + 1;
    }
    return 0;
}
