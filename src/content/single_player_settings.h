#pragma once
// The front end's single-player choices (skill, mode, race style, class, crew chief, the
// player's and the opponent's vehicle per class, track, player name), kept in the game file
// Settings\SinglePlayer.set ("SPSF" "0100", XML body, not enciphered). A lazily created
// singleton: the constructor loads the file, destroySingleton saves it. While a multiplayer
// session is active six getters answer from the multiplayer settings.
//
// The same XML text is embedded in saved games (toXml, fromXml).

#include <string>

namespace VykVORNX {

// The single-player game mode, stored as its word in SinglePlayer.set, in saved games and in
// the unlockables; an on-line race sets it too (a match race, or a test run without an
// opponent).
enum class GameMode : int { TestRun = 1, SingleEvent = 2, MatchRace = 3, Season = 4 };

// Match Race and Test Run pair their competitors again and again and never reach the ladder;
// Single Event and Season qualify and then run it.
inline bool isMatchMode(GameMode mode) { return mode == GameMode::MatchRace || mode == GameMode::TestRun; }

// Text conversions shared with the unlockables, the records and saved games (exact case).
std::string skillToText(int skill);
int textToSkill(const std::string& text);
std::string raceStyleToText(int style);
int textToRaceStyle(const std::string& text);
std::string vehicleClassToText(int vehicleClass);
int textToVehicleClass(const std::string& text);
// An unknown word reads as Single Event, the mode a settings file without one starts in.
std::string modeToText(GameMode mode);
GameMode textToMode(const std::string& text);

class SinglePlayerSettings {
public:
    static constexpr const char* kFileName = "SinglePlayer.set";
    static constexpr int kClassCount = 4;

    static SinglePlayerSettings* getSingletonPtr();
    static void destroySingleton();
    static SinglePlayerSettings* findSingletonPtr() { return _instance; }

    virtual ~SinglePlayerSettings();

    int getSkill() const;
    void setSkill(int skill) { _skill = skill; }
    int getRaceStyle() const { return _raceStyle; }
    void setRaceStyle(int style) { _raceStyle = style; }
    GameMode getMode() const { return _mode; }
    void setMode(GameMode mode) { _mode = mode; }
    std::string getCrewChief() const;
    void setCrewChief(const std::string& chief) { _crewChief = chief; }
    int getVehicleClass() const;
    // Classes 1 to 4 only: the per-class tables are indexed by it. False (nothing stored) else.
    bool setVehicleClass(int vehicleClass);
    std::string getPlayerVehicleGuid() const;
    void setPlayerVehicleGuid(const std::string& guid) { _playerVehicleGuids[_vehicleClass] = guid; }
    std::string getTrack() const;
    void setTrack(const std::string& track) { _track = track; }
    int getOpponentClass() const { return _opponentClass; }
    void setOpponentClass(int opponentClass) { _opponentClass = opponentClass; }
    std::string getOpponentVehicleGuid();
    void setOpponentVehicleGuid(const std::string& guid);
    std::string getPlayerName() const;
    void setPlayerName(const std::string& name) { _playerName = name; }
    std::string getOpponentName() const { return _opponentName; }
    void setOpponentName(const std::string& name) { _opponentName = name; }
    void setSecret(bool secret) { _secret = secret; }
    bool getSecret() const { return _secret; }
    bool isTruckClassEnabled() const { return false; }

    std::string toXml() const;
    void fromXml(const std::string& text);
    // Whether fromXml would read the text: XML with the settings element at its root.
    static bool readsAsSettings(const std::string& text);
    // False, with the game-file store's lastError saying why, when the file was not written.
    bool save() const;
    void load();

    int opponentSlot = -1;  // the on-line opponent's slot; -1 until the event lobby sets it
    int localSlot = 1;      // the local player's slot in an on-line session, set from the lobby

private:
    SinglePlayerSettings();

    int _skill = 1;
    int _raceStyle = 1;
    GameMode _mode = GameMode::SingleEvent;
    std::string _crewChief;
    int _vehicleClass = 1;
    bool _secret = true;
    std::string _playerVehicleGuids[kClassCount + 1];
    std::string _track;
    int _opponentClass = 1;
    std::string _opponentVehicleGuids[kClassCount + 1];
    std::string _playerName = "Player";
    std::string _opponentName;

    static SinglePlayerSettings* _instance;
};

} // namespace VykVORNX
