#pragma once
// The player's files found damaged and replaced by defaults (a profile, a key map, a settings
// file, the records): each reader notes the file, why it was not read and where the damaged
// copy is kept, and the main menu tells the notes in the game's box once it is up (which keeps
// them in logs/errors.txt). Said only on standard error, the player found his options, keys or
// records gone with no word why. Main thread.

#include <string>
#include <utility>
#include <vector>

namespace VykApplication {

inline std::vector<std::string>& damagedFileNotes() {
    static std::vector<std::string> notes;
    return notes;
}

// One line for the player: the file, why it was not read, where its copy is kept.
inline void noteDamagedFile(const std::string& note) {
    damagedFileNotes().push_back(note);
}

// The notes made since the last call, emptied by the call, so each is told once.
inline std::vector<std::string> takeDamagedFileNotes() {
    return std::exchange(damagedFileNotes(), {});
}

} // namespace VykApplication
