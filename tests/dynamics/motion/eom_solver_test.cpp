// The solve of the car's equations of motion against a double-precision reference.

#include "core/error.h"
#include "dynamics/motion/eom_solver.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using VykDynamics::MotionModels::EomSolver;
using VykDynamics::MotionModels::EomStorage;
using VykDynamics::MotionModels::RowKind;
using VykDynamics::MotionModels::StandardEomLinearSolver;

constexpr float kMass = 60.0f;                          // slug
constexpr float kInertia[3] = {400.0f, 1500.0f, 1600.0f};  // slug·ft²

constexpr float kWheelMass = 2.0f;  // slug, each wheel's travel coordinate

// A car body (six coordinates) with four wheel-travel coordinates; a tire row acts at a point of
// the body and on its wheel's travel, so four tire rows are independent.
struct Body {
    static constexpr int kN = 10;
    EomStorage eom;
    std::vector<std::vector<double>> rows;  // each row's coefficients, for the reference
    std::vector<double> rhs;
    double force[kN] = {};

    Body() {
        for (int i = 0; i < 4; ++i)
            eom.addCoordinate();
        for (int k = 0; k < kN; ++k)
            eom.work()[k][k] = mass(k);
    }
    static double mass(int k) { return k < 3 ? kMass : k < 6 ? kInertia[k - 3] : kWheelMass; }
    // A constraint along the unit direction d acting at the point c (body axes), on the travel of
    // `wheel` (-1: the body alone).
    void addRow(RowKind kind, const float* c, const float* d, float b, int wheel = -1) {
        const int equation = eom.appendRow(kind);
        const float moment[3] = {c[1] * d[2] - c[2] * d[1], c[2] * d[0] - c[0] * d[2], c[0] * d[1] - c[1] * d[0]};
        std::vector<double> row(kN, 0.0);
        for (int k = 0; k < 3; ++k) {
            eom.setCoefficient(equation, k, d[k]);
            eom.setCoefficient(equation, 3 + k, moment[k]);
            row[std::size_t(k)] = d[k];
            row[std::size_t(3 + k)] = moment[k];
        }
        if (wheel >= 0) {
            eom.setCoefficient(equation, 6 + wheel, 1.0f);
            row[std::size_t(6 + wheel)] = 1.0;
        }
        rows.push_back(row);
        rhs.push_back(b);
    }
    void setForces(const double* f, int count) {
        for (int k = 0; k < count; ++k)
            force[k] = f[k];
    }
    // Copies forces and right-hand sides into the solution, as the car motion does.
    void prepare() {
        for (int k = 0; k < kN; ++k)
            eom.solution[k] = float(force[k]);
        for (std::size_t j = 0; j < rhs.size(); ++j)
            eom.solution[kN + int(j)] = float(rhs[j]);
    }
    // The reference: [D Jᵀ; J 0]·[a; λ] = [f; b] by Gauss-Jordan elimination with partial
    // pivoting in double precision, with the rows in `active` only (the others' λ = 0).
    std::vector<double> reference(const std::vector<bool>& active) const {
        std::vector<int> use;
        for (std::size_t j = 0; j < rows.size(); ++j)
            if (active[j])
                use.push_back(int(j));
        const int size = kN + int(use.size());
        std::vector<std::vector<double>> a(std::size_t(size), std::vector<double>(std::size_t(size + 1), 0.0));
        for (int k = 0; k < kN; ++k) {
            a[std::size_t(k)][std::size_t(k)] = mass(k);
            a[std::size_t(k)][std::size_t(size)] = force[k];
        }
        for (std::size_t i = 0; i < use.size(); ++i) {
            const auto& row = rows[std::size_t(use[i])];
            for (int k = 0; k < kN; ++k) {
                a[kN + i][std::size_t(k)] = row[std::size_t(k)];
                a[std::size_t(k)][kN + i] = row[std::size_t(k)];
            }
            a[kN + i][std::size_t(size)] = rhs[std::size_t(use[i])];
        }
        for (int c = 0; c < size; ++c) {
            int pivot = c;
            for (int r = c + 1; r < size; ++r)
                if (std::fabs(a[std::size_t(r)][std::size_t(c)]) > std::fabs(a[std::size_t(pivot)][std::size_t(c)]))
                    pivot = r;
            std::swap(a[std::size_t(c)], a[std::size_t(pivot)]);
            for (int r = 0; r < size; ++r) {
                if (r == c)
                    continue;
                const double f = a[std::size_t(r)][std::size_t(c)] / a[std::size_t(c)][std::size_t(c)];
                for (int k = c; k <= size; ++k)
                    a[std::size_t(r)][std::size_t(k)] -= f * a[std::size_t(c)][std::size_t(k)];
            }
        }
        std::vector<double> x(kN + rows.size(), 0.0);
        for (int k = 0; k < kN; ++k)
            x[std::size_t(k)] = a[std::size_t(k)][std::size_t(size)] / a[std::size_t(k)][std::size_t(k)];
        for (std::size_t i = 0; i < use.size(); ++i)
            x[kN + std::size_t(use[i])] = a[kN + i][std::size_t(size)] / a[kN + i][kN + i];
        return x;
    }
};

