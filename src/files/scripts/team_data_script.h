#pragma once
// Reader of team files: one TEAM block with FULLNAME, NICKNAME, an optional INDEX and any
// mixture of DRIVER blocks (each with its VEHICLE blocks) and VEHICLE blocks. Keywords are
// case-insensitive. Syntax errors throw VykError::Error(message, "TeamDescriptorScript",
// "Parser").

#include "files/resources/team_descriptor.h"
#include "files/scripts/team_data.h"

#include <memory>
#include <string>

namespace VykScript {

class TeamDataScript {
public:
    static constexpr const char* kGrammarTag = "TeamDescriptorScript";
    static constexpr std::int32_t kNoIndex = 2147483647;  // INDEX when the file has none

    // Reads a whole team file; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The team of the last successful parse as a descriptor whose path is the given one; the
    // caller takes it over. Null when there is none.
    std::unique_ptr<VykResource::TeamDescriptor> parsedTeamDescriptor(const std::string& path);

private:
    std::unique_ptr<TeamRecord> _result;
};

} // namespace VykScript
