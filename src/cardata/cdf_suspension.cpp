#include "cardata/cdf_suspension.h"

#include "cardata/cardata_local.h"

using VykCarData::SectionReader;

void CDFAntiRollBar::rebindValues() {
    registerValues({&barLength, &leverLength, &innerDiameter, &outerDiameter, &cockpitAdjustment});
}

CDFAntiRollBar::CDFAntiRollBar(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("antiRollBar"))
        return;
    in.value(*this, "barLength", barLength);
    in.value(*this, "leverLength", leverLength);
    in.value(*this, "innerDiameter", innerDiameter);
    in.value(*this, "outerDiameter", outerDiameter);
    in.value(*this, "cockpitAdjustment", cockpitAdjustment);
    cockpitAdjustmentSet = getAdjustment(cockpitAdjustment);
    in.leave();
}

void CDFHubSet::rebindValues() {
    registerValues({&staticToe, &staticCamber, &springStiffness, &compressionDamping,
                    &compressionDampingSoft, &compressionLimit, &extensionDamping, &extensionDampingSoft,
                    &extensionLimit, &coldPressure, &startTemp, &cRP, &cKP, &cS, &cKS});
}

CDFHubSet::CDFHubSet(VykFile::Xml& document, const char* elementName) {
    rebindValues();
    compressionLimit = -0.5f;
    SectionReader in(document);
    if (!in.enter(elementName))
        return;
    in.value(*this, "staticToe", staticToe);
    in.value(*this, "staticCamber", staticCamber);
    in.valueIfGiven(*this, "springStiffness", springStiffness);  // held by the suspension set
    in.value(*this, "compressionDamping", compressionDamping);
    if (!in.value(*this, "compressionDampingSoft", compressionDampingSoft))
        compressionDampingSoft = compressionDamping;
    in.value(*this, "compressionLimit", compressionLimit);
    in.value(*this, "extensionDamping", extensionDamping);
    if (!in.value(*this, "extensionDampingSoft", extensionDampingSoft))
        extensionDampingSoft = extensionDamping;
    in.value(*this, "extensionLimit", extensionLimit);
    in.value(*this, "coldPressure", coldPressure);
    in.value(*this, "startTemp", startTemp);
    in.value(*this, "cRP", cRP);
    in.value(*this, "cKP", cKP);
    in.value(*this, "cS", cS);
    in.value(*this, "cKS", cKS);
    in.leave();
}

void CDFKinematic::rebindValues() { registerValues({&camberSlope, &steerInclinationSlope}); }

CDFKinematic::CDFKinematic(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("kinematic"))
        return;
    in.value(*this, "camberSlope", camberSlope);
    in.value(*this, "steerInclinationSlope", steerInclinationSlope);
    in.leave();
}

void CDFAxle::rebindValues() { registerValues({&rollCenter, &momentOfInertia, &rideHeight, &trackWidth}); }

CDFAxle::CDFAxle(VykFile::Xml& document, const char* elementName) {
    rebindValues();
    SectionReader in(document);
    if (!document.findChild(elementName) || !document.descend())
        return;
    const std::string word = in.attribute("type");
    if (word == "INDEPENDENT")
        type = 0;
    else if (word == "BEAM")
        type = 1;
    else if (word == "NO_SUSPENSION")
        type = 2;
    in.value(*this, "rollCenter", rollCenter);
    in.value(*this, "momentOfInertia", momentOfInertia);
    // An axle stands where its file puts it: one left at the car's centre ended the game.
    if (!in.point("axlePosition", axlePosition))
        VykCarData::refuseField(document, "axlePosition", "is missing");
    in.value(*this, "rideHeight", rideHeight);
    in.value(*this, "trackWidth", trackWidth);
    // A missing nested element keeps the construction values, not the reader's defaults.
    if (in.has("antiRollBar")) {
        in.reset();
        transferRecord(antiRollBar, CDFAntiRollBar(document));
    }
    if (in.has("leftWheel")) {
        in.reset();
        transferRecord(leftWheel, CDFHubSet(document, "leftWheel"));
    }
    if (in.has("rightWheel")) {
        in.reset();
        transferRecord(rightWheel, CDFHubSet(document, "rightWheel"));
    }
    if (in.has("kinematic")) {
        in.reset();
        transferRecord(kinematic, CDFKinematic(document));
    }
    document.ascend();
}

void CDFSuspensionSet::rebindValues() {
    registerValues({&towHitchLength, &percentAntiSquat, &heightAboveGround, &positionYB,
                    &distanceBetweenWheels, &frontWeightFraction, &g, &dur});
    for (float& entry : spare)
        valueAddresses.push_back(&entry);
}

namespace {
constexpr float kWheelieBarClearance = 0.5f;  // ft, the least a wheelie bar's wheels stand behind the rear axle

// A wheelie bar stands behind the rear axle: one ahead of it (at -1 ft on a car whose rear axle
// is at -4.75 ft) lifted the rear wheels off the strip, and the car never reached the finish.
// Its place and the ends a tune can move it to are held there.
void requireWheelieBarBehindTheRearAxle(const VykFile::Xml& document, const CDFSuspensionSet& set) {
    if (!set.hasWheelieBar)
        return;
    const float limit = set.rear.axlePosition.y - kWheelieBarClearance;
    const CDFAdjustmentSet tuned = set.getAdjustment(set.positionYB);
    for (const float y : {set.positionYB, tuned.engrRangeMin, tuned.engrRangeMax})
        if (!(y <= limit))
            VykCarData::refuseField(document, "wheelieBar/positionYB",
                                    "is " + VykCarData::shownNumber(y) + ", not behind the rear axle at " +
                                        VykCarData::shownNumber(set.rear.axlePosition.y));
}
} // namespace

