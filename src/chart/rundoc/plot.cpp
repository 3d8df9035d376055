/*
 * Lays out a plot frame, chooses round tick values, and maps data to pixels for drawing and
 * zooming. DrawGrid() fixes the frame and scales that the later calls use; a plot laid over
 * another takes them through ShareLayout() instead. Data is then drawn as BeginDraw(),
 * PlotFirst(), PlotNext() for each further point, and EndDraw(). On logarithmic axes the scales
 * work in log10 units, while the stored limits are plain values. Zooming changes only the limits,
 * so the grid must be drawn or the scales computed again afterwards.
 */
#include "chart/rundoc/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

using VykPlatform::DrawSurface;

namespace {

constexpr double kHalfLargest = 8.988465674311579e307;
constexpr double kTiny = 1e-200;
constexpr int kMinPlotPixels = 20;
constexpr const char* kFace = "Arial";

// A pixel from a real, truncated toward zero and held to what an int counts.
int pixel(double v) {
    // Only NaN differs from itself. Converting it, or a real beyond the range of int, would be
    // undefined, hence this test and the clamp below.
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

std::string label(double v, int width, bool left) {
    char text[64];
    // The width is held to 40 so the padded number fits the buffer. The padding is stripped again
    // below, because the alignment flags of TextOut place the label.
    std::snprintf(text, sizeof text, left ? "%-*lg" : "%*lg", std::clamp(width, 0, 40), v);
    std::string s = text;
    std::size_t first = s.find_first_not_of(' ');
    s = first == std::string::npos ? std::string() : s.substr(first);
    if (left) {
        s.erase(s.find_last_not_of(' ') + 1);
    }
    TrimExponent(s);
    return s;
}

// The axis limits in axis units (log10 on a logarithmic axis, negative limits taken as 0).
void toAxisUnits(double& lo, double& hi, int log) {
    if (log) {
        // A limit of zero or less becomes minus infinity here, which ChooseTicks() refuses with
        // 34.
        lo = std::log10(std::max(lo, 0.0));
        hi = std::log10(std::max(hi, 0.0));
    }
}

} // namespace

// Scales m by tens until its size is at least 1 and below 10, and returns the exponent taken out.
// 90 goes to 9, to 0.9 and back to 9 with exponent 1. The value must be finite, as infinity would
// never shrink; zero and NaN return 0 unchanged.
int NormalizeMantissa(double& m) {
    int exponent = 0;
    if (m == 0.0 || !(m == m)) {
        return 0;
    }
    while (std::fabs(m) > 8.0) {
        m *= 0.1;
        ++exponent;
    }
    while (std::fabs(m) < 1.0) {
        m *= 10.0;
        --exponent;
    }
    return exponent;
}

// At most one of the two loops runs, depending on the sign of n; 0 gives 1.
double PowerOf10(int n) {
    double p = 1.0;
    for (int i = 0; i < n; ++i) {
        p *= 10.0;
    }
    for (int i = 0; i > n; --i) {
        p *= 0.1;
    }
    return p;
}

// Turns "1e+06" into "1e6" to save label width. A negative exponent such as "1e-05" stays as it
// is, because the minus sign stops the skipping of zeros.
void TrimExponent(std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 'e' && s[i] != 'E') {
            continue;
        }
        std::size_t j = i + 1;
        if (j < s.size() && s[j] == '+') {
            ++j;
        }
        while (j < s.size() && s[j] == '0') {
            ++j;
        }
        s.erase(i + 1, j - i - 1);
    }
}

