#include "core/error.h"
#include "dynamics/vehicle/degradation.h"
#include "dynamics/vehicle/wmtf.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using VykDynamics::VehicleSubSystems::WMTF;

namespace {

// With the defaults at 1000 lb: both frictions 1.8 x (1 - 0.1 (1000/1000)²) = 1.62; peak slip
// angle 6° x (1 + 0.1 (1000/600)²) = 0.104719755 x 1.2777778 rad; peak slip ratio
// 0.15 x 1.2777778 = 0.19166667.
constexpr double kMu = 1.62;
constexpr double kLoadFactor = 1.0 + 0.1 * (1000.0 / 600.0) * (1000.0 / 600.0);
const double kAlphaPeak = 6.0 * M_PI / 180.0 * kLoadFactor;
constexpr double kSigmaPeak = 0.15 * kLoadFactor;

void evaluateAtReference(WMTF& model, float alpha, float sigma, float gamma = 0.0f) {
    model.evaluate(1000.0f, alpha, gamma, sigma, 32.0f, 190.0f, 1.0f, 1.0f, 1.0f);
}

std::string initError(const WMTF::Parameters& p) {
    WMTF model;
    try {
        model.init(p);
    } catch (const VykError::Error& e) {
        return VykTest::errorText(e);
    }
    return "";
}

} // namespace

TEST(WMTF, PeaksAndForcesAtTheReferenceConditions) {
    WMTF model;
    model.combinedSlipSwitch = 0;
    struct Row { const char* name; double alpha; double sigma; double fx; double fy; };
    const Row rows[] = {
        {"driving peak", 0.0, kSigmaPeak, kMu * 1000.0, 0.0},
        {"braking peak", 0.0, -kSigmaPeak, -kMu * 1000.0, 0.0},
        {"lateral peak", kAlphaPeak, 0.0, 0.0, -kMu * 1000.0},
        {"lateral peak, other side", -kAlphaPeak, 0.0, 0.0, kMu * 1000.0},
        // Half the peak slip: sin(1.5 atan(0.5 tan 60°)).
        {"half slip", 0.0, kSigmaPeak / 2.0, kMu * 1000.0 * std::sin(1.5 * std::atan(0.5 * std::sqrt(3.0))), 0.0},
        // Past the peak with cY0 = 1.5: sin(1.5 atan(2 tan 60°)).
        {"past the peak", 0.0, 2.0 * kSigmaPeak, kMu * 1000.0 * std::sin(1.5 * std::atan(2.0 * std::sqrt(3.0))), 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        evaluateAtReference(model, static_cast<float>(row.alpha), static_cast<float>(row.sigma));
        EXPECT_NEAR(model.fx, row.fx, 0.05);
        EXPECT_NEAR(model.fy, row.fy, 0.05);
        EXPECT_NEAR(model.alphaPeak, kAlphaPeak, 1e-6);
        EXPECT_NEAR(model.sigmaPeak, kSigmaPeak, 1e-6);
        EXPECT_NEAR(model.muX, kMu, 1e-6);
        EXPECT_NEAR(model.muY, kMu, 1e-6);
    }
}

// Both slips at their peaks: a force vector of magnitude 1.62 x 1000 x sqrt 2, beyond the circle.
TEST(WMTF, CombinedSlipLimitsTheForceByTheEllipseShape) {
    WMTF model;
    struct Row { float e; double fx; double fy; };
    const double f = kMu * 1000.0;
    const Row rows[] = {
        {0.0f, f / std::sqrt(2.0), -f / std::sqrt(2.0)},  // radially scaled, direction kept
        {1.0f, f, 0.0},                                   // longitudinal kept
        {-1.0f, 0.0, -f},                                 // lateral kept
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.e);
        model.combinedSlipShape = row.e;
        evaluateAtReference(model, static_cast<float>(kAlphaPeak), static_cast<float>(kSigmaPeak));
        EXPECT_NEAR(model.fx, row.fx, 0.05);
        EXPECT_NEAR(model.fy, row.fy, 0.05);
        EXPECT_NEAR(model.combinedIncreaseX, 0.0, 0.05) << "forces only shrink here";
    }
    model.combinedSlipShape = 0.0f;
    evaluateAtReference(model, 0.0f, static_cast<float>(kSigmaPeak));
    EXPECT_NEAR(model.fx, f, 0.05) << "on the circle: untouched";
}

