// The full text of a game error, "Class::method: message", as the error log writes it.
#pragma once

#include <string>

#include "core/error.h"

namespace VykTest {

inline std::string errorText(const VykError::Error& e) {
    return e.getClassName() + "::" + e.getMethodName() + ": " + e.getMessage();
}

} // namespace VykTest
