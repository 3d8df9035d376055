#pragma once
// The failure path's two outputs: an entry appended to logs/exceptions.txt, and the error
// program quibb started to show the player a message.

#include <string>

namespace VykApplication {

// "./logs/exceptions.txt" when the folder ./logs exists, else "logs/exceptions.txt" in the
// program's folder (which may not exist: the folder is never created, the entry then lost).
std::string getExceptionLogPath();

// "<title> <version>\n<text>\n\n" appended to the file; false when it cannot be written.
bool appendExceptionLogEntry(const std::string& path, const std::string& title, const std::string& text);

// Starts the error program "quibb" from the program's own folder, by absolute path, with its
// path as its only argument, and does not wait for it. False when it could not be started.
bool startErrorProgram();

} // namespace VykApplication
