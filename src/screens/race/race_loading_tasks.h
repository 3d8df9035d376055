#pragma once
// The race loading tasks, run one step a tick by the loading screen: the race clock and car
// sounds; the track and the race scene; the physics world; the cars, one competitor a step.
// Everything they build goes to the race view or the track singleton, which own it from then on.
//
//   task                          description                weight  steps (progress)
//   RaceUseCaseBasicFactory       "Preparing to load..."     0.05    1 (1)
//   RaceUseCaseTrackFactory       "Loading track..."         0.25    3 (0.25, 0.75, 1)
//   RaceUseCasePhysicsFactory     "Initializing physics..."  0.2     4 (0.33, 0.5, 0.75, 1)
//   RaceUseCaseCarFactory         "Loading cars..."          0.2     one a competitor (k / n)

#include "core/usecase/incremental_task.h"

#include <functional>
#include <string>
#include <vector>

namespace VykResource {
class TrackDescriptor;
class TunableCarDescriptor;
}

namespace VykVORNX {

class VORNCar;

class RaceUseCaseBasicFactory : public VykApplication::IncrementalTask {
public:
    float step() override;
    float getWeight() override { return 0.05f; }
    const std::string& getDescription() override { return _description; }
    // Whether a multiplayer session is active: the race clock then takes any step.
    static bool multiplayerSession();
    // Gives the race view its race clock under the master clock, unless it has one. A saved
    // game loaded from the main menu needs it before the season is read: its races make their
    // timers under that clock.
    static void makeRaceClock();

private:
    std::string _description = "Preparing to load...";
};

class RaceUseCaseTrackFactory : public VykApplication::IncrementalTask {
public:
    // Holds one reference to the descriptor, released by the destructor.
    explicit RaceUseCaseTrackFactory(VykResource::TrackDescriptor* descriptor);
    ~RaceUseCaseTrackFactory() override;
    float step() override;
    float getWeight() override { return 0.25f; }
    const std::string& getDescription() override { return _description; }
    // The track the task loads; null when it was given none.
    const VykResource::TrackDescriptor* getTrack() const { return _descriptor; }

private:
    void buildRaceScene();

    VykResource::TrackDescriptor* _descriptor;
    int _counter = 0;
    std::string _description = "Loading track...";
};

class RaceUseCasePhysicsFactory : public VykApplication::IncrementalTask {
public:
    float step() override;
    float getWeight() override { return 0.2f; }
    const std::string& getDescription() override { return _description; }

private:
    int _counter = 0;
    std::string _description = "Initializing physics...";
};

// One competitor as the car task builds it: its car model, tow vehicle model and skins, and
// where the built cars go.
struct RaceCarOrder {
    VykResource::TunableCarDescriptor* carModel = nullptr;  // not owned
    VykResource::TunableCarDescriptor* towModel = nullptr;  // may be null: no tow vehicle
    std::string skin;
    std::string towSkin;
    std::string chuteModel;
    std::string chuteSkin;
    bool local = false;        // the local competitor: its car is the cameras' target
    bool firstOnGrid = false;  // takes slot 1 without advancing the grid counter past it
    // Called with the built race car and tow vehicle (may be null).
    std::function<void(VORNCar* car, VORNCar* tow)> built;
};

class RaceUseCaseCarFactory : public VykApplication::IncrementalTask {
public:
    explicit RaceUseCaseCarFactory(std::vector<RaceCarOrder> competitors);
    float step() override;
    float getWeight() override { return 0.2f; }
    const std::string& getDescription() override { return _description; }

private:
    VORNCar* createRaceCar(const RaceCarOrder& order, int gridSlot);
    VORNCar* createTowTruck(const RaceCarOrder& order, int gridSlot);

    std::vector<RaceCarOrder> _competitors;
    std::size_t _index = 0;
    int _gridCounter = 0;
    std::string _description = "Loading cars...";
};

} // namespace VykVORNX
