/*
 * Fills the ignition, torque-model, engine and fuel-tank records from a car document, starting
 * from the defaults declared with their fields. Each reading constructor registers the record's
 * numbers first, then enters its section, copies the entries it finds and leaves again. A missing
 * section ends the constructor early, so the record keeps its defaults but is still registered.
 * The engine constructor builds the ignition and torque-model records from the same document while
 * it is inside its own section, so the reader's position is shared state and every successful
 * enter needs its matching leave.
 */
#include "cardata/cdf_engine.h"

#include "cardata/cardata_local.h"

using VykCarData::SectionReader;

// --- ignition, torque model ----------------------------------------------------------------

void CDFIgnition::rebindValues() { registerValues({&starterTorque}); }

// A missing ignition section leaves type 0 and zero starter torque.
CDFIgnition::CDFIgnition(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("ignition"))
        return;
    // Only the two exact, case-sensitive words set the type; any other text leaves it at 0, the
    // same as RACE.
    const std::string word = in.attribute("type");
    if (word == "RACE")
        type = 0;
    else if (word == "PRODUCTION")
        type = 1;
    in.value(*this, "starterTorque", starterTorque);
    in.leave();
}

// These are addresses of this object's own members, which is why the copy constructor has to run
// the registration again before it copies the adjustments.
void CDFTorqueModel::rebindValues() { registerValues({&maximumTorque, &maximumTorqueRPM, &idle, &deltaRPM10}); }

CDFTorqueModel::CDFTorqueModel(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("torqueModel"))
        return;
    in.value(*this, "maximumTorque", maximumTorque);
    in.value(*this, "maximumTorqueRPM", maximumTorqueRPM);
    in.value(*this, "idle", idle);
    in.value(*this, "deltaRPM10", deltaRPM10);
    in.leave();
}

// --- engine --------------------------------------------------------------------------------

void CDFEngine::rebindValues() {
    // The copy constructor registers this same list before taking over adjustments, so a new
    // adjustable number belongs here as well as in the fields struct. The ignition and
    // torque-model numbers are absent because those member records register their own.
    registerValues({&specificFuelConsumption, &rotaryInertia, &revLimiter, &secondaryRevLimiter,
                    &shiftLight, &stall, &zeroRPM, &motoring, &inletPressureRecoveryEfficiency,
                    &throttleStop, &throttleRateLimitDown, &throttleRateLimitUp, &fuelFlowShutoffValve,
                    &blowerOverdriveValue, &blowerOverdriveBasis, &blowerOverdriveCoefficient,
                    &blowerOverdriveZeroFactor, &compressionRatioValue, &compressionRatioBasis,
                    &compressionRatioCoefficient, &staticIgnitionTimingValue, &staticIgnitionTimingBasis,
                    &staticIgnitionTimingCoefficient, &thrustPerCylFull, &tMaxBasis,
                    &lateralEffectMultiplier, &fuelLatentHeatFactor, &tempPerTimingCoefficient,
                    &tempPerTimingCoefficient2, &rpmBasis, &tempPerRPM, &tempCriteriaFirst,
                    &tempCriteria2, &tempCriteria3, &tempCriteria4, &blowerDamageRpmCriteria});
}

namespace {
// An absent bank keeps what the engine's fields gave it, for example cylinders 1,2,3,4 and
// direction (0, 0, 1) for the left one. The caller must already be inside the cylinders element.
void readBank(SectionReader& in, const char* name, CDFCylinderBank& bank) {
    if (!in.enter(name))
        return;
    in.text("cylID", bank.cylID);
    in.integer("numberCylinders", bank.numberCylinders);
    in.point("position", bank.position);
    in.point("direction", bank.direction);
    in.leave();
}
} // namespace

