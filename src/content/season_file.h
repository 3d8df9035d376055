#pragma once
// A season file (.vsf, root SEASON): one EVENT per race, the name of its track, in running
// order. And the identity of a saved game (.gam), which the load- and save-game screens hand
// to the game-file store.

#include <string>
#include <vector>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class SeasonFile {
public:
    static constexpr const char* kDefaultPath = "Data\\Seasons\\Default.vsf";

    // A missing or malformed file gives no events.
    explicit SeasonFile(const std::string& path);
    // The same from a document already read.
    explicit SeasonFile(VykFile::Xml& document);

    std::vector<std::string> events;

private:
    void readDocument(VykFile::Xml& document);
};

// The game-file header of a saved game: magic "VSFF", version "0100".
const std::string& getSavedGameMagic();
const std::string& getSavedGameVersion();

} // namespace VykVORNX
