#pragma once
// The tow vehicle and other vehicles without a simulated drive line: a rigid body whose four
// wheels are only points, moved entirely by its own motion (the spline-following motion for the
// tow vehicle). Wheel order as the car's; body axes x right, y forward, z up; ft. Its four wheel
// segments (start at the wheel, end at the body origin) are registered with the body's collision
// volume while the vehicle lives.

#include "collision/line_seg.h"
#include "dynamics/motion/ground_vehicle.h"

#include <cstdint>

class CarData;
struct TiresData;

namespace VykDynamics {

class VehicleDynamicsSimulator;

class BasicGVehicle : public GroundVehicle {
public:
    static constexpr int kWheels = 4;
    static constexpr float kDefaultHeightOffset = 0.5f;  // ft

    BasicGVehicle(BaseVehicleInterface* vehicleInterface, VehicleDynamicsSimulator* simulator);
    ~BasicGVehicle() override;

    bool reset() override;
    bool setVehicleMode(std::int32_t mode) override {
        _vehicleMode = mode;
        return true;
    }
    std::int32_t getVehicleMode() const { return _vehicleMode; }
    VehicleDynamicsSimulator* getSimulator() const { return _simulator; }

    // The defaults: segment starts at the body corners, zero wheel points, height offset 0.5 ft.
    void initializeGeometry();
    // The geometry from the car data: wheel points on the front track at both axles, the height
    // offset from the front ride height (in), the centre-of-mass offset from the right-front
    // tire's radius, and the wheel segments from the body corners, each then running from its
    // ground point (z 0) to the origin. Without the tire data the radius counts as 0. The
    // through-the-interface form answers false when the vehicle has no car descriptor.
    bool setupFromCarData();
    void setupFromCarData(const CarData& data, const TiresData* rightFrontTire);
    // Sets segment i's start (ft, body axes); other indices are ignored.
    void setWheelSegmentStart(int i, const float* point);
    const float* getWheelSegmentStart(int i) const { return _segmentStart[i]; }
    // The collision segment of wheel i, i in 0..3: head the start, tail the end.
    const VykCollision::Detection::LineSeg& getWheelSegment(int i) const { return _segments[i]; }
    // The wheel hub positions (ft, body axes), i in 0..3.
    const float* getWheelPoint(int i) const { return _wheelPoints[i]; }
    void setWheelPoint(int i, const float* point);
    float getHeightOffset() const { return _heightOffset; }  // ft
    void setHeightOffset(float offset) { _heightOffset = offset; }
    // Front axle y less rear axle y of the wheel points (ft).
    float getWheelbase() const { return _wheelPoints[0][1] - _wheelPoints[2][1]; }
    // The box over the segments: centre and half extents (ft).
    const float* getBoxCentre() const { return _boxCentre; }
    const float* getBoxHalfExtent() const { return _boxHalf; }

private:
    void updateBoundingBox();
    void updateWheelSegments(const float* comOffset);
    // Copies the starts into the collision segments and registers them (once) with the volume.
    void syncSegments();

    VehicleDynamicsSimulator* _simulator;  // not owned
    float _segmentStart[kWheels][3] = {};
    float _segmentEnd[kWheels][3] = {};  // ft, the body origin once set up
    VykCollision::Detection::LineSeg _segments[kWheels];
    float _top = 1.0f;      // ft
    float _bottom = -1.0f;  // ft
    float _heightOffset = kDefaultHeightOffset;
    float _wheelPoints[kWheels][3] = {};
    float _boxCentre[3] = {};
    float _boxHalf[3] = {};
    std::int32_t _vehicleMode = 0;
};

} // namespace VykDynamics
