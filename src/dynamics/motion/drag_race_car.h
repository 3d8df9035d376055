#pragma once
// The drag-race cars: DragRaceCar, the base that makes and wires the drag-racing components
// and keeps the body box that breaks the timing beams, and its two models, the pro-stock car
// (dynamics model 3: independent corners with spring-dampers and a wheelie bar) and the car
// without spring-dampers (dynamics model 2: the top-fuel chassis and aerodynamics).
//
// The car owns its components (race_car.h): createParts makes the model's wheels, chassis,
// suspension and aerodynamics, then the common set. After every dynamics step the body box
// reports the beams it broke or connected.
//
// Body axes x right, y forward, z up; the strip's walls stand 70 ft either side of its centre
// from 0 to 1320 ft. Units ft, s.

#include "dynamics/motion/race_car.h"

#include <memory>

namespace VykDynamics {

class BodyBeamCheck;

namespace VehicleSubSystems {
class DragRacingWheel;
} // namespace VehicleSubSystems

class DragRaceCar : public RaceCar {
public:
    static constexpr float kStripLength = 1320.0f;  // ft
    static constexpr float kWallInner = 50.0f;      // ft from the centre line
    static constexpr float kWallOuter = 70.0f;      // ft

    DragRaceCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    ~DragRaceCar() override;

    // Car's second pass, then the beam check unless a network or replay motion (mode 3) moves
    // the car.
    void stepPass2() override;
    // Keeps the car between the walls: inside 0 < y < 1320 and 50 < |x| < 70 the wall's normal
    // (±1, 0, 0) and the distance to it; false elsewhere.
    bool checkTrackLimits(float* normal, float& distance) const override;
    // Car's reset; the next beam check only collects the touching beams.
    bool reset() override;

    void setBoxHalfExtent(int axis, float value) override;
    void setBoxCentre(const float* point) override;
    const float* getBoxHalfExtent() const { return _boxHalf; }
    const float* getBoxCentre() const { return _boxCentre; }

    // Runs the beam check over a dynamics step of stepLength (s) ending at endTime (s).
    void checkTimingBeams(float stepLength, float endTime);
    BodyBeamCheck& getBeamCheck() { return *_beamCheck; }

    VehicleSubSystems::DragRacingWheel* getDragWheel(int i) const;
    VehicleSubSystems::WheelAssembly* getWheelAssembly(int i) const { return parts().getAssembly(i); }
    VehicleSubSystems::SpringDamper* getSpringDamper(int i) const { return parts().getSpringDamper(i); }
    VehicleSubSystems::AntiRollBar* getAntiRollBar(bool front) const { return parts().getAntiRollBar(front); }

protected:
    const char* pageClassName() const override { return "DragRaceCar"; }

private:
    std::unique_ptr<BodyBeamCheck> _beamCheck;
    float _boxCentre[3] = {0.0f, 7.5f, 0.75f};  // ft, body axes
    float _boxHalf[3] = {1.0f, 13.5f, 0.5f};    // ft
};

// Dynamics model 3: independent corners with spring-dampers, plain aerodynamics, a wheelie bar
// on the rear axle.
class DRProStockCar : public DragRaceCar {
public:
    static constexpr std::int32_t kDynamicsModel = 3;
    DRProStockCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    void createParts() override;

protected:
    void beforeCommonParts() override;
};

// Dynamics model 2: no spring-dampers, the quarter-car chassis without springs and the
// top-fuel aerodynamics; no wheelie bar.
class DRNoSpringDampersCar : public DragRaceCar {
public:
    static constexpr std::int32_t kDynamicsModel = 2;
    DRNoSpringDampersCar(BaseCarInterface* car, VehicleDynamicsSimulator* simulator);
    void createParts() override;
    // The car has no spring-dampers: nothing changes, nothing is applied.
    int setupSpringDamper(float, float, float, float, float, float, float) override { return 0; }
};

} // namespace VykDynamics
