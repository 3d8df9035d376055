// The text maker behind the value types' debug lines.
#include "core/values/qm_value_text.h"

#include <cstdarg>
#include <cstdio>

// The measuring pass uses up the argument list it is given, so it gets a copy and kArgs stays
// fresh for the writing pass.
std::string QmFormatValueText(const char* pcFormat, ...) {
    va_list kArgs;
    va_start(kArgs, pcFormat);
    va_list kCopy;
    va_copy(kCopy, kArgs);
    const int iNeeded = std::vsnprintf(nullptr, 0, pcFormat, kCopy);
    va_end(kCopy);
    std::string kText;
    if (iNeeded > 0) {
        // One extra byte holds the terminator vsnprintf writes, then is cut off: "abc" measures 3,
        // grows to 4, ends at 3.
        kText.resize(static_cast<std::size_t>(iNeeded) + 1);
        std::vsnprintf(kText.data(), kText.size(), pcFormat, kArgs);
        kText.resize(static_cast<std::size_t>(iNeeded));
    }
    va_end(kArgs);
    return kText;
}
