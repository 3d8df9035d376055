#pragma once
// Reader and writer of player settings files (settings.cfg).
//
// Entries stand in a fixed order (optional ones may be left out, never reordered); every entry
// is "Keyword = value;", every block "Keyword = { ... }" with no ';' after the brace. Syntax
// errors throw VykError::Error(message, "ProfileDataScript", "Parser").

#include "files/scripts/profile_data.h"

#include <memory>
#include <ostream>
#include <string>

namespace VykScript {

class ProfileDataScript {
public:
    static constexpr const char* kGrammarTag = "ProfileDataScript";

    // Reads a whole settings.cfg text; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The record of the last successful parse; the caller takes it over.
    std::unique_ptr<ProfileData> parsedProfileData() { return std::move(_result); }

private:
    std::unique_ptr<ProfileData> _result;
};

// Writes the complete settings.cfg text for the record (every block and entry) and returns the
// stream. What the reader could not take back is written in the nearest form it takes: texts
// lose double quotes and line breaks, a mode other than "FULL" is written WINDOWED (the game
// reads any other text as windowed), numbers go through formatUnsignedNumber.
std::ostream& writeProfileData(std::ostream& stream, const ProfileData& data);

// The same text as a string.
std::string formatProfileData(const ProfileData& data);

} // namespace VykScript
