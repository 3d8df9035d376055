/*
 * Pins down the index layout of the equation storage and its limits. Body coordinates take indices
 * 0 to 5, added coordinates follow, and constraint rows come last, so one index addresses the
 * matrix, the forces and the row records alike. Coordinates must therefore all be added before the
 * first row. The tests also cover reuse of rows between assemblies, and the errors raised when a
 * limit is reached.
 */
#include "dynamics/core/car_motion_state.h"
#include "dynamics/core/eom_storage.h"
#include "dynamics/support/thrown_text.h"

#include <gtest/gtest.h>

using VykDynamics::MotionModels::EomStorage;
using VykDynamics::MotionModels::RowKind;

TEST(EomStorage, LayoutIsBodyCoordinatesThenSuspensionThenRows) {
    EomStorage eom;
    EXPECT_EQ(eom.getCoordinateCount(), 6);
    EXPECT_EQ(eom.getEquationCount(), 6);
    EXPECT_EQ(eom.addCoordinate(), 6);
    EXPECT_EQ(eom.addCoordinate(), 7);
    // The force vector covers the coordinates added so far, 6 + 2 = 8, which is also the index of
    // the first row.
    EXPECT_EQ(eom.forceVectorLength, 8);
    EXPECT_EQ(eom.getFirstConstraintRow(), 8);

    const int normal = eom.appendRow(RowKind::Normal, 1.5f, -2.0f);
    const int lateral = eom.appendRow(RowKind::Lateral);
    EXPECT_EQ(normal, 8);
    EXPECT_EQ(lateral, 9);
    EXPECT_EQ(eom.getConstraintCount(), 2);
    EXPECT_EQ(eom.getRowKind(normal), RowKind::Normal);
    EXPECT_EQ(eom.getRowKind(lateral), RowKind::Lateral);
    // The numeric values are checked as well, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(RowKind::Lateral), 0);
    EXPECT_EQ(static_cast<int>(RowKind::Longitudinal), 1);
    EXPECT_EQ(static_cast<int>(RowKind::Normal), 2);
    EXPECT_FLOAT_EQ(eom.forces[normal], 1.5f);
    EXPECT_FLOAT_EQ(eom.velocityRhs[normal], -2.0f);

    // The row and its force column carry the same value; a sliding column differs.
    eom.setCoefficient(normal, 2, -1.0f);
    // Unlike setCoefficient, this writes just the column side, [0][normal], and leaves the
    // mirrored [normal][0] at zero, so the matrix need not be symmetric.
    eom.setColumnEntry(normal, 0, 0.3f);
    EXPECT_FLOAT_EQ(eom.work()[normal][2], -1.0f);
    EXPECT_FLOAT_EQ(eom.work()[2][normal], -1.0f);
    EXPECT_FLOAT_EQ(eom.work()[0][normal], 0.3f);
    EXPECT_FLOAT_EQ(eom.work()[normal][0], 0.0f);
    EXPECT_EQ(eom.workRows()[normal], eom.workRow(normal));
}

// Without added coordinates the first row is 6 both times, so the second assembly lands on the
// same storage. Anything left from the first, such as the 7.0 at [6][3] and [3][6] or the
// direction in the row record, would leak into the new row.
TEST(EomStorage, ReusedRowStartsClearedAfterANewAssembly) {
    EomStorage eom;
    int row = eom.appendRow(RowKind::Normal, 4.0f);
    eom.setCoefficient(row, 3, 7.0f);
    eom.rowRecord(row).direction[2] = 1.0f;
    eom.clearConstraintRows();
    row = eom.appendRow(RowKind::Longitudinal);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(eom.getRowKind(row), RowKind::Longitudinal);
    EXPECT_FLOAT_EQ(eom.work()[row][3], 0.0f);
    EXPECT_FLOAT_EQ(eom.work()[3][row], 0.0f);
    EXPECT_FLOAT_EQ(eom.forces[row], 0.0f);
    EXPECT_FLOAT_EQ(eom.rowRecord(row).direction[2], 0.0f);
}

// A pro-stock car with the wheelie bar down and its stops hit appends more rows than the
// motion's old 12; the twenty-first must raise instead of writing past the arrays.
TEST(EomStorage, RowAppendedPastCapacityRaisesInsteadOfOverrunning) {
    EomStorage eom;
    for (int i = 0; i < 4; ++i)
        eom.addCoordinate();
    // Four added coordinates make ten, so rows start at 10, and filling them all brings the count
    // exactly to kMaxEquations.
    for (int j = 0; j < EomStorage::kMaxConstraintRows; ++j)
        EXPECT_EQ(eom.appendRow(RowKind::Normal), 10 + j);
    EXPECT_EQ(eom.getEquationCount(), EomStorage::kMaxEquations);
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { eom.appendRow(RowKind::Lateral); }),
              "EomStorage::appendRow: Too many constraint rows");
    // The refused append must leave the count unchanged.
    EXPECT_EQ(eom.getEquationCount(), EomStorage::kMaxEquations);
}

TEST(EomStorage, CoordinatesAreRefusedPastCapacityOrAfterRows) {
    EomStorage eom;
    for (int i = 6; i < EomStorage::kMaxCoordinates; ++i)
        EXPECT_EQ(eom.addCoordinate(), i);
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { eom.addCoordinate(); }),
              "EomStorage::addCoordinate: Too many generalized coordinates");

    EomStorage withRow;
    // This row takes index 6, the very index the next coordinate would get; accepting the
    // coordinate would clash with a row number already handed out.
    withRow.appendRow(RowKind::Normal);
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { withRow.addCoordinate(); }),
              "EomStorage::addCoordinate: Coordinate added after constraint rows");
}

TEST(EomStorage, VariablesAreBoundedAndBaseCopiesIntoWork) {
    EomStorage eom;
    float load = 0.0f;
    // The same address may be registered repeatedly: each call takes a new slot, and the slot
    // hands back the pointer itself, not the value.
    for (int i = 0; i < EomStorage::kMaxVariables; ++i)
        EXPECT_EQ(eom.addVariable(&load), i);
    EXPECT_EQ(VykDynamicsTest::thrownText([&] { eom.addVariable(&load); }),
              "EomStorage::addVariable: Too many constraint variables");
    EXPECT_EQ(eom.variable(3), &load);

    eom.base()[5][5] = 2.5f;
    eom.work()[5][5] = 9.0f;
    // Work is a separate matrix that may be overwritten; the copy replaces the 9.0 with the 2.5
    // kept in base.
    eom.copyBaseToWork();
    EXPECT_FLOAT_EQ(eom.work()[5][5], 2.5f);

    // A new motion state starts with its storage already holding the six body coordinates.
    VykDynamics::MotionModels::CarMotionState state;
    EXPECT_EQ(state.eom.getCoordinateCount(), 6);
}
