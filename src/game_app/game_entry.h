#pragma once
// The game program's entry: registers the game's subsystem factory and runs the application
// core's entry with the game application. Returns the process exit code.

#include <string>

namespace VykApplication {
class Application;
}

namespace VykVORNX {

int runGame(int argc, char** argv);

// The same with the application made by `make` from the "title" and "label" settings (a test's
// game that watches each tick); null makes the game's own.
using ApplicationMaker = VykApplication::Application* (*)(const std::string& title, const std::string& label);
int runGame(int argc, char** argv, ApplicationMaker make);

} // namespace VykVORNX
