/*
 * Turns drawing calls into lines of text, so a drawing can be compared as strings. The helpers
 * rect, point and colour fix one spelling for their values, and the drawing methods append to
 * m_Calls in call order. Texts reads the drawn strings back out of those lines, so it depends on
 * their exact format. Measuring calls are not recorded and answer with fixed sizes, which keeps
 * layouts independent of a real font. DrawBevel stands apart: it draws on whichever surface it is
 * given.
 */
#include "chart/tagpages/paint_surface.h"

#include <cstdio>

namespace Pellam {

namespace {

std::string rect(const Rect& r) {
    // Four ints of at most 11 characters, three commas and the final zero need 48 bytes, so 64
    // always suffice.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return text;
}

std::string point(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string colour(unsigned c) {
    char text[16];
    // The mask keeps the output at six digits by dropping the top byte. The order stays blue,
    // green, red, so pure red (255) is written "0000FF".
    std::snprintf(text, sizeof text, "%06X", c & 0xFFFFFFu);
    return text;
}

} // namespace

void RecordingPaintSurface::FillRect(const Rect& r, unsigned c) { m_Calls.push_back("fill " + rect(r) + " " + colour(c)); }
void RecordingPaintSurface::HatchRect(const Rect& r, unsigned c) { m_Calls.push_back("hatch " + rect(r) + " " + colour(c)); }
void RecordingPaintSurface::Line(Point a, Point b, unsigned c, int w) {
    m_Calls.push_back("line " + point(a) + " " + point(b) + " " + colour(c) + " w" + std::to_string(w));
}
void RecordingPaintSurface::InvertLine(Point a, Point b, int w) {
    m_Calls.push_back("invert-line " + point(a) + " " + point(b) + " w" + std::to_string(w));
}
void RecordingPaintSurface::CurveLine(Point a, Point b, unsigned c, int w, bool flat) {
    m_Calls.push_back("curve " + point(a) + " " + point(b) + " " + colour(c) + " w" + std::to_string(w) +
                      (flat ? " flat" : ""));
}
void RecordingPaintSurface::InvertPolygon(const std::vector<Point>& points) {
    std::string line = "invert-polygon";
    for (const Point p : points) {
        line += ' ';
        line += point(p);
    }
    m_Calls.push_back(line);
}
void RecordingPaintSurface::Ellipse(const Rect& box, unsigned fill) { m_Calls.push_back("ellipse " + rect(box) + " " + colour(fill)); }
void RecordingPaintSurface::Arc(const Rect& box, Point from, Point to, unsigned c, int w) {
    m_Calls.push_back("arc " + rect(box) + " " + point(from) + " " + point(to) + " " + colour(c) + " w" + std::to_string(w));
}
// The background colour is not recorded. Centred black text reads "text 40,8 a6 000000 'Hi'",
// where a6 is the Align value.
void RecordingPaintSurface::Text(int x, int y, const std::string& text, unsigned c, unsigned, int align) {
    m_Calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " a" + std::to_string(align) + " " +
                      colour(c) + " '" + text + "'");
}
void RecordingPaintSurface::UpText(int x, int y, const std::string& text, unsigned c) {
    m_Calls.push_back("uptext " + std::to_string(x) + "," + std::to_string(y) + " " + colour(c) + " '" + text + "'");
}
void RecordingPaintSurface::DiagonalHatch(const Rect& r, unsigned c) { m_Calls.push_back("diagonal " + rect(r) + " " + colour(c)); }
void RecordingPaintSurface::SetClip(const Rect& r) { m_Calls.push_back("clip " + rect(r)); }
void RecordingPaintSurface::TextExtent(const std::string& text, int& cx, int& cy) {
    // Counts bytes, not characters: "abc" is 24 wide, and a UTF-8 character of two bytes counts
    // twice.
    cx = static_cast<int>(text.size()) * kCharWidth;
    cy = kCharHeight;
}
void RecordingPaintSurface::TextMetrics(int& height, int& aveCharWidth) {
    height = kCharHeight;
    aveCharWidth = kCharWidth;
}
void RecordingPaintSurface::Bitmap(const Rect& dest, const Dib& dib) {
    m_Calls.push_back("bitmap " + rect(dest) + " " + std::to_string(dib.width) + "x" + std::to_string(dib.height));
}

std::vector<std::string> RecordingPaintSurface::Texts() const {
    std::vector<std::string> out;
    for (const std::string& call : m_Calls) {
        const std::size_t q = call.find('\'');
        // Nothing before the text contains a quote, so the first one opens it. The length is taken
        // from the end of the line, so quotes inside the text survive: in "uptext 5,9 000000 'ab'"
        // q is 18 and the size 22, which leaves 2 characters.
        if ((call.rfind("text ", 0) == 0 || call.rfind("uptext ", 0) == 0) && q != std::string::npos) {
            out.push_back(call.substr(q + 1, call.size() - q - 2));
        }
    }
    return out;
}

void DrawBevel(PaintSurface& s, Rect& r) {
    for (int i = 0; i < 3; ++i) {
        // right and bottom lie just outside the rectangle, hence the - 1. Shadow goes right and
        // below, highlight left and above, which makes the panel look raised.
        s.Line({r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, kColourBtnShadow, 1);
        s.Line({r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}, kColourBtnShadow, 1);
        s.Line({r.left, r.bottom - 2}, {r.left, r.top}, kColourBtnHighlight, 1);
        s.Line({r.left, r.top}, {r.right - 1, r.top}, kColourBtnHighlight, 1);
        r.left += 1;
        r.top += 1;
        r.right -= 1;
        r.bottom -= 1;
    }
    // Three rounds have taken 3 pixels off each side: a box of 0,0,10,10 is now 3,3,7,7, and the
    // caller gets that back in r.
    s.FillRect(r, kColourBtnFace);
}

} // namespace Pellam
