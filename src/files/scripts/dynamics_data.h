#pragma once
// The record of the dynamics configuration file (Dynamics\Dynamics.ddf): simulation switches,
// two physical constants, telemetry switches, the test-support block, the player's and the
// computer drivers' driver models, and three indexed tables of 20 slots.

#include <cstdint>
#include <string>

namespace VykScript {

class DDFDriverModel {
public:
    enum IntegrationType : std::int32_t { kRK4 = 0, kModEuler = 1, kSiModEuler = 2 };
    enum ModelType : std::int32_t { kFull = 0, kReduced = 1 };
    enum TireSpring : std::int32_t { kNormal = 0, kInverted = 1 };
    enum CollisionPlant : std::int32_t { kThreePoint = 0, kForceBased = 1 };

    DDFDriverModel() = default;
    // The player form; lateralG and brakingG are 0.
    DDFDriverModel(std::int32_t type, float frontFrictionCircleType, float rearFrictionCircleType,
                   std::int32_t integrationType, std::int32_t modelType, std::int32_t tireSpring,
                   bool antiStallEnable, float targetIntegrationFrequency,
                   std::int32_t collisionPlantMethod, bool transmissionDisengageCheckEnable,
                   std::int32_t transmissionType, std::int32_t resetGear);
    // The computer-driver form: friction circle types 0, RK4, FULL, NORMAL, anti-stall on,
    // THREEPOINT and the disengage check off.
    DDFDriverModel(std::int32_t type, float targetIntegrationFrequency, float lateralG,
                   float brakingG, std::int32_t transmissionType, std::int32_t resetGear);
    virtual ~DDFDriverModel() = default;

    float frontFrictionCircleType = 0.0f;
    float rearFrictionCircleType = 0.0f;
    std::int32_t integrationType = kRK4;
    std::int32_t modelType = kFull;
    std::int32_t tireSpring = kNormal;
    bool antiStallEnable = true;
    float targetIntegrationFrequency = 0.0f;  // Hz; the car motion steps 1 / frequency s
    std::int32_t collisionPlantMethod = kThreePoint;
    bool transmissionDisengageCheckEnable = false;
    std::int32_t type = 0;
    std::int32_t transmissionType = 0;
    std::int32_t resetGear = 0;
    float lateralG = 0.0f;  // g
    float brakingG = 0.0f;  // g
};

class DynamicsData {
public:
    static constexpr int kTableSize = 20;  // slots of each indexed table

    DynamicsData() = default;
    // Copies the header texts, the switches, the drop pose and the two models; every later
    // field starts at zero.
    DynamicsData(std::string time, std::string date, std::string version,
                 std::string displayName, bool holdUpEnable, bool suspensionTestEnable,
                 float dropHeight, float dropRoll, float dropPitch, bool holdClutchDisengaged,
                 bool transmissionDamageEnable, bool thermalModelEnable, bool tireWearModelEnable,
                 bool aiDriverEnable, const DDFDriverModel& playerModel,
                 const DDFDriverModel& aiModel);
    virtual ~DynamicsData() = default;

    std::string date = "mm/dd/yyyy";
    std::string time = "xx:xx:xx";
    std::string version = "x.x";
    std::string displayName = "Unknown";
    bool holdUpEnable = false;
    bool suspensionTestEnable = false;
    float dropHeight = 0.0f;  // drop-test pose
    float dropRoll = 0.0f;
    float dropPitch = 0.0f;
    bool holdClutchDisengaged = false;
    bool transmissionDamageEnable = false;
    bool thermalModelEnable = false;
    bool tireWearModelEnable = false;
    bool aiDriverEnable = false;
    DDFDriverModel playerModel;
    DDFDriverModel aiModel;
    float gravityAcceleration = 0.0f;  // in the simulation's length unit per s²
    std::int32_t fuelBurnEnable = 0;
    std::int32_t fuelBurnCGshiftEnable = 0;
    std::int32_t userTelemetryEnable = 0;
    std::int32_t frictionCircleTelemetryEnable = 0;
    std::int32_t devTelemetryEnable = 0;
    std::int32_t cockpitHeadMotionEnable = 0;
    float driverMass = 0.0f;  // in the car data's mass unit
    std::int32_t testCase = 0;
    std::int32_t holdPosition = 0;
    float testSpeedMPH = 0.0f;  // mph
    float addDownforce = 0.0f;
    float addDamping[kTableSize] = {};
    float steeringLinearity[kTableSize] = {};
    std::int32_t intValues[kTableSize] = {};  // [0]: developer test switch and dumps
};

} // namespace VykScript
