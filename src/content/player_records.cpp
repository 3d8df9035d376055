/*
 * Keeps the best elapsed time and speed per track in three maps, one per record class, and mirrors
 * them to an XML file. The first getInstance call creates the object and loads the file through
 * fromText; after that the getters answer from memory. recordRun asks the localRunSource hook who
 * drove, improves the stored entry and calls save, which writes the whole toText result, before it
 * copies the new texts to the track list. fromText and toText must agree on element names and
 * order, since each start reads what an earlier save wrote.
 */
#include "content/player_records.h"
#include "core/damaged_file_notes.h"
#include "core/exception_log.h"
#include "core/usecase/failure_notice.h"
#include "core/usecase/hook_table_registry.h"

#include "content/track_info.h"
#include "content/xml_value.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cstdio>
#include <ctime>
#include <set>

namespace VykVORNX {

namespace {

constexpr const char* kRecordsRoot = "playerRecords";
// Indexed by RecordClass, so the order must stay RAIL, FUNNYCAR, PROSTOCK. Joined with ELAPSED or
// MPH they form element names such as TFELAPSED or PSMPH; with a changed prefix the records in
// existing files would no longer be found.
constexpr const char* kClassPrefixes[3] = {"TF", "FC", "PS"};
// The comparison in recordClassOf is strict: a top-fuel car of exactly 20.0 ft is still a funny
// car, one of 20.1 ft a rail.
constexpr float kRailWheelbase = 20.0f;  // ft: longer top-fuel cars are dragsters
constexpr const char* kBadSuffix = ".bad";

// Reads each character once and appends to a separate string, so the ampersand of an entity just
// written is not escaped again. "A&B" grows from 3 characters to 7.
std::string escapedText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// %e pads a one-digit day with a blank, which keeps the length constant: in the C locale "Thu Jan
// 1,1970" has 15 characters, well inside the buffer.
std::string defaultDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%a %b %e,%Y", &local);  // as asctime's positions 0-9 and 20-23
    return text;
}

// The child's text as it stands (the date keeps its padding blank).
std::string rawChildText(VykFile::Xml& document, const char* name) {
    // Rewinding before the search makes the order of the children in the file irrelevant;
    // rewinding after it leaves the level ready for the next lookup. A missing child gives an
    // empty text.
    XmlValue::rewindLevel(document);
    const std::string text = document.findSibling(name) ? document.getElementText("") : "";
    XmlValue::rewindLevel(document);
    return text;
}

// The document must stand on the record's element. The descend and ascend calls pair up, so
// fromText can go on searching among the siblings of that element.
PlayerRecords::RecordEntry readEntry(VykFile::Xml& document, int kind, const char* valueName) {
    PlayerRecords::RecordEntry entry;
    entry.kind = kind;
    document.descend();
    entry.driver = rawChildText(document, "DRIVER");
    entry.date = rawChildText(document, "DATE");
    entry.value = 0.0f;
    XmlValue::parseFloat(rawChildText(document, valueName), entry.value);
    document.ascend();
    return entry;
}

} // namespace

PlayerRecords* PlayerRecords::_instance = nullptr;

// An entry of kind NONE gives an empty text, the same answer the getters give for a track without
// any record.
std::string PlayerRecords::RecordEntry::toText() const {
    if (kind == ELAPSED) return XmlValue::formatFloat(value) + " seconds by " + driver + ", " + date;
    if (kind == SPEED) return XmlValue::formatFloat(value) + " mph by " + driver + ", " + date;
    return "";
}

// _instance is set before load runs, so a getInstance call reached from inside load would get this
// object and not start a second one.
PlayerRecords* PlayerRecords::getInstance() {
    if (_instance == nullptr) {
        _instance = new PlayerRecords();
        _instance->load();
    }
    return _instance;
}

// Does not save: recordRun has already attempted a save after each change. Pointers obtained
// earlier dangle from here on.
void PlayerRecords::destroyInstance() {
    delete _instance;
    _instance = nullptr;
}

