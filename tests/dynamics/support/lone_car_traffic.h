#pragma once
// The race's traffic for the drafting pass in a test with one car: that car on no course. It is
// installed for its own life.

#include "dynamics/vehicle/drafting_coordinator.h"

#include <vector>

namespace VykDynamicsTest {

class LoneCarTraffic : public VykDynamics::DraftingTraffic {
public:
    explicit LoneCarTraffic(VykDynamics::BaseCarInterface* car) : _car(car) { install(this); }
    ~LoneCarTraffic() override { install(nullptr); }
    LoneCarTraffic(const LoneCarTraffic&) = delete;
    LoneCarTraffic& operator=(const LoneCarTraffic&) = delete;
    void getCars(std::vector<VykDynamics::BaseCarInterface*>& cars) const override { cars = {_car}; }
    bool getCourseLength(float&) const override { return false; }

private:
    VykDynamics::BaseCarInterface* _car;
};

} // namespace VykDynamicsTest
