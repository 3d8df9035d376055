/*
 * Builds car-data section records from short XML texts and checks the values they end up with:
 * numbers taken from the text, numbers held to a limit, and defaults for what the text leaves out.
 * The text goes through read, which wraps it in a carFile root and constructs the record from it;
 * ranged supplies the adjustment element placed inside a value element. Several tests then copy
 * the record, because an adjustment holds the address of the field it drives and that address must
 * point into the copy. The expected numbers are the reading rules themselves, so changing a
 * default or limit in a section means changing it here too.
 */
#include "cardata/car_data.h"
#include "core/error.h"

#include "cardata/cardata_test_support.h"

#include <gtest/gtest.h>

namespace {

using VykCarDataTest::atRoot;

// An empty `inner` gives a bare carFile, which is how the tests below get a section that is absent
// rather than one that is present but empty. Record needs a constructor taking just the document;
// CDFIndividualTire also wants an element name, so its tests build their document by hand.
template <class Record>
Record read(const std::string& inner) {
    // The document is a local and is gone after the return, so a record can be examined afterwards
    // only through what it took over while being constructed.
    auto document = atRoot("<carFile>" + inner + "</carFile>");
    // With C++17 this unnamed result is constructed directly in the caller's variable. The checks
    // that compare boundValue with a field's address rely on that, or on a copy that binds its
    // adjustments anew.
    return Record(*document);
}

// The adjustment carries no type attribute, which makes it a ranged one; a discrete one has to say
// DISCRETE, as in kTransmission. std::to_string writes six decimals, so 0.4f becomes 0.400000.
// `id` goes in unescaped and must not contain markup characters.
std::string ranged(const std::string& id, int steps, float lo, float hi, float def) {
    return "<adjustment><idName>" + id + "</idName><steps>" + std::to_string(steps) + "</steps><engrRange><min>" +
           std::to_string(lo) + "</min><max>" + std::to_string(hi) + "</max></engrRange><default type=\"engr\">" +
           std::to_string(def) + "</default></adjustment>";
}

TEST(CDFEngine, ReadingRulesOfTheEngineSection) {
    // One text covers several rules at once: a value whose enabling element is missing, an
    // efficiency above its limit, a cylinders element without banks, and an ignition type in lower
    // case.
    const CDFEngine engine = read<CDFEngine>(
        "<engine><fuelFlowShutoffValve>0.4</fuelFlowShutoffValve><inletPressureRecoveryEfficiency>1.3"
        "</inletPressureRecoveryEfficiency><primeRevLimiterEngaged>0</primeRevLimiterEngaged>"
        "<cylinders><damageEna>1</damageEna></cylinders><ignition type=\"production\"/>"
        "<rotaryInertia>1</rotaryInertia><stall>3000</stall><torqueModel><idle>900</idle><maximumTorque>500"
        "</maximumTorque><maximumTorqueRPM>6000</maximumTorqueRPM><deltaRPM10>2000</deltaRPM10></torqueModel><supercharger><blowerOverdrive><value>40</value>"
        "</blowerOverdrive></supercharger></engine>");
    EXPECT_FLOAT_EQ(engine.fuelFlowShutoffValve, 1.0f);  // not read without its Ena element
    // 1.3 is held to the upper limit 1; the second engine below shows the lower end, where -0.2
    // becomes 0.
    EXPECT_FLOAT_EQ(engine.inletPressureRecoveryEfficiency, 1.0f);
    // The element's text is 0 and the flag is still true, so a 0 written there does not switch it
    // off.
    EXPECT_TRUE(engine.primeRevLimiterEngaged);
    EXPECT_TRUE(engine.hasCylinders);
    EXPECT_TRUE(engine.damageEna);
    // The cylinders element names no banks, so both come from defaults: four cylinders on the
    // right, and the numbering split 1 to 4 and 5 to 8.
    EXPECT_EQ(engine.leftBank.cylID, "1,2,3,4");
    EXPECT_EQ(engine.rightBank.cylID, "5,6,7,8");
    EXPECT_EQ(engine.rightBank.numberCylinders, 4);
    EXPECT_FLOAT_EQ(engine.leftBank.direction.z, 1.0f);
    // The type text is compared with case: "production" gives 0 here, while "PRODUCTION" gives 1
    // in the second engine.
    EXPECT_EQ(engine.ignition.type, 0);
    EXPECT_FLOAT_EQ(engine.torqueModel.idle, 900.0f);
    EXPECT_TRUE(engine.hasBlowerOverdrive);
    EXPECT_FLOAT_EQ(engine.blowerOverdriveValue, 40.0f);
    // The size counts the registered value fields. Registering another field, or dropping one,
    // changes this number even if reading is otherwise untouched.
    EXPECT_EQ(engine.getValueAddresses().size(), 36u);
    const CDFEngine negative = read<CDFEngine>(
        "<engine><rotaryInertia>1</rotaryInertia><stall>3000</stall><inletPressureRecoveryEfficiency>-0.2</inletPressureRecoveryEfficiency>"
        "<ignition type=\"PRODUCTION\"/><fuelFlowShutoffValveEna>1</fuelFlowShutoffValveEna>"
        "<fuelFlowShutoffValve>1.4</fuelFlowShutoffValve></engine>");
    EXPECT_FLOAT_EQ(negative.inletPressureRecoveryEfficiency, 0.0f);
    EXPECT_EQ(negative.ignition.type, 1);
    // The Ena element is present this time, so an unlimited 1.4 would show up here; the result is
    // held to 1.
    EXPECT_FLOAT_EQ(negative.fuelFlowShutoffValve, 1.0f);
}

// The text holds two adjustments, but the engine lists one: the starterTorque adjustment belongs
// to the ignition record, which keeps its own list. A copy therefore has to bind at both levels.
TEST(CDFEngine, CopiedRevLimiterAdjustmentDrivesTheCopy) {
    const CDFEngine engine = read<CDFEngine>("<engine><rotaryInertia>1</rotaryInertia><stall>3000</stall><revLimiter>" + ranged("rev", 5, 8000, 10000, 9000) +
                                             "</revLimiter><ignition><starterTorque>" + ranged("st", 3, 0, 2, 1) +
                                             "</starterTorque></ignition></engine>");
    ASSERT_EQ(engine.getAdjustments().size(), 1u);
    EXPECT_EQ(engine.getAdjustments()[0]->boundValue, &engine.revLimiter);
    // A plain member-wise copy would leave boundValue pointing at the source's revLimiter, and
    // moving the copy's adjustment would then change the wrong engine.
    const CDFEngine copy(engine);
    ASSERT_EQ(copy.getAdjustments().size(), 1u);
    EXPECT_EQ(copy.getAdjustments()[0]->boundValue, &copy.revLimiter);
    ASSERT_EQ(copy.ignition.getAdjustments().size(), 1u);
    EXPECT_EQ(copy.ignition.getAdjustments()[0]->boundValue, &copy.ignition.starterTorque);
}

TEST(CDFFuelTank, BoundsAndDefaults) {
    const CDFFuelTank tank = read<CDFFuelTank>(
        "<massProperties><fuelTank><volume>0.1</volume><startVolume>5</startVolume><density>6</density><fuelPump><timer2>5</timer2></fuelPump></fuelTank>"
        "</massProperties>");
    // The written 0.1 is raised to 0.15, the lower limit for the volume, whereas the density of 6
    // stays as written.
    EXPECT_FLOAT_EQ(tank.volume, 0.15f);
    EXPECT_FLOAT_EQ(tank.density, 6.0f);
    // From here on the fields are missing from the text although fuelTank is there, so these are
    // reading defaults. They differ from the zeros of an absent tank in the next test.
    EXPECT_FLOAT_EQ(tank.length, 0.1f);
    EXPECT_FLOAT_EQ(tank.filterFreq, 0.5f);
    EXPECT_FLOAT_EQ(tank.left, 99.9f);
    EXPECT_FLOAT_EQ(tank.down, 99.9f);
    EXPECT_TRUE(tank.hasFuelPump);
    // The digit in the element name is the index: timer2 fills slot 2, and the unwritten slot 0
    // stays 0. Unwritten flows start at 1 instead.
    EXPECT_FLOAT_EQ(tank.getTimer(2), 5.0f);
    EXPECT_FLOAT_EQ(tank.getTimer(0), 0.0f);
    EXPECT_FLOAT_EQ(tank.getFlow(4), 1.0f);
}

// Without `fuelTank` the numbers that had no reading default are 0, not whatever the memory
// held; with it the 0.1 bounds apply.
TEST(CDFFuelTank, AbsentTankLeavesNoFieldWithoutAValue) {
    const CDFFuelTank tank = read<CDFFuelTank>("");
    EXPECT_FLOAT_EQ(tank.length, 0.0f);
    EXPECT_FLOAT_EQ(tank.width, 0.0f);
    EXPECT_FLOAT_EQ(tank.gLimitGain, 0.0f);
    EXPECT_FLOAT_EQ(tank.volume, 0.0f);
}

// An adjustment written for gLimitGain used to stay bound to the reader's temporary only: the
// loaded car's copy lost it. It is registered after fuelMassOffLevel and survives copies.
TEST(CDFFuelTank, GLimitGainAdjustmentSurvivesCopies) {
    // Three steps over 0 to 2 stand for 0, 1 and 2, so the default of 2 falls exactly on the last
    // step and comes through unrounded.
    const CDFFuelTank tank = read<CDFFuelTank>("<massProperties><fuelTank><startVolume>5</startVolume><density>6</density><fuelSystem><gLimitGain>" +
                                               ranged("g", 3, 0, 2, 2) + "</gLimitGain></fuelSystem></fuelTank></massProperties>");
    // Index 7 fixes the place of gLimitGain in the registration order; a field registered ahead of
    // it would shift it and fail here.
    EXPECT_EQ(tank.getValueAddresses()[7], &tank.gLimitGain);
    const CDFFuelTank copy(tank);
    // Copying the copy shows that the first copy holds a full adjustment of its own, not one that
    // still leans on the tank that was read.
    const CDFFuelTank second(copy);
    ASSERT_EQ(second.getAdjustments().size(), 1u);
    EXPECT_EQ(second.getAdjustments()[0]->boundValue, &second.gLimitGain);
    EXPECT_FLOAT_EQ(second.gLimitGain, 2.0f);
}

// The gears are written out of their final order: reverse follows gear 1 and neutral follows gear
// 2. Teeth come as plain pairs, with and without blanks around the slash, and once as a discrete
// list whose default 1 picks the second pair, 13 / 33. The third gear has no teeth. Both
// drive-train tests count on these positions.
const char* const kTransmission =
    "<driveTrain type=\"FRONT_WHEEL_DRIVE\"><transmission><name>Box</name><rotaryInertia>0.1</rotaryInertia><gears>"
    "<gear><name>1</name><teeth>12 / 34</teeth></gear>"
    "<reverseGear><teeth>12/36</teeth></reverseGear>"
    "<gear type=\"DIRECT\"><name>2</name><teeth><adjustment type=\"DISCRETE\"><idName>g2</idName><steps>3</steps>"
    "<discreteData>12 / 34,13 / 33,14/32</discreteData><default>1</default></adjustment></teeth></gear>"
    "<neutralGear/><gear><name>3</name></gear><inputGear><teeth>20/20</teeth></inputGear></gears>"
    "<dogRings><dogRing>1,2</dogRing><dogRing>3</dogRing></dogRings></transmission>"
    "<clutch type=\"TopFuel\"/><differential><gearRatioOverride>3.55</gearRatioOverride><pinionTeeth>9"
    "</pinionTeeth></differential></driveTrain>";

TEST(CDFDriveTrain, GearsRatiosDogRingsAndDifferential) {
    const CDFDriveTrain train = read<CDFDriveTrain>(kTransmission);
    EXPECT_EQ(train.type, 1);
    const CDFTransmission& box = train.transmission;
    ASSERT_EQ(box.getGearCount(), 5);  // reverse, neutral, then the three gears in order
    EXPECT_TRUE(box.getGear(0)->isReverse);
    // A ratio is the second number over the first, so 12/36 gives 3, and the reverse gear turns it
    // into -3.
    EXPECT_FLOAT_EQ(box.getGear(0)->ratio.getRatio(), -3.0f);
    EXPECT_EQ(box.getGear(2)->name, "1");
    // Teeth given as plain text set the ratio but create no list of choices; the gear with the
    // discrete adjustment has three.
    EXPECT_TRUE(box.getGear(2)->ratios.empty());
    EXPECT_FLOAT_EQ(box.getGear(2)->ratio.getRatio(), 34.0f / 12.0f);
    const CDFGear& second = *box.getGear(3);
    EXPECT_TRUE(second.isDirect);
    ASSERT_EQ(second.ratios.size(), 3u);
    // The default is an index counted from 0: 1 selects 13 / 33, a ratio of about 2.54.
    EXPECT_FLOAT_EQ(second.ratio.getRatio(), 33.0f / 13.0f);
    // Valid indices run from 0 to 4. Anything outside gives a null pointer instead of the nearest
    // gear, so a caller with an unchecked index must test the result.
    EXPECT_EQ(box.getGear(5), nullptr);
    EXPECT_EQ(box.getGear(-1), nullptr);
    EXPECT_FLOAT_EQ(box.inputGear.ratio.getRatio(), 1.0f);
    ASSERT_EQ(box.dogRingSpec.rings.size(), 2u);
    // "1,2" fills the low and high gear index in that order. The ring written as "3" has no second
    // number, and its high index is -1.
    EXPECT_EQ(box.dogRingSpec.rings[0].gearIndexHigh, 2);
    EXPECT_EQ(box.dogRingSpec.rings[1].gearIndexLow, 3);
    EXPECT_EQ(box.dogRingSpec.rings[1].gearIndexHigh, -1);
    EXPECT_EQ(train.clutch.type, 0);                 // "TopFuel" is not "TOPFUEL"
    EXPECT_FLOAT_EQ(train.clutch.timer1, 0.9f);      // reading default, not construction value
    // gearRatioOverride takes precedence over the written pinionTeeth of 9. The ratio is kept as a
    // pair of tooth counts with the pinion at 1000, so 3.55 gives a ring of 3550.
    EXPECT_FLOAT_EQ(train.differential.pinionTeeth, 1000.0f);
    EXPECT_FLOAT_EQ(train.differential.ringTeeth, 3550.0f);
    // A differential element without a type attribute gives 1, while a file with no driveTrain at
    // all leaves 0, as checked at the end.
    EXPECT_EQ(train.differential.type, 1);
    EXPECT_FLOAT_EQ(CDFDriveTrain().clutch.timer1, 1.0f);
    EXPECT_EQ(read<CDFDriveTrain>("").differential.type, 0);
}

TEST(CDFDriveTrain, CopiedGearsSelectAmongTheirOwnChoices) {
    const CDFDriveTrain train = read<CDFDriveTrain>(kTransmission);
    const CDFDriveTrain copy(train);
    CDFDriveTrain second(copy);
    // Index 3 is the gear named "2", because reverse and neutral come first; it is the one
    // carrying the discrete adjustment.
    CDFGear& gear = *second.transmission.getGear(3);
    ASSERT_EQ(gear.getAdjustments().size(), 1u);
    // A discrete adjustment on teeth is bound to the whole gear through boundTarget, since a
    // choice is a pair of teeth and not a single number. After two copies it must name the second
    // copy's gear.
    EXPECT_EQ(gear.getAdjustments()[0]->boundTarget, &gear);
    // selectRatio holds the index to the list: 7 becomes the last choice, 14/32, and -1 becomes
    // the first, 12 / 34.
    gear.selectRatio(7);
    EXPECT_FLOAT_EQ(gear.ratio.getRatio(), 32.0f / 14.0f);
    gear.selectRatio(-1);
    EXPECT_FLOAT_EQ(gear.ratio.getRatio(), 34.0f / 12.0f);
    // The copy that `second` was made from still stands on its default, which shows that the two
    // do not share the selection.
    EXPECT_FLOAT_EQ(copy.transmission.getGear(3)->ratio.getRatio(), 33.0f / 13.0f);
    EXPECT_FLOAT_EQ(second.transmission.getGear(0)->ratio.getRatio(), -3.0f);  // reverse stays negative
}

TEST(CDFGear, RangedTeethAdjustmentIsRefused) {
    try {
        // Without a type attribute the adjustment counts as ranged, and a range of numbers cannot
        // name pairs of teeth.
        read<CDFDriveTrain>("<driveTrain><transmission><rotaryInertia>0.1</rotaryInertia><gears><gear><teeth><adjustment><steps>2</steps>"
                            "</adjustment></teeth></gear></gears></transmission></driveTrain>");
        // Reached when the read returns normally. An exception of another type passes the handler
        // below and is reported by gtest as a failure.
        FAIL() << "no error";
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "CDFGear::CDFGear: Not discrete type adjustment");
    }
}

