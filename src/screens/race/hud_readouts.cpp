#include "screens/race/hud_readouts.h"

#include "game/race/time_slip.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace VykVORNX::HudReadouts {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kMphPerFootPerSecond = 0.6818182f;
constexpr float kEightMph = 11.733334f;          // ft/s
constexpr float kTwentyFiveMph = 36.666668f;     // ft/s
constexpr float kCrawl = 4.4f;                   // ft/s, 3 mph
constexpr int kReverse = 0, kNeutral = 1, kFirst = 2;  // gear codes

// Degrees of segments 21..39, which bend the bar from its flat start to its upright end.
constexpr float kSegmentAngles[19] = {20.169f, 24.19f,  28.722f, 33.769f, 36.987f, 41.018f, 45.111f,
                                      49.141f, 52.05f,  55.52f,  59.661f, 63.711f, 67.826f, 71.925f,
                                      75.686f, 80.27f,  84.44f,  89.377f, 89.377f};

std::string integerText(float value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

StagingFeedback say(const char* text, const VykUi::ColorRgba& color = StagingColors::kGrey) {
    return {true, text, color};
}

// What a player who drives the car himself must do where the coach asks the car forward and it
// will not go: in reverse it is put in a forward gear; in neutral, or at a crawl in a gear above
// first (its clutch slips at idle and the car creeps at under a mile an hour), in first. Null
// where the car goes, or where the computer drives it.
const char* forwardGearAdvice(const StagingInputs& in) {
    if (!in.playerDrives)
        return nullptr;
    if (in.gear == kReverse)
        return "FORWARD";
    if (in.gear == kNeutral || (in.gear > kFirst && in.vy < kCrawl))
        return "FIRST GEAR";
    return nullptr;
}

StagingFeedback askForward(const StagingInputs& in, const char* text) {
    const char* advice = forwardGearAdvice(in);
    return say(advice != nullptr ? advice : text);
}

StagingFeedback beforeStaging(const StagingInputs& in) {
    if (in.y < -111.0f)
        return in.engineRunning ? askForward(in, "PULL IT FORWARD") : say("IGNITION");
    if (in.y < -40.0f)
        return say(in.delay ? "WAIT" : "BURNOUT");
    if (in.delay)
        return say("WAIT");
    if (in.vy > 1.0f)
        return say("STOP");
    if (in.gear != 0)
        return say("REVERSE");
    return say("BACK IT UP");
}

// Told when the start or the results wait on the opponent's game and the player has nothing to
// do: left under "STAGE" or "READY", the player stood minutes not knowing what held the race.
constexpr const char* kWaitingForTheOpponent = "WAITING FOR THE OPPONENT";

StagingFeedback staging(const StagingInputs& in) {
    if (in.armed && in.waitingForOpponent && std::fabs(in.vy) < 1.0f)
        return say(kWaitingForTheOpponent);
    if (in.armed) {
        if (in.vy < -1.0f)
            return say("STOP");
        if (in.gear == 0)
            return say("FORWARD");
        if (in.vy > kEightMph)
            return say("SLOW DOWN");
        return askForward(in, "STAGE");
    }
    if (in.delay)
        return say("WAIT");
    if (in.y > 0.0f)
        return say("BACK IT UP");
    if (in.vy < -1.0f)
        return say("STOP");
    if (in.gear == 0)
        return say("FORWARD");
    if (in.vy > kEightMph)
        return say("SLOW DOWN");
    return in.preStage ? say("WAIT") : askForward(in, "PRE-STAGE");
}

// A pro stock car on the throttle whose clutch stays out because its line lock is off: the clutch
// takes up drive only as the lock is let go with the throttle down, so the car would crawl on its
// slipping clutch, untimed, however long the throttle is held.
bool heldOffItsClutch(const StagingInputs& in) {
    return in.launchesFromLineLock && !in.lineLockOn && in.throttle > 0.5f && clutchLampLit(in.clutch);
}

StagingFeedback running(const StagingInputs& in) {
    using namespace StagingColors;
    if (in.y < 1000.0f) {
        if (heldOffItsClutch(in))
            return say("HOLD LINE LOCK", kYellow);
        if (const char* advice = forwardGearAdvice(in))
            return say(advice, kYellow);
        if (in.green)
            return say("GO", kGreen);
        if (in.red)
            return say("RED LIGHT", kRed);
        if (in.amber)
            return say("AMBER", kAmber);
        if (in.waitingForOpponent && std::fabs(in.vy) < 1.0f)
            return say(kWaitingForTheOpponent);
        return say("READY", kGreen);
    }
    if (in.y < 1254.0f)
        return say("READY CHUTES", kRed);
    if (in.y < 2530.0f) {
        if (in.chuteOut && in.vy > kTwentyFiveMph + std::sqrt(3.0f * std::fabs(in.y - 2500.0f)))
            return say("SLOW DOWN", kYellow);
        if (in.chuteOut)
            return say(in.waitingForOpponent ? kWaitingForTheOpponent : "COAST TO EXIT");
        if (in.chuteFailed)
            return say("CHUTES FAILED", kRed);
        return say("CHUTES");
    }
    return say(in.waitingForOpponent ? kWaitingForTheOpponent : "STOP");
}

} // namespace

