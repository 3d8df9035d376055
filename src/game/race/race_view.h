#pragma once
// RaceView: what the race car uses of the race screen's view: the dynamics simulator's health
// and wreck notices, the car sound manager (contact sounds of replayed collisions) and the race
// clock. The race screens implement it; the running view registers itself.

namespace VykCollision {
class CollisionMessage;
}

namespace VykTime {
class Clock;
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
    // The race clock the view installs; the car sounds step with it.
    virtual VykTime::Clock* getRaceClock() = 0;

private:
    static RaceView*& current() {
        static RaceView* view = nullptr;
        return view;
    }
};

} // namespace VykVORNX
