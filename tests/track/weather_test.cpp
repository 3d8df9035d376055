/*
 * Checks weather and track grip against values worked out separately: a double-precision model of
 * moist air, written-out traction formulas and a few table entries. EnvironmentalConditions and
 * WeatherManager are singletons, so the fixture destroys both around each test and the first
 * getSingletonPtr call starts from defaults. Session tests set the weather through the manager and
 * then read the outcome from the conditions object. Random weather also depends on the master
 * clock, which one helper drives by hand.
 */
#include "dynamics/core/environmental_conditions.h"
#include "support/error_text.h"
#include "support/manual_master_clock.h"
#include "track/weather_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using VykTrack::EnvironmentalConditions;
using VykTrack::TrackSurfaceProfile;
using VykVORNX::RandomWeatherValue;
using VykVORNX::WeatherManager;

namespace {

// The moist-air state from first principles, in double precision.
struct AirReference {
    // Density is in kg per cubic metre, gas constant and specific heats in J per kg and kelvin;
    // power and ram are plain factors.
    double density, correctedAltitudeM, gasConstant, cv, cp, power, ram;
};

AirReference airReference(double celsius, double inHg, double humidity) {
    // From inches of mercury to pascals; the partial pressures below are in pascals too.
    const double p = inHg * 3386.5308;
    const double t = celsius + 273.15;
    const double x = celsius - 15.0;
    // Saturation pressure of water vapour times relative humidity. At 15 degrees x is 0, so
    // saturation is 10^3.231, about 1702 Pa, and a humidity of 0.5 gives about 851 Pa.
    const double pv = std::pow(10.0, 3.231 + x * (0.02807 - 0.0001067 * x)) * humidity;
    // Dry air and vapour each follow the gas law with their own gas constant, and their densities
    // add up.
    const double dry = (p - pv) / (287.05 * t);
    const double vapor = pv / (461.51 * t);
    const double rho = dry + vapor;
    const double r = 8314.3 / (rho / (vapor / 18.015 + dry / 28.965));  // moles per kg of each part
    const double cv = 717.8 + (t - 300.0) * (0.07075 + (t - 300.0) * 0.00026125);
    const double pvInHg = pv / 3386.5308;
    const double root = std::sqrt(t / 302.55);
    // Half the square of 200 mph in metres per second: 89.408 squared over 2 is about 3997.
    // Multiplied by density it is the pressure of the oncoming air.
    const double dynamic = 0.5 * std::pow(200.0 * 1609.344 / 3600.0, 2.0);
    // The altitude is 0 when the density, turned into slugs per cubic foot, equals 0.0023769;
    // thinner air makes the logarithm negative and the altitude positive. The power factor is
    // exactly 1 at 302.55 K with 29 inHg of dry air. The ram factor adds the oncoming air's
    // pressure to the divisor, so it comes out smaller.
    return {rho, -10239.451 * std::log(rho * 0.0019410076 / 0.0023769), r, cv, cv + r, root * 29.0 / (inHg - pvInHg),
            root * 29.0 / (rho * dynamic / 3386.5308 + inHg - pvInHg)};
}

class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnvironmentalConditions::destroyInstance();
        WeatherManager::destroySingleton();
    }
    void TearDown() override {
        EnvironmentalConditions::destroyInstance();
        WeatherManager::destroySingleton();
    }
};

} // namespace

