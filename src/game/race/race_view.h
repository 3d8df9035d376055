#pragma once
// RaceView: what the race car and race control use of the race screen's view: the dynamics
// simulator's health and wreck notices, the car sound manager (contact sounds of replayed
// collisions), the race clock, and for race control the view's dynamics simulator, line-crossing
// manager, focus car, pit view and running state. The race screens implement it; the running
// view registers itself. Race control's operations default to a view without them.

#include <string>

namespace VykCollision {
class CollisionMessage;
}

namespace VykDynamics {
class VehicleDynamicsSimulator;
}
namespace VykLineCrossing {
class LineCrossingManager;
}
namespace VykTime {
class Clock;
}
namespace VykTrack {
class SurfaceTypeResolver;
}

namespace VykVORNX {

class VORNCar;

class RaceView {
public:
    RaceView() { current() = this; }
    virtual ~RaceView() {
        if (current() == this)
            current() = nullptr;
    }
    RaceView(const RaceView&) = delete;
    RaceView& operator=(const RaceView&) = delete;

    static RaceView* getInstance() { return current(); }

    // The simulator's notices for a damaged car: health 0..1, then wrecked.
    virtual void setVehicleHealth(VORNCar& car, float health) = 0;
    virtual void setVehicleWrecked(VORNCar& car) = 0;
    // True when the view has a car sound manager; replayed impacts then reach it.
    virtual bool hasCarSoundManager() const = 0;
    virtual void playCollisionSound(const VykCollision::CollisionMessage& message) = 0;
    // The surface kinds replayed impacts are sounded with; null when the view has none.
    virtual VykTrack::SurfaceTypeResolver* getSurfaceTypeResolver() const { return nullptr; }
    // The race clock the view installs; the car sounds step with it.
    virtual VykTime::Clock* getRaceClock() = 0;

    // ---- race control's
    virtual VykDynamics::VehicleDynamicsSimulator* getSimulator() { return nullptr; }
    virtual VykLineCrossing::LineCrossingManager* getLineCrossingManager() { return nullptr; }
    virtual void setFocusCar(VORNCar* car) { (void)car; }
    virtual void enterPitView() {}
    virtual void leavePitView() {}
    // The camera director takes the named camera (the tow's when the player's tow begins).
    virtual void selectCamera(const std::string& name) { (void)name; }
    // The car sound manager is rebuilt after vehicles left the simulator.
    virtual void rebuildCarSoundManager() {}
    virtual bool isRunning() const { return false; }
    virtual void start() {}
    virtual void stop() {}
    // The race is a multiplayer session.
    virtual bool isMultiplayerSession() const { return false; }

private:
    static RaceView*& current() {
        static RaceView* view = nullptr;
        return view;
    }
};

} // namespace VykVORNX
