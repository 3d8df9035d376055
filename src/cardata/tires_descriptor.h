#pragma once
// A tire data file (root element "tireFile", resource name "tires\<name>.tir"): the tire's
// stiffness, damping, size, force-model and thermal values, read once and never written.

#include "engine/scene/qm_object.h"
#include "files/resources/resource_descriptor.h"
#include "files/xml.h"

#include <memory>
#include <string>

struct TDFSize {
    virtual ~TDFSize() = default;
    int width = 0;               // mm
    int sidewallPercentage = 0;
    int rimDiameter = 0;         // in
};

struct TDFForceModel {
    virtual ~TDFForceModel() = default;
    float mu0Star_X_Accel = 0, mu0Star_X_Braking = 0, mu0Star_Y = 0, alpha0Star = 0, sigma0Star = 0;
    float fAlpha = 0, fSigma = 0, fMuX = 0, fMuY = 0, cX0 = 0, cY0 = 0, cX1 = 0, cY1 = 0, cS = 0;
    float gammaMu = 0, gammaAlpha = 0, aOff = 0, deltaPoMu = 0, deltaPoAlpha = 0, deltaToMuPlus = 0;
    float deltaToMuMinus = 0, referencePressure = 0, referenceTemp = 0, alphaMax = 0, alphaScale = 0;
    float sigmaMax = 0, sigmaScale = 0, muXmin = 0, muYmin = 0;
    float burnoutWaterFrictionReduction = 0;  // 1 when forceModel is present but this is not
};

struct TDFThermalModel {
    virtual ~TDFThermalModel() = default;
    float specificHeat = 0, mass = 0, convectionCoef = 0, convectionCoef200 = 0, convectionArea = 0;
};

struct TDFThermalSets {
    virtual ~TDFThermalSets() = default;
    TDFThermalModel tread;
    TDFThermalModel gas;
};

struct TiresData {
    virtual ~TiresData() = default;
    std::string date, time, version;
    std::string qmfFileName, displayName;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float dampingSpeedFaderX0 = 100.0f;
    float dampingSpeedFaderX1 = 400.0f;
    float dampingSpeedFaderY0 = 1.0f;
    float dampingSpeedFaderY1 = 0.2f;
    float compressionLimit = 0.0f;
    float rotaryInertia = 0.0f;
    float mass = 0.0f;
    TDFSize size;
    TDFForceModel forceModel;
    TDFThermalSets thermalSets;
};

// Reads a parsed document; null when it has no top-level "tireFile" element.
std::unique_ptr<TiresData> readTireFile(VykFile::Xml& document);

namespace VykResource {

class TiresDescriptor : public ResourceDescriptor {
public:
    TiresDescriptor(const std::string& name, std::unique_ptr<TiresData> record);

    // The load function for "tir": the named file (enciphered form preferred), or null.
    static Resource* load(const std::string& name);

    // The tire's scene root ("tires\" + qmfFileName + ".qmf"), acquired anew on every call;
    // null when it cannot be had.
    QmRef<QmObject> getModel() const;

    const TiresData& getData() const { return *data; }

private:
    std::unique_ptr<TiresData> data;
};

} // namespace VykResource