CDFEngine::CDFEngine(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("engine"))
        return;
    in.value(*this, "specificFuelConsumption", specificFuelConsumption);
    in.value(*this, "rotaryInertia", rotaryInertia);
    in.value(*this, "stall", stall);
    // The clamp runs only when the read reports success; otherwise the default of 0 stands.
    if (in.value(*this, "inletPressureRecoveryEfficiency", inletPressureRecoveryEfficiency))
        inletPressureRecoveryEfficiency = VykCarData::clampUnit(inletPressureRecoveryEfficiency);
    // The engaged flag is looked up only if a throttle stop was read. Without one the stop stays
    // at 1 and disengaged, even if the document carries the flag.
    if (in.value(*this, "throttleStop", throttleStop))
        in.flag("throttleStopEngaged", throttleStopEngaged);
    in.value(*this, "throttleRateLimitDown", throttleRateLimitDown);
    in.value(*this, "throttleRateLimitUp", throttleRateLimitUp);
    if (in.flag("fuelFlowShutoffValveEna", fuelFlowShutoffValveEna)) {
        if (in.value(*this, "fuelFlowShutoffValve", fuelFlowShutoffValve))
            fuelFlowShutoffValve = VykCarData::clampUnit(fuelFlowShutoffValve);
        in.flag("autoFuelShutoffValveToOffEna", autoFuelShutoffValveToOffEna);
    } else {
        // With the shutoff valve not enabled, its value is fixed at 1 and the automatic shutoff is
        // off, so any valve entry in the document is ignored.
        fuelFlowShutoffValve = 1.0f;
        autoFuelShutoffValveToOffEna = false;
    }
    in.flag("thermalModelEna", thermalModelEna);
    in.flag("fuelBurnEna", fuelBurnEna);
    in.value(*this, "revLimiter", revLimiter);
    // The prime limiter stays engaged, its default, unless a secondary limiter was read; only then
    // can the document change that flag.
    if (in.value(*this, "secondaryRevLimiter", secondaryRevLimiter))
        in.flag("primeRevLimiterEngaged", primeRevLimiterEngaged);
    in.value(*this, "shiftLight", shiftLight);

    // Both nested constructors search the same document for their element, so the position is
    // reset before each one; the order of the two elements among the engine's children then does
    // not matter. Assignment is deleted for these records, so a helper transfers the temporary's
    // contents into the member.
    in.reset();
    transferRecord(ignition, CDFIgnition(document));
    in.reset();
    transferRecord(torqueModel, CDFTorqueModel(document));

    if (in.enter("friction")) {
        in.value(*this, "zeroRPM", zeroRPM);
        in.value(*this, "motoring", motoring);
        in.leave();
    }
    if (in.enter("supercharger")) {
        if (in.enter("blowerOverdrive")) {
            // The has-flag records that the element exists, not that it holds values: an empty
            // blowerOverdrive still sets it and keeps value 35, basis 35, coefficient 0 and zero
            // factor 0.7. A supercharger without this child leaves it false.
            hasBlowerOverdrive = true;
            in.value(*this, "value", blowerOverdriveValue);
            in.value(*this, "basis", blowerOverdriveBasis);
            in.value(*this, "coefficient", blowerOverdriveCoefficient);
            in.value(*this, "zeroFactor", blowerOverdriveZeroFactor);
            in.leave();
        }
        in.leave();
    }
    if (in.enter("compressionRatio")) {
        hasCompressionRatio = true;
        in.value(*this, "value", compressionRatioValue);
        in.value(*this, "basis", compressionRatioBasis);
        in.value(*this, "coefficient", compressionRatioCoefficient);
        in.leave();
    }
    if (in.enter("staticIgnitionTiming")) {
        hasStaticIgnitionTiming = true;
        in.value(*this, "value", staticIgnitionTimingValue);
        in.value(*this, "basis", staticIgnitionTimingBasis);
        in.value(*this, "coefficient", staticIgnitionTimingCoefficient);
        in.leave();
    }
    // Damage, both banks and exhaust thrust are read only inside this element, so without it
    // damage stays disabled and the banks keep four cylinders each.
    if (in.enter("cylinders")) {
        hasCylinders = true;
        in.flag("damageEna", damageEna);
        readBank(in, "leftBank", leftBank);
        readBank(in, "rightBank", rightBank);
        if (in.enter("exhaustThrust")) {
            in.value(*this, "thrustPerCylFull", thrustPerCylFull);
            in.value(*this, "tMaxBasis", tMaxBasis);
            in.value(*this, "lateralEffectMultiplier", lateralEffectMultiplier);
            in.leave();
        }
        in.leave();
    }
    if (in.enter("detonationModel")) {
        hasDetonationModel = true;
        in.value(*this, "fuelLatentHeatFactor", fuelLatentHeatFactor);
        in.value(*this, "tempPerTimingCoefficient", tempPerTimingCoefficient);
        in.value(*this, "tempPerTimingCoefficient2", tempPerTimingCoefficient2);
        in.value(*this, "rpmBasis", rpmBasis);
        in.value(*this, "tempPerRPM", tempPerRPM);
        in.value(*this, "tempCriteriaFirst", tempCriteriaFirst);
        in.value(*this, "tempCriteria2", tempCriteria2);
        in.value(*this, "tempCriteria3", tempCriteria3);
        in.value(*this, "tempCriteria4", tempCriteria4);
        in.value(*this, "blowerDamageRpmCriteria", blowerDamageRpmCriteria);
        in.leave();
    }
    in.leave();
}

