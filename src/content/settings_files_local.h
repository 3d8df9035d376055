#pragma once
// Helpers shared by the settings singletons; not for use outside src/content.

#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

inline constexpr const char* kSettingsFolder = "Settings";
// Appended to a settings file's name for the copy kept of a file that could not be read.
inline constexpr const char* kBadSettingsSuffix = ".bad";

// Reads a plain settings file into the document and descends into the root element of that
// name. False when the file is missing or empty, or has no such root; an unreadable file that is
// not blank is copied to <name>.bad beside it first, and the loss written to standard error.
bool loadPlainSettings(const std::string& name, const char* rootName, VykFile::Xml& document);
// A settings file that could not be read and is not blank: copied to <name>.bad beside it, the
// loss written to standard error and noted for the player's box (core/damaged_file_notes.h).
void keepDamagedSettings(const std::string& name, const std::string& bytes, const std::string& why);
// Parses a settings text into the document and descends into the root element of that name.
// False when the text has no such root.
bool enterSettingsRoot(const std::string& text, const char* rootName, VykFile::Xml& document);
// Starts a document with the root element and descends into it.
void beginSettings(VykFile::Xml& document, const char* rootName);
// Ascends out of the root and writes the document's text as the plain file.
bool savePlainSettings(const std::string& name, VykFile::Xml& document);

// Game files with an XML body: the body text up to its first zero byte, or false; a file that is
// there but is not one of its kind is kept and told (keepDamagedSettings).
bool loadSettingsGameFile(const std::string& name, const std::string& magic, const std::string& version,
                          std::string& text);

} // namespace VykVORNX