// Ticks lie at k * 10^exponent for k from first in steps of step. For 0 to 100, the first try
// gives only k = 0 and 1, so it goes one decade finer with step 2: 0, 20, 40 up to 100. The limits
// may come back widened, and the caller must use them that way.
int ChooseTicks(double& lo, double& hi, int& first, int& last, int& exponent, int& step) {
    // Written as negated comparisons so that NaN is refused as well. Holding each limit to half
    // the largest double keeps hi - lo finite.
    if (!(std::fabs(lo) <= kHalfLargest) || !(std::fabs(hi) <= kHalfLargest)) {
        return 34;
    }
    if (lo > hi) {
        return 22;
    }
    double range = hi - lo;
    // An empty range would divide by zero below. Limits of 0 and 0 become -0.5 and 0.5; 5 and 5
    // become 4.5 and 5.5.
    if (range < kTiny) {
        if (std::fabs(lo) < kTiny) {
            lo = -0.5;
            hi = 0.5;
            range = 1.0;
        } else {
            lo = lo - 0.1 * std::fabs(lo);
            hi = hi + 0.1 * std::fabs(hi);
            range = hi - lo;
        }
    }
    step = 1;
    double m = range;
    exponent = NormalizeMantissa(m);
    double s = m / range;
    first = pixel(s * lo);
    last = pixel(s * hi);
    int n = last - first;
    if (n == 0 || n == 1 || n == 2) {
        // A span of two units is cut into fives of the next finer decade, a smaller one into twos.
        // For 0 to 250 this gives 0, 50, 100 up to 250.
        step = n == 2 ? 5 : 2;
        s = 10.0 * s;
        int f = pixel(s * lo);
        // Makes first a multiple of step, so that the ticks pass through 0 when the range does and
        // fall on round values.
        first = f - f % step;
        last = pixel(s * hi);
        exponent -= 1;
    }
    // Truncation can put the first tick below the axis. For 30 to 130, f = 3 gives first = 2,
    // which is 20, so one step is added and the ticks begin at 40.
    if (first / s < lo) {
        first += step;
    }
    return 0;
}

// ---- shared pens and fonts ----

CPlotPen& CPlot::SharedSolidPen() {
    static CPlotPen pen{0, 1, DrawSurface::kSolid};
    return pen;
}
CPlotPen& CPlot::SharedDotPen() {
    static CPlotPen pen{0, 1, DrawSurface::kDot};
    return pen;
}
CPlotPen& CPlot::SharedFramePen() {
    static CPlotPen pen{0, 3, DrawSurface::kSolid};
    return pen;
}
CPlotFont& CPlot::SharedFont() {
    static CPlotFont font{16, 0};
    return font;
}
CPlotFont& CPlot::SharedVerticalFont() {
    static CPlotFont font{16, 900};
    return font;
}
// Recolours the three pens in place, so plots that refer to them follow at their next drawing.
void CPlot::ResetSharedColours(unsigned colour) {
    SharedSolidPen().colour = colour;
    SharedDotPen().colour = colour;
    SharedFramePen().colour = colour;
}

CPlot::CPlot()
    : m_pFramePen(&SharedFramePen()), m_pGridPen(&SharedDotPen()), m_pZeroPen(&SharedDotPen()),
      m_pSparePen(&SharedDotPen()), m_pDataPen(&SharedSolidPen()), m_pTitleFont(&SharedFont()),
      m_pXTitleFont(&SharedFont()), m_pRTitleFont(&SharedVerticalFont()), m_pYTitleFont(&SharedVerticalFont()),
      m_pXTickFont(&SharedFont()), m_pYTickFont(&SharedFont()) {}

void CPlot::Copy(const CPlot& other) {
    // The assignment below overwrites the whole object, so this plot's own ticks, surface and
    // drawing state are saved first and put back after it.
    int xticks[kTicks];
    int yticks[kTicks];
    std::copy(std::begin(m_XTicks), std::end(m_XTicks), xticks);
    std::copy(std::begin(m_YTicks), std::end(m_YTicks), yticks);
    DrawSurface* dc = m_pDC;
    int drawing = m_Drawing;
    *this = other;
    std::copy(std::begin(xticks), std::end(xticks), m_XTicks);
    std::copy(std::begin(yticks), std::end(yticks), m_YTicks);
    m_pDC = dc;
    m_Drawing = drawing;
}

void CPlot::SetStyle(CPlotPen* pen, int style, int symbolSize) {
    // The pen is kept by pointer, so it must outlive its use here and must not be null when
    // drawing begins.
    m_pDataPen = pen;
    m_Style = style >= 0 && style < kStyles ? style : 0;
    m_SymbolSize = symbolSize;
}

void CPlot::selectPen(const CPlotPen* pen) { m_pDC->SetPen(pen->colour, pen->width, pen->style); }

void CPlot::selectFont(const CPlotFont* font) { m_pDC->SetFont(kFace, font->height, font->escapement); }

// Measuring leaves the font selected on the surface, so a caller must select its own font again
// before it writes text.
int CPlot::lineHeight(const CPlotFont* font) {
    selectFont(font);
    int height = 0;
    int width = 0;
    m_pDC->FontMetrics(height, width);
    return height;
}

int CPlot::avgCharWidth(const CPlotFont* font) {
    selectFont(font);
    int height = 0;
    int width = 0;
    m_pDC->FontMetrics(height, width);
    return width;
}

