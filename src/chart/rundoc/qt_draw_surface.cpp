/*
 * Draws lines, filled rectangles and text through a borrowed QPainter. Pen, font and clip are
 * stored in the painter itself, while the current point, text colour and escapement stay here
 * between calls. LineTo starts from the point left by the last MoveTo or LineTo, and TextOut uses
 * the last SetFont and SetTextColour.
 */
#include "chart/rundoc/qt_draw_surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

QtDrawSurface::QtDrawSurface(QPainter& painter) : m_Painter(painter) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    m_Painter.setFont(font);
}

// Red is the lowest byte: 0x0000FF gives (255, 0, 0). Bits above the low 24 are dropped, so flags
// there do not change the colour.
QColor QtDrawSurface::Colour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void QtDrawSurface::SetPen(unsigned colour, int width, int style) {
    QPen pen(Colour(colour));
    pen.setWidth(width < 1 ? 1 : width);
    pen.setStyle(style == kDash ? Qt::DashLine : style == kDot ? Qt::DotLine : Qt::SolidLine);
    m_Painter.setPen(pen);
}

void QtDrawSurface::MoveTo(int x, int y) {
    m_X = x;
    m_Y = y;
}

void QtDrawSurface::LineTo(int x, int y) {
    m_Painter.drawLine(m_X, m_Y, x, y);
    m_X = x;
    m_Y = y;
}

void QtDrawSurface::FillRect(const VykPlatform::DrawRect& r, unsigned colour) {
    // The right and bottom edges are exclusive, but QRect includes both corner points: left 10 and
    // right 20 fill x 10 to 19.
    m_Painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), Colour(colour));
}

void QtDrawSurface::SetClip(const VykPlatform::DrawRect& r) {
    m_Painter.setClipRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void QtDrawSurface::ClearClip() { m_Painter.setClipping(false); }

void QtDrawSurface::SetFont(const std::string& face, int height, int escapement) {
    QFont font(face.empty() ? QStringLiteral("DejaVu Sans") : QString::fromStdString(face));
    font.setPixelSize(height < 1 ? 12 : height);
    m_Painter.setFont(font);
    m_Escapement = escapement;
}

void QtDrawSurface::FontMetrics(int& lineHeight, int& avgCharWidth) {
    QFontMetrics metrics(m_Painter.font());
    lineHeight = metrics.height() + metrics.leading();
    avgCharWidth = metrics.averageCharWidth();
}

void QtDrawSurface::SetTextColour(unsigned colour) { m_TextColour = Colour(colour); }

void QtDrawSurface::TextOut(int x, int y, const std::string& text, int align) {
    const QString s = QString::fromStdString(text);
    QFontMetrics metrics(m_Painter.font());
    const int width = metrics.horizontalAdvance(s);
    int dx = 0;
    if ((align & kCenter) == kCenter)
        dx = -width / 2;
    else if (align & kRight)
        dx = -width;
    // drawText takes the baseline, so text placed by its top moves down by the ascent.
    int baseline = metrics.ascent();
    if ((align & kBaseline) == kBaseline)
        baseline = 0;
    else if (align & kBottom)
        baseline = -metrics.descent();
    // Restoring brings back the line pen and the transform.
    m_Painter.save();
    m_Painter.setPen(m_TextColour);
    m_Painter.translate(x, y);
    // Qt turns clockwise for positive angles, so -90 makes the text read upwards about (x, y).
    if (m_Escapement == 900)
        m_Painter.rotate(-90.0);
    m_Painter.drawText(dx, baseline, s);
    m_Painter.restore();
}

void QtDrawSurface::TextExtent(const std::string& text, int& width, int& height) {
    QFontMetrics metrics(m_Painter.font());
    width = metrics.horizontalAdvance(QString::fromStdString(text));
    height = metrics.height();
}
