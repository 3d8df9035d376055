/*
 * Builds drawing commands as text, each method returning one finished piece; nothing is kept
 * between calls, so the caller joins the pieces in order.
 */
#include "core/fcad/fcad.h"

#include <locale>
#include <sstream>

namespace VykFcad {

namespace {

constexpr float kZeroBelow = 0.001f;   // ft
constexpr float kLimit = 10000.0f;     // ft
constexpr int kLastColour = 15;
constexpr int kDashedStyle = 1;

std::string coordinate(float v) {
    // Tiny values become a plain 0, which also keeps exponents such as 1e-05 out of the text.
    if (v > -kZeroBelow && v < kZeroBelow) {
        v = 0.0f;
    } else if (v > kLimit) {
        v = kLimit;
    } else if (v < -kLimit) {
        v = -kLimit;
    }
    std::ostringstream out;
    // The classic locale keeps the decimal sign a point; a decimal comma would run into the comma
    // that point() puts between x and y.
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

std::string point(float x, float y) {
    return coordinate(x) + "," + coordinate(y);
}

std::string prefix(int colour, int style) {
    // Colour 20 becomes 15 and -1 becomes 0.
    const int clamped = colour < 0 ? 0 : (colour > kLastColour ? kLastColour : colour);
    return std::string("LSTYLE ") + (style == kDashedStyle ? "ecw-3;" : "solid;") + "COLOR " +
           std::to_string(clamped) + ";";
}

} // namespace

std::string FCAD::header() const {
    return "ECOFF;COLOR 5;LSTYLE solid;TSPECH 3.5;;";
}

std::string FCAD::end() const {
    return "ZEXT;ECON;";
}

std::string FCAD::line(float x1, float y1, float x2, float y2, int colour, int style) const {
    return prefix(colour, style) + "LINE " + point(x1, y1) + " " + point(x2, y2) + " ;;";
}

std::string FCAD::circle(float radius, float x, float y, int colour, int style) const {
    return prefix(colour, style) + "CIRR " + coordinate(radius) + " " + point(x, y) + " ;;;";
}

std::string FCAD::text(const std::string& text, float x, float y, int colour, int style) const {
    return prefix(colour, style) + "TEXTM;" + text + ";" + point(x, y) + " ;";
}

} // namespace VykFcad
