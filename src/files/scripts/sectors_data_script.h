#pragma once
// Reader of sector files (".sec"); the text forms of the records are in sectors_data.h.
// Keywords are case-sensitive; coordinates and radii are signed numbers that always carry a
// period. Syntax errors throw VykError::Error(message, "SectorsDataScript", "Parser").

#include "files/scripts/sectors_data.h"

#include <memory>
#include <string>

namespace VykScript {

class SectorsDataScript {
public:
    static constexpr const char* kGrammarTag = "SectorsDataScript";

    // Reads a whole .sec text; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<SectorsData> getSectorsData() { return std::move(_result); }

    // The file text of a record. A record without sector sets, or with a set without sectors,
    // has no readable form: the text is then empty.
    static std::string formatText(const SectorsData& data);

private:
    std::unique_ptr<SectorsData> _result;
};

} // namespace VykScript
