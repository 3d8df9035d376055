// The motion base: registry, contact records, the collision pass, integrators and the
// linearised implicit step.

#include "collision/collision_body.h"
#include "collision/contact_record.h"
#include "core/error.h"
#include "core/math/runge_kutta_blum_integrator.h"
#include "core/math/trapezoidal_integrator.h"
#include "dynamics/motion/motion.h"
#include "engine/scene/qm_quat.h"
#include "motion_test_local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using VykDynamics::Body;
using VykDynamics::MotionModels::Motion;
using VykMotionTest::CountingMotion;
using VykMotionTest::TestGroundVehicle;

// Drives the motion base class through small subclasses that open its hooks, then compares the
// results with values worked out by hand. PlainMotion serves the registry, contact and collision
// pass tests, while the integration tests run on CountingMotion and on ImplicitMotion, whose
// residual each test picks. The integration type has to be set before an integrator is made, and
// sizes before states are bound. Motions register in a list shared by the whole process, so
// registry positions are checked relative to the count found at the start.
struct PlainMotion : Motion {
    explicit PlainMotion(Body* body) : Motion(body) {}
    void bindCollisionBody(VykCollision::CollisionBody* body) { _collisionBodyPtr = body; }
    using Motion::_onCollisionPass;
};

TEST(Motion, DestroyingAMiddleMotionKeepsTheRegistryIndicesEqualToPositions) {
    Body body;
    const int base = Motion::getMotionCount();
    PlainMotion a(&body);
    // On the heap so that it can be destroyed while a and c, registered on either side of it, stay
    // alive.
    auto* b = new PlainMotion(&body);
    PlainMotion c(&body);
    EXPECT_EQ(c.getIndex(), base + 2);
    delete b;
    EXPECT_EQ(a.getIndex(), base);
    EXPECT_EQ(c.getIndex(), base + 1);
    EXPECT_EQ(Motion::getMotion(base + 1), &c);
    // Three entries became two, so base + 2 is now one past the end and has to read as null, not
    // as a leftover pointer to c.
    EXPECT_EQ(Motion::getMotion(base + 2), nullptr);
}

TEST(Motion, StartsAtTheBodysOrientationWithDefaults) {
    Body body;
    VykMath::Matrix4x3 pose;
    pose.setRotationZ(1.0f);
    // Set before the motion is constructed, because the orientation is read below without any step
    // in between.
    body.setTransform(Body::kPosition, pose);
    PlainMotion motion(&body);
    // Rotation by 1 rad about z: w = cos 0.5, |z| = sin 0.5.
    EXPECT_NEAR(motion.getOrientation()[0], std::cos(0.5), 1e-6);
    // The absolute value leaves the sign of z open, so the check does not depend on which turning
    // direction the matrix convention counts as positive.
    EXPECT_NEAR(std::fabs(motion.getOrientation()[3]), std::sin(0.5), 1e-6);
    EXPECT_EQ(motion.getIntegrationType(), 0);
    EXPECT_TRUE(motion.isFirstStep());
    // Only indices 0 and 1 exist. Writes to 2 and -1 have to be dropped without touching a
    // neighbour, so both coefficients still read 1.0 below.
    motion.setResponseCoefficient(2, 5.0f);
    motion.setResponseCoefficient(-1, 5.0f);
    EXPECT_EQ(motion.getResponseCoefficient(0), 1.0f);
    EXPECT_EQ(motion.getResponseCoefficient(1), 1.0f);
    motion.setResponseCoefficient(1, 0.5f);
    EXPECT_EQ(motion.getResponseCoefficient(1), 0.5f);
}

