// The codings of an event's skill, mode and class between the multiplayer settings, the lobby's
// columns, the creation screen and the single-player game mode, each against the values the
// hub and the files use.

#include "../frontend/option_screens_test_support.h"

#include "content/multiplayer_settings.h"
#include "online/lobby_table.h"
#include "screens/multiplayer/event_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace VykVORNX::EventCodes;

// Pins the conversions between the numbers the lobby uses, the numbers kept in the settings and
// the texts shown or sent. Single conversions come first, then round trips, then the two users of
// the codes: the preference toggles and the copying of a lobby row into the settings. Codes
// outside the range are treated differently by kind: a skill gives no value, so the copy can leave
// the setting alone, while a class id falls back to the dragster.
TEST(EventCodes, LobbyTextsCompareWholeCodes) {
    // The function pointer lets one loop run several text functions over a single table.
    struct Case {
        std::string (*text)(const std::string&);
        const char* code;
        const char* shown;
    };
    // "47" begins with the valid code 4 and "03" equals 3 as a number, yet both are unknown: the
    // codes are compared as whole strings, neither by prefix nor after parsing.
    for (const Case& c : std::vector<Case>{{&classIdShortText, "4", "TF Dragster"},
                                           {&classIdShortText, "7", "PS Truck"},
                                           {&classIdShortText, "47", "unknown class"},
                                           {&classIdText, "5", "Top Fuel Funny Car"},
                                           {&classIdText, "6", "Pro Stock Car"},
                                           {&classIdText, "3", "unknown class"},
                                           {&lobbyModeText, "0", "Match Race"},
                                           {&lobbyModeText, "1", "Match Race"},
                                           {&lobbyModeText, "2", "Single Event"},
                                           {&lobbyModeText, "", "unknown mode"},
                                           {&lobbySkillText, "1", "Professional"},
                                           {&lobbySkillText, "2", "Novice"},
                                           {&lobbySkillText, "3", "Arcade"},
                                           {&lobbySkillText, "03", "unknown skill level"}})
        EXPECT_EQ(c.text(c.code), c.shown) << c.code;
}

TEST(EventCodes, SkillModeAndClassConvertBetweenTheirCodings) {
    // SKILL_LEVEL 1 pro, 2 novice, 3 arcade; the settings 0 novice, 1 arcade, 2 pro.
    EXPECT_EQ(skillFromLobby(1), Skill::Professional);
    EXPECT_EQ(skillFromLobby(2), Skill::Novice);
    EXPECT_EQ(skillFromLobby(3), Skill::Arcade);
    // 0 and 4 lie just outside the valid range of 1 to 3 and give no value instead of a default.
    EXPECT_EQ(skillFromLobby(0), std::nullopt);
    EXPECT_EQ(skillFromLobby(4), std::nullopt);
    // The settings keep the skill as a plain int, so the enumerators' numbers matter; reordering
    // them would change what a stored value means.
    EXPECT_EQ(int(Skill::Novice), 0);
    EXPECT_EQ(int(Skill::Professional), 2);
    // Each skill must survive the way out and back, for example Arcade to lobby code 3 and back to
    // Arcade, and likewise through its ring text.
    for (Skill skill : {Skill::Novice, Skill::Arcade, Skill::Professional}) {
        EXPECT_EQ(skillFromLobby(int(lobbySkill(skill))), skill);
        EXPECT_EQ(skillFromRingText(skillRingText(skill)), skill);
    }
    EXPECT_EQ(skillRingText(Skill::Professional), "Pro");
    // The ring says "Pro" where the lobby text says "Professional"; the long form is not accepted
    // back.
    EXPECT_EQ(skillFromRingText("Professional"), std::nullopt);

    // EVENT_MODE 0 and 1 match races, 2 single event; the creation ring 0 single, 1 match;
    // the single-player game mode 3 head to head, 1 otherwise.
    EXPECT_TRUE(isMatchRace(0));
    EXPECT_TRUE(isMatchRace(1));
    EXPECT_FALSE(isMatchRace(2));
    // A negative mode is no match race either, so a plain test for less than 2 would be wrong.
    EXPECT_FALSE(isMatchRace(-1));
    EXPECT_EQ(eventModeField(CreationMode::SingleEvent), "2");
    // Reading accepts both 0 and 1 as a match race, but writing always picks 1.
    EXPECT_EQ(eventModeField(CreationMode::MatchRace), "1");
    EXPECT_EQ(creationModeText(CreationMode::SingleEvent), "Single Event");
    EXPECT_EQ(int(gameMode(true)), 3);
    EXPECT_EQ(int(gameMode(false)), 1);

    // CLASS_ID 4 to 7 for the classes 1 to 4; unknown ids give the dragster.
    const std::pair<int, VehicleClass> classes[] = {{4, VehicleClass::TopFuelDragster}, {5, VehicleClass::TopFuelFunnyCar},
                                                    {6, VehicleClass::ProStockCar}, {7, VehicleClass::ProStockTruck}};
    // Checks both directions of the table; the id is the class number plus 3, so class 3 pairs
    // with 6.
    for (const auto& [id, vehicleClass] : classes) {
        EXPECT_EQ(vehicleClassFromClassId(id), vehicleClass);
        EXPECT_EQ(classId(vehicleClass), id);
    }
    EXPECT_EQ(vehicleClassFromClassId(8), VehicleClass::TopFuelDragster);
    // 1 is a class number but not a class id, so it takes the fallback like any unknown id.
    EXPECT_EQ(vehicleClassFromClassId(1), VehicleClass::TopFuelDragster);
    EXPECT_EQ(classFormText(VehicleClass::TopFuelFunnyCar), "Funny Car");
    EXPECT_EQ(classFormText(VehicleClass::ProStockTruck), "Pro Stock Truck");
}

