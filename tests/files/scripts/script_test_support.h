#pragma once
// Helpers of the script format tests: fixtures, and the syntax error a text gives.

#include "core/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace VykScriptTest {

inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(VYK_FIXTURES_DIR) + "/files/scripts/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SyntaxError {
    std::string firstLine;  // "Missing X, line L, column C", or the whole message without one
    std::string message;
    std::string className;
    std::string methodName;
};

// Parses the text, which must fail with a VykError::Error.
template <typename Script>
SyntaxError syntaxError(const std::string& text) {
    Script script;
    try {
        script.parse(text);
    } catch (const VykError::Error& error) {
        const std::string& message = error.getMessage();
        return SyntaxError{message.substr(0, message.find('\n')), message, error.getClassName(),
                           error.getMethodName()};
    }
    ADD_FAILURE() << "no syntax error for:\n" << text;
    return {};
}

// One malformed text and the first line of its report.
struct ErrorCase {
    const char* what;
    std::string text;
    std::string firstLine;
};

} // namespace VykScriptTest
