// The car's set-up from its car data, tire files and the dynamics configuration: a fixed
// sequence that converts the file values to simulation units (ft, slug, s, rad, Rankine) and
// hands them to the components through the chassis. Wheel indices: 0 right front, 1 left front,
// 2 right rear, 3 left rear; the tire files come left front, right front, left rear, right rear.

#include "dynamics/motion/car.h"

#include "cardata/car_data.h"
#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "core/error.h"
#include "dynamics/core/base_car_interface.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/degradation.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/engine_cylinder_model.h"
#include "dynamics/vehicle/engine_torque_model.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/top_fuel_clutch.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "dynamics/vehicle/wheelie_bar.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace VykDynamics {

namespace {

using namespace VehicleSubSystems;

constexpr float kPoundsToSlugs = 0.031080997f;       // 1 / 32.174
constexpr float kGravity = 32.174f;                  // ft/s²
constexpr float kInchesToFeet = 1.0f / 12.0f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
constexpr float kGallonsToCubicFeet = 0.13368057f;
// This is kPoundsToSlugs / kGallonsToCubicFeet. A density times this, multiplied by a volume times
// kGallonsToCubicFeet, therefore gives the same slugs as density * volume * kPoundsToSlugs in
// setupMassAndAxles. Change the three together.
constexpr float kPoundsPerGallonToSlugsPerCubicFoot = 0.23250198f;
constexpr float kRankineOffset = 460.0f;
// 80 + 460 = 540 °R; the tread nodes and the gas node all start from it.
constexpr float kStartTemperature = 80.0f + kRankineOffset;  // tire nodes start at 80 °F
constexpr float kBeamHeight = 0.20833333f;           // ft (2.5 in) of the front tire above ground
constexpr float kNoFrictionOverride = -1.0f;         // friction factors below this leave the tire's own
constexpr float kBlowerDriveRatio = 2.4f;            // blower speed over crank speed at overdrive 0
constexpr float kTopFuelSecondaryOffset = -300.0f;   // lb·ft, the top-fuel dump's secondary offset
constexpr int kTopFuelClutch = 2;                    // clutch "type" TOPFUEL

// The tire files' order (left front, right front, left rear, right rear) to wheel indices.
constexpr int kTireToWheel[4] = {1, 0, 3, 2};

// The grip factor of a cold pressure (psi): 1 from 8 psi up; below, the tire loses grip with the
// square of the distance from 6 psi, much faster above 6 than below.
float pressureGripFactor(float pressure) {
    // At 7 psi, d is 1 and the coefficient 1.5 is chosen; at 5 psi, d is -1 and 99999.9 is chosen.
    // Exactly 6 psi takes the first.
    if (pressure >= 8.0f)
        return 1.0f;
    const float d = pressure - 6.0f;
    return VykMath::quadraticDegradation(d, -0.1f, d >= 0.0f ? 1.5f : 99999.9f);
}

WMTF::Parameters forceModelParameters(const TDFForceModel& f, float gripFactor) {
    WMTF::Parameters p;
    // The cold-pressure grip factor scales the acceleration friction alone: with a factor of 0.9,
    // a file value of 4.0 becomes 3.6. Braking and lateral friction, like the remaining values, go
    // through as the file gives them.
    p.mu0StarXAccel = f.mu0Star_X_Accel * gripFactor;
    p.mu0StarXBraking = f.mu0Star_X_Braking;
    p.mu0StarY = f.mu0Star_Y;
    p.alpha0Star = f.alpha0Star;
    p.sigma0Star = f.sigma0Star;
    p.fAlpha = f.fAlpha;
    p.fSigma = f.fSigma;
    p.fMuX = f.fMuX;
    p.fMuY = f.fMuY;
    p.cX0 = f.cX0;
    p.cX1 = f.cX1;
    p.cY0 = f.cY0;
    p.cY1 = f.cY1;
    p.cS = f.cS;
    p.gammaMu = f.gammaMu;
    p.gammaAlpha = f.gammaAlpha;
    p.aOff = f.aOff;
    p.deltaPoMu = f.deltaPoMu;
    p.deltaPoAlpha = f.deltaPoAlpha;
    p.deltaToMuPlus = f.deltaToMuPlus;
    p.deltaToMuMinus = f.deltaToMuMinus;
    p.referencePressure = f.referencePressure;
    p.referenceTemp = f.referenceTemp;
    p.alphaMax = f.alphaMax;
    p.alphaScale = f.alphaScale;
    p.sigmaMax = f.sigmaMax;
    p.sigmaScale = f.sigmaScale;
    p.muXmin = f.muXmin;
    p.muYmin = f.muYmin;
    return p;
}

// The engine's cylinder model from the car data's cylinders, exhaust thrust and detonation
// blocks; null without a cylinders block. The detonation model is set up only when the data
// has one: the blower ratio from the overdrive (1 without it), the timing advance over its
// basis, the compression ratio (6.5 without its block).
std::unique_ptr<EngineCylinderModel> makeCylinderModel(const CDFEngineFields& e) {
    // The caller tests for null and then leaves the engine's cylinder model alone.
    if (!e.hasCylinders)
        return nullptr;
    const auto point = [](const QmPoint3& p, float* out) {
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    };
    // Index 0 is the left bank and 1 the right, in the order the constructor takes them.
    float position[2][3], direction[2][3];
    point(e.leftBank.position, position[0]);
    point(e.leftBank.direction, direction[0]);
    point(e.rightBank.position, position[1]);
    point(e.rightBank.direction, direction[1]);
    auto model = std::make_unique<EngineCylinderModel>(
        true, e.damageEna, e.leftBank.cylID, e.leftBank.numberCylinders, position[0], direction[0], e.rightBank.cylID,
        e.rightBank.numberCylinders, position[1], direction[1], e.thrustPerCylFull, e.tMaxBasis);
    if (e.hasDetonationModel) {
        EngineCylinderModel::Detonation d;
        d.enabled = true;
        d.compressionRatio = e.hasCompressionRatio ? e.compressionRatioValue : 6.5f;
        // The ratio is scaled from the basis overdrive, where it equals kBlowerDriveRatio: a basis
        // of 0.2 and a value of 0.5 give 1.5 * 2.4 / 1.2 = 3.0.
        d.blowerRatio = e.hasBlowerOverdrive
                            ? (e.blowerOverdriveValue + 1.0f) * kBlowerDriveRatio / (e.blowerOverdriveBasis + 1.0f)
                            : 1.0f;
        d.unitRatio = 1.0f;
        d.rpmBasis = e.rpmBasis;
        d.tempPerRPM = e.tempPerRPM;
        d.latentHeatFactor = e.fuelLatentHeatFactor;
        // This is a difference, not the absolute timing: 42 against a basis of 40 gives 2, and a
        // setting below the basis gives a negative advance.
        d.timingAdvance = e.staticIgnitionTimingValue - e.staticIgnitionTimingBasis;
        d.timingCoefficient = e.tempPerTimingCoefficient;
        d.timingCoefficient2 = e.tempPerTimingCoefficient2;
        d.tempCriteriaFirst = e.tempCriteriaFirst;
        d.tempCriteria4 = e.tempCriteria4;
        d.tempCriteria2 = e.tempCriteria2;
        d.blowerDamageRpm = e.blowerDamageRpmCriteria;
        d.tempCriteria3 = e.tempCriteria3;
        d.lateralEffect = e.lateralEffectMultiplier;
        model->setupDetonation(d);
    }
    return model;
}

// The adjustment's step count and starting step; 1 and 0 without the adjustment.
void adjustmentSteps(const CDFAdjustmentSet& set, int& count, int& start) {
    // The count is at least 1 even when a present set reports no steps, so callers may use count -
    // 1 as the highest setting. The start is not limited here; setupBrakes clamps it.
    count = set.present && set.getSteps() > 0 ? set.getSteps() : 1;
    start = set.present ? set.getStep() : 0;
}

} // namespace