TEST(EventCodes, APreferenceIsOneCodePerGroupAndASecondPressClearsIt) {
    EventPreferences preferences;
    preferences.toggle(Preference::SkillArcade);
    EXPECT_EQ(preferences.skill, 3);
    EXPECT_TRUE(preferences.isChecked(Preference::SkillArcade));
    EXPECT_FALSE(preferences.isChecked(Preference::SkillNovice));
    preferences.toggle(Preference::ModeMatch);
    preferences.toggle(Preference::ClassPst);
    EXPECT_EQ(preferences.mode, 1);
    EXPECT_EQ(preferences.vehicleClass, 7);
    // Pressing another skill replaces code 3 with 1, since the group holds a single number;
    // pressing the same one again sets it to 0, meaning no choice.
    preferences.toggle(Preference::SkillProfessional);
    EXPECT_EQ(preferences.skill, 1);
    preferences.toggle(Preference::SkillProfessional);
    EXPECT_EQ(preferences.skill, 0);
    EXPECT_EQ(preferences.vehicleClass, 7);  // other groups untouched
}

// The settings live in the start folder of a screen test.
class EventCodesSettings : public VykFrontEndTest::ScreenTest {};

TEST_F(EventCodesSettings, AnAcceptedEventCopiesOnlyTheColumnsItHas) {
    VykVORNX::MultiplayerSettings* settings = VykVORNX::MultiplayerSettings::getSingletonPtr();
    // The starting values differ from what the row will bring, so an unwanted copy would show.
    settings->skill = 1;
    settings->lobbyEventMode = true;
    settings->vehicleClass = 2;
    settings->track = "kept";
    VykOnline::LobbyRow row;
    row.addInt("SKILL_LEVEL", 9);  // out of range: the skill stays
    row.addInt("EVENT_MODE", 2);
    // Only the mode can change here: 2 is a single event, so the flag turns false. Class and track
    // have no column yet and keep their values.
    copyEventSettings(row, *settings);
    EXPECT_EQ(settings->skill, 1);
    EXPECT_FALSE(settings->lobbyEventMode);
    EXPECT_EQ(settings->vehicleClass, 2);
    EXPECT_EQ(settings->track, "kept");
    row.addInt("CLASS_ID", 6);
    row.addString("TRACK_DBID", "00000019");
    // Overwrites the 9 from before, so the second copy finds a valid skill: lobby code 2 becomes
    // 0, Novice. Class id 6 becomes class 3, and the track id is stored as the track's name.
    row.setInt("SKILL_LEVEL", 2);
    copyEventSettings(row, *settings);
    EXPECT_EQ(settings->skill, 0);
    EXPECT_EQ(settings->vehicleClass, 3);
    EXPECT_EQ(settings->track, "spare2");
}

} // namespace
