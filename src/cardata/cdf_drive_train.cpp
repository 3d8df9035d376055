/*
 * Builds the clutch, transmission, drive shaft and differential from the driveTrain element of a
 * car file. CDFDriveTrain rewinds the document before each part, reads the part into a temporary
 * and transfers it into its member. The transmission owns its gears on the heap, and a gear owns
 * the ratios it can choose from together with the discrete adjustment that picks one. That
 * adjustment is bound to the gear itself and not to a number, so gears register themselves as
 * targets. Tooth counts and the final drive they give are checked while reading, so that later
 * divisions have usable numbers.
 */
#include "cardata/cdf_drive_train.h"

#include "cardata/cardata_local.h"
#include "core/error.h"

using VykCarData::SectionReader;

// --- clutch --------------------------------------------------------------------------------

CDFClutch::CDFClutch() {
    // These values belong to a clutch built without a document. The reading constructor does not
    // run this one and starts from the fields' own initial values.
    maxWindageTorque = 0.0f;
    reverseWindageMultiplierSpeed = 0.0f;
    timer1 = 1.0f;
    timer2 = 2.5f;
    rebindValues();
}

void CDFClutch::rebindValues() {
    // The order counts when the record is copied, because adjustments are rebound by index. It
    // need not match the order of reading below, since a fresh adjustment is bound directly to the
    // field's address.
    registerValues({&torquePreload, &torqueWeightsPrimary, &torqueWeightsSecondary, &timer1, &timer2,
                    &timer3, &fraction1, &fraction2, &fraction3, &maxWindageTorque,
                    &reverseWindageMultiplier, &reverseWindageMultiplierSpeed,
                    &autoPscClutchLowSwitchTorque, &autoPscClutchHighSwitchTorque, &thermalFilterFreqHz,
                    &thermalC0, &thermalDt});
}

CDFClutch::CDFClutch(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("clutch"))
        return;
    const std::string word = in.attribute("type");
    // A missing or unknown type counts as 0, the simple clutch, which also makes
    // torqueWeightsPrimary optional below.
    type = word == "PROSTOCK" ? 1 : (word == "TOPFUEL" ? 2 : 0);
    in.value(*this, "torquePreload", torquePreload);
    // A simple clutch holds by its preload alone; the others' weights are their grip.
    if (type == 0)
        in.valueIfGiven(*this, "torqueWeightsPrimary", torqueWeightsPrimary);
    else
        in.value(*this, "torqueWeightsPrimary", torqueWeightsPrimary);
    in.flag("autoClutchEna", autoClutchEna);
    in.flag("helperAntiStallEna", helperAntiStallEna);
    in.value(*this, "maxWindageTorque", maxWindageTorque);
    in.value(*this, "reverseWindageMultiplier", reverseWindageMultiplier);
    in.value(*this, "reverseWindageMultiplierSpeed", reverseWindageMultiplierSpeed);
    in.value(*this, "autoPscClutchLowSwitchTorque", autoPscClutchLowSwitchTorque);
    in.value(*this, "autoPscClutchHighSwitchTorque", autoPscClutchHighSwitchTorque);
    in.flag("thermalFilterEna", thermalFilterEna);
    in.value(*this, "thermalFilterFreqHz", thermalFilterFreqHz);
    in.value(*this, "thermalC0", thermalC0);
    in.value(*this, "thermalDt", thermalDt);
    in.value(*this, "torqueWeightsSecondary", torqueWeightsSecondary);
    in.value(*this, "timer1", timer1);
    in.value(*this, "timer2", timer2);
    in.value(*this, "timer3", timer3);
    in.value(*this, "fraction1", fraction1);
    in.value(*this, "fraction2", fraction2);
    in.value(*this, "fraction3", fraction3);
    in.leave();
}

// --- ratio and gear ------------------------------------------------------------------------

namespace {
// "driving / driven": a gear without teeth on either wheel has no ratio (it divided by zero
// when the car was built), so each pair must give two tooth counts within their range.
void requireTeeth(const VykFile::Xml& document, const char* name, const std::string& text, int& driving,
                  int& driven) {
    // Fewer than two counts in the text refuse the file before the numbers themselves are looked
    // at.
    if (VykCarData::parseTeethPair(text, driving, driven) != 2)
        VykCarData::refuseNotANumber(document, name, text, "two tooth counts");
    VykCarData::requireInRange(document, nullptr, driving, name);
    VykCarData::requireInRange(document, nullptr, driven, name);
}
} // namespace

