#pragma once
// The drawing surface of the owner-drawn page controls (gauge, bar, lamp, chart, pictures),
// in pixels of the control, y down. Colours are 0x00BBGGRR (red in the low byte). Inverting
// draws (needles, pointers, cursors) invert the pixels they cover, so drawing one twice
// removes it. The Qt surface (qt_paint_surface.h) draws into an image or a widget; the
// recording surface lists the calls for tests.

#include "chart/tagpages/dib.h"
#include "chart/tagpages/page_window.h"

#include <string>
#include <vector>

namespace Pellam {

struct Point {
    int x = 0;
    int y = 0;
};

// System colours of the panel look.
constexpr unsigned kColourBtnFace = 0xC0C0C0;
constexpr unsigned kColourBtnShadow = 0x808080;
constexpr unsigned kColourBtnHighlight = 0xFFFFFF;
constexpr unsigned kColourWindowFrame = 0x000000;

class PaintSurface {
public:
    enum Align { kLeft = 0, kRight = 2, kCenter = 6 };

    virtual ~PaintSurface() = default;
    virtual void FillRect(const Rect& r, unsigned colour) = 0;
    // Blue or red cross-hatch over the rectangle (message panels).
    virtual void HatchRect(const Rect& r, unsigned colour) = 0;
    virtual void Line(Point a, Point b, unsigned colour, int width) = 0;
    virtual void InvertLine(Point a, Point b, int width) = 0;
    // A curve segment with round (or flat) ends.
    virtual void CurveLine(Point a, Point b, unsigned colour, int width, bool flatEnds) = 0;
    virtual void InvertPolygon(const std::vector<Point>& points) = 0;
    // Ellipse in the box, filled with fill, outlined with a 1-pixel black pen.
    virtual void Ellipse(const Rect& box, unsigned fill) = 0;
    // Arc of the ellipse in box, counter-clockwise from the ray through `from` to the ray
    // through `to`.
    virtual void Arc(const Rect& box, Point from, Point to, unsigned colour, int width) = 0;
    // Text at (x, y) (top, aligned horizontally by align) on an opaque background.
    virtual void Text(int x, int y, const std::string& text, unsigned colour, unsigned background,
                      int align) = 0;
    // Text running upwards (escapement 900), centred on (x, y) across its length.
    virtual void UpText(int x, int y, const std::string& text, unsigned colour) = 0;
    // Backward-diagonal hatch (histogram bars) in the colour, on the existing background.
    virtual void DiagonalHatch(const Rect& r, unsigned colour) = 0;
    virtual void SetClip(const Rect& r) = 0;
    virtual void ClearClip() = 0;
    virtual void TextExtent(const std::string& text, int& cx, int& cy) = 0;
    // tmHeight and tmAveCharWidth of the surface's font.
    virtual void TextMetrics(int& height, int& aveCharWidth) = 0;
    virtual void Bitmap(const Rect& dest, const Dib& dib) = 0;
};

// Lists every call as a line of text; characters are 8 by 16 pixels.
class RecordingPaintSurface : public PaintSurface {
public:
    static constexpr int kCharWidth = 8;
    static constexpr int kCharHeight = 16;

    void FillRect(const Rect& r, unsigned colour) override;
    void HatchRect(const Rect& r, unsigned colour) override;
    void Line(Point a, Point b, unsigned colour, int width) override;
    void InvertLine(Point a, Point b, int width) override;
    void CurveLine(Point a, Point b, unsigned colour, int width, bool flatEnds) override;
    void InvertPolygon(const std::vector<Point>& points) override;
    void Ellipse(const Rect& box, unsigned fill) override;
    void Arc(const Rect& box, Point from, Point to, unsigned colour, int width) override;
    void Text(int x, int y, const std::string& text, unsigned colour, unsigned background,
              int align) override;
    void UpText(int x, int y, const std::string& text, unsigned colour) override;
    void DiagonalHatch(const Rect& r, unsigned colour) override;
    void SetClip(const Rect& r) override;
    void ClearClip() override { m_Calls.push_back("noclip"); }
    void TextExtent(const std::string& text, int& cx, int& cy) override;
    void TextMetrics(int& height, int& aveCharWidth) override;
    void Bitmap(const Rect& dest, const Dib& dib) override;

    std::vector<std::string> m_Calls;
    std::vector<std::string> Texts() const;
};

// The three nested 1-pixel frames of a raised panel and the panel fill; r shrinks to the
// inside of the bevel.
void DrawBevel(PaintSurface& s, Rect& r);

} // namespace Pellam
