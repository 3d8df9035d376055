#pragma once
// AiDriverFactory: where race control gets its computer drivers and computer tunes. The AI code
// implements it and installs its factory at start-up; while none is installed a computer
// competitor has no driver (its car stands), its expected slip keeps the preset run and its car
// keeps its tune.
//
// What race control writes for the drivers every tick (the light-tree lamps, the opponent and
// the lane flag) lives in one CarRaceSignals record per car, owned by the competitor; a driver
// keeps a pointer to its car's record and reads it on each tick.

#include <memory>
#include <string>

namespace VykResource {
class TuningDescriptor;
}
namespace VykTrack {
class CarDriver;
class DriveLinePoint;
} // namespace VykTrack

namespace VykVORNX {

class VORNCar;

// The race's view of one car, rewritten by race control once per race tick.
struct CarRaceSignals {
    VORNCar* opponent = nullptr;  // the other lane's race car; null when the car runs alone
    bool laneFlag = false;        // true in lane 1 (the right lane)
    bool ownPreStage = false;     // own lane's pre-stage lamp
    bool ownStage = false;        // own lane's stage lamp
    bool ownAmbers = false;       // own lane's ambers lit
    bool ownRed = false;          // own lane's red lamp
    bool otherPreStage = false;   // the other lane's pre-stage lamp
    bool otherStage = false;      // the other lane's stage lamp
    bool otherRed = false;        // the other lane's red lamp
    float brakeScale = 1.0f;
    bool topFuel = false;         // the car's descriptor is of class code 2
};

// A crew chief reduced to its two numbers and its randomness flag. A computer competitor
// without a crew-chief record gets the default one.
struct CrewChiefNumbers {
    float efficiency = 1.0f;      // 0.3 to 1.0; 1.0 the best
    float mistakeChance = 0.08f;  // chance of a mistake per prediction or tune
    bool randomise = true;
};

class AiDriverFactory {
public:
    virtual ~AiDriverFactory() = default;

    // The computer driver of a race car: the top-fuel driver when `topFuel`, else the drag-car
    // driver, with (name, second text, nickname, skill level 0 "Expert" to 3 "Novice", car).
    // The nickname finds the driver's personality. `signals` outlives the driver.
    virtual std::unique_ptr<VykTrack::CarDriver> createRaceCarDriver(const std::string& name, const std::string& secondName,
                                                                     const std::string& nickname, int skillLevel, VORNCar& car,
                                                                     bool topFuel, const CarRaceSignals& signals) = 0;
    // The driver of a tow vehicle that waits at `pitPoint` (may be null while the track's pit
    // path is too short). `signals` are the tow vehicle's own (its opponent is the other lane's
    // race car) and outlive the driver.
    virtual std::unique_ptr<VykTrack::CarDriver> createTowTruckDriver(VORNCar& towVehicle, VykTrack::DriveLinePoint* pitPoint,
                                                                      const CarRaceSignals& signals) = 0;

    // True when `driver` is one of this factory's race-car drivers and asks to hand the car of
    // a novice player back to the player (its hand-over flag).
    virtual bool isHandingOver(const VykTrack::CarDriver& driver) const {
        (void)driver;
        return false;
    }
    // Has `driver`, one of this factory's race-car drivers driving a novice player's car, ask to
    // hand the car back (sets its hand-over flag); any other driver is left alone.
    virtual void requestHandOver(VykTrack::CarDriver& driver) { (void)driver; }
    // Overwrites `et` (s over 1,320 ft) and `speed` (mph) with the predicted run of a computer
    // competitor of race class 0 top-fuel dragster, 1 funny car, 2 pro stock, 3 pro stock truck.
    // `slowRunBoost` is set while the event is in qualification.
    virtual void predictRun(float& et, float& speed, const CrewChiefNumbers& chief, int raceClass, bool slowRunBoost) = 0;
    // A new tune for the car of the race class (null when the class keeps its tune); the
    // caller applies and drops it. `qualifying` is passed along and not read.
    virtual std::unique_ptr<VykResource::TuningDescriptor> buildTuning(VORNCar& car, const CrewChiefNumbers& chief, int raceClass,
                                                                       bool qualifying) = 0;

    // The installed factory, or null. The installer keeps ownership and uninstalls (null)
    // before the factory goes.
    static AiDriverFactory* getInstance() { return slot(); }
    static void install(AiDriverFactory* factory) { slot() = factory; }

private:
    static AiDriverFactory*& slot() {
        static AiDriverFactory* installed = nullptr;
        return installed;
    }
};

} // namespace VykVORNX
