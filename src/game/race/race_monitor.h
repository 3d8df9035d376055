#pragma once
// RaceMonitor: fills each lane's time slip while the race runs. The tree's amber and green
// lamps give the lane's reference times; the stage beam connecting again as the car leaves it
// starts the run; the 60, 330, 660 and 1000-ft lines give splits, the 1254-ft line the trap
// entry and the 1320-ft line the elapsed time and trap speed (66 ft over the trap time);
// lane results give the foul time; the remote opponent's progress messages give its times. In
// a network race the local lanes' times go to the network race as they are recorded. Every
// time is kept through setEarliestTime, so the first measurement of a line wins. A time or lane
// result it cannot take (a second finish, a line before the start, a crossing of a lane out of
// the race, a relayed time for no lane) is said once a race in the debug output and, on line,
// the on-line log (logRefusedRaceMessage).
//
// The race marshal owns the monitor; the race hands it the two lanes' slips.

#include "core/events/vornx_message_producer.h"
#include "game/race/time_slip.h"

#include <array>
#include <set>
#include <string>

namespace VykVORNX {

class RaceMarshall;

class RaceMonitor : public VORNXMessageProducer {
public:
    struct LaneTiming {
        TimeSlip* timeSlip = nullptr;  // not owned
        float amberTime = INVALID_TIME;
        float greenTime = INVALID_TIME;
        float startTime = INVALID_TIME;
        float trapTime = INVALID_TIME;
        bool disqualified = false;
        bool fouled = false;
        bool leftBeforeAmber = false;
        // A foul start that arrived before the start, sent once it is known: its time,
        // INVALID_TIME when none waits.
        float pendingFoul = INVALID_TIME;
        // A network opponent's line times (s from its start) that arrived before this lane's
        // ambers lit on the local tree, by line (start line, 60, 330, 660, 1000, 1254, 1320 ft);
        // applied when the ambers light. INVALID_TIME where none waits.
        std::array<float, 7> heldProgress = {INVALID_TIME, INVALID_TIME, INVALID_TIME, INVALID_TIME,
                                             INVALID_TIME, INVALID_TIME, INVALID_TIME};
    };

    // Subscribes to the router for every race type. `marshal` is the owner (its tree and lanes).
    explicit RaceMonitor(RaceMarshall& marshal);
    ~RaceMonitor() override;

    void setTimeSlip(int lane, TimeSlip* slip);
    void handleMessage(const VORNXMessage& message) override;
    void swapLanes();

    const LaneTiming& getLane(int lane) const { return _lanes[std::size_t(lane)]; }
    // The lane's run is under way and its slip still takes line times: its start is timed, its
    // finish not yet, and its crossings are taken (its ambers or red lamp lit, every active
    // lane's green lit, or the lane racing). A car red-lit or disqualified on its run is timed on.
    bool isStillTiming(int lane) const;

private:
    void _startRun(LaneTiming& r, float t);
    void _recordSplit(LaneTiming& r, float TimeSlip::*field, float t);
    static float _finishTime(const LaneTiming& r);
    void _finishRun(LaneTiming& r, float t);
    void _lineCrossing(const VORNXMessage& m);
    void _laneResult(const VORNXMessage& m);
    void _networkProgress(const VORNXMessage& m);
    void _releaseHeldProgress(int lane);
    void _reportToNetwork(const VORNXMessage& m, LaneTiming& r);
    bool _isLocalLane(int lane) const;
    // The lane's line crossings are timed now (lane 2: a car of no lane of the race).
    bool _takesCrossingsOf(int lane) const;
    // Says the refused message once a race for its lane, type, line and reason.
    void _refuse(const VORNXMessage& m, int lane, float value, const char* why);
    // Why a lane's line time cannot be taken (no slip, the car away before its ambers, the
    // start unknown), or null when it can.
    static const char* _timingRefusal(const LaneTiming& r);

    RaceMarshall& _marshal;
    std::array<LaneTiming, 3> _lanes;
    std::set<std::string> _refusalsTold;
};

} // namespace VykVORNX
