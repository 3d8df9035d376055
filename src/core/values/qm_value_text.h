#pragma once
// The text maker behind the value types' debug lines.

#include <string>

// printf-style formatting into a string of exactly the length needed.
std::string QmFormatValueText(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
