#pragma once
// Ini files read the way the Windows initialisation-file reader reads them.
//
// [x] getPrivateProfileString: section and key matched ignoring case; the first matching section
//     and the first matching key in it win; blanks around names and values dropped; one pair of
//     matching quotes (' or ") around a value removed; lines beginning with ';' are comments;
//     "\r\n" and "\n" line ends; the result cut to bufferSize - 1 characters like a fixed buffer
// [x] a missing file, section or key answers the default, its trailing blanks removed
// [ ] key or section enumeration (a null key or section name): nothing here asks for it
// [ ] writing (WritePrivateProfileString): nothing here asks for it
// [ ] the registry mapping of win.ini sections

#include <cstddef>
#include <string>

namespace VykPlatform {

// Reads `key` of `section` from the ini file at `filePath`. bufferSize counts the terminator a
// Windows caller's buffer holds, so at most bufferSize - 1 characters come back (0 gives "").
std::string getPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t bufferSize,
                                    const std::string& filePath);

// An ini file's whole contents, empty when it cannot be read; for many lookups in one file
// with getProfileStringFromText, read once.
std::string readProfileText(const std::string& filePath);

// The same lookup in an ini file's contents already in memory (an empty text is a missing file).
std::string getProfileStringFromText(const std::string& section, const std::string& key,
                                     const std::string& defaultValue, std::size_t bufferSize,
                                     const std::string& contents);

} // namespace VykPlatform
