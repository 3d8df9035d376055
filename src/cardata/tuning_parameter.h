#pragma once
// One named, bounded, stepped tuning quantity of a car (a clutch time, a gear ratio, a wing
// angle). It has a number of steps over an engineering range (the simulation's units) and a
// label range (the player's units), or a list of discrete values with a label each.
//
// The step rule: setStep stores any index as given; setStepClamped and every setter that takes
// a value clamp to 0..steps-1 (the upper bound first, so steps 0 gives -1); every query is safe
// for any step (an index beyond a discrete list answers 0 or the empty text).

#include "files/xml.h"

#include <string>
#include <vector>

namespace VykResource {

class TuningParameter {
public:
    static constexpr int kEngineering = 0;  // valueType "engr"
    static constexpr int kLabel = 1;        // "label"
    static constexpr int kStepIndex = 2;    // "step"

    TuningParameter() = default;
    // Stores every argument as given; no clamping or snapping.
    TuningParameter(std::string name, std::string displayName, int step, int steps, float engrRangeMin,
                    float engrRangeMax, std::string engrUnit, float labelRangeMin, float labelRangeMax,
                    std::string labelUnits, int valueType, float value, std::string displayFormat);
    // Copies every field; value becomes the source's engineering value at its step, and the
    // copy is discrete exactly when it has at least one label.
    TuningParameter(const TuningParameter& other);
    TuningParameter& operator=(const TuningParameter& other);
    virtual ~TuningParameter() = default;

    // Stores the arguments, clears the discrete flag, clamps the step, snaps continuously.
    void init(std::string name, std::string displayName, int step, int steps, float engrRangeMin,
              float engrRangeMax, std::string engrUnit, float labelRangeMin, float labelRangeMax,
              std::string labelUnits, int valueType, float value, std::string displayFormat);

    std::string getName() const { return name; }
    std::string getDisplayName() const { return displayName; }
    std::string getEngrUnit() const { return engrUnit; }
    std::string getFourthText() const { return labelUnits; }
    std::string getDisplayFormat() const { return displayFormat; }
    // The names the AI and logger code use for the same texts.
    std::string getEngineeringUnit() const { return getEngrUnit(); }
    std::string getLabelUnit() const { return getFourthText(); }

    int getStep() const { return step; }
    int getSteps() const { return steps; }
    int getValueType() const { return valueType; }
    float getRawValue() const { return value; }
    bool getIsDiscrete() const { return isDiscrete; }
    float getEngrRangeMin() const { return engrRangeMin; }
    float getEngrRangeMax() const { return engrRangeMax; }
    float getLabelRangeMin() const { return labelRangeMin; }
    float getLabelRangeMax() const { return labelRangeMax; }
    std::size_t getDiscreteCount() const { return discreteValues.size(); }

    void setStep(int index) { step = index; }
    void setStepClamped(int index);
    int clampStep(int index) const;

    // units 0: engineering range, any other: label range; a discrete list wins over both.
    float getValueAtStep(int units, int index) const;
    float getValue() const { return getValueAtStep(0, step); }
    float getLabelValue() const { return getValueAtStep(1, step); }
    float getLabelValueAtStep(int index) const { return getValueAtStep(1, index); }
    float getDiscreteValue(int index) const;
    std::string getDiscreteLabel(int index) const;
    void addDiscreteValue(float v);
    void addDiscreteLabel(const std::string& text);

    void setValueInEngineeringUnits(float v);
    void setValueInLabelUnits(float v);
    // Moves step to the step nearest to value (discrete list or continuous scale).
    void snapToStep();
    void moveToNearestStep() { snapToStep(); }

    // Reads the next `tp` child of the document's current element; false when there is none or
    // it lacks `name` or `step`.
    bool readXml(VykFile::Xml& document);
    // Inserts a `tp` element after the document's current element and makes it current. The
    // value is written in engineering units ("engr") as the engineering value of the step, so
    // a written parameter reads back at the same step.
    void writeXml(VykFile::Xml& document) const;

    // Spaces, tabs and line ends trimmed at both ends, the inner ones made single spaces.
    static std::string normaliseText(const std::string& text);

private:
    void snapContinuous();
    void snapDiscrete();
    void copyFrom(const TuningParameter& other);

    std::string name;
    std::string displayName;
    int step = 0;
    int steps = 0;
    float engrRangeMin = 0.0f;
    float engrRangeMax = 1.0f;
    std::string engrUnit;
    float labelRangeMin = 0.0f;
    float labelRangeMax = 1.0f;
    std::string labelUnits;
    int valueType = kStepIndex;
    float value = 0.0f;
    std::string displayFormat = "2";
    std::vector<float> discreteValues;
    bool isDiscrete = false;
    std::vector<std::string> discreteLabels;
};

} // namespace VykResource
