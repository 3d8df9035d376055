#pragma once
// Formatter of the CAD macro text in which the track code draws its geometry in plan view for
// inspection. Each operation returns one command record; the caller writes the records to its
// own file, each followed by "\n". A drawing file is header(), any number of line, circle and
// text records, then end(). The writer holds no state: make one on the stack per drawing.
//
// Every record carries its own line style (1 = dashed "ecw-3", anything else solid) and colour
// (clamped to 0..15). Coordinates (ft) below 0.001 in magnitude are written as 0 and are held
// within ±10000; z is never written.

#include <string>

namespace VykFcad {

class FCAD {
public:
    FCAD() = default;
    virtual ~FCAD() = default;

    std::string header() const;
    std::string end() const;
    std::string line(float x1, float y1, float x2, float y2, int colour, int style) const;
    std::string circle(float radius, float x, float y, int colour, int style) const;
    std::string text(const std::string& text, float x, float y, int colour, int style) const;
};

} // namespace VykFcad
