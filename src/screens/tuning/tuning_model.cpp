/*
 * Reads and writes parameters of the tune passed in and keeps no state of its own. Values are
 * compared and summed in engineering units, while the tune stores steps, so a written value can
 * come back slightly different after snapping. The two timing functions look up their four
 * parameters through findTiming before they write anything.
 */
#include "screens/tuning/tuning_model.h"

#include "cardata/tuning_descriptor.h"
#include "screens/tuning/tuning_layout.h"

#include <cmath>

namespace VykVORNX::TuningModel {

namespace {

float engineering(const VykResource::TuningParameter& parameter) {
    return parameter.getValueAtStep(0, parameter.getStep());
}

struct Timing {
    VykResource::TuningParameter* total = nullptr;
    VykResource::TuningParameter* parts[3] = {nullptr, nullptr, nullptr};
};

bool findTiming(VykResource::TuningDescriptor& tune, const std::string& total, const std::string& prefix, Timing& timing) {
    timing.total = tune.getParameter(total);
    for (int i = 0; i < 3; ++i) timing.parts[i] = tune.getParameter(prefix + std::to_string(i + 1));
    return timing.total != nullptr && timing.parts[0] != nullptr && timing.parts[1] != nullptr &&
           timing.parts[2] != nullptr;
}

float partsSum(const Timing& timing) {
    return engineering(*timing.parts[0]) + engineering(*timing.parts[1]) + engineering(*timing.parts[2]);
}

} // namespace

int sliderPosition(const VykResource::TuningParameter& parameter) {
    return parameter.getSteps() - 1 - parameter.getStep();
}

int positionFromSlider(float upper, float value) {
    // Converting a NaN or infinite float to int is undefined behaviour, so such input gives
    // position 0. Otherwise upper 20 and value 15.6 give 20 - 15 = 5.
    if (!std::isfinite(upper) || !std::isfinite(value)) return 0;
    return static_cast<int>(std::trunc(upper)) - static_cast<int>(std::trunc(value));
}

float overallFirstGearRatio(const VykResource::TuningDescriptor& tune) {
    const VykResource::TuningParameter* head = tune.getParameter(kHeadGear);
    const VykResource::TuningParameter* first = tune.getParameter(kFirstGear);
    const VykResource::TuningParameter* final = tune.getParameter(kFinalDrive);
    // The 0 serves as a signal that there is no ratio. With final drive 4.5, first gear 2.0 and
    // head 1.2 the result is 10.8.
    if (head == nullptr || first == nullptr || final == nullptr) return 0.0f;
    return engineering(*final) * engineering(*first) * engineering(*head);
}

void applySliderStep(VykResource::TuningDescriptor& tune, const TuningLayout& layout, int slider, int s) {
    const std::string& p1 = layout.getParameter1(slider);
    const std::string& p2 = layout.getParameter2(slider);
    VykResource::TuningParameter* first = tune.getParameter(kFirstGear);
    for (const std::string* name : {&p1, &p2}) {
        if (name->empty()) continue;
        VykResource::TuningParameter* parameter = tune.getParameter(*name);
        if (parameter == nullptr) continue;
        // This slider's value is the step itself, so the inverted position is turned back: with 20
        // first-gear steps, value 7 arrives as 19 - 7 = 12 and becomes 19 - 12 = 7. The result
        // stays in s, so the first gear below takes the same 7.
        if (*name == kOverallRatio && first != nullptr) s = first->getSteps() - 1 - s;
        parameter->setStepClamped(s);
    }
    if (p1 == kOverallRatio && first != nullptr) first->setStepClamped(s);
}

bool updateTimingTotal(VykResource::TuningDescriptor& tune, const std::string& total, const std::string& prefix) {
    Timing timing;
    if (!findTiming(tune, total, prefix, timing)) return false;
    timing.total->setValueInEngineeringUnits(partsSum(timing));
    return true;
}

bool distributeTiming(VykResource::TuningDescriptor& tune, const std::string& total, const std::string& prefix) {
    Timing timing;
    if (!findTiming(tune, total, prefix, timing)) return false;
    const float wanted = engineering(*timing.total);
    const float sum = partsSum(timing);
    if (sum == 0.0f || !std::isfinite(sum)) {
        for (VykResource::TuningParameter* part : timing.parts) part->setValueInEngineeringUnits(wanted / 3.0f);
    } else {
        // One factor for the three parts keeps their proportions: a total of 6 over parts 1, 1 and
        // 2 gives k = 1.5 and parts 1.5, 1.5 and 3 before snapping.
        const float k = wanted / sum;
        for (VykResource::TuningParameter* part : timing.parts) part->setValueInEngineeringUnits(engineering(*part) * k);
    }
    // Snapping can move the sum away from the wanted total. With parts in steps of 0.1, a total of
    // 1.0 split in thirds gives three times 0.3, so the total is set to 0.9.
    timing.total->setValueInEngineeringUnits(partsSum(timing));
    return true;
}

} // namespace VykVORNX::TuningModel
