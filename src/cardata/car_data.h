#pragma once
// The root record of a car file: display texts, models, tires, driver, masses and every
// section. readCarFile reads a parsed "carFile" document into one; each section of the result
// is a copy of the record its reader built.

#include "cardata/cdf_aero.h"
#include "cardata/cdf_drive_train.h"
#include "cardata/cdf_suspension.h"

#include <memory>

struct CDFQmfSet {
    virtual ~CDFQmfSet() = default;
    CDFQmfSet() = default;
    CDFQmfSet(const CDFQmfSet&) = default;
    CDFQmfSet& operator=(const CDFQmfSet&) = default;
    std::string cockpitRenderQMF;
    std::string driverRenderQMF;
    std::string chassisRenderQMF;
    std::string gaugesRenderQMF;
    std::string chassisDynamicsQMF;
};

struct CDFTireSet {
    virtual ~CDFTireSet() = default;
    CDFTireSet() = default;
    CDFTireSet(const CDFTireSet&) = default;
    CDFTireSet& operator=(const CDFTireSet&) = default;
    CDFIndividualTire tires[4];  // LF, RF, LR, RR
};

struct CarDataFields {
    static constexpr int kCameraCount = 12;
    static const char* const kCameraNames[kCameraCount];

    std::string displayName;
    std::string manufacturerTga;
    CDFQmfSet qmfSet;
    CDFTireSet tireSet;
    CDFDriver driver;
    float dryMass = 0.0f;  // lb
    QmPoint3 dryMassMomentOfInertia;
    CDFFuelTank fuelTank;
    CDFSteering steering;
    CDFSuspensionSet suspensionSet;
    CDFAerodynamics aerodynamics;
    CDFEngine engine;
    CDFDriveTrain driveTrain;
    CDFBrake brake;
    CDFCameraData cameras[kCameraCount];
    CDFCollisionSegments collisionSegments;
};

class CarData : public CDFBase, public CarDataFields {
public:
    CarData() { rebindValues(); }
    VYK_CDF_RECORD(CarData)

    // Appends every adjustment of the car, section by section, in the car's fixed order.
    void collectAllAdjustments(std::vector<CDFAdjustmentSet*>& list) const;

    const CDFFuelTank& getFuelTank() const { return fuelTank; }
    const CDFSteering& getSteering() const { return steering; }
    const CDFEngine& getEngine() const { return engine; }
    const CDFDriveTrain& getDriveTrain() const { return driveTrain; }
    const CDFCollisionSegments& getCollisionSegments() const { return collisionSegments; }
};

// Reads a parsed car-file document into a new CarData; null when it has no "carFile" root.
// Throws VykError::Error for a gear whose teeth adjustment is not discrete.
std::unique_ptr<CarData> readCarFile(VykFile::Xml& document);
