#pragma once
// Helpers shared by the car-data readers: bounded number parsing in the "C" locale and the
// reading conventions every section reader follows (look up from the first child, descend,
// read, ascend). Internal to src/cardata.

#include "engine/scene/qm_point3.h"
#include "files/number_text.h"
#include "files/xml.h"

#include <string>
#include <string_view>

class CDFBase;

namespace VykCarData {

// The text's leading decimal integer or floating-point number (after blanks), 0 when there is
// none. Never reads past the text; overflow gives 0.
int leadingInt(std::string_view text);
float leadingFloat(std::string_view text);
// The whole text as one number of its kind, or none (files/number_text.h).
using VykFile::readWholeFloat;
using VykFile::readWholeInt;

// "%d / %d": two integers separated by a slash, blanks allowed around it. Each integer that
// parses is stored; the others keep the caller's value. Returns how many were stored, and 2 only
// when nothing but blanks follows the pair.
int parseTeethPair(std::string_view text, int& a, int& b);
// "%d,%d" and "%f,%f": the same with a comma and no blanks before it.
int parseIntPair(std::string_view text, int& a, int& b);
int parseFloatPair(std::string_view text, float& a, float& b);

// Item i of a comma-separated list; the empty text outside the list.
std::string listItem(const std::string& text, int index);
int listItemCount(const std::string& text);

// A reader over a document positioned at a section's parent element.
class SectionReader {
public:
    explicit SectionReader(VykFile::Xml& document) : doc(document) {}

    // Clears the child position so that the next lookup starts at the first child.
    void reset();
    // reset + findChild.
    bool has(const char* name);
    // has + descend.
    bool enter(const char* name);
    // ascend + reset.
    void leave();

    // Each looks the element up from the first child and leaves the field alone when absent,
    // refusing the file when the field's default lies outside the field's range.
    bool value(CDFBase& record, const char* name, float& number);  // the value rule
    // The value rule for a field the car may go without, whose default the caller checks
    // against what the car uses (a spring on a car without springs, one of two alternatives).
    bool valueIfGiven(CDFBase& record, const char* name, float& number);
    bool flag(const char* name, bool& field);
    bool integer(const char* name, int& field);
    bool number(const char* name, float& field);
    bool text(const char* name, std::string& field);
    bool point(const char* name, QmPoint3& field);

    // Attribute of the current element.
    std::string attribute(const char* name, const std::string& fallback = "") const;

    VykFile::Xml& doc;
};

} // namespace VykCarData

namespace VykCarData {
// The values a field of a car or tire file may hold (inclusive).
struct FieldRange {
    double lowest;
    double highest;
    // The reader raises a plain number below `lowest` to it, as the file's format says; a tune
    // writes no such floor, so an adjustment must still keep within the range.
    bool raisedByReader = false;
};
// The range of the field at `path` below the root element `root` ("carFile", "tireFile").
FieldRange fieldRangeOf(std::string_view root, std::string_view path);
// Refuses the file when `value` lies outside the range of the field `name` (a child of the
// current element, or the current element itself when null). The refusal names `shownAs` below
// that field when given ("adjustment/engrRange/min"), else the field.
void requireInRange(const VykFile::Xml& document, const char* name, double value, const char* shownAs = nullptr);
// The same for a plain number (not an adjustment's), which a field raised by its reader may hold
// below its range.
void requirePlainInRange(const VykFile::Xml& document, const char* name, double value);
// Refuses the file for a field `name` left out whose default `value` lies outside its range,
// saying that it is missing.
void requireDefaultInRange(const VykFile::Xml& document, const char* name, double value);
// A number as a refusal shows it (files/number_text.h).
using VykFile::shownNumber;
// Refuses the file for a number field whose text holds no number ("abc"): it is damaged, not 0.
[[noreturn]] void refuseNotANumber(const VykFile::Xml& document, const char* name, std::string_view text,
                                   const char* kind = "a number");

// A car or tire file's number that is not finite ("nan", "inf") refuses the file: nothing in the
// car can run on it (the engine's torque, the tires' slip and every meter fed by them become
// not-a-number). Throws VykError::Error naming the element, "<section>/.../<name>", and its text;
// `name` is a child of the document's current element, or null for the current element itself.
void requireFinite(const VykFile::Xml& document, const char* name, std::string_view text, float value);
// The element's path below the file's root element: "suspension/rear/leftWheel" + "/" + name.
std::string fieldPath(const VykFile::Xml& document, const char* name);
// Refuses the file for a field outside the values its reader accepts, naming the field.
[[noreturn]] void refuseField(const VykFile::Xml& document, const char* name, const std::string& why);
} // namespace VykCarData

namespace VykCarData {
// x + 0.5 truncated toward zero, saturated to the int range (NaN gives 0), so that no file
// number can make the conversion undefined.
int nearestStep(double x);
// A double truncated toward zero with the same saturation.
int truncateToInt(double x);
} // namespace VykCarData

namespace VykCarData {
// max(v, bound); a value that is not a number becomes the bound.
inline float atLeast(float v, float bound) { return v >= bound ? v : bound; }
// v clamped to 0..1; a value that is not a number becomes 0.
inline float clampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
} // namespace VykCarData

namespace VykCarData {
// True for a name a car file may give for its tires or models: relative and staying under the
// data roots. Absolute names, drive letters and ".." components are refused, so a car file
// cannot make the game read outside its data.
bool isDataRelativeName(std::string_view name);
} // namespace VykCarData