TEST_F(WeatherTest, AirStateMatchesTheMoistAirEquations) {
    // The rows include both ends of the humidity range and one temperature below freezing.
    const struct {
        float celsius, inHg, humidity;
    } rows[] = {{29.4f, 29.0f, 0.0f}, {15.0f, 29.92f, 0.5f}, {35.0f, 28.5f, 0.9f}, {-5.0f, 30.2f, 1.0f}};
    for (const auto& row : rows) {
        EnvironmentalConditions* weather = EnvironmentalConditions::getSingletonPtr();
        weather->setConditions(row.celsius, row.inHg, row.humidity, 1.5f, 3.0f);
        const AirReference ref = airReference(row.celsius, row.inHg, row.humidity);
        EXPECT_NEAR(weather->air.density, ref.density, 1e-5 * ref.density) << row.celsius;
        EXPECT_NEAR(weather->air.correctedAltitude, ref.correctedAltitudeM, 0.05) << row.celsius;
        EXPECT_NEAR(weather->air.gasConstant, ref.gasConstant, 1e-3 * ref.gasConstant) << row.celsius;
        EXPECT_NEAR(weather->air.specificHeatCv, ref.cv, 1e-3) << row.celsius;
        // Cp is cv plus the gas constant, so it needs that constant's slack: a thousandth of about
        // 287 is nearly 0.3.
        EXPECT_NEAR(weather->air.specificHeatCp, ref.cp, 0.3) << row.celsius;
        EXPECT_NEAR(weather->powerCorrectionFactor, ref.power, 1e-5) << row.celsius;
        EXPECT_NEAR(weather->ramAirPowerCorrectionFactor, ref.ram, 1e-4) << row.celsius;
        EXPECT_EQ(weather->air.windDirection, 1.5f);
        float c, p, h, slug;
        weather->getConditions(c, p, h, slug);
        EXPECT_NEAR(p, row.inHg, 1e-4f);
        EXPECT_NEAR(slug, ref.density * 0.0019410076, 1e-8);
    }
}

TEST_F(WeatherTest, DefaultWeatherAndCreationChecks) {
    // Creates the instance with default weather, which is why createInstance must refuse further
    // down.
    EnvironmentalConditions* weather = EnvironmentalConditions::getSingletonPtr();
    EXPECT_NEAR(weather->powerCorrectionFactor, 1.0f, 1e-6f);
    EXPECT_LT(weather->ramAirPowerCorrectionFactor, 1.0f);
    EXPECT_EQ(weather->getTrackProfile(), nullptr);
    try {
        EnvironmentalConditions::createInstance(20, 29, 0.5f, 0, 0);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Weather::createInstance: A Weather has already been constructed");
    }
    // The reset works on an existing instance only, so it is tried with none present.
    EnvironmentalConditions::destroyInstance();
    try {
        EnvironmentalConditions::resetWeatherToEnginePowerCorrectionFactor0(1.0f);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Weather::resetWeatherToEnginePowerCorrectionFactor0: Weather must already exist");
    }
    // Just outside either end, plus NaN, which fails every ordered comparison and so slips through
    // a check that only looks for values too low or too high.
    for (float humidity : {1.01f, -0.01f, NAN}) {
        try {
            EnvironmentalConditions::createInstance(20, 29, humidity, 0, 0);
            ADD_FAILURE() << humidity;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "Weather::createInstance: Bad humidity input");
        }
    }
    // A humidity of exactly 1 is allowed. This also shows that the refused calls left no instance
    // behind, since a second creation is an error.
    EXPECT_NE(EnvironmentalConditions::createInstance(20, 29, 1.0f, 0, 0), nullptr);
    EnvironmentalConditions::resetWeatherToEnginePowerCorrectionFactor0(1.05f);
    EXPECT_NEAR(EnvironmentalConditions::getSingletonPtr()->powerCorrectionFactor, 1.05f, 1e-4f);
    EXPECT_NEAR(EnvironmentalConditions::standardDensitySlug(0.0f), 0.0023769f, 1e-9f);
    // The exponent is 10000 ft in metres over the scale height used above: 3048 / 10239.451 =
    // 0.2976722.
    EXPECT_NEAR(EnvironmentalConditions::standardDensitySlug(10000.0f), 0.0023769 * std::exp(-0.2976722), 1e-9);
}

TEST_F(WeatherTest, PressureForCorrectedAltitudeConverges) {
    const struct {
        float f, altitude, humidity;
    } rows[] = {{85, 2500, 0.5f}, {60, 0, 0}, {100, 7425, 0.9f}};
    for (const auto& row : rows) {
        // Takes degrees Fahrenheit and feet and answers inHg. The pressure is fed back through the
        // air state, which must return the altitude asked for.
        const float p = EnvironmentalConditions::pressureForCorrectedAltitude(row.f, row.altitude, row.humidity);
        VykTrack::AirState air;
        // Fahrenheit to Celsius: 85 becomes 53 * 0.5555556, about 29.44.
        air.compute((row.f - 32.0f) * 0.5555556f, p, row.humidity, 0, 0);
        // Converged to 0.01 ft, or stopped with a step below 0.0001 inHg (about 1 ft of altitude).
        EXPECT_NEAR(air.correctedAltitude * 3.28084f, row.altitude, 2.0f) << row.f;
    }
}

