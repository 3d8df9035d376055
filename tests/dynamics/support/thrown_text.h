#pragma once
// The "Class::method: message" text of the game error a call throws, or "(nothing thrown)".

#include "support/error_text.h"

#include <string>

namespace VykDynamicsTest {

template <class Call>
std::string thrownText(Call&& call) {
    try {
        call();
    } catch (const VykError::Error& e) {
        return VykTest::errorText(e);
    }
    return "(nothing thrown)";
}

} // namespace VykDynamicsTest
