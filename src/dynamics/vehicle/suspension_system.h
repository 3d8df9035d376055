#pragma once
// One axle of a car: its two wheel assemblies (right first, then left, each with its wheel and,
// where present, its spring-damper) and the axle's anti-roll bar. The chassis drives the car
// motion's per-sub-step passes through the front and then the rear suspension system; the system
// forwards each pass to its spring-dampers, its anti-roll bar and its wheelie bar in a fixed
// order, the right corner first.
//
// This is the base the axle variants share: the axle's properties and derived values, the links,
// and the spring-damper and anti-roll bar side of each pass. Coordinates i and j given to the
// passes are the right and left corners' coordinates in the car motion.
//
// Units: ft, slug, lb.

#include "dynamics/core/car_motion_state.h"

#include <cstdint>
#include <memory>

namespace VykDynamics::VehicleSubSystems {

class AntiRollBar;
class SpringDamper;
class Wheel;
class WheelAssembly;
class WheelieBar;

// The per-step mass terms of an axle that the front-rear chassis sums (suspension_variants.h).
struct AxleTerms {
    float J[5] = {};          // slug·ft²: J1..J5 (J5 slug·ft)
    float C[4] = {};          // momentum terms
    float D = 0.0f;           // slug·ft²
    float firstMoment = 0.0f; // slug·ft, M1
    float clearance[2] = {};  // ft, right then left
};

class SuspensionSystem {
public:
    enum Property : std::int32_t {
        kUnsprungMass = 0,  // slug, the axle's (each corner carries half)
        kTrackWidth = 1,    // ft
        kAxlePosition = 2,  // ft, longitudinal, from the car's reference point
        kAxleHeight = 3,    // ft
    };

    SuspensionSystem(WheelAssembly* right, WheelAssembly* left);
    virtual ~SuspensionSystem();
    SuspensionSystem(const SuspensionSystem&) = delete;
    SuspensionSystem& operator=(const SuspensionSystem&) = delete;

    // Properties 0 to 3; other kinds are ignored (read 0).
    virtual void setProp(std::int32_t kind, float value);
    virtual float getProp(std::int32_t kind) const;

    virtual void setMotion(MotionModels::CarMotionState* motion) { _motion = motion; }
    MotionModels::CarMotionState* getMotion() const { return _motion; }
    // The chassis's wheelbase (ft) and sprung mass (slug), for the corners' static travel.
    void setBodyGeometry(float wheelbase, float sprungMass) {
        _wheelbase = wheelbase;
        _sprungMass = sprungMass;
    }
    void setAntiRollBar(AntiRollBar* bar);
    AntiRollBar* getAntiRollBar() const { return _antiRollBar; }
    // Keeps the bar (a later bar replaces and deletes the kept one); the bar learns this system,
    // the motion and the axle kind, and derives its wheel positions.
    virtual void attachWheelieBar(std::unique_ptr<WheelieBar> bar);
    WheelieBar* getWheelieBar() const { return _wheelieBar.get(); }
    // The logger's read-outs: the first bar wheel's normal force (lb, 0 without a bar) and world
    // height (ft, 99 without a bar).
    float getWheelieBarForce() const;
    float getWheelieBarHeight() const;
    // lb, subtracted from both corners' force (the chassis's anti-squat force on the rear axle).
    void setAntiSquatInput(float force) { _antiSquatInput = force; }

    WheelAssembly* getRightAssembly() const { return _right; }
    WheelAssembly* getLeftAssembly() const { return _left; }
    SpringDamper* getRightSpringDamper() const { return _rightSpringDamper; }
    SpringDamper* getLeftSpringDamper() const { return _leftSpringDamper; }
    Wheel* getRightWheel() const { return _rightWheel; }
    Wheel* getLeftWheel() const { return _leftWheel; }

    // Derived values, the corners' mounts and the ride height.
    virtual void initialize();
    virtual void reset();

    // The car motion's coordinates of the right and left corners' travel, which the chassis hands
    // to the passes below as i and j; corners whose travel is no coordinate answer 0 (none).
    virtual std::int32_t getRightCoordinate() const { return 0; }
    virtual std::int32_t getLeftCoordinate() const { return 0; }

