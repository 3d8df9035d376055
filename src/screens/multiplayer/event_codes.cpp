/*
 * Translates an event's skill, mode and vehicle class between settings values, lobby codes and
 * display texts. The same notion has a different number in each coding, so values have to pass
 * through these converters and not through casts. EventPreferences keeps the check boxes as lobby
 * codes, and copyEventSettings uses the converters to carry a lobby row into the multiplayer
 * settings.
 */
#include "screens/multiplayer/event_codes.h"

#include "content/multiplayer_settings.h"
#include "online/lobby_table.h"
#include "screens/multiplayer/venue_table.h"

#include <utility>

namespace VykVORNX::EventCodes {

// The two codings order the skills differently: lobby 1, 2 and 3 become settings values 2, 0 and
// 1.
std::optional<Skill> skillFromLobby(int skillLevel) {
    switch (skillLevel) {
    case 1: return Skill::Professional;
    case 2: return Skill::Novice;
    case 3: return Skill::Arcade;
    default: return std::nullopt;
    }
}

LobbySkill lobbySkill(Skill skill) {
    switch (skill) {
    case Skill::Novice: return LobbySkill::Novice;
    case Skill::Arcade: return LobbySkill::Arcade;
    default: return LobbySkill::Professional;
    }
}

std::string lobbySkillText(const std::string& skillLevel) {
    if (skillLevel == "1") return "Professional";
    if (skillLevel == "2") return "Novice";
    if (skillLevel == "3") return "Arcade";
    return "unknown skill level";
}

std::string skillRingText(Skill skill) {
    switch (skill) {
    case Skill::Novice: return "Novice";
    case Skill::Arcade: return "Arcade";
    default: return "Pro";
    }
}

// Accepts exactly what skillRingText produces. The lobby's word "Professional" is not a ring text
// and gives no value.
std::optional<Skill> skillFromRingText(const std::string& text) {
    if (text == "Novice") return Skill::Novice;
    if (text == "Arcade") return Skill::Arcade;
    if (text == "Pro") return Skill::Professional;
    return std::nullopt;
}

bool isMatchRace(int eventMode) {
    return eventMode == int(LobbyMode::MatchRaceOld) || eventMode == int(LobbyMode::MatchRace);
}

std::string lobbyModeText(const std::string& eventMode) {
    if (eventMode == "0" || eventMode == "1") return "Match Race";
    if (eventMode == "2") return "Single Event";
    return "unknown mode";
}

std::string eventModeField(CreationMode mode) {
    // A match race is written as "1", never as the older "0", though isMatchRace accepts both.
    return std::to_string(int(mode == CreationMode::MatchRace ? LobbyMode::MatchRace : LobbyMode::SingleEvent));
}

std::string creationModeText(CreationMode mode) {
    return mode == CreationMode::MatchRace ? "Match Race" : "Single Event";
}

GameMode gameMode(bool headToHead) {
    return headToHead ? GameMode::MatchRace : GameMode::TestRun;
}

VehicleClass vehicleClassFromClassId(int classId) {
    switch (classId) {
    case 5: return VehicleClass::TopFuelFunnyCar;
    case 6: return VehicleClass::ProStockCar;
    case 7: return VehicleClass::ProStockTruck;
    default: return VehicleClass::TopFuelDragster;
    }
}

int classId(VehicleClass vehicleClass) {
    // The offset holds because both codings list the classes in the same order: ProStockCar is 3
    // and gives 6, which vehicleClassFromClassId turns back into 3. A class added to the enum has
    // to keep that order.
    return int(vehicleClass) + 3;
}

std::string classIdText(const std::string& classId) {
    if (classId == "4") return "Top Fuel Dragster";
    if (classId == "5") return "Top Fuel Funny Car";
    if (classId == "6") return "Pro Stock Car";
    if (classId == "7") return "Pro Stock Truck";
    return "unknown class";
}

std::string classIdShortText(const std::string& classId) {
    if (classId == "4") return "TF Dragster";
    if (classId == "5") return "TF Funny Car";
    if (classId == "6") return "PS Car";
    if (classId == "7") return "PS Truck";
    return "unknown class";
}

// These texts differ from those of classIdText for the first three classes, so the two cannot
// stand in for each other.
std::string classFormText(VehicleClass vehicleClass) {
    switch (vehicleClass) {
    case VehicleClass::TopFuelFunnyCar: return "Funny Car";
    case VehicleClass::ProStockCar: return "Pro Stock";
    case VehicleClass::ProStockTruck: return "Pro Stock Truck";
    default: return "Top Fuel";
    }
}

namespace {

// The group a box belongs to and the lobby code it stands for.
std::pair<int EventPreferences::*, int> preferenceCode(Preference box) {
    switch (box) {
    case Preference::SkillNovice: return {&EventPreferences::skill, int(LobbySkill::Novice)};
    case Preference::SkillArcade: return {&EventPreferences::skill, int(LobbySkill::Arcade)};
    case Preference::SkillProfessional: return {&EventPreferences::skill, int(LobbySkill::Professional)};
    case Preference::ModeSingle: return {&EventPreferences::mode, int(LobbyMode::SingleEvent)};
    // Uses MatchRace (1) and not MatchRaceOld (0), because 0 in a group means that nothing is
    // chosen.
    case Preference::ModeMatch: return {&EventPreferences::mode, int(LobbyMode::MatchRace)};
    case Preference::ClassTfd: return {&EventPreferences::vehicleClass, classId(VehicleClass::TopFuelDragster)};
    case Preference::ClassTffc: return {&EventPreferences::vehicleClass, classId(VehicleClass::TopFuelFunnyCar)};
    case Preference::ClassPsc: return {&EventPreferences::vehicleClass, classId(VehicleClass::ProStockCar)};
    // ClassPst is the one box without a case of its own, so a new Preference value needs a case or
    // it would act as this box.
    default: return {&EventPreferences::vehicleClass, classId(VehicleClass::ProStockTruck)};
    }
}

} // namespace

void EventPreferences::toggle(Preference box) {
    const auto [group, code] = preferenceCode(box);
    // A group holds one code, so at most one of its boxes is checked. Starting from 0, SkillNovice
    // sets skill to 2, SkillArcade replaces that with 3, and SkillArcade again returns it to 0.
    this->*group = this->*group == code ? 0 : code;
}

bool EventPreferences::isChecked(Preference box) const {
    const auto [group, code] = preferenceCode(box);
    return this->*group == code;
}

void copyEventSettings(const VykOnline::LobbyRow& row, MultiplayerSettings& settings) {
    bool found = false;
    // The same flag serves all three getInt calls, so it has to be tested before the next call.
    const int skillLevel = row.getInt("SKILL_LEVEL", &found);
    if (found)
        if (const std::optional<Skill> skill = skillFromLobby(skillLevel))
            settings.skill = int(*skill);
    const int eventMode = row.getInt("EVENT_MODE", &found);
    // A present column always sets the flag: 0 and 1 give true, and any other number gives false.
    if (found)
        settings.lobbyEventMode = isMatchRace(eventMode);
    const int vehicleClass = row.getInt("CLASS_ID", &found);
    if (found)
        settings.vehicleClass = int(vehicleClassFromClassId(vehicleClass));
    // The row carries an id, which the venue table turns into the track stored in the settings; a
    // null string leaves the earlier track in place.
    if (const char* track = row.getString("TRACK_DBID"))
        settings.track = VenueTable::get().lookup(track);
}

} // namespace VykVORNX::EventCodes