// Picks the wheel that the following set-up calls work on, through _selectedAssembly and
// _selectedWheel. Indices below 2 are front and even ones are right, so 3 is the left rear. An
// index out of range keeps the earlier selection, while a missing axle or assembly clears it to
// null.
void Car::selectWheel(int i) {
    if (i < 0 || i >= kCarWheels)
        return;
    SuspensionSystem* axle = getSuspensionSystem(i < 2);
    _selectedFront = i < 2;
    _selectedAssembly = axle == nullptr ? nullptr : i % 2 == 0 ? axle->getRightAssembly() : axle->getLeftAssembly();
    _selectedWheel = _selectedAssembly != nullptr ? _selectedAssembly->getWheel() : nullptr;
    countValues(1);
}

// Works on the assembly chosen by the last selectWheel, so that call has to come first. Returns
// how many values were taken: 7, or 0 when there is no selection or the car has no spring-damper
// there.
int Car::setupSpringDamper(float stiffness, float compressionDamping, float compressionDampingSoft,
                           float extensionDamping, float extensionDampingSoft, float compressionLimit,
                           float extensionLimit) {
    SpringDamper* spring = _selectedAssembly != nullptr ? _selectedAssembly->getSpringDamper() : nullptr;
    if (spring == nullptr)
        return 0;
    spring->setProp(SpringDamper::kSpringRate, stiffness);
    spring->setProp(SpringDamper::kCompressionDamping, compressionDamping);
    spring->setProp(SpringDamper::kExtensionDamping, extensionDamping);
    spring->setProp(SpringDamper::kCompressionLimit, compressionLimit);
    spring->setProp(SpringDamper::kExtensionLimit, extensionLimit);
    // Current damping starts at the soft pair.
    spring->setDampingPairs(compressionDamping, extensionDamping, compressionDampingSoft, extensionDampingSoft);
    spring->setHardDamping(false);
    countValues(7);
    return 7;
}

// Gives any clutch its preload and anti-stall switch, then adds the settings of the richer clutch
// types. Without a chassis or clutch nothing is set or counted.
void Car::setupClutch(const CDFClutchFields& data, float antiStall) {
    Clutch* clutch = getChassis() != nullptr ? getChassis()->getClutch() : nullptr;
    if (clutch == nullptr)
        return;
    // The switch arrives as a float, 1 or 0 from setupFromCarData, so it is compared with a small
    // threshold rather than with zero.
    const bool antiStallOn = std::fabs(antiStall) > 0.01f;
    clutch->setup(data.torquePreload, antiStallOn);
    // The choice follows the object that was really made, not the type number in the data, so a
    // plain clutch matches neither cast and keeps just the two values set above.
    if (auto* psc = dynamic_cast<PscClutch*>(clutch)) {
        PscClutch::Settings s;
        s.torquePreload = data.torquePreload;
        s.torqueWeightsPrimary = data.torqueWeightsPrimary;
        s.maxWindageTorque = data.maxWindageTorque;
        s.reverseWindageMultiplier = data.reverseWindageMultiplier;
        s.reverseWindageMultiplierSpeed = data.reverseWindageMultiplierSpeed;
        s.autoClutchEna = data.autoClutchEna;
        const Engine* engine = getChassis()->getEngine();
        // Reads the torque model, so the engine has to be set up before the clutch;
        // setupFromCarData keeps that order. Without an engine the default of Settings stays.
        s.maximumTorque = engine != nullptr ? engine->getTorqueModel().getMaximumTorque() : s.maximumTorque;
        s.thermalC0 = data.thermalC0;
        s.lowSwitchTorque = data.autoPscClutchLowSwitchTorque;
        s.highSwitchTorque = data.autoPscClutchHighSwitchTorque;
        s.thermalFilterEna = data.thermalFilterEna;
        s.thermalFilterFreqHz = data.thermalFilterFreqHz;
        s.thermalDt = data.thermalDt;
        psc->setup(s);
        countValues(13);
    } else if (auto* topFuel = dynamic_cast<TopFuelClutch*>(clutch)) {
        TopFuelClutch::Settings s;
        s.torquePreload = data.torquePreload;
        s.torqueWeightsPrimary = data.torqueWeightsPrimary;
        s.torqueWeightsSecondary = data.torqueWeightsSecondary;
        s.maxWindageTorque = data.maxWindageTorque;
        s.reverseWindageMultiplier = data.reverseWindageMultiplier;
        s.reverseWindageMultiplierSpeed = data.reverseWindageMultiplierSpeed;
        s.autoClutchEna = data.autoClutchEna;
        s.timer1 = data.timer1;
        // The file gives the length of each phase, while the clutch takes running totals: 0.5, 0.3
        // and 0.2 become 0.5, 0.8 and 1.0.
        s.timer12 = data.timer1 + data.timer2;
        s.timer123 = data.timer1 + data.timer2 + data.timer3;
        s.fraction1 = data.fraction1;
        s.fraction2 = data.fraction2;
        topFuel->setup(s);
        countValues(12);
    }
    countValues(2);
}

void Car::setupDogRing(float index, int low, int high, int count) {
    // Adding 0.49 before the cut absorbs float error in a whole index: 1.99 becomes 2.48 and gives
    // ring 2, and 2.0 gives 2 as well. A ring beyond count - 1 is skipped, though its three values
    // are still counted.
    const int ring = static_cast<int>(index + 0.49f);
    Transmission* transmission = getChassis() != nullptr ? getChassis()->getTransmission() : nullptr;
    if (transmission != nullptr && ring <= count - 1)
        transmission->setDogRing(ring, low, high);
    countValues(3);
}

void Car::setContactPoint(int i, float x, float y, float z) {
    // An index out of range changes nothing and is not counted.
    if (i < 0 || i >= kContactPoints)
        return;
    _contactPoints[i][0] = x;
    _contactPoints[i][1] = y;
    _contactPoints[i][2] = z;
    countValues(3);
}

