#include "dynamics/motion/basic_g_vehicle.h"

#include "dynamics/motion/motion.h"

#include <algorithm>

namespace VykDynamics {

namespace {

constexpr float kDefaultStarts[BasicGVehicle::kWheels][3] = {
    {3.397f, 7.145f, 1.167f}, {-3.397f, 7.145f, 1.167f}, {3.697f, -7.868f, 1.167f}, {-3.697f, -7.868f, 1.167f}};

} // namespace

BasicGVehicle::BasicGVehicle(BaseVehicleInterface* vehicleInterface, VehicleDynamicsSimulator* simulator)
    : GroundVehicle(vehicleInterface), _simulator(simulator) {
    initializeGeometry();
}

void BasicGVehicle::initializeGeometry() {
    for (int i = 0; i < kWheels; ++i) {
        std::copy_n(kDefaultStarts[i], 3, _segmentStart[i]);
        std::fill_n(_wheelPoints[i], 3, 0.0f);
    }
    updateBoundingBox();
    setWheelCount(kWheels);
}

void BasicGVehicle::setWheelSegmentStart(int i, const float* point) {
    if (i < 0 || i >= kWheels)
        return;
    std::copy_n(point, 3, _segmentStart[i]);
    updateBoundingBox();
}

void BasicGVehicle::setWheelPoint(int i, const float* point) {
    if (i >= 0 && i < kWheels)
        std::copy_n(point, 3, _wheelPoints[i]);
}

void BasicGVehicle::updateBoundingBox() {
    const float* a = _segmentStart[0];
    const float* b = _segmentStart[3];
    _boxCentre[0] = 0.5f * (a[0] + b[0]);
    _boxCentre[1] = 0.5f * (a[1] + b[1]);
    _boxCentre[2] = 0.5f * (_top + _bottom);
    _boxHalf[0] = 0.5f * (a[0] - b[0]);
    _boxHalf[1] = 0.5f * (a[1] - b[1]);
    _boxHalf[2] = 0.5f * (_top - _bottom);
}

bool BasicGVehicle::reset() {
    MotionModels::VehicleMotion* motion = getMotionMode() == 1 && getSimpleMotion() != nullptr ? getSimpleMotion()
                                                                                                : getFullMotion();
    if (motion != nullptr)
        motion->reset();
    onContact(0);  // clears the contact time
    return true;
}

} // namespace VykDynamics