TEST_F(WeatherTest, SurfaceProfileTractionAlongAndAcrossTheStrip) {
    TrackSurfaceProfile profile;
    profile.setForSurfaceType(0, 80.0f, 1.0f, 1.0f, 100.0f, 50.0f, 0.15f, 5.0f);
    // The arctangent's argument is (-20 * 5) / -50 = 2, which gives a factor of about 1.1057.
    const double tf = 1.0 + std::atan((80.0 - 100.0) * 5.0 / (50.0 - 100.0)) * 0.15 / (M_PI / 2.0);
    EXPECT_NEAR(profile.temperatureFactor, tf, 1e-6);
    // A distance before the start line gets the full starting traction.
    EXPECT_NEAR(profile.getTractionFactor(-5.0f, 13.0f), 2.4 * tf, 1e-5);
    EXPECT_NEAR(profile.endDistance, 400.0f, 0.0f);
    // The drop of mid minus end traction comes exactly at the end distance.
    const float before = profile.getTractionFactor(399.99f, 13.0f);
    const float at = profile.getTractionFactor(400.0f, 13.0f);
    // The expected step is the plain 0.2, without the temperature factor; scaled by it the step
    // would be about 0.221, well outside the tolerance.
    EXPECT_NEAR(before - at, 1.8f - 1.6f, 1e-3f);
    // 2 ft from a lane centre loses nothing; the factor never falls below 0.9.
    const double g0 = 2.4 * tf;
    const double g1 = 1.8 * tf;
    // Blends start and mid traction by distance. At 100 the arctangent is that of -1, so the mix
    // is three quarters g0 and one quarter g1: 2.25 * tf, about 2.488.
    const double base = (g0 + g1) / 2.0 - std::atan((100.0 - 150.0) / 50.0) * (g0 - g1) / 2.0 / (M_PI / 2.0);
    for (float x : {13.0f, 17.0f, -13.0f, -17.0f})
        EXPECT_NEAR(profile.getTractionFactor(100.0f, x), base, 1e-5) << x;
    for (float x : {0.0f, 5.0f, 15.0f, 30.0f, -40.0f}) {
        const double v = std::fabs(2.0 - std::fabs(x - (x < 0 ? -15.0 : 15.0))) * base / 15.0;
        EXPECT_NEAR(profile.getTractionFactor(100.0f, x), base * std::max(1.0 - 0.1 * v * v, 0.9), 1e-5) << x;
    }
    // Past the finish: the value taken before the lateral fall-off was on, times the fall-off.
    const double beyond = profile.tractionBeyondEnd;
    // On the lane centre the offset from the 2 ft line is 2, hence the 2 here.
    const double v = 2.0 * beyond / 15.0;
    EXPECT_NEAR(profile.getTractionFactor(1500.0f, 15.0f), beyond * std::max(1.0 - 0.1 * v * v, 0.9), 1e-5);
    // Type 19 never drops before the finish.
    profile.setForSurfaceType(19, 80.0f, 1.0f, 1.0f, 100.0f, 50.0f, 0.15f, 5.0f);
    EXPECT_EQ(profile.endTraction, profile.midTraction);
    // Inverse response returns the temperature.
    EXPECT_NEAR(profile.inverseTemperatureResponse(profile.evaluateTemperatureResponse(92.0f)), 92.0f, 1e-2f);
}

TEST_F(WeatherTest, ProfileGuardsScaleTemperatureAndRefusesCopies) {
    TrackSurfaceProfile profile;
    // With a floor of 1 there is no lateral loss until the profile is set up.
    EXPECT_EQ(profile.minLateralFactor, 1.0f);
    profile.configure(2, 1.6f, 1.3f, 350, 150, 50, 100, 100, 100, 0.15f, 5, 99999.9f, 1);
    // A scale temperature equal to the 100 it is measured against would make the divisor of the
    // response zero. Held at 99, the difference is one degree and the factor stays finite.
    EXPECT_EQ(profile.scaleTemperature, 99.0f);
    EXPECT_TRUE(std::isfinite(profile.temperatureFactor));
    try {
        TrackSurfaceProfile copy(profile);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "TrackSurfaceProfile::copy ctor: Unexpected use of copy constructor");
    }
    // Assignment is refused as well as copy construction.
    TrackSurfaceProfile other;
    EXPECT_THROW(other = profile, VykError::Error);
}

