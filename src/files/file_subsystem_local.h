#pragma once
// Name helpers of the file layer, shared by its sources and tests.

#include <string>

namespace VykFile {

// '/' -> '\'.
std::string backslashed(const std::string& name);
// openFile's form of a name: '/' -> '\', then one leading '.', then one leading '\' dropped.
std::string openFileForm(const std::string& name);
// Lower case over the letters A..Z only.
std::string lowerCasedAscii(const std::string& text);
// A name with a drive letter: "c:...".
bool isDriveName(const std::string& name);
// True when the relative name climbs above its starting folder with "..".
bool escapesFolder(const std::string& relativeName);
// The name with '.', '..' and repeated separators worked out, lower case, '\' separated;
// "" when ".." climbs above the first component.
std::string lexicalKey(const std::string& name);
// True when child names folder itself or something below it (both lexical keys).
bool isWithin(const std::string& childKey, const std::string& folderKey);

} // namespace VykFile