TEST(Motion, ContactRecordsTheReportAndFindsTheOtherBodyByItsCollisionBody) {
    Body own, other;
    PlainMotion ownMotion(&own);
    PlainMotion otherMotion(&other);
    VykCollision::NonResponsiveCBody otherCollision;
    // This binding is the only link from the reported collision body back to a vehicle body: the
    // lookup goes through the registered motions to the one holding otherCollision and yields its
    // body.
    otherMotion.bindCollisionBody(&otherCollision);

    VykCollision::CollisionHit hit;
    hit.normal = QmPoint3(0.0f, 0.0f, 1.0f);
    hit.point = QmPoint3(2.0f, 3.0f, 0.0f);
    hit.planeOffset = 0.25f;
    hit.fraction = 0.5f;
    VykCollision::ContactData report;
    report.hit = &hit;
    report.colliderPoint = 4;
    // The report carries -3 and the record holds +3, so the sign changes on the way into
    // reportScalar.
    report.vn = -3.0f;
    report.otherBody = &otherCollision;
    ownMotion._onContact(&report);
    VykCollision::NonResponsiveCBody stranger;
    report.otherBody = &stranger;
    ownMotion._onContact(&report);

    ASSERT_EQ(own.getContactCount(), 2);
    const VykDynamics::BodyContact& first = own.getContact(0);
    EXPECT_EQ(first.partIndex, 4);
    EXPECT_EQ(first.normal[2], 1.0f);
    EXPECT_EQ(first.point[1], 3.0f);
    EXPECT_EQ(first.geometryScalar, 0.25f);
    EXPECT_EQ(first.reportScalar, 3.0f);
    EXPECT_EQ(first.geometrySecondScalar, 0.5f);
    EXPECT_EQ(first.otherBody, &other);
    EXPECT_EQ(own.getContact(1).otherBody, nullptr) << "no registered motion owns that collision body";
}

TEST(Motion, QuietCollisionPassKeepsTheMotionsOwnState) {
    Body body;
    PlainMotion motion(&body);
    VykCollision::NonResponsiveCBody collision;  // property 18 reads 0
    motion.bindCollisionBody(&collision);
    const float velocity[3] = {1.0f, 2.0f, 3.0f};
    body.setVector(Body::kBodyVelocity, velocity);
    // Recognisable values placed directly in the body. With no contact to answer, the pass must
    // leave both velocity and pose as they are.
    body.pose().row(3)[1] = 17.0f;
    motion._onCollisionPass();
    EXPECT_EQ(body.bodyVelocity()[1], 2.0f);
    EXPECT_EQ(body.pose().row(3)[1], 17.0f);
    EXPECT_EQ(body.getReportedContactCount(), 0);
}

TEST(MotionIntegration, DefaultTypeMakesARungeKuttaBlumIntegratorReachingTheMotion) {
    TestGroundVehicle vehicle;
    CountingMotion motion(&vehicle);
    motion.bindStates();
    ASSERT_NE(dynamic_cast<VykMath::RungeKuttaBlumIntegrator*>(motion.getIntegrator()), nullptr);
    motion.reset();
    float t = 0.0f;
    motion.getIntegrator()->step(t, 0.5f);
    // One step of 0.5 s costs five derivative evaluations.
    EXPECT_EQ(motion.rkCalls, 5);
    // With an acceleration of 2, v = 2 × 0.5 = 1 and x = 2 × 0.5² / 2 = 0.25. The derivative of x
    // is bound to v itself, so x follows v without a callback of its own.
    EXPECT_NEAR(motion.v, 1.0f, 1e-6);
    EXPECT_NEAR(motion.x, 0.25f, 1e-6) << "x = a t² / 2 exactly for a constant acceleration";
    EXPECT_EQ(motion.trapezoidalCalls, 0);
}

TEST(MotionIntegration, TrapezoidalTypesMakeTheTrapezoidalIntegrator) {
    for (int type : {1, 2}) {
        TestGroundVehicle vehicle;
        CountingMotion motion(&vehicle);
        // Has to come before bindStates, which makes the integrator from the type in force at that
        // moment.
        motion.setIntegrationType(type);
        motion.bindStates();
        ASSERT_NE(dynamic_cast<VykMath::TrapezoidalIntegrator*>(motion.getIntegrator()), nullptr) << type;
        motion.reset();
        float t = 0.0f;
        motion.getIntegrator()->step(t, 0.1f);
        EXPECT_GT(motion.trapezoidalCalls, 0);
        EXPECT_EQ(motion.rkCalls, 0);
    }
    TestGroundVehicle vehicle;
    CountingMotion implicit(&vehicle);
    implicit.setIntegrationType(3);
    // bindStates cannot be used for type 3: it writes through the integrator pointer, which stays
    // null because the motion does the implicit step itself.
    implicit.setStateCounts(2, 1);
    implicit._makeIntegrator();
    EXPECT_EQ(implicit.getIntegrator(), nullptr);
}

