#include "collision/analyzer_numerics.h"

#include "engine/scene/qm_quat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace VykCollision;

// A matrix held as rows of floats with a row-pointer view and a row-record view.
struct Matrix {
    Matrix(int rows, int columns) : values(rows, std::vector<float>(columns)), pointers(rows), records(rows) {
        for (int i = 0; i < rows; ++i) {
            pointers[i] = values[i].data();
            records[i] = {i, values[i].data()};
        }
        recordMatrix = {rows, columns, records.data()};
    }
    std::vector<std::vector<float>> values;
    std::vector<float*> pointers;
    std::vector<RowRecord> records;
    RowRecordMatrix recordMatrix;
};

// Gaussian elimination with partial pivoting in double precision: the reference solution.
std::vector<double> referenceSolve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const int n = static_cast<int>(b.size());
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                p = r;
        std::swap(a[c], a[p]);
        std::swap(b[c], b[p]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < n; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k)
            s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return x;
}

TEST(LuDecompose, SolvesLikeADoublePrecisionReference) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-5.0f, 5.0f);
    for (int n : {1, 2, 3, 6, 10, 20}) {
        for (bool recordForm : {false, true}) {
            Matrix m(n, n);
            std::vector<std::vector<double>> a(n, std::vector<double>(n));
            std::vector<double> b(n);
            std::vector<float> x(n);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // Scaled rows and a dominant diagonal off the first column: pivoting matters.
                    m.values[i][j] = spread(random) * (i % 2 == 0 ? 1000.0f : 0.01f) + (i == j ? 12.0f : 0.0f);
                    a[i][j] = m.values[i][j];
                }
                b[i] = spread(random);
                x[i] = static_cast<float>(b[i]);
            }
            int permutation[kMaxSystem];
            float parity = 0.0f;
            const bool ok = recordForm ? luDecomposeMatrix(m.recordMatrix, n, permutation, parity)
                                       : luDecompose(m.pointers.data(), n, permutation, parity);
            ASSERT_TRUE(ok);
            EXPECT_TRUE(parity == 1.0f || parity == -1.0f);
            if (recordForm)
                luBackSubstituteMatrix(m.recordMatrix, n, permutation, x.data());
            else
                luBackSubstitute(m.pointers.data(), n, permutation, x.data());
            const std::vector<double> expected = referenceSolve(a, b);
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(x[i], expected[i], 1e-3 * (1.0 + std::fabs(expected[i]))) << n << " " << i;
        }
    }
}

// A singular or broken system is reported, in both matrix forms, instead of being solved.
TEST(LuDecompose, NanOrZeroRowsReportFailureInBothForms) {
    for (int kind = 0; kind < 3; ++kind) {
        Matrix m(3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.values[i][j] = i == j ? 2.0f : 0.5f;
        if (kind == 0)
            m.values[1] = {0.0f, 0.0f, 0.0f};
        else if (kind == 1)
            m.values[2][1] = std::nanf("");
        else
            m.values[0][0] = INFINITY;
        Matrix copy = m;
        copy.recordMatrix.rows = copy.records.data();
        for (int i = 0; i < 3; ++i)
            copy.records[i].values = copy.values[i].data();
        int permutation[3];
        float parity = 0.0f;
        std::vector<float*> rows = {m.values[0].data(), m.values[1].data(), m.values[2].data()};
        EXPECT_FALSE(luDecompose(rows.data(), 3, permutation, parity)) << kind;
        EXPECT_FALSE(luDecomposeMatrix(copy.recordMatrix, 3, permutation, parity)) << kind;
    }
    Matrix big(kMaxSystem + 1, kMaxSystem + 1);
    int permutation[kMaxSystem + 1];
    float parity = 0.0f;
    EXPECT_FALSE(luDecompose(big.pointers.data(), kMaxSystem + 1, permutation, parity));
}

TEST(LuDecompose, ZeroPivotAfterEliminationAndZeroRightHandSide) {
    Matrix m(2, 2);
    m.values = {{1.0f, 2.0f}, {2.0f, 4.0f}};  // rank one: the second pivot eliminates to 0
    m.pointers = {m.values[0].data(), m.values[1].data()};
    int permutation[3];
    float parity = 0.0f;
    ASSERT_TRUE(luDecompose(m.pointers.data(), 2, permutation, parity));
    EXPECT_FLOAT_EQ(m.values[1][1], 1e-20f);
    Matrix good(3, 3);
    good.values = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
    for (int i = 0; i < 3; ++i)
        good.pointers[i] = good.values[i].data();
    ASSERT_TRUE(luDecompose(good.pointers.data(), 3, permutation, parity));
    float b[3] = {0, 0, 0};
    luBackSubstitute(good.pointers.data(), 3, permutation, b);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_EQ(b[2], 0.0f);
}

TEST(SingularValueDecomposition, ReconstructsTheMatrixWithOrthogonalFactors) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    for (auto [rows, columns] : {std::pair{3, 3}, std::pair{6, 4}, std::pair{10, 10}, std::pair{20, 7}}) {
        for (bool recordForm : {false, true}) {
            Matrix a(rows, columns);
            for (auto& row : a.values)
                for (float& value : row)
                    value = spread(random);
            a.values[0][1] = a.values[0][0] * 2.0f;  // one nearly dependent pair
            const auto original = a.values;
            Matrix v(columns, columns);
            std::vector<float> w(columns);
            const bool ok = recordForm
                                ? singularValueDecomposition(a.recordMatrix, rows, columns, w.data(), v.pointers.data())
                                : singularValueDecomposition(a.pointers.data(), rows, columns, w.data(), v.pointers.data());
            ASSERT_TRUE(ok);
            for (int i = 0; i < rows; ++i) {
                for (int j = 0; j < columns; ++j) {
                    double sum = 0.0;
                    for (int k = 0; k < columns; ++k)
                        sum += static_cast<double>(a.values[i][k]) * w[k] * v.values[j][k];
                    EXPECT_NEAR(sum, original[i][j], 1e-4) << rows << "x" << columns;
                }
            }
            for (int p = 0; p < columns; ++p) {
                EXPECT_GE(w[p], 0.0f);
                for (int q = 0; q < columns; ++q) {
                    double vv = 0.0;
                    for (int k = 0; k < columns; ++k)
                        vv += static_cast<double>(v.values[k][p]) * v.values[k][q];
                    EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 1e-5);
                }
            }
        }
    }
}