// Every curve with its own friction and shape: driving and braking grip differ, the shapes before
// and after each peak differ, and the lateral curve has shapes of its own, so a curve that borrows
// another's friction or shape misses its force. At 1000 lb each friction is 0.9 of its value, the
// peaks those of the defaults.
TEST(WMTF, EachSlipUsesItsOwnFrictionAndCurveShape) {
    WMTF::Parameters p;
    p.mu0StarXAccel = 1.9f;
    p.mu0StarXBraking = 1.3f;
    p.mu0StarY = 1.6f;
    p.cX0 = 1.6f;  // longitudinal, up to the peak
    p.cY0 = 1.2f;  // longitudinal, past it
    p.cX1 = 1.4f;  // lateral, up to the peak
    p.cY1 = 1.1f;  // lateral, past it
    WMTF model;
    model.init(p);
    model.combinedSlipSwitch = 0;
    const auto curve = [](double mu, double shape, double slipOverPeak) {
        return mu * 1000.0 * std::sin(shape * std::atan(slipOverPeak * std::tan(M_PI / 2.0 / shape)));
    };
    struct Row { const char* name; double alpha; double sigma; double fx; double fy; };
    const Row rows[] = {
        {"driving, half the peak slip", 0.0, kSigmaPeak / 2.0, curve(1.9 * 0.9, 1.6, 0.5), 0.0},
        {"braking, half the peak slip", 0.0, -kSigmaPeak / 2.0, curve(1.3 * 0.9, 1.6, -0.5), 0.0},
        {"driving, twice the peak slip", 0.0, 2.0 * kSigmaPeak, curve(1.9 * 0.9, 1.2, 2.0), 0.0},
        {"braking, twice the peak slip", 0.0, -2.0 * kSigmaPeak, curve(1.3 * 0.9, 1.2, -2.0), 0.0},
        {"half the peak slip angle", kAlphaPeak / 2.0, 0.0, 0.0, -curve(1.6 * 0.9, 1.4, 0.5)},
        {"twice the peak slip angle", 2.0 * kAlphaPeak, 0.0, 0.0, -curve(1.6 * 0.9, 1.1, 2.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        evaluateAtReference(model, static_cast<float>(row.alpha), static_cast<float>(row.sigma));
        EXPECT_NEAR(model.fx, row.fx, 0.05);
        EXPECT_NEAR(model.fy, row.fy, 0.05);
    }
}

// The friction ellipse with unequal frictions: driving 1.71 and lateral 1.44 at 1000 lb, both slips
// at their peaks (Fx 1710, Fy -1440 lb). The limit is the larger friction; each shape keeps one
// axis and moves the other onto the circle, so mixing the axes misses both forces.
TEST(WMTF, CombinedSlipKeepsEachAxisAgainstTheLargerFriction) {
    WMTF::Parameters p;
    p.mu0StarXAccel = 1.9f;
    p.mu0StarY = 1.6f;
    WMTF model;
    model.init(p);
    const double fm = 1.9 * 0.9 * 1000.0;      // the larger friction's force
    const double y = -1.6 * 0.9 * 1000.0 / fm;  // the lateral force over it
    const double radial = std::sqrt(1.0 + y * y);
    struct Row { float e; double fx; double fy; };
    const Row rows[] = {
        {1.0f, fm, 0.0},                                   // the longitudinal force kept, the lateral one gone
        {-1.0f, fm * std::sqrt(1.0 - y * y), fm * y},      // the lateral force kept
        {0.0f, fm / radial, fm * y / radial},              // both scaled down together
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.e);
        model.combinedSlipSwitch = 1;
        model.combinedSlipShape = row.e;
        evaluateAtReference(model, static_cast<float>(kAlphaPeak), static_cast<float>(kSigmaPeak));
        EXPECT_NEAR(model.fx, row.fx, 0.05);
        EXPECT_NEAR(model.fy, row.fy, 0.05);
    }
}

TEST(WMTF, PressureTemperatureAndCamberScaleTheFriction) {
    WMTF::Parameters p;
    p.deltaPoMu = 20.0f;
    p.deltaPoAlpha = 50.0f;
    p.deltaToMuPlus = 40.0f;   // applied at or below the reference temperature
    p.deltaToMuMinus = 20.0f;  // applied above it
    WMTF model;
    model.init(p);
    model.combinedSlipSwitch = 0;
    // 10 psi over: friction x (1 - 0.1 (10/20)²), peak slip angle x (1 - 0.1 x 10/50).
    model.evaluate(1000.0f, 0.0f, 0.0f, static_cast<float>(kSigmaPeak), 42.0f, 190.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(model.muX, kMu * 0.975, 1e-5);
    EXPECT_NEAR(model.alphaPeak, kAlphaPeak * 0.98, 1e-6);
    // 10 °F above, then below, the reference.
    model.evaluate(1000.0f, 0.0f, 0.0f, static_cast<float>(kSigmaPeak), 32.0f, 200.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(model.muX, kMu * 0.975, 1e-5);
    model.evaluate(1000.0f, 0.0f, 0.0f, static_cast<float>(kSigmaPeak), 32.0f, 180.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(model.muX, kMu * (1.0 - 0.1 / 16.0), 1e-5);
    // Camber beyond 0.1 rad acts as 0.1 rad: lateral friction x (1 - 0.1 x 0.1 / 3.3°).
    evaluateAtReference(model, 0.05f, 0.0f, 0.3f);
    const float clampedFy = model.fy;
    evaluateAtReference(model, 0.05f, 0.0f, 0.1f);
    EXPECT_EQ(model.fy, clampedFy);
    EXPECT_NEAR(model.muY, kMu * (1.0 - 0.1 * 0.1 / (3.3 * M_PI / 180.0)), 1e-5);
}

TEST(WMTF, NoLoadGivesNoForceAndKeepsThePeaks) {
    WMTF model;
    evaluateAtReference(model, 0.05f, 0.1f);
    const float alphaPeak = model.alphaPeak;
    model.evaluate(0.05f, 0.05f, 0.0f, 0.1f, 32.0f, 190.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(model.fx, 0.0f);
    EXPECT_EQ(model.fy, 0.0f);
    EXPECT_EQ(model.muX, 0.0f);
    EXPECT_EQ(model.muY, 0.0f);
    EXPECT_EQ(model.lateralCoefficient, 0.0f);
    EXPECT_EQ(model.alphaPeak, alphaPeak);
}

TEST(WMTF, StaticSolveAnswers) {
    WMTF model;
    evaluateAtReference(model, 0.0f, 0.0f);
    EXPECT_NEAR(model.maxLongitudinalForce(1000.0f, 1.0f), 1620.0, 1e-3);
    EXPECT_NEAR(model.slipForForceRatio(1.0f, 1000.0f), kSigmaPeak, 1e-6);
    EXPECT_NEAR(model.slipForForceRatio(-2.0f, 1000.0f), -kSigmaPeak, 1e-6);
    // Half the peak force: tan(asin(0.5) / 1.5) / tan 60°.
    EXPECT_NEAR(model.slipForForceRatio(0.5f, 1000.0f),
                kSigmaPeak * std::tan(std::asin(0.5) / 1.5) / std::sqrt(3.0), 1e-6);
}

// A sliding tire brakes with no more than its braking curve's peak when that stands lower than
// its driving one (a drag slick's), and drives with its driving peak; at a creep it keeps its
// driving grip whichever way the force points.
TEST(WMTF, GripAgainstTheTravelIsTheLesserPeakWhenBraking) {
    WMTF::Parameters slick;
    slick.mu0StarXAccel = 3.8f;
    slick.mu0StarXBraking = 1.6f;
    WMTF model;
    model.init(slick);
    evaluateAtReference(model, 0.0f, 0.0f);
    const double load = 1.0 - 0.1;  // Q(1000 lb, -0.1, 1000 lb)
    const struct {
        float force, travel;  // lb, ft/s
        double grip;          // lb
    } cases[] = {
        {-500.0f, 100.0f, 1.6 * load * 1000.0},   // braking
        {500.0f, -100.0f, 1.6 * load * 1000.0},   // braking in reverse
        {500.0f, 100.0f, 3.8 * load * 1000.0},    // driving
        {-500.0f, 0.5f, 3.8 * load * 1000.0},     // a creep
    };
    for (const auto& c : cases)
        EXPECT_NEAR(model.gripAgainst(c.force, c.travel, 1000.0f, 1.0f), c.grip, 1e-2) << c.force << " " << c.travel;
    EXPECT_NEAR(model.maxBrakingForce(1000.0f, 0.5f), 0.5 * 1.6 * load * 1000.0, 1e-2);
    // A braking curve above the driving one leaves the driving peak.
    WMTF::Parameters grippy;
    grippy.mu0StarXAccel = 1.1f;
    grippy.mu0StarXBraking = 1.2f;
    model.init(grippy);
    evaluateAtReference(model, 0.0f, 0.0f);
    EXPECT_NEAR(model.gripAgainst(-500.0f, 100.0f, 1000.0f, 1.0f), 1.1 * load * 1000.0, 1e-2);
}

TEST(WMTF, InitRefusesZeroValuesByTheirMemberNames) {
    struct Row { void (*zero)(WMTF::Parameters&); const char* message; };
    const Row rows[] = {
        {[](WMTF::Parameters& p) { p.alpha0Star = 0.0f; }, "_alpha0_star = zero not valid"},
        {[](WMTF::Parameters& p) { p.mu0StarY = 0.0f; }, "_mu0_star_Y = zero not valid"},
        {[](WMTF::Parameters& p) { p.sigmaScale = 0.0f; }, "_sigmaScale = zero not valid"},
        {[](WMTF::Parameters& p) { p.alphaScale = 0.0f; }, "_alphaScale = zero not valid"},
        {[](WMTF::Parameters& p) { p.deltaToMuPlus = 0.0f; }, "_delta_To_mu_minus = zero not valid"},
        {[](WMTF::Parameters& p) { p.deltaToMuMinus = 0.0f; }, "_delta_To_mu_plus = zero not valid"},
    };
    for (const Row& row : rows) {
        WMTF::Parameters p;
        row.zero(p);
        EXPECT_EQ(initError(p), std::string("WMTF::init: ") + row.message);
    }
    EXPECT_EQ(initError(WMTF::Parameters()), "");
}

// A tire file that leaves out a load or camber scale gives 0, which init does not refuse; the
// first evaluation then threw "Divide By Zero". Each such scale now takes the model's default:
// the forces match those of a model built with the defaults, at a load and camber where every
// scale matters.
TEST(WMTF, ZeroLoadOrCamberScaleTakesTheDefaultInsteadOfDividingByZero) {
    struct Row { const char* name; void (*zero)(WMTF::Parameters&); };
    const Row rows[] = {
        {"fAlpha", [](WMTF::Parameters& p) { p.fAlpha = 0.0f; }},
        {"fSigma", [](WMTF::Parameters& p) { p.fSigma = 0.0f; }},
        {"fMuX", [](WMTF::Parameters& p) { p.fMuX = 0.0f; }},
        {"fMuY", [](WMTF::Parameters& p) { p.fMuY = 0.00005f; }},
        {"gammaMu", [](WMTF::Parameters& p) { p.gammaMu = 0.0f; }},
        {"gammaAlpha", [](WMTF::Parameters& p) { p.gammaAlpha = 0.0f; }},
    };
    WMTF reference;
    reference.evaluate(1200.0f, 0.05f, 0.03f, 0.1f, 32.0f, 190.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(std::isfinite(reference.fx) && std::isfinite(reference.fy));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WMTF::Parameters p;
        row.zero(p);
        WMTF model;
        ASSERT_EQ(initError(p), "");
        model.init(p);
        EXPECT_NO_THROW(model.evaluate(1200.0f, 0.05f, 0.03f, 0.1f, 32.0f, 190.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(model.fx, reference.fx);
        EXPECT_EQ(model.fy, reference.fy);
        EXPECT_EQ(model.alphaPeak, reference.alphaPeak);
        EXPECT_EQ(model.sigmaPeak, reference.sigmaPeak);
    }
}

TEST(Degradation, FactorsAndTheirDivideByZero) {
    EXPECT_FLOAT_EQ(VykMath::quadraticDegradation(5.0f, -0.1f, 10.0f), 0.975f);
    EXPECT_FLOAT_EQ(VykMath::quadraticDegradation(100.0f, -0.1f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(VykMath::linearDegradation(5.0f, 0.1f, 10.0f), 1.05f);
    EXPECT_FLOAT_EQ(VykMath::linearDegradation(-200.0f, 0.1f, 10.0f), 0.0f);
    try {
        VykMath::linearDegradation(1.0f, 0.1f, 0.00005f);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Operations::linearDegradation: Divide By Zero");
    }
    try {
        VykMath::quadraticDegradation(1.0f, 0.1f, 0.0f);
        FAIL();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "Operations::quadraticDegradation: Divide By Zero");
    }
}
