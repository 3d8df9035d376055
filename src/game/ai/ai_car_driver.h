#pragma once
// AiCarDriver: the base of every computer driver. It adds to the car-driver base the adapter that
// writes the car's input channels (AiCarInterface), the mind filled from the driver's
// personality, a collision-message subscription whose handler does nothing, the command and
// "last" control fields, the drive-line position, two timers and a speed regulator.
//
// Its own tick and applyControls are the generic drive-line follower (ai_car_driver_follower.cpp),
// which needs an AiWorld and a track with a drive line; the game's drag, top-fuel and tow-truck
// drivers replace both and use only the construction, the fields and the interface. The driver
// owns its view of the car and its interface; the car is the competitor's.
//
// The personality is looked up by the third text, the nickname race control passes (the name
// when that is empty). Construction throws VykError::Error "null Car pointer received" for a
// missing car; a missing personality record, file or AI subsystem never fails (the mind keeps
// its defaults: level 0 without a subsystem, the given level otherwise).

#include "core/events/event_map.h"
#include "game/ai/ai_car_interface.h"
#include "game/ai/ai_car_view.h"
#include "game/ai/ai_mind.h"
#include "track/car_driver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykMath {
class Regulator;
}
namespace VykTime {
template <class Owner>
class OneShotTimer;
}
namespace VykTrack {
class DriveLinePoint;
class Sector;
} // namespace VykTrack
namespace VykEvent {
class Event;
}
namespace VykTelemetry {
template <class Owner>
class DataSensor;
}

namespace VykAi {

class AiCarDriver : public VykTrack::CarDriver {
public:
    // Follower status bits.
    static constexpr std::uint32_t kRecoverShiftDown = 0x100;
    static constexpr std::uint32_t kRecoverBacking = 0x200;
    static constexpr std::uint32_t kRecoverPause = 0x400;
    static constexpr std::uint32_t kStuckSuspected = 0x800;
    static constexpr std::uint32_t kRecoverShiftUp = 0x1000;
    static constexpr std::uint32_t kRecoverBraked = 0x2000;
    static constexpr std::uint32_t kTrafficAhead = 0x4000;
    static constexpr std::uint32_t kTrafficHold = 0x8000;
    static constexpr std::uint32_t kRelocate = 0x10000;
    static constexpr std::uint32_t kNoSkillScaling = 0x2e;

    AiCarDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                std::int32_t skillLevel, std::unique_ptr<AiCarView> car);
    ~AiCarDriver() override;

    void tick() override;
    virtual void applyControls();

    const AiMind& getMind() const { return _mind; }
    AiMind& mind() { return _mind; }
    AiCarView* getCarView() const { return _view.get(); }
    AiCarInterface* getCarInterface() const { return _carInterface.get(); }
    const std::string& getAltName() const { return _altName; }

    // Follower operations that nothing in the game calls (ai_car_driver_follower.cpp).
    float brakingDistance(float fromSpeed, float toSpeed) const;
    bool testStatus(std::uint32_t bits) const { return (_status & bits) != 0; }
    void setStatus(std::uint32_t bits) { _status |= bits; }
    void clearStatus(std::uint32_t bits) { _status &= ~bits; }
    bool decisionDue();
    float dampBySteering(float value) const;
    void toCarFrame(const float* point, float& along, float& across) const;
    // Speed control that eases the last throttle or brake toward the speed command over the
    // distance (ft) instead of setting it outright.
    void easeSpeedControl(float distance);
    // The current point drawn toward its sector's arc centre, when it lies between the sector's
    // two arc radii; else the point itself.
    void pullTowardArcCentre(float* out) const;
    // Of the current point's two positions, the one farther from the arc centre (of its sector,
    // else of the next point's) moved 80 % of the way toward the nearer; `out` is left alone
    // when both sectors are straight.
    void innerLinePoint(float* out) const;
    // Whether the sector comes within the next ten sectors before the one after the next point's.
    bool isSectorAhead(std::uint32_t sectorId) const { return sectorAhead(sectorId); }
    // True, with throttle and brake released, when the car has no wheel data or only its front
    // or only its rear tires touch the ground.
    bool checkTireContact();
    // The follower's logger channels on the data sensor; nothing in the game makes a sensor.
    // Throws VykError::Error "Data sensor must have associated logger and observee before
    // channels may be added" without a sensor, or one without logger or observed driver.
    void setDataSensor(VykTelemetry::DataSensor<AiCarDriver>* sensor) { _dataSensor = sensor; }
    void addLoggerChannels();

