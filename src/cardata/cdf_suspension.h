/*
 * Holds the suspension, steering and brake numbers of a car as records that register the addresses
 * of their own floats. Each section is split into a plain struct of values and a class joining it
 * to CDFBase; the constructors call rebindValues first, and the reading ones then fill the values
 * from the document. Larger records are built from smaller ones: the suspension set reads its
 * axles, and an axle its bar, hubs and kinematics, each as a temporary moved in by transferRecord.
 * The registered addresses point into one particular object, so they have to be registered anew
 * for another.
 */
#pragma once
// The suspension section of a car file (two axles, each with an anti-roll bar, two hubs and
// steering kinematics), and the steering and brake sections.

#include "cardata/cdf_engine.h"

struct CDFAntiRollBarFields {
    float barLength = 0.0f;      // ft
    float leverLength = 0.0f;    // ft
    float innerDiameter = 0.0f;  // ft
    float outerDiameter = 0.0f;  // ft
    float cockpitAdjustment = 0.0f;
    // Taken by the reading constructor after cockpitAdjustment is read; without an antiRollBar
    // element it stays as constructed.
    CDFAdjustmentSet cockpitAdjustmentSet;  // unbound copy of the cockpit adjustment
};
class CDFAntiRollBar : public CDFBase, public CDFAntiRollBarFields {
public:
    CDFAntiRollBar() { rebindValues(); }
    explicit CDFAntiRollBar(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFAntiRollBar)
};

struct CDFHubSetFields {
    float staticToe = 0.0f;
    float staticCamber = 0.0f;
    // The reader lets this be absent. CDFSuspensionSet's constructor checks it afterwards, for
    // models 3 and 4 and on axles whose type is not 2, where the 0 here falls below the floor of
    // 1000.
    float springStiffness = 0.0f;
    float compressionDamping = 0.0f;
    // Takes the value of compressionDamping when the file gives none: 300 there and nothing here
    // makes both 300. The extension pair works the same way.
    float compressionDampingSoft = 0.0f;
    // A hub element without this value gets -0.5, but an axle without the hub element keeps this
    // 0.
    float compressionLimit = 0.0f;  // the reader's default is -0.5
    float extensionDamping = 0.0f;
    float extensionDampingSoft = 0.0f;
    float extensionLimit = 0.0f;
    float coldPressure = 32.0f;     // psi
    float startTemp = 0.0f;
    float cRP = 0.0f;
    float cKP = 0.0f;
    float cS = 0.0f;
    float cKS = 0.0f;
};
class CDFHubSet : public CDFBase, public CDFHubSetFields {
public:
    CDFHubSet() { rebindValues(); }
    CDFHubSet(VykFile::Xml& document, const char* elementName);
    VYK_CDF_RECORD(CDFHubSet)
};

struct CDFKinematicFields {
    float camberSlope = 0.0f;
    float steerInclinationSlope = 0.0f;
};
class CDFKinematic : public CDFBase, public CDFKinematicFields {
public:
    CDFKinematic() { rebindValues(); }
    explicit CDFKinematic(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFKinematic)
};

// Held by every axle, filled by no reader.
struct CDFCommonAxle {
    virtual ~CDFCommonAxle() = default;
    CDFAdjustmentSet adjustment;
    float numbers[3] = {0.0f, 0.0f, 0.0f};
    CDFAntiRollBar antiRollBar;
    CDFHubSet leftWheel;
    CDFHubSet rightWheel;
    CDFKinematic kinematic;
};

struct CDFAxleFields {
    // A missing or unknown type word leaves 0, so the axle counts as INDEPENDENT.
    int type = 0;  // 0 INDEPENDENT, 1 BEAM, 2 NO_SUSPENSION
    float rollCenter = 0.0f;
    float momentOfInertia = 0.0f;
    float rideHeight = 0.0f;   // ft
    float trackWidth = 0.0f;   // ft
    QmPoint3 axlePosition;     // car frame
    CDFAntiRollBar antiRollBar;
    CDFHubSet leftWheel;
    CDFHubSet rightWheel;
    CDFKinematic kinematic;
    CDFCommonAxle common;
};
class CDFAxle : public CDFBase, public CDFAxleFields {
public:
    CDFAxle() { rebindValues(); }
    CDFAxle(VykFile::Xml& document, const char* elementName);
    VYK_CDF_RECORD(CDFAxle)
};

struct CDFSuspensionSetFields {
    // The file must give it, within 0 to 4; the 0 here stands only in a set built without a
    // suspension element.
    int dynamicsModel = 0;
    static constexpr int kTowVehicleModel = 4;  // the highest model: the tow vehicle's
    static constexpr int kNoSpringDampersModel = 2;  // the model of a car without spring dampers
    QmPoint3 towHitchPoint;
    float towHitchLength = 0.0f;
    int gearForDampingToSoft = 99;
    CDFAxle front;
    CDFAxle rear;
    bool hasAntiSquat = false;
    float percentAntiSquat = 0.0f;
    bool hasWheelieBar = false;
    float heightAboveGround = 0.5f;
    // With a wheelie bar, this and both ends of its tuning range must lie at least 0.5 ft behind
    // the rear axle. For an axle at -4.75 the limit is -5.25, so -6.08 passes and -5 is refused.
    float positionYB = -6.08f;
    bool hasDistanceBetweenWheels = true;
    float distanceBetweenWheels = 1.0f;
    float frontWeightFraction = 0.5f;
    // Tells a fraction written as 0.5 from the default 0.5.
    bool hasFrontWeightFraction = false;
    float g = 0.0f;
    float dur = 0.0f;
    bool hasLaunchG = false;
    // All twenty are registered as values; the reader looks up dummy0 to dummy9 for the first ten.
    float spare[20] = {};
};
class CDFSuspensionSet : public CDFBase, public CDFSuspensionSetFields {
public:
    CDFSuspensionSet() { rebindValues(); }
    explicit CDFSuspensionSet(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFSuspensionSet)
};

struct CDFSteeringFields {
    CDFAdjustmentSet spare[2];  // never read
    float ackermanGain = 0.0f;
    float limit = 0.0f;
    // Set once the dispersion element is entered, whichever of the three magnitudes below it
    // gives.
    bool hasDispersion = false;
    float steeringBaseMag = 0.0f;
    float wheelspinBaseMag = 0.0f;
    float burnoutAdditional = 0.0f;
};
class CDFSteering : public CDFBase, public CDFSteeringFields {
public:
    CDFSteering() { rebindValues(); }
    explicit CDFSteering(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFSteering)
};

struct CDFBrakeFields {
    float maximumTorque = 0.0f;  // ft lbf
    float frontBrakeBias = 0.0f;
    float pedalFinalSlope = 2.0f;
    bool lineLocEna = false;
    bool lineLocAsOneWayValve = false;
    bool forceLineLockedBrakeCmdToFull = false;
    CDFAdjustmentSet frontBrakeBiasSet;  // unbound copy of the bias adjustment
};
class CDFBrake : public CDFBase, public CDFBrakeFields {
public:
    CDFBrake() { rebindValues(); }
    explicit CDFBrake(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFBrake)
};
