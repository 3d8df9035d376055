#pragma once
// Debug-line makers: every engine object dumps itself as a list of "name = value" texts.
//
// The lines are std::string values, so a long name, a 64-bit pointer or a wide number can never
// overrun a fixed-size line buffer.

#include <cstdint>
#include <string>
#include <vector>

using QmDebugStrings = std::vector<std::string>;

// printf-style formatting into a string of the exact length needed.
std::string QmFormat(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

std::string MakeDebugHeader(const char* pcName);                       // "--- %s ---"
std::string MakeDebugBoolLine(const char* pcName, bool bValue);        // "%s = true" / "%s = false"
std::string MakeDebugCharLine(const char* pcName, char cValue);        // "%s = %c"
std::string MakeDebugByteLine(const char* pcName, std::uint8_t ucValue);   // "%s = %u"
std::string MakeDebugShortLine(const char* pcName, std::int16_t sValue);   // "%s = %hd"
std::string MakeDebugUShortLine(const char* pcName, std::uint16_t usValue);  // "%s = %hu"
std::string MakeDebugIntLine(const char* pcName, std::int32_t iValue);     // "%s = %d"
std::string MakeDebugUIntLine(const char* pcName, std::uint32_t uiValue);  // "%s = %u"
std::string MakeDebugLongLine(const char* pcName, std::int32_t lValue);    // "%s = %ld"
std::string MakeDebugULongLine(const char* pcName, std::uint32_t ulValue);  // "%s = %lu"
std::string MakeDebugFloatLine(const char* pcName, float fValue);      // "%s = %g"
std::string MakeDebugDoubleLine(const char* pcName, double dValue);    // "%s = %g"
std::string MakeDebugPointerLine(const char* pcName, const void* pValue);  // "%s = %p"
std::string MakeDebugStringLine(const char* pcName, const char* pcValue);  // "%s = %s" / "%s = NULL"
