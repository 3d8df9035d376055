/*
 * Reads, copies and snaps the descriptions that say how a number of the car may be tuned, and
 * keeps them tied to the fields they drive. readValue accepts a plain number or an adjustment,
 * which the record then owns and binds to the field's address. Copying a description drops its
 * bindings and puts its value on the step grid. copyAdjustments restores the bindings by position:
 * it finds the old address in the source's list and takes the entry at the same index in its own.
 * A record must therefore register its addresses before adjustments are copied into it.
 */
#include "cardata/cdf_base.h"

#include "cardata/cardata_local.h"

#include <algorithm>

using VykCarData::nearestStep;

// --- CDFAdjustmentSet ----------------------------------------------------------------------

CDFAdjustmentSet::CDFAdjustmentSet() { displayFormat.clear(); }

// With one step and equal range ends, valueAtStep gives v back for whatever index it gets, so
// snapping and copying leave the number unchanged.
CDFAdjustmentSet::CDFAdjustmentSet(float v)
    : engrRangeMin(v), engrRangeMax(v), labelRangeMin(v), labelRangeMax(v), value(v) {}

int CDFAdjustmentSet::clampStep(int index) const {
    if (index > steps - 1)
        return steps - 1;
    return index < 0 ? 0 : index;
}

float CDFAdjustmentSet::valueAtStep(int index) const {
    const double lo = engrRangeMin;
    const double hi = engrRangeMax;
    // Fewer than two steps would divide by zero or less below, so the middle of the range stands
    // for the value. With five steps over 10 to 20, index 2 gives 10 + 2/4 * 10 = 15.
    if (steps < 2)
        return static_cast<float>((lo + hi) / 2.0);
    return static_cast<float>(lo + static_cast<double>(clampStep(index)) / (steps - 1) * (hi - lo));
}

int CDFAdjustmentSet::stepOver(float lo, float hi) const {
    // Written as a negated test so that a NaN bound is turned away along with an empty or reversed
    // range. The result -2 differs from the -1 that clampStep can give when there are no steps.
    if (!(static_cast<double>(hi) - lo > 0.0))
        return -2;
    // Scales the value to step units and clamps it: with five steps over 10 to 20, 15 gives step
    // 2, while 25 scales to 6 and ends at step 4.
    return clampStep(nearestStep((static_cast<double>(value) - lo) * (steps - 1) / (static_cast<double>(hi) - lo)));
}

CDFAdjustmentSet::CDFAdjustmentSet(VykFile::Xml& document) {
    VykCarData::SectionReader in(document);
    // Without the child, present stays false and the document has not been entered, so readValue
    // can go on to read the element's own text.
    if (!document.findChild("adjustment"))
        return;
    document.descend();
    present = true;
    if (in.attribute("type") == "DISCRETE") {
        type = kDiscrete;
        in.text("discreteData", discreteData);
    }
    in.text("idName", idName);
    in.integer("steps", steps);
    const bool hasEngrRange = in.has("engrRange");
    if (hasEngrRange) {
        document.descend();
        engrUnit = in.attribute("unit");
        in.number("min", engrRangeMin);
        in.number("max", engrRangeMax);
        document.ascend();
    }
    // After engrRange the search goes on from it: labelName and labelRange count only when
    // they follow it.
    auto look = [&](const char* name) { return hasEngrRange ? document.findChild(name) : in.has(name); };
    if (look("labelName"))
        labelName = document.getChildText("");
    if (look("labelRange")) {
        document.descend();
        labelUnits = in.attribute("unit");
        in.number("min", labelRangeMin);
        in.number("max", labelRangeMax);
        document.ascend();
    }
    if (in.has("default")) {
        const std::string text = document.getChildText("");
        value = 0.0f;
        if (!text.empty() && !VykCarData::readWholeFloat(text, value))
            VykCarData::refuseNotANumber(document, "default", text);
        VykCarData::requireFinite(document, "default", text, value);
        const std::string kind = document.getChildAttribute("type", "");
        // A default with no type attribute, or with an unknown one, counts as a step index.
        valueType = kind == "engr" ? kEngineering : (kind == "label" ? kLabel : kStepIndex);
    } else {
        value = 0.0f;
        valueType = kStepIndex;
    }
    // A discrete default picks an entry of a list, so a unit given in its type attribute is
    // ignored.
    if (type == kDiscrete)
        valueType = kStepIndex;

    if (valueType == kEngineering) {
        // With five steps over 10 to 20, a default of 16 lies at 2.4 steps and gets step 2, but
        // value stays 16 here. A copy of this description is snapped and holds 15.
        const int s = stepOver(engrRangeMin, engrRangeMax);
        if (s != -2)
            step = s;  // the value keeps the default as written
    } else if (valueType == kLabel) {
        // The step is found on the label range and then turned into an engineering value. Labels 1
        // to 5 in five steps over 10 to 20 turn label 3 into step 2 and value 15. With an empty
        // label range the step stays 0.
        const int s = stepOver(labelRangeMin, labelRangeMax);
        if (s != -2)
            step = s;
        value = valueAtStep(step);
        // The value has just been converted, so the type must change with it; otherwise a later
        // snap would measure it against the label range again.
        valueType = kEngineering;
    } else if (type == kDiscrete) {
        // Not clamped by steps, because the length of the list is what limits a discrete choice;
        // CDFGear::selectRatio clamps it there.
        step = nearestStep(value);
        value = static_cast<float>(step);
    } else {
        step = clampStep(nearestStep(value));
        value = valueAtStep(step);
        valueType = kEngineering;
    }
    in.text("displayFormat", displayFormat);
    document.ascend();
}

