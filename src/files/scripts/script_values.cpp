/*
 * Turns the characters at a ScriptReader's position into numbers, quoted text and bare names. The
 * reader holds all the shared state, so each call picks up where the last one stopped, and input
 * that does not fit ends in one of the reader's failures, which do not return. A decimal passes
 * through sign, whole part, fraction, suffix and exponent in that order, rounded to float along
 * the way. The same arithmetic also runs on a plain string, so that the writers can find out what
 * their text reads back as.
 */
#include "files/scripts/script_values.h"

#include <cmath>
#include <cstdint>

namespace VykScript {

namespace {

constexpr double kTenth = 0.1;  // fraction digit weight, in double as the actions compute it
constexpr int kNumberEntries = 2;  // stack entries of a number's parts (sign, integer, period)

// Evaluates fraction digits from the last one backwards, as the right-recursive grammar
// reduces them: the last digit d gives d × 0.1, each earlier one (d + value) × 0.1.
float fractionValue(const std::string& digits) {
    // The float cast at each step is part of the result. For "25": (5 + 0) × 0.1 = 0.5, then (2 +
    // 0.5) × 0.1 = 0.25. No digits give 0.
    float value = 0.0f;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        value = static_cast<float>((static_cast<double>(*it - '0') + value) * kTenth);
    return value;
}

// The fraction digits after a period; each one holds a stack entry until the last is read.
float readFraction(ScriptReader& reader) {
    // The digits are collected first because their evaluation starts from the last one.
    std::string digits;
    while (reader.atDigit()) {
        reader.push(1);
        digits += static_cast<char>(reader.peek());
        reader.shiftByte(Trailer::Number);
    }
    reader.pop(static_cast<int>(digits.size()));
    return fractionValue(digits);
}

// With asInt the digits go through a 32-bit integer and a number past its range is refused;
// otherwise the value is rounded to float after each digit, so 16777217 becomes 16777216.
float integerPart(ScriptReader& reader, bool asInt) {
    if (asInt)
        return static_cast<float>(static_cast<std::int32_t>(readDigits(reader)));
    float value = 0.0f;
    while (reader.atDigit()) {
        value = static_cast<float>(static_cast<double>(value) * 10.0 + (reader.peek() - '0'));
        reader.shiftByte(Trailer::Digits);
    }
    return value;
}

// The body of a decimal number after its sign: digits with or without a period and fraction.
float unsignedDecimal(ScriptReader& reader, const DecimalForm& form, bool signRead) {
    if (reader.atDigit()) {
        const float whole = integerPart(reader, form.integerPartAsInt);
        if (reader.peek() == '.') {
            reader.shiftByte(Trailer::Number);
            // A period with nothing after it is accepted behind a whole part: "3." gives 3.
            return reader.atDigit() ? static_cast<float>(whole + readFraction(reader)) : whole;
        }
        if (!form.digitsAlone)
            reader.fail({Term::ch('0'), Term::ch('.')});
        return whole;
    }
    if (reader.peek() == '.') {
        reader.shiftByte(Trailer::Number);
        // Without a whole part the fraction needs a digit: ".5" is a number, "." is not.
        if (!reader.atDigit())
            reader.fail({Term::ch('0')});
        return readFraction(reader);
    }
    // A sign is among the expected terms only while none has been read, since a second one could
    // not stand here.
    if (form.sign && !signRead)
        reader.fail({Term::ch('+'), Term::ch('-'), Term::ch('0'), Term::ch('.')});
    reader.fail({Term::ch('0'), Term::ch('.')});
}

} // namespace

std::uint32_t readDigits(ScriptReader& reader, Trailer eachDigit) {
    if (!reader.atDigit())
        reader.fail({Term::ch('0')});
    std::uint32_t value = 0;
    bool past = false;
    while (reader.atDigit()) {
        const auto digit = static_cast<std::uint32_t>(reader.peek() - '0');
        // Tests before multiplying, as the product itself could wrap. With value 429496729 a next
        // digit 5 still fits (4294967295), while 6 does not. The flag stays set because later
        // wrapped values may look small again.
        past = past || value > (UINT32_MAX - digit) / 10u;
        value = value * 10u + digit;
        reader.shiftByte(eachDigit);
    }
    // A whole number is read whole or refused: one past 32 bits once wrapped to another value
    // (4294967297 read as 1, a thousand digits as whatever they wrapped to), with no word.
    if (past)
        reader.failCheck("Number past 4294967295");
    return value;
}

std::int32_t readSignedInteger(ScriptReader& reader) {
    bool negative = false;
    const unsigned char c = reader.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        reader.shiftByte(Trailer::Open);
    } else if (!reader.atDigit()) {
        // Fails here rather than in readDigits, which would name a digit as the one expected term
        // and leave out the signs.
        reader.fail({Term::ch('+'), Term::ch('-'), Term::ch('0')});
    }
    const std::uint32_t magnitude = readDigits(reader);
    // Negating as unsigned avoids signed overflow: a magnitude of 2147483648 gives -2147483648,
    // whose positive counterpart no int32 can hold.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

float readDecimal(ScriptReader& reader, const DecimalForm& form) {
    // Held until the function returns, so the entries of the fraction digits come on top of these.
    StackEntries entries(reader, kNumberEntries);
    bool negative = false;
    bool signRead = false;
    if (form.sign && (reader.peek() == '+' || reader.peek() == '-')) {
        negative = reader.peek() == '-';
        signRead = true;
        reader.shiftByte(Trailer::Open);
    }
    float value = unsignedDecimal(reader, form, signRead);
    if (form.suffixF && (reader.peek() == 'f' || reader.peek() == 'F'))
        reader.shiftByte(Trailer::Close);
    if (negative)
        value = -value;
    // The exponent scales the value after its sign and any suffix: "-2.5e-3" gives -2.5 × 0.001 =
    // -0.0025.
    if (form.exponent && (reader.peek() == 'e' || reader.peek() == 'E')) {
        reader.shiftByte(Trailer::Open);
        const std::int32_t power = readSignedInteger(reader);
        value = static_cast<float>(static_cast<double>(value) * std::pow(10.0, power));
    }
    return value;
}

// Must round in the same steps as integerPart without asInt and fractionValue, or the number
// writers would settle on a text that reads back differently. Everything after the period is taken
// as digits, so the text may carry no exponent, suffix or blanks there. An empty text gives 0.
float decimalTextValue(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    float whole = 0.0f;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole = static_cast<float>(static_cast<double>(whole) * 10.0 + (text[i] - '0'));
    float value = whole;
    if (i < text.size() && text[i] == '.')
        value = static_cast<float>(whole + fractionValue(text.substr(i + 1)));
    return negative ? -value : value;
}

// NUL is not in the set, so a loop over these characters stops at the end of the text.
bool isIdChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '\'' || c == '+' || c == '-';
}

