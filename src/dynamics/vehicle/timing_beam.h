#pragma once
// Timing beams and beam crossings.
//
// A TimingBeam is one light beam of the strip as a world-space line segment. The bodies that can
// break a beam (the drag car's body box, each drag-racing wheel's tire) test themselves against
// the beams during the dynamics step and append a crossing whenever a beam becomes broken or
// connected again; at the end of the step's second pass the vehicle simulator flushes them,
// sorted by time, as BeamCrossingMessage events and as lines of the beam-crossing log.
//
// World axes: x across the strip (left lane at negative x), y down the track (stage line at
// y = 0, finish at 1320), z up; feet and seconds.
//
// The beam registry and the pending crossings are process-wide; beams register themselves on
// construction and leave on destruction (later indices drop by one). Pending records are reused
// from step to step, so appending allocates only while the array grows. Main thread only.

#include "collision/line_seg.h"
#include "core/events/event.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace VykDynamics {

class BaseCarInterface;
class BaseTireInterface;

class TimingBeam {
public:
    static constexpr int kTypeCount = 20;
    static constexpr float kRaceWidth = 31.0f;  // ft, the race set-up's beams
    // ft down the strip: the centre lines run from the pre-stage line to the finish.
    static constexpr float kCentreLineStart = -0.667f;
    static constexpr float kCentreLineEnd = 1320.0f;

    // Builds the segment for the type (0..19) and registers the beam.
    TimingBeam(int type, float width, float height);
    virtual ~TimingBeam();
    TimingBeam(const TimingBeam&) = delete;
    TimingBeam& operator=(const TimingBeam&) = delete;

    // The beam at that registry index, null out of range.
    static TimingBeam* getBeam(int index);
    static int getBeamCount();
    // Destroys every registered beam, last index first.
    static void destroyAll();

    // Across-strip reach: [0, w] right lane, [-w, 0] left lane, [0, 0] centre lines.
    void getLateralRange(float& low, float& high) const;

    int getIndex() const { return _index; }
    int getType() const { return _type; }
    float getHeight() const { return _height; }      // ft
    float getWidth() const { return _width; }        // ft
    float getDistance() const { return _distance; }  // ft down the track
    // Head = the beam's start point, tail = its end point; delta = start minus end.
    const VykCollision::Detection::LineSeg& getSegment() const { return _segment; }

    // "Pre Stage Beam" ... "Center Line"; "Unknown" outside 0..19.
    static const char* getTypeName(int type);
    // Down-track distance of a type (ft); 0 for the centre lines.
    static float getTypeDistance(int type);
    // The race set-up's height for a type (ft).
    static float getTypeHeight(int type);

private:
    int _index = 0;
    int _type = 0;
    float _height = 0.0f;
    float _width = 0.0f;
    float _distance = 0.0f;
    VykCollision::Detection::LineSeg _segment;
};

// The race set-up's factory: a beam of that type registered in the registry.
TimingBeam* createTimingBeam(int type, float width, float height);
// The race set-up's twenty beams (types 0..19, width 31 ft), made only when none exists.
void createRaceTimingBeams();

// Direction of a crossing.
enum BeamDirection : std::int32_t {
    kDownTrack = 0,
    kUpTrack = 1,
    kMovingRight = 2,  // centre lines: toward +x
    kMovingLeft = 3    // centre lines: toward -x
};

struct BeamCrossing {
    TimingBeam* beam = nullptr;
    float offset = 0.0f;    // s from the start of the current dynamics step
    float time = 0.0f;      // s, simulation time of the event
    std::int32_t direction = kDownTrack;
    std::uint8_t broken = 0;  // 1 broken, 0 connected again
    BaseCarInterface* car = nullptr;
    BaseTireInterface* tire = nullptr;  // null when the car's body made it
};

class BeamCrossingMessage : public VykEvent::Event {
public:
    static constexpr const char* kTypeName = "VykDynamics::BeamCrossingMessage";
    explicit BeamCrossingMessage(const BeamCrossing& crossing);

    std::int32_t beamType = 0;
    BaseCarInterface* car = nullptr;
    BaseTireInterface* tire = nullptr;
    float offset = 0.0f;  // s
    float time = 0.0f;    // s
    std::int32_t direction = 0;
    std::uint8_t broken = 0;
};

// Appends a pending crossing (the car body and wheel tests are its users).
void appendBeamCrossing(TimingBeam* beam, float offset, float time, std::int32_t direction, bool broken,
                        BaseCarInterface* car, BaseTireInterface* tire);
// Empties the pending list; the simulator calls it at the start of every first pass.
void clearBeamCrossings();
// The pending crossings in the order appended (sorted after a flush).
const std::vector<BeamCrossing>& getPendingBeamCrossings();
std::size_t getPendingBeamCrossingCount();
// Sorts the pending crossings by offset (stable), sends each as a BeamCrossingMessage and writes
// its log line. The count stays; the next first pass resets it.
void flushBeamCrossings();

// One log line of a crossing: "Left Lane 60ft Beam was Broken by the Car at 1.25 Seconds,
// moving Down Track. \n".
std::string formatBeamCrossing(const BeamCrossing& crossing);

// The fields of a race line message (category 16, type 1) that its log line reads.
struct RaceLineMessageFields {
    std::uint16_t category = 0;
    std::uint16_t type = 0;
    std::int32_t lineCode = 0;
    std::int32_t beamLane = 0;        // 0 left, else right
    std::int32_t competitorLane = 0;  // 0 left, else right
    bool connected = false;
    std::int32_t tireIndex = 0;       // 0 LF, 1 RF, 2 LR, 3 RR, 4 car
    std::int32_t direction = 0;       // 0 down track, 1 up track, 2 stopped
    std::int32_t orientation = 0;     // 0 down track, 1 up track, 2 sideways
    float time = 0.0f;                // s
};
// The log text of a race line message; empty for any message that is not a race line message.
std::string formatLineCrossing(const RaceLineMessageFields& message);
// Writes formatLineCrossing to the beam-crossing log.
void logLineCrossing(const RaceLineMessageFields& message);

// The shared beam-crossing log "beamcrossings.txt" in the logs folder. Every simulator opens it
// as a user when constructed and closes it as one when destroyed; the file is opened (truncated)
// by the first user and closed when the last one leaves, so one simulator's destruction does not
// cut off another that is still running.
class BeamCrossingLog {
public:
    static constexpr const char* kFileName = "beamcrossings.txt";
    static void addUser();
    static void removeUser();
    static int getUserCount();
    // Appends text when the log is open; a failed open drops the text.
    static void write(const std::string& text);
    static bool isOpen();
};

} // namespace VykDynamics