TEST(SingularValueDecomposition, BackSubstitutionSolvesASquareSystem) {
    Matrix a(3, 3);
    a.values = {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}};
    for (int i = 0; i < 3; ++i)
        a.pointers[i] = a.values[i].data();
    Matrix v(3, 3);
    float w[3];
    ASSERT_TRUE(singularValueDecomposition(a.pointers.data(), 3, 3, w, v.pointers.data()));
    const float b[3] = {1, 0, 1};
    float x[3];
    svdBackSubstitute(a.pointers.data(), w, v.pointers.data(), 3, 3, b, x);
    for (float value : x)
        EXPECT_NEAR(value, 1.0f, 1e-5f);
}

// Systems with rows that constrain one motion twice (two tires held sideways on one rigid axle
// give two equal rows): the decomposition converges, and with its small singular values taken
// as 0 the solution is the smallest one, the force shared equally between the equal rows. A
// column of rounding noise left by the rotations was once rotated against the others for ever,
// and the decomposition reported no convergence.
TEST(SingularValueDecomposition, RankDeficientSystemsConvergeToTheSmallestSolution) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> a;
        std::vector<float> b;
        std::vector<std::pair<int, int>> equal;  // unknowns the smallest solution makes equal
        std::vector<float> smallest;             // the smallest solution, where it is short to write
    };
    const std::vector<Case> cases = {
        {"one axle's two tires", {{0.02907139f, 0.02907139f}, {0.02907139f, 0.02907139f}}, {0.0006886417f, 0.0006886419f},
         {{0, 1}},
         {0.0006886418f / (2.0f * 0.02907139f), 0.0006886418f / (2.0f * 0.02907139f)}},
        {"both axles' tires",
         {{0.1062002f, 0.1062002f, -0.009722654f, -0.009722652f},
          {0.1062002f, 0.1062002f, -0.009722654f, -0.009722652f},
          {-0.009722654f, -0.009722654f, 0.02912018f, 0.02912018f},
          {-0.00972265f, -0.00972265f, 0.02912018f, 0.02912018f}},
         {-0.006048918f, -0.006048635f, -0.004256952f, -0.004256497f},
         {{0, 1}, {2, 3}},
         {}},
        // A later step's system of the same car, which never converged.
        {"both axles' tires, later",
         {{0.10650935f, 0.10650935f, -0.00813655183f, -0.00813655183f},
          {0.10650935f, 0.106509358f, -0.00813654996f, -0.00813654996f},
          {-0.00813655183f, -0.00813654996f, 0.0316106267f, 0.0316106267f},
          {-0.00813655183f, -0.00813654996f, 0.0316106267f, 0.0316106267f}},
         {-0.006f, -0.006f, 0.004f, 0.004f},
         {{0, 1}, {2, 3}},
         {}},
        // A = u uT with u = (1, 2, 3) and b = u: every x with uTx = 1 solves it, u / 14 is the smallest.
        {"rank one", {{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {3.0f, 6.0f, 9.0f}}, {1.0f, 2.0f, 3.0f}, {},
         {1.0f / 14.0f, 2.0f / 14.0f, 3.0f / 14.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.b.size());
        Matrix a(n, n), v(n, n);
        a.values = c.a;
        for (int i = 0; i < n; ++i)
            a.pointers[i] = a.values[i].data();
        std::vector<float> w(n), x(n);
        ASSERT_TRUE(singularValueDecomposition(a.pointers.data(), n, n, w.data(), v.pointers.data()));
        const float largest = *std::max_element(w.begin(), w.end());
        for (float& value : w)
            if (value < 0.00001f * largest)
                value = 0.0f;
        svdBackSubstitute(a.pointers.data(), w.data(), v.pointers.data(), n, n, c.b.data(), x.data());
        // The equations hold to their rounding, and no unknown runs away.
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += static_cast<double>(c.a[i][j]) * x[j];
            EXPECT_NEAR(sum, c.b[i], 1e-3 * std::fabs(c.b[i]) + 1e-6) << "row " << i;
            EXPECT_LT(std::fabs(x[i]), 1.0f) << "unknown " << i;
        }
        for (auto [p, q] : c.equal)
            EXPECT_NEAR(x[p], x[q], 1e-4f * std::fabs(x[p]) + 1e-7f);
        for (std::size_t i = 0; i < c.smallest.size(); ++i)
            EXPECT_NEAR(x[i], c.smallest[i], 1e-4f * std::fabs(c.smallest[i]));
    }
}

