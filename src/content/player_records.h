#pragma once
// The player's best runs: for every track and each of three record classes, the best elapsed
// time and the best speed, each with the driver and the date. Kept in userdata\PlayerRecords.xml,
// read at first use and rewritten in full after every new record (through a temporary file, so
// a failed write keeps the old one). Names are escaped on writing and read back through the XML
// class; a file that cannot be parsed is kept aside as PlayerRecords.xml.bad, never overwritten.

#include <functional>
#include <map>
#include <string>

namespace VykVORNX {

class PlayerRecords {
public:
    enum RecordClass { RAIL = 0, FUNNYCAR = 1, PROSTOCK = 2 };
    static constexpr const char* kFileName = "userdata\\PlayerRecords.xml";
    static constexpr float kUnmeasured = 3.4028235e38f;  // a time slip's value not measured

    struct RecordEntry {
        enum Kind { NONE = 0, ELAPSED = 1, SPEED = 2 };
        int kind = NONE;
        std::string driver;
        std::string date;
        float value = 0.0f;  // s for an elapsed time, mph for a speed
        std::string toText() const;
    };
    struct ClassRecord {
        RecordEntry elapsed;
        RecordEntry speed;
    };
    // The local human competitor of the finished race, as race control reports it.
    struct LocalRun {
        std::string driver;
        bool topFuel = false;
        float wheelbase = 0.0f;  // ft
    };

    static PlayerRecords* getInstance();
    static void destroyInstance();
    // Who ran: set by race control; without it (or when it answers false) a run records nothing.
    static std::function<bool(LocalRun&)>& localRunSource();
    // Today's date text; tests inject a fixed one.
    static std::function<std::string()>& dateSource();
    static std::string currentDateText();
    // Not top fuel: pro stock; top fuel longer than 20 ft: rail; else funny car.
    static int recordClassOf(bool topFuel, float wheelbase);

    void recordRun(const std::string& trackName, float elapsedTime, float speed);
    std::string getElapsedText(const std::string& trackName, int recordClass) const;
    std::string getSpeedText(const std::string& trackName, int recordClass) const;
    void load();
    // Writes the records file; false when it could not be written (saveError says why, and the
    // failure is kept in the logs).
    bool save() const;
    const std::string& saveError() const { return _saveError; }
    enum class ReadResult { kNoRoot, kOtherRoot, kRead };
    // Replaces the records by those of a file's text.
    ReadResult fromText(const std::string& text);
    // The file's text for the current records.
    std::string toText() const;

private:
    PlayerRecords() = default;
    const ClassRecord* find(const std::string& trackName, int recordClass) const;
    std::map<std::string, ClassRecord>& mapOf(int recordClass);
    const std::map<std::string, ClassRecord>& mapOf(int recordClass) const;

    std::map<std::string, ClassRecord> _railRecords;
    std::map<std::string, ClassRecord> _funnyCarRecords;
    std::map<std::string, ClassRecord> _proStockRecords;
    mutable std::string _saveError;  // why the last save failed; "" after a success

    static PlayerRecords* _instance;
};

} // namespace VykVORNX