// Finds how the car stands at rest on its springs and tires. Besides the three reference outputs
// it writes the wheels' reference travel, the body's centre-of-mass offset and the game car's beam
// distance. It reads spring rates, tire radii and tire rates from the components, so setupWheels
// must have run. Masses are in slugs and lengths in feet.
void Car::computeStaticPose(float& offset, float& pitch, float& rearRadius, float rideHeight, float frontAxleZ,
                            float rearAxleZ, float wheelbase, float frontShare, float sprungMass,
                            float frontUnsprung, float rearUnsprung) {
    const auto springRate = [](const SpringDamper* spring) {
        return spring != nullptr ? spring->getProp(SpringDamper::kSpringRate) : 0.0f;
    };
    // A missing wheel counts as radius 0 and rate 0, as a missing spring counts as rate 0 above,
    // so the sums below need no further null tests.
    const auto tireRadius = [](const Wheel* wheel) { return wheel != nullptr ? wheel->_tire.freeRadius : 0.0f; };
    const auto tireRate = [](const Wheel* wheel) { return wheel != nullptr ? wheel->_tireRate : 0.0f; };
    // A tire without stiffness does not squash: its loaded radius is its free radius.
    const auto squash = [](float load, float rate) { return rate > 0.0f ? load / rate : 0.0f; };

    SuspensionSystem* front = getSuspensionSystem(true);
    SuspensionSystem* rear = getSuspensionSystem(false);
    const Wheel* leftFront = front != nullptr ? front->getLeftWheel() : nullptr;
    const Wheel* rightFront = front != nullptr ? front->getRightWheel() : nullptr;
    const Wheel* leftRear = rear != nullptr ? rear->getLeftWheel() : nullptr;

    // Front, per wheel.
    const float hF = frontShare * sprungMass * kGravity * 0.5f;
    // The spring carries hF, half the front's sprung weight; the tire carries the wheel's unsprung
    // weight as well. With a share of 0.4, 60 slugs sprung and 4 unsprung, hF is about 386 lb and
    // lF about 450 lb.
    const float lF = frontUnsprung * kGravity * 0.5f + hF;
    // The loaded radius is taken from the left front wheel and stands for both front wheels.
    const float rF = tireRadius(leftFront) - squash(lF, tireRate(leftFront));
    const float kL = springRate(front != nullptr ? front->getLeftSpringDamper() : nullptr);
    const float kR = springRate(front != nullptr ? front->getRightSpringDamper() : nullptr);
    float dMin = 0.0f, dL = 0.0f, dR = 0.0f;
    // A rate below 0.1 on either side counts as an axle without springs: the deflections stay 0
    // instead of being divided by nearly nothing.
    if (std::min(kL, kR) >= 0.1f) {
        // Dividing by the softer spring gives the larger deflection, whatever the name suggests:
        // hF = 400 with rates 2000 and 1600 gives dL = 0.2, dR = 0.25 and dMin = 0.25. The offset
        // below uses dMin, the pitch uses the mean of dL and dR.
        dMin = hF / std::min(kL, kR);
        dL = hF / kL;
        dR = hF / kR;
    }
    // Rear, per wheel.
    const float hR = sprungMass * kGravity * 0.5f - hF;
    // hR is what remains of half the sprung weight after the front's part, so hF + hR equals half
    // the sprung weight.
    const float lR = rearUnsprung * kGravity * 0.5f + hR;
    rearRadius = tireRadius(leftRear) - squash(lR, tireRate(leftRear));
    const float kRL = springRate(rear != nullptr ? rear->getLeftSpringDamper() : nullptr);
    const float kRR = springRate(rear != nullptr ? rear->getRightSpringDamper() : nullptr);
    float dRL = 0.0f, dRR = 0.0f;
    // The same rule as at the front, with no larger deflection kept because the offset is measured
    // from the front axle.
    if (std::min(kRL, kRR) >= 0.1f) {
        dRL = hR / kRL;
        dRR = hR / kRR;
    }
    // Each wheel's reference travel: minus its spring's static deflection.
    const auto setTravel = [](Wheel* wheel, float travel) {
        if (wheel != nullptr)
            wheel->setProp(Wheel::kCamberReferenceTravel, travel);
    };
    // Replaces the 0 that setupWheels stored. setupFromCarData reads the rear values back to find
    // the sag for the wheelie bar, so the sign has to stay negative for a compressed spring.
    if (front != nullptr) {
        setTravel(front->getLeftWheel(), -dL);
        setTravel(front->getRightWheel(), -dR);
    }
    if (rear != nullptr) {
        setTravel(rear->getLeftWheel(), -dRL);
        setTravel(rear->getRightWheel(), -dRR);
    }
    // The body's height at an axle is the tire radius less the axle's z and the spring deflection;
    // the pitch is the front height minus the rear height over the wheelbase, so a positive pitch
    // raises the nose. With equal radii and axle heights, mean deflections of 0.25 rear and 0.20
    // front and a wheelbase of 10, it is atan(0.05 / 10), about 0.005 rad.
    pitch = wheelbase > 0.0f
                ? std::atan(((dRL + dRR - dL - dR) * 0.5f + rearAxleZ - frontAxleZ + rF - rearRadius) / wheelbase)
                : 0.0f;
    // The height of the body's origin above the ground: the body's height at the front axle, less
    // the drop over the distance (1 - frontShare) * wheelbase back to the origin. With rF = 1.0,
    // dMin = 0.25, frontAxleZ = -0.5 and no pitch, it is 1.25 ft.
    offset = rF - dMin - frontAxleZ - wheelbase * std::sin(pitch) * (1.0f - frontShare);
    // The y value is the point midway between the axles: with a wheelbase of 10 and a share of 0.4
    // the axles lie at 6 and -4, and the result is 1. The z value turns the ride height into a
    // height relative to the body's origin.
    const float position[3] = {0.0f, wheelbase * (0.5f - frontShare), rideHeight - offset};
    setVector(Body::kComOffset, position);

    // Beam-break distance: from the centre of gravity to where the front tire's surface is
    // 2.5 in above the ground.
    const float rF0 = tireRadius(rightFront);
    // The radius is a divisor below, so a tire without one leaves the car's distance untouched.
    if (BaseCarInterface* car = getCarInterface(); car != nullptr && rF0 > 0.0f) {
        // z is the cosine of the angle, measured at the axle from straight down, to the tire
        // surface at beam height. It is limited to the range -1 to 1 because acos gives NaN
        // outside it. A radius of 1.0 without squash gives z = 0.7917 and a sine of 0.611; with a
        // share of 0.4 and a wheelbase of 10 the distance is 6.611 ft.
        const float z = (rF0 - squash(lF, tireRate(rightFront)) - kBeamHeight) / rF0;
        const float angle = z >= 1.0f ? 0.0f : z <= -1.0f ? 3.14159265f : std::acos(z);
        car->setDistanceOffset(rF0 * std::sin(angle) + (1.0f - frontShare) * wheelbase);
    }
}

// Sizes the bar so that its wheels stand at the given height in the static pose, which is why it
// needs the pitch from computeStaticPose. rideOffset is the height of the bar's mounting axle, and
// positionYB the bar wheels' distance along the car from it.
void Car::setupWheelieBar(float pitch, float rideOffset, float height, float positionYB, bool hasWheelDistance,
                          float wheelDistance) {
    SuspensionSystem* rear = getSuspensionSystem(false);
    WheelieBar* bar = rear != nullptr ? rear->getWheelieBar() : nullptr;
    // A bar position of 0 puts the bar wheels on the axle: no length to set, and the set-up
    // value would divide by it.
    if (bar == nullptr || positionYB == 0.0f)
        return;
    // Solves rideOffset + sin(pitch) * positionYB + cos(pitch) * length = height for the length.
    // With no pitch, an axle at 1.0 ft and a height of 0.25 ft, it is -0.75: negative means below
    // the axle.
    const float length = (height - rideOffset - std::sin(pitch) * positionYB) / std::cos(pitch);
    // The property carries 1 or 0, telling whether a distance between wheels was given, not a
    // number of wheels.
    bar->setProp(WheelieBar::kWheelCount, hasWheelDistance ? 1.0f : 0.0f);
    bar->setProp(WheelieBar::kPosition, positionYB);
    bar->setProp(WheelieBar::kFirstLength, length);
    if (hasWheelDistance) {
        bar->setProp(WheelieBar::kSecondLength, length);
        bar->setProp(WheelieBar::kWheelDistance, wheelDistance);
    }
    // The value is 0 at a height of 0.5 ft. A height of 0.25 with a position of -5 gives 0.25 / -5
    // = -0.05.
    if (BaseCarInterface* car = getCarInterface())
        car->setSetupValue(-(height - 0.5f) / positionYB);
    countValues(6);
}

// Collects the car data and the four tire files from the game car and hands them to
// setupFromCarData. Without a car or a descriptor it returns false and changes nothing; bad data
// is reported by an exception instead.
bool Car::setupFromCarDescriptor() {
    BaseCarInterface* car = getCarInterface();
    VykResource::TunableCarDescriptor* descriptor = car != nullptr ? car->getCarDescriptor() : nullptr;
    if (descriptor == nullptr)
        return false;
    VykResource::TiresDescriptor* files[4] = {descriptor->getTiresDescriptorLF(), descriptor->getTiresDescriptorRF(),
                                              descriptor->getTiresDescriptorLR(), descriptor->getTiresDescriptorRR()};
    // These point into the descriptors' own data, so the descriptors must stay alive during the
    // set-up. A missing file stays null, which the later steps accept.
    const TiresData* tires[kCarWheels] = {};
    for (int i = 0; i < kCarWheels; ++i)
        tires[i] = files[i] != nullptr ? &files[i]->getData() : nullptr;
    setupFromCarData(descriptor->getCarData(), tires, DynamicsConfig::read());
    return true;
}