// Returns 0 when drawn, -1 when the frame would be under 20 pixels in either direction, or the
// code from ChooseTicks() for unusable limits. Nothing is drawn before these checks are over. A
// right axis exists only when m_RStart is not above m_REnd.
int CPlot::DrawGrid(DrawSurface* dc, int left, int top, int right, int bottom) {
    m_pDC = dc;
    bool rightAxis = m_RStart <= m_REnd;
    int yLabelWidth = avgCharWidth(m_pYTickFont) * m_YDigits;
    int rightLabelWidth = rightAxis ? yLabelWidth : 0;
    // Layout of the inner frame.
    m_Right = right - (rightAxis ? yLabelWidth : avgCharWidth(m_pXTickFont) * m_XDigits / 2);
    int rTitleHeight = m_sRTitle.empty() ? 0 : lineHeight(m_pRTitleFont);
    m_Right -= 2 * rTitleHeight;
    int yTitleHeight = m_sYTitle.empty() ? 0 : lineHeight(m_pYTitleFont);
    m_Left = left + yLabelWidth + 2 * yTitleHeight;
    int xTickHeight = lineHeight(m_pXTickFont);
    m_Bottom = bottom - xTickHeight - (m_sXTitle.empty() ? 0 : lineHeight(m_pXTitleFont));
    int titleHeight = m_sTitle.empty() ? 0 : lineHeight(m_pTitleFont);
    // Without a title, half a text line stays free, because a label at the very top reaches above
    // its tick.
    m_Top = m_sTitle.empty() ? top + lineHeight(m_pYTickFont) / 2 : top + 2 * titleHeight;
    if (m_Right - m_Left < kMinPlotPixels || m_Bottom - m_Top < kMinPlotPixels) {
        return -1;
    }
    // Scales and ticks of each axis.
    double x0 = m_XStart;
    double x1 = m_XEnd;
    toAxisUnits(x0, x1, m_XLog);
    int xFirst = 0, xLast = 0, xExp = 0, xStep = 1;
    if (int r = ChooseTicks(x0, x1, xFirst, xLast, xExp, xStep)) {
        return r;
    }
    double y0 = m_YStart;
    double y1 = m_YEnd;
    toAxisUnits(y0, y1, m_YLog);
    int yFirst = 0, yLast = 0, yExp = 0, yStep = 1;
    if (int r = ChooseTicks(y0, y1, yFirst, yLast, yExp, yStep)) {
        return r;
    }
    double r0 = m_RStart;
    double r1 = m_REnd;
    int rFirst = 0, rLast = 0, rExp = 0, rStep = 1;
    if (rightAxis) {
        toAxisUnits(r0, r1, m_RLog);
        if (int r = ChooseTicks(r0, r1, rFirst, rLast, rExp, rStep)) {
            return r;
        }
    }
    // Pixels per axis unit and the pixel of axis value 0. Pixel rows grow downward, so Y is
    // subtracted from its offset: for 10 to 20 between top 100 and bottom 300 the scale is 20 and
    // the offset 500, which puts 10 at 300 and 20 at 100.
    m_XScale = (m_Right - m_Left) / (x1 - x0);
    m_XOffset = m_Left - x0 * m_XScale;
    m_YScale = (m_Bottom - m_Top) / (y1 - y0);
    m_YOffset = y0 * m_YScale + m_Bottom;
    // Pixels for one step of k, so the loops can place tick k without first computing its value.
    double pX = m_XScale * PowerOf10(xExp);
    double pY = m_YScale * PowerOf10(yExp);
    double pR = 0.0;
    if (rightAxis) {
        m_RScale = (m_Bottom - m_Top) / (r1 - r0);
        m_ROffset = r0 * m_RScale + m_Bottom;
        pR = m_RScale * PowerOf10(rExp);
    }
    // The limits as the tick choice left them (widened when empty), in values.
    m_XStart = m_XLog ? std::pow(10.0, x0) : x0;
    m_XEnd = m_XLog ? std::pow(10.0, x1) : x1;
    m_YStart = m_YLog ? std::pow(10.0, y0) : y0;
    m_YEnd = m_YLog ? std::pow(10.0, y1) : y1;
    if (rightAxis) {
        m_RStart = m_RLog ? std::pow(10.0, r0) : r0;
        m_REnd = m_RLog ? std::pow(10.0, r1) : r1;
    }
    // X grid and labels.
    selectPen(m_pGridPen);
    selectFont(m_pXTickFont);
    int count = 0;
    for (int k = xFirst; pX > 0.0; k += xStep) {
        int px = pixel(k * pX + m_XOffset);
        // One place in the array is held back for the -1 that ends the list.
        if (px > m_Right || count >= kTicks - 1) {
            break;
        }
        m_XTicks[count++] = px;
        // The zero line gets its own pen, and the grid pen is restored after it. On a logarithmic
        // axis k = 0 stands for the value 1.
        if (k == 0) {
            selectPen(m_pZeroPen);
        }
        m_pDC->MoveTo(px, m_Top);
        m_pDC->LineTo(px, m_Bottom);
        if (k == 0) {
            selectPen(m_pGridPen);
        }
        double v = k * PowerOf10(xExp);
        m_pDC->TextOut(px, m_Bottom + 2, label(m_XLog ? std::pow(10.0, v) : v, m_XDigits, false),
                       DrawSurface::kCenter | DrawSurface::kTop);
    }
    m_XTicks[count] = -1;
    // Left Y grid and labels.
    selectFont(m_pYTickFont);
    int half = lineHeight(m_pYTickFont) / 2;
    count = 0;
    for (int k = yFirst; pY > 0.0; k += yStep) {
        int py = pixel(m_YOffset - k * pY);
        if (count >= kTicks - 1) {
            break;
        }
        // Stored before the test against the top, so the list can end with one position above the
        // frame for which no line or label is drawn.
        m_YTicks[count++] = py;
        if (py < m_Top) {
            break;
        }
        if (k == 0) {
            selectPen(m_pZeroPen);
        }
        m_pDC->MoveTo(m_Left, py);
        m_pDC->LineTo(m_Right, py);
        if (k == 0) {
            selectPen(m_pGridPen);
        }
        double v = k * PowerOf10(yExp);
        m_pDC->TextOut(m_Left - 2, py + half, label(m_YLog ? std::pow(10.0, v) : v, m_YDigits, false),
                       DrawSurface::kBottom | DrawSurface::kRight);
    }
    m_YTicks[count] = -1;
    // Right axis tick marks and labels.
    if (rightAxis && pR > 0.0) {
        selectPen(&SharedSolidPen());
        // This loop has no limit on the count; it ends only because py falls at each step, which
        // is why pR must be above 0.
        for (int k = rFirst;; k += rStep) {
            int py = pixel(m_ROffset - k * pR);
            if (py < m_Top) {
                break;
            }
            m_pDC->MoveTo(m_Right, py);
            m_pDC->LineTo(m_Right - half, py);
            double v = k * PowerOf10(rExp);
            m_pDC->TextOut(m_Right + 4, py + half, label(m_RLog ? std::pow(10.0, v) : v, m_YDigits, true),
                           DrawSurface::kBottom | DrawSurface::kLeft);
        }
    }
    // Frame and titles.
    selectPen(m_pFramePen);
    m_pDC->MoveTo(m_Left, m_Top);
    m_pDC->LineTo(m_Right, m_Top);
    m_pDC->LineTo(m_Right, m_Bottom);
    m_pDC->LineTo(m_Left, m_Bottom);
    m_pDC->LineTo(m_Left, m_Top);
    if (!m_sTitle.empty()) {
        selectFont(m_pTitleFont);
        m_pDC->TextOut((m_Right + m_Left) / 2, m_Top - titleHeight / 2, m_sTitle, DrawSurface::kBottom | DrawSurface::kCenter);
    }
    if (!m_sXTitle.empty()) {
        selectFont(m_pXTitleFont);
        m_pDC->TextOut((m_Left + m_Right) / 2, m_Bottom + xTickHeight, m_sXTitle, DrawSurface::kCenter);
    }
    if (!m_sYTitle.empty()) {
        selectFont(m_pYTitleFont);
        m_pDC->TextOut(m_Left - yLabelWidth - yTitleHeight, (m_Bottom + m_Top) / 2, m_sYTitle,
                       DrawSurface::kBaseline | DrawSurface::kCenter);
    }
    if (!m_sRTitle.empty()) {
        selectFont(m_pRTitleFont);
        m_pDC->TextOut(m_Right + rightLabelWidth + rTitleHeight / 2, (m_Bottom + m_Top) / 2, m_sRTitle,
                       DrawSurface::kCenter);
    }
    m_Drawing = 0;
    return 0;
}