TEST_F(WeatherTest, RandomSourceStepsAtLeastTheMinimumWithinBounds) {
    // Start value, seed, lower and upper bound, then smallest and largest step.
    RandomWeatherValue source(25.0f, 12761, 10.0f, 45.0f, 0.5f, 4.0f);
    bool sawTop = false;
    bool leftTop = false;
    float last = source.currentValue;
    for (int i = 0; i < 2000; ++i) {
        const float now = source.value();
        ASSERT_GE(now, 10.0f);
        ASSERT_LE(now, 45.0f);
        // A bound can cut a step short, so the minimum step is only checked between two values
        // that are both off the bounds.
        if (now != 45.0f && now != 10.0f && last != 45.0f && last != 10.0f) {
            EXPECT_GE(std::fabs(now - last), 0.5f - 1e-5f);
        }
        // The largest step holds everywhere, also at the bounds.
        EXPECT_LE(std::fabs(now - last), 4.0f + 1e-5f);
        leftTop = leftTop || (sawTop && now < 45.0f);
        sawTop = sawTop || now == 45.0f;
        last = now;
    }
    // The generator's own sequence: seed = bits 16..30 of the next state.
    RandomWeatherValue probe(0.0f, 1, -100.0f, 100.0f, 0.0f, 1.0f);
    probe.value();
    EXPECT_EQ(probe.seed, 41);
    // The seed over 32767 is stretched to -1..1: 41 gives about -0.9975, a step down from 0.
    EXPECT_NEAR(probe.currentValue, 41.0f / 32767.0f * 2.0f - 1.0f, 1e-6f);
    // A start value beyond the range is pulled to the nearest bound.
    EXPECT_EQ(RandomWeatherValue(99.0f, 0, 0, 45, 0.5f, 4).currentValue, 45.0f);
    // Having reached the top, the value must come down again; a run that never reaches it passes.
    EXPECT_TRUE(!sawTop || leftTop);
}

TEST_F(WeatherTest, SessionWeatherFixedRandomAndFrozen) {
    // The four flags in the calls below are, in order, random, frozen, apply now and standard
    // values.
    WeatherManager* manager = WeatherManager::getSingletonPtr();
    // Fixed values apply even without applyNow.
    manager->setSessionWeather(0, false, false, false, false, 80.0f, 1000.0f, 0.3f, 0.5f, 13);
    EnvironmentalConditions* weather = EnvironmentalConditions::getSingletonPtr();
    const float airC = (80.0f - 32.0f) * 0.5555556f;
    EXPECT_NEAR(weather->air.temperature, airC, 1e-5f);
    // Sunshine adds up to 40 degrees to the air temperature in Fahrenheit: 0.5 * 40 + 80 = 100.
    EXPECT_NEAR(weather->trackTemperature, 40.0f * 0.5f + airC * 1.8f + 32.0f, 1e-4f);
    ASSERT_NE(weather->getTrackProfile(), nullptr);
    // Surface 13 drops its traction at 300, where surface 0 above did so at 400.
    EXPECT_EQ(weather->getTrackProfile()->endDistance, 300.0f);
    EXPECT_EQ(weather->getTrackProfile()->minLateralFactor, 0.9f);
    EXPECT_NEAR(manager->getCorrectedAltitudeFt(), 1000.0f, 0.0f);
    EXPECT_NEAR(manager->getPressureInHg(),
                EnvironmentalConditions::pressureForCorrectedAltitude(airC * 1.8f + 32.0f, 1000.0f, 0.3f), 1e-5f);
    // Random and frozen: one step, then held.
    manager->setSessionWeather(0, true, true, true, false, 80.0f, 1000.0f, 0.3f, 0.5f, 19);
    const float stepped = weather->air.temperature;
    EXPECT_GE(std::fabs(stepped - airC), 0.5f - 1e-5f);
    EXPECT_LE(std::fabs(stepped - airC), 4.0f + 1e-5f);
    manager->apply();
    manager->apply();
    // Compared exactly, because a frozen value must not move at all between applies.
    EXPECT_EQ(weather->air.temperature, stepped);
    // Random, not frozen: moves on every apply.
    manager->setSessionWeather(0, true, false, true, false, 80.0f, 1000.0f, 0.3f, 0.5f, 19);
    const float first = weather->air.temperature;
    manager->apply();
    EXPECT_NE(weather->air.temperature, first);
}

