#pragma once
// Helpers shared by the numeric library's sources only.

#include <cmath>
#include <string>

namespace VykMath::Local {

// Square root that answers 0 for a negative argument, so rounding noise below zero never
// produces a NaN.
inline float guardedSqrt(float x) { return x > 0.0f ? std::sqrt(x) : 0.0f; }

// Writes a debug dump beside its final name, then renames it over the old one, so a failed
// write never leaves half a file. Returns false when the file could not be written.
bool writeTextFile(const std::string& path, const std::string& text);

} // namespace VykMath::Local
