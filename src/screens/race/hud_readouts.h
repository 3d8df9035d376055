#pragma once
// What the HUD pages show, worked out from plain values: the gear and speed readouts, the rev
// needle, the segment bar, the countdown text, the staging coach's text and colour, and the time
// slip's cells. The pages read the car and the race each tick and hand the values here, so the
// rules can be checked without a race.

#include "core/events/ui_colour.h"

#include <string>

namespace VykVORNX {
class TimeSlip;
}

namespace VykVORNX::HudReadouts {

// "R", "N", "1".."7" for gear codes 0..8; "-" for any other code.
std::string gearText(int gearCode);
// Miles per hour of a speed in ft/s, truncated toward zero, digits only.
std::string speedText(float feetPerSecond);
// A number a value readout shows in whole units: truncated toward zero, so a car at rest reads
// "0" (never a float's leftover such as "4.77264e-05", nor "-0"); not a number reads 0.
float wholeReadout(float value);
// The rev needle's turn: half a turn at 8,000 rpm, proportional beyond, no limit (radians).
float needleAngle(float rpm);
// The analog cluster's lamps.
bool clutchLampLit(float clutchEngagement);
bool shiftLightLit(float shiftLightRpm, float rpm);

constexpr int kSegments = 80;
// Lit segments of the digital cluster's bar, 0..80.
int litSegments(float rpm);
// Tilt of segment n (1..80) of the bar, radians.
float segmentTilt(int segment);
// "REV" in reverse (gear code 0), "FWD" otherwise.
std::string directionText(int gearCode);

// The countdown text of a remaining time in seconds: minutes, ":", two-digit seconds ("8:20",
// "0:09"). A time below zero shows "0:00".
std::string countdownText(float remainingSeconds);
constexpr float kOnlineTimeLimit = 75.0f;         // s
constexpr float kSinglePlayerTimeLimit = 500.0f;  // s

// What the staging coach reads each tick.
struct StagingInputs {
    int laneState = 0;  // the marshal's state of the lane: 0..4 through a run, 5 disqualified
    bool armed = false, delay = false, amber = false, green = false, red = false, preStage = false;
    float y = 0.0f;   // ft along the strip, 0 at the starting line
    float vy = 0.0f;  // ft/s along the strip
    int gear = 1;     // gear code, 0 reverse
    bool engineRunning = false;
    bool chuteOut = false, chuteFailed = false;
    // A car whose clutch takes up drive only as its line lock is let go with the throttle down (a
    // pro stock car), with its line lock, throttle (0..1) and clutch engagement (0..1): with the
    // throttle down, the lock off and the clutch out, it does not leave the line.
    // A novice's car leaves the line on the throttle alone, launched for him by race control.
    bool launchesFromLineLock = false;
    bool lineLockOn = false;
    float throttle = 0.0f;
    float clutch = 1.0f;
    // The player's own keys drive the car (not the computer, as through a novice's staging): the
    // coach tells him which gear a car that will not go forward needs.
    bool playerDrives = false;
    // On line the race waits on the opponent's game (the start of the trees, or its result).
    bool waitingForOpponent = false;
};
struct StagingFeedback {
    bool changes = false;  // false: a lane state above 5 keeps the previous text
    std::string text;
    VykUi::ColorRgba color;
};
namespace StagingColors {
inline constexpr VykUi::ColorRgba kGrey{0.9f, 0.9f, 0.9f, 1.0f};
inline constexpr VykUi::ColorRgba kGreen{0.0f, 0.9f, 0.0f, 1.0f};
inline constexpr VykUi::ColorRgba kRed{0.9f, 0.0f, 0.0f, 1.0f};
inline constexpr VykUi::ColorRgba kAmber{1.0f, 0.75f, 0.7f, 1.0f};
inline constexpr VykUi::ColorRgba kYellow{0.9f, 0.9f, 0.0f, 1.0f};
}
StagingFeedback stagingFeedback(const StagingInputs& in);
// The distance bar's value: fills from 0 to 1 over the last five feet before the line.
float stagingDistance(float y, float contactOffset, float axleOffset, float wheelbase);

// A time-slip cell: "%6.3f" for times, "%7.3f" for the speed; an uncrossed line (the largest
// float) shows "--.---" or "---.---".
std::string slipTimeText(float seconds);
std::string slipSpeedText(float mph);
// The first column (1 reaction .. 7 speed) shown disqualified for a slip, 0 for none.
struct SlipColumns {
    float reaction, t60, t330, t660, t1000, elapsed;
};
int disqualificationColumn(bool hasCompetitor, float disqualificationRunTime, const SlipColumns& slip);
// The same for a time slip, its foul measured from its lane's green lamp; a foul before the lane
// saw a green (the marshal's time-out while staging) precedes every line. The results pages and
// the tuning hub's slip mark a run alike.
int disqualificationColumn(const TimeSlip& slip);
// A name shortened to its first letter and last word ("John Q Public" -> "J Public"); "no name"
// for an empty one.
std::string abbreviateName(const std::string& name);

} // namespace VykVORNX::HudReadouts
