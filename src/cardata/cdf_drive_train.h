#pragma once
// The drive-train section of a car file: clutch, transmission with its gears and dog rings,
// drive shaft and differential. Gears are where a discrete adjustment is used: a gear's tooth
// counts are chosen from a list, and a tune selects an entry (CDFGear::selectRatio).

#include "cardata/cdf_engine.h"

#include <memory>
#include <vector>

struct CDFClutchFields {
    int type = 0;  // 0 SIMPLE, 1 PROSTOCK, 2 TOPFUEL
    float torquePreload = 500.0f;     // ft lbf
    float torqueWeightsPrimary = 0.0f;
    bool autoClutchEna = false;
    bool helperAntiStallEna = true;
    float maxWindageTorque = 50.0f;
    float reverseWindageMultiplier = 1.0f;
    float reverseWindageMultiplierSpeed = 300.0f;
    float autoPscClutchLowSwitchTorque = 0.1f;
    float autoPscClutchHighSwitchTorque = 0.9f;
    bool thermalFilterEna = false;
    float thermalFilterFreqHz = 1.0f;
    float thermalC0 = 0.0f;
    float thermalDt = 1.0f;
    float torqueWeightsSecondary = 0.0f;
    float timer1 = 0.9f, timer2 = 1.75f, timer3 = 2.5f;  // s
    float fraction1 = 0.3f, fraction2 = 0.65f, fraction3 = 1.0f;
};
class CDFClutch : public CDFBase, public CDFClutchFields {
public:
    // The construction values a car without `driveTrain` keeps.
    CDFClutch();
    explicit CDFClutch(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFClutch)
};

// One gear ratio: driven ÷ driving teeth, stored as a magnitude.
struct CDFRatioFields {
    std::string label = "1/1";
    int drivingTeeth = 1;
    int drivenTeeth = 1;
    bool isReverse = false;
    bool isDirect = false;
    float value = 1.0f;  // driven / driving, 0 when driving <= 0
};
class CDFRatio : public CDFBase, public CDFRatioFields {
public:
    CDFRatio() = default;
    CDFRatio(std::string label, int driving, int driven, bool reverse, bool direct);
    CDFRatio(const CDFRatio& other) : CDFBase(other), CDFRatioFields(other) { copyAdjustments(other); }
    CDFRatio& operator=(const CDFRatio& other) { copyFrom(other); return *this; }
    void copyFrom(const CDFRatio& other);
    // The signed ratio: negative for a reverse gear.
    float getRatio() const { return isReverse ? -value : value; }
};

class CDFGear : public CDFBase {
public:
    CDFGear();
    // Reads the element of that name from the document's current child position on. Throws
    // VykError::Error ("Not discrete type adjustment") for a `teeth` adjustment that is not
    // discrete.
    CDFGear(VykFile::Xml& document, const char* elementName);
    CDFGear(const CDFGear& other);
    CDFGear& operator=(const CDFGear&) = delete;
    void rebindValues();

    // The current ratio becomes a copy of choice index, clamped into the choices (upper bound
    // first); with no choices the gear keeps its ratio.
    void selectRatio(int index);
    const CDFRatio& getRatio() const { return ratio; }
    bool wasFound() const { return found; }

    std::string name;
    std::vector<std::unique_ptr<CDFRatio>> ratios;  // the discrete choices
    CDFRatio ratio;
    bool isReverse = false;
    bool isDirect = false;

private:
    bool found = false;
};

struct CDFDogRing {
    int gearIndexLow = -1;
    int gearIndexHigh = -1;
};
struct CDFDogRingSpec {
    CDFDogRingSpec() = default;
    explicit CDFDogRingSpec(VykFile::Xml& document);
    std::vector<CDFDogRing> rings;
};
struct CDFCogSet {
    std::string name;
    int number = 0;
    CDFAdjustmentSet adjustment;
};
struct CDFGears {
    CDFCogSet cogs[2];
};
struct CDFDogRings {
    CDFGears gears[3];
};

class CDFTransmission : public CDFBase {
public:
    CDFTransmission();
    explicit CDFTransmission(VykFile::Xml& document);
    CDFTransmission(const CDFTransmission& other);
    CDFTransmission& operator=(const CDFTransmission&) = delete;
    void rebindValues();

    // Appends a deep copy of the gear.
    void appendGear(const CDFGear& gear);
    // Entry i of the gear list (reverse, neutral, then the forward gears), or null.
    const CDFGear* getGear(int i) const;
    CDFGear* getGear(int i);
    int getGearCount() const { return static_cast<int>(gears.size()); }
    const CDFGear& getInputGear() const { return inputGear; }

    std::string name;
    float rotaryInertia = 0.0f;
    float dogRingsOnLayShaft = 0.0f;  // 1 or 0
    bool hasNeutralGear = true;
    bool hasReverseGear = true;
    int resetGear = 0;
    bool hasInputGear = true;
    CDFGear inputGear;
    bool autoShiftEna = false;
    bool singlePressForDownshiftToReverseEna = false;
    bool singlePressForReverseToFirstEna = false;
    std::vector<std::unique_ptr<CDFGear>> gears;
    CDFDogRingSpec dogRingSpec;
    CDFDogRings dogRings;
};

struct CDFDriveShaftFields {
    float rotaryInertia = 0.0f;
};
class CDFDriveShaft : public CDFBase, public CDFDriveShaftFields {
public:
    CDFDriveShaft() { rebindValues(); }
    explicit CDFDriveShaft(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFDriveShaft)
};

struct CDFDifferentialFields {
    int type = 0;  // 0 DETROIT_LOCKER, 1 any other
    float torqueLossCoefficients[2] = {0.0f, 0.0f};
    CDFAdjustmentSet spare[2];  // never read
    float pinionTeeth = 15.0f;
    float ringTeeth = 50.0f;
    float gearRatioOverride = 0.0f;
    bool hasGearRatioOverride = false;
};
class CDFDifferential : public CDFBase, public CDFDifferentialFields {
public:
    CDFDifferential() { rebindValues(); }
    explicit CDFDifferential(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFDifferential)
    float getRatio() const { return pinionTeeth != 0.0f ? ringTeeth / pinionTeeth : 0.0f; }
};

struct CDFDriveTrainFields {
    int type = 0;  // 0 REAR_WHEEL_DRIVE, 1 FRONT_WHEEL_DRIVE
    CDFClutch clutch;
    CDFTransmission transmission;
    CDFDriveShaft driveShaft;
    CDFDifferential differential;
};
class CDFDriveTrain : public CDFBase, public CDFDriveTrainFields {
public:
    CDFDriveTrain() = default;
    explicit CDFDriveTrain(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFDriveTrain)

    const CDFClutch& getClutch() const { return clutch; }
    const CDFTransmission& getTransmission() const { return transmission; }
    const CDFDriveShaft& getDriveShaft() const { return driveShaft; }
    const CDFDifferential& getDifferential() const { return differential; }
};