// Tire rows act along the ground's inward normal, so a positive force pushes the car up.
constexpr float kDown[3] = {0.0f, 0.0f, -1.0f};
// Tire contact points: right front, left front, right rear, left rear (ft, body axes).
constexpr float kTires[4][3] = {{1.5f, 5.0f, -1.2f}, {-1.5f, 5.0f, -1.2f}, {1.5f, -4.0f, -1.2f}, {-1.5f, -4.0f, -1.2f}};

void expectMatches(const Body& body, const std::vector<double>& reference, double tolerance) {
    for (std::size_t i = 0; i < reference.size(); ++i)
        EXPECT_NEAR(body.eom.solution[i], reference[i], tolerance * (1.0 + std::fabs(reference[i]))) << i;
}

TEST(EomSolver, WithoutConstraintsTheAccelerationsAreTheForcesThroughTheMassMatrix) {
    Body body;
    const double f[Body::kN] = {120.0, -60.0, -1930.0, 40.0, 300.0, -16.0, 5.0, -5.0, 2.0, 0.0};
    body.setForces(f, Body::kN);
    body.prepare();
    EomSolver solver;
    StandardEomLinearSolver linear;
    ASSERT_TRUE(solver.solve(body.eom, linear));
    for (int k = 0; k < Body::kN; ++k)
        EXPECT_NEAR(body.eom.solution[k], f[k] / Body::mass(k), 1e-5);
}

TEST(EomSolver, FourTireNormalForcesSolveInClosedFormAsTheReferenceDoes) {
    Body body;
    for (int w = 0; w < 4; ++w)
        body.addRow(RowKind::Normal, kTires[w], kDown, 0.0f, w);
    const double g = 32.174;
    const double weight[Body::kN] = {0.0, 0.0, -kMass * g, 0.0, 0.0, 0.0, -kWheelMass * g, -kWheelMass * g,
                                     -kWheelMass * g, -kWheelMass * g};
    body.setForces(weight, Body::kN);
    body.prepare();
    EomSolver solver;
    StandardEomLinearSolver linear;
    ASSERT_TRUE(solver.solve(body.eom, linear));
    const float* lambda = body.eom.solution + Body::kN;
    // Symmetric axles share their load; the body does not accelerate.
    EXPECT_NEAR(lambda[0], lambda[1], 1e-2f);
    EXPECT_NEAR(lambda[2], lambda[3], 1e-2f);
    expectMatches(body, body.reference({true, true, true, true}), 1e-4);
}

