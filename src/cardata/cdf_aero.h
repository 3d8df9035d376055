#pragma once
// The aerodynamics section of a car file (base body, front airdam, rear wing, parachute), the
// driver, one camera, the collision segments and one tire entry.

#include "cardata/cdf_engine.h"

struct CDFAeroBaseFields {
    float coefficientOfLift = 0.0f;
    float coefficientOfDrag = 0.0f;
    QmPoint3 forceApplicationPosition;  // car frame, ft
    float referenceArea = 0.0f;         // ft^2
    float sideSlipForceDerivativeCoefficient = 0.0f;
};
class CDFAeroBase : public CDFBase, public CDFAeroBaseFields {
public:
    CDFAeroBase() { rebindValues(); }
    explicit CDFAeroBase(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFAeroBase)
};

struct CDFAeroFrontFields {
    int kind = 0;  // 0 airdam
    float coefficientOfLift = 0.0f;
    float coefficientOfDrag = 0.0f;
    QmPoint3 forceApplicationPosition;
    float efficiency = 0.0f;
    float referenceArea = 0.0f;
};
class CDFAeroFront : public CDFBase, public CDFAeroFrontFields {
public:
    CDFAeroFront() { rebindValues(); }
    explicit CDFAeroFront(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFAeroFront)
};

struct CDFAeroRearFields {
    int kind = 1;  // 1 wing
    int airFoilType = 0;  // 0 LIEBECK_L1004 .. 4 VORN_FC_REAR
    float span = 0.0f;    // ft
    float chord = 0.0f;   // ft
    float gurneyFlap = 0.0f;
    // The gurney-flap setting as a fixed description of gurneyFlap's value as read; the
    // aerodynamics model reads getGurneyFlap().
    CDFAdjustmentSet gurneyFlapSet;
    float height = 0.0f;  // end plate, ft
    float area = 0.0f;    // end plate, ft^2
    CDFAdjustmentSet spare;  // filled by no reader
    QmPoint3 forceApplicationPosition;
    float efficiency = 0.0f;
    float angleOfAttack = 0.0f;  // deg
};
class CDFAeroRear : public CDFBase, public CDFAeroRearFields {
public:
    CDFAeroRear() { rebindValues(); }
    explicit CDFAeroRear(VykFile::Xml& document);
    CDFAeroRear(const CDFAeroRear& other);
    CDFAeroRear& operator=(const CDFAeroRear&) = delete;
    void rebindValues();
    // The gurney flap number (tuned through its adjustment).
    float getGurneyFlap() const { return gurneyFlap; }
};

struct CDFAeroParachuteFields {
    int kind = 2;
    float coefficientOfLift = 0.0f;
    float coefficientOfDrag = 1.0f;
    QmPoint3 forceApplicationPosition;
    float efficiency = 0.0f;
    float referenceArea = 0.0f;
    float deployDelay = 0.0f;   // s
    float deployDur = 0.35f;    // s
    float failureProbability = 0.0f;
};
class CDFAeroParachute : public CDFBase, public CDFAeroParachuteFields {
public:
    CDFAeroParachute() { rebindValues(); }
    explicit CDFAeroParachute(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFAeroParachute)
};

struct CDFAerodynamicsFields {
    CDFAeroBase base;
    CDFAeroFront front;
    CDFAeroRear rear;
    CDFAeroParachute parachute;
};
class CDFAerodynamics : public CDFBase, public CDFAerodynamicsFields {
public:
    CDFAerodynamics() = default;
    explicit CDFAerodynamics(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFAerodynamics)
};

struct CDFDriverFields {
    float mass = 180.0f;  // lb
    QmPoint3 position;
};
class CDFDriver : public CDFBase, public CDFDriverFields {
public:
    CDFDriver() { rebindValues(); }
    explicit CDFDriver(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFDriver)
};

struct CDFCameraDataFields {
    QmPoint3 position;
    QmPoint3 rotation;
    float fov = 54.5f;  // deg
};
class CDFCameraData : public CDFBase, public CDFCameraDataFields {
public:
    CDFCameraData() { rebindValues(); }
    // Reads the children of the document's current element (a camera element).
    explicit CDFCameraData(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFCameraData)
    // Takes over position, rotation, field of view and the adjustments of a read record.
    void takeOver(const CDFCameraData& read);
};

struct CDFCornerCoordsFields {
    QmPoint3 rightFront, leftFront, rightRear, leftRear;
};
class CDFCornerCoords : public CDFBase, public CDFCornerCoordsFields {
public:
    CDFCornerCoords() = default;
    explicit CDFCornerCoords(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFCornerCoords)
    const QmPoint3& getRightFront() const { return rightFront; }
    const QmPoint3& getLeftFront() const { return leftFront; }
    const QmPoint3& getRightRear() const { return rightRear; }
    const QmPoint3& getLeftRear() const { return leftRear; }
};

struct CDFCollisionSegmentsFields {
    CDFCornerCoords body;
    CDFCornerCoords roof;
    bool hasTimingBox = false;
    QmPoint3 extent;
    QmPoint3 center;
    float minGroundClearance = 0.0f;  // ft
};
class CDFCollisionSegments : public CDFBase, public CDFCollisionSegmentsFields {
public:
    CDFCollisionSegments() { rebindValues(); }
    explicit CDFCollisionSegments(VykFile::Xml& document);
    VYK_CDF_RECORD(CDFCollisionSegments)
    bool getHasTimingBox() const { return hasTimingBox; }
    const QmPoint3& getCenter() const { return center; }
    const QmPoint3& getExtent() const { return extent; }
    float getMinGroundClearance() const { return minGroundClearance; }
};

struct CDFIndividualTire {
    CDFIndividualTire() = default;
    // Reads display/tireSet/<tireName>; without display or tireSet the name stays "None".
    CDFIndividualTire(VykFile::Xml& document, const char* tireName);
    virtual ~CDFIndividualTire() = default;
    CDFIndividualTire(const CDFIndividualTire&) = default;
    CDFIndividualTire& operator=(const CDFIndividualTire&) = default;

    std::string tireFileName = "None";
    float rotation = 0.0f;
    QmPoint3 translation;
};
