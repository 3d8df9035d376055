/*
 * Turns a command line, or words already split, into arguments; both routes end in add(), which
 * tells switches from plain words. The conversions read through at(), so an index past the end
 * gives 0 or false.
 */
#include "core/argument_list.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace VykApplication {

namespace {
bool isQuote(char c) { return c == '"' || c == '\''; }
} // namespace

// For example, /x "a b" gives the switch x and then the plain word a b. A quoted word without a
// closing quote runs to the end of the line.
ArgumentList::ArgumentList(const std::string& commandLine) {
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (i < n) {
        while (i < n && commandLine[i] == ' ')
            ++i;
        if (i >= n)
            break;
        std::string word;
        if (isQuote(commandLine[i])) {
            ++i;
            while (i < n && !isQuote(commandLine[i]))
                word += commandLine[i++];
        } else {
            while (i < n && commandLine[i] != ' ' && !isQuote(commandLine[i]))
                word += commandLine[i++];
        }
        if (i < n && isQuote(commandLine[i]))
            ++i;  // the quote that ended the word
        if (!word.empty())
            add(word);
    }
}

ArgumentList ArgumentList::fromWords(const std::vector<std::string>& words) {
    ArgumentList list;
    for (const std::string& word : words) {
        if (!word.empty())
            list.add(word);
    }
    return list;
}

// The word must not be empty, since front() needs a character; both callers check. One leading
// character is removed, so --x is kept as -x.
void ArgumentList::add(const std::string& word) {
    Argument argument;
    argument.isSwitch = word.front() == '/' || word.front() == '-';
    argument.text = argument.isSwitch ? word.substr(1) : word;
    _arguments.push_back(argument);
}

const ArgumentList::Argument& ArgumentList::at(std::size_t index) const {
    static const Argument kNone;
    // The -1 of a failed find also lands here: as size_t it is past the end. The static empty
    // argument keeps the returned reference valid.
    return index < _arguments.size() ? _arguments[index] : kNone;
}

int ArgumentList::find(const std::string& text) const {
    for (std::size_t i = 0; i < _arguments.size(); ++i) {
        if (strcasecmp(_arguments[i].text.c_str(), text.c_str()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int ArgumentList::findSwitch(const std::string& text) const {
    for (std::size_t i = 0; i < _arguments.size(); ++i) {
        // A plain word does not hide a later switch: for x /x, find gives 0 and this gives 1.
        if (_arguments[i].isSwitch && strcasecmp(_arguments[i].text.c_str(), text.c_str()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

double ArgumentList::getFloat(std::size_t index) const { return std::atof(at(index).text.c_str()); }

int ArgumentList::getInt(std::size_t index) const { return std::atoi(at(index).text.c_str()); }

bool ArgumentList::getBool(std::size_t index) const {
    const std::string& text = at(index).text;
    // atoi reads leading digits, so 1abc counts as true and 2 as false.
    return strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "t") == 0 || getInt(index) == 1;
}

} // namespace VykApplication
