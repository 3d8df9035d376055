// The values each number of a car or tire file may hold. A file holding a number outside them is
// refused when it is loaded, naming the field, rather than raced: a zero tooth count or torque
// fall-off ended the game when the car was built, a ride height or a mass of 1e30 sent the car off
// at thousands of miles an hour before it launched, and a car without mass ran the quarter mile
// in under four seconds.
//
// Where the file's format sets no range, a field is held to what a car can be: masses, inertias,
// tooth counts, lengths, pressures and speeds of the engine positive; fractions within 0..1;
// places in the car within a hundred feet of its centre; and every number (a label range, a
// coefficient the car only scales by) within a million in size. The bounds sit well outside
// anything a race car or its tires carry, so a car author's own car loads.
//
// Fields are found by the end of their path below the file's root element, the first entry that
// matches winning: "rideHeight" holds for "suspension/front/rideHeight" and
// "suspension/rear/rideHeight". A number inside an adjustment ("…/adjustment/engrRange/min") is
// held by the adjustment entries here; the field's own range then holds the value the adjustment
// gives and both ends of its engineering range (cdf_base.cpp), the values a tune can reach.

#include "cardata/cardata_local.h"

#include <array>

namespace VykCarData {

namespace {

struct FieldRule {
    const char* suffix;  // the path's last components
    FieldRange range;
};

constexpr double kAnyNumber = 1.0e6;   // the largest size of any number of the files
constexpr double kInCar = 100.0;       // ft, a place or length in the car from its centre
constexpr double kAroundCar = 1000.0;  // ft, a camera's place
constexpr double kRpm = 30000.0;       // rpm, above any engine's speed
constexpr double kTeeth = 1000.0;      // teeth of a gear

constexpr FieldRange kUnit{0.0, 1.0};
constexpr FieldRange kPlace{-kInCar, kInCar};

// Car file. The numbers inside an adjustment first: its count of steps and its ends.
constexpr FieldRule kCarRules[] = {
    {"adjustment/steps", {0.0, 10000.0}},
    {"adjustment/default", {-kAnyNumber, kAnyNumber}},
    {"adjustment/engrRange/min", {-kAnyNumber, kAnyNumber}},
    {"adjustment/engrRange/max", {-kAnyNumber, kAnyNumber}},
    {"adjustment/labelRange/min", {-kAnyNumber, kAnyNumber}},
    {"adjustment/labelRange/max", {-kAnyNumber, kAnyNumber}},
    // Masses (lb) and inertias (slug ft²).
    // A race car of a few hundred pounds under its engine's torque left the strip at its launch.
    {"massProperties/dryMass", {1000.0, 20000.0}},
    {"massProperties/dryMassMomentOfInertia", {1.0, 100000.0}},
    {"driver/mass", {0.0, 1000.0}},
    {"driver/position", kPlace},
    // Fuel tank: gal, lb/gal, ft; the pump's times (s) and flow fractions.
    // The reader raises these to their floor.
    {"fuelTank/volume", {0.15, 200.0, true}},
    {"fuelTank/length", {0.1, kInCar, true}},
    {"fuelTank/width", {0.1, kInCar, true}},
    // A car starts with fuel, of a fuel's weight: an empty tank or a weightless fuel starved the
    // engine before the finish.
    {"fuelTank/startVolume", {0.1, 200.0}},
    {"fuelTank/density", {5.0, 20.0}},  // lb/gal: race fuels weigh 6 to 10; at 1 the tank ran dry
    {"fuelTank/position", kPlace},
    {"fuelSystem/filterFreq", {0.01, 1000.0}},
    {"fuelSystem/fuelMassOffLevel", kUnit},
    {"fuelSystem/gLimitGain", {0.0, 100.0}},
    // g the fuel system feeds through: below a launch's pull it starves the engine off the line.
    {"gLimits/left", {3.0, 100.0}},
    {"gLimits/right", {3.0, 100.0}},
    {"gLimits/forward", {3.0, 100.0}},
    {"gLimits/aft", {3.0, 100.0}},
    {"gLimits/up", {3.0, 100.0}},
    {"gLimits/down", {3.0, 100.0}},
    {"fuelPump/timer1", {0.0, 100.0}},
    {"fuelPump/timer2", {0.0, 100.0}},
    {"fuelPump/timer3", {0.0, 100.0}},
    {"fuelPump/flow0", {0.01, 2.0}},
    {"fuelPump/flow1", {0.01, 2.0}},
    {"fuelPump/flow2", {0.01, 2.0}},
    {"fuelPump/flow3", {0.01, 2.0}},
    // Steering: deg.
    {"steering/ackermanGain", {-10.0, 10.0}},
    {"steering/limit", {0.0, 90.0}},
    {"dispersion/steeringBaseMag", kUnit},
    // Suspension: ft, lb/ft, lb·s/ft, psi.
    {"suspension/frontWeightFraction", {0.05, 0.95}},
    {"suspension/towHitchLength", {0.0, kInCar}},
    {"suspension/towHitchPoint", kPlace},
    {"wheelieBar/heightAboveGround", {0.0, 10.0}},
    // A wheelie bar stands a few feet behind the rear axle: one 100 ft back held the car's nose up
    // and it never reached the finish.
    {"wheelieBar/positionYB", {-20.0, 20.0}},
    {"rideHeight", {0.01, 5.0}},
    {"trackWidth", {0.5, 20.0}},
    {"axlePosition", kPlace},
    // psi: a tire at 1 psi, a sixtieth of its reference, folded under the car and rolled it over.
    // The front tires are narrow and run at 30 to 60 psi: a pro stock car's right front at 5 psi
    // (the floor of the rear slicks, which run at 5 to 10) pulled the car round and overturned it
    // at 13 mph.
    {"front/leftWheel/coldPressure", {15.0, 200.0}},
    {"front/rightWheel/coldPressure", {15.0, 200.0}},
    {"coldPressure", {5.0, 200.0}},
    // A corner's spring holds up its share of the car within the wheel's travel: at 1 lb/ft a
    // pro-stock truck's rear sank to its stops and the truck rolled over as it left, at 100 its
    // front did as it ran. What a spring must hold is the car's weight on it, which this floor
    // cannot see: a truck on rear springs of 1000 lb/ft still does not reach the finish.
    {"springStiffness", {1000.0, kAnyNumber}},
    {"compressionDamping", {0.0, 100000.0}},
    {"extensionDamping", {0.0, 100000.0}},
    {"Wheel/compressionLimit", {-5.0, -0.05}},  // a wheel with no travel at all bounced the car off the strip
    {"Wheel/extensionLimit", {0.0, 5.0}},
    {"Wheel/cS", {0.0, 1.0}},
    {"Wheel/cKS", {0.0, 10000.0}},
    // Aerodynamics: non-dimensional coefficients, ft², ft, deg, s.
    // At a lift coefficient of -10 a funny car and a pro-stock car rose off their wheels and rolled
    // onto their roofs.
    {"coefficientOfLift", {-1.0, 10.0}},
    {"coefficientOfDrag", {0.0, 10.0}},
    {"referenceArea/span", {0.0, kInCar}},
    {"referenceArea/chord", {0.0, kInCar}},
    {"referenceArea", {0.0, 1000.0}},
    // A wing or air dam working at a fraction of its size: a dragster whose device worked not at
    // all blew over at 300 mph and slid on down the strip on its back.
    {"efficiency", {0.5, 1.0}},
    {"angleOfAttack", {-90.0, 90.0}},
    {"deployDelay", {0.0, 100.0}},
    {"deployDur", {0.01, 100.0}},
    {"forceApplicationPosition", kPlace},
    // Engine: rpm, lb·ft, slug ft².
    {"engine/specificFuelConsumption", {0.0, 10.0}},
    {"engine/rotaryInertia", {0.01, 100.0}},
    {"engine/revLimiter", {500.0, kRpm}},
    {"engine/secondaryRevLimiter", {500.0, kRpm}},
    {"engine/shiftLight", {0.0, kRpm}},
    {"engine/stall", {500.0, kRpm}},  // a nitro car's clutch stalled to 0 rpm ran 70 % slower
    {"engine/throttleStop", kUnit},
    // The blower's overdrive (%), the static spark advance (deg) and the compression ratio move
    // the engine's power about their basis; at 0 or below the engine takes its no-setting power,
    // some 70 %, and a pro-stock truck on it never reached the finish.
    {"blowerOverdrive/value", {1.0, 100.0}},
    {"staticIgnitionTiming/value", {1.0, 90.0}},
    {"compressionRatio/value", {1.0, 30.0}},
    {"ignition/starterTorque", {0.0, 10000.0}},
    {"torqueModel/maximumTorque", {1.0, 20000.0}},
    // An engine peaking at 100 rpm gave no torque at any speed a car runs at: it never finished.
    {"torqueModel/maximumTorqueRPM", {1000.0, kRpm}},
    {"torqueModel/idle", {100.0, kRpm}},
    {"torqueModel/deltaRPM10", {1.0, kRpm}},
    {"friction/zeroRPM", {1.0, 10000.0}},
    {"friction/motoring", {0.0, 10000.0}},
    // Clutch: lb·ft, s, fractions.
    {"clutch/torquePreload", {0.0, 100000.0}},
    {"clutch/torqueWeightsPrimary", {0.0005, 1.0}},  // a clutch without weights slipped the whole run
    {"clutch/torqueWeightsSecondary", kUnit},
    {"clutch/timer1", {0.0, 100.0}},
    {"clutch/timer2", {0.0, 100.0}},
    {"clutch/timer3", {0.0, 100.0}},
    {"clutch/fraction1", kUnit},
    {"clutch/fraction2", kUnit},
    {"clutch/fraction3", kUnit},
    {"clutch/maxWindageTorque", {0.0, 10000.0}},
    {"clutch/reverseWindageMultiplier", {0.0, 100.0}},
    {"clutch/thermalC0", {0.0, 100.0}},
    {"clutch/thermalDt", {0.01, 1000.0}},  // divides the clutch's heat
    {"clutch/thermalFilterFreqHz", {0.0, 1000.0}},
    // Drive line: slug ft², teeth, ratios.
    {"transmission/rotaryInertia", {0.001, 100.0}},
    {"driveShaft/rotaryInertia", {0.001, 100.0}},
    {"differential/gearRatioOverride", {0.5, 20.0}},
    {"differential/pinionTeeth", {1.0, kTeeth}},
    {"differential/ringTeeth", {1.0, kTeeth}},
    {"differential/torqueLossCoefficients", kUnit},
    {"teeth", {1.0, kTeeth}},
    // Brakes: lb·ft.
    {"brake/maximumTorque", {0.0, 100000.0}},
    {"brake/frontBrakeBias", kUnit},
    // Display and collision: cameras (ft, deg), the drawn tires (ft, rad), the body's corners.
    {"fov", {1.0, 179.0}},
    {"tireSet/LFTire/translation", kPlace},
    {"tireSet/RFTire/translation", kPlace},
    {"tireSet/LRTire/translation", kPlace},
    {"tireSet/RRTire/translation", kPlace},
    {"rotation", {-360.0, 360.0}},
    {"position", {-kAroundCar, kAroundCar}},
    {"rightFront", kPlace},
    {"leftFront", kPlace},
    {"rightRear", kPlace},
    {"leftRear", kPlace},
    {"timingBox/center", kPlace},
    {"timingBox/extent", {0.01, kInCar}},
    {"timingBox/minGroundClearance", {0.0, 10.0}},
};

// Tire file: lb/ft, lb·s/ft, ft, slug ft², slug; mm, %, in; the force model's coefficients and
// scales (a scale divides, so none may be 0); psi, °F; the thermal model's values.
constexpr FieldRule kTireRules[] = {
    {"thermalSpec/specificHeat", {0.001, 100.0}},
    {"thermalSpec/mass", {0.001, 1000.0}},
    {"thermalSpec/convectionCoef", {0.0, 1000.0}},
    {"thermalSpec/convectionCoef200", {0.0, 1000.0}},
    {"thermalSpec/convectionArea", {0.001, 1000.0}},
    {"stiffness", {1.0, kAnyNumber}},
    // Far past critical (some 250 lb·s/ft on a drag slick): a tire at 100000 set its wheel
    // shaking at a thousand feet a second within the first ticks.
    {"damping", {0.0, 10000.0}},
    {"compressionLimit", {0.01, 5.0}},
    {"rotaryInertia", {0.01, 1000.0}},
    // A wheel and tire of 320 lb, past any drag slick's: at 1000 slug the tires outweighed the
    // car they carried, which then had no sprung mass and was never built.
    {"mass", {0.01, 10.0}},
    {"size/width", {1.0, 2000.0}},
    {"size/sidewallPercentage", {1.0, 500.0}},
    {"size/rimDiameter", {1.0, 100.0}},
    {"mu0Star_X_Accel", {0.01, 10.0}},
    {"mu0Star_X_Braking", {0.01, 10.0}},
    {"mu0Star_Y", {0.01, 10.0}},
    // Degrees: the force model divides by the peak slip angle in radians and refuses one below
    // 1e-4 rad (0.006 deg), so that a tire at 0.001 deg was built into no car; a tire peaks at
    // degrees of slip, never at a tenth of one.
    {"alpha0Star", {0.1, 90.0}},
    {"sigma0Star", {0.001, 10.0}},
    {"fAlpha", {0.01, kAnyNumber}},
    {"fSigma", {0.01, kAnyNumber}},
    {"fMuX", {0.01, kAnyNumber}},
    {"fMuY", {0.01, kAnyNumber}},
    {"cX0", {0.01, 100.0}},
    {"cY0", {0.01, 100.0}},
    {"cX1", {0.01, 100.0}},
    {"cY1", {0.01, 100.0}},
    {"gammaMu", {0.01, kAnyNumber}},
    {"gammaAlpha", {0.01, kAnyNumber}},
    {"forceModel/cS", {0.0, 100.0}},
    {"deltaPoMu", {0.01, kAnyNumber}},
    {"deltaPoAlpha", {0.01, kAnyNumber}},
    {"deltaToMuPlus", {0.01, kAnyNumber}},
    {"deltaToMuMinus", {0.01, kAnyNumber}},
    {"referencePressure", {1.0, 1000.0}},
    {"referenceTemp", {-500.0, 2000.0}},
    {"alphaMax", {0.001, 100.0}},
    {"alphaScale", {0.1, 100.0}},  // deg, divided by in radians as the peak slip angle is
    {"sigmaMax", {0.001, 100.0}},
    {"sigmaScale", {0.001, 100.0}},
    {"muXmin", {0.0, 10.0}},
    {"muYmin", {0.0, 10.0}},
    {"burnoutWaterFrictionReduction", kUnit},
};

bool endsWithComponents(std::string_view path, std::string_view suffix) {
    if (path.size() < suffix.size() || path.substr(path.size() - suffix.size()) != suffix)
        return false;
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/' ||
           // "Wheel/…" stands for "leftWheel/…" and "rightWheel/…".
           (suffix.front() == 'W' && path[path.size() - suffix.size() - 1] != '/');
}

template <std::size_t N>
const FieldRange* findRule(const FieldRule (&rules)[N], std::string_view path) {
    for (const FieldRule& rule : rules)
        if (endsWithComponents(path, rule.suffix))
            return &rule.range;
    return nullptr;
}

} // namespace

FieldRange fieldRangeOf(std::string_view root, std::string_view path) {
    constexpr FieldRange kAny{-kAnyNumber, kAnyNumber};
    const FieldRange* range = root == "tireFile" ? findRule(kTireRules, path) : findRule(kCarRules, path);
    return range != nullptr ? *range : kAny;
}

} // namespace VykCarData
