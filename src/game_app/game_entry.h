#pragma once
// The game program's entry: registers the game's subsystem factory and runs the application
// core's entry with the game application. Returns the process exit code.

namespace VykVORNX {

int runGame(int argc, char** argv);

} // namespace VykVORNX
