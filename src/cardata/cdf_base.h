#pragma once
// Car data: the section records of a car file (class prefix CDF) and the adjustment
// descriptions that say how one of their numbers may be tuned.
//
// Start from CarData (car_data.h), read by readCarFile, and VykResource::CarDescriptor
// (car_descriptor.h), the shared resource that owns it. Every section record derives from
// CDFBase, which keeps three lists:
//   valueAddresses   the record's adjustable numbers, in the fixed order of its section;
//   targetAddresses  the objects a discrete adjustment drives (a gear);
//   adjustments      the descriptions read for the record, owned, each bound to one entry.
// Addresses point into the record itself and are never copied as they stand: a copy registers
// its own fields in the same order and rebinds copies of the source's adjustments by position
// (copyAdjustments). That shared order is the contract every record keeps.
//
// An absent element leaves the documented default, which must lie within the field's range as a
// written number must: a field the car cannot go without refuses the file, saying it is missing.
// Numbers are read whole in the "C" locale by bounded parsers; a text that is not one number of
// its kind ("5abc", "0x10") refuses the file with the text it holds. Main thread only.

#include "files/xml.h"

#include <string>
#include <vector>

// The description of how one number of the car may be tuned.
class CDFAdjustmentSet {
public:
    // The plain description ("None", one step, ranges (0, 0), step kind, value 0) with an
    // empty display format.
    CDFAdjustmentSet();
    // A number that cannot be tuned: both ranges and the value collapse onto v.
    explicit CDFAdjustmentSet(float v);
    // Reads the `adjustment` child of the document's current element (the number's element).
    explicit CDFAdjustmentSet(VykFile::Xml& document);
    // Copies every field except the bindings, which become null, then snaps onto the step grid.
    CDFAdjustmentSet(const CDFAdjustmentSet& other);
    CDFAdjustmentSet& operator=(const CDFAdjustmentSet& other);
    virtual ~CDFAdjustmentSet() = default;

    // Puts step and value on the step grid (a ranged value becomes the engineering value).
    void snapToStep();
    // The engineering value of a step index, clamped into the range of steps.
    float valueAtStep(int index) const;
    // Clamps a step index to 0..steps-1, the upper bound first (steps 0 gives -1).
    int clampStep(int index) const;

    const std::string& getIdName() const { return idName; }
    const std::string& getEngrUnit() const { return engrUnit; }
    const std::string& getLabelName() const { return labelName; }
    const std::string& getLabelUnits() const { return labelUnits; }
    const std::string& getDisplayFormat() const { return displayFormat; }
    int getSteps() const { return steps; }
    int getValueType() const { return valueType; }
    float getValue() const { return value; }
    int getStep() const { return step; }
    std::pair<float, float> getEngrRange() const { return {engrRangeMin, engrRangeMax}; }
    std::pair<float, float> getLabelRange() const { return {labelRangeMin, labelRangeMax}; }
    bool isDiscrete() const { return type == kDiscrete; }

    static constexpr int kRanged = 0;
    static constexpr int kDiscrete = 1;
    static constexpr int kEngineering = 0;  // valueType: value in engineering units
    static constexpr int kLabel = 1;        // in label units
    static constexpr int kStepIndex = 2;    // a step index

    bool present = false;
    std::string idName = "None";
    std::string displayFormat = "2";
    int type = kRanged;
    int steps = 1;
    float engrRangeMin = 0.0f;
    float engrRangeMax = 0.0f;
    std::string engrUnit;
    std::string labelName;
    float labelRangeMin = 0.0f;
    float labelRangeMax = 0.0f;
    std::string labelUnits;
    int valueType = kStepIndex;
    float value = 0.0f;
    int step = 0;
    std::string discreteData;
    float* boundValue = nullptr;   // the number a ranged description drives
    void* boundTarget = nullptr;   // the gear a discrete description drives

private:
    void copyFields(const CDFAdjustmentSet& other);
    // Step of a value over a range, or -2 when the range is empty or reversed.
    int stepOver(float lo, float hi) const;
};

// Base of every section record.
class CDFBase {
public:
    CDFBase() = default;
    // Starts with three empty lists; the derived copy registers and rebinds.
    CDFBase(const CDFBase& other);
    CDFBase& operator=(const CDFBase&) = delete;
    virtual ~CDFBase();

    // The value rule for one number whose element is the document's current child: either the
    // element's own number or its `adjustment`, whose default becomes the number and which
    // stays bound to it. The number's address is registered already.
    void readValue(VykFile::Xml& document, float& number);

    // Replaces this record's adjustments by copies of the source's, each bound to the entry of
    // this record's lists at the position its original's binding has in the source's.
    void copyAdjustments(const CDFBase& source);
    // Appends a copy of each adjustment, still bound to this record's fields.
    void collectAdjustments(std::vector<CDFAdjustmentSet*>& list) const;
    // A copy of the first adjustment bound to the number, or its fixed-value description.
    CDFAdjustmentSet getAdjustment(const float& number) const;

    int findValue(const float* address) const;
    int findTarget(const void* address) const;

    const std::vector<float*>& getValueAddresses() const { return valueAddresses; }
    const std::vector<void*>& getTargetAddresses() const { return targetAddresses; }
    const std::vector<CDFAdjustmentSet*>& getAdjustments() const { return adjustments; }

protected:
    void registerValues(std::initializer_list<float*> addresses);
    void registerTarget(void* address) { targetAddresses.push_back(address); }
    // Empties the three lists (deleting the adjustments).
    void clearBase();

    std::vector<float*> valueAddresses;
    std::vector<void*> targetAddresses;
    std::vector<CDFAdjustmentSet*> adjustments;

    template <class Record>
    friend void transferRecord(Record& member, const Record& temporary);
};

// Transfer of a nested section read into a temporary: the member becomes a copy of it, with
// its own registrations and rebound adjustments.
template <class Record>
void transferRecord(Record& member, const Record& temporary) {
    if (&member == &temporary)
        return;
    Record copy(temporary);
    member.~Record();
    new (&member) Record(static_cast<const Record&>(copy));
}
