/*
 * Turns beam type numbers into line segments across or along the strip, and carries the crossings
 * found during a dynamics step through to event subscribers and a text log. Beams enter a
 * process-wide registry as they are built, and that registry is how they are looked up and
 * destroyed. Crossings collect in a reused array between a clear and a flush; the flush sorts them
 * by offset, broadcasts them and logs them. Race line messages take a separate route: they are
 * formatted from their own fields and go straight to the same log, whose file is shared through a
 * user count.
 */
#include "dynamics/vehicle/timing_beam.h"

#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/dynamics_log.h"

#include <locale>
#include <sstream>

namespace VykDynamics {

namespace {

// The strip's beams by type pair: name, distance down the track (ft), race height (ft).
struct BeamTypeRow {
    const char* name;
    float distance;
    float height;
};
// Two types share a row: type / 2 picks it, an even type is the left lane and an odd one the
// right. Type 7 gives row 3, the 60ft beam, in the right lane. Row order is therefore part of the
// type numbering.
constexpr BeamTypeRow kBeamTypes[TimingBeam::kTypeCount / 2] = {
    {"Pre Stage Beam", -0.667f, 0.208333f},
    {"Stage Beam", 0.0f, 0.208333f},
    {"Guard Beam", 0.667f, 0.16667f},
    {"60ft Beam", 60.0f, 0.875f},
    {"330ft Beam", 330.0f, 0.875f},
    {"660ft Beam", 660.0f, 0.875f},
    {"1000ft Beam", 1000.0f, 0.875f},
    {"1254ft Beam", 1254.0f, 0.875f},
    {"1320ft Beam", 1320.0f, 0.875f},
    {"Center Line", 0.0f, 0.875f},
};
// The last type pair, row 9 of the table. These lines run along the strip instead of across it, so
// their row's distance is not used.
constexpr int kLeftCentreLine = 18;
constexpr int kRightCentreLine = 19;
constexpr float kCentreLineStart = TimingBeam::kCentreLineStart;
constexpr float kCentreLineEnd = TimingBeam::kCentreLineEnd;
constexpr float kCentreLineOffset = 1.0f;    // ft either side of the strip's centre

constexpr std::uint16_t kRaceLineCategory = 16;
constexpr std::uint16_t kRaceLineType = 1;

// A function-local static is built on first call, so a beam constructed during another file's
// static initialization still finds a ready registry.
std::vector<TimingBeam*>& beamRegistry() {
    static std::vector<TimingBeam*> beams;
    return beams;
}

struct PendingCrossings {
    std::vector<BeamCrossing> records;  // reused; only the first count are live
    std::size_t count = 0;
};

PendingCrossings& pending() {
    static PendingCrossings instance;
    return instance;
}

struct SharedLog {
    std::FILE* file = nullptr;
    int users = 0;
};

SharedLog& sharedLog() {
    static SharedLog instance;
    return instance;
}

bool isCentreLine(int type) { return type == kLeftCentreLine || type == kRightCentreLine; }

const char* laneWord(int type) {
    if (type < 0 || type >= TimingBeam::kTypeCount)
        return "Unknown";
    return type % 2 == 1 ? "Right" : "Left";
}

// A null tire means the car's body broke the beam. The position codes here are a different
// numbering from the 0 to 3 tire index of race line messages.
const char* tireWord(const BaseTireInterface* tire) {
    if (tire == nullptr)
        return "Car";
    switch (tire->getPositionCode()) {
    case 5: return "Left Front Tire";
    case 6: return "Right Front Tire";
    case 9: return "Left Rear Tire";
    case 10: return "Right Rear Tire";
    default: return "Unknown";
    }
}

const char* crossingDirectionWord(std::int32_t direction) {
    switch (direction) {
    case kDownTrack: return "Down Track";
    case kUpTrack: return "Up Track";
    case kMovingRight: return "Right";
    case kMovingLeft: return "Left";
    default: return "Unknown";
    }
}

// Line codes are not beam types: they have no lane pairing and include places without a beam. Code
// 4 is the pre-stage beam, while type 4 is the left guard beam.
const char* lineName(std::int32_t code) {
    static constexpr const char* kNames[] = {
        "Track Entry", "Ignition Area", "Water Box Begin", "Water Box End", "Pre Stage Beam", "Stage Beam",
        "Guard Beam",  "60ft Beam",     "330ft Beam",      "594ft Beam",    "660ft Beam",     "1000ft Beam",
        "1254ft Beam", "1320ft Beam",   "Center Line",     "Track Exit",    "Sand Trap"};
    constexpr std::int32_t count = static_cast<std::int32_t>(sizeof kNames / sizeof kNames[0]);
    return code >= 0 && code < count ? kNames[code] : "Unknown";
}

const char* lineTireWord(std::int32_t index) {
    static constexpr const char* kNames[] = {"Left Front", "Right Front", "Left Rear", "Right Rear"};
    return index >= 0 && index < 4 ? kNames[index] : "Unknown";
}

const char* lineDirectionWord(std::int32_t direction) {
    static constexpr const char* kNames[] = {"Down Track", "Up Track", "Stopped"};
    return direction >= 0 && direction < 3 ? kNames[direction] : "Unknown";
}

const char* orientationWord(std::int32_t orientation) {
    static constexpr const char* kNames[] = {"Down Track", "Up Track", "Sideways"};
    return orientation >= 0 && orientation < 3 ? kNames[orientation] : "Unknown";
}

// The text stream's default float form (six significant digits), whatever the process locale.
std::ostringstream textStream() {
    std::ostringstream out;
    // The stream would otherwise take the global locale, which may write a decimal comma or group
    // digits. A time of 12.345678 prints as 12.3457.
    out.imbue(std::locale::classic());
    return out;
}

} // namespace

// ---- Beams and the registry ----

TimingBeam::TimingBeam(int type, float width, float height)
    : _type(type), _height(height), _width(width), _distance(getTypeDistance(type)) {
    // In both lanes the start is the end with the larger x, so the segment's delta points toward
    // +x: with a width of 31 the left beam runs from 0 to -31 and the right one from 31 to 0.
    // Centre lines ignore the width and run down the track at x = -1 or +1.
    QmPoint3 start;
    QmPoint3 end;
    if (isCentreLine(type)) {
        const float x = type == kLeftCentreLine ? -kCentreLineOffset : kCentreLineOffset;
        start = QmPoint3(x, kCentreLineStart, height);
        end = QmPoint3(x, kCentreLineEnd, height);
    } else if (type % 2 == 0) {
        start = QmPoint3(0.0f, _distance, height);
        end = QmPoint3(-width, _distance, height);
    } else {
        start = QmPoint3(width, _distance, height);
        end = QmPoint3(0.0f, _distance, height);
    }
    _segment = VykCollision::Detection::LineSeg(start, end);
    std::vector<TimingBeam*>& beams = beamRegistry();
    // Taken before the push, so a beam's index equals its position in the registry. The destructor
    // restores this rule after a removal.
    _index = static_cast<int>(beams.size());
    beams.push_back(this);
}

TimingBeam::~TimingBeam() {
    std::vector<TimingBeam*>& beams = beamRegistry();
    for (std::size_t i = 0; i < beams.size(); ++i) {
        if (beams[i] != this)
            continue;
        // Later beams slide down one place and are renumbered: with beams 0 to 19, removing 5
        // turns 6 into 5. An index kept across a destruction may therefore name another beam.
        beams.erase(beams.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::size_t j = i; j < beams.size(); ++j)
            beams[j]->_index = static_cast<int>(j);
        break;
    }
}

TimingBeam* TimingBeam::getBeam(int index) {
    const std::vector<TimingBeam*>& beams = beamRegistry();
    if (index < 0 || index >= static_cast<int>(beams.size()))
        return nullptr;
    return beams[static_cast<std::size_t>(index)];
}

int TimingBeam::getBeamCount() { return static_cast<int>(beamRegistry().size()); }

void TimingBeam::destroyAll() {
    // The loop ends because each destructor removes its beam from the registry. Taking the last
    // one leaves no later beams to renumber. Every registered beam must come from new, as
    // createTimingBeam makes them.
    while (!beamRegistry().empty())
        delete beamRegistry().back();
}

// Low never exceeds high for a width of zero or more. A centre line has no reach across the strip,
// hence the empty range.
void TimingBeam::getLateralRange(float& low, float& high) const {
    low = 0.0f;
    high = 0.0f;
    if (isCentreLine(_type))
        return;
    if (_type % 2 == 1)
        high = _width;
    else
        low = -_width;
}

const char* TimingBeam::getTypeName(int type) {
    if (type < 0 || type >= kTypeCount)
        return "Unknown";
    return kBeamTypes[type / 2].name;
}

float TimingBeam::getTypeDistance(int type) {
    if (type < 0 || type >= kTypeCount || isCentreLine(type))
        return 0.0f;
    return kBeamTypes[type / 2].distance;
}

float TimingBeam::getTypeHeight(int type) {
    if (type < 0 || type >= kTypeCount)
        return 0.0f;
    return kBeamTypes[type / 2].height;
}

TimingBeam* createTimingBeam(int type, float width, float height) { return new TimingBeam(type, width, height); }

void createRaceTimingBeams() {
    // A single existing beam of any type suppresses the whole set. Starting from an empty
    // registry, each beam's index also equals its type.
    if (TimingBeam::getBeamCount() != 0)
        return;
    for (int type = 0; type < TimingBeam::kTypeCount; ++type)
        createTimingBeam(type, TimingBeam::kRaceWidth, TimingBeam::getTypeHeight(type));
}

// ---- Pending crossings ----

BeamCrossingMessage::BeamCrossingMessage(const BeamCrossing& crossing)
    : VykEvent::Event(kTypeName),
      beamType(crossing.beam != nullptr ? crossing.beam->getType() : -1),
      car(crossing.car),
      tire(crossing.tire),
      offset(crossing.offset),
      time(crossing.time),
      direction(crossing.direction),
      broken(crossing.broken) {}

void appendBeamCrossing(TimingBeam* beam, float offset, float time, std::int32_t direction, bool broken,
                        BaseCarInterface* car, BaseTireInterface* tire) {
    PendingCrossings& p = pending();
    if (p.count == p.records.size())
        p.records.emplace_back();
    // The slot may still hold a crossing from an earlier step, so every field must be assigned;
    // one left out would keep its old value.
    BeamCrossing& record = p.records[p.count++];
    record.beam = beam;
    record.offset = offset;
    record.time = time;
    record.direction = direction;
    record.broken = broken ? 1 : 0;
    record.car = car;
    record.tire = tire;
}

// Keeps the records and their storage for reuse, so stale entries stay behind the count.
void clearBeamCrossings() { pending().count = 0; }

// The array can be longer than the live list; read it only up to getPendingBeamCrossingCount.
const std::vector<BeamCrossing>& getPendingBeamCrossings() { return pending().records; }

std::size_t getPendingBeamCrossingCount() { return pending().count; }

std::string formatBeamCrossing(const BeamCrossing& crossing) {
    // A crossing without a beam gets type -1, which both the lane and the beam name report as
    // "Unknown".
    const int type = crossing.beam != nullptr ? crossing.beam->getType() : -1;
    std::ostringstream out = textStream();
    out << laneWord(type) << " Lane " << TimingBeam::getTypeName(type) << " was "
        << (crossing.broken != 0 ? "Broken" : "Connected") << " by the " << tireWord(crossing.tire) << " at "
        << crossing.time << " Seconds, moving " << crossingDirectionWord(crossing.direction) << ". \n";
    return out.str();
}

void flushBeamCrossings() {
    PendingCrossings& p = pending();
    // Stable insertion sort by offset: equal offsets keep the order they were appended in.
    for (std::size_t i = 1; i < p.count; ++i) {
        // Held by value because the shifting below overwrites slot i. Offsets 0.1, 0.3, 0.2 move
        // 0.3 up one slot and put 0.2 in its place.
        const BeamCrossing record = p.records[i];
        std::size_t j = i;
        while (j > 0 && p.records[j - 1].offset > record.offset) {
            p.records[j] = p.records[j - 1];
            --j;
        }
        p.records[j] = record;
    }
    // The count is read again on every turn, so a crossing appended by a subscriber is delivered
    // in this same loop, after the sorted ones and in the order it was appended.
    for (std::size_t i = 0; i < p.count; ++i) {
        // A copy: a subscriber may append (growing the array) while the message is delivered.
        const BeamCrossing record = p.records[i];
        BeamCrossingMessage message(record);
        message.broadcast();
        // Tested here so that no text is formatted while the log is closed; write would drop it
        // anyway.
        if (BeamCrossingLog::isOpen())
            BeamCrossingLog::write(formatBeamCrossing(record));
    }
}

// ---- Race line messages ----

std::string formatLineCrossing(const RaceLineMessageFields& message) {
    // Only race control's line messages; any other game message is not logged.
    if (message.category != kRaceLineCategory || message.type != kRaceLineType)
        return std::string();
    std::ostringstream out = textStream();
    out << "Line Cross: " << lineName(message.lineCode) << " Beam " << (message.connected ? "Connected" : "Broken")
        << (message.beamLane != 0 ? "Right" : "Left") << " Lane " << (message.competitorLane != 0 ? "Right" : "Left")
        << " Competitor" << "\n\t" << lineTireWord(message.tireIndex) << " Tire " << "Direction "
        << lineDirectionWord(message.direction) << " Orientation " << orientationWord(message.orientation)
        << " Time " << message.time << " Seconds \n";
    return out.str();
}

void logLineCrossing(const RaceLineMessageFields& message) {
    const std::string text = formatLineCrossing(message);
    if (!text.empty())
        BeamCrossingLog::write(text);
}

// ---- The shared log ----

void BeamCrossingLog::addUser() {
    SharedLog& log = sharedLog();
    // A failed open still counts its user, and later users do not try again until the count has
    // returned to zero.
    if (log.users++ == 0 && log.file == nullptr)
        log.file = openLogFile(kFileName);
}

void BeamCrossingLog::removeUser() {
    SharedLog& log = sharedLog();
    // The first test keeps an unmatched call from taking the count below zero, which would stop
    // the next addUser from opening the file.
    if (log.users > 0 && --log.users == 0 && log.file != nullptr) {
        std::fclose(log.file);
        log.file = nullptr;
    }
}

int BeamCrossingLog::getUserCount() { return sharedLog().users; }

void BeamCrossingLog::write(const std::string& text) {
    std::FILE* file = sharedLog().file;
    if (file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), file);
        // Flushed after each text, so lines already written are not left in the stream's buffer if
        // the process ends abruptly.
        std::fflush(file);
    }
}

bool BeamCrossingLog::isOpen() { return sharedLog().file != nullptr; }

} // namespace VykDynamics