TEST(CDFSuspension, AxlesHubsAndFallbacks) {
    const CDFSuspensionSet set = read<CDFSuspensionSet>(
        "<suspension><dynamicsModel>2</dynamicsModel><front type=\"BEAM\"><axlePosition>0,5,1</axlePosition><rideHeight>0.5</rideHeight><trackWidth>5</trackWidth><leftWheel><compressionDamping>" + ranged("cd", 3, 1000, 1400, 1200) +
        "</compressionDamping></leftWheel><antiRollBar><cockpitAdjustment>3</cockpitAdjustment></antiRollBar>"
        "</front><rear type=\"beam\"><axlePosition>0,-5,1</axlePosition><rideHeight>0.5</rideHeight><trackWidth>5</trackWidth><antiRollBar><cockpitAdjustment>" + ranged("arb", 5, 0, 4, 2) +
        "</cockpitAdjustment></antiRollBar></rear><dummy3>7</dummy3></suspension>");
    // The axle type is compared with case, so "BEAM" is recognised and "beam" falls back to 0.
    EXPECT_EQ(set.front.type, 1);
    EXPECT_EQ(set.rear.type, 0);
    const CDFHubSet& left = set.front.leftWheel;
    EXPECT_FLOAT_EQ(left.compressionDamping, 1200.0f);
    // The text gives no soft value, so it follows the compression damping that was read, 1200. It
    // must therefore be filled in after that value.
    EXPECT_FLOAT_EQ(left.compressionDampingSoft, 1200.0f);
    EXPECT_FLOAT_EQ(left.compressionLimit, -0.5f);
    ASSERT_EQ(left.getAdjustments().size(), 1u);
    EXPECT_EQ(left.getAdjustments()[0]->boundValue, &left.compressionDamping);
    EXPECT_FLOAT_EQ(set.front.rightWheel.compressionLimit, 0.0f);  // absent: construction values
    EXPECT_FLOAT_EQ(set.front.rightWheel.coldPressure, 32.0f);
    // A plain number instead of an adjustment still yields a description: one step, with the
    // number itself as the upper end of the range.
    EXPECT_EQ(set.front.antiRollBar.cockpitAdjustmentSet.steps, 1);
    EXPECT_FLOAT_EQ(set.front.antiRollBar.cockpitAdjustmentSet.engrRangeMax, 3.0f);
    EXPECT_EQ(set.rear.antiRollBar.cockpitAdjustmentSet.steps, 5);
    // Five steps over 0 to 4 are one unit apart, so the default of 2 is step 2.
    EXPECT_EQ(set.rear.antiRollBar.cockpitAdjustmentSet.step, 2);
    // The description is a record of the range and drives no field, hence no bound address.
    EXPECT_EQ(set.rear.antiRollBar.cockpitAdjustmentSet.boundValue, nullptr);
    // The digit in dummy3 is the index into spare.
    EXPECT_FLOAT_EQ(set.spare[3], 7.0f);
    EXPECT_FALSE(set.hasWheelieBar);
    EXPECT_FLOAT_EQ(set.positionYB, -6.08f);
    EXPECT_TRUE(set.hasDistanceBetweenWheels);
    EXPECT_EQ(set.getValueAddresses().size(), 28u);
    const CDFSuspensionSet copy(set);
    // The adjustment sits three levels down, in a wheel of an axle of the set, so each level's
    // copy has to pass the binding on correctly.
    EXPECT_EQ(copy.front.leftWheel.getAdjustments()[0]->boundValue, &copy.front.leftWheel.compressionDamping);
}