std::string readQuoted(ScriptReader& reader, bool spanLines, bool allowEmpty,
                       const char* emptyHint) {
    // Lexeme keeps the reader from skipping white space after the quote, so leading blanks and
    // comment marks stay in the text.
    reader.expectByte('"', Trailer::Lexeme);
    std::string text;
    for (;;) {
        const unsigned char c = reader.peek();
        if (c == '"') {
            if (text.empty() && !allowEmpty)
                reader.fail({Term::ch('a'), Term::ch('0')}, emptyHint);
            reader.shiftByte(Trailer::Close);
            return text;
        }
        // The end of the text fails even when lines may be spanned; otherwise the loop would run
        // past it.
        if (c == '\0' || (c == '\n' && !spanLines))
            reader.fail({Term::ch('a'), Term::ch('"')});
        text += static_cast<char>(c);
        reader.shiftByte(Trailer::Lexeme);
    }
}

std::string readIdentifier(ScriptReader& reader) {
    if (!isIdChar(reader.peek()))
        reader.fail({Term::ch('a'), Term::ch('0')});
    std::string name;
    // Lexeme keeps blanks from being skipped between characters: "ab cd" yields "ab" and leaves
    // the reader at "cd", where skipping would join them into "abcd".
    while (isIdChar(reader.peek())) {
        name += static_cast<char>(reader.peek());
        reader.shiftByte(Trailer::Lexeme);
    }
    reader.endLexeme(Trailer::Word);
    return name;
}

std::string readEitherName(ScriptReader& reader, bool allowEmpty) {
    if (reader.peek() == '"')
        return readQuoted(reader, false, allowEmpty, "IdentifierString");
    // Checked before readIdentifier so that the failure also lists the quote as a possible start.
    if (!isIdChar(reader.peek()))
        reader.fail({Term::ch('a'), Term::ch('0'), Term::ch('"')});
    return readIdentifier(reader);
}

} // namespace VykScript
