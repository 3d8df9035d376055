// The game program: everything happens in the game's entry (src/game_app/game_entry.h).
#include "game_app/game_entry.h"

int main(int argc, char** argv) { return VykVORNX::runGame(argc, argv); }
