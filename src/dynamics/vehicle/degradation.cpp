/*
 * Raises the error for both degradation factors, keeping the error header out of their inline
 * code.
 */
#include "dynamics/vehicle/degradation.h"

#include "core/error.h"

namespace VykMath::DegradationDetail {

void throwDivideByZero(const char* function) { throw VykError::Error("Divide By Zero", "Operations", function); }

} // namespace VykMath::DegradationDetail
