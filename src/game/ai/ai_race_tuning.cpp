/*
 * Predicts a run's elapsed time and speed, and builds a car's tune, from the day's weather, the
 * race class and the quality of the crew chief. Both paths start from the same track and air
 * deviations: a prediction feeds them to per-class fits and adds random losses, while a tune
 * writes a base set-up, shifts it in whole parameter steps and then applies the chief's detune or
 * mistake. The weather and random-number singletons must exist before either path runs. Tuning
 * keeps its weather factors and gear tables in the object, so calls on the shared instance
 * overwrite each other's factors.
 */
#include "game/ai/ai_race_tuning.h"

#include "platform/fs/regular_file.h"

#include "cardata/tuning_descriptor.h"
#include "core/error.h"
#include "core/math/pseudo_random_number.h"
#include "dynamics/core/environmental_conditions.h"
#include "game/car/vorn_car.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <memory>

namespace VykAi {

namespace {

using VykResource::TuningDescriptor;
using VykResource::TuningParameter;

// The step constants come in reciprocal pairs: 1 / 0.0014 is 714.285706 and 1 / 0.003868 is
// 258.531555. Change both of a pair together, or the remainder left after a whole-step move no
// longer matches the steps taken.
constexpr float kBlowerStepPower = 0.0014f;       // power factor per blower step
constexpr float kCompressionStepPower = 0.003868f;  // per compression step
constexpr float kStepsPerCompressionPower = 258.531555f;
constexpr float kStepsPerBlowerPower = 714.285706f;
constexpr float kStepsPerSparkPower = 1250.0f;
constexpr float kDetuneStepsPerSecond = 156.25f;
constexpr float kReferenceAltitude = 2522.0f;  // ft, the air the dragster's wing is set for

// Advances the shared seed, so an extra or a skipped draw shifts the results of the later ones.
float draw() { return VykMath::PseudoRandomNumber::next(VykMath::PseudoRandomNumber::getSingletonPtr()->seed); }

// Truncates toward zero: 5.9 gives 5 and -5.9 gives -5. Part of a step is dropped unless the
// caller adds 0.5 first.
int wholePart(float value) { return static_cast<int>(value); }
int signOf(float value) { return value < 0.0f ? -1 : 1; }

// A step change held so the parameter's step stays within 0 .. steps - 1.
int limitChange(int change, const TuningParameter& p) { return std::clamp(change, -p.getStep(), p.getSteps() - p.getStep()); }

// A name the descriptor lacks is skipped silently, so a base table may list parameters that a
// given car does not have.
void setLabel(TuningDescriptor& tune, const char* name, float value) {
    if (TuningParameter* p = tune.getParameter(name))
        p->setValueInLabelUnits(value);
}
void setStep(TuningParameter* p, int step) {
    if (p != nullptr)
        p->setStepClamped(step);
}

// The day's track and air deviations: h from the traction factor (the track's temperature
// response times its grip factor), l from the air factor.
struct Deviations {
    float traction = 1.0f;
    float air = 1.0f;
    bool hasProfile = false;
};

Deviations readDeviations() {
    Deviations d;
    const VykTrack::EnvironmentalConditions* weather = VykTrack::EnvironmentalConditions::getSingletonPtr();
    if (const VykTrack::TrackSurfaceProfile* profile = weather->getTrackProfile()) {
        d.traction = profile->evaluateTemperatureResponse(profile->trackTemperature) * profile->responseScale;
        d.hasProfile = true;
    }
    // A zero factor would divide by zero, so air then stays at 1. A factor of 1.25 gives 0.8.
    if (weather->powerCorrectionFactor != 0.0f)
        d.air = 1.0f / weather->powerCorrectionFactor;
    return d;
}

std::vector<float> discreteValues(const TuningParameter& p) {
    std::vector<float> values;
    // List order must be kept, because _chooseGearPair later uses these positions as step numbers.
    for (std::size_t i = 0; i < p.getDiscreteCount(); ++i)
        values.push_back(p.getDiscreteValue(int(i)));
    return values;
}

} // namespace

AiRaceTuning& getRaceTuning() {
    // Built on the first call and shared by every caller after that. In order, the numbers are the
    // spread scale, slow-run chance, its boost factor and size, the mistake's least and greatest
    // loss, the speed loss per second, the speed noise limits and the chief weight.
    static AiRaceTuning tuning(0.1f, 0.08f, 1.5f, 1.0f, 1.0f, 2.0f, 20.0f, -0.5f, 0.5f, 1.0f, true);
    return tuning;
}

AiRaceTuning::AiRaceTuning(float spreadScale, float slowRunChance, float slowRunChanceFactor, float slowRunSize,
                           float mistakeMin, float mistakeMax, float speedLossPerSecond, float speedNoiseMin,
                           float speedNoiseMax, float chiefWeight, bool randomise) {
    setParameters(spreadScale, slowRunChance, slowRunChanceFactor, slowRunSize, mistakeMin, mistakeMax,
                  speedLossPerSecond, speedNoiseMin, speedNoiseMax, chiefWeight, randomise);
    // The funny car shares the last four coefficients of the top fuel fits and differs in the
    // first: 5.05 against 4.65 for time, and 309.5 against 324.5 for speed. The truck has a first
    // coefficient and zeros.
    _topFuelEtFit = {{4.65086508f, -1.94599199f, 14.3984699f, 0.52126497f, 5.82410097f}};
    _funnyCarEtFit = {{5.05086517f, -1.94599199f, 14.3984699f, 0.52126497f, 5.82410097f}};
    _proStockEtFit = {{6.84328604f, -0.793183982f, 13.4453802f, -1.52457201f, 4.88377094f}};
    _truckEtFit = {{7.39499998f, 0.0f, 0.0f, 0.0f, 0.0f}};
    _topFuelSpeedFit = {{324.525085f, 107.757103f, -917.557678f, -57.5914116f, -763.171509f}};
    _funnyCarSpeedFit = {{309.525085f, 107.757103f, -917.557678f, -57.5914116f, -763.171509f}};
    _proStockSpeedFit = {{201.975601f, -94.0046692f, -1621.76404f, 34.8050194f, -948.015198f}};
    _truckSpeedFit = {{182.399994f, 0.0f, 0.0f, 0.0f, 0.0f}};
}

void AiRaceTuning::setParameters(float spreadScale, float slowRunChance, float slowRunChanceFactor, float slowRunSize,
                                 float mistakeMin, float mistakeMax, float speedLossPerSecond, float speedNoiseMin,
                                 float speedNoiseMax, float chiefWeight, bool randomise) {
    _spreadScale = spreadScale;
    _slowRunChance = slowRunChance;
    _slowRunChanceFactor = slowRunChanceFactor;
    _slowRunSize = slowRunSize;
    _mistakeMin = mistakeMin;
    _mistakeMax = mistakeMax;
    _speedLossPerSecond = speedLossPerSecond;
    _speedNoiseMin = speedNoiseMin;
    _speedNoiseMax = speedNoiseMax;
    _chiefWeight = chiefWeight;
    _randomise = randomise;
}

const AiRaceTuning::RaceFit& AiRaceTuning::_getEtFit(int raceClass) const {
    switch (raceClass) {
    case 0: return _topFuelEtFit;
    case 1: return _funnyCarEtFit;
    case 2: return _proStockEtFit;
    case 3: return _truckEtFit;
    default: throw VykError::Error("Unrecognized race class", "AiRaceTuning", "_getEtFit");
    }
}

const AiRaceTuning::RaceFit& AiRaceTuning::_getSpeedFit(int raceClass) const {
    switch (raceClass) {
    case 0: return _topFuelSpeedFit;
    case 1: return _funnyCarSpeedFit;
    case 2: return _proStockSpeedFit;
    case 3: return _truckSpeedFit;
    default: throw VykError::Error("Unrecognized race class", "AiRaceTuning", "_getSpeedFit");
    }
}

void AiRaceTuning::predictRun(float& et, float& speed, float efficiency, float mistakeChance, int raceClass,
                              bool slowRunBoost, float chiefWeight, bool randomise) {
    const Deviations d = readDeviations();
    // The fits take deviations from neutral, so a day with both factors at 1 evaluates them at (0,
    // 0). Air counts here even without a track profile, unlike in _readWeather.
    const float h = d.traction - 1.0f;
    const float l = d.air - 1.0f;
    const float et0 = _getEtFit(raceClass).evaluate(h, l);
    const float speed0 = _getSpeedFit(raceClass).evaluate(h, l);
    if (!randomise) {
        et = et0;
        speed = speed0;
        return;
    }
    const float slowThreshold = slowRunBoost ? _slowRunChance * _slowRunChanceFactor : _slowRunChance;
    // An efficiency of 1 leaves the base spread, 0.1 in the global settings. An efficiency of 0.5
    // with a weight of 1 gives 1.5 * 0.1 = 0.15.
    const float spread = ((1.0f - efficiency) * chiefWeight + 1.0f) * _spreadScale;
    float value = et0 + draw() * spread;
    if (draw() <= slowThreshold)
        value += draw() * _slowRunSize;
    // Drawn separately from the slow run, so one run can suffer both. In the global settings a
    // draw of 0.5 adds 1 + 0.5 * (2 - 1) = 1.5.
    if (draw() <= mistakeChance)
        value += _mistakeMin + draw() * (_mistakeMax - _mistakeMin);
    et = value;
    // Speed follows the time lost against the fit: at 20 per second, 0.1 s costs 2. The noise
    // comes afterwards and leaves et untouched.
    speed = speed0 - (value - et0) * _speedLossPerSecond;
    speed += _speedNoiseMin + draw() * (_speedNoiseMax - _speedNoiseMin);
}

TuningDescriptor* AiRaceTuning::buildTuning(const VykVORNX::VORNCar* car, float efficiency, float mistakeChance,
                                            int raceClass, bool flag, float chiefWeight, bool randomise) {
    (void)flag;
    // Race class 3 has no tune builder, so null is a normal answer here. A null car gives null
    // too, but a class outside 0 to 3 throws first.
    if (raceClass == 3)
        return nullptr;
    if (raceClass < 0 || raceClass > 3)
        throw VykError::Error("Unrecognized race class", "AiRaceTuning", "buildTuning");
    if (car == nullptr)
        return nullptr;
    const TuningDescriptor empty;
    const TuningDescriptor* current = car->getTuning();
    return buildTuningFrom(current != nullptr ? *current : empty, efficiency, mistakeChance, raceClass, chiefWeight,
                           randomise);
}

TuningDescriptor* AiRaceTuning::buildTuningFrom(const TuningDescriptor& current, float efficiency,
                                                float mistakeChance, int raceClass, float chiefWeight,
                                                bool randomise) {
    if (raceClass == 3)
        return nullptr;
    if (raceClass < 0 || raceClass > 3)
        throw VykError::Error("Unrecognized race class", "AiRaceTuning", "buildTuning");
    // Held by a unique_ptr while a builder runs, so an exception frees it. The release at the end
    // hands ownership to the caller.
    auto tune = std::make_unique<TuningDescriptor>();
    *tune = current;
    if (raceClass == 2)
        _buildProStock(*tune, efficiency, mistakeChance, chiefWeight, randomise);
    else
        _buildTopFuel(*tune, efficiency, mistakeChance, raceClass, chiefWeight, randomise);
    return tune.release();
}

bool AiRaceTuning::_readWeather() {
    const Deviations d = readDeviations();
    // Reset first, because the members outlive the call: a track without a profile would otherwise
    // inherit the factors of the previous tune.
    _weatherFactor = 1.0f;
    _tractionFactor = 1.0f;
    if (!d.hasProfile)
        return false;
    _weatherFactor = d.air;
    _tractionFactor = d.traction;
    return true;
}

void AiRaceTuning::_buildTopFuel(TuningDescriptor& tune, float efficiency, float mistakeChance, int raceClass,
                                 float chiefWeight, bool randomise) {
    // 1. The class's base set-up.
    static constexpr std::pair<const char*, float> kBase[] = {
        {"blowerOverdrive", 34.0f}, {"clutchTime1", 0.5f}, {"clutchTime2", 0.7f}, {"clutchTime3", 0.9f},
        {"clutchValue1", 30.0f}, {"clutchValue2", 65.0f}, {"clutchWeightsPrimary", 100.0f},
        {"clutchWeightsSecondary", 482.0f}, {"compressionRatio", 6.5f}, {"powerTime1", 0.7f}, {"powerTime2", 0.3f},
        {"powerTime3", 1.0f}, {"powerValue0", 65.0f}, {"powerValue1", 74.0f}, {"powerValue2", 90.0f},
        {"rearWingAngleOfAttack", 5.0f}, {"staticSparkAdvance", 60.0f}, {"tirePressureLR", 6.0f},
        {"tirePressureRR", 6.0f}};
    // Must come before the weather and the chief, whose changes are step counts relative to these
    // values and would be overwritten by a later write.
    for (const auto& [name, value] : kBase)
        setLabel(tune, name, value);
    setLabel(tune, "frontWeight", raceClass == 0 ? 634.0f : 1328.0f);

    // 2-9. The day's weather, when the track has a surface profile.
    if (_readWeather()) {
        // The power the grip can use over the power the air gives: traction 0.98 with air 1.02
        // gives about 0.961, so u starts near -0.039.
        _desiredPowerFactor = _tractionFactor / _weatherFactor;
        TuningParameter* cr = tune.getParameter("compressionRatio");
        TuningParameter* bo = tune.getParameter("blowerOverdrive");
        TuningParameter* sp = tune.getParameter("staticSparkAdvance");
        TuningParameter* wg = tune.getParameter("rearWingAngleOfAttack");
        const VykTrack::EnvironmentalConditions* weather = VykTrack::EnvironmentalConditions::getSingletonPtr();
        if (cr != nullptr && bo != nullptr && sp != nullptr) {
            float u = _desiredPowerFactor - 1.0f;
            const float t = weather->trackTemperature;  // °F
            int timingShift = 0;
            // 4. Heat.
            if (t > 90.0f) {
                // The ramp meets the fixed value at 120 °F: 117 gives 2 * 0.2 * -0.02 = -0.008,
                // and from 120 up the loss stays at -0.02.
                if (t >= 120.0f)
                    u += -0.02f;
                else if (t > 115.0f)
                    u += (t - 115.0f) * 0.2f * -0.02f;
                // The funny car loses more, and from 90 °F on: 105 is halfway to 120 and takes off
                // a further 0.025.
                if (raceClass == 1) {
                    if (t >= 120.0f)
                        u += -0.05f;
                    else
                        u += (t - 90.0f) * 0.0333333351f * -0.05f;
                }
                timingShift = t >= 120.0f ? 75 : wholePart((t - 90.0f) * 0.0333333351f * 75.0f);
            }
            int dCR = 0, dBO = 0, dSP = 0, dWG = 0;
            if (u > 0.0f) {
                // 5. More power than the air gives: compression and spark together.
                dCR = limitChange(wholePart(std::fabs(u) * kStepsPerCompressionPower), *cr);
                dSP = limitChange(dCR, *sp);
            } else {
                // 6. Less: the blower first, compression when it runs out of steps.
                const int s = u < 0.0f ? -1 : 1;
                // With enough blower steps, a u of -0.0205 drops 14 of them, worth -0.0196, and
                // the remaining -0.0009 becomes one spark step down. A u of 0 also lands here and
                // moves nothing.
                dBO = s * wholePart(std::fabs(u) * kStepsPerBlowerPower);
                float r;
                if (dBO >= -bo->getStep() && dBO <= bo->getSteps() - bo->getStep()) {
                    r = u - float(dBO) * kBlowerStepPower;
                } else {
                    dBO = limitChange(dBO, *bo);
                    const float u1 = u - float(dBO) * kBlowerStepPower;
                    dCR = limitChange(signOf(u1) * wholePart(std::fabs(u1) * kStepsPerCompressionPower), *cr);
                    r = u - float(dCR) * kCompressionStepPower;
                }
                dSP = signOf(r) * wholePart(std::fabs(r) * kStepsPerSparkPower);
            }
            // 7. Thin air: more wing for the dragster.
            if (raceClass == 0) {
                const float q =
                    weather->getAirDensitySlug() / VykTrack::EnvironmentalConditions::standardDensitySlug(kReferenceAltitude);
                // Air at 0.9 of the reference density gives 5 / 0.9 - 5 = 0.556, so 5 steps.
                // Denser air keeps the base wing.
                if (q < 1.0f)
                    dWG = wholePart((5.0f / q - 5.0f) * 10.0f);
            }
            // 8. Apply.
            cr->setStepClamped(cr->getStep() + dCR);
            bo->setStepClamped(bo->getStep() + dBO);
            sp->setStepClamped(sp->getStep() + dSP);
            if (raceClass == 0 && wg != nullptr)
                wg->setStepClamped(wg->getStep() + dWG);
            // 9. The funny car's timing on a hot track.
            TuningParameter* p = tune.getParameter("powerTiming");
            TuningParameter* t1 = tune.getParameter("powerTime1");
            TuningParameter* t2 = tune.getParameter("powerTime2");
            TuningParameter* t3 = tune.getParameter("powerTime3");
            if (raceClass == 1 && timingShift != 0 && p != nullptr && t1 != nullptr && t2 != nullptr && t3 != nullptr) {
                const float a = t1->getValue(), b = t2->getValue(), c = t3->getValue();
                const float sum = a + b + c;
                p->setValueInEngineeringUnits(sum);
                // m keeps the target before clamping, so that steps lost at the top can be
                // counted: in a range of 100 steps, 50 + 75 = 125 stops at 99 and overflows by 26.
                const int m = p->getStep() + timingShift;
                p->setStepClamped(m);
                const int overflow = p->getStep() == p->getSteps() - 1 ? m - (p->getSteps() - 1) : 0;
                // Uses the total as stored after the clamp, so the three times stretch by one
                // common factor and keep their proportions.
                const float k = sum != 0.0f ? p->getValue() / sum : 1.0f;
                t1->setValueInEngineeringUnits(k * a);
                t2->setValueInEngineeringUnits(k * b);
                t3->setValueInEngineeringUnits(k * c);
                p->setValueInEngineeringUnits(k * a + k * b + k * c);
                TuningParameter* v0 = tune.getParameter("powerValue0");
                TuningParameter* v1 = tune.getParameter("powerValue1");
                TuningParameter* v2 = tune.getParameter("powerValue2");
                // Steps that did not fit into the timing lower the power values instead: an
                // overflow of 26 takes 0.065 off each.
                if (overflow > 0 && v0 != nullptr && v1 != nullptr && v2 != nullptr)
                    for (TuningParameter* v : {v0, v1, v2})
                        v->setValueInEngineeringUnits(v->getValue() - float(overflow) * 0.0025f);
            }
        }
    }

    // 10. The crew chief: a small detune, or a mistake.
    if (!randomise)
        return;
    // Looked up again because the pointers above exist only inside the weather block, which is
    // skipped without a track profile.
    TuningParameter* cr = tune.getParameter("compressionRatio");
    TuningParameter* bo = tune.getParameter("blowerOverdrive");
    if (draw() > mistakeChance) {
        const float spread = ((1.0f - efficiency) * chiefWeight + 1.0f) * _spreadScale;
        // Adding 0.5 rounds to the nearest step: a draw of 0.5 with a spread of 0.1 gives 7.8125,
        // so both parameters drop 8 steps, stopping at 0.
        const int n = wholePart(draw() * spread * kDetuneStepsPerSecond + 0.5f);
        if (cr != nullptr)
            cr->setStepClamped(std::max(cr->getStep() - n, 0));
        if (bo != nullptr)
            bo->setStepClamped(std::max(bo->getStep() - n, 0));
        return;
    }
    TuningParameter* front = tune.getParameter("frontWeight");
    // The draw comes before the null test, so the number of draws does not depend on the
    // descriptor. Without a frontWeight parameter the mistake becomes the compression one below.
    if (draw() <= 0.05f && front != nullptr) {
        front->setStepClamped(0);
        return;
    }
    if (cr != nullptr)
        cr->setStepClamped(std::min(cr->getStep() + 15, cr->getSteps() - 1));
}

void AiRaceTuning::_buildProStock(TuningDescriptor& tune, float efficiency, float mistakeChance, float chiefWeight,
                                  bool randomise) {
    // 1. The class's base set-up.
    static constexpr std::pair<const char*, float> kBase[] = {
        {"firstGearOverallRatio", 11.712f}, {"finalDriveRatio", 4.88f}, {"clutchPreload", 0.0f},
        {"clutchPrimaryWeights", 1.5f}, {"shiftLightRPM", 9000.0f}, {"stagingRevLimit", 6300.0f},
        {"percentAntiSquat", 20.0f}, {"wheelieBarHeight", 12.0f}};
    for (const auto& [name, value] : kBase)
        setLabel(tune, name, value);
    static constexpr std::pair<const char*, int> kSteps[] = {
        {"headGearRatio", 4}, {"firstGearRatio", 11}, {"secondGearRatio", 9}, {"thirdGearRatio", 9},
        {"fourthGearRatio", 9}};
    for (const auto& [name, step] : kSteps)
        setStep(tune.getParameter(name), step);

    // 2. The day's weather.
    _readWeather();
    _desiredPowerFactor = _tractionFactor / _weatherFactor;

    // 3. The gears it works with.
    TuningParameter* f = tune.getParameter("finalDriveRatio");
    TuningParameter* h = tune.getParameter("headGearRatio");
    TuningParameter* g1 = tune.getParameter("firstGearRatio");
    TuningParameter* g2 = tune.getParameter("secondGearRatio");
    TuningParameter* g3 = tune.getParameter("thirdGearRatio");
    TuningParameter* g4 = tune.getParameter("fourthGearRatio");
    if (f == nullptr || h == nullptr || g1 == nullptr || g2 == nullptr || g3 == nullptr || g4 == nullptr)
        return;
    // 4. The target overall ratio.
    const float fd = f->getValue(), hd = h->getValue(), first = g1->getValue();
    float x = first * hd * fd * _desiredPowerFactor;
    f->setValueInLabelUnits(_desiredPowerFactor * fd);
    // Saved before the head gear changes, because step 7 rescales these original ratios.
    const float v2 = g2->getValue(), v3 = g3->getValue(), v4 = g4->getValue();
    // 5. The crew chief.
    if (randomise) {
        // A mistake leaves x alone, so step 6 still aims at the weather's product. The other
        // branch scales x.
        if (draw() <= mistakeChance) {
            if (TuningParameter* overall = tune.getParameter("firstGearOverallRatio")) {
                overall->setStepClamped(overall->getSteps() - 1);
                const std::size_t n = g1->getDiscreteCount();
                if (g1->getIsDiscrete() && n > 0 && g1->getDiscreteValue(0) > g1->getDiscreteValue(int(n - 1)))
                    g1->setStepClamped(std::max(g1->getStep() - 5, 0));
                else
                    g1->setStepClamped(std::min(g1->getStep() + 5, g1->getSteps() - 1));
            }
        } else {
            const float spread = ((1.0f - efficiency) * chiefWeight + 1.0f) * _spreadScale;
            const float lose = draw() * spread;  // s
            const float c0 = _gearCostFit[0], c1 = _gearCostFit[1], c2 = _gearCostFit[2];
            // Solves c0 + c1 * q + c2 * q * q = lose for q, the gearing factor at which the fit
            // equals the drawn loss. The same q then scales both x and the final drive.
            const float disc = c1 * c1 - 4.0f * c2 * (c0 - lose);
            const float q = disc < 0.0f || std::fabs(2.0f * c2) <= 0.00001f ? 0.0f : (-c1 - std::sqrt(disc)) / (2.0f * c2);
            x = q * x;
            f->setValueInLabelUnits(q * _desiredPowerFactor * fd);
        }
    }
    // 6. Head and first gear for the product.
    const float finalDrive = f->getValue();
    _chooseGearPair(finalDrive != 0.0f ? x / finalDrive : 0.0f, *h, *g1);
    // 7. The upper gears keep their overall ratios.
    const float headNow = h->getValue();
    // If the head gear goes from 2.0 to 1.6, k is 1.25 and a second gear of 1.6 becomes 2.0: 1.6 *
    // 2.0 and 2.0 * 1.6 are both 3.2.
    const float k = headNow != 0.0f ? hd / headNow : 1.0f;
    g2->setValueInEngineeringUnits(k * v2);
    g3->setValueInEngineeringUnits(k * v3);
    g4->setValueInEngineeringUnits(k * v4);
}

void AiRaceTuning::_chooseGearPair(float x, TuningParameter& head, TuningParameter& first) {
    // The table of this car's two gear lists, built on its first use.
    GearLists key{discreteValues(head), discreteValues(first)};
    // Keyed by the gear values and not by the car, so cars with equal lists share one table and a
    // changed list gets its own.
    auto it = _gearPairs.find(key);
    if (it == _gearPairs.end()) {
        std::vector<GearPair> pairs;
        for (std::size_t i = 0; i < key.first.size(); ++i)
            for (std::size_t j = 0; j < key.second.size(); ++j)
                pairs.push_back({key.first[i] * key.second[j], int(i), int(j)});
        // The search below needs ascending products. Stability keeps equal products in
        // head-then-first order: heads 2 and 3 with firsts 1 and 1.5 make 3 twice, and the pair
        // with head 2 stays ahead.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const GearPair& a, const GearPair& b) { return a.product < b.product; });
        it = _gearPairs.emplace(std::move(key), std::move(pairs)).first;
    }
    const std::vector<GearPair>& pairs = it->second;
    const std::size_t n = pairs.size();
    if (n == 0)
        return;
    std::size_t chosen = n - 1;
    // Stops at the first product above x and takes the pair before it: products 2, 3, 3 and 4.5
    // with an x of 2.5 give 2. Starting at 1 keeps i - 1 from going below 0.
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (pairs[i].product > x) {
            chosen = i - 1;
            break;
        }
    // An index of the discrete list may lie beyond the parameter's steps: hold it within them.
    head.setStepClamped(pairs[chosen].headIndex);
    first.setStepClamped(pairs[chosen].firstIndex);
}

bool AiRaceTuning::writeFitTable(const std::string& path) {
    std::ostringstream out;
    out << "# \n# runID,  et, speed for Eff=1,    et, speed for Eff=0.5\n# \n";
    for (int run = 0; run < 100; ++run) {
        float et1 = 0.0f, speed1 = 0.0f, et2 = 0.0f, speed2 = 0.0f;
        // Each row sets a chief of efficiency 1 and mistake chance 0.1 beside one of 0.5 and 0.2,
        // both for race class 0 in the current weather. The predictions draw from the shared seed,
        // so writing the table changes later random results.
        predictRun(et1, speed1, 1.0f, 0.1f, 0, false, 1.0f, true);
        predictRun(et2, speed2, 0.5f, 0.2f, 0, false, 1.0f, true);
        out << run << ' ' << et1 << ' ' << speed1 << ' ' << et2 << ' ' << speed2 << '\n';
    }
    return VykPlatform::writeWholeFile(path, out.str());
}

} // namespace VykAi