// Runs the whole set-up in an order where later steps read what earlier ones stored: masses and
// axles, wheels, engine before clutch, transmission, then the static pose and what is measured
// from it. A missing chassis or axle throws before anything is changed, so the helpers use these
// without testing again.
void Car::setupFromCarData(const CarData& data, const TiresData* const (&tires)[kCarWheels],
                           const DynamicsConfig& config) {
    Chassis* chassis = getChassis();
    if (chassis == nullptr || getSuspensionSystem(true) == nullptr || getSuspensionSystem(false) == nullptr)
        throw VykError::Error("The car has no chassis or suspension to set up", "Car", "_initFromCarDescriptor");
    BaseCarInterface* car = getCarInterface();
    const CDFSuspensionSetFields& suspension = data.suspensionSet;

    // The dynamics configuration.
    _frontFriction = config.getFrontFriction();
    // The friction, thermal and wear values have to be stored before setupWheels, which copies
    // them to the tires.
    _rearFriction = config.getRearFriction();
    const bool antiStallConfigured = config.getAntiStall();
    _thermalModel = config.getThermalModelEnable();
    _tireWear = config.getTireWearModelEnable();

    // The axle positions in this result may differ from those in the file, so the aerodynamics and
    // the static pose take their layout from here.
    const AxleLayout axles = setupMassAndAxles(data, tires);
    setupAntiRollBars(suspension);
    setupWheels(suspension, tires);
    chassis->setAntiSquatEnabled(suspension.hasAntiSquat);
    chassis->setAntiSquat(suspension.percentAntiSquat);
    setupAerodynamics(data, axles);
    setupBrakes(data);
    // The engine comes before the clutch because setupClutch may read the engine's maximum torque.
    setupFuelAndEngine(data, config.getDeveloperSwitch());
    // Either the car file or the configuration can turn anti-stall on; neither can turn off what
    // the other has asked for.
    setupClutch(data.driveTrain.clutch, data.driveTrain.clutch.helperAntiStallEna || antiStallConfigured ? 1.0f : 0.0f);
    setupDifferential(data);
    if (Ignition* ignition = chassis->getIgnition())
        ignition->setStarterTorque(data.engine.ignition.starterTorque);
    setupSteering(data);
    setupTransmission(data);

    // The static pose, and the wheelie bar from it.
    float offset = 0.0f, pitch = 0.0f, rearRadius = 0.0f;
    // The ride height is converted from inches, while the axles' z values are used as feet without
    // conversion.
    computeStaticPose(offset, pitch, rearRadius, suspension.front.rideHeight * kInchesToFeet,
                      suspension.front.axlePosition.z, suspension.rear.axlePosition.z, axles.wheelbase, axles.share,
                      axles.sprung, axles.frontUnsprung, axles.rearUnsprung);
    if (car != nullptr) {
        car->setWheelbase(axles.wheelbase);
        // The distance from the front axle to the centre of gravity: 6 ft for a share of 0.4 and a
        // wheelbase of 10.
        car->setReferenceOffset((1.0f - axles.share) * axles.wheelbase);
    }
    if (suspension.hasWheelieBar) {
        // The bar hangs from the rear axle, so its length is measured from the axle's static
        // height: the body's height, less the axle's drop below it and the rear springs' mean
        // static sag (each rear wheel's reference travel is minus its sag). Without the sag the
        // sprung cars' bars stood a sag's height above their set height. The car files give the
        // bar's height in feet.
        SuspensionSystem* rear = getSuspensionSystem(false);
        const Wheel* rearWheels[2] = {rear->getLeftWheel(), rear->getRightWheel()};
        // Reference travels of -0.2 and -0.3 give a sag of 0.1 + 0.15 = 0.25.
        float sag = 0.0f;
        for (const Wheel* wheel : rearWheels)
            if (wheel != nullptr)
                sag -= 0.5f * wheel->getProp(Wheel::kCamberReferenceTravel);
        // Attached before setupWheelieBar, which gets the bar back from the rear axle and returns
        // without effect when there is none.
        rear->attachWheelieBar(std::make_unique<WheelieBar>());
        setupWheelieBar(pitch, offset + suspension.rear.axlePosition.z + sag, suspension.heightAboveGround,
                        suspension.positionYB, suspension.hasDistanceBetweenWheels, suspension.distanceBetweenWheels);
    }

    // This needs the static offset, because the timing box's clearance is measured from the
    // ground.
    setupCollisionBody(data, offset);
    setupSurfaceFlags(config);
    // Last, once the car has received its overall gear ratios from setupTransmission and its
    // wheelbase above.
    if (car != nullptr)
        car->computeGearSpeeds();
}

// Mass and inertia (the full tank; the tank component subtracts what it lacks at the start), then
// the axles and the weight distribution.
Car::AxleLayout Car::setupMassAndAxles(const CarData& data, const TiresData* const (&tires)[kCarWheels]) {
    Chassis* chassis = getChassis();
    SuspensionSystem* front = getSuspensionSystem(true);
    SuspensionSystem* rear = getSuspensionSystem(false);
    const CDFSuspensionSetFields& suspension = data.suspensionSet;
    // Density times volume gives pounds, then slugs: 6 lb/gal with 10 gal is 60 lb, about 1.865
    // slugs.
    const float fuelMass = data.fuelTank.density * data.fuelTank.volume * kPoundsToSlugs;
    const float totalMass = data.driver.mass * kPoundsToSlugs + data.dryMass * kPoundsToSlugs + fuelMass;
    setScalar(Body::kMass, totalMass);
    const float inertia[3] = {data.dryMassMomentOfInertia.x, data.dryMassMomentOfInertia.y,
                              data.dryMassMomentOfInertia.z};
    // The moments of inertia go in as the file gives them, with no unit factor, unlike the masses
    // above.
    setVector(Body::kInertia, inertia);
    countValues(5);

    // The index is in tire file order, so 0 and 1 are the front tires. A missing file counts as no
    // mass, and its weight then stays in the sprung part. The values are used as slugs without
    // conversion.
    const auto tireMass = [&](int file) { return tires[file] != nullptr ? tires[file]->mass : 0.0f; };
    const float frontUnsprung = tireMass(0) + tireMass(1);
    const float rearUnsprung = tireMass(2) + tireMass(3);
    const float sprung = totalMass - frontUnsprung - rearUnsprung;
    float frontY = suspension.front.axlePosition.y;
    float rearY = suspension.rear.axlePosition.y;
    const float wheelbase = std::fabs(frontY - rearY);
    // Both values are divisors below and in later steps, so the set-up stops here rather than
    // spread infinities through the components.
    if (wheelbase <= 0.0f || sprung <= 0.0f)
        throw VykError::Error("The car data has no wheelbase or no sprung mass", "Car", "_initFromCarDescriptor");
    float share;  // the front axle's distance from the centre of gravity over the wheelbase, s
    // With a weight fraction f, the share is chosen so that the front tires carry f of the whole
    // weight: frontUnsprung + share * sprung = f * total. With 60 slugs sprung, 4 front and 6 rear
    // unsprung and f = 0.4, it is 1 - (64 * 0.6 - 2.4) / 60 = 0.4.
    if (suspension.hasFrontWeightFraction) {
        const float f = suspension.frontWeightFraction;
        share = 1.0f - ((frontUnsprung + sprung) * (1.0f - f) - f * rearUnsprung) / sprung;
        // The axles are moved about the centre of gravity at y = 0 and the wheelbase is kept: a
        // share of 0.4 over 10 ft puts the rear axle at -4 and the front at 6.
        rearY = -wheelbase * share;
        frontY = wheelbase * (1.0f - share);
    } else {
        // The share is the rear axle's distance from the origin over the wheelbase, which is also
        // the front's part of the sprung weight: a rear axle at -4 with a wheelbase of 10 gives
        // 0.4.
        share = std::fabs(rearY) / wheelbase;
    }
    chassis->setProp(Chassis::kSprungMass, sprung);
    chassis->setProp(Chassis::kWheelbase, wheelbase);
    // The opposite fraction to share: the front axle's distance from the centre of gravity over
    // the wheelbase.
    chassis->setProp(Chassis::kFrontAxleFraction, 1.0f - share);
    if (suspension.hasLaunchG) {
        Chassis::LaunchG launch;
        launch.enabled = true;
        launch.acceleration = suspension.g;
        // The data has one duration, and both entries receive it.
        launch.durations[0] = launch.durations[1] = suspension.dur;
        chassis->setLaunchG(launch);
    }
    front->setProp(SuspensionSystem::kTrackWidth, suspension.front.trackWidth);
    // frontY and rearY are passed instead of the file's positions because the weight fraction may
    // have moved them.
    front->setProp(SuspensionSystem::kAxlePosition, frontY);
    front->setProp(SuspensionSystem::kAxleHeight, suspension.front.axlePosition.z);
    rear->setProp(SuspensionSystem::kTrackWidth, suspension.rear.trackWidth);
    rear->setProp(SuspensionSystem::kAxlePosition, rearY);
    rear->setProp(SuspensionSystem::kAxleHeight, suspension.rear.axlePosition.z);
    // The corners' static travel needs the body's wheelbase and sprung mass.
    front->setBodyGeometry(wheelbase, sprung);
    rear->setBodyGeometry(wheelbase, sprung);
    countValues(9);
    AxleLayout layout;
    layout.frontUnsprung = frontUnsprung;
    layout.rearUnsprung = rearUnsprung;
    layout.sprung = sprung;
    layout.frontY = frontY;
    layout.wheelbase = wheelbase;
    layout.share = share;
    return layout;
}