// An implicit motion whose residual the test chooses.
struct ImplicitMotion : CountingMotion {
    explicit ImplicitMotion(VykDynamics::GroundVehicle* vehicle) : CountingMotion(vehicle) { setIntegrationType(3); }
    enum Kind { kLinear, kNoRoot, kScaled };
    // Rebuilds the residual from the current a and b. The solver changes these through the bound
    // addresses, so each call sees the latest iterate or perturbation.
    void _updateLIFunctions(int mode) override {
        modes += mode;
        ++evaluations;
        float* r = residual();
        if (r == nullptr)  // no implicit variables
            return;
        switch (kind) {
        case kLinear:  // 2a + b = 5, a - b = 1: a = 2, b = 1
            r[0] = 2.0f * a + b - 5.0f;
            r[1] = a - b - 1.0f;
            break;
        case kNoRoot: r[0] = a * a + 1.0f; break;
        case kScaled: r[0] = 3.0f * a; break;
        }
    }
    void _prepareLI() override { ++prepares; }
    Kind kind = kLinear;
    float a = 0.0f, b = 0.0f, rateA = 0.0f;
    int evaluations = 0, modes = 0, prepares = 0;
};

TEST(MotionIntegration, ImplicitStepSolvesALinearResidualAndUpdatesTheRatesByTheTrapezoid) {
    TestGroundVehicle vehicle;
    ImplicitMotion motion(&vehicle);
    // Two variables, bound at 0 and 1 below, of which only a has a rate.
    motion.setImplicitSize(2, 1, 4);
    motion.bindImplicitState(0, &motion.a);
    motion.bindImplicitState(1, &motion.b);
    motion.rateA = 0.5f;
    motion.bindImplicitRate(0, &motion.rateA, nullptr);
    float time = 1.0f;
    motion._integrateLinearizedImplicit(time, 0.1f);
    EXPECT_FLOAT_EQ(time, 1.1f);
    EXPECT_NEAR(motion.a, 2.0f, 1e-4);
    EXPECT_NEAR(motion.b, 1.0f, 1e-4);
    // The trapezoid rule sets the change of a to the step times the mean of old and new rate.
    // Solved for the new rate: 2 × (2 - 0) / 0.1 - 0.5 = 39.5.
    EXPECT_NEAR(motion.rateA, 2.0f * (motion.a - 0.0f) / 0.1f - 0.5f, 1e-3);
    EXPECT_EQ(motion.prepares, 2) << "once after the reset and once after the step";
    EXPECT_FALSE(motion.isFirstStep());
}

TEST(MotionIntegration, ImplicitStepWithoutVariablesOnlyAdvancesTime) {
    TestGroundVehicle vehicle;
    ImplicitMotion motion(&vehicle);
    motion.setImplicitSize(0, 0, 0);
    float time = 0.0f;
    motion._integrateLinearizedImplicit(time, 0.25f);
    EXPECT_EQ(time, 0.25f);
    // Preparation runs twice even with nothing to solve.
    EXPECT_EQ(motion.prepares, 2);
}

TEST(MotionIntegration, ZeroVariableIsPerturbedByTheAbsoluteStep) {
    TestGroundVehicle vehicle;
    ImplicitMotion motion(&vehicle);
    motion.kind = ImplicitMotion::kScaled;
    motion.setImplicitSize(1, 0, 1);
    motion.bindImplicitState(0, &motion.a);
    // Evaluates the residual at a = 0, the state the Jacobian call starts from and has to leave
    // behind.
    motion._updateLIFunctions(0);
    motion._updateLIJacobian();
    // The residual is 3a, so the slope is 3 for any step size. A step proportional to a would be
    // zero here and leave 0 / 0.
    EXPECT_NEAR(motion.jacobian(0, 0), 3.0f, 1e-3);
    EXPECT_EQ(motion.a, 0.0f) << "the variable is restored";
    EXPECT_EQ(motion.residual()[0], 0.0f) << "the residual is restored";
}