    float getSteering() const { return _steering; }
    float getThrottle() const { return _throttle; }
    float getBrake() const { return _brake; }
    std::int32_t getWantedGear() const { return _wantedGear; }
    float getSteerGain() const { return _steerGain; }
    float getSteerDamping() const { return _steerDamping; }
    VykTrack::DriveLinePoint* getCurrentPoint() const { return _currentDLptr; }

protected:
    // One logger channel of the driver's state: name, sampled value, sample size (bytes), scale,
    // minimum, maximum. The follower and the tow-truck driver log the same sixteen.
    struct LoggerChannel {
        const char* name;
        float (AiCarDriver::*value)() const;
        float size, scale, minimum, maximum;
    };
    static const LoggerChannel kLoggerChannels[16];
    float logPosEast() const;
    float logPosNorth() const;
    float logSpeed() const;
    float logSpeedCmd() const { return _logSpeedCmd; }
    float logSectorId() const;
    float logHeading() const;
    float logHeadingCmd() const { return _logHeadingCmd; }
    float logHeadingError() const { return _logHeadingError; }
    float logSteering() const { return _steering; }
    float logThrottle() const { return _throttle; }
    float logBrake() const { return _brake; }
    float logGear() const { return _wantedGear > 10 ? -1.0f : float(_wantedGear); }
    float logDrivelinePoint() const;
    float logDistToDLP() const { return _logDistToDLP; }
    float logDistToDLPr() const { return _logDistToDLPr; }
    float logDtPrev() const { return _logDtPrev; }

    // The follower's steering gains at the car's speed.
    void computeSteeringGains();
    // Steering, throttle and brake to the car and into the "last" fields.
    void writeControlsNow();

    std::unique_ptr<AiCarView> _view;
    VykEvent::EventMap<AiCarDriver> _eventMap;
    VykDynamics::BaseCarInterface* _car;  // the car interface of the view; not owned
    std::unique_ptr<AiCarInterface> _carInterface;
    AiMind _mind;
    VykTrack::DriveLinePoint* _currentDLptr = nullptr;
    VykTrack::Sector* _sector = nullptr;
    std::string _altName;
    std::string _personalityKey;
    std::int32_t _softSteerTicks = 4;
    float _maxDeceleration = 0.0f;  // ft/s², negative
    float _speed = 0.0f;            // ft/s
    std::int32_t _gearReadBack = 1;
    float _distanceMoved = 0.0f;    // ft
    float _position[3] = {};        // ft, x east, y north, z
    float _previousPosition[3] = {};
    float _aimPoint[3] = {};
    float _steering = 0.0f;  // -1..1
    float _throttle = 0.0f;  // 0..1
    float _brake = 0.0f;     // 0..1
    std::int32_t _wantedGear = 1;  // 0 reverse, 1 neutral, 2 first ...
    float _lastSteering = 0.0f;
    float _lastThrottle = 0.0f;
    float _lastBrake = 0.0f;
    std::int32_t _lastWantedGear = 1;
    float _lastSpeed = 0.0f;
    float _speedCommand = 0.0f;  // ft/s
    std::uint32_t _status = 0;
    std::uint32_t _tickCount = 0;
    float _steerGain = 0.0f;
    float _steerDamping = 0.0f;
    std::unique_ptr<VykMath::Regulator> _speedRegulator;
    std::vector<std::int32_t> _countdowns;
    std::vector<std::int32_t> _countdownReloads;
    VykTime::OneShotTimer<AiCarDriver>* _recoveryTimer = nullptr;
    VykTime::OneShotTimer<AiCarDriver>* _giveUpTimer = nullptr;
    std::vector<VykDynamics::BaseCarInterface*> _trafficQueue;  // max-heap by traffic distance
    // Logger values nothing writes; their channels read 0.
    float _logSpeedCmd = 0.0f, _logHeadingCmd = 0.0f, _logHeadingError = 0.0f;
    float _logDistToDLP = 0.0f, _logDistToDLPr = 0.0f, _logDtPrev = 0.0f;
    VykTelemetry::DataSensor<AiCarDriver>* _dataSensor = nullptr;  // not owned

private:
    void onCollision(VykEvent::Event* event) { (void)event; }
    // The follower's stages (ai_car_driver_follower.cpp).
    bool raceCarIdle();
    bool recovery();
    void giveUpTimer(bool changed);
    void trafficCheck();
    void trafficDecision();
    void passPlanning(VykDynamics::BaseCarInterface* other, float relative);
    void closeQuarters(VykDynamics::BaseCarInterface* other, float relative);
    void steerAt(const float* aim);
    void speedCommand();
    void speedControl(float distance);
    float speedHold(float target);
    void gearChoice();
    float sectorSpeedLimit(VykTrack::Sector* sector, const float* at) const;
    bool sectorAhead(std::uint32_t sectorId) const;
    void startRecoveryTimer(float seconds);
    void onRecoveryTimer(float elapsed, std::uint32_t value);
    void onGiveUpTimer(float elapsed, std::uint32_t value);
    void fillMind(std::int32_t skillLevel);
    void releaseTimer(VykTime::OneShotTimer<AiCarDriver>*& timer);
};

} // namespace VykAi