namespace {

// The session's random weather drawn after three ticks of the master clock, the first of them
// `firstTickMs` of machine time long; on a fixed step when `fixedStep` is above 0.
float sessionAirDrawnAfterThreeTicks(std::int64_t firstTickMs, float fixedStep) {
    VykTest::ManualMasterClock time;
    // Set before the clock starts, so the first and longest tick already uses the fixed step.
    time.clock.setFixedStep(fixedStep);
    time.clock.start();
    for (const std::int64_t ms : std::vector<std::int64_t>{firstTickMs, 17, 17})
        time.advanceMilliseconds(ms);
    // A manager left from an earlier call would carry its random state over; a new one has to be
    // created after the clock has run.
    WeatherManager::destroySingleton();
    WeatherManager::getSingletonPtr()->setSessionWeather(0, true, false, true, false, 80.0f, 1000.0f, 0.3f, 0.5f, 19);
    return EnvironmentalConditions::getSingletonPtr()->air.temperature;
}

} // namespace

// The two runs take 51 ms and 3451 ms of machine time, but on the fixed step both amount to three
// steps of 1/60 s, so their weather must be identical. Without a fixed step the clock times
// differ, and so must the draw.
TEST_F(WeatherTest, RandomSessionWeatherOnAFixedStepFollowsGameTimeNotTheMachine) {
    // A scripted run reaches the same tick after more or less machine time: a slow first frame
    // (loading) must not change its weather.
    EXPECT_EQ(sessionAirDrawnAfterThreeTicks(17, 1.0f / 60.0f), sessionAirDrawnAfterThreeTicks(3417, 1.0f / 60.0f));
    // A player's weather is drawn from the moment of the session.
    EXPECT_NE(sessionAirDrawnAfterThreeTicks(17, 0.0f), sessionAirDrawnAfterThreeTicks(3417, 0.0f));
}

TEST_F(WeatherTest, FacilityTable) {
    float f, altitude, humidity, sun;
    int surface = 0;
    WeatherManager::getStandardFacilityWeather(0, f, altitude, humidity, sun, surface);
    // Standard temperature is 302.55 K in Fahrenheit, 84.92, the same temperature at which the
    // reference power factor has a root of 1.
    EXPECT_NEAR(f, 302.55 * 1.8 - 459.67, 1e-3);
    EXPECT_EQ(surface, 19);
    WeatherManager::getStandardFacilityWeather(6, f, altitude, humidity, sun, surface);
    EXPECT_EQ(altitude, 7425.0f);
    EXPECT_EQ(surface, 12);
    WeatherManager::getStandardFacilityWeather(21, f, altitude, humidity, sun, surface);
    EXPECT_EQ(f, 88.23f);
    EXPECT_STREQ(WeatherManager::facilityName(20), "Glimmerdale1");
    EXPECT_EQ(WeatherManager::facilityCodeByName("Kestrelford1"), 5);
    // Names must match in full: without the final digit the lookup answers 0. That is also a valid
    // facility code, so the answer alone does not tell an unknown name from facility 0.
    EXPECT_EQ(WeatherManager::facilityCodeByName("Kestrelford"), 0);
    EXPECT_EQ(WeatherManager::facilityCodeByName("lakeshire"), 0);
    // Valid codes run from 0 to 21, so these lie just outside. The error text names
    // getStandardFacilityWeather even though facilityName was called.
    for (int code : {22, -1}) {
        try {
            WeatherManager::facilityName(code);
            ADD_FAILURE() << code;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "WeatherManager::getStandardFacilityWeather: Bad facility code");
        }
    }
    // Standard values replace the given ones.
    WeatherManager::getSingletonPtr()->setSessionWeather(6, false, true, true, true, 0, 0, 0, 0, 0);
    // Facility 6 brings its own surface, 12, in place of the 0 passed in.
    EXPECT_EQ(WeatherManager::getSingletonPtr()->trackSurfaceFacilityID, 12);
}