void Car::setupAntiRollBars(const CDFSuspensionSetFields& suspension) {
    SuspensionSystem* front = getSuspensionSystem(true);
    SuspensionSystem* rear = getSuspensionSystem(false);
    for (int axle = 0; axle < 2; ++axle) {
        const CDFAxleFields& axleData = axle == 0 ? suspension.front : suspension.rear;
        AntiRollBar* bar = (axle == 0 ? front : rear)->getAntiRollBar();
        // An axle without a bar is skipped, and its values are not counted.
        if (bar == nullptr)
            continue;
        const CDFAntiRollBarFields& a = axleData.antiRollBar;
        int count = 1, start = 0;
        adjustmentSteps(a.cockpitAdjustmentSet, count, start);
        // Replaces the whole configuration the bar had before, including its number of settings,
        // so the starting setting has to be applied again afterwards.
        bar->configure(0, a.barLength, a.leverLength, 0.0f, a.innerDiameter, a.outerDiameter, count);
        // The added 0.4 guards a whole step against float error before the cut: 3 becomes 3.4 and
        // gives 3.
        bar->adjust(static_cast<std::int32_t>(static_cast<float>(start) + 0.4f));
        countValues(7);
    }
}

// Each wheel in the tire files' order: its spring-damper, kinematics, tire file and hub set.
void Car::setupWheels(const CDFSuspensionSetFields& suspension, const TiresData* const (&tires)[kCarWheels]) {
    for (int file = 0; file < kCarWheels; ++file) {
        // File 0, the left front tire, goes to wheel 1, and file 3, the right rear, to wheel 2.
        // Below, i chooses the component while file chooses the tire data; mixing them up would
        // swap left and right.
        const int i = kTireToWheel[file];
        if (i < 0 || i >= kCarWheels)
            throw VykError::Error("Unrecognized wheel id", "Car", "_initFromCarDescriptor");
        const bool isFront = i < 2;
        const bool isRight = i % 2 == 0;
        const CDFAxleFields& axleData = isFront ? suspension.front : suspension.rear;
        const CDFHubSetFields& hub = isRight ? axleData.rightWheel : axleData.leftWheel;
        // Has to come before setupSpringDamper and before _selectedWheel is read, since both
        // depend on the selection.
        selectWheel(i);
        setupSpringDamper(hub.springStiffness, hub.compressionDamping, hub.compressionDampingSoft,
                          hub.extensionDamping, hub.extensionDampingSoft, hub.compressionLimit, hub.extensionLimit);
        Wheel* wheel = _selectedWheel;
        if (wheel == nullptr)
            continue;
        wheel->setProp(Wheel::kCamberSlope, axleData.kinematic.camberSlope);
        wheel->setProp(Wheel::kSteerInclinationSlope, axleData.kinematic.steerInclinationSlope);
        // A starting value only; computeStaticPose later stores minus the static spring deflection
        // here.
        wheel->setProp(Wheel::kCamberReferenceTravel, 0.0f);
        // Left and right are mirrored, toe and camber with opposite signs: a static toe of 0.5°
        // becomes +0.00873 rad on the left and -0.00873 on the right, while a camber of 1° becomes
        // -0.01745 on the left and +0.01745 on the right.
        const float toe = isRight ? -hub.staticToe : hub.staticToe;
        const float camber = isRight ? hub.staticCamber : -hub.staticCamber;
        wheel->setProp(Wheel::kStaticToe, toe * kDegreesToRadians);
        wheel->setProp(Wheel::kStaticCamber, camber * kDegreesToRadians);
        Tire& tire = wheel->_tire;
        // The member is overwritten for each wheel, so it has to be set before this wheel's force
        // model is initialised below; after the loop it holds the last wheel's factor.
        _gripFactor = pressureGripFactor(hub.coldPressure);
        tire.coldPressure = hub.coldPressure;
        // Without a tire file the wheel keeps the values it already has for everything in this
        // block; the hub and configuration values after it are still applied.
        if (const TiresData* t = tires[file]) {
            wheel->setProp(Wheel::kTireRate, t->stiffness);
            wheel->setProp(Wheel::kTireRateCopy, t->stiffness);
            wheel->setProp(Wheel::kCompressionLimit, t->compressionLimit);
            // The factor of 1/12 brings the inertia from an inch-based unit to a foot-based one:
            // 24 becomes 2.
            wheel->setProp(Wheel::kSpinInertia, t->rotaryInertia * kInchesToFeet);
            // A tire file without stiffness has no damping ratio rather than an infinite one.
            wheel->setProp(Wheel::kDampingRatio, t->stiffness != 0.0f ? t->damping / t->stiffness : 0.0f);
            // Each wheel writes twice its own tire's mass to the axle, so the right wheel, which
            // comes second, sets the final value. It matches the front or rear sum in
            // setupMassAndAxles when both tires weigh the same.
            if (SuspensionSystem* parent = _selectedAssembly != nullptr ? _selectedAssembly->getParent() : nullptr)
                parent->setProp(SuspensionSystem::kUnsprungMass, 2.0f * t->mass);
            else
                getSuspensionSystem(isFront)->setProp(SuspensionSystem::kUnsprungMass, 2.0f * t->mass);
            wheel->setDampingSpeedFader(t->dampingSpeedFaderX0, t->dampingSpeedFaderX1, t->dampingSpeedFaderY0,
                                        t->dampingSpeedFaderY1);
            // The force model only when the file has one: an absent block reads all zero,
            // which the model refuses.
            if (t->forceModel.mu0Star_X_Accel != 0.0f) {
                tire.getForceModel().init(forceModelParameters(t->forceModel, _gripFactor));
                tire.burnoutWaterFrictionScale = t->forceModel.burnoutWaterFrictionReduction;
            }
            // The size is applied as a whole or not at all: one missing number keeps the tire's
            // current size.
            if (t->size.width > 0 && t->size.sidewallPercentage > 0 && t->size.rimDiameter > 0)
                tire.setSize(static_cast<float>(t->size.width), static_cast<float>(t->size.sidewallPercentage),
                             static_cast<float>(t->size.rimDiameter));
            static const char* const kTreadNodes[3] = {"left", "middle", "right"};
            const TDFThermalModel& tread = t->thermalSets.tread;
            const TDFThermalModel& gas = t->thermalSets.gas;
            // The three tread nodes get identical constants and starting temperatures and differ
            // in name alone; node 3 below is the gas, with its own constants.
            for (int n = 0; n < 3; ++n)
                tire.getNode(n).init(kTreadNodes[n], tread.specificHeat, tread.mass, tread.convectionCoef,
                                     tread.convectionArea, kStartTemperature, kStartTemperature);
            tire.getNode(3).init("gas", gas.specificHeat, gas.mass, gas.convectionCoef, gas.convectionArea,
                                 kStartTemperature, kStartTemperature);
            tire.convectionCoef = tread.convectionCoef;
            tire.convectionCoef200 = tread.convectionCoef200;
            countValues(40);
        }
        // Outside the tire file's block, so a wheel without a file follows the configuration's
        // switches too.
        tire.thermalModel = _thermalModel ? 1 : 0;
        tire.wearModel = _tireWear ? 1 : 0;
        // The pressure's effect on radius and rate, and their growth with spin.
        tire.kR = hub.cRP;
        tire.kS = hub.cKP;
        tire.radiusGrowth = hub.cS;
        tire.rateGrowth = hub.cKS;
        // Until the thermal model first warms the gas (and for good with it off) the tire runs at
        // its cold pressure, not at the tire's default.
        tire.hotPressure = hub.coldPressure;
        // The driver model's friction factor of the axle.
        const float friction = isFront ? _frontFriction : _rearFriction;
        // A factor of 0.8 turns the override on and is stored as it is, 1.4 is stored as 1, and -2
        // turns it off and stores -1. The limit -1 itself still counts as on.
        tire.frictionOverrideOn = friction >= kNoFrictionOverride;
        tire.frictionOverride = tire.frictionOverrideOn ? std::min(friction, 1.0f) : kNoFrictionOverride;
        // The same factor switches the force model's combined-slip limit and gives its shape
        // (after the model's init, which resets the shape): stored on the tire alone, it left the
        // shape at -1 whatever the file said.
        tire.combinedSlip = tire.frictionOverrideOn ? 1 : 0;
        tire.combinedSlipShape = tire.frictionOverrideOn ? std::clamp(friction, -1.0f, 1.0f) : kNoFrictionOverride;
        tire.getForceModel().combinedSlipSwitch = tire.combinedSlip;
        tire.getForceModel().combinedSlipShape = tire.combinedSlipShape;
        wheel->setProp(Wheel::kVisualOffsetY, 0.0f);
        wheel->setProp(Wheel::kVisualOffsetZ, 0.0f);
    }
}

