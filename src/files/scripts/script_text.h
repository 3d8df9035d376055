#pragma once
// Text forms that the script writers share, chosen so that every reader takes back what its
// writer wrote: numbers without sign or exponent, names without the characters that would end
// their quoted text.

#include <string>

namespace VykScript {

// A number as the stream's default format writes it (up to six significant digits, no trailing
// zeros) whenever that form has no exponent. The unsigned readers take no sign and no exponent,
// so a value below 0.0001 is written with six fixed decimals, one of 1,000,000 or more as
// 999999, and a negative, zero or non-finite value as 0. Both number writers settle on a text
// that the readers take back to a value written as the same text.
std::string formatUnsignedNumber(float value);

// A number in fixed notation with six decimals, with a leading '-' when negative, as the signed
// readers (.sec, .drp) take it; non-finite values are written as 0 or the largest float.
std::string formatFixedNumber(float value);

// The text as it may stand between double quotes: double quotes, line breaks and NUL bytes are
// dropped (the formats have no escape, and the readers stop at them).
std::string quotableText(const std::string& text);

// Reports a parse stopped by a full stack, as the readers do: on the standard error stream.
void reportStackOverflow(int line, int column);

} // namespace VykScript
