#pragma once
// The car's aerodynamics: body lift, drag and side force with a yaw moment, a front downforce
// element, one rear wing by lifting-line theory (aspect ratio, end plates, Gurney flap, stall),
// the drag of the two parachutes, and artificial damping moments and extra downforce from the
// dynamics configuration. TopFuelAerodynamics replaces the body, front and wing model by a body
// with two flat-plate wings. The chassis drives the hooks: computeAirData in phase B,
// computeForces in phase D, and adds getForce()/getMoment() to the body.
//
// Air density is fixed: q = 0.00118845 V² lb/ft². Body axes x right, y forward, z up; ft, s, lb,
// rad. Velocities beyond ±515 ft/s are clamped; nothing throws.

#include "dynamics/core/dynamics_config.h"
#include "dynamics/vehicle/parachute.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class Chassis;

class Aerodynamics {
public:
    static constexpr float kHalfDensity = 0.00118845f;  // slug/ft³ / 2
    static constexpr float kVelocityClamp = 515.0f;     // ft/s, per component
    static constexpr float kReferenceLength = 8.5f;     // ft

    // The car set-up's wing record, in order.
    struct WingRecord {
        std::int32_t present = 1;
        std::int32_t stored = 0;
        float span = 6.0f;                  // ft
        float chord = 0.89875f;             // ft
        std::int32_t gurneyCode = 4;
        float endPlateHeight = 1.0f / 3.0f;  // ft
        float ignored = 0.0f;
        float angle = 0.20943952f;          // rad (12°)
        float storedValue = 0.0f;
        float lever = -6.825f;              // ft, from the reference point
        float height = 2.7f;                // ft
        float dynamicPressureRatio = 0.6f;
    };

    // Reads the assist values and the airborne switch from the dynamics configuration.
    Aerodynamics();
    explicit Aerodynamics(const DynamicsConfig& config);
    virtual ~Aerodynamics() = default;
    // Throw "Unexpected use of copy constructor" / "Unexpected use of operator=".
    Aerodynamics(const Aerodynamics& other);
    Aerodynamics& operator=(const Aerodynamics& other);

    // Ids 0..20 of the groups (see the source); other ids read 0.
    virtual float getProp(std::int32_t id) const;
    virtual std::int32_t getKind() const { return 0; }
    // Step hooks in the chassis's phases; A, C and E have no effect on the force model.
    virtual void phaseA() {}
    virtual void computeAirData();   // phase B
    virtual void phaseC() {}
    virtual void computeForces();    // phase D
    virtual void phaseE() {}

    void setOwner(Chassis* chassis) { _owner = chassis; }
    Chassis* getOwner() const { return _owner; }

    void setBodyParameters(std::int32_t flag, float liftCoefficient, float dragCoefficient,
                           float centreOfPressureFraction, float referenceArea, float sideForceSlope);
    void setFrontParameters(std::int32_t flag, float downforceCoefficient, float c2, float c3, float arm, float c5,
                            float scale);
    void setWing(const WingRecord& record);
    // The drag force at q = 1 (ft²), with the assists off.
    void computeReferenceDrag();
    void resetParachutes();
    // 0 or 1; any other index gives parachute 0.
    Parachute& getParachute(std::int32_t index) { return index == 1 ? _parachutes[1] : _parachutes[0]; }

    // The drafting air velocity (ft/s, world axes; zero without a car ahead).
    void setDraftAirVelocity(const float velocity[3]);

    const float* getForce() const { return _vecAeroForce_B; }    // lb, body axes
    const float* getMoment() const { return _vecAeroMoment_B; }  // lb·ft, body axes
    float getReferenceDragArea() const { return referenceDragArea; }
    float getAngleOfAttack() const { return angleOfAttack; }     // rad
    float getSideslip() const { return sideslip; }               // rad
    float getDynamicPressure() const { return _qBody; }          // lb/ft²

    // Angle factors of the last computeForces.
    float sideslipFactor = 1.0f;
    float liftAngleFactor = 1.0f;
    float dragAngleFactor = 1.0f;