// A wheel lifted off the ground cannot pull the car down: its normal force is dropped and the
// others carry the car; a side force of the other kind may pull.
TEST(EomSolver, PullingNormalForceIsDroppedAndOtherKindsMayPull) {
    // A rigid body on three tires (right front and both rear) and a side row at the right rear.
    Body body;
    for (int w : {0, 2, 3})
        body.addRow(RowKind::Normal, kTires[w], kDown, 0.0f);
    const float side[3] = {1.0f, 0.0f, 0.0f};
    body.addRow(RowKind::Lateral, kTires[2], side, 0.0f);
    // Weight with a strong nose-up moment (a launch): the front tire would pull.
    const double loads[Body::kN] = {-300.0, 0.0, -kMass * 32.174, 30000.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    body.setForces(loads, Body::kN);
    body.prepare();
    const std::vector<double> unconstrained = body.reference({true, true, true, true});
    ASSERT_LT(unconstrained[Body::kN], 0.0) << "the fixture must make the front tire pull";
    EomSolver solver;
    StandardEomLinearSolver linear;
    ASSERT_TRUE(solver.solve(body.eom, linear));
    const float* lambda = body.eom.solution + Body::kN;
    EXPECT_EQ(lambda[0], 0.0f);
    EXPECT_TRUE(solver.wasDropped(0));
    EXPECT_GT(lambda[1], 0.0f);
    EXPECT_GT(lambda[2], 0.0f);
    EXPECT_EQ(solver.getLastResolveCount(), 1);
    expectMatches(body, body.reference({false, true, true, true}), 1e-3);
    EXPECT_LT(lambda[3], 0.0f);  // the side row pulls and stays
    EXPECT_FALSE(solver.wasDropped(3));
}

TEST(EomSolver, RowsOfOtherKindsAreSolvedAgainWhenEveryNormalForceIsDropped) {
    // One tire at the right rear with its side row, and a body pushed up off the ground: the tire's
    // normal force would pull, so it is dropped, and the side row alone holds the body across.
    Body body;
    body.addRow(RowKind::Normal, kTires[2], kDown, 0.0f);
    const float side[3] = {1.0f, 0.0f, 0.0f};
    body.addRow(RowKind::Lateral, kTires[2], side, 0.0f);
    const double loads[Body::kN] = {-300.0, 0.0, 4000.0, 2000.0, -1500.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    body.setForces(loads, Body::kN);
    body.prepare();
    ASSERT_LT(body.reference({true, true})[Body::kN], 0.0) << "the fixture must make the tire pull";
    EomSolver solver;
    StandardEomLinearSolver linear;
    ASSERT_TRUE(solver.solve(body.eom, linear));
    EXPECT_TRUE(solver.wasDropped(0));
    EXPECT_EQ(body.eom.solution[Body::kN], 0.0f);
    EXPECT_FALSE(solver.wasDropped(1));
    // The side force and the accelerations are those of the side row alone.
    expectMatches(body, body.reference({false, true}), 1e-3);
}

TEST(EomSolver, ChassisServicesSolveAsTheStandardOnes) {
    // Three normal rows and a side row: the general constraint solve, through the chassis.
    Body body;
    for (int w : {0, 2, 3})
        body.addRow(RowKind::Normal, kTires[w], kDown, 0.0f);
    const float side[3] = {1.0f, 0.0f, 0.0f};
    body.addRow(RowKind::Lateral, kTires[2], side, 0.0f);
    const double loads[Body::kN] = {50.0, 0.0, -kMass * 32.174, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    body.setForces(loads, Body::kN);
    body.prepare();
    VykDynamics::VehicleSubSystems::Chassis chassis;
    VykDynamics::MotionModels::ChassisEomLinearSolver linear(chassis);
    EomSolver solver;
    const std::vector<double> reference = body.reference({true, true, true, true});
    for (int j = 0; j < 3; ++j)
        ASSERT_GT(reference[std::size_t(Body::kN + j)], 0.0) << "the fixture must press every tire";
    ASSERT_TRUE(solver.solve(body.eom, linear));
    expectMatches(body, body.reference({true, true, true, true}), 1e-3);
}

TEST(EomSolver, MoreThanFourNormalForcesAreRefusedBeforeSolving) {
    Body body;
    for (int w = 0; w < 4; ++w)
        body.addRow(RowKind::Normal, kTires[w], kDown, 0.0f, w);
    body.addRow(RowKind::Normal, kTires[0], kDown, 0.0f);
    body.prepare();
    const float before = body.eom.solution[2];
    EomSolver solver;
    StandardEomLinearSolver linear;
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { solver.solve(body.eom, linear); }),
              "CarMotion::_solveMatrixEOM: (A) Inconsistent nNFs > 4");
    EXPECT_EQ(body.eom.solution[2], before);
}

TEST(EomSolver, SingularMassMatrixIsReportedAndLeavesTheSolution) {
    Body body;
    body.eom.work()[4][4] = 0.0f;  // a coordinate without inertia
    const double f[Body::kN] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
    body.setForces(f, Body::kN);
    body.prepare();
    EomSolver solver;
    StandardEomLinearSolver linear;
    EXPECT_FALSE(solver.solve(body.eom, linear));
    for (int k = 0; k < Body::kN; ++k)
        EXPECT_EQ(body.eom.solution[k], float(f[k]));
}

// Two sideways rows on one line (a wheelie bar's two wheels held across at one place) and a row
// with no coefficients make the constraint matrix rank-deficient: the singular-value solve
// still answers with finite forces whose sum holds the car, through either linear solver.
TEST(EomSolver, RankDeficientConstraintsSolveWithoutNaN) {
    const float side[3] = {1.0f, 0.0f, 0.0f};
    const float none[3] = {0.0f, 0.0f, 0.0f};
    const double loads[Body::kN] = {120.0, 0.0, -kMass * 32.174, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (bool throughChassis : {false, true}) {
        SCOPED_TRACE(throughChassis ? "chassis solver" : "standard solver");
        Body body;
        for (int w : {0, 2, 3})
            body.addRow(RowKind::Normal, kTires[w], kDown, 0.0f);
        body.addRow(RowKind::Lateral, kTires[2], side, 0.0f);
        body.addRow(RowKind::Lateral, kTires[2], side, 0.0f);
        body.addRow(RowKind::Lateral, kTires[3], none, 0.0f);
        body.setForces(loads, Body::kN);
        body.prepare();
        VykDynamics::VehicleSubSystems::Chassis chassis;
        VykDynamics::MotionModels::ChassisEomLinearSolver viaChassis(chassis);
        StandardEomLinearSolver standard;
        EomSolver solver;
        ASSERT_TRUE(throughChassis ? solver.solve(body.eom, viaChassis) : solver.solve(body.eom, standard));
        for (int i = 0; i < Body::kN + 6; ++i)
            EXPECT_TRUE(std::isfinite(body.eom.solution[i])) << i;
        // The duplicated rows share the force the single row carries; the empty row carries none.
        Body single;
        for (int w : {0, 2, 3})
            single.addRow(RowKind::Normal, kTires[w], kDown, 0.0f);
        single.addRow(RowKind::Lateral, kTires[2], side, 0.0f);
        single.setForces(loads, Body::kN);
        const std::vector<double> reference = single.reference({true, true, true, true});
        for (int k = 0; k < Body::kN; ++k)
            EXPECT_NEAR(body.eom.solution[k], reference[std::size_t(k)], 1e-3 * (1.0 + std::fabs(reference[std::size_t(k)]))) << k;
        EXPECT_NEAR(body.eom.solution[Body::kN + 3] + body.eom.solution[Body::kN + 4], reference[Body::kN + 3],
                    1e-3 * (1.0 + std::fabs(reference[Body::kN + 3])));
        EXPECT_NEAR(body.eom.solution[Body::kN + 5], 0.0f, 1e-3f);
    }
}

} // namespace
