/*
 * Turns the abstract drawing calls of the page controls into QPainter calls on one image. The
 * constructor starts the painter on that image, so the image has to outlive the surface.
 * Rectangles, colours and arc angles are converted on the way in, and measuring uses the same font
 * as drawing. Pens are set by the calls that need them, while a clip stays in force until it is
 * replaced or cleared.
 */
#include "chart/tagpages/qt_paint_surface.h"

#include <QFontMetrics>
#include <QPolygon>

#include <cmath>

namespace Pellam {

namespace {

// Right and bottom are exclusive: left 10 and right 30 give a width of 20, covering pixels 10 to
// 29.
QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Degrees counter-clockwise from three o'clock, as Qt counts them. Image y grows downwards, hence
// the negated y: in a box from 0,0 to 100,100 the point 50,0 gives 90, not -90.
double angleOf(const Rect& box, Point p) {
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / 3.14159265358979323846;
}

} // namespace

QtPaintSurface::QtPaintSurface(QImage& image, const QFont& font) : m_Painter(&image), m_Font(font) {
    m_Painter.setFont(m_Font);
}

// Unpacks from the low byte up: 0xFF8000 becomes red 0, green 128, blue 255.
QColor QtPaintSurface::Colour(unsigned c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont QtPaintSurface::PageFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void QtPaintSurface::FillRect(const Rect& r, unsigned colour) { m_Painter.fillRect(qrect(r), Colour(colour)); }

void QtPaintSurface::HatchRect(const Rect& r, unsigned colour) {
    // A pattern brush paints just its lines, so the white goes down first to cover what was there.
    // DiagonalHatch leaves this out and lets the old picture show between its lines.
    m_Painter.fillRect(qrect(r), Qt::white);
    m_Painter.fillRect(qrect(r), QBrush(Colour(colour), Qt::DiagCrossPattern));
}

void QtPaintSurface::DiagonalHatch(const Rect& r, unsigned colour) {
    m_Painter.fillRect(qrect(r), QBrush(Colour(colour), Qt::BDiagPattern));
}

void QtPaintSurface::Line(Point a, Point b, unsigned colour, int width) {
    m_Painter.setPen(QPen(Colour(colour), width, Qt::SolidLine, Qt::RoundCap));
    m_Painter.drawLine(a.x, a.y, b.x, b.y);
}

void QtPaintSurface::CurveLine(Point a, Point b, unsigned colour, int width, bool flatEnds) {
    m_Painter.setPen(QPen(Colour(colour), width, Qt::SolidLine, flatEnds ? Qt::FlatCap : Qt::RoundCap));
    m_Painter.drawLine(a.x, a.y, b.x, b.y);
}

void QtPaintSurface::InvertLine(Point a, Point b, int width) {
    m_Painter.save();
    // This mode flips the pixels already there and ignores the pen's colour, so drawing the same
    // line a second time brings the picture back. The save and restore around it keep the mode
    // from leaking into later draws.
    m_Painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_Painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
    m_Painter.drawLine(a.x, a.y, b.x, b.y);
    m_Painter.restore();
}

void QtPaintSurface::InvertPolygon(const std::vector<Point>& points) {
    QPolygon polygon;
    for (const Point p : points) {
        polygon << QPoint(p.x, p.y);
    }
    m_Painter.save();
    m_Painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_Painter.setPen(Qt::NoPen);
    m_Painter.setBrush(Qt::black);
    m_Painter.drawPolygon(polygon);
    m_Painter.restore();
}

void QtPaintSurface::Ellipse(const Rect& box, unsigned fill) {
    m_Painter.setPen(QPen(Qt::black, 1));
    m_Painter.setBrush(Colour(fill));
    // The one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // cut by one to stay inside the box: a box 20 wide passes 19 and covers pixels 0 to 19.
    m_Painter.drawEllipse(QRect(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1));
    m_Painter.setBrush(Qt::NoBrush);
}

void QtPaintSurface::Arc(const Rect& box, Point from, Point to, unsigned colour, int width) {
    const double a0 = angleOf(box, from);
    double span = angleOf(box, to) - a0;
    // The arc runs counter-clockwise, so the span must be positive. From the top (90) to the right
    // (0) the span is -90 and becomes 270, by way of the left side. Equal angles give a full
    // circle.
    while (span <= 0) {
        span += 360.0;
    }
    m_Painter.setPen(QPen(Colour(colour), width, Qt::SolidLine, Qt::FlatCap));
    // Qt takes sixteenths of a degree: 270 degrees are passed as 4320.
    m_Painter.drawArc(qrect(box), static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
}

void QtPaintSurface::Text(int x, int y, const std::string& text, unsigned colour, unsigned background, int align) {
    const QString s = QString::fromStdString(text);
    const QFontMetrics m(m_Font);
    const int w = m.horizontalAdvance(s);
    // x is the anchor that align refers to: centred at 100, a text 30 wide starts at 85.
    const int left = align == kCenter ? x - w / 2 : align == kRight ? x - w : x;
    m_Painter.fillRect(QRect(left, y, w, m.height()), Colour(background));
    m_Painter.setPen(Colour(colour));
    // y is the top of the text, but drawText wants the baseline, which lies one ascent lower.
    m_Painter.drawText(left, y + m.ascent(), s);
}

void QtPaintSurface::UpText(int x, int y, const std::string& text, unsigned colour) {
    const QString s = QString::fromStdString(text);
    const QFontMetrics m(m_Font);
    m_Painter.save();
    // Move first, then turn: the rotation then pivots on x, y. The text reads upwards, centred on
    // y with its baseline at x.
    m_Painter.translate(x, y);
    m_Painter.rotate(-90);
    m_Painter.setPen(Colour(colour));
    m_Painter.drawText(-m.horizontalAdvance(s) / 2, 0, s);
    m_Painter.restore();
}

void QtPaintSurface::SetClip(const Rect& r) { m_Painter.setClipRect(qrect(r)); }
void QtPaintSurface::ClearClip() { m_Painter.setClipping(false); }

void QtPaintSurface::TextExtent(const std::string& text, int& cx, int& cy) {
    const QFontMetrics m(m_Font);
    cx = m.horizontalAdvance(QString::fromStdString(text));
    cy = m.height();
}

void QtPaintSurface::TextMetrics(int& height, int& aveCharWidth) {
    const QFontMetrics m(m_Font);
    height = m.height();
    aveCharWidth = m.averageCharWidth();
}

void QtPaintSurface::Bitmap(const Rect& dest, const Dib& dib) {
    if (dib.width <= 0 || dib.height <= 0) {
        return;
    }
    QImage image(dib.width, dib.height, QImage::Format_RGB32);
    for (int y = 0; y < dib.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x) {
            // Pixels are packed row by row from the top with no padding, so pixels must hold width
            // * height entries. The top byte is forced to opaque.
            line[x] = 0xFF000000u | dib.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.width) +
                                               static_cast<std::size_t>(x)];
        }
    }
    const QRect target = qrect(dest);
    // Equal sizes are copied pixel for pixel; otherwise the image is stretched to the target.
    if (target.size() == image.size()) {
        m_Painter.drawImage(target.topLeft(), image);
    } else {
        m_Painter.drawImage(target, image);
    }
}

} // namespace Pellam
