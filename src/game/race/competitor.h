#pragma once
// Competitor: what the race car reads of the competitor that owns it. The race-control code
// provides the competitor itself; every competitor registers on construction and unregisters
// on destruction, so a deleted competitor is never found again (findByCar, findLocalHuman).

#include <algorithm>
#include <string>
#include <vector>

namespace VykVORNX {

class TimeSlip;
class VORNCar;

class Competitor {
public:
    Competitor() { registry().push_back(this); }
    virtual ~Competitor() {
        auto& list = registry();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    Competitor(const Competitor&) = delete;
    Competitor& operator=(const Competitor&) = delete;

    virtual int getLane() const = 0;  // 0 left, 1 right, 2 none
    virtual const std::string& getName() const = 0;
    virtual const std::string& getSpareText() const = 0;  // the chart name a saved game brought
    virtual TimeSlip* getCurrentTimeSlip() const = 0;
    virtual VORNCar* getRaceCar() const = 0;
    virtual VORNCar* getTowVehicle() const = 0;
    virtual bool isRunActive() const = 0;
    // True for the local player's competitor, driven by the human input driver.
    virtual bool isLocalHuman() const = 0;
    virtual bool hasHumanInputDriver() const = 0;

    // The competitor whose race car or tow vehicle is `car`; null when none.
    static Competitor* findByCar(const VORNCar* car) {
        for (Competitor* c : registry())
            if (car != nullptr && (c->getRaceCar() == car || c->getTowVehicle() == car))
                return c;
        return nullptr;
    }
    static Competitor* findLocalHuman() {
        for (Competitor* c : registry())
            if (c->isLocalHuman())
                return c;
        return nullptr;
    }

private:
    static std::vector<Competitor*>& registry() {
        static std::vector<Competitor*> list;
        return list;
    }
};

} // namespace VykVORNX
