/*
 * Fills the aerodynamics, driver, camera, collision and tire records from a parsed car file. A
 * reading constructor registers its tunable numbers, if it has some, then enters its element,
 * reads the fields and steps back to the level it started from. Where the element is missing it
 * returns early and the fields keep their starting values. Parent records read a nested section
 * into a temporary and pass it to transferRecord, which rebuilds the member so that its
 * adjustments point into the member and not into the temporary.
 */
#include "cardata/cdf_aero.h"

#include "cardata/cardata_local.h"

using VykCarData::SectionReader;

namespace {
// Moves into the first `device` whose attribute type is the word; false when there is none.
bool enterDevice(SectionReader& in, const char* word) {
    // The search is rewound first, so airdam, wing and parachute may stand in any order in the
    // file. A device of another type is passed over, because findChild goes on from the one it
    // found last.
    in.reset();
    while (in.doc.findChild("device")) {
        if (in.doc.getChildAttribute("type", "") == word)
            return in.doc.descend();
    }
    return false;
}
} // namespace

void CDFAeroBase::rebindValues() {
    // A copied adjustment finds its number again by its index in this list, so a new tunable field
    // needs an entry here. Without one, an adjustment read for it would lose its binding when the
    // record is copied.
    registerValues({&coefficientOfLift, &coefficientOfDrag, &referenceArea, &sideSlipForceDerivativeCoefficient});
}

CDFAeroBase::CDFAeroBase(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("base"))
        return;
    in.value(*this, "coefficientOfLift", coefficientOfLift);
    in.value(*this, "coefficientOfDrag", coefficientOfDrag);
    in.point("forceApplicationPosition", forceApplicationPosition);
    in.value(*this, "referenceArea", referenceArea);
    in.value(*this, "sideSlipForceDerivativeCoefficient", sideSlipForceDerivativeCoefficient);
    in.leave();
}

void CDFAeroFront::rebindValues() {
    registerValues({&coefficientOfLift, &coefficientOfDrag, &efficiency, &referenceArea});
}

CDFAeroFront::CDFAeroFront(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!enterDevice(in, "AIRDAM"))
        return;
    kind = 0;
    in.value(*this, "coefficientOfLift", coefficientOfLift);
    in.value(*this, "coefficientOfDrag", coefficientOfDrag);
    in.point("forceApplicationPosition", forceApplicationPosition);
    in.value(*this, "referenceArea", referenceArea);
    in.value(*this, "efficiency", efficiency);
    in.leave();
}

void CDFAeroRear::rebindValues() {
    registerValues({&span, &chord, &gurneyFlap, &height, &area, &angleOfAttack, &efficiency});
}

CDFAeroRear::CDFAeroRear(const CDFAeroRear& other) : CDFBase(other), CDFAeroRearFields(other) {
    spare = CDFAdjustmentSet();
    // Registration has to come before copyAdjustments, which takes the new bindings from this
    // record's own list. The gurney flap's adjustment, bound to index 2 in the source, is bound to
    // index 2 here, which is the copy's own gurneyFlap.
    rebindValues();
    copyAdjustments(other);
}

CDFAeroRear::CDFAeroRear(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!enterDevice(in, "WING"))
        return;
    kind = 1;
    if (in.has("airFoilType")) {
        static const char* const kFoils[] = {"LIEBECK_L1004", "VORN_RAIL_FRONT", "VORN_RAIL_REAR",
                                             "VORN_FC_FRONT", "VORN_FC_REAR"};
        const std::string word = document.getChildText("");
        // An unknown word leaves type 0, the same as LIEBECK_L1004; VORN_FC_REAR gives 4.
        airFoilType = 0;
        for (int i = 0; i < 5; ++i)
            if (word == kFoils[i])
                airFoilType = i;
    }
    // Here referenceArea is a container for span and chord, not a number as in the other aero
    // records.
    if (in.enter("referenceArea")) {
        in.value(*this, "span", span);
        in.value(*this, "chord", chord);
        in.leave();
    }
    if (in.enter("endPlate")) {
        in.value(*this, "height", height);
        in.value(*this, "area", area);
        in.leave();
    }
    in.value(*this, "gurneyFlap", gurneyFlap);
    // Must follow the read, since the set takes the flap value as it is now. Copying keeps that
    // value: with one step and both ranges at v, the snap gives (v + v) / 2 = v.
    gurneyFlapSet = CDFAdjustmentSet(gurneyFlap);
    in.value(*this, "angleOfAttack", angleOfAttack);
    in.point("forceApplicationPosition", forceApplicationPosition);
    in.value(*this, "efficiency", efficiency);
    in.leave();
}

