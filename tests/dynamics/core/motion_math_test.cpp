#include "core/math/matrix3x3.h"
#include "dynamics/core/quaternion.h"
#include "dynamics/core/square_matrix.h"
#include "engine/scene/qm_quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using VykMath::Quaternion;

namespace {

void expectQuaternion(const Quaternion& q, float w, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(q.w, w, tolerance);
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
}

// Row i of the rotation is the image of axis i (row-vector convention), from first principles:
// v' = q v q* applied to the unit axes, in double precision.
VykMath::Matrix3x3 rotationOf(double w, double x, double y, double z) {
    VykMath::Matrix3x3 m;
    const double r[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
        {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
        {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = static_cast<float>(r[i][j]);
    return m;
}

} // namespace

TEST(Quaternion, FromMatrixInvertsTheRotationOfEveryBranch) {
    struct Row { const char* name; double w, x, y, z; };
    const double h = std::sqrt(0.5);
    const Row rows[] = {
        {"identity", 1, 0, 0, 0},
        {"half turn about z (tie keeps i = 0, then i = 2)", 0, 0, 0, 1},
        {"half turn about x", 0, 1, 0, 0},
        {"half turn about y", 0, 0, 1, 0},
        {"quarter turn about z", h, 0, 0, h},
        // A rotation of 160 degrees about a skew axis: negative trace, y leads.
        {"skew 160 degrees", std::cos(80.0 * M_PI / 180.0), 0.3 * std::sin(80.0 * M_PI / 180.0),
         0.9 * std::sin(80.0 * M_PI / 180.0), std::sqrt(1 - 0.09 - 0.81) * std::sin(80.0 * M_PI / 180.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Quaternion q;
        q.fromMatrix(rotationOf(row.w, row.x, row.y, row.z));
        // q and -q are one rotation; compare with the sign that makes w (or the lead) positive.
        const float sign = (row.w != 0 ? q.w * row.w : q.x * row.x + q.y * row.y + q.z * row.z) < 0 ? -1.0f : 1.0f;
        expectQuaternion(q, sign * static_cast<float>(row.w), sign * static_cast<float>(row.x),
                         sign * static_cast<float>(row.y), sign * static_cast<float>(row.z), 2e-6f);
    }
    // The matrix the engine builds from a quaternion comes back to it.
    VykMath::Matrix3x3 quarter;
    quarter.setQuaternion(QmQuat(static_cast<float>(h), 0.0f, 0.0f, static_cast<float>(h)));
    Quaternion q;
    q.fromMatrix(quarter);
    expectQuaternion(q, static_cast<float>(h), 0.0f, 0.0f, static_cast<float>(h));
}

// For a finite matrix the square root's argument is at least 1 whenever the trace is not
// positive (s = 2 m[i][i] - T + 1 with m[i][i] >= T / 3); a matrix that is no rotation only
// reaches s = 0 (or NaN) through a corrupt element, and the division by it filled the motion's
// orientation with NaN. Such a matrix now gives the identity.
TEST(Quaternion, FromMatrixOfACorruptMatrixGivesTheIdentityInsteadOfNaN) {
    VykMath::Matrix3x3 m;
    m.setZero();
    m.m[0][0] = std::nanf("");
    Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
    q.fromMatrix(m);
    expectQuaternion(q, 1.0f, 0.0f, 0.0f, 0.0f);
    // A scaled, non-orthogonal matrix still gives finite numbers.
    VykMath::Matrix3x3 sheared;
    sheared.setZero();
    sheared.m[0][0] = -2.0f;
    sheared.m[1][1] = -3.0f;
    sheared.m[2][2] = -4.0f;
    sheared.m[0][1] = 5.0f;
    q.fromMatrix(sheared);
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

TEST(Quaternion, SlerpTakesTheShorterWayAndKeepsLinearWeightsForNearEqualRotations) {
    const float h = std::sqrt(0.5f);
    const Quaternion q0(1.0f, 0.0f, 0.0f, 0.0f);
    const Quaternion q1(h, 0.0f, 0.0f, h);      // quarter turn about z
    const Quaternion q1neg(-h, 0.0f, 0.0f, -h);  // the same rotation, negative dot
    Quaternion out;
    q0.slerp(0.0f, q1, out);
    expectQuaternion(out, 1.0f, 0.0f, 0.0f, 0.0f);
    q0.slerp(1.0f, q1, out);
    expectQuaternion(out, h, 0.0f, 0.0f, h);
    q0.slerp(1.0f, q1neg, out);
    expectQuaternion(out, h, 0.0f, 0.0f, h);  // -q1 of the negated input
    // Half way is the eighth turn: (cos 22.5, 0, 0, sin 22.5).
    q0.slerp(0.5f, q1neg, out);
    expectQuaternion(out, static_cast<float>(std::cos(M_PI / 8)), 0.0f, 0.0f, static_cast<float>(std::sin(M_PI / 8)));
    // q1 = -q0: the flip makes them equal, linear weights give q0 back.
    const Quaternion skew(0.5f, 0.5f, -0.5f, 0.5f);
    skew.slerp(0.5f, Quaternion(-0.5f, -0.5f, 0.5f, -0.5f), out);
    expectQuaternion(out, 0.5f, 0.5f, -0.5f, 0.5f);
    // The inputs are left unchanged.
    expectQuaternion(q1neg, -h, 0.0f, 0.0f, -h);
}

TEST(SquareMatrix, InitClearsOnlyTheBlockInUseAndCopiesPointAtTheirOwnStorage) {
    auto matrix = std::make_unique<VykMath::SquareMatrix>();
    matrix->init(22);
    for (std::uint32_t i = 0; i < 22; ++i)
        for (std::uint32_t j = 0; j < 22; ++j)
            matrix->at(i, j) = static_cast<float>(i * 100 + j);
    matrix->init(3);
    EXPECT_EQ(matrix->getSize(), 3u);
    EXPECT_EQ(matrix->getSpan(), 3u * 88u);
    EXPECT_EQ(matrix->at(2, 2), 0.0f);
    EXPECT_EQ(matrix->at(2, 3), 203.0f) << "columns beyond the block keep their values";
    EXPECT_EQ(matrix->at(3, 0), 300.0f) << "rows beyond the block keep their values";
    EXPECT_EQ((*matrix)[2].getLength(), 3u);
    EXPECT_EQ((*matrix)[3].getLength(), 0u);
    EXPECT_EQ((*matrix)[3].getData(), nullptr);

    matrix->init(5);
    matrix->at(4, 1) = 7.0f;
    matrix->at(0, 4) = -2.0f;
    const VykMath::SquareMatrix copy(*matrix);
    EXPECT_EQ(copy.getSize(), 5u);
    EXPECT_EQ(copy[4].getData(), &const_cast<VykMath::SquareMatrix&>(copy).at(4, 0));
    EXPECT_NE(copy[4].getData(), (*matrix)[4].getData());
    EXPECT_EQ(copy[4][1], 7.0f);
    EXPECT_EQ(copy[0][4], -2.0f);
    EXPECT_EQ(copy[5].getLength(), 0u);
    matrix->init(22);
    for (std::uint32_t i = 0; i < 22; ++i)
        EXPECT_EQ(matrix->at(i, 21 - i), 0.0f);
}

TEST(MatrixRow, ViewsStoreTheirPointerAndLength) {
    float row[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    VykMath::MatrixRow empty;
    EXPECT_EQ(empty.getLength(), 0u);
    EXPECT_EQ(empty.getData(), nullptr);
    VykMath::MatrixRow view(row, 4);
    EXPECT_EQ(view[3], 4.0f);
    view.set(row + 1, 2);
    EXPECT_EQ(view.getLength(), 2u);
    EXPECT_EQ(view[0], 2.0f);
}