CDFRatio::CDFRatio(std::string text, int driving, int driven, bool reverse, bool direct) {
    label = std::move(text);
    drivingTeeth = driving;
    drivenTeeth = driven;
    isReverse = reverse;
    isDirect = direct;
    // The ratio is driven over driving: 10 driving and 25 driven teeth give 2.5. Without driving
    // teeth it is 0 instead of a division by zero.
    value = driving > 0 ? static_cast<float>(driven) / static_cast<float>(driving) : 0.0f;
}

void CDFRatio::copyFrom(const CDFRatio& other) {
    // Copying onto itself has to stop here, because copyAdjustments would delete the adjustments
    // it is about to copy.
    if (this == &other)
        return;
    // Assigns the plain fields through their own struct. Assignment of the CDFBase part is
    // deleted, and the registered addresses of this ratio must stay its own.
    static_cast<CDFRatioFields&>(*this) = other;
    copyAdjustments(other);
}

CDFGear::CDFGear() { rebindValues(); }

// The gear is its own target at index 0, so when it is copied the adjustment of the old gear is
// bound to the new one.
void CDFGear::rebindValues() { registerTarget(this); }

CDFGear::CDFGear(const CDFGear& other)
    : CDFBase(other), name(other.name), ratio(other.ratio), isReverse(other.isReverse),
      isDirect(other.isDirect), found(other.found) {
    // Registers the new gear before copyAdjustments below needs its address. The choices are
    // cloned in between, since they are held by unique_ptr and their order is what the
    // adjustment's step refers to.
    rebindValues();
    for (const auto& choice : other.ratios)
        ratios.push_back(std::make_unique<CDFRatio>(*choice));
    copyAdjustments(other);
}

CDFGear::CDFGear(VykFile::Xml& document, const char* elementName) {
    rebindValues();
    SectionReader in(document);
    // Searches on from the current child and does not rewind. The transmission relies on this to
    // walk through the forward gears, and it has to rewind itself when it wants the first match.
    if (!document.findChild(elementName) || !document.descend())
        return;
    found = true;
    isDirect = in.attribute("type") == "DIRECT";
    isReverse = std::string(elementName) == "reverseGear";
    in.text("name", name);
    if (in.enter("teeth")) {
        if (document.findChild("adjustment")) {
            // The test above has already moved onto the adjustment, and its constructor searches
            // for it again, so the search must start over.
            in.reset();
            auto adjustment = std::make_unique<CDFAdjustmentSet>(document);
            // A gear can change only between listed tooth pairs, so a ranged adjustment is
            // refused. The unique_ptr frees it when this throws.
            if (!adjustment->isDiscrete())
                throw VykError::Error("Not discrete type adjustment", "CDFGear", "CDFGear");
            const int count = VykCarData::listItemCount(adjustment->discreteData);
            int a = 0;
            int b = 0;
            for (int i = 0; i < count; ++i) {
                const std::string item = VykCarData::listItem(adjustment->discreteData, i);
                requireTeeth(document, "adjustment/discreteData", item, a, b);
                ratios.push_back(std::make_unique<CDFRatio>(name, a, b, isReverse, isDirect));
            }
            // Puts the default choice into ratio. An empty list leaves ratio as it was.
            selectRatio(adjustment->step);
            adjustment->boundTarget = this;
            // From here the gear owns the adjustment, and its destructor deletes it through the
            // base class.
            adjustments.push_back(adjustment.release());
            in.reset();
        } else {
            int a = 0;
            int b = 0;
            requireTeeth(document, nullptr, document.getElementText(""), a, b);
            // A plain pair gives one fixed ratio; the list of choices stays empty and selectRatio
            // then does nothing.
            static_cast<CDFRatioFields&>(ratio) = CDFRatio(name, a, b, isReverse, isDirect);
        }
        document.ascend();
    }
    // Needed for a gear without teeth, whose ratio did not get these marks from the CDFRatio
    // constructor.
    if (isReverse)
        ratio.isReverse = true;
    if (isDirect)
        ratio.isDirect = true;
    document.ascend();
}

void CDFGear::selectRatio(int index) {
    if (ratios.empty())
        return;
    const int last = static_cast<int>(ratios.size()) - 1;
    // An index past the ends takes the nearest choice: with three ratios, 5 gives the last one at
    // index 2, and -1 gives the first.
    const int k = index > last ? last : (index < 0 ? 0 : index);
    // The choice is copied, not pointed to, so the list keeps its entries unchanged for the next
    // selection.
    ratio.copyFrom(*ratios[static_cast<std::size_t>(k)]);
}

// --- dog rings -----------------------------------------------------------------------------

