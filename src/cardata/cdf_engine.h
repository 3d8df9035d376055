#pragma once
// The engine section (with its ignition and torque model) and the fuel tank of a car file.
// Units are those of the vehicle models that read them (engine speeds in rpm, torques in
// ft lbf, volumes in gallons); the records only carry the numbers.

#include "cardata/cdf_base.h"
#include "engine/scene/qm_point3.h"

// Copy constructor and rebinding of a record made of CDFBase and its fields struct.
#define VYK_CDF_RECORD(Name)                                                           \
    Name(const Name& other) : CDFBase(other), Name##Fields(other) {                    \
        rebindValues();                                                                \
        copyAdjustments(other);                                                        \
    }                                                                                  \
    Name& operator=(const Name&) = delete;                                             \
    /* Appends the record's own numbers and targets, in the section's fixed order. */  \
    void rebindValues();

struct CDFIgnitionFields {
    int type = 0;  // 0 RACE, 1 PRODUCTION
    float starterTorque = 0.0f;
};
class CDFIgnition : public CDFBase, public CDFIgnitionFields {
public:
    CDFIgnition() { rebindValues(); }
    explicit CDFIgnition(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFIgnition)
};

struct CDFTorqueModelFields {
    float maximumTorque = 0.0f;
    float maximumTorqueRPM = 0.0f;
    float idle = 0.0f;
    float deltaRPM10 = 0.0f;
};
class CDFTorqueModel : public CDFBase, public CDFTorqueModelFields {
public:
    CDFTorqueModel() { rebindValues(); }
    explicit CDFTorqueModel(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFTorqueModel)
};

struct CDFCylinderBank {
    std::string cylID;
    int numberCylinders = 4;
    QmPoint3 position;
    QmPoint3 direction{0.0f, 0.0f, 1.0f};
};

struct CDFEngineFields {
    float specificFuelConsumption = 0.0f;
    float rotaryInertia = 0.0f;
    CDFAdjustmentSet spare[3];  // never read
    float revLimiter = 15000.0f;
    bool primeRevLimiterEngaged = true;
    float secondaryRevLimiter = 15000.0f;
    float shiftLight = 15000.0f;
    float stall = 0.0f;
    CDFIgnition ignition;
    CDFTorqueModel torqueModel;
    float zeroRPM = 0.0f;
    float motoring = 0.0f;
    float inletPressureRecoveryEfficiency = 0.0f;
    bool thermalModelEna = false;
    bool fuelBurnEna = false;
    bool throttleStopEngaged = false;
    float throttleStop = 1.0f;
    float throttleRateLimitDown = -99999.9f;
    float throttleRateLimitUp = 99999.9f;
    float fuelFlowShutoffValve = 1.0f;
    bool fuelFlowShutoffValveEna = false;
    bool autoFuelShutoffValveToOffEna = false;
    std::string superchargerType = "ROOTS";
    bool hasBlowerOverdrive = false;
    float blowerOverdriveValue = 35.0f;
    float blowerOverdriveBasis = 35.0f;
    float blowerOverdriveCoefficient = 0.0f;
    float blowerOverdriveZeroFactor = 0.7f;
    bool hasCompressionRatio = false;
    float compressionRatioValue = 6.5f;
    float compressionRatioBasis = 6.5f;
    float compressionRatioCoefficient = 0.0f;
    bool hasStaticIgnitionTiming = false;
    float staticIgnitionTimingValue = 60.0f;
    float staticIgnitionTimingBasis = 60.0f;
    float staticIgnitionTimingCoefficient = 0.0f;
    bool hasCylinders = false;
    bool damageEna = false;
    CDFCylinderBank leftBank{"1,2,3,4", 4, {}, {0.0f, 0.0f, 1.0f}};
    CDFCylinderBank rightBank{"5,6,7,8", 4, {}, {0.0f, 0.0f, 1.0f}};
    float thrustPerCylFull = 0.0f;
    float tMaxBasis = 6200.0f;
    float lateralEffectMultiplier = 10.0f;
    bool hasDetonationModel = false;
    float fuelLatentHeatFactor = 0.76f;
    float tempPerTimingCoefficient = 7.5f;
    float tempPerTimingCoefficient2 = 0.7f;
    float rpmBasis = 8200.0f;
    float tempPerRPM = 0.1f;
    float tempCriteriaFirst = 795.0f;
    float tempCriteria2 = 795.0f;
    float tempCriteria3 = 795.0f;
    float tempCriteria4 = 795.0f;
    float blowerDamageRpmCriteria = 99999.0f;
};
class CDFEngine : public CDFBase, public CDFEngineFields {
public:
    CDFEngine() { rebindValues(); }
    // Reads `engine` under the document's current element.
    explicit CDFEngine(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFEngine)

    const CDFIgnition& getIgnition() const { return ignition; }
    const CDFTorqueModel& getTorqueModel() const { return torqueModel; }
};

struct CDFFuelTankFields {
    float volume = 0.0f;        // raised to 0.15 when the tank is read
    float startVolume = 0.0f;
    QmPoint3 position;          // car frame
    float density = 0.0f;
    float length = 0.0f;        // raised to 0.1 when the tank is read
    float width = 0.0f;
    bool hasFuelSystem = false;
    float filterFreq = 0.5f;    // Hz
    float fuelMassOffLevel = 0.1f;
    float gLimitGain = 0.0f;
    float left = 99.9f, right = 99.9f, forward = 99.9f, aft = 99.9f, up = 99.9f, down = 99.9f;  // g
    bool inhibitFuelAfterFirstStarvation = false;
    bool hasFuelPump = false;
    float timer1 = 1.0f, timer2 = 2.0f, timer3 = 3.0f;  // s
    float flow0 = 1.0f, flow1 = 1.0f, flow2 = 1.0f, flow3 = 1.0f;
    CDFAdjustmentSet spare;  // never read
};
class CDFFuelTank : public CDFBase, public CDFFuelTankFields {
public:
    CDFFuelTank() { rebindValues(); }
    // Reads `massProperties`/`fuelTank` under the document's current element.
    explicit CDFFuelTank(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFFuelTank)

    // timer1..3 for i = 1..3, else 0; flow0..3 for i = 0..3, else 1.
    float getTimer(int i) const;
    float getFlow(int i) const;
};
