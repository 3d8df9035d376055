#pragma once
// Reader and writer of driving path files (".drp"). Keywords are case-sensitive; coordinates
// are signed numbers that always carry a period, path numbers and velocities whole numbers.
// Syntax errors throw VykError::Error(message, "DrivingPathDataScript", "Parser").

#include "files/scripts/driving_path_data.h"

#include <memory>
#include <string>

namespace VykScript {

class DrivingPathDataScript {
public:
    static constexpr const char* kGrammarTag = "DrivingPathDataScript";

    // Reads a whole .drp text; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<DrivingPathData> getDrivingPathData() { return std::move(_result); }

    // The file text of a record, in a layout the reader takes back to the same paths (names
    // lose double quotes and line breaks; coordinates have six decimals). A record without
    // paths, or with a path without segments, has no readable form: the text is then empty.
    static std::string formatText(const DrivingPathData& data);

private:
    std::unique_ptr<DrivingPathData> _result;
};

} // namespace VykScript