CDFDogRingSpec::CDFDogRingSpec(VykFile::Xml& document) {
    SectionReader in(document);
    if (!in.enter("dogRings"))
        return;
    // findChild moves on to the next dogRing on each pass, so the rings are stored in file order.
    while (document.findChild("dogRing")) {
        CDFDogRing ring;
        VykCarData::parseIntPair(document.getChildText(""), ring.gearIndexLow, ring.gearIndexHigh);
        rings.push_back(ring);
    }
    document.ascend();
}

// --- transmission --------------------------------------------------------------------------

CDFTransmission::CDFTransmission() { rebindValues(); }

void CDFTransmission::rebindValues() {
    registerValues({&rotaryInertia});
    registerTarget(&inputGear);
}

CDFTransmission::CDFTransmission(const CDFTransmission& other)
    : CDFBase(other), name(other.name), rotaryInertia(other.rotaryInertia),
      dogRingsOnLayShaft(other.dogRingsOnLayShaft), hasNeutralGear(other.hasNeutralGear),
      hasReverseGear(other.hasReverseGear), resetGear(other.resetGear), hasInputGear(other.hasInputGear),
      inputGear(other.inputGear), autoShiftEna(other.autoShiftEna),
      singlePressForDownshiftToReverseEna(other.singlePressForDownshiftToReverseEna),
      singlePressForReverseToFirstEna(other.singlePressForReverseToFirstEna),
      dogRingSpec(other.dogRingSpec), dogRings(other.dogRings) {
    // Both lists must be filled before copyAdjustments runs at the end. The gears and the input
    // gear bring their own adjustments along through the CDFGear copy.
    rebindValues();
    for (const auto& gear : other.gears)
        appendGear(*gear);
    copyAdjustments(other);
}

// Stores a copy of its own on the heap. The gear's address therefore stays the same when the
// vector grows, which the adjustment bound to that gear depends on.
void CDFTransmission::appendGear(const CDFGear& gear) { gears.push_back(std::make_unique<CDFGear>(gear)); }

// Index 0 is not necessarily the first forward gear. When a file is read, reverse comes first and
// neutral next if they are given, so with both of them the first forward gear is at index 2.
const CDFGear* CDFTransmission::getGear(int i) const {
    return i >= 0 && i < getGearCount() ? gears[static_cast<std::size_t>(i)].get() : nullptr;
}

CDFGear* CDFTransmission::getGear(int i) {
    return i >= 0 && i < getGearCount() ? gears[static_cast<std::size_t>(i)].get() : nullptr;
}

CDFTransmission::CDFTransmission(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("transmission"))
        return;
    in.text("name", name);
    in.value(*this, "rotaryInertia", rotaryInertia);
    int layShaft = 0;
    // Any nonzero integer counts as 1. Without the element the starting value stays.
    if (in.integer("dogRingsOnLayShaft", layShaft))
        dogRingsOnLayShaft = layShaft != 0 ? 1.0f : 0.0f;
    in.integer("resetGear", resetGear);
    if (in.enter("gears")) {
        if (in.has("inputGear")) {
            // The test stands on the element already, while CDFGear looks for it from the current
            // child onward, so the search is rewound in between.
            in.reset();
            // The member is destroyed and rebuilt in the same place, so the address of inputGear
            // registered as a target above still holds.
            transferRecord(inputGear, CDFGear(document, "inputGear"));
            hasInputGear = true;
        }
        // Reverse is stored before neutral whatever their order in the file, and both before the
        // forward gears, which fixes the gear indices.
        for (const char* special : {"reverseGear", "neutralGear"}) {
            if (in.has(special)) {
                in.reset();
                appendGear(CDFGear(document, special));
                if (special[0] == 'r')
                    hasReverseGear = true;
                else
                    hasNeutralGear = true;
            }
        }
        in.reset();
        document.savePosition("");
        for (;;) {
            // Each pass starts from the place saved after the last gear, so the constructor's
            // findChild reaches the next one. The first pass starts from the rewound position
            // saved before the loop.
            document.restorePosition("");
            CDFGear gear(document, "gear");
            // An unsuccessful read is the end of the list; a gear that was not found must not be
            // appended.
            if (!gear.wasFound())
                break;
            document.savePosition("");
            appendGear(gear);
        }
        in.leave();
    }
    in.flag("autoShiftEna", autoShiftEna);
    in.flag("singlePressForDownshiftToReverseEna", singlePressForDownshiftToReverseEna);
    in.flag("singlePressForReverseToFirstEna", singlePressForReverseToFirstEna);
    in.reset();
    dogRingSpec = CDFDogRingSpec(document);
    in.leave();
}

// --- drive shaft, differential, drive train ------------------------------------------------

void CDFDriveShaft::rebindValues() { registerValues({&rotaryInertia}); }