// Without `brake` the bias had no value; now every unread field is 0.
TEST(CDFBrake, BiasDescriptionAndAbsentBrakeLeavesNoFieldWithoutAValue) {
    // Eleven steps over 0.4 to 0.8 lie 0.04 apart, which puts the default of 0.6 on step 5.
    const CDFBrake brake = read<CDFBrake>("<brake><maximumTorque>900</maximumTorque><frontBrakeBias>" +
                                          ranged("bias", 11, 0.4f, 0.8f, 0.6f) + "</frontBrakeBias></brake>");
    EXPECT_EQ(brake.frontBrakeBiasSet.steps, 11);
    // Two objects come from the one adjustment element: the description without a binding, and the
    // entry in the list, which is bound to frontBrakeBias.
    EXPECT_EQ(brake.frontBrakeBiasSet.boundValue, nullptr);
    EXPECT_EQ(brake.getAdjustments()[0]->boundValue, &brake.frontBrakeBias);
    const CDFBrake copy(brake);
    EXPECT_FLOAT_EQ(copy.maximumTorque, 900.0f);
    EXPECT_FLOAT_EQ(copy.frontBrakeBias, brake.frontBrakeBias);
    EXPECT_FLOAT_EQ(copy.pedalFinalSlope, 2.0f);
    const CDFBrake absent = read<CDFBrake>("");
    EXPECT_FLOAT_EQ(absent.frontBrakeBias, 0.0f);
}

