/*
 * Keeps the geometry of a vehicle whose wheels are only points: four segment starts, their ends at
 * the body origin, the wheel points and a bounding box. The constructor installs defaults, and car
 * data can replace them later. The float arrays are the master copy; after a change to the starts,
 * the collision segments and the box are brought up to date from them. The segments are registered
 * with the body's volume by address, so they have to be taken out before this object goes away.
 */
#include "dynamics/motion/basic_g_vehicle.h"

#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "collision/skeleton_volume.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/motion/motion.h"
#include "dynamics/vehicle/tire.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics {

namespace {

// In WheelIndex order: right front, left front, right rear, left rear, with x positive to the
// right and y forward.
constexpr float kDefaultStarts[BasicGVehicle::kWheels][3] = {
    {3.397f, 7.145f, 1.167f}, {-3.397f, 7.145f, 1.167f}, {3.697f, -7.868f, 1.167f}, {-3.697f, -7.868f, 1.167f}};

} // namespace

BasicGVehicle::BasicGVehicle(BaseVehicleInterface* vehicleInterface, VehicleDynamicsSimulator* simulator)
    : GroundVehicle(vehicleInterface), _simulator(simulator) {
    // The tow vehicle runs on its simulator's clock, as the cars do.
    if (simulator != nullptr)
        setClock(simulator->getClock());
    initializeGeometry();
}

// The volume belongs to the Body base and outlives this destructor's body, while the segments are
// members that die before the base does. Without the removal the volume would hold pointers to
// destroyed segments.
BasicGVehicle::~BasicGVehicle() {
    if (VykCollision::Detection::SkeletonVolume* volume = getVolume())
        for (const VykCollision::Detection::LineSeg& segment : _segments)
            volume->removeSegment(&segment);
}

// Rewrites the segments in place, so the addresses held by the volume stay valid and the method
// can be called after every geometry change.
void BasicGVehicle::syncSegments() {
    VykCollision::Detection::SkeletonVolume* volume = getVolume();
    for (int i = 0; i < kWheels; ++i) {
        _segments[i].setTail(QmPoint3(_segmentEnd[i][0], _segmentEnd[i][1], _segmentEnd[i][2]));
        _segments[i].setHead(QmPoint3(_segmentStart[i][0], _segmentStart[i][1], _segmentStart[i][2]));
        if (volume != nullptr)
            volume->addSegment(&_segments[i]);  // already present: refused, nothing doubles
    }
}

void BasicGVehicle::initializeGeometry() {
    for (int i = 0; i < kWheels; ++i) {
        std::copy_n(kDefaultStarts[i], 3, _segmentStart[i]);
        std::fill_n(_segmentEnd[i], 3, 0.0f);
        std::fill_n(_wheelPoints[i], 3, 0.0f);
    }
    syncSegments();
    updateBoundingBox();
    setWheelCount(kWheels);
}

// The box is built from starts 0 and 3 only, so moving start 1 or 2 changes its segment but not
// the box.
void BasicGVehicle::setWheelSegmentStart(int i, const float* point) {
    if (i < 0 || i >= kWheels)
        return;
    std::copy_n(point, 3, _segmentStart[i]);
    syncSegments();
    updateBoundingBox();
}

void BasicGVehicle::setWheelPoint(int i, const float* point) {
    if (i >= 0 && i < kWheels)
        std::copy_n(point, 3, _wheelPoints[i]);
}

// Spans the diagonal from the right-front start to the left-rear one, with the height taken from
// _top and _bottom. Half extents are positive only while the first lies to the right of and ahead
// of the second. The default starts give a centre of (-0.15, -0.3615, 0) and half extents of
// (3.547, 7.5065, 1).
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

// On false nothing has been changed, so the earlier geometry stays in force. A missing right-front
// tire is no failure.
bool BasicGVehicle::setupFromCarData() {
    BaseCarInterface* car = getCarInterface();
    VykResource::TunableCarDescriptor* descriptor = car != nullptr ? car->getCarDescriptor() : nullptr;
    if (descriptor == nullptr)
        return false;
    const VykResource::TiresDescriptor* rightFront = descriptor->getTiresDescriptorRF();
    setupFromCarData(descriptor->getCarData(), rightFront != nullptr ? &rightFront->getData() : nullptr);
    return true;
}

