#pragma once
// Driver: whatever works a car's controls, the human driver or a computer driver. The
// competitor that owns a driver creates it, calls tick once per game tick and deletes it
// through this base (the destructor is virtual, so a derived driver's own members go too).
// A driver owns nothing but its two texts; the car it drives belongs to the competitor.

#include <cstdint>
#include <string>

namespace VykDynamics {
class BaseCarInterface;
}

namespace VykTrack {

class Driver {
public:
    Driver(const std::string& name, const std::string& secondName) : _name(name), _secondName(secondName) {}
    virtual ~Driver() = default;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Hands a car to the driver; the same for every driver class.
    virtual VykDynamics::BaseCarInterface* setCar(VykDynamics::BaseCarInterface* car) {
        _assignedCar = car;
        return car;
    }
    // One tick of driving.
    virtual void tick() = 0;

    // The role the owner gives the driver: 0 the human driver of a race car, 1 a tow-truck driver.
    // Stored only; the driver classes read it as they need.
    virtual void setMode(std::int32_t mode) { _mode = mode; }
    std::int32_t getMode() const { return _mode; }

    const std::string& getName() const { return _name; }
    const std::string& getSecondName() const { return _secondName; }
    VykDynamics::BaseCarInterface* getAssignedCar() const { return _assignedCar; }

private:
    std::string _name;
    std::string _secondName;  // kept for the owner; no driver reads it
    VykDynamics::BaseCarInterface* _assignedCar = nullptr;
    std::int32_t _mode = 0;
};

} // namespace VykTrack
