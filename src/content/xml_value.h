#pragma once
// Game content and settings files: the values every content and settings file shares.
//
// Start from XmlValue (read and write one element's value at the document's current level),
// Guid (the 128-bit identifier and its text form) and the content folders below. The record
// classes (VehicleInfo, DriverInfo, TrackInfo, ...) and their list singletons build on these;
// the settings singletons and the game-file store (GameFileStore) keep the player's own files.
//
// Nothing here throws or reports: a missing element gives the caller's default, an unreadable
// number or boolean too. Values are read and written in the "C" locale.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VykFile {
class FileSubsystem;
class Xml;
} // namespace VykFile

namespace VykVORNX {

// Category folder names, in the order of the vehicle classes 1 to 4.
inline constexpr const char* kCategoryNames[4] = {"Rail", "Funny Car", "Pro Stock Car", "Pro Stock Truck"};
inline constexpr int kCategoryCount = 4;

namespace XmlValue {

// The normalised text of the first element called name at the current level; "" when none.
// The search position of the level is reset before and after, so values read in any order.
std::string readText(VykFile::Xml& document, const char* name);
// Back to the start of the current level (no current element, no child position), so the
// next search starts from the level's first element.
void rewindLevel(VykFile::Xml& document);
// The current element's text, normalised when not empty; "" for an element without text.
std::string elementText(const VykFile::Xml& document);
// Leading and trailing blanks, tabs, CRs and LFs removed (unless nothing else is left), inner
// tabs, CRs and LFs turned into blanks, runs of blanks reduced to one.
std::string normalizeText(const std::string& text);
// "1" or "0" only; anything else (or nothing) gives the default.
bool readBool(VykFile::Xml& document, const char* name, bool defaultValue);
// The leading decimal number of the text ("12km" reads 12); the default when there is none.
float readFloat(VykFile::Xml& document, const char* name, float defaultValue);
// The current element's text as a decimal number: 0 when it is empty, not a number, or not a
// finite 32-bit float (an "inf" or "1e999" from a content file would poison the race).
float elementNumber(const VykFile::Xml& document);
// The leading unsigned decimal number; false (value untouched) when there is none.
bool readUnsigned(VykFile::Xml& document, const char* name, std::uint32_t& value);

// Append an element after the current one of the level; it becomes the current one.
void writeText(VykFile::Xml* document, const char* name, const std::string& text);
void writeBool(VykFile::Xml* document, const char* name, bool value);
void writeFloat(VykFile::Xml* document, const char* name, float value);

// A float as a default-state stream writes it (six significant digits, "1" for 1.0).
std::string formatFloat(float value);
// The leading number of the text as stream extraction reads it; false when there is none.
bool parseFloat(const std::string& text, float& value);

// A file name met inside a content file, made relative to that file's folder: the folder of
// contentPath (up to its last backslash), a backslash and the value's last component. Only the
// last component counts, so a value cannot climb out of the content's folder. "" stays "".
// The folder is taken below the search roots (nameBelowRoots): the layer's look-ups refuse the
// root-prefixed form its listings give here, so skins and pictures would never load.
std::string resolveRelative(const std::string& contentPath, const std::string& value);
// A path the file layer listed (search root + name), as a name below the roots that the
// layer's look-ups accept; other names unchanged.
std::string nameBelowRoots(const std::string& path);
// The files of a kind below a content folder, loose files only, in the file layer's order. The
// layer lists every enciphered ".e" file under its inner name; only those whose inner name has
// the kind's extension are kept, so a driver file's enciphered copy never becomes a blank
// vehicle in the vehicle folder they share. A null file layer lists nothing.
std::vector<std::string> listContentFiles(VykFile::FileSubsystem* files, const std::string& folder,
                                          const std::string& extension);
// Loads a content file listed by the file layer into the document; false without a root.
bool loadContentDocument(VykFile::Xml& document, const std::string& path, bool preferEnciphered);

// What a writer stores for such a value: the part after the last backslash or slash.
std::string lastComponent(const std::string& value);

} // namespace XmlValue

// The 128-bit identifier of cars, teams, drivers and secrets.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // "%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X": capitals except the third group.
    std::string toText() const;
    // Digits of either case; a field the text does not reach stays zero; "" gives all zero.
    static Guid fromText(const std::string& text);
    // A new identifier from the system's random source.
    static Guid generate();

    bool isZero() const;
    std::array<std::uint8_t, 16> bytes() const;
    friend bool operator==(const Guid& a, const Guid& b) { return a.bytes() == b.bytes(); }
    friend bool operator<(const Guid& a, const Guid& b) { return a.bytes() < b.bytes(); }
};

// Whether two identifier texts name the same identifier (compared by value, any letter case).
bool sameGuid(const std::string& a, const std::string& b);

} // namespace VykVORNX