void BasicGVehicle::setupFromCarData(const CarData& data, const TiresData* rightFrontTire) {
    constexpr float kInchesToFeet = 1.0f / 12.0f;
    constexpr float kTireRadiusFactor = 0.97f;
    const CDFAxleFields& front = data.suspensionSet.front;
    const CDFAxleFields& rear = data.suspensionSet.rear;
    // Both axles take the front track.
    const float w = front.trackWidth;
    const float points[kWheels][3] = {{-0.5f * w, front.axlePosition.y, front.axlePosition.z},
                                      {0.5f * w, front.axlePosition.y, front.axlePosition.z},
                                      {-0.5f * w, rear.axlePosition.y, rear.axlePosition.z},
                                      {0.5f * w, rear.axlePosition.y, rear.axlePosition.z}};
    for (int i = 0; i < kWheels; ++i)
        setWheelPoint(i, points[i]);
    _heightOffset = front.rideHeight * kInchesToFeet;
    float radius = 0.0f;
    if (rightFrontTire != nullptr)
        radius = VehicleSubSystems::tireRadius(static_cast<float>(rightFrontTire->size.width),
                                               static_cast<float>(rightFrontTire->size.sidewallPercentage),
                                               static_cast<float>(rightFrontTire->size.rimDiameter), kTireRadiusFactor);
    // Only z is non-zero. An axle height of 1.0 ft, a radius of 1.1 ft and a ride height of 6 in
    // (0.5 ft) give 0.4 ft.
    const float comOffset[3] = {0.0f, 0.0f, front.axlePosition.z - radius + _heightOffset};
    setVector(Body::kComOffset, comOffset);
    const CDFCornerCoordsFields& corners = data.collisionSegments.body;
    const QmPoint3* starts[kWheels] = {&corners.rightFront, &corners.leftFront, &corners.rightRear, &corners.leftRear};
    // The starts have to be loaded afresh here, because updateWheelSegments adds the offset to
    // them in place; calling it again on its own result would shift them twice.
    for (int i = 0; i < kWheels; ++i) {
        _segmentStart[i][0] = starts[i]->x;
        _segmentStart[i][1] = starts[i]->y;
        _segmentStart[i][2] = starts[i]->z;
    }
    updateWheelSegments(comOffset);
}

void BasicGVehicle::updateWheelSegments(const float* comOffset) {
    // Each segment runs from the wheel's ground point (start moved by the centre-of-mass offset,
    // z then 0) to the vehicle's origin.
    float radius = -1000000.0f;
    for (int i = 0; i < kWheels; ++i) {
        float* s = _segmentStart[i];
        for (int k = 0; k < 3; ++k)
            s[k] += comOffset[k];
        s[2] = 0.0f;
        std::fill_n(_segmentEnd[i], 3, 0.0f);
        // Since z is already 0, this is the horizontal distance from the origin, and the largest
        // of the four becomes the body's scalar. A ground point 3 ft across and 4 ft forward
        // counts as 5 ft.
        radius = std::max(radius, std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]));
    }
    setScalar(Body::kScalar, radius);
    syncSegments();
    updateBoundingBox();
}

bool BasicGVehicle::reset() {
    // A remote car's body runs its network motion (mode 3): that motion is the one placed anew.
    MotionModels::VehicleMotion* motion = getFullMotion();
    // Mode 1 falls back to the full motion when there is no simple one. Mode 3 has no such
    // fallback: without an extra motion nothing is placed anew, yet the contact time is still
    // cleared and the answer is still true.
    if (getMotionMode() == 3)
        motion = getExtraMotion();
    else if (getMotionMode() == 1 && getSimpleMotion() != nullptr)
        motion = getSimpleMotion();
    if (motion != nullptr)
        motion->reset();
    onContact(0);  // clears the contact time
    return true;
}

} // namespace VykDynamics