std::string gearText(int gearCode) {
    static const char* const kTexts[9] = {"R", "N", "1", "2", "3", "4", "5", "6", "7"};
    return gearCode >= 0 && gearCode <= 8 ? kTexts[gearCode] : "-";
}

std::string speedText(float feetPerSecond) {
    return integerText(feetPerSecond * kMphPerFootPerSecond);
}

float wholeReadout(float value) {
    if (std::isnan(value))
        return 0.0f;
    return std::trunc(value) + 0.0f;  // + 0 turns a truncated -0.4 into 0, not -0
}

float needleAngle(float rpm) {
    return std::numbers::pi_v<float> * rpm * 0.000125f;
}

bool clutchLampLit(float clutchEngagement) {
    return clutchEngagement < 0.3f;
}

bool shiftLightLit(float shiftLightRpm, float rpm) {
    return shiftLightRpm < rpm;
}

int litSegments(float rpm) {
    float count = 0.0f;
    if (rpm - 2000.0f > 0.0f)
        count = std::trunc((rpm - 2000.0f) * 0.01f + 10.0f);
    else
        count = std::trunc(std::trunc(rpm) * 0.005f);
    if (!(count > 0.0f))
        return 0;
    return count >= kSegments ? kSegments : static_cast<int>(count);
}

float segmentTilt(int segment) {
    if (segment <= 20)
        return 0.3059213f;
    if (segment <= 39)
        return kSegmentAngles[segment - 21] * std::numbers::pi_v<float> / 180.0f;
    return std::numbers::pi_v<float> / 2.0f;
}

std::string directionText(int gearCode) {
    return gearCode == 0 ? "REV" : "FWD";
}

std::string countdownText(float remainingSeconds) {
    if (!(remainingSeconds > 0.0f))
        return "0:00";
    const long long minutes = static_cast<long long>(std::trunc(remainingSeconds * (1.0f / 60.0f)));
    const long long seconds = static_cast<long long>(std::trunc(remainingSeconds)) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds);
    return text;
}

StagingFeedback stagingFeedback(const StagingInputs& in) {
    switch (in.laneState) {
    case 0:
    case 1:
    case 2: return beforeStaging(in);
    case 3: return staging(in);
    case 4: return running(in);
    case 5: return say("DISQUALIFIED", StagingColors::kRed);
    default: return {false, std::string(), StagingColors::kGrey};
    }
}

float stagingDistance(float y, float contactOffset, float axleOffset, float wheelbase) {
    return (contactOffset - (axleOffset - wheelbase * 0.5f) + y + 5.0f) * 0.2f;
}

std::string slipTimeText(float seconds) {
    if (seconds == kLargest)
        return "--.---";
    char text[64];
    std::snprintf(text, sizeof text, "%6.3f", static_cast<double>(seconds));
    return text;
}

std::string slipSpeedText(float mph) {
    if (mph == kLargest)
        return "---.---";
    char text[64];
    std::snprintf(text, sizeof text, "%7.3f", static_cast<double>(mph));
    return text;
}

int disqualificationColumn(bool hasCompetitor, float d, const SlipColumns& slip) {
    if (!hasCompetitor || d == kLargest)
        return 0;
    if (d > slip.elapsed)
        return 7;
    if (d > slip.t1000)
        return 6;
    if (d > slip.t660)
        return 5;
    if (d > slip.t330)
        return 4;
    if (d > slip.t60)
        return 3;
    return slip.reaction >= d ? 1 : 2;
}

int disqualificationColumn(const TimeSlip& slip) {
    float foul = kLargest;
    if (slip.foulTime != INVALID_TIME)
        foul = slip.greenTime == INVALID_TIME ? 0.0f : slip.foulTime - slip.greenTime;
    return disqualificationColumn(slip.competitorId != -1, foul,
                                  {slip.reactionTime, slip.time60, slip.time330, slip.time660, slip.time1000, slip.elapsedTime});
}

std::string abbreviateName(const std::string& name) {
    if (name.empty())
        return "no name";
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string::npos)
        return name;
    return name.substr(0, 1) + name.substr(blank);
}

} // namespace VykVORNX::HudReadouts
