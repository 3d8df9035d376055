#pragma once
// AiTowTruckDriver: drives a tow vehicle along the track's drive lines. The vehicle's spline
// motion keeps it on the path; the driver only decides throttle and brake. The drive-line points
// carry authority-to-proceed tokens: a truck may drive up to the point whose token it holds and
// stops short of it until it holds the next one, which it asks for before it gets there. So the
// two lanes' trucks, sharing the return road and the pit area, never drive into the same stretch.
// Besides, a truck waits while the other lane's truck stands near it off the strip, keeps its
// throttle low in the pit area, and brakes to a stop in its waiting area until it holds a token.
//
//   token state           what the truck does
//   free                  next tick: asks for the point after the current one
//   requesting            drives toward the current point, braking to stop short of it
//   holding               drives up to the token's point; near it (65 ft), far from it
//                         (1,000 ft) or on the last fifth of the spline into it, asks for the next
//   holding + requesting  drives on; when granted, hands the old token back
//   reaching its point    hands back the token of the point reached (a token already taken for a
//                         point further on is kept)
//   moved > 50 ft (reset) drops token and request; asks for the current point's token
//
// Failures: VykError::Error with class "AiTowTruckDriver", method "controlCar" or
// "getAccelBrake". Tokens and points are the track's; the driver holds only its key.

#include "game/ai/ai_car_driver.h"
#include "track/authority_to_proceed_token.h"

namespace VykDynamics {
class CarPathPoint;
}

namespace VykAi {

class AiTowTruckDriver : public AiCarDriver {
public:
    enum ThrottleMode { BRAKING = 0, ACCELERATING = 1, REGULATING = 2 };

    AiTowTruckDriver(const std::string& name, const std::string& secondName, const std::string& altName,
                     std::int32_t skillLevel, std::unique_ptr<AiCarView> car, VykTrack::DriveLinePoint* pitDLptr);
    ~AiTowTruckDriver() override;

    void tick() override;
    void applyControls() override;
    void controlCar();
    void getAccelBrake(float distance);

    ThrottleMode getThrottleMode() const { return _throttleMode; }
    void setThrottleMode(ThrottleMode mode) { _throttleMode = mode; }
    const VykTrack::TokenKey& getTokenKey() const { return _atpTokenKey; }
    VykTrack::DriveLinePoint* getRequestPoint() const { return _atpRequestDLptr; }
    VykTrack::DriveLinePoint* getLastReleasedPoint() const { return _lastReleasedDLptr; }
    bool getGoForRequest() const { return _goForATPRequest; }

    // The truck's logger channels (the follower's sixteen, read from the tow vehicle) on its data
    // sensor; nothing in the game makes one. Throws VykError::Error "Data sensor must have
    // associated logger and observee before channels may be added" without a sensor, or one
    // without logger or observed driver.
    void setTruckDataSensor(VykTelemetry::DataSensor<AiTowTruckDriver>* sensor) { _truckDataSensor = sensor; }
    void registerLoggerChannels();

private:
    void _checkForReset();
    bool tokenHeld() const { return _atpTokenKey.value != 0; }
    // Hands back the held token and withdraws the pending request (a reset, the truck's end).
    void dropTokenAndRequest();
    // The pending request granted: the old token goes back, the new key is kept.
    void takeGrantedToken(const VykTrack::TokenKey& key);
    static VykTrack::DriveLinePoint* point(VykDynamics::CarPathPoint* p);
    [[noreturn]] static void fail(const char* message, const char* method = "controlCar");

    VykDynamics::BaseCarInterface* _gameCarPtr;
    VykTrack::DriveLinePoint* _nextDLptr = nullptr;
    VykTrack::DriveLinePoint* _previousDLptr = nullptr;
    VykTrack::DriveLinePoint* _pitDLptr;
    VykTrack::TokenKey _atpTokenKey;
    VykTrack::DriveLinePoint* _atpRequestDLptr = nullptr;
    VykTrack::DriveLinePoint* _lastReleasedDLptr = nullptr;
    bool _goForATPRequest = false;
    ThrottleMode _throttleMode = BRAKING;
    VykTelemetry::DataSensor<AiTowTruckDriver>* _truckDataSensor = nullptr;  // not owned
};

} // namespace VykAi
