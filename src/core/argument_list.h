#pragma once
// The program's command line as a list of arguments. A word beginning with '/' or '-' is a
// switch, kept without that character. The game splits its command line and reads nothing of it.

#include <string>
#include <vector>

namespace VykApplication {

class ArgumentList {
public:
    struct Argument {
        std::string text;
        bool isSwitch = false;
    };

    ArgumentList() = default;
    // Splits a command line: blanks separate words; a word beginning with a double or single
    // quote runs, blanks included, to the next quote of either kind; an unquoted word runs to
    // the next blank or quote; a closing quote is consumed; an empty word is dropped.
    explicit ArgumentList(const std::string& commandLine);
    // Words already split by the system (argv without the program's own name).
    static ArgumentList fromWords(const std::vector<std::string>& words);

    std::size_t size() const { return _arguments.size(); }
    // The argument at an index; an empty one past the end.
    const Argument& at(std::size_t index) const;
    // Index of the first argument (or switch) equal to text ignoring case; -1 when none.
    int find(const std::string& text) const;
    int findSwitch(const std::string& text) const;
    double getFloat(std::size_t index) const;  // C library conversions, "C" locale numbers
    int getInt(std::size_t index) const;
    // True for "true" or "t" ignoring case, or text that reads as the integer 1.
    bool getBool(std::size_t index) const;
    bool isSwitch(std::size_t index) const { return at(index).isSwitch; }

private:
    void add(const std::string& word);

    std::vector<Argument> _arguments;
};

} // namespace VykApplication
