#pragma once
// The one reader of a number written as text in a content file (car, tire and track files): the
// whole text, blanks around it allowed, is one number of the field's kind, or it is no number.
// "5abc" is not 5, "0x10" and "1,5" are not numbers, and a number past the range of its kind is
// told as such, never read as a value the text does not hold.

#include <string>
#include <string_view>

namespace VykFile {

// One decimal floating-point number ("12", "-0.5", "1.5e2", "nan", "inf"); false for anything
// else. A number past the float range reads as infinite when large (a thousand digits, "1e99")
// and as 0 when tiny ("1e-99"), so that the caller refuses the one as not finite and keeps the
// other.
bool readWholeFloat(std::string_view text, float& out);
// One decimal integer with an optional sign; false for anything else ("nan", "1e30", "2.5", a
// number past the int range).
bool readWholeInt(std::string_view text, int& out);
// A number as a refusal shows it: short ("1e+30", "0.35"), in the "C" locale; a float's value
// as the float it is ("1e+30", not its double's 31 digits).
std::string shownNumber(double value);

} // namespace VykFile
