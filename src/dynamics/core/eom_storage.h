#pragma once
// The car motion's equation storage: the constrained linear system that the chassis, the
// spring-dampers, the suspension systems, the wheels and the wheelie bar fill each evaluation and
// the car motion solves.
//
// Layout (fixed; every writer relies on it):
//   coordinates 0..5   the body: x, y, z translation, then rotation about x, y, z (body axes);
//   coordinates 6..n-1 the suspension coordinates, in the order the suspensions take them;
//   equations n..N-1   the constraint rows, in the order they are appended.
// In the work matrix, rows and columns 0..n-1 hold the mass matrix D; row n+j, columns 0..n-1,
// holds constraint j's kinematic row; column n+j, rows 0..n-1, holds the generalized direction in
// which its force acts (the row transposed except for a sliding contact). Row kinds: 0 lateral,
// 1 longitudinal, 2 normal. Kind 2 is the tire normal forces', which the solver treats as
// one-sided; the rows of the spring-dampers' stops and of the wheelie bar are released by their
// owners' own tests and take kind 0.
//
// Capacity is the true maximum of a car: 10 coordinates (the body's six and four suspension
// coordinates) and 20 constraint rows (four wheels with three rows each, the wheelie bar's two
// wheels, the stops and the body contacts). A coordinate or row past it raises VykError::Error
// instead of writing past the arrays. No allocation: everything lives in the object.

#include <cstdint>

namespace VykDynamics::MotionModels {

enum class RowKind : std::int32_t {
    Lateral = 0,
    Longitudinal = 1,
    Normal = 2,
};

// What a writer stores with a constraint row besides its coefficients, so that the motion can
// apply the row's multiplier as a force.
struct EomRowRecord {
    float direction[3] = {};          // unit direction of the force, body axes
    float momentArm[3] = {};          // ft·(direction), r x d about the centre of mass
    // The force's share on the row's suspension coordinates: a wheel uses the first, the
    // wheelie bar one for each travel coordinate of its axle.
    float suspensionComponents[2] = {};
};

class EomStorage {
public:
    static constexpr std::int32_t kBodyCoordinates = 6;
    static constexpr std::int32_t kMaxCoordinates = 10;
    static constexpr std::int32_t kMaxConstraintRows = 20;
    static constexpr std::int32_t kMaxEquations = kMaxCoordinates + kMaxConstraintRows;
    static constexpr std::int32_t kMaxVariables = kMaxEquations;

    EomStorage() { reset(); }

    // The body's six coordinates, no constraint rows, no variables; every array zero.
    void reset();

    // Coordinates. addCoordinate answers the index of a new suspension coordinate; coordinates
    // are taken before any row is appended (a row's equation index follows the coordinates).
    std::int32_t addCoordinate();
    std::int32_t getCoordinateCount() const { return _coordinateCount; }        // n
    std::int32_t getEquationCount() const { return _equationCount; }            // N
    std::int32_t getConstraintCount() const { return _equationCount - _coordinateCount; }  // m
    std::int32_t getFirstConstraintRow() const { return _coordinateCount; }

    // Drops every constraint row (N = n) before a new assembly; the mass matrix stays.
    void clearConstraintRows() { _equationCount = _coordinateCount; }

    // Appends a constraint row of the kind with its force-pass and velocity-pass right-hand
    // sides; its coefficients, its column and its record start at zero. Answers the row's
    // equation index. Throws VykError::Error when the storage already holds kMaxConstraintRows.
    std::int32_t appendRow(RowKind kind, float forceRhs = 0.0f, float velocityRhs = 0.0f);

    // Writes coordinate `coordinate` of the row at `equation` and the same value into its force
    // column: the usual case, in which the force acts along the constraint's own direction.
    void setCoefficient(std::int32_t equation, std::int32_t coordinate, float value) {
        _work[equation][coordinate] = value;
        _work[coordinate][equation] = value;
    }
    // Overrides the force column only (a sliding contact's friction acts off the row).
    void setColumnEntry(std::int32_t equation, std::int32_t coordinate, float value) {
        _work[coordinate][equation] = value;
    }

    RowKind getRowKind(std::int32_t equation) const { return _kinds[equation - _coordinateCount]; }
    EomRowRecord& rowRecord(std::int32_t equation) { return _records[equation - _coordinateCount]; }
    const EomRowRecord& rowRecord(std::int32_t equation) const { return _records[equation - _coordinateCount]; }

    // The matrices: `base` is what each evaluation starts from, `work` what the chassis assembles
    // into and the solver factors in place. copyBaseToWork copies the first N rows.
    float (&base())[kMaxEquations][kMaxEquations] { return _base; }
    float (&work())[kMaxEquations][kMaxEquations] { return _work; }
    const float (&work() const)[kMaxEquations][kMaxEquations] { return _work; }
    float* workRow(std::int32_t equation) { return _work[equation]; }
    // One pointer per work-matrix row, for the row-pointer LU routines.
    float* const* workRows();
    void copyBaseToWork();

    // The multiplier of the row at `equation` after a solve (the solution's entry).
    float multiplier(std::int32_t equation) const { return solution[equation]; }

    // Variables: addresses of the loads a solve writes (one per active constraint). Throws
    // VykError::Error past kMaxVariables.
    std::int32_t addVariable(float* address);
    std::int32_t getVariableCount() const { return _variableCount; }
    float* variable(std::int32_t index) const { return _variables[index]; }
    void clearVariables() { _variableCount = 0; }

    // Vectors indexed by equation.
    float forceAccumulator[6] = {};           // lb and lb·ft: body forces then moments, body axes
    float baseForces[kMaxEquations] = {};     // generalized forces the chassis computed (0..n-1)
    float forces[kMaxEquations] = {};         // force-pass right-hand side
    float velocityRhs[kMaxEquations] = {};    // velocity-pass right-hand side
    float solution[kMaxEquations] = {};       // accelerations then one multiplier a row
    std::int32_t forceVectorLength = kBodyCoordinates;  // entries the force vectors copy

    // Linearised implicit integration.
    float iteration[kMaxEquations][kMaxEquations] = {};
    float residual[kMaxEquations] = {};

private:
    std::int32_t _coordinateCount = kBodyCoordinates;
    std::int32_t _equationCount = kBodyCoordinates;
    RowKind _kinds[kMaxConstraintRows] = {};
    EomRowRecord _records[kMaxConstraintRows];
    float _base[kMaxEquations][kMaxEquations] = {};
    float _work[kMaxEquations][kMaxEquations] = {};
    float* _workRows[kMaxEquations] = {};
    float* _variables[kMaxVariables] = {};
    std::int32_t _variableCount = 0;
};

} // namespace VykDynamics::MotionModels