namespace {
// A drag car or tow vehicle whose model runs on springs needs a spring at every wheel of an axle
// with a suspension: one left out took a stiffness of 0. A car without spring dampers, and an
// axle without a suspension, go without; the road models are refused by the race by their model.
void requireSprings(const VykFile::Xml& document, const CDFSuspensionSet& set) {
    if (set.dynamicsModel <= CDFSuspensionSetFields::kNoSpringDampersModel)
        return;
    const std::pair<const char*, const CDFAxle*> axles[] = {{"front", &set.front}, {"rear", &set.rear}};
    for (const auto& [axleName, axle] : axles) {
        if (axle->type == 2)  // NO_SUSPENSION
            continue;
        const std::pair<const char*, const CDFHubSet*> hubs[] = {{"leftWheel", &axle->leftWheel},
                                                                 {"rightWheel", &axle->rightWheel}};
        for (const auto& [hubName, hub] : hubs) {
            const std::string field = std::string(axleName) + "/" + hubName + "/springStiffness";
            VykCarData::requireDefaultInRange(document, field.c_str(), hub->springStiffness);
        }
    }
}
} // namespace

CDFSuspensionSet::CDFSuspensionSet(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("suspension"))
        return;
    // The kinds of vehicle model the dynamics builds: 0 to 3 for a car, 4 for the tow vehicle.
    // Another number leaves a vehicle no model can run, and the race that loads it ended.
    // The model is the kind of vehicle: without it the file describes none (its default 0, a road
    // car, is no car the race builds).
    if (!in.integer("dynamicsModel", dynamicsModel))
        VykCarData::refuseField(document, "dynamicsModel", "is missing");
    if (dynamicsModel < 0 || dynamicsModel > kTowVehicleModel)
        VykCarData::refuseField(document, "dynamicsModel", "is " + std::to_string(dynamicsModel) + ", not one of 0 to 4");
    in.value(*this, "towHitchLength", towHitchLength);
    in.point("towHitchPoint", towHitchPoint);
    in.integer("gearForDampingToSoft", gearForDampingToSoft);
    if (in.enter("antiSquat")) {
        hasAntiSquat = true;
        in.value(*this, "percentAntiSquat", percentAntiSquat);
        in.leave();
    }
    if (in.enter("wheelieBar")) {
        hasWheelieBar = true;
        in.value(*this, "heightAboveGround", heightAboveGround);
        in.value(*this, "positionYB", positionYB);
        if (in.value(*this, "distanceBetweenWheels", distanceBetweenWheels))
            hasDistanceBetweenWheels = true;
        in.leave();
    }
    if (in.value(*this, "frontWeightFraction", frontWeightFraction))
        hasFrontWeightFraction = true;
    if (in.enter("launchG")) {
        hasLaunchG = true;
        in.value(*this, "g", g);
        in.value(*this, "dur", dur);
        in.leave();
    }
    if (in.has("front")) {
        in.reset();
        transferRecord(front, CDFAxle(document, "front"));
    }
    if (in.has("rear")) {
        in.reset();
        transferRecord(rear, CDFAxle(document, "rear"));
    }
    for (int i = 0; i < 10; ++i) {
        const std::string name = "dummy" + std::to_string(i);
        in.value(*this, name.c_str(), spare[i]);
    }
    requireWheelieBarBehindTheRearAxle(document, *this);
    requireSprings(document, *this);
    in.leave();
}

void CDFSteering::rebindValues() {
    registerValues({&ackermanGain, &limit, &steeringBaseMag, &wheelspinBaseMag, &burnoutAdditional});
}

CDFSteering::CDFSteering(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("steering"))
        return;
    in.value(*this, "ackermanGain", ackermanGain);
    in.value(*this, "limit", limit);
    if (in.enter("dispersion")) {
        hasDispersion = true;
        in.value(*this, "steeringBaseMag", steeringBaseMag);
        in.value(*this, "wheelspinBaseMag", wheelspinBaseMag);
        in.value(*this, "burnoutAdditional", burnoutAdditional);
        in.leave();
    }
    in.leave();
}

void CDFBrake::rebindValues() { registerValues({&maximumTorque, &frontBrakeBias, &pedalFinalSlope}); }

CDFBrake::CDFBrake(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("brake"))
        return;
    in.value(*this, "maximumTorque", maximumTorque);
    in.value(*this, "frontBrakeBias", frontBrakeBias);
    in.value(*this, "pedalFinalSlope", pedalFinalSlope);
    in.flag("lineLocEna", lineLocEna);
    in.flag("lineLocAsOneWayValve", lineLocAsOneWayValve);
    in.flag("forceLineLockedBrakeCmdToFull", forceLineLockedBrakeCmdToFull);
    frontBrakeBiasSet = getAdjustment(frontBrakeBias);
    in.leave();
}
