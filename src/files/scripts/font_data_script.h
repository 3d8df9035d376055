#pragma once
// Reader of font description files (fonts\*.font). Keywords are case-insensitive; the entries
// stand in a fixed order (only GLOBALKERN may be left out); "XSTART = " and its kin must be
// written with exactly one blank around the '='. Syntax errors throw
// VykError::Error(message, "TrackDataScript", "Parser").
//
// The graphics front end's font loader (getFontDescriptor) builds its font data from the
// description that loadFontDescription reads.

#include "files/scripts/font_description.h"

#include <memory>
#include <string>

namespace VykScript {

class FontDataScript {
public:
    static constexpr const char* kGrammarTag = "TrackDataScript";

    // Reads a whole font description; true on success, false when the parse stack overflowed.
    bool parse(const std::string& text);
    // The description of the last successful parse; the caller takes it over.
    std::unique_ptr<FontDescription> parsedFontData() { return std::move(_result); }

private:
    std::unique_ptr<FontDescription> _result;
};

// Reads and parses a font description file through the file subsystem: null when the file
// cannot be read; a syntax error is thrown again as Error(<message> "File: " <name>,
// "FontDataScript", "Parser"), a parse that fails otherwise as Error("Error Parsing Config
// File", "ResourceLocator", "getFontDescriptor").
std::unique_ptr<FontDescription> loadFontDescription(const std::string& name);

} // namespace VykScript
