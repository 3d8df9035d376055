#include "screens/race/test_run_competitor.h"

#include "content/single_player_settings.h"
#include "game/car/vorn_car.h"
#include "game/race/race.h"
#include "game/race/race_log_file.h"
#include "input/player/input_car_driver.h"
#include "telemetry/korvex_hand_off.h"
#include "track/track.h"


namespace VykVORNX {

namespace {
constexpr float kLines[] = {60.0f, 330.0f, 660.0f, 1000.0f, 1320.0f};  // ft past the start
constexpr float kSpeedTrapStart = 1254.0f;                              // ft
constexpr float kMphPerFootPerSecond = 0.6818182f;
// The player's telemetry file, in the logs folder; the tool hand-off converts it after a run.
constexpr const char* kPlayerTelemetryFile = "TM_User.tmf";
} // namespace

float TestRunCompetitor::Crossing::at(float line) const {
    if (!(previousY < line && y >= line))
        return -1.0f;
    const float share = (line - previousY) / (y - previousY);
    return previousTime + share * (now - previousTime);
}

bool TestRunCompetitor::appendToRunLog(const TimeSlip& slip, const std::string& path) {
    bool told = false;  // each run writes its slip once: a lost one is told each time
    return appendTimeSlipToLog(slip, path, told);
}

TestRunCompetitor::TestRunCompetitor(std::string name)
    : _name(std::move(name)), _slip(std::make_unique<TimeSlip>(0, 0, 0, -1)) {}

TestRunCompetitor::~TestRunCompetitor() = default;

void TestRunCompetitor::setCars(VORNCar* car, VORNCar* tow) {
    _car = car;
    _tow = tow;
    // As race control does for the player's car in the racing lane: the car's motion writes the
    // player's telemetry file, named for the chart suite's class folder, with the tuning in
    // its run header in expert skill. The motion is made when the car joins the simulation, so
    // the names are given before that.
    if (car != nullptr) {
        const SinglePlayerSettings* settings = SinglePlayerSettings::findSingletonPtr();
        const int vehicleClass = settings != nullptr ? settings->getVehicleClass() : 1;
        const bool expert = settings != nullptr && settings->getSkill() == 3;
        car->setLoggerFileNames(kPlayerTelemetryFile, VykTelemetry::korvexClassName(vehicleClass), expert);
    }
    _driver = car != nullptr ? std::make_unique<InputCarDriver>(_name, std::string(), this, car) : nullptr;
    // The car drives in the track's world from now on, casting its ground shadow there.
    if (Track* track = Track::getSingletonPtr(); track != nullptr && car != nullptr && car->getRootNode()) {
        track->attachDynamicObject(car->getRootNode().Get());
        car->setShadowsEnabled(true);
    }
}

void TestRunCompetitor::clearCars() {
    if (Track* track = Track::getSingletonPtr(); track != nullptr && _car != nullptr && _car->getRootNode()) {
        track->detachDynamicObject(_car->getRootNode().Get());
        _car->setShadowsEnabled(false);
    }
    _driver.reset();
    _car = nullptr;
    _tow = nullptr;
}

void TestRunCompetitor::follow(float now) {
    if (_car == nullptr)
        return;
    // The front of the car: its distance along the strip, 0 at the starting line.
    const float y = _car->getDistance();
    if (!_hasPrevious) {
        _hasPrevious = true;
        _previousY = y;
        _previousTime = now;
        return;
    }
    const Crossing crossing{_previousY, y, _previousTime, now};
    if (!_runStarted) {
        if (const float t = crossing.at(0.0f); t >= 0.0f) {
            _runStarted = true;
            _startTime = t;
        }
    }
    if (_runStarted && !_runOver) {
        float* cells[] = {&_slip->time60, &_slip->time330, &_slip->time660, &_slip->time1000, &_slip->elapsedTime};
        for (std::size_t i = 0; i < std::size(kLines); ++i)
            if (const float t = crossing.at(kLines[i]); t >= 0.0f)
                TimeSlip::setEarliestTime(*cells[i], t - _startTime);
        if (const float t = crossing.at(kSpeedTrapStart); t >= 0.0f)
            _time1254 = t;
        if (const float t = crossing.at(kLines[4]); t >= 0.0f) {
            if (t > _time1254)
                TimeSlip::setEarliestTime(_slip->speed, (kLines[4] - kSpeedTrapStart) / (t - _time1254) * kMphPerFootPerSecond);
            _runOver = true;
            appendToRunLog(*_slip, Race::kTimeSlipLog);
        }
    }
    _previousY = y;
    _previousTime = now;
}

} // namespace VykVORNX