// The hook is returned by reference and is empty until someone assigns it. As a static inside the
// function it exists at first use, even during another file's static initialisation.
std::function<bool(PlayerRecords::LocalRun&)>& PlayerRecords::localRunSource() {
    static std::function<bool(LocalRun&)> source;
    return source;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredPlayerRecordslocalRunSource{"PlayerRecords.localRunSource", &PlayerRecords::localRunSource};

std::function<std::string()>& PlayerRecords::dateSource() {
    static std::function<std::string()> source = defaultDate;
    return source;
}

// The hook is called unchecked; an empty function assigned to dateSource would make this throw
// std::bad_function_call.
std::string PlayerRecords::currentDateText() { return dateSource()(); }

int PlayerRecords::recordClassOf(bool topFuel, float wheelbase) {
    if (!topFuel) return PROSTOCK;
    return wheelbase > kRailWheelbase ? RAIL : FUNNYCAR;
}

// Any value other than RAIL or FUNNYCAR ends up in the pro stock map, so callers must pass a valid
// class; find checks the range for that reason.
std::map<std::string, PlayerRecords::ClassRecord>& PlayerRecords::mapOf(int recordClass) {
    return recordClass == RAIL ? _railRecords : recordClass == FUNNYCAR ? _funnyCarRecords : _proStockRecords;
}

const std::map<std::string, PlayerRecords::ClassRecord>& PlayerRecords::mapOf(int recordClass) const {
    return recordClass == RAIL ? _railRecords : recordClass == FUNNYCAR ? _funnyCarRecords : _proStockRecords;
}

// The pointer refers into the map and becomes invalid when fromText clears the records.
const PlayerRecords::ClassRecord* PlayerRecords::find(const std::string& trackName, int recordClass) const {
    if (recordClass < RAIL || recordClass > PROSTOCK) return nullptr;
    const auto& records = mapOf(recordClass);
    const auto found = records.find(trackName);
    return found == records.end() ? nullptr : &found->second;
}

std::string PlayerRecords::getElapsedText(const std::string& trackName, int recordClass) const {
    const ClassRecord* record = find(trackName, recordClass);
    return record == nullptr ? "" : record->elapsed.toText();
}

std::string PlayerRecords::getSpeedText(const std::string& trackName, int recordClass) const {
    const ClassRecord* record = find(trackName, recordClass);
    return record == nullptr ? "" : record->speed.toText();
}

void PlayerRecords::recordRun(const std::string& trackName, float elapsedTime, float speed) {
    LocalRun run;
    // The hook is tested before it is called, since calling an empty std::function throws. Nothing
    // is changed or saved when the run is refused here.
    if (trackName.empty() || !localRunSource() || !localRunSource()(run)) return;
    const int recordClass = recordClassOf(run.topFuel, run.wheelbase);
    const std::string date = currentDateText();
    auto& records = mapOf(recordClass);
    const RecordEntry newElapsed{RecordEntry::ELAPSED, run.driver, date, elapsedTime};
    const RecordEntry newSpeed{RecordEntry::SPEED, run.driver, date, speed};
    const auto found = records.find(trackName);
    if (found == records.end()) {
        records[trackName] = ClassRecord{newElapsed, newSpeed};
    } else {
        ClassRecord& record = found->second;
        // An entry that exists may still be of kind NONE, because fromText enters each track in
        // all three maps. Its value is then 0.0, which no elapsed time could undercut without the
        // kind test. Time and speed are judged apart: against 7.20 s and 190 mph, a run of 7.10 s
        // at 185 mph replaces the time alone.
        const bool fasterTime = record.elapsed.kind == RecordEntry::NONE || elapsedTime < record.elapsed.value;
        const bool higherSpeed = record.speed.kind == RecordEntry::NONE || speed > record.speed.value;
        // A tie is no improvement, so the older driver and date stay and the file is not
        // rewritten.
        if (!fasterTime && !higherSpeed) return;
        if (fasterTime) record.elapsed = newElapsed;
        if (higherSpeed) record.speed = newSpeed;
    }
    // The record is the player's to keep: one that did not reach the disk is told at once, as
    // a time slip that could not be saved is (the records held in memory stay for this run).
    if (!save() && !_saveError.empty())
        tellFailure("Save error", "The new record could not be saved", _saveError, true);  // save() kept it
    // The strip's information shows the new record at once.
    if (TrackInfo* track = TrackList::getSingletonPtr()->findByName(trackName)) {
        // The entry exists by now, so the index operator inserts nothing. It is read after the
        // update, and thus also holds a half that this run did not beat.
        const ClassRecord& record = records[trackName];
        if (record.elapsed.kind != RecordEntry::NONE) track->playerBestTime[recordClass] = record.elapsed.toText();
        if (record.speed.kind != RecordEntry::NONE) track->playerBestSpeed[recordClass] = record.speed.toText();
    }
}

// The maps are cleared before parsing, so they are empty after kNoRoot and kOtherRoot alike.
PlayerRecords::ReadResult PlayerRecords::fromText(const std::string& text) {
    _railRecords.clear();
    _funnyCarRecords.clear();
    _proStockRecords.clear();
    VykFile::Xml document;
    document.parseText(text.c_str());
    if (!document.hasRootElement()) return ReadResult::kNoRoot;
    if (!document.findSibling(kRecordsRoot)) return ReadResult::kOtherRoot;
    document.descend();
    while (document.findSibling("track")) {
        const std::string key = document.getAttribute("name", "");
        ClassRecord records[3];
        document.descend();
        // The searches follow the order in which toText writes the elements, time before speed
        // within a class; keep the two in step.
        for (int c = 0; c < 3; ++c) {
            const std::string prefix = kClassPrefixes[c];
            if (document.findSibling((prefix + "ELAPSED").c_str()))
                records[c].elapsed = readEntry(document, RecordEntry::ELAPSED, "TIME");
            if (document.findSibling((prefix + "MPH").c_str()))
                records[c].speed = readEntry(document, RecordEntry::SPEED, "SPEED");
        }
        document.ascend();
        // Classes without elements are entered too, with both kinds NONE. A track name that occurs
        // twice keeps its last set of records.
        for (int c = 0; c < 3; ++c) mapOf(c)[key] = records[c];
    }
    return ReadResult::kRead;
}

void PlayerRecords::load() {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    std::string text;
    const bool present = files != nullptr && files->readFile(kFileName, text, false);
    const ReadResult result = fromText(text);
    // A file with a different root is left as it is: load returns before the save below.
    if (files == nullptr || result == ReadResult::kOtherRoot) return;
    // Unreadable but not empty: kept aside, so no one's records are lost to an empty file.
    if (result == ReadResult::kNoRoot && present && text.find_first_not_of(" \t\r\n") != std::string::npos) {
        const std::string bad = std::string(kFileName) + kBadSuffix;
        const bool kept = files->writeFile(bad, text.substr(0, text.size() - 1), false);
        std::fprintf(stderr, "Records file %s unreadable, %s; the records start empty\n", kFileName,
                     kept ? ("kept as " + bad).c_str() : "no copy could be kept");
        // Told in the game's box too: the records vanished from the Records page without a word.
        VykApplication::noteDamagedFile(std::string(kFileName) + " was not read; the records start empty; " +
                                        (kept ? "the damaged file is kept as " + bad : "no copy of the damaged file could be kept"));
    }
    // Reached after a good read, and also for a missing or blank file, which is thereby created
    // with an empty record list.
    save();
}

// The set merges the track names of the three maps, so a track with records in several classes
// gets one element. Being sorted, it also gives the file a stable order.
std::string PlayerRecords::toText() const {
    std::set<std::string> names;
    for (int c = 0; c < 3; ++c) {
        for (const auto& [name, record] : mapOf(c)) {
            if (record.elapsed.kind != RecordEntry::NONE || record.speed.kind != RecordEntry::NONE) names.insert(name);
        }
    }
    std::string out = "<?xml version=\"1.0\"?>\n<playerRecords>\n";
    auto entry = [&out](const std::string& element, const char* valueName, const RecordEntry& e) {
        out += "    <" + element + ">\n";
        out += "      <" + std::string(valueName) + ">" + XmlValue::formatFloat(e.value) + "</" + valueName + ">\n";
        out += "      <DRIVER>" + escapedText(e.driver) + "</DRIVER>\n";
        out += "      <DATE>" + escapedText(e.date) + "</DATE>\n";
        out += "    </" + element + ">\n";
    };
    for (const std::string& name : names) {
        out += "  <track name=\"" + escapedText(name) + "\">\n";
        for (int c = 0; c < 3; ++c) {
            const auto found = mapOf(c).find(name);
            // recordRun adds a new track to one class map only, so the other two may not know the
            // name.
            if (found == mapOf(c).end()) continue;
            const std::string prefix = kClassPrefixes[c];
            if (found->second.elapsed.kind != RecordEntry::NONE) entry(prefix + "ELAPSED", "TIME", found->second.elapsed);
            if (found->second.speed.kind != RecordEntry::NONE) entry(prefix + "MPH", "SPEED", found->second.speed);
        }
        out += "  </track>\n";
    }
    out += "</playerRecords>\n";
    return out;
}

// A false result with an empty _saveError means there was no file subsystem; recordRun shows its
// notice only when the error text is filled.
bool PlayerRecords::save() const {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    if (files == nullptr) {
        _saveError.clear();  // no files at all (a test of the records alone): nothing to tell
        return false;
    }
    if (files->writeFile(kFileName, toText(), false)) {
        _saveError.clear();
        return true;
    }
    // The file keeps the records it had; the loss is kept in the logs.
    _saveError = files->getLastError();
    const std::string text = std::string("Records file ") + kFileName + " not saved: " + _saveError;
    std::fprintf(stderr, "%s\n", text.c_str());
    VykApplication::appendFailureLogEntry("SAVE ERROR", text);
    return false;
}

} // namespace VykVORNX