TEST(CDFAerodynamics, DevicesInAnyOrderFirstOfEachKind) {
    // The parachute comes first and the air dam last, and there are two wings, so neither position
    // nor the last match may decide which device is used.
    const CDFAerodynamics aero = read<CDFAerodynamics>(
        "<aerodynamics><device type=\"PARACHUTE\"><coefficientOfDrag>1.2</coefficientOfDrag><deployDur>0.35</deployDur><efficiency>1</efficiency>"
        "</device>"
        "<device type=\"WING\"><airFoilType>VORN_FC_REAR</airFoilType><referenceArea><span>4</span></referenceArea>"
        "<efficiency>1</efficiency></device><device type=\"WING\"><airFoilType>VORN_RAIL_REAR</airFoilType><efficiency>1</efficiency></device>"
        "<device type=\"AIRDAM\"><efficiency>0.5</efficiency></device></aerodynamics>");
    EXPECT_EQ(aero.parachute.kind, 2);
    EXPECT_FLOAT_EQ(aero.parachute.coefficientOfDrag, 1.2f);
    // The first wing wins: 4 is the code for VORN_FC_REAR, and the span of 4 also comes from that
    // element. The VORN_RAIL_REAR wing after it has no effect here.
    EXPECT_EQ(aero.rear.airFoilType, 4);
    EXPECT_FLOAT_EQ(aero.rear.span, 4.0f);
    EXPECT_FLOAT_EQ(aero.front.efficiency, 0.5f);
    const CDFAerodynamics wingOnly =
        read<CDFAerodynamics>("<aerodynamics><device type=\"WING\"><airFoilType>odd</airFoilType><efficiency>1"
                              "</efficiency></device></aerodynamics>");
    // An airFoilType text that is not recognised gives 0 and does not stop the reading.
    EXPECT_EQ(wingOnly.rear.airFoilType, 0);
    EXPECT_EQ(wingOnly.parachute.kind, 0);
    EXPECT_EQ(wingOnly.front.kind, 0);
    EXPECT_FLOAT_EQ(wingOnly.parachute.deployDur, 0.0f);
    // With no aerodynamics element the parachute keeps a full set of defaults, kind 2 included.
    // Once the element exists, a parachute missing from it is left at kind 0 and zeros, as
    // wingOnly shows.
    const CDFAerodynamics none = read<CDFAerodynamics>("");
    EXPECT_EQ(none.parachute.kind, 2);
    EXPECT_FLOAT_EQ(none.parachute.coefficientOfDrag, 1.0f);
    EXPECT_FLOAT_EQ(none.parachute.deployDur, 0.35f);
}

