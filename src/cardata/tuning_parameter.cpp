/*
 * Turns a value in engineering units, label units or step counts into a step, and a step back into
 * a value. The setters, init and readXml store a value with its kind and then snap: to the closest
 * list entry for a discrete parameter, otherwise to an even division of the range. Getters compute
 * their answer from the step, not from the stored value, so the step is the state that matters.
 * The XML form carries the engineering value of that step.
 */
#include "cardata/tuning_parameter.h"

#include "cardata/cardata_local.h"

#include <cmath>
#include <cstdio>

namespace VykResource {

namespace {

// Flooring before the conversion keeps rounding right below zero: -0.7 becomes -1, where plain
// truncation would give 0.
int floorToInt(double x) { return VykCarData::truncateToInt(std::floor(x)); }

// "%g" keeps six significant digits, so a float such as 0.1 is written as 0.1 without its binary
// tail.
std::string formatFloat(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

} // namespace

TuningParameter::TuningParameter(std::string nameText, std::string displayText, int stepIndex, int stepCount,
                                 float engrMin, float engrMax, std::string engrUnitText, float labelMin,
                                 float labelMax, std::string labelUnitText, int kind, float v,
                                 std::string format)
    : name(std::move(nameText)), displayName(std::move(displayText)), step(stepIndex), steps(stepCount),
      engrRangeMin(engrMin), engrRangeMax(engrMax), engrUnit(std::move(engrUnitText)),
      labelRangeMin(labelMin), labelRangeMax(labelMax), labelUnits(std::move(labelUnitText)),
      valueType(kind), value(v), displayFormat(std::move(format)) {}

void TuningParameter::init(std::string nameText, std::string displayText, int stepIndex, int stepCount,
                           float engrMin, float engrMax, std::string engrUnitText, float labelMin,
                           float labelMax, std::string labelUnitText, int kind, float v, std::string format) {
    name = std::move(nameText);
    displayName = std::move(displayText);
    // Must be set before clampStep below, which reads it; the ranges likewise before
    // snapContinuous.
    steps = stepCount;
    engrRangeMin = engrMin;
    engrRangeMax = engrMax;
    engrUnit = std::move(engrUnitText);
    labelRangeMin = labelMin;
    labelRangeMax = labelMax;
    labelUnits = std::move(labelUnitText);
    valueType = kind;
    value = v;
    displayFormat = std::move(format);
    isDiscrete = false;
    // This step lasts only if the range that belongs to the value's kind is empty (maximum not
    // above minimum); otherwise snapContinuous replaces it with the step nearest to the value.
    step = clampStep(stepIndex);
    snapContinuous();
}

void TuningParameter::copyFrom(const TuningParameter& other) {
    name = other.name;
    displayName = other.displayName;
    step = other.step;
    steps = other.steps;
    engrRangeMin = other.engrRangeMin;
    engrRangeMax = other.engrRangeMax;
    engrUnit = other.engrUnit;
    labelRangeMin = other.labelRangeMin;
    labelRangeMax = other.labelRangeMax;
    labelUnits = other.labelUnits;
    valueType = other.valueType;
    value = other.getValueAtStep(0, other.step);
    displayFormat = other.displayFormat;
    discreteValues = other.discreteValues;
    discreteLabels = other.discreteLabels;
    // The flag follows the labels, and it decides how snapToStep works; getValueAtStep looks at
    // the value list instead.
    isDiscrete = !discreteLabels.empty();
}

TuningParameter::TuningParameter(const TuningParameter& other) { copyFrom(other); }

TuningParameter& TuningParameter::operator=(const TuningParameter& other) {
    if (this != &other)
        copyFrom(other);
    return *this;
}

int TuningParameter::clampStep(int index) const {
    // With 5 steps, 7 becomes 4 and -2 becomes 0. With steps 0, index 0 becomes -1, which
    // getValueAtStep never uses because it answers the middle of the range first.
    if (index > steps - 1)
        return steps - 1;
    return index < 0 ? 0 : index;
}

void TuningParameter::setStepClamped(int index) {
    step = clampStep(index);
    // Keeps the stored value in line with the new step, in engineering units or from the discrete
    // list; plain setStep leaves the value alone.
    value = getValueAtStep(0, step);
}

float TuningParameter::getValueAtStep(int units, int index) const {
    if (!discreteValues.empty()) {
        // A list index is not clamped as a range index is: one past the end gives 0, not the last
        // entry.
        return index >= 0 && index < static_cast<int>(discreteValues.size())
                   ? discreteValues[static_cast<std::size_t>(index)]
                   : 0.0f;
    }
    const double lo = units != 0 ? labelRangeMin : engrRangeMin;
    const double hi = units != 0 ? labelRangeMax : engrRangeMax;
    // One step or none has no spacing, and steps - 1 would divide by zero, so the middle of the
    // range stands for it.
    if (steps < 2)
        return static_cast<float>((lo + hi) / 2.0);
    // Range 2 to 4 with 5 steps: index 3 gives 2 + 3/4 * 2 = 3.5. The ends land exactly on the
    // minimum and maximum.
    return static_cast<float>(lo + static_cast<double>(clampStep(index)) / (steps - 1) * (hi - lo));
}

float TuningParameter::getDiscreteValue(int index) const {
    return index >= 0 && index < static_cast<int>(discreteValues.size()) ? discreteValues[static_cast<std::size_t>(index)]
                                                                           : 0.0f;
}

std::string TuningParameter::getDiscreteLabel(int index) const {
    return index >= 0 && index < static_cast<int>(discreteLabels.size()) ? discreteLabels[static_cast<std::size_t>(index)]
                                                                           : std::string();
}

void TuningParameter::addDiscreteValue(float v) {
    // The step count is not touched here, so whoever fills the list must also see that steps
    // matches its length.
    discreteValues.push_back(v);
    isDiscrete = true;
}

void TuningParameter::addDiscreteLabel(const std::string& text) {
    discreteLabels.push_back(text);
    isDiscrete = true;
}

void TuningParameter::setValueInEngineeringUnits(float v) {
    valueType = kEngineering;
    value = v;
    snapToStep();
}

void TuningParameter::setValueInLabelUnits(float v) {
    valueType = kLabel;
    value = v;
    // With label range 0 to 10, engineering range 0.1 to 0.5 and 5 steps, 7 gives 7 * 4 / 10 + 0.5
    // = 3.3, so step 3, and the stored value becomes 0.4, in engineering units.
    snapToStep();
}

void TuningParameter::snapToStep() {
    if (isDiscrete)
        snapDiscrete();
    else
        snapContinuous();
}

void TuningParameter::snapContinuous() {
    const double n1 = steps - 1;
    auto over = [&](double lo, double hi) {
        // An empty or reversed range would divide by zero or turn the scale round, so the step
        // then stays as it was.
        if (hi - lo > 0.0)
            step = clampStep(floorToInt((value - lo) * n1 / (hi - lo) + 0.5));
    };
    if (valueType == kEngineering)
        over(engrRangeMin, engrRangeMax);
    else if (valueType == kLabel)
        over(labelRangeMin, labelRangeMax);
    else
        step = clampStep(VykCarData::nearestStep(value));
    // The engineering value of the (clamped) step, so a stored out-of-range step stays safe.
    const double lo = engrRangeMin;
    const double hi = engrRangeMax;
    value = steps < 2 ? static_cast<float>((lo + hi) / 2.0)
                      : static_cast<float>(lo + static_cast<double>(clampStep(step)) / n1 * (hi - lo));
}

void TuningParameter::snapDiscrete() {
    // A step index needs no comparison with the list; it is rounded and clamped against steps.
    if (valueType != kEngineering && valueType != kLabel) {
        step = clampStep(VykCarData::nearestStep(value));
        return;
    }
    const int m = static_cast<int>(discreteValues.size());
    if (m == 0)
        return;  // labels without values: nothing to compare with, the step stays
    auto entry = [&](int i) { return discreteValues[static_cast<std::size_t>(i)]; };
    // The search expects a sorted list and takes its direction from the first and last entries.
    // Both branches find the last entry below the value, then compare it with its larger
    // neighbour; on a tie the smaller entry wins. The resulting step is bounded by the list's
    // length, not by steps.
    if (entry(0) > entry(m - 1)) {
        int k = m - 1;
        // List 3.5, 3.0, 2.5 with value 3.1: the walk from the end stops with k = 1, and 3.0 is
        // closer than 3.5, so the step is 1.
        for (int i = m - 1; i >= 0 && value > entry(i); --i)
            k = i;
        step = k <= 0 ? k
                      : (std::fabs(entry(k - 1) - value) < std::fabs(entry(k) - value) ? k - 1 : k);
    } else {
        int k = 0;
        for (int i = 0; i < m && value > entry(i); ++i)
            k = i;
        // The last entry has no larger neighbour, so a value above the whole list, or a list of
        // one, stops here without reading past the end.
        step = k >= m - 1 ? k
                          : (std::fabs(entry(k + 1) - value) < std::fabs(entry(k) - value) ? k + 1 : k);
    }
}

std::string TuningParameter::normaliseText(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    std::string result;
    result.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
        const char c = blank(text[i]) ? ' ' : text[i];
        // Trimming has already removed leading blanks, so only inner runs are left to shorten: "a
        // \t b" becomes "a b".
        if (c == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result.push_back(c);
    }
    return result;
}

bool TuningParameter::readXml(VykFile::Xml& document) {
    auto childText = [&] { return normaliseText(document.getChildText("")); };
    // Sets the child index back to 0, so that the next search does not depend on which child the
    // last one found.
    auto reset = [&] { document.setCurrent(document.getParentIndex(), document.getCurrentIndex(), 0); };
    if (!document.findChild("tp")) {
        snapToStep();
        return false;
    }
    document.descend();
    if (!document.findChild("name"))
        return false;
    name = childText();
    displayName = name;
    reset();
    if (!document.findChild("step")) {
        step = 0;
        return false;
    }
    // Provisional where an adjustment has a usable range: the snap at the end takes the step from
    // the default. With range 0 to 10, 5 steps and an "engr" default of 5, the step becomes 2
    // whatever is read here.
    step = VykCarData::leadingInt(childText());
    reset();
    const bool hasAdjustment = document.findChild("adjustment");
    if (hasAdjustment) {
        document.descend();
        steps = document.findChild("steps") ? VykCarData::leadingInt(childText()) : 1;
        auto readRange = [&](const char* element, std::string& unit, float& lo, float& hi) {
            reset();
            if (!document.findChild(element)) {
                // A missing range element becomes 0 to 1 without a unit, whereas a present one
                // that lacks a bound gets 0 for that bound.
                unit.clear();
                lo = 0.0f;
                hi = 1.0f;
                return;
            }
            unit = normaliseText(document.getChildAttribute("unit", ""));
            document.descend();
            lo = document.findChild("min") ? VykCarData::leadingFloat(childText()) : 0.0f;
            hi = document.findChild("max") ? VykCarData::leadingFloat(childText()) : 0.0f;
            document.ascend();
        };
        readRange("engrRange", engrUnit, engrRangeMin, engrRangeMax);
        readRange("labelRange", labelUnits, labelRangeMin, labelRangeMax);
        if (document.findChild("default")) {
            value = VykCarData::leadingFloat(childText());
            const std::string kind = normaliseText(document.getChildAttribute("type", ""));
            valueType = kind == "engr" ? kEngineering : (kind == "label" ? kLabel : kStepIndex);
        } else {
            value = 0.0f;
            valueType = kStepIndex;
        }
    }
    if (document.findChild("displayFormat"))
        displayFormat = childText();
    // Each descend needs its own ascend: leaving the `tp` as the document's current child lets the
    // caller's next search move on to the following one.
    if (hasAdjustment)
        document.ascend();
    document.ascend();
    snapToStep();
    return true;
}

void TuningParameter::writeXml(VykFile::Xml& document) const {
    auto child = [&](const char* element, const std::string& text) {
        document.insertElement(element, text.c_str(), false, true);
    };
    document.insertElement("tp", "", false, false);
    child("name", name);
    child("step", std::to_string(step));
    child("adjustment", "");
    // Steps, ranges, default and displayFormat all go inside the adjustment, where readXml looks
    // for them.
    document.descend();
    child("steps", std::to_string(steps));
    auto range = [&](const char* element, const std::string& unit, float lo, float hi) {
        child(element, "");
        document.setAttribute(document.getChildIndex(), "unit", unit);
        document.descend();
        child("min", formatFloat(lo));
        child("max", formatFloat(hi));
        document.ascend();
    };
    range("engrRange", engrUnit, engrRangeMin, engrRangeMax);
    range("labelRange", labelUnits, labelRangeMin, labelRangeMax);
    // Written as the engineering value of the step, so that reading it back lands on the same
    // step whatever unit kind the value was last given in.
    child("default", formatFloat(getValueAtStep(0, step)));
    document.setAttribute(document.getChildIndex(), "type", "engr");
    child("displayFormat", displayFormat);
    document.ascend();
}

} // namespace VykResource
