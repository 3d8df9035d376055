#pragma once
// A saved game as the game's store frames it (magic, version, blanks, the settings text in its
// block, the season's body, 1 to 8 zero bytes to a whole block), holding a season of one event at
// Harbor Flats, not yet begun, that opens with its ladder: the player and the class's computer
// driver (its car, skin and crew chief as the game dresses them) are its only entrants, seeded 1
// and 2 against the empty seeds 16 and 15, so each has a bye in the ladder's first round.
#include <cstdint>
#include <cstring>
#include <string>

namespace VykTest {
namespace SavedSeasonFile {

inline constexpr std::size_t kSettingsBlock = 102400;  // bytes of settings text and zeros before the season
inline constexpr std::size_t kSlipRecord = 60;         // bytes of one slip cell

struct Entrant {
    const char* name;
    const char* vehicleName;
    const char* skin;
    const char* guid;
    bool computer;
    float chiefEfficiency, chiefMistakes;  // the crew chief's numbers (1.0 and 0.08: none)
};
struct SeasonClass {
    const char* settingsName;
    Entrant player, computer;
    float entryMoney;  // the event's entry money
};
inline const SeasonClass kSeasonClasses[] = {
    {"Top Fuel Dragster",
     {"Player", "", "Drivers\\Rail\\CobaltCometRacing.tga", "00000004-0101-47a7-B8F2-E66142F4E548", false, 1.0f, 0.08f},
     {"Vee", "Ironwood Nitro", "Drivers\\Rail\\IronwoodNitro.tga", "00000007-0101-474f-A043-1DCB0C8763F3", true, 0.97f, 0.08f},
     30000.0f},
    {"Top Fuel Funny Car",
     {"Player", "", "Drivers\\Funny Car\\RedlineVipers.tga", "00000040-0202-4d37-BD1C-9FC8B9F5786D", false, 1.0f, 0.08f},
     {"The Heron", "Saltmarsh Motorsports", "Drivers\\Funny Car\\SaltmarshMotorsports.tga",
      "00000028-0206-4b02-A12E-5B11B624EDC1", true, 0.95f, 0.09f},
     30000.0f},
    {"Pro Stock Car",
     {"Player", "", "Drivers\\Pro Stock Car\\QuarryLaneRacing.tga", "00000051-0308-4b40-BE00-64CBF3EC8FAA", false, 1.0f, 0.08f},
     {"Tessa North", "Northgate Speed", "Drivers\\Pro Stock Car\\NorthgateSpeed.tga", "5F91383B-0308-4b1b-B451-CEEEF14982AD",
      true, 0.98f, 0.06f},
     17000.0f},
};

inline void putU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}
inline void putF32(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}
inline void putText(std::string& out, const std::string& text) {
    out += text;
    out += '\0';
}

// skill: 0 novice, 1 arcade, 2 professional; vehicleClass: 0 top fuel, 1 funny car, 2 pro stock.
inline std::string savedSeasonWithBye(int vehicleClass, int skill) {
    static const char* const kSkillNames[] = {"novice", "arcade", "professional"};
    const SeasonClass& row = kSeasonClasses[vehicleClass];
    const std::string settings = std::string("<SETTINGS>\n<SKILL>") + kSkillNames[skill] + "</SKILL>\n<MODE>Season</MODE>\n<CHIEF/>\n<CLASS>" +
                                 row.settingsName + "</CLASS>\n<TRACK/>\n<NAME>Player</NAME>\n</SETTINGS>\n";
    std::string body;
    putU32(body, std::uint32_t(skill + 1));
    putU32(body, 2);
    std::uint32_t number = 0;
    for (const Entrant* e : {&row.player, &row.computer}) {
        putU32(body, 0x434F4D50);  // "PMOC"
        putU32(body, number);
        for (const char* text : {e->name, e->vehicleName, "", e->skin, "", e->guid, "Cars\\Chutes\\Double_Chute.qmf", ""})
            putText(body, text);
        putU32(body, std::uint32_t(vehicleClass + 1));
        putU32(body, 0);                                        // the computer driver's parameter
        putF32(body, 0.0f);                                     // match points
        putF32(body, 0.0f);                                     // season points
        putF32(body, e->computer ? 0.0f : row.entryMoney);      // money
        putU32(body, number);                                   // lane
        body += std::string{char(1), char(1), char(e->computer ? 1 : 0)};  // active, local, computer driven
        putF32(body, e->chiefEfficiency);
        putF32(body, e->chiefMistakes);
        body += char(0);                                        // run active
        putF32(body, 0.0f);                                     // no qualifying time
        ++number;
    }
    // The event's slip table, empty: 10 rounds of 32 races in each lane.
    putU32(body, 1);
    putU32(body, 10);
    for (int lane = 0; lane < 2; ++lane)
        for (int round = 0; round < 10; ++round) {
            putU32(body, 32);
            putU32(body, 0x54494D45);  // "EMIT"
            body += std::string(32 * kSlipRecord, '\0');
        }
    putU32(body, 1);  // one event, the current one
    putU32(body, 0);
    body += char(0);           // no schedule yet
    putU32(body, 0x52454753);  // "SGER"
    body += std::string{char(0), char(1)};  // not running; its ladder begun
    putU32(body, 0);           // qualifying sessions
    putU32(body, 0);           // round
    putText(body, "Harbor Flats");
    std::string data = settings + std::string(kSettingsBlock - settings.size(), '\0') + body;
    data += std::string(8 - data.size() % 8, '\0');
    return "VSFF0100        " + data;
}

} // namespace SavedSeasonFile
using SavedSeasonFile::savedSeasonWithBye;
} // namespace VykTest
