#pragma once
// The quick-run harness's set-up: the values of the set-up document (root `testSetup`), the
// series kinds, the car categories and the facility keywords, and the checks the harness makes
// before it touches the world. Reading never throws: a missing element keeps its default, an
// unknown text takes the table's fallback ("RAIL", "NONE", facility index 19).

#include <string>
#include <vector>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

enum ParametricType : int {
    PT_NONE = 0,
    PT_AI_DETUNING = 1,
    PT_REAR_WING = 2,
    PT_CWP = 3,
    PT_FACILITY_STD_WEATHER = 4,
    PT_FACILITY_WEATHER_RANDOM = 5,
    PT_AI_CREWCHIEF = 6,
    PT_AI_CREWCHIEF_PSUN = 7,
    PT_AI_CREWCHIEF_PSUN_ALLFAC = 8,
    PT_AI_TUNE_CONDITION = 9,
    PT_AI_OUT_OF_SIGHT = 10,
    PT_LOAD_TUNES = 11,
    PT_FPS_PARAMETRIC = 12,
};

// The facility codes of the weather table: 0 to 21.
constexpr int kFacilityCodes = 22;

// A car category of the set-up's `type`.
struct QuickRunCategory {
    const char* type;              // "RAIL", "FC" or "PSC"
    const char* carFile;
    int raceClass;
    float lineOffsetInches;        // in
    float halfRollout;             // ft
    bool logsGearRatios;           // PSC: six gear ratios instead of the 13 RAIL/FC values
};

// A (min, max, num) series range; interpolate(i) is min for i <= 0, max for i >= num - 1.
struct QuickRunRange {
    float min = 0.0f;
    float max = 1.0f;
    int num = 3;
    float interpolate(int i) const;
};

struct QuickRunSetup {
    std::string type = "RAIL";
    QuickRunRange rangeX;                           // traction multipliers
    QuickRunRange rangeY;                           // weather multipliers
    QuickRunRange rangeFPS{10.0f, 60.0f, 11};       // frames per second
    std::vector<std::string> tuneFiles;             // in file order, empty names skipped
    std::vector<std::string> refusedTuneFiles;      // names that would leave the tune folder
    float fps = 30.0f;                              // 1/s
    int oneTimeWrittenTuningSituations = 0;
    float tMax = -1.0f;                             // s; 10 s when not above 0
    float stagedHoldDurPSC = 2.0f;                  // s
    float stagedHoldDurTF = 1.0f;                   // s
    int maxRuns = 0;
    int writeTune = 0;
    int perfectAITune = 0;
    ParametricType parametricType = PT_NONE;
    float crewChiefEfficiency = 1.0f;
    float crewChiefTireSmokeFraction = 0.08f;
    std::string facility;                           // the keyword as written
    int facilityIndex = 0;
    int facilityWeatherID = -1;
    float trackTemp = 80.0f;                        // °F
    float corrAlt = 0.0f;                           // ft
    float airTemp = 85.0f;                          // °F
    float relHumid = 0.0f;                          // 0 to 1

    // Reads the document's `testSetup`; without one only maxRuns changes (to 1).
    void read(VykFile::Xml& document);

    const QuickRunCategory& category() const;
    // The run length of each timed run: tMax when above 0, else 10 s.
    float runLength() const { return tMax > 0.0f ? tMax : 10.0f; }
    // The display name of the track the facility index races on.
    std::string venueName() const;
    // True when the series kind sets its weather from facilityWeatherID as written (without
    // clamping it to 0).
    bool usesFacilityWeatherIDAsWritten() const;
    // "" when the set-up can run; otherwise why not. A series that takes facilityWeatherID as
    // written needs a code of the weather table, else its first weather set-up would fail part
    // way through the test.
    std::string check() const;
};

// The text of a series kind: "NONE" ... "FPS_PARAMETRIC"; PT_NONE for any other text.
ParametricType parametricTypeFromText(const std::string& text);
// The facility index of a keyword: 19 for one not in the table.
int facilityIndexFromKeyword(const std::string& keyword);
// The sun fraction of run k of T in the sun series: spread evenly from 0 to 1. A series of one
// run races at 0 (dividing by T - 1 would hand the weather a value that is no number).
float sunFractionOfRun(int k, int runs);
// The names of an element's direct children, in order, from the element's text (its own tag
// first): the parameter names of a tune file's TUNE element. Comments, declarations and
// processing instructions are skipped; text that ends inside a tag ends the list.
std::vector<std::string> tuneElementNames(const std::string& elementText);
// A tune-file name names a file inside the tune folder: no separators, no drive, no "..".
bool isPlainTuneFileName(const std::string& name);

} // namespace VykVORNX