// A non-finite system cannot converge: the routine reports it instead of throwing mid-race.
TEST(SingularValueDecomposition, NonConvergenceIsReportedNotThrown) {
    Matrix a(2, 2);
    a.values = {{1, std::nanf("")}, {2, 3}};
    for (int i = 0; i < 2; ++i)
        a.pointers[i] = a.values[i].data();
    Matrix v(2, 2);
    float w[2];
    bool ok = true;
    EXPECT_NO_THROW(ok = singularValueDecomposition(a.pointers.data(), 2, 2, w, v.pointers.data()));
    EXPECT_FALSE(ok);
}

TEST(AnalyzerNumerics, HypotenuseAndTimeFraction) {
    EXPECT_FLOAT_EQ(hypotenuse(3.0f, 4.0f), 5.0f);
    EXPECT_FLOAT_EQ(hypotenuse(0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(hypotenuse(3e30f, 4e30f), 5e30f);
    EXPECT_FLOAT_EQ(hypotenuse(-3e-30f, 4e-30f), 5e-30f);
    struct Case {
        float u0, u1, dt, f, expected;
    } cases[] = {
        {10, 10, 0.1f, 0.3f, 0.3f},           // constant speed
        {10, 20, 0.000001f, 0.5f, 0.0f},      // no step
        {10, 2, 1.0f, 1.5f, 1.5f},            // asks beyond the distance the step covers: f
        {0, 20, 1.0f, 0.25f, 0.5f},           // from rest: s = 10 t^2, a quarter of 10 ft at t = 0.5
        {20, 0, 1.0f, 0.75f, 0.5f},           // braking to rest: 20 t - 10 t^2 = 7.5 at t = 0.5
    };
    for (const Case& c : cases)
        EXPECT_NEAR(timeFractionFromDistanceFraction(c.u0, c.u1, c.dt, c.f), c.expected, 1e-5f) << c.u0 << " " << c.u1;
}

TEST(AnalyzerNumerics, IntegrateRigidBodyPose) {
    VykMath::Matrix4x3 pose;
    pose.setTranslation(QmPoint3(1, 2, 3));
    VykMath::Matrix3x3 rotation;
    QmPoint3 local(0, 0, 0);
    QmPoint3 velocity(4, 0, 0);
    integrateRigidBodyPose(1, pose, rotation, local, velocity, QmPoint3(), QmPoint3(6, 0, 0), QmPoint3(), 0.5f);
    EXPECT_FLOAT_EQ(pose.t[0], 1.0f + 5.0f * 0.5f);  // mean velocity times dt
    EXPECT_FLOAT_EQ(pose.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(local.x, 4.0f);
    // A quarter turn about z over one second: the x axis goes to y (row vectors).
    VykMath::Matrix4x3 spin;
    QmPoint3 body(1, 0, 0);
    QmPoint3 world;
    const float rate = static_cast<float>(M_PI / 2.0);
    integrateRigidBodyPose(0, spin, rotation, body, world, QmPoint3(0, 0, rate), QmPoint3(), QmPoint3(0, 0, rate), 1.0f);
    EXPECT_NEAR(spin.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(spin.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(world.y, 1.0f, 1e-6f);
    EXPECT_NEAR(rotation.m[1][0], 1.0f, 1e-6f);  // returned transposed
    EXPECT_NEAR(spin.t[1], 0.5f, 1e-6f);
}

} // namespace
