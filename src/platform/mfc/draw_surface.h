#pragma once
// A drawing surface in device units, as the chart drawing code sees it.
//
// [x] pens (colour 0x00BBGGRR, width, solid or dotted), lines, polylines by move/line
// [x] rectangles filled with a colour, clipping to a rectangle
// [x] text at a point with the alignment bits of the system (left 0, right 2, centre 6; top 0,
//     bottom 8, baseline 24) and its extent in the selected font
// [x] fonts by face, height and escapement (900: text runs upwards) with their metrics
// [x] a recording fake for tests: every call as one line of text; a font of height h has
//     lines of h pixels and characters h / 2 wide
// [ ] brushes with patterns, arcs, bitmaps: the charts draw none
//
// Coordinates are pixels, y growing downwards.

#include <string>
#include <vector>

namespace VykPlatform {

struct DrawRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class DrawSurface {
public:
    enum PenStyle { kSolid = 0, kDash = 1, kDot = 2 };
    enum TextAlign { kLeft = 0, kRight = 2, kCenter = 6, kTop = 0, kBottom = 8, kBaseline = 24 };

    virtual ~DrawSurface() = default;
    virtual void SetPen(unsigned colour, int width, int style) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void FillRect(const DrawRect& rect, unsigned colour) = 0;
    virtual void SetClip(const DrawRect& rect) = 0;
    virtual void ClearClip() = 0;
    virtual void SetFont(const std::string& face, int height, int escapement) = 0;
    // Line height (height plus external leading) and average character width of the font.
    virtual void FontMetrics(int& lineHeight, int& avgCharWidth) = 0;
    virtual void SetTextColour(unsigned colour) = 0;
    virtual void TextOut(int x, int y, const std::string& text, int align) = 0;
    // Width and height of text in the surface's font.
    virtual void TextExtent(const std::string& text, int& width, int& height) = 0;
};

class RecordingDrawSurface : public DrawSurface {
public:
    static constexpr int kCharWidth = 8;
    static constexpr int kCharHeight = 16;

    void SetPen(unsigned colour, int width, int style) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void FillRect(const DrawRect& rect, unsigned colour) override;
    void SetClip(const DrawRect& rect) override;
    void ClearClip() override { m_Calls.push_back("noclip"); }
    void SetFont(const std::string& face, int height, int escapement) override;
    void FontMetrics(int& lineHeight, int& avgCharWidth) override;
    void SetTextColour(unsigned colour) override;
    void TextOut(int x, int y, const std::string& text, int align) override;
    void TextExtent(const std::string& text, int& width, int& height) override;

    std::vector<std::string> m_Calls;  // "line 1,2 3,4", "text 5,6 c 'abc'", ...
    std::vector<std::string> Texts() const;  // the texts drawn, in order

private:
    int m_X = 0;
    int m_Y = 0;
    int m_FontHeight = kCharHeight;
};

} // namespace VykPlatform