    // Passes: the spring-dampers' share (where they take part in the solve), then the wheels',
    // then the wheelie bar's.
    virtual void _updatePosition();
    virtual void updateContactVelocity();
    virtual void _updateNormalAccn(std::int32_t i, std::int32_t j);
    virtual void _updateFrictionAccn(std::int32_t i, std::int32_t j);
    virtual void updateTireTemperatures();
    // Both tires' static-hold and lateral-override flags and forces to 0.
    virtual void clearTireHolds();
    virtual void commitStops();
    virtual void _updateForces(std::int32_t i, std::int32_t j);
    virtual bool addConstraints();
    virtual bool removeConstraints();
    virtual void addConstraintRows(std::int32_t i, std::int32_t j);
    virtual bool limitDeflection();

    // State registration and the variants' travel operations; none in the base.
    virtual void allocateRateStates() {}
    virtual void allocatePositionStates() {}
    virtual void registerStates() {}
    virtual void advanceTravel() {}
    virtual void resetStates() {}
    virtual void scaleRates(float s) { (void)s; }
    virtual void addImplicitResidual(bool flag) { (void)flag; }
    virtual void addImplicitJacobian() {}
    const AxleTerms& getTerms() const { return _terms; }

    float getHalfMass() const { return _halfMass; }        // slug
    float getFirstMoment() const { return _firstMoment; }  // slug·ft, mass x axle position
    float getPositionSquared() const { return _positionSquared; }
    float getHalfTrack() const { return _halfTrack; }      // ft
    float getRideHeight() const { return _rideHeight; }    // ft

protected:
    // False where the corners carry no constraint or force of their own (quarter corners): only
    // the wheels and the wheelie bar then take part in the solve.
    virtual bool springDampersInSolve() const { return true; }
    // The independent axle's travels are coordinates of the motion; the wheelie bar's rows
    // couple with them.
    virtual bool isIndependentAxle() const { return false; }
    template <class Visit>
    void forEachWheel(Visit visit) {
        if (_rightWheel != nullptr)
            visit(*_rightWheel);
        if (_leftWheel != nullptr)
            visit(*_leftWheel);
    }
    // The right corner's wheel with coordinate i, then the left's with j.
    template <class Visit>
    void forEachWheel(std::int32_t i, std::int32_t j, Visit visit) {
        if (_rightWheel != nullptr)
            visit(*_rightWheel, i);
        if (_leftWheel != nullptr)
            visit(*_leftWheel, j);
    }
    // The same for the spring-dampers, where they take part in the solve.
    template <class Visit>
    void forEachSolvedSpringDamper(std::int32_t i, std::int32_t j, Visit visit) {
        if (!springDampersInSolve())
            return;
        if (_rightSpringDamper != nullptr)
            visit(*_rightSpringDamper, i);
        if (_leftSpringDamper != nullptr)
            visit(*_leftSpringDamper, j);
    }
    template <class Visit>
    void forEachSolvedSpringDamper(Visit visit) {
        forEachSolvedSpringDamper(0, 0, [&visit](SpringDamper& sd, std::int32_t) { visit(sd); });
    }
    // The per-step inertia terms (Ib too when independent), the momentum terms, and the
    // inertia terms of a reset (travels 0).
    void computeInertiaTerms(bool independent);
    void computeMomentumTerms();
    void resetInertiaTerms();
    bool hasSpringDampers() const { return _rightSpringDamper != nullptr && _leftSpringDamper != nullptr; }

    MotionModels::CarMotionState* _motion = nullptr;
    AntiRollBar* _antiRollBar = nullptr;
    WheelAssembly* _right = nullptr;
    WheelAssembly* _left = nullptr;
    SpringDamper* _rightSpringDamper = nullptr;
    SpringDamper* _leftSpringDamper = nullptr;
    Wheel* _rightWheel = nullptr;
    Wheel* _leftWheel = nullptr;
    std::unique_ptr<WheelieBar> _wheelieBar;

    float _props[4] = {};
    float _halfMass = 0.0f;
    float _firstMoment = 0.0f;
    float _positionSquared = 0.0f;
    float _halfTrack = 0.0f;
    float _rideHeight = 0.0f;
    float _antiSquatInput = 0.0f;
    float _wheelbase = 0.0f;
    float _sprungMass = 0.0f;
    AxleTerms _terms;
};

} // namespace VykDynamics::VehicleSubSystems
