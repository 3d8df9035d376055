#pragma once
// The player of a test run, as the race screens need it until race control runs the run: the
// local human competitor in the left lane with its race car and tow vehicle, driven by the
// player's controls, and its time slip measured from the car's own crossing of the strip's
// lines (the start at 0 ft, then 60, 330, 660, 1000 and 1320 ft; the speed over 1254-1320 ft).
// The current season answers it as the competitor of the current race's left lane. When the
// car crosses the finish, the slip is appended to the run log Logs\TimeSlip.txt as race control
// logs a race's slips. The race car's motion writes the run's telemetry to logs/TM_User.tmf.

#include "game/race/competitor.h"
#include "game/race/season.h"
#include "game/race/time_slip.h"

#include <memory>
#include <string>

namespace VykVORNX {

class InputCarDriver;

class TestRunCompetitor : public Competitor {
public:
    explicit TestRunCompetitor(std::string name);
    ~TestRunCompetitor() override;

    int getLane() const override { return 0; }
    const std::string& getName() const override { return _name; }
    const std::string& getSpareText() const override { return _spare; }
    TimeSlip* getCurrentTimeSlip() const override { return _slip.get(); }
    VORNCar* getRaceCar() const override { return _car; }
    VORNCar* getTowVehicle() const override { return _tow; }
    bool isRunActive() const override { return _runStarted && !_runOver; }
    bool isLocalHuman() const override { return true; }
    bool hasHumanInputDriver() const override { return _driver != nullptr; }

    // The built cars (owned by the race view); the player's controls go to the race car, whose
    // telemetry goes to the player's file logs/TM_User.tmf.
    void setCars(VORNCar* car, VORNCar* tow);
    // Forgets the cars (the race view deletes them).
    void clearCars();
    // One tick at race-clock time `now` (s): the lines the car crossed since the last tick.
    void follow(float now);
    bool hasFinished() const { return _slip->elapsedTime != INVALID_TIME; }

    // Appends `slip` to the run log at `path` as race control does: the slip's block, then a
    // line of dashes; the folder is made when missing. False when the log cannot be opened.
    static bool appendToRunLog(const TimeSlip& slip, const std::string& path);

    // The slip of a car at `y` ft after a tick from `previousY` to `y` over [previousTime, now]:
    // each line crossed is timed by linear interpolation within the tick.
    struct Crossing {
        float previousY, y, previousTime, now;
        // The time the car passed `line`, or a negative value when it did not pass it.
        float at(float line) const;
    };

private:
    std::string _name;
    std::string _spare;
    VORNCar* _car = nullptr;
    VORNCar* _tow = nullptr;
    std::unique_ptr<InputCarDriver> _driver;
    std::unique_ptr<TimeSlip> _slip;
    bool _runStarted = false;
    bool _runOver = false;
    float _startTime = 0.0f;
    float _time1254 = 0.0f;
    float _previousY = 0.0f;
    float _previousTime = 0.0f;
    bool _hasPrevious = false;
};

// The season of a test run: one race, the player in its left lane, no marshal.
class TestRunSeason : public Season {
public:
    explicit TestRunSeason(Competitor* player) : _player(player) {}
    bool hasCurrentRace() const override { return true; }
    Competitor* getCurrentRaceCompetitor(int lane) const override { return lane == 0 ? _player : nullptr; }
    RaceMarshall* getCurrentRaceMarshall() const override { return nullptr; }

private:
    Competitor* _player;
};

} // namespace VykVORNX
