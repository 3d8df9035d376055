#pragma once
// Reader of the AI personality file (Ai\AiPers.aip). Keywords are case-sensitive; numbers have
// no sign and always a period ("80." or "80.0", not "80"). Syntax errors throw
// VykError::Error(message, "AiPersDataScript", "Parser").

#include "files/scripts/ai_pers_data.h"

#include <memory>
#include <string>

namespace VykScript {

class AiPersDataScript {
public:
    static constexpr const char* kGrammarTag = "AiPersDataScript";

    // Reads a whole .aip text; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<AiPersData> getAiPersData() { return std::move(_result); }

private:
    std::unique_ptr<AiPersData> _result;
};

} // namespace VykScript