// Repeats the scale arithmetic of DrawGrid() for the X and left Y axes without drawing. The frame
// must already be set. ChooseTicks() is called for its checks and its widening of an empty range;
// the ticks are dropped, and the stored limits stay unchanged.
int CPlot::ComputeScales() {
    double x0 = m_XStart;
    double x1 = m_XEnd;
    double y0 = m_YStart;
    double y1 = m_YEnd;
    toAxisUnits(x0, x1, m_XLog);
    toAxisUnits(y0, y1, m_YLog);
    int first = 0, last = 0, exponent = 0, step = 1;
    if (int r = ChooseTicks(x0, x1, first, last, exponent, step)) {
        return r;
    }
    if (int r = ChooseTicks(y0, y1, first, last, exponent, step)) {
        return r;
    }
    m_XScale = (m_Right - m_Left) / (x1 - x0);
    m_YScale = (m_Bottom - m_Top) / (y1 - y0);
    m_XOffset = m_Left - m_XScale * x0;
    m_YOffset = m_YScale * y0 + m_Bottom;
    return 0;
}

// Takes only the frame from the owner, which must have been laid out before; the scales come from
// this plot's own limits. This lets plots with different ranges share one frame.
int CPlot::ShareLayout(const CPlot& owner) {
    m_Drawing = 0;
    m_Left = owner.m_Left;
    m_Top = owner.m_Top;
    m_Right = owner.m_Right;
    m_Bottom = owner.m_Bottom;
    return ComputeScales();
}

