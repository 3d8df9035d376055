/*
 * Turns a car file's XML into a CarData record and gathers the adjustment sets of all its nested
 * parts into one flat list. Reading goes section by section through one document whose current
 * position is shared by the section reader and the part constructors, so the position has to be
 * put back between sections. A rule that spans two sections is checked only once the whole car has
 * been read.
 */
#include "cardata/car_data.h"

#include "cardata/cardata_local.h"

using VykCarData::SectionReader;

// The position of a name is the index of its camera in cameras, and the name is also the XML
// element read for it. Reordering the list moves cameras to other slots; index 0 is cockpitCamera
// and 11 is leftSideCamera.
const char* const CarDataFields::kCameraNames[CarDataFields::kCameraCount] = {
    "cockpitCamera", "nearChaseCamera", "farChaseCamera", "bumperCamera",
    "hoodCamera",    "cockpitBackCamera", "bumperBackCamera", "hoodBackCamera",
    "blimpCamera",   "lookBehindCamera", "rightSideCamera", "leftSideCamera"};

// Registers the address of this object's own dryMass, the only value registered at car level; the
// parts are not covered here.
void CarData::rebindValues() { registerValues({&dryMass}); }

// Appends to list without clearing it. Nested parts come before the part that holds them, and the
// car's own sets come last. Nothing is discovered automatically: a part added to the car must be
// added here too, or its adjustments stay out of the list.
void CarData::collectAllAdjustments(std::vector<CDFAdjustmentSet*>& list) const {
    driver.collectAdjustments(list);
    fuelTank.collectAdjustments(list);
    steering.collectAdjustments(list);
    for (const CDFAxle* axle : {&suspensionSet.front, &suspensionSet.rear}) {
        axle->antiRollBar.collectAdjustments(list);
        axle->leftWheel.collectAdjustments(list);
        axle->rightWheel.collectAdjustments(list);
        axle->kinematic.collectAdjustments(list);
        axle->collectAdjustments(list);
    }
    suspensionSet.collectAdjustments(list);
    aerodynamics.base.collectAdjustments(list);
    aerodynamics.front.collectAdjustments(list);
    aerodynamics.rear.collectAdjustments(list);
    aerodynamics.parachute.collectAdjustments(list);
    aerodynamics.collectAdjustments(list);
    engine.ignition.collectAdjustments(list);
    engine.torqueModel.collectAdjustments(list);
    engine.collectAdjustments(list);
    driveTrain.clutch.collectAdjustments(list);
    const CDFTransmission& transmission = driveTrain.transmission;
    transmission.inputGear.ratio.collectAdjustments(list);
    transmission.inputGear.collectAdjustments(list);
    // Gears are held by pointer and used without a check, so the list must contain no null entry.
    for (const auto& gear : transmission.gears) {
        gear->ratio.collectAdjustments(list);
        gear->collectAdjustments(list);
    }
    transmission.collectAdjustments(list);
    driveTrain.driveShaft.collectAdjustments(list);
    driveTrain.differential.collectAdjustments(list);
    driveTrain.collectAdjustments(list);
    brake.collectAdjustments(list);
    for (const CDFCameraData& camera : cameras)
        camera.collectAdjustments(list);
    collisionSegments.body.collectAdjustments(list);
    collisionSegments.roof.collectAdjustments(list);
    collisionSegments.collectAdjustments(list);
    collectAdjustments(list);
}

namespace {
constexpr int kProStockClutch = 1;  // CDFClutch::type of the automatic pro-stock clutch

// The automatic pro-stock clutch launches when the line lock lets go at full throttle: a car
// with it and without a line lock sat on its staging rev limiter the whole run, crawling.
void requireLineLockForTheProStockClutch(const VykFile::Xml& document, const CarData& car) {
    // All three conditions must hold for a refusal. Type 1 with autoClutchEna on and lineLocEna
    // off is refused; the same car with autoClutchEna off passes.
    const CDFClutch& clutch = car.driveTrain.clutch;
    if (clutch.type == kProStockClutch && clutch.autoClutchEna && !car.brake.lineLocEna)
        VykCarData::refuseField(document, "brake/lineLocEna",
                                "is 0, but the automatic pro-stock clutch launches as the line lock lets go");
}
} // namespace

// Returns null when the document has no root or no carFile element, which callers must tell apart
// from a car refused for its values. The document's position is moved and not restored for the
// caller.
std::unique_ptr<CarData> readCarFile(VykFile::Xml& document) {
    if (!document.hasRootElement())
        return nullptr;
    // Sets a fixed starting position, so the search for carFile does not depend on what was read
    // from the document before.
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("carFile"))
        return nullptr;
    SectionReader in(document);
    auto car = std::make_unique<CarData>();

    // Sections are optional: if enter fails, the fields keep their defaults. leave belongs only to
    // an enter that succeeded, which is why it sits inside the block.
    if (in.enter("display")) {
        in.text("displayName", car->displayName);
        in.text("manufacturerTga", car->manufacturerTga);
        if (in.enter("qmfSet")) {
            CDFQmfSet& set = car->qmfSet;
            in.text("cockpitRenderQMF", set.cockpitRenderQMF);
            in.text("driverRenderQMF", set.driverRenderQMF);
            in.text("chassisRenderQMF", set.chassisRenderQMF);
            in.text("gaugesRenderQMF", set.gaugesRenderQMF);
            in.text("chassisDynamicsQMF", set.chassisDynamicsQMF);
            in.leave();
        }
        in.leave();
    }
    // This order fixes the tire indices: 0 left front, 1 right front, 2 left rear, 3 right rear.
    const char* const corners[4] = {"LFTire", "RFTire", "LRTire", "RRTire"};
    for (int i = 0; i < 4; ++i)
        car->tireSet.tires[i] = CDFIndividualTire(document, corners[i]);
    transferRecord(car->driver, CDFDriver(document));
    if (in.enter("massProperties")) {
        in.number("dryMass", car->dryMass);
        in.point("dryMassMomentOfInertia", car->dryMassMomentOfInertia);
        in.leave();
    }
    transferRecord(car->fuelTank, CDFFuelTank(document));
    // The part constructors read through the same document, so the reader returns to its starting
    // place before the next section is looked for.
    in.reset();
    transferRecord(car->steering, CDFSteering(document));
    in.reset();
    transferRecord(car->suspensionSet, CDFSuspensionSet(document));
    in.reset();
    transferRecord(car->aerodynamics, CDFAerodynamics(document));
    in.reset();
    transferRecord(car->engine, CDFEngine(document));
    in.reset();
    transferRecord(car->driveTrain, CDFDriveTrain(document));
    in.reset();
    transferRecord(car->brake, CDFBrake(document));
    in.reset();
    transferRecord(car->collisionSegments, CDFCollisionSegments(document));
    // A camera's record is read from inside its entered element, unlike the parts above, which are
    // given the document directly. A camera without an element keeps its defaults.
    for (int i = 0; i < CarData::kCameraCount; ++i) {
        if (in.enter(CarData::kCameraNames[i])) {
            car->cameras[i].takeOver(CDFCameraData(document));
            in.leave();
        }
    }
    in.reset();
    // Compares the clutch with the brake, so it has to follow the reading of both.
    requireLineLockForTheProStockClutch(document, *car);
    return car;
}