void CDFAdjustmentSet::copyFields(const CDFAdjustmentSet& other) {
    present = other.present;
    idName = other.idName;
    displayFormat = other.displayFormat;
    type = other.type;
    steps = other.steps;
    engrRangeMin = other.engrRangeMin;
    engrRangeMax = other.engrRangeMax;
    engrUnit = other.engrUnit;
    labelName = other.labelName;
    labelRangeMin = other.labelRangeMin;
    labelRangeMax = other.labelRangeMax;
    labelUnits = other.labelUnits;
    valueType = other.valueType;
    value = other.value;
    step = other.step;
    discreteData = other.discreteData;
    // The source's addresses point into the source's record, so a copy stays unbound until its new
    // holder binds it.
    boundValue = nullptr;
    boundTarget = nullptr;
}

CDFAdjustmentSet::CDFAdjustmentSet(const CDFAdjustmentSet& other) {
    copyFields(other);
    snapToStep();
}

CDFAdjustmentSet& CDFAdjustmentSet::operator=(const CDFAdjustmentSet& other) {
    if (this != &other) {
        copyFields(other);
        snapToStep();
    }
    return *this;
}

void CDFAdjustmentSet::snapToStep() {
    if (type == kDiscrete) {
        step = nearestStep(value);
        value = static_cast<float>(step);
        return;
    }
    int s = -2;
    if (valueType == kEngineering)
        s = stepOver(engrRangeMin, engrRangeMax);
    else if (valueType == kLabel)
        s = stepOver(labelRangeMin, labelRangeMax);
    else
        s = clampStep(nearestStep(value));
    if (s != -2)
        step = s;
    // Runs even when the range was empty and the step did not change, so value and step agree
    // afterwards.
    value = valueAtStep(step);
}

// --- CDFBase -------------------------------------------------------------------------------

CDFBase::CDFBase(const CDFBase& /*other*/) {}

// The record owns its adjustments and deletes them here. Two records holding the same pointers
// would delete them twice, which is why copies are made one by one.
CDFBase::~CDFBase() { clearBase(); }

void CDFBase::clearBase() {
    for (CDFAdjustmentSet* adjustment : adjustments)
        delete adjustment;
    adjustments.clear();
    valueAddresses.clear();
    targetAddresses.clear();
}

void CDFBase::registerValues(std::initializer_list<float*> addresses) {
    // Appends, so the order of the calls and of the addresses within them decides the index by
    // which bindings are carried over.
    valueAddresses.insert(valueAddresses.end(), addresses.begin(), addresses.end());
}

