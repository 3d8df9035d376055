/*
 * Builds the text lines of an object's debug dump, each maker passing a fixed format and its value
 * to QmFormat, which returns a string of its own. Names go in as arguments, never as the format,
 * so a percent sign in one is printed as it stands.
 */
#include "engine/scene/qm_debug_lines.h"

#include <cstdarg>
#include <cstdio>

std::string QmFormat(const char* pcFormat, ...) {
    va_list kArgs;
    va_start(kArgs, pcFormat);
    va_list kCopy;
    va_copy(kCopy, kArgs);
    // The first pass only measures. It runs on a copy because vsnprintf uses up its argument list,
    // and the second pass needs a fresh one.
    const int iLength = std::vsnprintf(nullptr, 0, pcFormat, kCopy);
    va_end(kCopy);
    std::string kText;
    // A negative length is a formatting error; it gives an empty string, as does an empty result.
    if (iLength > 0) {
        kText.resize(static_cast<std::size_t>(iLength));
        // For "n = 42" the length is 6 and the limit passed is 7, leaving room for the terminator,
        // which lands on the string's own.
        std::vsnprintf(kText.data(), kText.size() + 1, pcFormat, kArgs);
    }
    va_end(kArgs);
    return kText;
}

std::string MakeDebugHeader(const char* pcName) { return QmFormat("--- %s ---", pcName); }

std::string MakeDebugBoolLine(const char* pcName, bool bValue) {
    return QmFormat(bValue ? "%s = true" : "%s = false", pcName);
}

std::string MakeDebugCharLine(const char* pcName, char cValue) {
    return QmFormat("%s = %c", pcName, cValue);
}

std::string MakeDebugByteLine(const char* pcName, std::uint8_t ucValue) {
    return QmFormat("%s = %u", pcName, static_cast<unsigned>(ucValue));
}

std::string MakeDebugShortLine(const char* pcName, std::int16_t sValue) {
    return QmFormat("%s = %hd", pcName, sValue);
}

std::string MakeDebugUShortLine(const char* pcName, std::uint16_t usValue) {
    return QmFormat("%s = %hu", pcName, usValue);
}

std::string MakeDebugIntLine(const char* pcName, std::int32_t iValue) {
    return QmFormat("%s = %d", pcName, iValue);
}

std::string MakeDebugUIntLine(const char* pcName, std::uint32_t uiValue) {
    return QmFormat("%s = %u", pcName, uiValue);
}

std::string MakeDebugLongLine(const char* pcName, std::int32_t lValue) {
    return QmFormat("%s = %ld", pcName, static_cast<long>(lValue));
}

std::string MakeDebugULongLine(const char* pcName, std::uint32_t ulValue) {
    return QmFormat("%s = %lu", pcName, static_cast<unsigned long>(ulValue));
}

std::string MakeDebugFloatLine(const char* pcName, float fValue) {
    // Six significant digits: 1234567 prints as 1.23457e+06.
    return QmFormat("%s = %g", pcName, static_cast<double>(fValue));
}

std::string MakeDebugDoubleLine(const char* pcName, double dValue) {
    return QmFormat("%s = %g", pcName, dValue);
}

std::string MakeDebugPointerLine(const char* pcName, const void* pValue) {
    return QmFormat("%s = %p", pcName, pValue);
}

std::string MakeDebugStringLine(const char* pcName, const char* pcValue) {
    if (!pcValue) return QmFormat("%s = NULL", pcName);
    return QmFormat("%s = %s", pcName, pcValue);
}