// The gurney flap used to be read over the first spare description: it now has its own field,
// registered third, and its number reaches the model through getGurneyFlap; the description
// keeps the value through copies.
TEST(CDFAeroRear, GurneyFlapHasItsOwnFieldAndSurvivesCopies) {
    // The device stands directly under carFile, without an aerodynamics element around it, so the
    // wing reader is exercised by itself.
    const CDFAeroRear wing = read<CDFAeroRear>(
        "<device type=\"WING\"><efficiency>1</efficiency><gurneyFlap>" + ranged("gurney", 3, 0, 2, 2) +
        "</gurneyFlap></device>");
    EXPECT_EQ(wing.getValueAddresses()[2], &wing.gurneyFlap);
    EXPECT_FLOAT_EQ(wing.getGurneyFlap(), 2.0f);
    const CDFAeroRear copy(wing);
    const CDFAeroRear second(copy);
    EXPECT_FLOAT_EQ(second.getGurneyFlap(), 2.0f);
    // The description's value is a second place holding the number; a copy that carried over the
    // field alone would pass the check above and fail here.
    EXPECT_FLOAT_EQ(second.gurneyFlapSet.value, 2.0f);
    EXPECT_EQ(second.getAdjustments()[0]->boundValue, &second.gurneyFlap);
    EXPECT_EQ(second.getAdjustments()[0]->idName, "gurney");
}