void CDFAeroParachute::rebindValues() {
    registerValues({&coefficientOfLift, &coefficientOfDrag, &efficiency, &referenceArea, &deployDelay,
                    &deployDur, &failureProbability});
}

CDFAeroParachute::CDFAeroParachute(VykFile::Xml& document) {
    // The reader's defaults differ from the construction values.
    kind = 0;
    // These hold when the aerodynamics section has no parachute device: kind stays 0 and the drag
    // coefficient 0. A file without the whole section keeps the default-built parachute instead,
    // with kind 2, drag 1.0 and 0.35 s.
    coefficientOfDrag = 0.0f;
    deployDur = 0.0f;
    rebindValues();
    SectionReader in(document);
    if (!enterDevice(in, "PARACHUTE"))
        return;
    kind = 2;
    in.value(*this, "coefficientOfLift", coefficientOfLift);
    in.value(*this, "coefficientOfDrag", coefficientOfDrag);
    in.point("forceApplicationPosition", forceApplicationPosition);
    in.value(*this, "referenceArea", referenceArea);
    in.value(*this, "efficiency", efficiency);
    in.value(*this, "failureProbability", failureProbability);
    in.value(*this, "deployDelay", deployDelay);
    in.value(*this, "deployDur", deployDur);
    in.leave();
}

void CDFAerodynamics::rebindValues() {}

CDFAerodynamics::CDFAerodynamics(VykFile::Xml& document) {
    SectionReader in(document);
    if (!in.enter("aerodynamics"))
        return;
    // The four readers run while the document stands inside the aerodynamics element, because they
    // look for their own elements among its children.
    transferRecord(base, CDFAeroBase(document));
    transferRecord(front, CDFAeroFront(document));
    transferRecord(rear, CDFAeroRear(document));
    transferRecord(parachute, CDFAeroParachute(document));
    in.leave();
}

void CDFDriver::rebindValues() { registerValues({&mass}); }

CDFDriver::CDFDriver(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    // Without massProperties, or without a driver inside it, the mass stays at 180 lb.
    if (!in.enter("massProperties"))
        return;
    if (in.enter("driver")) {
        in.value(*this, "mass", mass);
        in.point("position", position);
        in.leave();
    }
    in.leave();
}

void CDFCameraData::rebindValues() { registerValues({&fov}); }

CDFCameraData::CDFCameraData(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    in.point("position", position);
    in.point("rotation", rotation);
    in.value(*this, "fov", fov);
    // The camera element was entered by the caller, so it is rewound here and not left.
    in.reset();
}

void CDFCameraData::takeOver(const CDFCameraData& read) {
    position = read.position;
    rotation = read.rotation;
    fov = read.fov;
    // The registered address of fov stays valid, and the copied adjustments are bound to it by
    // position. The argument must be another record, because copyAdjustments deletes this record's
    // adjustments before it reads the source's.
    copyAdjustments(read);
}

void CDFCornerCoords::rebindValues() {}

CDFCornerCoords::CDFCornerCoords(VykFile::Xml& document) {
    SectionReader in(document);
    in.point("rightFront", rightFront);
    in.point("leftFront", leftFront);
    in.point("rightRear", rightRear);
    in.point("leftRear", leftRear);
    in.reset();
}

void CDFCollisionSegments::rebindValues() { registerValues({&minGroundClearance}); }

CDFCollisionSegments::CDFCollisionSegments(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("collisionSegments"))
        return;
    if (in.enter("body")) {
        transferRecord(body, CDFCornerCoords(document));
        in.leave();
    }
    if (in.enter("roof")) {
        transferRecord(roof, CDFCornerCoords(document));
        in.leave();
    }
    if (in.enter("timingBox")) {
        // Records that the element was there, so that a box read from the file can be told from
        // the starting values.
        hasTimingBox = true;
        in.point("center", center);
        in.point("extent", extent);
        in.value(*this, "minGroundClearance", minGroundClearance);
        in.leave();
    }
    in.leave();
}

CDFIndividualTire::CDFIndividualTire(VykFile::Xml& document, const char* tireName) {
    SectionReader in(document);
    if (!in.enter("display"))
        return;
    if (in.enter("tireSet")) {
        // A corner without its element keeps the defaults instead of reading another corner.
        if (in.enter(tireName)) {
            // Drops the starting name "None" once the tire element exists, so it is not kept when
            // that element names no file.
            tireFileName.clear();
            in.text("tireFileName", tireFileName);
            // Read as a plain number, since this struct has no CDFBase lists that could hold an
            // adjustment.
            in.number("rotation", rotation);
            in.point("translation", translation);
            in.leave();
        }
        in.leave();
    }
    in.leave();
}
