#pragma once
// The codings of an event's skill, mode and vehicle class, one enum each with the converters
// between the forms the program meets: the multiplayer settings, the hub's lobby columns
// (SKILL_LEVEL, EVENT_MODE, CLASS_ID), the event creation screen's rings and form fields, and the
// single-player settings' game mode. Lobby columns are untrusted: a code outside its range gives
// no value (or the "unknown" text), never a wrong one.

#include "content/single_player_settings.h"

#include <optional>
#include <string>

namespace VykOnline {
class LobbyRow;
}

namespace VykVORNX {
class MultiplayerSettings;
}

namespace VykVORNX::EventCodes {

// The multiplayer settings' skill.
enum class Skill { Novice = 0, Arcade = 1, Professional = 2 };
// SKILL_LEVEL of the lobby rows.
enum class LobbySkill { Professional = 1, Novice = 2, Arcade = 3 };

std::optional<Skill> skillFromLobby(int skillLevel);
LobbySkill lobbySkill(Skill skill);
// "Professional", "Novice", "Arcade" for the lobby codes "1" to "3"; "unknown skill level" else.
std::string lobbySkillText(const std::string& skillLevel);
// The creation screen's ring texts "Novice", "Arcade", "Pro".
std::string skillRingText(Skill skill);
std::optional<Skill> skillFromRingText(const std::string& text);

// EVENT_MODE of the lobby rows: 0 and 1 are match races (0 is the older code), 2 a single event.
enum class LobbyMode { MatchRaceOld = 0, MatchRace = 1, SingleEvent = 2 };
// The creation screen's mode ring.
enum class CreationMode { SingleEvent = 0, MatchRace = 1 };

// True for the match-race codes 0 and 1: the event goes through the event lobby.
bool isMatchRace(int eventMode);
// "Match Race" for "0" and "1", "Single Event" for "2", "unknown mode" else.
std::string lobbyModeText(const std::string& eventMode);
// The creation screen's mode as EVENT_MODE ("2" single event, "1" match race) and as its text.
std::string eventModeField(CreationMode mode);
std::string creationModeText(CreationMode mode);
// The single-player settings' game mode while an on-line race runs: a match race against an
// opponent, a test run without one.
GameMode gameMode(bool headToHead);

// The settings' vehicle class 1 to 4 and the lobby's CLASS_ID 4 to 7.
enum class VehicleClass { TopFuelDragster = 1, TopFuelFunnyCar = 2, ProStockCar = 3, ProStockTruck = 4 };

// CLASS_ID 5, 6, 7 give 2, 3, 4; any other code the dragster (1).
VehicleClass vehicleClassFromClassId(int classId);
int classId(VehicleClass vehicleClass);
// "Top Fuel Dragster" ... "Pro Stock Truck" for "4" to "7"; "unknown class" else.
std::string classIdText(const std::string& classId);
// The short forms of the event table: "TF Dragster" ... "PS Truck"; "unknown class" else.
std::string classIdShortText(const std::string& classId);
// The event creation form's CLASS_ID field: "Top Fuel", "Funny Car", "Pro Stock", "Pro Stock Truck".
std::string classFormText(VehicleClass vehicleClass);

// The nine preference check boxes of the event lists, in the order of their triggers and of
// their check marks' domain events on both screens.
enum class Preference { SkillNovice, SkillArcade, SkillProfessional, ModeSingle, ModeMatch, ClassTfd, ClassTffc,
                        ClassPsc, ClassPst };
constexpr int kPreferenceCount = 9;

// The player's chosen skill, mode and class as lobby codes (0: none).
struct EventPreferences {
    int skill = 0;
    int mode = 0;
    int vehicleClass = 0;

    // Chooses the box's code in its group, or none when it was already chosen.
    void toggle(Preference box);
    bool isChecked(Preference box) const;
};

// Copies an accepted event's settings from its arena row into the multiplayer settings, each only
// when the row has the column: skill (a SKILL_LEVEL outside 1 to 3 leaves it), the match-race
// flag, the vehicle class and the track's name.
void copyEventSettings(const VykOnline::LobbyRow& row, MultiplayerSettings& settings);

} // namespace VykVORNX::EventCodes