CDFDriveShaft::CDFDriveShaft(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("driveShaft"))
        return;
    // The shaft's one tunable number; without a driveShaft element it keeps its starting value.
    in.value(*this, "rotaryInertia", rotaryInertia);
    in.leave();
}

// The override is registered along with the tooth counts because it can carry an adjustment of its
// own.
void CDFDifferential::rebindValues() { registerValues({&pinionTeeth, &ringTeeth, &gearRatioOverride}); }

namespace {
// The final drive the teeth give is held to the range of the ratio that may stand for them
// (gearRatioOverride): a ring of 1 tooth over a pinion of 1000, each within its own range, gave
// a final drive the transmission could not drive through, and the race ended as it built the car.
void requireFinalDrive(const VykFile::Xml& document, float ring, float pinion) {
    const VykCarData::FieldRange range = VykCarData::fieldRangeOf("carFile", "driveTrain/differential/gearRatioOverride");
    const double ratio = static_cast<double>(ring) / static_cast<double>(pinion);
    // Asks whether the ratio lies inside, not whether it lies outside, so a NaN from 0 over 0
    // fails both comparisons and is refused, as is the infinity from a pinion of 0. For example,
    // 41 over 10 is tested as 4.1.
    if (ratio >= static_cast<float>(range.lowest) && ratio <= static_cast<float>(range.highest))
        return;
    using VykCarData::shownNumber;
    VykCarData::refuseField(document, "ringTeeth",
                            shownNumber(ring) + " over " + VykCarData::fieldPath(document, "pinionTeeth") + " " +
                                shownNumber(pinion) + " gives a final drive of " + shownNumber(static_cast<float>(ratio)) +
                                ", which must lie within " + shownNumber(range.lowest) + " to " +
                                shownNumber(range.highest));
}
} // namespace

CDFDifferential::CDFDifferential(VykFile::Xml& document) {
    rebindValues();
    // This search also goes on from the current child, so the caller has to rewind the document
    // first, as CDFDriveTrain does.
    SectionReader in(document);
    if (!document.findChild("differential") || !document.descend())
        return;
    // Only the word DETROIT_LOCKER gives 0; a missing or different type gives 1.
    type = in.attribute("type") == "DETROIT_LOCKER" ? 0 : 1;
    if (in.has("torqueLossCoefficients")) {
        const std::string text = document.getChildText("");
        // Both numbers must be there if the element is. Without the element the starting
        // coefficients stay and none of these checks run.
        const int read = VykCarData::parseFloatPair(text, torqueLossCoefficients[0], torqueLossCoefficients[1]);
        for (const float coefficient : torqueLossCoefficients)
            VykCarData::requireFinite(document, "torqueLossCoefficients", text, coefficient);
        if (read != 2)
            VykCarData::refuseNotANumber(document, "torqueLossCoefficients", text, "two numbers");
        for (const float coefficient : torqueLossCoefficients)
            VykCarData::requireInRange(document, "torqueLossCoefficients", coefficient);
    }
    if (in.valueIfGiven(*this, "gearRatioOverride", gearRatioOverride)) {
        hasGearRatioOverride = true;
        // An override is turned into tooth counts so that ring over pinion still gives the final
        // drive. With 1000 pinion teeth, 3.55 becomes 3550 ring teeth; adding 0.5 before cutting
        // off rounds to the nearest tooth. The counts are worked out once, from the override as
        // read.
        pinionTeeth = 1000.0f;
        ringTeeth = static_cast<float>(VykCarData::truncateToInt(static_cast<double>(gearRatioOverride) * 1000.0 + 0.5));
    } else {
        hasGearRatioOverride = false;
        in.value(*this, "pinionTeeth", pinionTeeth);
        in.value(*this, "ringTeeth", ringTeeth);
        // Runs after both counts are read, because it judges them together.
        requireFinalDrive(document, ringTeeth, pinionTeeth);
    }
    in.leave();
}

CDFDriveTrain::CDFDriveTrain(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("driveTrain"))
        return;
    const std::string word = in.attribute("type");
    // A word other than these two leaves type at its starting value.
    if (word == "REAR_WHEEL_DRIVE")
        type = 0;
    else if (word == "FRONT_WHEEL_DRIVE")
        type = 1;
    // Rewinding before each part lets the parts stand in any order in the file.
    in.reset();
    transferRecord(clutch, CDFClutch(document));
    in.reset();
    transferRecord(transmission, CDFTransmission(document));
    in.reset();
    transferRecord(driveShaft, CDFDriveShaft(document));
    in.reset();
    transferRecord(differential, CDFDifferential(document));
    in.leave();
}

// The drive train has no tunable numbers of its own; its parts register theirs.
void CDFDriveTrain::rebindValues() {}
