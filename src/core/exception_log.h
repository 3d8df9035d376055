#pragma once
// The failure path's two outputs: an entry appended to logs/exceptions.txt, and the error
// program quibb started to show the player a message.

#include <string>

namespace VykApplication {

// Where the game's logs go: "./logs/<fileName>" when the working folder has a folder "logs"
// (its name matched case-insensitively), else "logs/<fileName>" in the program's folder (which may not exist: the folder is never created,
// and what is written there is then lost).
std::string getLogPath(const std::string& fileName);
// The log path of "exceptions.txt".
std::string getExceptionLogPath();

// "<title> <version>\n<text>\n\n" appended to the file; false when it cannot be written.
bool appendExceptionLogEntry(const std::string& path, const std::string& title, const std::string& text);

// What the player was told went wrong and the game went on from (a save that failed, a saved
// file left out of a list), kept after the box is closed: an entry in "errors.txt" of the logs
// folder. False when it cannot be written (the box has told it all the same).
bool appendFailureLogEntry(const std::string& title, const std::string& text);

// Starts the error program "quibb" from the program's own folder, by absolute path, with its
// path as its only argument, and does not wait for it. False when it could not be started.
bool startErrorProgram();

} // namespace VykApplication