void CDFBase::readValue(VykFile::Xml& document, float& number) {
    document.descend();
    auto* adjustment = new CDFAdjustmentSet(document);
    if (adjustment->present) {
        number = adjustment->value;
        adjustment->boundValue = &number;
        // Handed to the list before the range checks, so the record's destructor frees it if one
        // of them throws.
        adjustments.push_back(adjustment);
        // A tune reaches every step between the ends of the engineering range: both ends, and
        // the value the file starts from, must be values the field can hold.
        if (!adjustment->isDiscrete()) {
            VykCarData::requireInRange(document, nullptr, adjustment->engrRangeMin, "adjustment/engrRange/min");
            VykCarData::requireInRange(document, nullptr, adjustment->engrRangeMax, "adjustment/engrRange/max");
            VykCarData::requireInRange(document, nullptr, number, "adjustment/default");
        }
    } else {
        delete adjustment;
        const std::string text = document.getElementText("");
        // An element that is present but empty gives 0, not the field's default, and that 0 still
        // has to pass the range check.
        number = 0.0f;
        if (!text.empty() && !VykCarData::readWholeFloat(text, number))
            VykCarData::refuseNotANumber(document, nullptr, text);
        VykCarData::requireFinite(document, nullptr, text, number);
        VykCarData::requirePlainInRange(document, nullptr, number);
    }
    document.ascend();
}

int CDFBase::findValue(const float* address) const {
    const auto it = std::find(valueAddresses.begin(), valueAddresses.end(), address);
    return it == valueAddresses.end() ? -1 : static_cast<int>(it - valueAddresses.begin());
}

int CDFBase::findTarget(const void* address) const {
    const auto it = std::find(targetAddresses.begin(), targetAddresses.end(), address);
    return it == targetAddresses.end() ? -1 : static_cast<int>(it - targetAddresses.begin());
}

void CDFBase::copyAdjustments(const CDFBase& source) {
    // The own list is emptied before the source is read, so source must be a different record.
    for (CDFAdjustmentSet* adjustment : adjustments)
        delete adjustment;
    adjustments.clear();
    for (const CDFAdjustmentSet* original : source.adjustments) {
        auto* copy = new CDFAdjustmentSet(*original);
        if (original->type != CDFAdjustmentSet::kRanged) {
            // Discrete descriptions are matched through the target list and ranged ones through
            // the value list. An original without a binding gives -1, and its copy stays unbound.
            const int k = source.findTarget(original->boundTarget);
            if (k >= 0 && k < static_cast<int>(targetAddresses.size()))
                copy->boundTarget = targetAddresses[static_cast<std::size_t>(k)];
        } else {
            const int k = source.findValue(original->boundValue);
            if (k >= 0 && k < static_cast<int>(valueAddresses.size()))
                copy->boundValue = valueAddresses[static_cast<std::size_t>(k)];
        }
        adjustments.push_back(copy);
    }
}

void CDFBase::collectAdjustments(std::vector<CDFAdjustmentSet*>& list) const {
    for (const CDFAdjustmentSet* original : adjustments) {
        // The copies pass to the holder of the list, who has to delete them. They point into this
        // record, so their bindings are valid no longer than it lives.
        auto* copy = new CDFAdjustmentSet(*original);
        copy->boundValue = original->boundValue;
        copy->boundTarget = original->boundTarget;
        list.push_back(copy);
    }
}

CDFAdjustmentSet CDFBase::getAdjustment(const float& number) const {
    const float* address = &number;
    // The lookup is by address, so the caller must pass the record's own field. A float copied out
    // of it is not found and gets the fixed description. The returned copy has no bindings.
    if (findValue(address) >= 0) {
        for (const CDFAdjustmentSet* adjustment : adjustments) {
            if (adjustment->boundValue == address || adjustment->boundTarget == address)
                return CDFAdjustmentSet(*adjustment);
        }
    }
    return CDFAdjustmentSet(number);
}