void CPlot::BeginDraw(DrawSurface* dc) {
    m_pDC = dc;
    selectPen(m_pDataPen);
    // Keeps the data within the frame. The clip stays on the surface until EndDraw(), so the two
    // calls belong together.
    m_pDC->SetClip(VykPlatform::DrawRect{m_Left, m_Top, m_Right, m_Bottom});
}

void CPlot::EndDraw() {
    if (m_pDC != nullptr) {
        m_pDC->ClearClip();
    }
}

// The symbol reaches m_SymbolSize pixels to each side of the point. Style 0 is the plain line: it
// has no symbol, and only a legend shows it, as a dash 4 * s long.
void CPlot::symbolAt(int x, int y, bool legend) {
    int s = m_SymbolSize;
    auto stroke = [&](int ax, int ay, int bx, int by) {
        m_pDC->MoveTo(ax, ay);
        m_pDC->LineTo(bx, by);
    };
    auto path = [&](std::initializer_list<std::pair<int, int>> points) {
        auto it = points.begin();
        m_pDC->MoveTo(it->first, it->second);
        for (++it; it != points.end(); ++it) {
            m_pDC->LineTo(it->first, it->second);
        }
    };
    switch (m_Style) {
    case 0:
        if (legend) {
            stroke(x - 2 * s, y, x + 2 * s, y);
        }
        break;
    case 1:
        stroke(x - s, y, x + s, y);
        stroke(x, y - s, x, y + s);
        break;
    case 2:
        stroke(x - s, y - s, x + s, y + s);
        stroke(x - s, y + s, x + s, y - s);
        break;
    case 3:
        stroke(x - s, y, x + s, y);
        stroke(x, y - s, x, y + s);
        stroke(x - s, y - s, x + s, y + s);
        stroke(x - s, y + s, x + s, y - s);
        break;
    // The outlines return to their first point to close the figure.
    case 4: path({{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}, {x - s, y - s}}); break;
    case 5: path({{x - s, y - s}, {x + s, y - s}, {x, y + s}, {x - s, y - s}}); break;
    default: path({{x - s, y}, {x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}); break;
    }
}

void CPlot::TestDraw(DrawSurface* dc, int n) {
    BeginDraw(dc);
    for (int i = 0; i < n; ++i) {
        // Puts each point in the middle of its share of the range: ten points over 0 to 100 lie at
        // 5, 15 up to 95.
        double x = m_XStart + (m_XEnd - m_XStart) * (i + 0.5) / n;
        // rand() on 15 bits, so y spans the Y range whatever the library's RAND_MAX.
        double y = m_YStart + (std::rand() & 0x7FFF) * (m_YEnd - m_YStart) / 32767;
        if (i == 0) {
            PlotFirst(x, y);
        } else {
            PlotNext(x, y);
        }
    }
    EndDraw();
}

// Starts a new curve. In line style nothing is drawn yet; the point is only remembered as the
// start of the segment that PlotNext() draws.
void CPlot::PlotFirst(double x, double y) {
    m_Drawing = 1;
    if (m_XLog) {
        x = std::log10(x);
    }
    if (m_YLog) {
        y = std::log10(y);
    }
    if (m_Style != 0) {
        symbolAt(pixel(x * m_XScale + m_XOffset), pixel(m_YOffset - y * m_YScale), false);
    }
    // Stored after the logarithm, so PlotNext() must not take it again.
    m_LastX = x;
    m_LastY = y;
}

void CPlot::PlotNext(double x, double y) {
    if (m_XLog) {
        x = std::log10(x);
    }
    if (m_YLog) {
        y = std::log10(y);
    }
    int px = pixel(x * m_XScale + m_XOffset);
    int py = pixel(m_YOffset - y * m_YScale);
    if (m_Style == 0) {
        // Moves to the remembered point each time, so the segment does not depend on where the
        // surface's pen was left.
        m_pDC->MoveTo(pixel(m_LastX * m_XScale + m_XOffset), pixel(m_YOffset - m_LastY * m_YScale));
        m_pDC->LineTo(px, py);
    } else {
        symbolAt(px, py, false);
    }
    m_LastX = x;
    m_LastY = y;
}

// Takes pixel positions, not data values, and sets no clip, as a legend may lie outside the frame.
void CPlot::DrawSymbol(DrawSurface* dc, int x, int y) {
    m_pDC = dc;
    selectPen(m_pDataPen);
    symbolAt(x, y, true);
}

// The inverse of XToPixel(), apart from rounding. With scale 2 and offset 50, pixel 100 gives 25.
// The scale must have been computed, since it is the divisor.
double CPlot::PixelToX(int px) const {
    double v = (px - m_XOffset) / m_XScale;
    return m_XLog ? std::pow(10.0, v) : v;
}

int CPlot::XToPixel(double x) const { return pixel(m_XOffset + m_XScale * (m_XLog ? std::log10(x) : x)); }

// Holds the position strictly inside the frame: with edges 50 and 250 the result lies between 51
// and 249.
int CPlot::ClampX(int px) const {
    if (px <= m_Left) {
        px = m_Left + 1;
    }
    if (px >= m_Right) {
        px = m_Right - 1;
    }
    return px;
}

int CPlot::IsInsideXValue(double x) const {
    // Accepts limits in either order; a value exactly on a limit counts as outside.
    return (m_XStart < x && x < m_XEnd) || (m_XEnd < x && x < m_XStart) ? 1 : 0;
}

int CPlot::CanZoomX(int p1, int p2, double dataMin, double dataMax) const {
    if (p1 >= p2 || p1 < m_Left || p2 > m_Right) {
        return 0;
    }
    double span = dataMax - dataMin;
    // The selection must cover at least a ten-thousandth of the data's span: for data from 0 to
    // 1000, at least 0.1. A span of zero permits no zoom.
    return span != 0.0 && (PixelToX(p2) - PixelToX(p1)) / span >= 0.0001 ? 1 : 0;
}

int CPlot::CanZoomY(int p1, int p2, double dataMin, double dataMax) const {
    if (p1 >= p2 || p1 < m_Top || p2 > m_Bottom) {
        return 0;
    }
    // p1 is the upper pixel row and so the larger value, which makes top - bottom positive.
    double top = (m_YOffset - p1) / m_YScale;
    double bottom = (m_YOffset - p2) / m_YScale;
    if (m_YLog) {
        top = std::pow(10.0, top);
        bottom = std::pow(10.0, bottom);
    }
    double span = dataMax - dataMin;
    return span != 0.0 && (top - bottom) / span >= 0.0001 ? 1 : 0;
}

// Both conversions use the scale and offset, not the limits, so setting the start does not disturb
// the end. Scales are unchanged until DrawGrid() or ComputeScales() runs.
void CPlot::ZoomX(int p1, int p2) {
    m_XStart = PixelToX(p1);
    m_XEnd = PixelToX(p2);
}

void CPlot::ZoomY(int p1, int p2) {
    double top = (m_YOffset - p1) / m_YScale;
    double bottom = (m_YOffset - p2) / m_YScale;
    // The upper row p1 becomes the end of the axis and p2 its start. On a logarithmic axis the
    // results go back to plain values, as the limits are stored that way.
    m_YEnd = m_YLog ? std::pow(10.0, top) : top;
    m_YStart = m_YLog ? std::pow(10.0, bottom) : bottom;
}
