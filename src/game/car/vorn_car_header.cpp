// The logger run header: the name/value pairs every telemetry file of the car carries to the
// chart viewer. The names are the viewer's vocabulary and fixed; numbers are printed as a
// default text stream prints them (six significant digits).
#include "cardata/car_descriptor.h"
#include "cardata/tuning_descriptor.h"
#include "dynamics/core/environmental_conditions.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/time_slip.h"
#include "platform/clock/local_time.h"
#include "telemetry/data_logger.h"
#include "track/track.h"

#include <sstream>

namespace VykVORNX {

namespace {

template <class T>
std::string text(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// (int)(x + 0.499)
std::string whole(float x) { return text(static_cast<int>(x + 0.499f)); }

// The whole number is multiplied by the float constant, not divided by k: 1234.565 prints
// 1234.57 this way.
std::string rounded(double x, int k) {
    // Only 1000, 100 and 10 are meant for k, as anything else gets the factor for 10.
    const float c = k == 1000 ? 0.001f : (k == 100 ? 0.01f : 0.1f);
    // Adding 0.5 before the cast rounds a positive value to the nearest step: 3.14159 with k 1000
    // becomes 3142.09, then 3142, and prints 3.142. Trailing zeros are not printed, so 2.50 comes
    // out as 2.5.
    const float value = static_cast<float>(static_cast<int>(x * k + 0.5)) * c;
    return text(value);
}

// The marker for a missing time is tested before the clamp, so such a time prints as a word and
// not as a number. A real time below zero, say -0.012, prints 0.
std::string timeText(float value) {
    if (value == INVALID_TIME)
        return "none";
    return text(value < 0.0f ? 0.0f : value);
}

// Reads the car's current tuning choices. A missing descriptor and a missing parameter look the
// same to callers, because find returns null for both. The descriptor is borrowed and must outlive
// this object.
struct Tuning {
    const VykResource::TuningDescriptor* descriptor;
    const VykResource::TuningParameter* find(const char* name) const {
        return descriptor != nullptr ? descriptor->getParameter(name) : nullptr;
    }
    // Takes the value at the parameter's current step on the label scale. The engineering scale
    // below gives another reading of the same step, which the gear arithmetic uses.
    float label(const char* name, float fallback = 0.0f) const {
        const auto* p = find(name);
        return p != nullptr ? p->getValueAtStep(VykResource::TuningParameter::kLabel, p->getStep()) : fallback;
    }
    float engineering(const char* name, float fallback) const {
        const auto* p = find(name);
        return p != nullptr ? p->getValueAtStep(VykResource::TuningParameter::kEngineering, p->getStep()) : fallback;
    }
    std::string teeth(const char* name) const {
        const auto* p = find(name);
        return p != nullptr ? p->getDiscreteLabel(p->getStep()) : std::string();
    }
};

// Writes one tag per parameter under the parameter's own name. The descriptor is used here without
// a null test, so the caller must have checked it.
void writeNitroTuning(VykTelemetry::DataLogger& logger, const Tuning& tuning, float wheelbase) {
    bool wingWritten = false, weightWritten = false, barWritten = false;
    for (const std::string& name : tuning.descriptor->getNames()) {
        const auto* parameter = tuning.find(name.c_str());
        if (parameter == nullptr)
            continue;
        float v = parameter->getValueAtStep(VykResource::TuningParameter::kLabel, parameter->getStep());
        // The tuning holds each stage as a duration, while the tags carry the time since the
        // start. Durations of 0.5, 0.8 and 1.0 give 0.5, 1.3 and 2.3, and the matching Timing tag
        // is the full sum, 2.3. The sums read the parameters again through label, so they do not
        // depend on the order of the names, and a missing earlier stage counts as 0.
        if (name == "clutchTime2")
            v += tuning.label("clutchTime1");
        else if (name == "clutchTime3")
            v += tuning.label("clutchTime1") + tuning.label("clutchTime2");
        else if (name == "powerTime2")
            v += tuning.label("powerTime1");
        else if (name == "powerTime3")
            v += tuning.label("powerTime1") + tuning.label("powerTime2");
        else if (name == "powerTiming")
            v = tuning.find("powerTime3") != nullptr ? tuning.label("powerTime3") + tuning.label("powerTime1") + tuning.label("powerTime2") : 0.0f;
        else if (name == "clutchTiming")
            v = tuning.find("clutchTime3") != nullptr ? tuning.label("clutchTime3") + tuning.label("clutchTime1") + tuning.label("clutchTime2") : 0.0f;
        std::string value;
        if (name == "rearWingAngleOfAttack" && wheelbase > 20.0f) {
            value = rounded(v, 1000);
            wingWritten = true;
        } else if (name == "frontWeight") {
            // Front weight keeps one decimal and the wheelie bar height two; the other values keep
            // three.
            value = rounded(v, 10);
            weightWritten = true;
        } else if (name == "wheelieBarHeight") {
            value = rounded(v, 100);
            barWritten = true;
        } else {
            value = rounded(v, 1000);
        }
        logger.addTag(name, value);
    }
    if (!wingWritten)
        logger.addTag("rearWingAngleOfAttack", "N/A");
    // The name still reaches the viewer when the tuning has no such parameter. The flag keeps this
    // text from being added beside a real value.
    if (!weightWritten)
        logger.addTag("frontWeight", "N/A");
    if (!barWritten)
        logger.addTag("wheelieBarHeight", "N/A");
    // These points are constants and do not come from the tuning; they are added after the
    // parameters on each call.
    logger.addTag("clutchTime0", "0.0");
    logger.addTag("clutchValue0", "0.0");
    logger.addTag("clutchValue3", "100");
    logger.addTag("powerTime0", "0.0");
    logger.addTag("powerValue3", "100");
}

// A gear's ratio tag is its own ratio times the head gear, and its overall ratio also includes the
// final drive. With a final drive of 4, a head gear of 1.2 and a first gear of 2, the tags read
// 2.4 and 9.6. The final drive and head gear fall back to 1, which leaves the products unchanged.
void writeGearTrain(VykTelemetry::DataLogger& logger, const Tuning& tuning) {
    const double f = tuning.engineering("finalDriveRatio", 1.0f);
    const double s = tuning.engineering("headGearRatio", 1.0f);
    const double v = tuning.engineering("firstGearRatio", 0.0f);
    if (tuning.find("headGearRatio") != nullptr) {
        logger.addTag("Head_Gear_Teeth", tuning.teeth("headGearRatio"));
        logger.addTag("Head_Gear_Ratio", rounded(s, 1000));
    }
    if (tuning.find("firstGearRatio") != nullptr) {
        logger.addTag("First_Gear_Ratio", rounded(v * s, 1000));
        logger.addTag("First_Gear_Teeth", tuning.teeth("firstGearRatio"));
        logger.addTag("First_Gear_Overall_Ratio", rounded(f * v * s, 1000));
    }
    const struct {
        const char* parameter;
        const char* gear;
    } gears[] = {{"secondGearRatio", "Second"}, {"thirdGearRatio", "Third"}, {"fourthGearRatio", "Fourth"}};
    // A gear the car lacks gets no tags at all, not a placeholder.
    for (const auto& g : gears) {
        if (tuning.find(g.parameter) == nullptr)
            continue;
        const double x = tuning.engineering(g.parameter, 0.0f);
        logger.addTag(std::string(g.gear) + "_Gear_Ratio", rounded(x * s, 1000));
        logger.addTag(std::string(g.gear) + "_Gear_Teeth", tuning.teeth(g.parameter));
        logger.addTag(std::string(g.gear) + "_Gear_Overall_Ratio", rounded(f * x * s, 1000));
    }
    // Fifth is direct drive, so its overall ratio is the final drive alone, without the head gear.
    // It is not rounded to three decimals: 4.56789 stays as it is here, while
    // Tune_Final_Drive_Ratio prints 4.568.
    logger.addTag("Fifth_Gear_Ratio", "1");
    logger.addTag("Fifth_Gear_Teeth", "Direct");
    logger.addTag("Fifth_Gear_Overall_Ratio", text(static_cast<float>(f)));
    if (tuning.find("clutchPreload") != nullptr)
        logger.addTag("Tune_Clutch_Preload", rounded(tuning.label("clutchPreload"), 1000));
    // The two ratio tags depend on the clutch weights parameter as well, not on the gears. Without
    // a first gear parameter v is 0, and Tune_First_Gear_Ratio prints 0.
    if (tuning.find("clutchPrimaryWeights") != nullptr) {
        logger.addTag("Tune_Clutch_Weight", rounded(tuning.label("clutchPrimaryWeights"), 1000));
        logger.addTag("Tune_First_Gear_Ratio", rounded(f * v * s, 1000));
        logger.addTag("Tune_Final_Drive_Ratio", rounded(f, 1000));
    }
    const struct {
        const char* parameter;
        const char* tag;
    } tunes[] = {{"wheelieBarHeight", "Tune_Wheelie_Bar_Height"},
                 {"percentAntiSquat", "Tune_Percent_Anti_Squat"},
                 {"stagingRevLimit", "Tune_Staging_Rev_Limit"},
                 {"shiftLightRPM", "Tune_Shift_Light_Rpm"}};
    for (const auto& t : tunes)
        if (tuning.find(t.parameter) != nullptr)
            logger.addTag(t.tag, rounded(tuning.label(t.parameter), 1000));
}

} // namespace

void VORNCar::writeLoggerRunHeader(VykTelemetry::DataLogger* logger) {
    if (logger == nullptr)
        return;
    // 1. Identity and date.
    VykVORNX::Track* track = VykVORNX::Track::getInstancePtr();
    logger->addTag("Track_Name", track != nullptr ? track->getName() : std::string("Unknown"));
    // Null when no competitor drives this car. The result is used again below for the chart name
    // and the time slip.
    Competitor* competitor = Competitor::findByCar(this);
    logger->addTag("Driver", competitor != nullptr && !competitor->getName().empty() ? competitor->getName() : std::string("Empty"));
    logger->addTag("Veh_Type", _carDescriptorPtr != nullptr ? _carDescriptorPtr->getName() : std::string("Unknown"));
    std::string now = VykPlatform::localTimeText();
    // The slices need fixed places: day and month in characters 0 to 9, the clock in 11 to 18, the
    // year in 20 to 23. Padding to 24 makes a short text give blanks, where substr would throw if
    // its start lay past the end.
    now.resize(24, ' ');
    logger->addTag("Date", now.substr(0, 10) + "," + now.substr(20, 4));
    logger->addTag("Time", now.substr(11, 8));

    // 2. Weather.
    if (VykTrack::EnvironmentalConditions* weather = VykTrack::EnvironmentalConditions::getSingletonPtr()) {
        // Celsius to Fahrenheit, then to a whole number: 20 becomes 68. Humidity is a fraction, so
        // 0.45 prints 45.
        logger->addTag("Weather_Air_Temp", whole(weather->air.temperature * 1.8f + 32.0f));
        logger->addTag("Weather_Humidity", whole(weather->air.humidity * 100.0f));
        // Metres to feet: 500 becomes 1640.42 and prints 1640.
        const float altitude = weather->air.correctedAltitude * 3.28084f;
        logger->addTag("Weather_Corr_alt", whole(altitude));
        // The weather keeps one track temperature, for either lane.
        logger->addTag("Weather_Track_Temp", whole(weather->trackTemperature));
        logger->addTag("Lane", _rightLane ? "1" : "0");
        logger->addTag("Weather_Surface", "***NYI***");
    } else {
        for (const char* name : {"Weather_Air_Temp", "Weather_Humidity", "Weather_Corr_alt", "Weather_Track_Temp", "Weather_Surface"})
            logger->addTag(name, "N/A");
    }

    // 3. Chart name.
    if (competitor != nullptr)
        logger->addTag("$ChartName", competitor->getSpareText());

    // 4. Time slip.
    const TimeSlip* slip = competitor != nullptr ? competitor->getCurrentTimeSlip() : _timeSlip.get();
    // A competitor's current slip takes the place of the car's own. If the competitor has none
    // yet, the placeholders are written even when the car holds a slip.
    if (slip != nullptr) {
        // One variable serves all the getters; each result is turned into text before the next
        // call, so two times cannot mix.
        float v = 0.0f;
        logger->addTag("Time_RT", timeText(*slip->getReactionTime(v)));
        logger->addTag("Time_60", timeText(*slip->getTime60(v)));
        logger->addTag("Time_330", timeText(*slip->getTime330(v)));
        logger->addTag("Time_660", timeText(*slip->getTime660(v)));
        logger->addTag("Time_1000", timeText(*slip->getTime1000(v)));
        logger->addTag("Time_ET", timeText(*slip->getElapsedTime(v)));
        logger->addTag("Time_MPH", timeText(*slip->getSpeed(v)));
        // The round index counts from 0 and the tag from 1, which leaves 0 free to mean that there
        // is no slip.
        logger->addTag("RaceSequence", text(slip->roundIndex + 1));
    } else {
        for (const char* name : {"Time_RT", "Time_60", "Time_330", "Time_660", "Time_1000", "Time_1260", "Time_ET", "Time_MPH",
                                 "dTime_330", "dTime_660", "dTime_1000", "dTime_ET"})
            logger->addTag(name, "N/A");
        logger->addTag("Lane", "0");
        logger->addTag("RaceSequence", "0");
    }

    // 5. Wheelbase.
    logger->addTag("WheelBase", text(getWheelbase()));

    // 6. Tuning.
    if (CarInterfaceValues::getLoggerFlag() && _tuningPtr != nullptr) {
        // The test above has ruled out a null descriptor, which writeNitroTuning relies on. The
        // pointer is only borrowed for this block.
        const Tuning tuning{_tuningPtr.get()};
        if (_isNitroCar)
            writeNitroTuning(*logger, tuning, getWheelbase());
        else
            writeGearTrain(*logger, tuning);
    }

    // 7. Default chart channels and their colours.
    if (autoChannelSelection()) {
        // The channel is part of the tag's name and the colour is its value. Engine speed is red
        // in both sets, but the other shared channels change colour between them, and Gear is
        // switched on only for cars that are not nitro.
        if (_isNitroCar) {
            logger->addTag("_AutoOn(EngineRPM)", "RGB(255,0,0)");
            logger->addTag("_AutoOn(DriveRPM)", "RGB(255,200,0)");
            logger->addTag("_AutoOn(LongG)", "RGB(0,125,255)");
            logger->addTag("_AutoOn(Speed)", "RGB(125,255,125)");
        } else {
            logger->addTag("_AutoOn(EngineRPM)", "RGB(255,0,0)");
            logger->addTag("_AutoOn(DriveRPM)", "RGB(0,255,0)");
            logger->addTag("_AutoOn(LongG)", "RGB(0,0,255)");
            logger->addTag("_AutoOn(Speed)", "RGB(255,200,0)");
            logger->addTag("_AutoOn(Gear)", "RGB(200,255,0)");
        }
    }

    // 8. The damage report.
    std::ostringstream report;
    // The report is gathered in a stream first, so that all of it goes into one tag. The two bytes
    // passed are form feed and line feed, not the usual carriage return and line feed.
    writeEngineDamageReport(report, false, std::string("\x0c\x0a", 2));
    logger->addTag("Comments", report.str());
}

} // namespace VykVORNX
