#pragma once
// The player's HUD switches and force-feedback strength, kept in Settings\Game.set (plain XML,
// root GAMESETTINGS). A lazily created singleton: creating it reads the file, releasing it
// writes the file. Fields are read and written directly.

#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class GameSettings {
public:
    static GameSettings* getSingletonPtr();
    // Writes the file and ends the instance; the next getSingletonPtr reads the file again.
    static void releaseSingleton();

    // Sets the six show flags; the strength and the file are not touched. True.
    bool resetShowFlags();
    bool save() const;
    // Takes the values of a Game.set text, as a start does; a text without the root changes
    // nothing.
    void readText(const std::string& text);

    float ffStrength = 0.5f;  // force-feedback strength, 0 to 1
    bool showGauge = true;
    bool showSlip = true;
    bool showBackup = true;
    bool showTree = true;
    bool showProgress = true;
    bool showHelp = true;

private:
    GameSettings();
    void readValues(VykFile::Xml& document);
    ~GameSettings();

    static GameSettings* _instance;
};

} // namespace VykVORNX