// --- fuel tank -----------------------------------------------------------------------------

void CDFFuelTank::rebindValues() {
    // gLimitGain is registered after fuelMassOffLevel so that an adjustment on it survives copies.
    registerValues({&volume, &startVolume, &density, &length, &width, &filterFreq, &fuelMassOffLevel,
                    &gLimitGain, &left, &right, &forward, &aft, &up, &down, &timer1, &timer2, &timer3,
                    &flow0, &flow1, &flow2, &flow3});
}

// The tank lies two levels deep, and the lower limits apply only once fuelTank has been entered.
// With either level missing, volume, length, width and density all stay at 0.
CDFFuelTank::CDFFuelTank(VykFile::Xml& document) {
    rebindValues();
    SectionReader in(document);
    if (!in.enter("massProperties"))
        return;
    if (in.enter("fuelTank")) {
        in.value(*this, "volume", volume);
        in.value(*this, "startVolume", startVolume);
        in.point("position", position);
        // The limits run whether or not an entry was found. A tank with no volume entry goes from
        // 0 to 0.15, one giving 0.05 also becomes 0.15, and one giving 18 is kept.
        volume = VykCarData::atLeast(volume, 0.15f);
        startVolume = VykCarData::atLeast(startVolume, 0.0f);
        in.value(*this, "length", length);
        in.value(*this, "width", width);
        length = VykCarData::atLeast(length, 0.1f);
        width = VykCarData::atLeast(width, 0.1f);
        in.value(*this, "density", density);
        density = VykCarData::atLeast(density, 0.01f);
        if (in.enter("fuelSystem")) {
            hasFuelSystem = true;
            in.value(*this, "filterFreq", filterFreq);
            in.value(*this, "fuelMassOffLevel", fuelMassOffLevel);
            in.value(*this, "gLimitGain", gLimitGain);
            // Without this element each direction keeps its limit of 99.9 g.
            if (in.enter("gLimits")) {
                in.value(*this, "left", left);
                in.value(*this, "right", right);
                in.value(*this, "forward", forward);
                in.value(*this, "aft", aft);
                in.value(*this, "up", up);
                in.value(*this, "down", down);
                in.flag("inhibitFuelAfterFirstStarvation", inhibitFuelAfterFirstStarvation);
                in.leave();
            }
            in.leave();
        }
        if (in.enter("fuelPump")) {
            hasFuelPump = true;
            in.value(*this, "timer1", timer1);
            in.value(*this, "timer2", timer2);
            in.value(*this, "timer3", timer3);
            in.value(*this, "flow0", flow0);
            in.value(*this, "flow1", flow1);
            in.value(*this, "flow2", flow2);
            in.value(*this, "flow3", flow3);
            in.leave();
        }
        in.leave();
    }
    in.leave();
}

// Timers count from 1, so index 0 yields 0 just like an index above 3.
float CDFFuelTank::getTimer(int i) const {
    switch (i) {
    case 1: return timer1;
    case 2: return timer2;
    case 3: return timer3;
    default: return 0.0f;
    }
}

// Flows count from 0, one more entry than the timers. An index outside 0 to 3 yields 1, which is
// also the default of every flow.
float CDFFuelTank::getFlow(int i) const {
    switch (i) {
    case 0: return flow0;
    case 1: return flow1;
    case 2: return flow2;
    case 3: return flow3;
    default: return 1.0f;
    }
}
