/*
 * Holds the single-player choices and converts them to and from one XML text with a SETTINGS root.
 * Creating the singleton fills in default vehicles for the classes and then lets load() lay the
 * file's values over them; destroying it writes the stored values back through save(). Getters
 * that consult onlineSession() answer from the multiplayer settings while a session is active, but
 * the setters and toXml() work on the stored fields, so a session's values do not reach the file.
 * The text converters come in pairs, and the reading half falls back to a valid value for words it
 * does not know.
 */
#include "content/single_player_settings.h"

#include "content/game_file_store.h"
#include "content/multiplayer_settings.h"
#include "content/settings_files_local.h"
#include "content/vehicle_list.h"
#include "content/xml_value.h"
#include "files/xml.h"

namespace VykVORNX {

namespace {

// The same magic and version go to the store on save and on load. Changing either makes existing
// files fail to load; they are then set aside with the .bad suffix and the defaults are used.
constexpr const char* kSinglePlayerMagic = "SPSF";
constexpr const char* kSinglePlayerVersion = "0100";
// Indexed by vehicle class, 1 to 4, with an empty filler at 0 so that the class number is the
// index. Class 2, for example, is stored under TFFCGUID for the player and TFFCOPGUID for the
// opponent. The names are part of the stored format.
constexpr const char* kPlayerGuidElements[] = {"", "TFDGUID", "TFFCGUID", "PSCGUID", "PSTGUID"};
constexpr const char* kOpponentGuidElements[] = {"", "TFDOPGUID", "TFFCOPGUID", "PSCOPGUID", "PSTOPGUID"};
constexpr const char* kDefaultPlayerGuids[] = {"", "00000004-0101-47a7-B8F2-E66142F4E548",
                                               "00000040-0202-4d37-BD1C-9FC8B9F5786D",
                                               "00000051-0308-4b40-BE00-64CBF3EC8FAA",
                                               "01010090-040B-46e3-92D1-95A4983C75E5"};
constexpr const char* kDefaultOpponentGuids[] = {"", "00000007-0101-474f-A043-1DCB0C8763F3",
                                                 "00000028-0206-4b02-A12E-5B11B624EDC1",
                                                 "5F91383B-0308-4b1b-B451-CEEEF14982AD",
                                                 "01010090-040B-46e3-92D1-95A4983C75E5"};

// The multiplayer settings while a session is active, otherwise null, which tells the caller to
// use its own field. Asked anew on each call, so the getters change over as soon as sessionActive
// does.
const MultiplayerSettings* onlineSession() {
    const MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr();
    return online->sessionActive ? online : nullptr;
}

} // namespace

// A number outside 1 to 3 is written as "error", which textToSkill does not know and reads as 1. A
// skill of 7 would thus come back from a saved text as novice.
std::string skillToText(int skill) {
    switch (skill) {
    case 1: return "novice";
    case 2: return "arcade";
    case 3: return "professional";
    default: return "error";
    }
}

int textToSkill(const std::string& text) {
    if (text == "professional") return 3;
    if (text == "arcade") return 2;
    return 1;
}

std::string raceStyleToText(int style) {
    switch (style) {
    case 1: return "heads up";
    case 2: return "bracket";
    default: return "error";
    }
}

// The exact word "bracket" gives 2; other text, including the "error" of raceStyleToText, gives 1.
int textToRaceStyle(const std::string& text) { return text == "bracket" ? 2 : 1; }

std::string vehicleClassToText(int vehicleClass) {
    switch (vehicleClass) {
    case 1: return "Top Fuel Dragster";
    case 2: return "Top Fuel Funny Car";
    case 3: return "Pro Stock Car";
    case 4: return "Game Secrets";
    default: return "unknown";
    }
}

// The result is within 1 to 4 whatever the text, with unknown or empty text giving 1. fromXml
// depends on this: it stores the result without going through setVehicleClass and then uses it as
// an array index.
int textToVehicleClass(const std::string& text) {
    if (text == "Top Fuel Funny Car") return 2;
    if (text == "Pro Stock Car") return 3;
    if (text == "Game Secrets") return 4;
    return 1;
}

std::string modeToText(GameMode mode) {
    switch (mode) {
    case GameMode::TestRun: return "Test Run";
    case GameMode::SingleEvent: return "Single Event";
    case GameMode::MatchRace: return "Match Race";
    case GameMode::Season: return "Season";
    }
    // Reached for a number cast to GameMode that is none of the four; textToMode reads the empty
    // text as Single Event.
    return "";
}

GameMode textToMode(const std::string& text) {
    if (text == "Test Run") return GameMode::TestRun;
    if (text == "Match Race") return GameMode::MatchRace;
    if (text == "Season") return GameMode::Season;
    return GameMode::SingleEvent;
}

SinglePlayerSettings* SinglePlayerSettings::_instance = nullptr;

SinglePlayerSettings* SinglePlayerSettings::getSingletonPtr() {
    if (_instance == nullptr) _instance = new SinglePlayerSettings();
    return _instance;
}

// The destructor saves while _instance is still set. Clearing it afterwards lets a later
// getSingletonPtr() build a new object, which reads the file again.
void SinglePlayerSettings::destroySingleton() {
    delete _instance;
    _instance = nullptr;
}

SinglePlayerSettings::SinglePlayerSettings() {
    // The defaults must be in place before load(): when the file is missing or unreadable, load()
    // changes no field and these are the vehicles in use.
    for (int c = 1; c <= kClassCount; ++c) {
        _playerVehicleGuids[c] = kDefaultPlayerGuids[c];
        _opponentVehicleGuids[c] = kDefaultOpponentGuids[c];
    }
    // getSingletonPtr() assigns the pointer only once this constructor has returned. Without this
    // line, a lookup made from inside load() would find it null and begin constructing a second
    // object.
    _instance = this;  // a vehicle lookup during the load asks for the class
    load();
}

SinglePlayerSettings::~SinglePlayerSettings() { save(); }

int SinglePlayerSettings::getSkill() const {
    if (const MultiplayerSettings* online = onlineSession()) {
        // The session counts skills from 0 and this class from 1, so a session skill of 2 is
        // returned as 3, professional. A session value outside 0 to 2 falls back to the stored
        // skill.
        if (online->skill >= 0 && online->skill <= 2) return online->skill + 1;
    }
    return _skill;
}

std::string SinglePlayerSettings::getCrewChief() const {
    const MultiplayerSettings* online = onlineSession();
    return online != nullptr ? online->getCrewChief() : _crewChief;
}

int SinglePlayerSettings::getVehicleClass() const {
    const MultiplayerSettings* online = onlineSession();
    return online != nullptr ? online->vehicleClass : _vehicleClass;
}

bool SinglePlayerSettings::setVehicleClass(int vehicleClass) {
    // Keeps _vehicleClass a valid index: the vehicle getters and setters use it on the per-class
    // arrays without checking it again.
    if (vehicleClass < 1 || vehicleClass > kClassCount) return false;
    _vehicleClass = vehicleClass;
    return true;
}

// Off line, the vehicle follows the class. Going from class 1 to 3 and back finds the class 1
// vehicle unchanged, since each class has its own slot.
std::string SinglePlayerSettings::getPlayerVehicleGuid() const {
    const MultiplayerSettings* online = onlineSession();
    return online != nullptr ? online->getPlayerVehicle() : _playerVehicleGuids[_vehicleClass];
}

std::string SinglePlayerSettings::getTrack() const {
    const MultiplayerSettings* online = onlineSession();
    return online != nullptr ? online->track : _track;
}

// Not const, because asking also sets the opponent's class to the player's stored class. With
// class 2 stored, a call after setOpponentClass(3) leaves _opponentClass at 2 and returns the
// class 2 opponent.
std::string SinglePlayerSettings::getOpponentVehicleGuid() {
    _opponentClass = _vehicleClass;
    return _opponentVehicleGuids[_vehicleClass];
}

void SinglePlayerSettings::setOpponentVehicleGuid(const std::string& guid) {
    _opponentClass = _vehicleClass;
    _opponentVehicleGuids[_vehicleClass] = guid;
}

std::string SinglePlayerSettings::getPlayerName() const {
    const MultiplayerSettings* online = onlineSession();
    return online != nullptr ? online->playerName : _playerName;
}

// Reads the fields, not the getters, so that a text made during an on-line session still holds the
// player's own choices.
std::string SinglePlayerSettings::toXml() const {
    VykFile::Xml document;
    beginSettings(document, "SETTINGS");
    XmlValue::writeText(&document, "SKILL", skillToText(_skill));
    XmlValue::writeText(&document, "MODE", modeToText(_mode));
    XmlValue::writeText(&document, "CHIEF", _crewChief);
    XmlValue::writeText(&document, "CLASS", vehicleClassToText(_vehicleClass));
    XmlValue::writeText(&document, "SECRET", _secret ? "1" : "0");
    for (int c = 1; c <= kClassCount; ++c) XmlValue::writeText(&document, kPlayerGuidElements[c], _playerVehicleGuids[c]);
    XmlValue::writeText(&document, "TRACK", _track);
    for (int c = 1; c <= kClassCount; ++c)
        XmlValue::writeText(&document, kOpponentGuidElements[c], _opponentVehicleGuids[c]);
    XmlValue::writeText(&document, "NAME", _playerName);
    // beginSettings left the document inside SETTINGS; this steps back out before the text is
    // taken, as savePlainSettings does.
    document.ascend();
    return document.getText();
}

// Makes the same three checks that fromXml starts with, and the two must stay in step: fromXml
// returns silently on a text it cannot use, so load() asks here first.
bool SinglePlayerSettings::readsAsSettings(const std::string& text) {
    VykFile::Xml document;
    return document.parseText(text.c_str()) && document.hasRootElement() && document.findSibling("SETTINGS");
}

void SinglePlayerSettings::fromXml(const std::string& text) {
    VykFile::Xml document;
    if (!document.parseText(text.c_str()) || !document.hasRootElement() || !document.findSibling("SETTINGS")) return;
    document.descend();
    _skill = textToSkill(XmlValue::readText(document, "SKILL"));
    _mode = textToMode(XmlValue::readText(document, "MODE"));
    _crewChief = XmlValue::readText(document, "CHIEF");
    _vehicleClass = textToVehicleClass(XmlValue::readText(document, "CLASS"));
    const std::string secret = XmlValue::readText(document, "SECRET");
    // Text other than "0" or "1", such as that of an older file without the element, leaves the
    // flag as it was.
    if (secret == "0" || secret == "1") _secret = secret == "1";
    for (int c = 1; c <= kClassCount; ++c) _playerVehicleGuids[c] = XmlValue::readText(document, kPlayerGuidElements[c]);
    _track = XmlValue::readText(document, "TRACK");
    for (int c = 1; c <= kClassCount; ++c)
        _opponentVehicleGuids[c] = XmlValue::readText(document, kOpponentGuidElements[c]);
    _playerName = XmlValue::readText(document, "NAME");
    // Has to follow both the class and the vehicle loop. With CLASS "Pro Stock Car" it selects the
    // vehicle just read into slot 3.
    VehicleList::getSingletonPtr()->selectPlayerVehicle(_playerVehicleGuids[_vehicleClass]);
}

bool SinglePlayerSettings::save() const {
    const std::string text = toXml();
    return getGameFileStore().saveGameFile(kFileName, kSettingsFolder, kSinglePlayerMagic, kSinglePlayerVersion, text.data(), text.size(), false);
}

void SinglePlayerSettings::load() {
    std::string text;
    if (!loadSettingsGameFile(kFileName, kSinglePlayerMagic, kSinglePlayerVersion, text)) return;
    if (readsAsSettings(text)) {
        fromXml(text);
        return;
    }
    // A body that does not read would be taken as the defaults without a word.
    std::string bytes;
    // The store accepted the file but its body is not settings. The file is read again as plain
    // bytes so that the copy kept is the whole file and not just the extracted body, before a
    // later save writes over it.
    if (getGameFileStore().loadPlainFile(kFileName, kSettingsFolder, bytes) > 0)
        keepDamagedSettings(kFileName, bytes, "its settings are damaged");
}

} // namespace VykVORNX