TEST(MotionIntegration, NoConvergenceThrowsAfterTwoHundredIterations) {
    TestGroundVehicle vehicle;
    ImplicitMotion motion(&vehicle);
    // a² + 1 is never below 1, so no iterate can bring the residual to zero. From 0.3 the first
    // Newton step lands near 0.3 - 1.09 / 0.6 = -1.52, and the iterates keep wandering.
    motion.kind = ImplicitMotion::kNoRoot;
    motion.setImplicitSize(1, 0, 1);
    motion.a = 0.3f;
    motion.bindImplicitState(0, &motion.a);
    float time = 0.0f;
    try {
        motion._integrateLinearizedImplicit(time, 0.01f);
        // Reached only if nothing was thrown. FAIL returns from the test, so the time check at the
        // end runs only after the catch.
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getMessage(), "no convergence in MAXITS newton-raphson iterations");
        EXPECT_EQ(error.getClassName(), "Motion");
        EXPECT_EQ(error.getMethodName(), "_integrateLinearizedImplicit");
    }
    EXPECT_EQ(time, 0.01f) << "the time has already advanced";
}

TEST(MotionIntegration, RotationJacobianMatchesAFiniteDifferenceOfTheRotation) {
    // The Jacobian of the rotation matrix of a rotation vector, checked against central
    // differences computed in double precision from the axis-angle formula.
    struct Probe : CountingMotion {
        using CountingMotion::CountingMotion;
        // Fills by hand the fields the Jacobian update reads. phi must not be zero, since the axis
        // is found by dividing by theta.
        void set(const double* phi) {
            const double theta = std::sqrt(phi[0] * phi[0] + phi[1] * phi[1] + phi[2] * phi[2]);
            for (int i = 0; i < 3; ++i)
                _rotationVector[i] = float(phi[i]);
            _rotationAngle = float(theta);
            // The sine of half the angle, matching the quaternion, not of the angle itself.
            _rotationSine = float(std::sin(theta / 2));
            _orientation[0] = float(std::cos(theta / 2));
            for (int i = 0; i < 3; ++i)
                _orientation[i + 1] = float(std::sin(theta / 2) * phi[i] / theta);
            // The reference matrices are built from phi alone, so the base rotation must add
            // nothing.
            _rotation.setIdentity();
        }
    };
    TestGroundVehicle vehicle;
    Probe motion(&vehicle);
    // Three different components, one negative, so that swapped axes or a wrong sign show up. The
    // angle is about 0.62 rad.
    const double phi[3] = {0.3, -0.2, 0.5};
    motion.set(phi);
    motion._updateRotationJacobians();
    const auto matrixOf = [](const double* p, double out[3][3]) {
        const double t = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double w = std::cos(t / 2), s = std::sin(t / 2);
        const double x = s * p[0] / t, y = s * p[1] / t, z = s * p[2] / t;
        VykMath::Matrix3x3 m;
        // Going through the library's own quaternion conversion gives the reference the same row
        // and sign convention as the derivatives under test.
        m.setQuaternion(QmQuat(float(w), float(x), float(y), float(z)));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out[r][c] = m.m[r][c];
    };
    for (int k = 0; k < 3; ++k) {
        double plus[3] = {phi[0], phi[1], phi[2]}, minus[3] = {phi[0], phi[1], phi[2]};
        // The quaternion is narrowed to float, so rounding of about 1e-7 grows to roughly 5e-5
        // when divided by 2h. A much smaller h would push that past the 2e-3 tolerance.
        const double h = 1e-3;
        plus[k] += h;
        minus[k] -= h;
        double mp[3][3], mm[3][3];
        matrixOf(plus, mp);
        matrixOf(minus, mm);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(motion.rotationDerivative(k).m[r][c], (mp[r][c] - mm[r][c]) / (2 * h), 2e-3)
                    << k << r << c;
        EXPECT_EQ(motion.rotationDerivativeTransposed(k).m[0][1], motion.rotationDerivative(k).m[1][0]);
    }
}

} // namespace
