#pragma once
// Reader of screen layouts (".sdf"): the whole text of one layout in, one ScreenData out.
//
// Keywords are case-sensitive and recognised only where the layout grammar admits them; names
// may hold white space between their characters, which is dropped ("Main Menu" is "MainMenu");
// white space never stands inside a number nor between a real and what follows it.
//
// Failures: a syntax error throws VykError::Error(message, "ScreenDataScript", "Parser") whose
// message is "Missing X" or "Unexpected X", ", line L, column C", two newlines and up to five
// lines of the text from the error on. Numbers that do not fit 32 bits, and the counts that size
// what the builder allocates (VisibleItems 1..256, MaxChars 0..4096, PointSize 1..256), throw
// the same error class with a message that names the value. Nesting deeper than the parse stack
// (136 entries: 24 frames, each with its title line, fit) writes "Parser stack overflow" to the
// standard error stream and parse() answers false. Records built before a failure are freed.

#include "ui/screendata/screen_data.h"

#include <memory>
#include <string>

namespace VykScript {

class ScreenDataScript {
public:
    static constexpr const char* kGrammarTag = "ScreenDataScript";
    static constexpr int kStackLimit = 136;        // entries of the parse stack

    // Reads a whole layout text (up to its first NUL byte): true on success, false when the
    // parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<ScreenData> getScreenData() { return std::move(_result); }

private:
    std::unique_ptr<ScreenData> _result;
};

} // namespace VykScript
