/*
 * Implements the platform's drawing interface on a QPainter held by reference, so the painter must
 * outlive the surface. Line drawing and text keep separate state: the pen set for lines is not the
 * colour used for text.
 */
#pragma once
// The chart drawing surface on a QPainter: pens, lines, filled rectangles, clipping and text in
// device pixels, colours 0x00BBGGRR.

#include "platform/mfc/draw_surface.h"

#include <QColor>
#include <QFont>

class QPainter;

class QtDrawSurface : public VykPlatform::DrawSurface {
public:
    explicit QtDrawSurface(QPainter& painter);
    void SetPen(unsigned colour, int width, int style) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void FillRect(const VykPlatform::DrawRect& rect, unsigned colour) override;
    void SetClip(const VykPlatform::DrawRect& rect) override;
    void ClearClip() override;
    void SetFont(const std::string& face, int height, int escapement) override;
    void FontMetrics(int& lineHeight, int& avgCharWidth) override;
    void SetTextColour(unsigned colour) override;
    void TextOut(int x, int y, const std::string& text, int align) override;
    void TextExtent(const std::string& text, int& width, int& height) override;

    static QColor Colour(unsigned c);

private:
    QPainter& m_Painter;
    // The current point, moved by both MoveTo and LineTo.
    int m_X = 0;
    int m_Y = 0;
    int m_Escapement = 0;
    // Kept apart from the painter's pen, which belongs to the lines; black until SetTextColour is
    // called.
    QColor m_TextColour{Qt::black};
};
