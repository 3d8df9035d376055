#pragma once
// TimeSlip: one competitor's times in one race. Every time field starts at INVALID_TIME (the
// largest finite float) and every writer stores through setEarliestTime, so the first and
// smallest measurement of a line wins and storing INVALID_TIME resets a field. A plain record:
// the season's slip store owns every slip; the monitor, the competitor and the race hold plain
// pointers.

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

namespace VykVORNX {

inline constexpr float INVALID_TIME = std::numeric_limits<float>::max();

class TimeSlip {
public:
    TimeSlip(std::int32_t raceIndexValue, std::int32_t roundIndexValue, std::int32_t competitor, std::int32_t opponent)
        : raceIndex(raceIndexValue), roundIndex(roundIndexValue), competitorId(competitor), opponentId(opponent) {}
    TimeSlip(const TimeSlip&) = default;
    TimeSlip& operator=(const TimeSlip&) = default;

    // Each getter copies its field into `out` and returns &out.
    float* getReactionTime(float& out) const { return copy(reactionTime, out); }
    float* getTime60(float& out) const { return copy(time60, out); }
    float* getTime330(float& out) const { return copy(time330, out); }
    float* getTime660(float& out) const { return copy(time660, out); }
    float* getTime1000(float& out) const { return copy(time1000, out); }
    float* getElapsedTime(float& out) const { return copy(elapsedTime, out); }
    float* getSpeed(float& out) const { return copy(speed, out); }
    float* getFoulTime(float& out) const { return copy(foulTime, out); }
    // foulTime - greenTime (the HUD shows it for a fouled lane); INVALID_TIME while either is
    // unknown, so an unset time never reads as a huge margin.
    float getFoulMargin() const {
        return foulTime == INVALID_TIME || greenTime == INVALID_TIME ? INVALID_TIME : foulTime - greenTime;
    }

    // The slip as the run log's block of labelled lines, dated by the installed wall clock.
    void write(std::ostream& out) const;
    // "INVALID TIME (N/A)", else the value in the stream's default format followed by "f".
    static std::string formatTime(float time);

    // Writes `value` when it is smaller than the cell's, or when it is INVALID_TIME (a reset).
    static void setEarliestTime(float& cell, float value) {
        if (value < cell || value == INVALID_TIME)
            cell = value;
    }

    float dialTime = INVALID_TIME;      // s, never written by the monitor
    float reactionTime = INVALID_TIME;  // s, ambers lit to the start of the run
    float time60 = INVALID_TIME;        // s from the start of the run
    float time330 = INVALID_TIME;
    float time660 = INVALID_TIME;
    float time1000 = INVALID_TIME;
    float elapsedTime = INVALID_TIME;  // to the 1320 ft line
    float speed = INVALID_TIME;        // mph over 1254-1320 ft
    float foulTime = INVALID_TIME;     // s, race clock (smallest kept)
    float greenTime = INVALID_TIME;    // s, race clock
    std::int32_t raceIndex;
    std::int32_t roundIndex;
    std::int32_t competitorId;
    std::int32_t opponentId;  // -1 when the other lane is empty
    bool won = false;

private:
    static float* copy(float value, float& out) {
        out = value;
        return &out;
    }
};

} // namespace VykVORNX