void Car::setupAerodynamics(const CarData& data, const AxleLayout& axles) {
    const float frontY = axles.frontY;
    const float wheelbase = axles.wheelbase;
    // A car without an aerodynamics component skips the whole step, the parachute included.
    if (Aerodynamics* aero = getChassis()->getAerodynamics()) {
        const CDFAerodynamicsFields& a = data.aerodynamics;
        // The third value is the force's distance behind the front axle as a fraction of the
        // wheelbase: with the front axle at 6, the force at y = 1 and a wheelbase of 10, it is
        // 0.5. It has to use the front axle position from setupMassAndAxles, which may have been
        // moved.
        aero->setBodyParameters(1, a.base.coefficientOfLift, a.base.coefficientOfDrag,
                                (frontY - a.base.forceApplicationPosition.y) / wheelbase, a.base.referenceArea,
                                a.base.sideSlipForceDerivativeCoefficient);
        aero->setFrontParameters(1, a.front.coefficientOfLift, a.front.coefficientOfDrag,
                                 a.front.forceApplicationPosition.x, a.front.forceApplicationPosition.y,
                                 a.front.forceApplicationPosition.z, a.front.efficiency);
        Aerodynamics::WingRecord wing;
        wing.present = 1;
        wing.stored = 0;
        wing.span = a.rear.span;
        wing.chord = a.rear.chord;
        wing.gurneyCode = static_cast<std::int32_t>(a.rear.getGurneyFlap());
        wing.endPlateHeight = a.rear.height;
        wing.ignored = a.rear.area;
        wing.angle = a.rear.angleOfAttack * kDegreesToRadians;
        wing.storedValue = a.rear.forceApplicationPosition.x;
        wing.lever = a.rear.forceApplicationPosition.y;
        wing.height = a.rear.forceApplicationPosition.z;
        wing.dynamicPressureRatio = a.rear.efficiency;
        aero->setWing(wing);
        // Called after the body, front and wing values are all in place, so that it works with
        // this car's data.
        aero->computeReferenceDrag();
        constexpr int kRailRear = 2;  // "VORN_RAIL_REAR"
        // The kind is tested because the static_cast that follows checks nothing; using it on
        // another aerodynamics type would be undefined behaviour.
        if (a.rear.airFoilType == kRailRear && aero->getKind() == 1) {
            auto* topFuel = static_cast<TopFuelAerodynamics*>(aero);
            // Chooses between two fixed sets of wing values; a wheelbase of exactly 20 ft takes
            // the short car's set.
            const bool longCar = wheelbase > 20.0f;
            const float pi = 3.14159265f;
            const float rearSet[6] = {longCar ? 6.0f : 4.0f, longCar ? 2.4f : 1.6f, 15.0f * kDegreesToRadians,
                                      longCar ? 2.05f : 0.9f, longCar ? 0.1f : 0.8f, longCar ? 10.416667f : 5.0f};
            const float frontSet[6] = {longCar ? 6.0f : 0.5f, longCar ? 2.4f : 0.2f, 15.0f * kDegreesToRadians,
                                       longCar ? 2.05f : 0.3f, longCar ? 0.1f : 0.2f, longCar ? 6.25f : 5.0f};
            // Wing 1 is the rear and 0 the front. The table values go in first so that the calls
            // after the loop replace them wherever they address the same slot.
            for (int k = 0; k < 6; ++k) {
                topFuel->setWingValue(1, k, rearSet[k]);
                topFuel->setWingValue(0, k, frontSet[k]);
            }
            topFuel->setWingValue(1, TopFuelAerodynamics::kWingAngle, a.rear.angleOfAttack * kDegreesToRadians);
            topFuel->setWingValue(0, TopFuelAerodynamics::kWingAngle, (longCar ? 6.0f : 10.0f) * kDegreesToRadians);
            topFuel->setWingValue(1, TopFuelAerodynamics::kPosition, a.rear.forceApplicationPosition.y);
            topFuel->setWingValue(1, TopFuelAerodynamics::kHeight, a.rear.forceApplicationPosition.z);
            topFuel->setWingValue(0, TopFuelAerodynamics::kPosition, a.front.forceApplicationPosition.y);
            topFuel->setWingValue(0, TopFuelAerodynamics::kHeight, a.front.forceApplicationPosition.z);
            topFuel->setWingValue(1, TopFuelAerodynamics::kInducedDragDivisor, 1.8f * pi);
            topFuel->setWingValue(0, TopFuelAerodynamics::kInducedDragDivisor, 2.2f * pi);
        }
        const CDFAeroParachuteFields& chute = a.parachute;
        // A reference area of 0 or less means the data has no parachute, and the component is left
        // as it was.
        if (chute.referenceArea > 0.0f) {
            const float point[3] = {chute.forceApplicationPosition.x, chute.forceApplicationPosition.y,
                                    chute.forceApplicationPosition.z};
            // The drag coefficient and area are passed as one product: 1.5 with 40 gives 60.
            aero->getParachute(0).setup(chute.deployDelay, chute.deployDur, point,
                                        chute.coefficientOfDrag * chute.referenceArea, chute.efficiency,
                                        chute.failureProbability);
        }
    }
}

