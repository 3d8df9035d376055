#pragma once
// quibb: the error-message program the game starts after an error has ended it. It shows one
// message box whose caption and text come from section [quibb] of an ini file, and ends.

#include <string>

namespace Quibb {

constexpr std::size_t kValueBuffer = 260;  // characters, terminator included

// "./quibb.ini" when it exists, else the program's own path with its extension (if any)
// replaced by ".ini".
std::string chooseIniFile(const std::string& programPath);

// "\n" or "\N" becomes a line feed, "\t" or "\T" a tab; everything else, other backslashes
// included, stays as it is.
std::string expandEscapes(const std::string& text);

struct Message {
    std::string caption = "Quibb";
    std::string text = "Error!";
};
Message readMessage(const std::string& iniFile);

// The program: choose the ini file, read, expand, show the box; returns the exit code 0.
int showErrorMessage(const std::string& programPath);

} // namespace Quibb
