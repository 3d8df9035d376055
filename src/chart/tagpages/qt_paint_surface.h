#pragma once
// The drawing surface of the owner-drawn controls over a QPainter: an image for tests and for
// the controls' own buffers. Inverting draws use the painter's NOT-destination raster mode.

#include "chart/tagpages/paint_surface.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace Pellam {

class QtPaintSurface : public PaintSurface {
public:
    // Draws into the image with the font.
    QtPaintSurface(QImage& image, const QFont& font);

    void FillRect(const Rect& r, unsigned colour) override;
    void HatchRect(const Rect& r, unsigned colour) override;
    void Line(Point a, Point b, unsigned colour, int width) override;
    void InvertLine(Point a, Point b, int width) override;
    void CurveLine(Point a, Point b, unsigned colour, int width, bool flatEnds) override;
    void InvertPolygon(const std::vector<Point>& points) override;
    void Ellipse(const Rect& box, unsigned fill) override;
    void Arc(const Rect& box, Point from, Point to, unsigned colour, int width) override;
    void Text(int x, int y, const std::string& text, unsigned colour, unsigned background, int align) override;
    void UpText(int x, int y, const std::string& text, unsigned colour) override;
    void DiagonalHatch(const Rect& r, unsigned colour) override;
    void SetClip(const Rect& r) override;
    void ClearClip() override;
    void TextExtent(const std::string& text, int& cx, int& cy) override;
    void TextMetrics(int& height, int& aveCharWidth) override;
    void Bitmap(const Rect& dest, const Dib& dib) override;

    // The colour of a Windows colour value (red in the low byte).
    static QColor Colour(unsigned c);
    // The page font of the suite: a sans-serif of 13 pixels.
    static QFont PageFont();

private:
    QPainter m_Painter;
    QFont m_Font;
};

} // namespace Pellam