void Car::setupBrakes(const CarData& data) {
    if (BrakeSystem* brakes = getChassis()->getBrakeSystem()) {
        const CDFBrakeFields& b = data.brake;
        int count = 1, start = 0;
        adjustmentSteps(b.frontBrakeBiasSet, count, start);
        // The setting is the bias's place in the range, rounded to the nearest step: 0.4 in a
        // range of 0.3 to 0.5 with 21 settings gives 0.1 / 0.2 * 20 = 10. A range of no width or a
        // single setting keeps the set's own step, which avoids a division by zero.
        const std::pair<float, float> range = b.frontBrakeBiasSet.getEngrRange();
        // The set is a copy made when the file was read; a tune moves the bound bias only, so
        // the setting is taken from the bias the car holds now.
        if (b.frontBrakeBiasSet.present && count > 1 && range.second != range.first)
            start = int(std::lround((b.frontBrakeBias - range.first) / (range.second - range.first) * float(count - 1)));
        brakes->configure(0.0f, b.frontBrakeBias, b.maximumTorque, count, range.first, range.second,
                          b.pedalFinalSlope, b.lineLocEna, b.lineLocAsOneWayValve, b.forceLineLockedBrakeCmdToFull);
        // A bias outside the range gives a step outside it: 0.6 in the example above gives 30,
        // which is limited to 20. The count is at least 1, so the bounds are in order.
        brakes->adjust(std::clamp(start, 0, count - 1));
        countValues(10);
    }
}

// The fuel tank and fuel system, then the engine; `dumps` writes the developer's top-fuel table.
void Car::setupFuelAndEngine(const CarData& data, bool dumps) {
    Chassis* chassis = getChassis();
    const CDFFuelTankFields& tank = data.fuelTank;
    // The tank component works in slugs per cubic foot and cubic feet; width and length are passed
    // as read.
    if (FuelTank* fuel = chassis->getFuelTank())
        fuel->setup(tank.density * kPoundsPerGallonToSlugsPerCubicFoot, tank.width, tank.length,
                    tank.volume * kGallonsToCubicFeet, tank.startVolume * kGallonsToCubicFeet);
    Engine* engine = chassis->getEngine();
    if (tank.hasFuelSystem && engine != nullptr) {
        FuelSystem::Settings s;
        s.filterFreq = tank.filterFreq;
        s.fuelMassOffLevel = tank.fuelMassOffLevel;
        s.gLimitGain = tank.gLimitGain;
        s.left = tank.left;
        s.right = tank.right;
        s.forward = tank.forward;
        s.aft = tank.aft;
        s.up = tank.up;
        s.down = tank.down;
        s.inhibitFuelAfterFirstStarvation = tank.inhibitFuelAfterFirstStarvation;
        // The car owns the fuel system and the engine gets a plain pointer, so the object has to
        // live as long as the engine uses it.
        _fuelSystem = std::make_unique<FuelSystem>();
        _fuelSystem->setup(s);
        engine->setFuelSystem(_fuelSystem.get());
    }
    const CDFEngineFields& e = data.engine;
    if (engine != nullptr) {
        Engine::Settings s;
        s.maximumTorque = e.torqueModel.maximumTorque;
        s.maximumTorqueRPM = e.torqueModel.maximumTorqueRPM;
        s.idle = e.torqueModel.idle;
        s.deltaRPM10 = e.torqueModel.deltaRPM10;
        s.zeroRPM = e.zeroRPM;
        s.motoring = e.motoring;
        s.specificFuelConsumption = e.specificFuelConsumption;
        // The engine takes the tank's volumes and density in the file's units, unlike the fuel
        // tank component above.
        s.tankVolume = tank.volume;
        s.startVolume = tank.startVolume;
        s.fuelDensity = tank.density;
        s.revLimiter = e.revLimiter;
        s.secondaryRevLimiter = e.secondaryRevLimiter;
        s.shiftLight = e.shiftLight;
        s.stall = e.stall;
        s.rotaryInertia = e.rotaryInertia;
        s.fuelBurnEna = e.fuelBurnEna;
        s.thermalModelEna = e.thermalModelEna;
        engine->setup(s);
        engine->primeRevLimiterEngaged = e.primeRevLimiterEngaged;
        // Limited to the range 0 to 1, so a file value of 1.2 acts as 1.
        engine->throttleStop = std::clamp(e.throttleStop, 0.0f, 1.0f);
        engine->throttleStopEngaged = e.throttleStopEngaged;
        engine->throttleRateLimitDown = e.throttleRateLimitDown;
        engine->throttleRateLimitUp = e.throttleRateLimitUp;
        engine->fuelValveEnabled = e.fuelFlowShutoffValveEna;
        // With the valve disabled its position is not written, and the engine keeps the one it
        // has.
        if (e.fuelFlowShutoffValveEna)
            engine->fuelValve = std::clamp(e.fuelFlowShutoffValve, 0.0f, 1.0f);
        engine->inletPressureRecovery = e.inletPressureRecoveryEfficiency;
        if (tank.hasFuelPump) {
            // The timers are phase lengths and the table needs running times: timers of 1, 2 and 3
            // give points at 0, 1, 3 and 6, one for each of the four flows.
            const float times[4] = {0.0f, tank.timer1, tank.timer1 + tank.timer2,
                                    tank.timer1 + tank.timer2 + tank.timer3};
            const float flows[4] = {tank.flow0, tank.flow1, tank.flow2, tank.flow3};
            auto schedule = std::make_unique<EngineTorqueFactor>();
            schedule->setTable(times, flows, 4);
            // release gives up ownership here, so the schedule is the engine's from this call on;
            // the cylinder model below is handed over in the same way.
            engine->setFuelPumpSchedule(schedule.release());
        }
        // The three factors compare a setting with its basis, each with its own switch. They have
        // to be set before the table below is written, because it multiplies their readings.
        engine->blowerFactor.setup(e.hasBlowerOverdrive, e.blowerOverdriveValue, e.blowerOverdriveBasis,
                                   e.blowerOverdriveCoefficient, 0.0f, e.blowerOverdriveZeroFactor);
        engine->compressionFactor.setup(e.hasCompressionRatio, e.compressionRatioValue, e.compressionRatioBasis,
                                        e.compressionRatioCoefficient, 0.0f, 1.0f);
        engine->timingFactor.setup(e.hasStaticIgnitionTiming, e.staticIgnitionTimingValue,
                                   e.staticIgnitionTimingBasis, e.staticIgnitionTimingCoefficient, 0.0f, 1.0f);
        if (std::unique_ptr<EngineCylinderModel> cylinders = makeCylinderModel(e))
            engine->setCylinderModel(cylinders.release());
        // The developer's top-fuel table: the torque model's curves beside the clutch's.
        const CDFClutchFields& clutchData = data.driveTrain.clutch;
        // Written only with the developer switch on and a top-fuel clutch in the data; other cars
        // have no secondary curve to set beside the torque.
        if (dumps && clutchData.type == kTopFuelClutch)
            engine->getTorqueModel().writeTopFuelDump(
                clutchData.torquePreload, clutchData.torqueWeightsPrimary, clutchData.torqueWeightsSecondary,
                kTopFuelSecondaryOffset, tank.flow0, engine->throttleStop,
                engine->blowerFactor.read() * engine->compressionFactor.read() * engine->timingFactor.read());
        countValues(30);
    }
}

void Car::setupDifferential(const CarData& data) {
    Chassis* chassis = getChassis();
    Transmission* transmission = chassis->getTransmission();
    if (Differential* differential = chassis->getDifferential()) {
        const CDFDifferentialFields& d = data.driveTrain.differential;
        float pinion = d.pinionTeeth;
        float ring = d.ringTeeth;
        // A ratio given directly is turned into tooth counts with three decimals kept: 4.29
        // becomes 1000 and 4290, and 4.5678 becomes 1000 and 4568.
        if (d.hasGearRatioOverride) {
            pinion = 1000.0f;
            ring = std::round(d.gearRatioOverride * 1000.0f);
        }
        differential->init(pinion, ring, d.torqueLossCoefficients[0], d.torqueLossCoefficients[1],
                           data.driveTrain.driveShaft.rotaryInertia * kInchesToFeet);
        // The final drive has just changed, so the overall ratios are worked out again;
        // setupTransmission does so once more when the gears are in.
        if (transmission != nullptr)
            transmission->setOverallRatios();
        countValues(5);
    }
}

