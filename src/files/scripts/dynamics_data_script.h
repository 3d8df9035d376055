#pragma once
// Reader of the dynamics configuration file (Dynamics\Dynamics.ddf). Keywords are
// case-sensitive; entries stand in a fixed order, only the four header entries may be left out;
// the three tables (addDamping<n>, steeringLinearity<n>, int<n>, n below 20) follow with at
// least one entry each. Syntax errors and table indices of 20 or more throw
// VykError::Error(message, "DynamicsDataScript", "Parser").

#include "files/scripts/dynamics_data.h"

#include <memory>
#include <string>

namespace VykScript {

class DynamicsDataScript {
public:
    static constexpr const char* kGrammarTag = "DynamicsDataScript";

    // Reads a whole .ddf text; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<DynamicsData> getDynamicsData() { return std::move(_result); }

private:
    std::unique_ptr<DynamicsData> _result;
};

} // namespace VykScript
