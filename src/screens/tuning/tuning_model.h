#pragma once
// The tuning pages' arithmetic on the working tune, apart from any screen: how a slider shows
// and moves a parameter, the overall first-gear ratio, and the two timing totals ("clutchTiming",
// "powerTiming") kept consistent with their three parts.
//
// Regular sliders are inverted: step 0 sits at the slider's upper bound (steps - 1) and the
// last step at 0. The overall-ratio slider ("firstGearOverallRatio") shows the first gear's step
// itself. Steps taken from a slider are clamped to the parameter's 0..steps-1.

#include <string>

namespace VykResource {
class TuningDescriptor;
class TuningParameter;
} // namespace VykResource

namespace VykVORNX {

class TuningLayout;

namespace TuningModel {

inline constexpr const char* kOverallRatio = "firstGearOverallRatio";
inline constexpr const char* kFirstGear = "firstGearRatio";
inline constexpr const char* kHeadGear = "headGearRatio";
inline constexpr const char* kFinalDrive = "finalDriveRatio";

// The slider position of a regular parameter: steps - 1 - step.
int sliderPosition(const VykResource::TuningParameter& parameter);
// The position a slider reports: its upper bound less its value, each truncated toward zero.
int positionFromSlider(float upper, float value);
// head x first x final at their current steps (engineering units); 0 when one is missing.
float overallFirstGearRatio(const VykResource::TuningDescriptor& tune);

// Gives slider n's PARAMETER1 and PARAMETER2 the step s (for the overall-ratio slider the first
// gear's step converted from the inverted position), clamped to each parameter's range; for
// the overall-ratio slider "firstGearRatio" takes the step as well. Names the tune lacks change
// nothing.
void applySliderStep(VykResource::TuningDescriptor& tune, const TuningLayout& layout, int slider, int s);

// Sets total (by engineering value, moved to its nearest step) to the sum of the three parts
// prefix1..prefix3; false, with nothing changed, when one of the four is missing.
bool updateTimingTotal(VykResource::TuningDescriptor& tune, const std::string& total, const std::string& prefix);
// Rescales the three parts so they add up to the total, then sets the total to the sum of the
// snapped parts. A sum of parts that is zero or not finite would divide by zero: each part
// then takes a third of the total. False when one of the four is missing.
bool distributeTiming(VykResource::TuningDescriptor& tune, const std::string& total, const std::string& prefix);

} // namespace TuningModel
} // namespace VykVORNX