void Car::setupSteering(const CarData& data) {
    if (SteeringSystem* steering = getChassis()->getSteeringSystem()) {
        const CDFSteeringFields& st = data.steering;
        // The position in this array is the property's index, so the order must not change. The
        // steering limit is converted to radians: 40° becomes about 0.698.
        const float props[6] = {0.0f, st.ackermanGain, st.limit * kDegreesToRadians, 1.0f, 0.0f, 0.0f};
        for (int k = 0; k < 6; ++k)
            steering->setProp(k, props[k]);
        // Without dispersion data it is switched off explicitly, so no values from an earlier
        // set-up remain.
        if (st.hasDispersion)
            steering->setupDispersion(true, st.steeringBaseMag, st.wheelspinBaseMag, st.burnoutAdditional);
        else
            steering->setupDispersion(false, 0.0f, 0.0f, 0.0f);
        countValues(10);
    }
}

void Car::setupTransmission(const CarData& data) {
    Transmission* transmission = getChassis()->getTransmission();
    BaseCarInterface* car = getCarInterface();
    const CDFSuspensionSetFields& suspension = data.suspensionSet;
    if (transmission != nullptr) {
        const CDFTransmission& t = data.driveTrain.transmission;
        transmission->setProp(Transmission::ROTARY_INERTIA, t.rotaryInertia * kInchesToFeet);
        transmission->setProp(Transmission::DOGRINGS_ON_LAYSHAFT, t.dogRingsOnLayShaft);
        transmission->setProp(Transmission::LOCK_UNDER_LOAD, 0.0f);
        transmission->getAutoShift()._enabled = false;
        const int soft = suspension.gearForDampingToSoft;
        // Gear indices start with reverse at 0 and neutral at 1, so first gear is 2 and a file
        // gear from 1 to 5 moves up by one. Any other value becomes 9, above the gears 0 to 6
        // whose ratios are passed on below.
        transmission->setGearForDampingToSoft(soft >= 1 && soft <= 5 ? soft + 1 : 9);
        const int n = t.getGearCount();
        int gearIndexMin, gearIndexMax;
        // With reverse, seven gears have indices 0 to 6. Without it the count starts at neutral or
        // at first gear.
        if (t.hasReverseGear) {
            gearIndexMin = 0;
            gearIndexMax = n - 1;
        } else {
            gearIndexMin = t.hasNeutralGear ? 1 : 2;
            gearIndexMax = n;
        }
        const float a = static_cast<float>(t.dogRings.gears[0].cogs[0].number);
        const float b = static_cast<float>(t.dogRings.gears[0].cogs[1].number);
        // Stops the set-up unless the data has both reverse and neutral, so past this point
        // gearIndexMin is 0 and gearIndexMax is n - 1.
        if (!t.hasReverseGear || !t.hasNeutralGear)
            throw VykError::Error("Bad Transmission init. R,N gears hardcoded enabled. Input has to match", "Car",
                                  "_initFromCarDescriptor");
        transmission->setGearSet(static_cast<int>(a + b), static_cast<int>(a), gearIndexMin, gearIndexMax);
        // Without an input gear, one tooth on each side gives a ratio of 1.
        int inputDriving = 1, inputDriven = 1;
        if (t.hasInputGear) {
            inputDriving = t.getInputGear().getRatio().drivingTeeth;
            inputDriven = t.getInputGear().getRatio().drivenTeeth;
        }
        transmission->setInputGearTeeth(inputDriving, inputDriven);
        for (int j = 0; j < n; ++j) {
            const CDFGear* gear = t.getGear(j);
            // A gear missing from the data gets 10 teeth on both sides, a ratio of 1, so no index
            // is left without teeth.
            int driving = gear != nullptr ? gear->getRatio().drivingTeeth : 10;
            int driven = gear != nullptr ? gear->getRatio().drivenTeeth : 10;
            transmission->setGearTeeth(j, driving, driven);
            // A direct gear takes the input gear's teeth in place of its own. This has to follow
            // the general call, since the later one is the one that holds.
            if (gear != nullptr && gear->isDirect)
                transmission->setGearTeeth(j, inputDriving, inputDriven);
        }
        transmission->setSinglePressForDownshiftToReverse(t.hasReverseGear && t.singlePressForDownshiftToReverseEna);
        transmission->setSinglePressForReverseToFirst(t.hasReverseGear && t.singlePressForReverseToFirstEna);
        transmission->setResetGear(t.resetGear);
        // A dog ring serves two gears, and the integer division drops neutral from an odd count:
        // seven gears with neutral give 7 / 2 = 3 rings.
        const int rings = (n + (t.hasNeutralGear ? 0 : 1)) / 2;
        transmission->setProp(Transmission::NUM_DOGRINGS, static_cast<float>(rings));
        // The rings join gears 0 and 2, 3 and 4, and 5 and 6; neutral, at 1, has no place on a
        // ring. When the upper gear does not exist the ring gets the lower one twice: with a
        // highest index of 5, the third ring has 5 and 5.
        const int m = gearIndexMax;
        setupDogRing(0.0f, 0, m >= 2 ? 2 : 0, rings);
        if (rings > 1)
            setupDogRing(1.0f, 3, m >= 4 ? 4 : 3, rings);
        if (rings > 2)
            setupDogRing(2.0f, 5, m >= 6 ? 6 : 5, rings);
        // Worked out again after the teeth are all set and before the car copies the results, or
        // it would receive ratios from the earlier gears.
        transmission->setOverallRatios();
        if (car != nullptr)
            for (int g = 0; g <= 6; ++g)
                car->setGearOverallRatio(g, transmission->getOverallRatio(g));
        countValues(2 * n + 8);
    }
}

// Contact points 4 to 11 (body corners, then roof corners), and the timing box, its centre raised
// to keep the minimum ground clearance above the static pose's `offset`.
void Car::setupCollisionBody(const CarData& data, float offset) {
    const CDFCollisionSegmentsFields& segments = data.collisionSegments;
    // The order right front, left front, right rear, left rear matches the wheel indices and fixes
    // which contact point each corner becomes: the body takes 4 to 7, the roof 8 to 11. Points 0
    // to 3 are not written here.
    const QmPoint3* corners[8] = {&segments.body.rightFront, &segments.body.leftFront, &segments.body.rightRear,
                                  &segments.body.leftRear,   &segments.roof.rightFront, &segments.roof.leftFront,
                                  &segments.roof.rightRear,  &segments.roof.leftRear};
    for (int k = 0; k < 8; ++k)
        setContactPoint(4 + k, corners[k]->x, corners[k]->y, corners[k]->z);
    if (segments.hasTimingBox) {
        // The extents are half sizes, which is why the clearance below subtracts extent.z once
        // from the centre to reach the box's underside.
        setBoxHalfExtent(0, segments.extent.x);
        setBoxHalfExtent(1, segments.extent.y);
        setBoxHalfExtent(2, segments.extent.z);
        float centre[3] = {segments.center.x, segments.center.y, segments.center.z};
        // The underside's height above the ground in the static pose. A centre at -0.2, an offset
        // of 1.25 and a half height of 0.9 give 0.15; with a minimum of 0.25 the centre rises by
        // 0.10 to -0.1. A box that is already high enough is not lowered.
        const float clearance = centre[2] + offset - segments.extent.z;
        if (clearance < segments.minGroundClearance)
            centre[2] += segments.minGroundClearance - clearance;
        setBoxCentre(centre);
    }
}

void Car::setupSurfaceFlags(const DynamicsConfig& config) {
    const std::int32_t surfaceFlags = config.getData().intValues[2];
    for (int i = 0; i < kCarWheels; ++i) {
        // The axles are used without a null test because setupFromCarData has already refused a
        // car that lacks one; a missing wheel is passed over.
        SuspensionSystem* axle = getSuspensionSystem(i < 2);
        Wheel* wheel = i % 2 == 0 ? axle->getRightWheel() : axle->getLeftWheel();
        if (wheel != nullptr)
            wheel->setSurfaceFlags(surfaceFlags);
    }
}

} // namespace VykDynamics
