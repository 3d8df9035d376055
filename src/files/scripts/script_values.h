#pragma once
// Value building blocks of the script formats: digits, decimal numbers, quoted text and bare
// names, read on a ScriptReader. Each format picks the forms its grammar allows.

#include "files/scripts/script_reader.h"

#include <cstdint>
#include <string>

namespace VykScript {

// One or more digits, accumulated as value × 10 + digit in 32-bit unsigned arithmetic. Fails when
// no digit stands here, and with "Number past 4294967295" for a number that does not fit. eachDigit is what the digits
// let follow them: Digits where white space may stand between them, Lexeme where it may not
// (the caller then ends the run itself).
std::uint32_t readDigits(ScriptReader& reader, Trailer eachDigit = Trailer::Digits);

// An unsigned integer read as a 32-bit signed value (wrapping), with an optional '+' or '-'.
std::int32_t readSignedInteger(ScriptReader& reader);

// The forms a format's decimal numbers may take besides digits '.' digits, digits '.' and
// '.' digits.
struct DecimalForm {
    bool sign = false;              // a leading '+' or '-'
    bool digitsAlone = false;       // "12" without a period
    bool suffixF = false;           // a trailing 'f' or 'F', ignored
    bool exponent = false;          // 'e' or 'E', an optional sign, digits
    bool integerPartAsInt = false;  // integer digits in 32-bit integer arithmetic, else float
};

// A decimal number as the format's actions compute it: the integer part (single precision,
// value × 10 + digit rounded at each step, or a wrapping 32-bit integer converted), plus the
// fraction evaluated from its last digit backwards ((digit + fraction) × 0.1 rounded to single
// precision at each step), negated after '-', scaled by 10 to the exponent in double precision.
float readDecimal(ScriptReader& reader, const DecimalForm& form);

// The value the readers give a number written as [-]digits[.digits] (no sign, period or
// fraction needed): integer digits in single precision, the fraction from its last digit back.
// Writers use it to pick a text that reads back to itself.
float decimalTextValue(const std::string& text);

// Characters of a bare name: letters, digits, underscore, apostrophe, '+' and '-'.
bool isIdChar(unsigned char c);

// Quoted text starting at the double quote: every byte but NUL and the quote (and the newline
// unless spanLines). Empty text fails with "Missing <emptyHint>" unless allowEmpty.
std::string readQuoted(ScriptReader& reader, bool spanLines, bool allowEmpty,
                       const char* emptyHint = nullptr);

// A bare name (one or more IdChar); white space may not stand inside it.
std::string readIdentifier(ScriptReader& reader);

// A bare name or quoted text on one line (the names of .vmp, .aip, .drp, .ddf and .sec files).
std::string readEitherName(ScriptReader& reader, bool allowEmpty);

} // namespace VykScript