    // Results, body axes.
    float _vecVehicleForce_B[3] = {}, _vecVehicleMoment_B[3] = {};
    float _vecFrontForce_B[3] = {}, _vecFrontMoment_B[3] = {};
    float _vecRearForce_B[3] = {}, _vecRearMoment_B[3] = {};
    float _vecAeroForce_B[3] = {}, _vecAeroMoment_B[3] = {};
    float referenceDragArea = 0.0f;  // ft²

protected:
    // Parachute drag (applied at their points) and the airborne alignment, then the damping
    // moments and extra downforce: the end of computeForces that both models share.
    void addParachutesAndAssists();
    void updateAngleFactors();
    float frontAxleFraction() const;
    float wheelbase() const;
    bool airborne() const;

    Chassis* _owner = nullptr;
    bool assistsEnabled = false;
    bool referenceMode = false;

    // Front group.
    std::int32_t frontPresent = 1;
    float frontDownforceCoefficient = 0.23f;
    float frontStored[2] = {0.0f, 0.0f};
    float frontDownforceArm = 4.59f;  // ft
    float frontStoredValue = -1.0f;
    float frontScale = 1.0f;

    // Rear wing group.
    WingRecord _wing;
    float wingArea = 0.0f;               // ft²
    float wingAspectRatio = 0.0f;
    float wingEffectiveAspectRatio = 0.0f;
    float gurneyLiftIncrement = 0.0f;
    float gurneyDragIncrement = 0.0f;
    float endPlateArea = 0.0f;           // ft²

    // Body group.
    std::int32_t bodyPresent = 1;
    float bodyLiftCoefficient = 0.0f;
    float bodyDragCoefficient = 0.4f;
    float centreOfPressureFraction = 0.4f;
    float referenceArea = 23.1f;   // ft²
    float referenceLength = kReferenceLength;
    float sideForceSlope = 6.2831853f;  // per rad

    // Air data of the step.
    float airspeed[3] = {};
    float airspeedDirection[3] = {1.0f, 0.0f, 0.0f};
    float wingAngleOfAttack = 0.0f;
    float angleOfAttack = 0.0f;
    float sideslip = 0.0f;
    float _qBody = 0.0f, _qFront = 0.0f, _qWing = 0.0f, _qParachute = 0.0f;  // lb/ft²

    Parachute _parachutes[2];

    // Assists from the dynamics configuration.
    float assistGain = 0.0f;
    float brakingYawGain = 0.0f;
    float smallSteerYawGain = 0.0f;
    float yawDampingFloor = 0.0f;   // lb/ft²
    float speedYawGain = 0.0f;
    float rollDamping = 0.0f;       // lb·ft·s
    float extraDownforceA = 0.0f;   // lb
    float extraDownforceB = 0.0f;   // lb
    float draftAirVelocity[3] = {};

private:
    void setDerivedWingValues();
    void loadAssists(const DynamicsConfig& config);
};

class TopFuelAerodynamics : public Aerodynamics {
public:
    enum WingValue : std::int32_t {
        kLiftFactor = 0,
        kPostStallLift = 1,
        kStallAngle = 2,         // rad; stored doubled
        kMaxDragCoefficient = 3,
        kZeroLiftDrag = 4,
        kWingArea = 5,           // ft²
        kWingAngle = 6,          // rad
        kPosition = 7,           // ft, longitudinal
        kHeight = 8,             // ft
        kInducedDragDivisor = 9, // pi x aspect ratio
    };
    static constexpr float kDragRise = 2.03f;

    TopFuelAerodynamics();
    explicit TopFuelAerodynamics(const DynamicsConfig& config);

    std::int32_t getKind() const override { return 1; }
    void computeAirData() override;
    void computeForces() override;

    // index 0 front, 1 rear; unknown index or type is ignored (reads 0).
    void setWingValue(std::int32_t index, std::int32_t type, float value);
    float getWingValue(std::int32_t index, std::int32_t type) const;
    void setBodyCoefficient(std::int32_t which, float value);  // 0 lift, 1 drag

    const float* getWingForce(std::int32_t index) const { return _wingForce[index == 1 ? 1 : 0]; }

private:
    void setDefaults();
    float _wings[2][10] = {};
    float _effectiveAngle[2] = {};
    float _wingForce[2][3] = {};
    float _wingMoment[2][3] = {};
};

} // namespace VykDynamics::VehicleSubSystems
