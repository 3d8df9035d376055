/*
 * Keeps the counts and arrays of the system in step while other code fills it. Coordinates are
 * taken first and constraint rows go behind them, because a row's kind and record sit at its
 * equation index minus the coordinate count. Each capacity check comes before its count moves, so
 * a throw leaves the storage unchanged.
 */
#include "dynamics/core/eom_storage.h"

#include "core/error.h"

#include <cstring>

namespace VykDynamics::MotionModels {

void EomStorage::reset() {
    _coordinateCount = kBodyCoordinates;
    _equationCount = kBodyCoordinates;
    _variableCount = 0;
    forceVectorLength = kBodyCoordinates;
    std::memset(_base, 0, sizeof(_base));
    std::memset(_work, 0, sizeof(_work));
    std::memset(iteration, 0, sizeof(iteration));
    // Clears the full capacity, not just the six equations in use: addCoordinate zeroes nothing
    // itself and relies on this.
    for (std::int32_t i = 0; i < kMaxEquations; ++i) {
        baseForces[i] = forces[i] = velocityRhs[i] = solution[i] = residual[i] = 0.0f;
    }
    for (std::int32_t j = 0; j < kMaxConstraintRows; ++j) {
        _kinds[j] = RowKind::Lateral;
        _records[j] = EomRowRecord{};
    }
    for (float*& address : _variables)
        address = nullptr;
    for (float& value : forceAccumulator)
        value = 0.0f;
}

std::int32_t EomStorage::addCoordinate() {
    if (_coordinateCount >= kMaxCoordinates)
        throw VykError::Error("Too many generalized coordinates", "EomStorage", "addCoordinate");
    // A new coordinate takes the index after the last one. With n = 6 and one row at equation 6,
    // it would claim index 6 too and shift every row's record slot.
    if (_equationCount != _coordinateCount)
        throw VykError::Error("Coordinate added after constraint rows", "EomStorage", "addCoordinate");
    const std::int32_t index = _coordinateCount++;
    _equationCount = _coordinateCount;
    forceVectorLength = _coordinateCount;
    return index;
}

std::int32_t EomStorage::appendRow(RowKind kind, float forceRhs, float velocityPassRhs) {
    // Checked before every append: wheels, stops and the wheelie bar all add rows in one
    // assembly, and a car with the bar down and stops hit must not write past the arrays.
    if (_equationCount - _coordinateCount >= kMaxConstraintRows)
        throw VykError::Error("Too many constraint rows", "EomStorage", "appendRow");
    const std::int32_t equation = _equationCount++;
    const std::int32_t j = equation - _coordinateCount;
    // Only the coordinate part of the row and column is cleared; entries between two constraint
    // rows keep what the work matrix held. With n = 8 and N = 10, the new row is equation 10, j =
    // 2.
    for (std::int32_t k = 0; k < _coordinateCount; ++k) {
        _work[equation][k] = 0.0f;
        _work[k][equation] = 0.0f;
    }
    _kinds[j] = kind;
    _records[j] = EomRowRecord{};
    forces[equation] = forceRhs;
    velocityRhs[equation] = velocityPassRhs;
    solution[equation] = 0.0f;
    return equation;
}

float* const* EomStorage::workRows() {
    // Set on each call, so that a copied storage points into its own matrix.
    for (std::int32_t i = 0; i < kMaxEquations; ++i)
        _workRows[i] = _work[i];
    return _workRows;
}

// Copies rows at full width, force columns included, so it has to run before rows are appended;
// afterwards it would overwrite their coefficients.
void EomStorage::copyBaseToWork() {
    for (std::int32_t i = 0; i < _equationCount; ++i)
        std::memcpy(_work[i], _base[i], sizeof(_work[i]));
}

std::int32_t EomStorage::addVariable(float* address) {
    if (_variableCount >= kMaxVariables)
        throw VykError::Error("Too many constraint variables", "EomStorage", "addVariable");
    // The address is stored without being read, so null and repeats are accepted.
    _variables[_variableCount] = address;
    return _variableCount++;
}

} // namespace VykDynamics::MotionModels