TEST(CDFOtherSections, DriverCameraCollisionAndTires) {
    const CDFDriver driver = read<CDFDriver>("<massProperties><driver><position>1,2,0.5</position></driver></massProperties>");
    // The text gives a position but no mass, so 180 is the reading default.
    EXPECT_FLOAT_EQ(driver.mass, 180.0f);
    EXPECT_FLOAT_EQ(driver.position.y, 2.0f);
    EXPECT_FLOAT_EQ(driver.position.z, 0.5f);
    // A point short of its third number would put the driver where nobody wrote: refused.
    EXPECT_THROW(read<CDFDriver>("<massProperties><driver><position>1,2</position></driver></massProperties>"),
                 VykError::Error);
    const CDFCameraData camera = read<CDFCameraData>("<fov>70</fov>");
    EXPECT_FLOAT_EQ(camera.fov, 70.0f);
    EXPECT_FLOAT_EQ(read<CDFCameraData>("").fov, 54.5f);
    const CDFCollisionSegments segments = read<CDFCollisionSegments>(
        "<collisionSegments><timingBox><center>0,0,1</center><extent>2,2,2</extent></timingBox><body><leftRear>1,2,3</leftRear></body>"
        "</collisionSegments>");
    EXPECT_TRUE(segments.getHasTimingBox());
    EXPECT_FLOAT_EQ(segments.getExtent().x, 2.0f);
    EXPECT_FLOAT_EQ(segments.body.getLeftRear().z, 3.0f);
    auto document = atRoot("<carFile><display><tireSet><LFTire><rotation>3.14</rotation></LFTire></tireSet></display></carFile>");
    const CDFIndividualTire left(*document, "LFTire");
    // An element that is present without a file name gives an empty name; a missing element gives
    // "None", as the next test shows.
    EXPECT_EQ(left.tireFileName, "");
    EXPECT_FLOAT_EQ(left.rotation, 3.14f);
}

// A missing tire element used to read whatever element the search stood on: now the corner
// keeps the defaults.
TEST(CDFIndividualTire, MissingTireElementKeepsTheDefaults) {
    auto document = atRoot(
        "<carFile><display><tireSet><LFTire><tireFileName>slick</tireFileName><rotation>2</rotation></LFTire>"
        "</tireSet></display></carFile>");
    const CDFIndividualTire right(*document, "RFTire");
    EXPECT_EQ(right.tireFileName, "None");
    EXPECT_FLOAT_EQ(right.rotation, 0.0f);
    // The same document is searched again after the failed search for RFTire. The tire is found,
    // so a miss does not spoil the document for the next reader.
    const CDFIndividualTire left(*document, "LFTire");
    EXPECT_EQ(left.tireFileName, "slick");
}

} // namespace
