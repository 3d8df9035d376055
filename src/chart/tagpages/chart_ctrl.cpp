/*
 * Plots curves or histograms whose data, ranges and colours come from expressions evaluated
 * through the page compiler. Charts joined by AttachTo form a chain: its head paints for all of
 * them into one plot rectangle, while each chart keeps its own range and mapping. Paint runs
 * prepare, axes, mapping and drawData in that order, since each builds on the one before.
 * Afterwards Update either adds data later than m_LastTime or moves the inverted marker. A
 * CRpnError ends a paint in an error panel and is only reported during an update.
 */
#include "chart/tagpages/chart_ctrl.h"

#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/gauge_ctrl.h"
#include "chart/tagpages/rpn_page_expression.h"
#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_compiler_error.h"

#include "chart/tagpages/instrument_local.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace PellamDraw;

namespace {

constexpr double kFloatMax = 3.4028234663852886e38;

unsigned colourOf(double v) { return static_cast<unsigned>(ToInt(v)); }

// Scales m by tens and counts them in e, so that the old m equals the new m times 10^e: 250
// becomes 2.5 with e = 2, and 0.04 becomes 4 with e = -2. A value between 8 and 10 goes down and
// up again, so 9 stays 9. An infinite m would never leave the first loop; niceTicks rules it out
// beforehand.
void normalise(double& m, int& e) {
    e = 0;
    if (m == 0.0) {
        return;
    }
    while (std::fabs(m) > 8) {
        m *= 0.1;
        ++e;
    }
    while (std::fabs(m) < 1) {
        m *= 10;
        --e;
    }
}

// Tick number k stands for the value k * 10^e; k starts at first and grows by step.
struct Ticks {
    int first = 0;
    int last = 0;
    int e = 0;
    int step = 1;
};

// Chooses round tick values for a range and returns 0, or a nonzero code when the range is
// unusable. min and max are taken by reference and may be changed.
int niceTicks(double& min, double& max, Ticks& t) {
    if (std::fabs(min) > kHalfMax || std::fabs(max) > kHalfMax) {
        return 34;
    }
    if (min > max) {
        return 22;
    }
    double span = max - min;
    if (span < 1e-200) {
        if (std::fabs(min) >= 1e-200) {
            min *= 0.9;
            max *= 1.1;
            span = max - min;
        } else {
            min = -0.5;
            max = 0.5;
            span = 1;
        }
    }
    t.step = 1;
    double m = span;
    normalise(m, t.e);
    double h = m / span;
    t.first = ToInt(h * min);
    t.last = ToInt(h * max);
    const int d = t.last - t.first;
    // Too few ticks at this power of ten, so it goes one power finer and takes every second or
    // fifth. For 0 to 10, h is 0.1 and d is 1, which gives step 2 and the ticks 0, 2, 4 up to 10.
    // For 0 to 20, d is 2 and the step becomes 5.
    if (d == 0 || d == 1 || d == 2) {
        const int multiple = d == 2 ? 5 : 2;
        h *= 10;
        t.step = multiple;
        t.first = ToInt(h * min);
        // Moves first to a multiple of the step. The remainder has the sign of first, so with step
        // 5 both 7 and -7 move toward zero, to 5 and -5.
        t.first -= t.first % multiple;
        t.last = ToInt(h * max);
        --t.e;
    }
    // Rounding can put the first tick below the range; one step brings it back in.
    if (t.first / h < min) {
        t.first += t.step;
    }
    return 0;
}

double power10(int e) {
    double p = 1.0;
    for (int i = 0; i < e; ++i) {
        p *= 10;
    }
    for (int i = 0; i > e; --i) {
        p *= 0.1;
    }
    return p;
}

// Shortens positive exponents, so "1e+06" becomes "1e6". The last digit always stays, so "1e+00"
// becomes "1e0"; negative exponents are not touched.
std::string compact(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == 'e' || text[i] == 'E') && i + 1 < text.size() && text[i + 1] == '+') {
            std::size_t j = i + 2;
            while (j < text.size() && text[j] == '0' && j + 1 < text.size()) {
                ++j;
            }
            text.erase(i + 1, j - (i + 1));
        }
    }
    return text;
}

std::string label(double v, bool left) {
    char text[64];
    std::snprintf(text, sizeof text, left ? "%-*g" : "%*g", CChartCtrl::kLabelWidth, v);
    std::string out = text;
    // Leading blanks would shift text that is centred or right-aligned; the left-aligned form
    // keeps its trailing ones.
    if (!left) {
        out.erase(0, out.find_first_not_of(' '));
    }
    return compact(out);
}

} // namespace

CChartCtrl::CChartCtrl() : m_pHead(this) {}

// Compiles the text anew on each call, so no compiled form can go stale. m_pCompiler must be set,
// which means Create comes first.
double CChartCtrl::eval(const std::string& text) {
    CRpnPageExpression e;
    e.Compile(m_pCompiler, text.c_str());
    return e.Evaluate();
}

void CChartCtrl::Create(CTagCompiler* compiler, const std::string& xname, const std::string& yname,
                        const std::string& zname) {
    m_pCompiler = compiler;
    m_XSource = xname;
    m_YSource = yname;
    m_ZSource = zname;
    // The compiled forms are dropped at once, as eval compiles again at each use. The texts are
    // taken as they stand now, so they have to be set before this call.
    for (const std::string* text : {&m_Foreground, &m_Background, &m_TimeMin, &m_TimeMax, &m_XMin, &m_XMax,
                                    &m_YMin, &m_YMax, &m_Width}) {
        CRpnPageExpression e;
        e.Compile(compiler, text->c_str());
    }
}

// Appends this chart at the end of the chain that previous belongs to, whichever link that is, so
// charts draw in the order of attaching. Only this chart gets the new head; any followers it
// already has would keep theirs. The links point at the charts themselves, so each must stay alive
// while the chain is painted.
void CChartCtrl::AttachTo(CChartCtrl* previous) {
    m_pHead = previous->m_pHead;
    CChartCtrl* last = previous;
    while (last->m_pNext) {
        last = last->m_pNext;
    }
    last->m_pNext = this;
}

void CChartCtrl::SetSymbol(const std::string& name) {
    // The position in this table is cast to Symbol, so the order must match the enumeration. Names
    // are compared with case.
    static const char* const kNames[] = {"None", "Line", "Plus", "X", "Star", "Rectangle", "Triangle", "Romb"};
    for (int i = 0; i < 8; ++i) {
        if (name == kNames[i]) {
            m_Symbol = static_cast<Symbol>(i);
            return;
        }
    }
    throw CRpnError(CRpnError::kUnknownSymbol, 0, std::string(), name);
}

void CChartCtrl::prepare() {
    m_X = m_pCompiler->FormOut_CompileStr(m_XSource.c_str());
    m_Y = m_pCompiler->FormOut_CompileStr(m_YSource.c_str());
    m_Y2 = m_pCompiler->FormOut_CompileStr(m_Y2Source.c_str());
    m_Z = m_pCompiler->FormOut_CompileStr(m_ZSource.c_str());
    // The value is dropped, as the drawing methods evaluate it again; an error thrown here reaches
    // Paint before any axis is drawn.
    eval(m_Foreground);
    m_xmin = eval(m_XMin);
    m_xmax = eval(m_XMax);
    m_xoffset = eval(m_XOffset);
    // mapping divides by hi - lo, so equal ends are pulled apart: 5 and 5 become 4.5 and 5.5, -5
    // and -5 become -5.5 and -4.5, and 0 and 0 become -1 and 10.
    const auto widen = [](double& lo, double& hi) {
        if (lo == hi) {
            if (lo == 0) {
                lo = -1.0;
                hi = 10.0;
            } else {
                lo -= std::fabs(lo) * 0.1;
                hi += std::fabs(hi) * 0.1;
            }
        }
    };
    widen(m_xmin, m_xmax);
    if (m_Mode == 1) {
        m_xstep = eval(m_XStep);
    }
    m_ymin = eval(m_YMin);
    m_ymax = eval(m_YMax);
    widen(m_ymin, m_ymax);
    // Not widened: axes draws the second scale only if its minimum lies below its maximum, so
    // equal ends mean there is none.
    m_y2min = eval(m_Y2Min);
    m_y2max = eval(m_Y2Max);
}

void CChartCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    if (!IsHead()) {
        return;
    }
    // Stays false until the picture is complete, so that updates do nothing after a paint that
    // stopped early.
    m_Painted = false;
    int lh = 0;
    int cw = 0;
    s.TextMetrics(lh, cw);
    m_SymbolHalf = lh / 3;
    try {
        const unsigned background = colourOf(eval(m_Background));
        s.FillRect({0, 0, width, height}, background);
        // Every chart in the chain is prepared before the axes are drawn, so an error in a later
        // one is met before any curve appears.
        for (CChartCtrl* c = this; c; c = c->m_pNext) {
            c->prepare();
        }
        m_Plot = {0, 0, width, height};
        // Without a grid expression there are no axes and the plot fills the whole area. A nonzero
        // result leaves just the background.
        if (!m_Grid.empty() && axes(s, colourOf(eval(m_Grid)), background, m_Plot) != 0) {
            return;
        }
        for (CChartCtrl* c = this; c; c = c->m_pNext) {
            c->m_Plot = m_Plot;
            c->m_SymbolHalf = m_SymbolHalf;
            // Has to follow axes, which sets the final plot rectangle and may replace the head's y
            // range.
            c->mapping();
            s.SetClip(m_Plot);
            c->drawData(s, c->eval(c->m_TimeMin), c->eval(c->m_TimeMax));
            s.ClearClip();
        }
        m_Error.clear();
    } catch (const CRpnError& error) {
        m_Error = CTagCompiler_Error(24, error.Description()).Description();
        ReportInstrumentError(m_Error, m_Reported);
        PaintErrorPanel(s, width, height, m_Error);
        return;
    }
    // Only a head in mode 0 gets a marker and sets m_Painted; a histogram head changes only with
    // the next full paint.
    if (m_Mode == 0) {
        m_CursorX = "$IOName2Value(" + m_X + ")";
        m_CursorY = "$IOName2Value(" + m_Y + ")";
        // INT_MAX says that no marker is on the fresh picture, so cursor has none to remove.
        m_Marker = {INT_MAX, INT_MAX};
        m_Painted = true;
        cursor(s);
    }
}

// Sets up pixel = value * s + o for both directions. With the plot from 100 to 500 and x from 0 to
// 10, m_sx is 40 and m_ox 100, so 5 falls on 300. m_sy is negative because pixels grow downward.
void CChartCtrl::mapping() {
    m_sx = (m_Plot.right - m_Plot.left) / (m_xmax - m_xmin);
    m_ox = m_Plot.left - m_sx * m_xmin;
    m_sy = (m_Plot.top - m_Plot.bottom) / (m_ymax - m_ymin);
    m_oy = m_Plot.bottom - m_sy * m_ymin;
}

// Draws grid, labels, names and frame, and shrinks r to the plot inside them. It returns 0 on
// success, -1 when less than 20 pixels remain either way, or another nonzero code for a bad range;
// r changes only on success.
int CChartCtrl::axes(Pellam::PaintSurface& s, unsigned g, unsigned b, Pellam::Rect& r) {
    int lh = 0;
    int cw = 0;
    s.TextMetrics(lh, cw);
    const bool y2 = m_y2min < m_y2max;
    const int left = r.left + kLabelWidth * cw + 2 * lh;
    // Without a second scale, half a label width is kept free on the right, since the last x label
    // is centred on its line and may stick out that far.
    const int right = r.right - (y2 ? kLabelWidth * cw : (kLabelWidth * cw) / 2) - (m_Y2.empty() ? 0 : 2 * lh);
    const int top = r.top + lh;
    const int bottom = r.bottom - 2 * lh;
    if (right - left < 20 || bottom - top < 20) {
        return -1;
    }
    if (std::fabs(m_ymin) > kHalfMax || std::fabs(m_ymax) > kHalfMax || m_ymin > m_ymax) {
        // Changes the members, not copies, so the head's mapping later agrees with the labels
        // drawn here.
        m_ymin = -1.0;
        m_ymax = 1.0;
    }
    if (std::fabs(m_y2min) > kHalfMax || std::fabs(m_y2max) > kHalfMax) {
        m_y2min = -1.0;
        m_y2max = 1.0;
    }
    Ticks tx;
    Ticks ty;
    Ticks ty2;
    // Copies, because niceTicks may alter its arguments while the pixel scales below still use the
    // members.
    double xmin = m_xmin;
    double xmax = m_xmax;
    double ymin = m_ymin;
    double ymax = m_ymax;
    double y2min = m_y2min;
    double y2max = m_y2max;
    if (const int e = niceTicks(xmin, xmax, tx)) {
        return e;
    }
    if (const int e = niceTicks(ymin, ymax, ty)) {
        return e;
    }
    if (y2 && niceTicks(y2min, y2max, ty2) != 0) {
        return 1;
    }
    const double sX = (right - left) / (m_xmax - m_xmin);
    const double pX = power10(tx.e);
    // The loop normally ends when px passes the right edge; the guard ends it if the steps are too
    // small to get there.
    for (int k = tx.first, guard = 0; guard < 10000; k += tx.step, ++guard) {
        const int px = ToInt(k * pX * sX + left - sX * m_xmin);
        if (px > right) {
            break;
        }
        s.Line({px, top}, {px, bottom}, g, 1);
        s.Text(px, bottom + 2, label(k * pX, false), g, b, Pellam::PaintSurface::kCenter);
    }
    const double sY = (bottom - top) / (m_ymax - m_ymin);
    const double pY = power10(ty.e);
    for (int k = ty.first, guard = 0; guard < 10000; k += ty.step, ++guard) {
        const int py = ToInt(bottom + sY * m_ymin - k * pY * sY);
        if (py < top) {
            break;
        }
        s.Line({left, py}, {right, py}, g, 1);
        s.Text(left - 2, py + lh / 2 - lh, label(k * pY, false), g, b, Pellam::PaintSurface::kRight);
    }
    if (y2) {
        const double sY2 = (bottom - top) / (m_y2max - m_y2min);
        const double pY2 = power10(ty2.e);
        for (int k = ty2.first, guard = 0; guard < 10000; k += ty2.step, ++guard) {
            const int py = ToInt(bottom + sY2 * m_y2min - k * pY2 * sY2);
            if (py < top) {
                break;
            }
            s.Line({right, py}, {right - lh / 2, py}, g, 1);
            s.Text(right + 4, py + lh / 2 - lh, label(k * pY2, true), g, b, Pellam::PaintSurface::kLeft);
        }
    }
    s.Line({left, top}, {right, top}, g, 3);
    s.Line({right, top}, {right, bottom}, g, 3);
    s.Line({right, bottom}, {left, bottom}, g, 3);
    s.Line({left, bottom}, {left, top}, g, 3);
    s.Text((left + right) / 2, bottom + lh, m_X, g, b, Pellam::PaintSurface::kCenter);
    s.UpText(left - kLabelWidth * cw - lh, (top + bottom) / 2, m_Y, g);
    if (!m_Y2.empty()) {
        s.UpText(right + lh / 2 + (y2 ? kLabelWidth * cw : 0), (top + bottom) / 2, m_Y2, g);
    }
    r = {left, top, right, bottom};
    return 0;
}

void CChartCtrl::drawData(Pellam::PaintSurface& s, double from, double to) {
    if (m_Mode == 1) {
        drawHistogram(s, from, to);
    } else {
        drawCurves(s, from, to);
    }
}

// Draws one mark of half-size m_SymbolHalf around the point; kLine instead joins it to m_Last.
// m_Last is updated for every kind, even kNone, because zLabel places its text by it.
void CChartCtrl::symbol(Pellam::PaintSurface& s, int x, int y, unsigned c, int w) {
    const int d = m_SymbolHalf;
    const auto line = [&](int x0, int y0, int x1, int y1) { s.CurveLine({x0, y0}, {x1, y1}, c, w, m_FlatEnds); };
    switch (m_Symbol) {
    case kNone: break;
    case kLine: line(m_Last.x, m_Last.y, x, y); break;
    case kPlus: line(x - d, y, x + d, y); line(x, y - d, x, y + d); break;
    case kX: line(x - d, y - d, x + d, y + d); line(x - d, y + d, x + d, y - d); break;
    case kStar:
        line(x - d, y, x + d, y); line(x, y - d, x, y + d);
        line(x - d, y - d, x + d, y + d); line(x - d, y + d, x + d, y - d);
        break;
    case kRectangle:
        line(x - d, y - d, x + d, y - d); line(x + d, y - d, x + d, y + d);
        line(x + d, y + d, x - d, y + d); line(x - d, y + d, x - d, y - d);
        break;
    case kTriangle:
        line(x - d, y - d, x + d, y - d); line(x + d, y - d, x, y + d); line(x, y + d, x - d, y - d);
        break;
    case kRomb:
        line(x - d, y, x, y - d); line(x, y - d, x + d, y); line(x + d, y, x, y + d); line(x, y + d, x - d, y);
        break;
    }
    m_Last = {x, y};
}

void CChartCtrl::zLabel(Pellam::PaintSurface& s, double z, unsigned fg, unsigned bg) {
    // Written this way so that NaN is left out along with values from the largest float upward.
    if (!(z < kFloatMax)) {
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%g", z);
    s.Text(m_Last.x - m_SymbolHalf / 2, m_Last.y + 3 * m_SymbolHalf / 2, text, fg, bg, Pellam::PaintSurface::kCenter);
}

void CChartCtrl::drawCurves(Pellam::PaintSurface& s, double from, double to) {
    const unsigned fg = colourOf(eval(m_Foreground));
    const unsigned bg = colourOf(eval(m_Background));
    const int w = ToInt(eval(m_Width));
    // Set first so that, if there is no data yet, the next update tries again from the same time.
    m_LastTime = from;
    const bool withZ = !m_Z.empty();
    double x = 0, y = 0, z = 0;
    const auto point = [&](bool first) {
        const int px = ToInt((withZ ? x : x - m_xoffset) * m_sx + m_ox);
        const int py = ToInt(y * m_sy + m_oy);
        // A line needs a start, so the first point is only remembered; other symbols are drawn
        // right away.
        if (first && m_Symbol == kLine) {
            m_Last = {px, py};
        } else {
            symbol(s, px, py, fg, w);
        }
        if (withZ) {
            zLabel(s, z, fg, bg);
        }
    };
    const auto next = [&] {
        return withZ ? m_pCompiler->FormOut_NextDraw(x, y, z) : m_pCompiler->FormOut_NextDraw(x, y);
    };
    const int init = withZ ? m_pCompiler->FormOut_InitDraw(m_X.c_str(), m_Y.c_str(), m_Z.c_str(), from, to)
                           : m_pCompiler->FormOut_InitDraw(m_X.c_str(), m_Y.c_str(), from, to);
    if (init != 0 || next() != 0) {
        return;
    }
    point(true);
    for (long guard = 0; guard < 100000000L && next() == 0; ++guard) {
        point(false);
    }
    // Runs once more after next() has reported the end, with x, y and z as that last call left
    // them.
    point(false);
    // UpdateCurves goes on from this time.
    m_LastTime = m_pCompiler->FormOut_EndTimeDraw();
}

// Counts samples per bin of width m_xstep and draws each bin as a percentage of all samples.
void CChartCtrl::drawHistogram(Pellam::PaintSurface& s, double from, double to) {
    const double bins = m_xstep != 0 ? (m_xmax - m_xmin) / m_xstep : 0;
    // A range of 0 to 10 with step 0.5 gives 20 bins. A zero step, a step against the range's
    // direction, NaN or 100000 bins and more give 0, and nothing is drawn.
    const int n = bins > 0 && bins < 100000 ? static_cast<int>(bins) : 0;
    if (n <= 0) {
        return;
    }
    std::vector<long> counts(static_cast<std::size_t>(n), 0);
    long outside = 0;
    // If InitDraw fails this value stays, and UpdateCurves finds no later time to draw.
    m_LastTime = DBL_MAX;
    if (m_pCompiler->FormOut_InitDraw(m_X.c_str(), from, to) == 0) {
        double x = 0;
        while (m_pCompiler->FormOut_NextDraw(x) == 0) {
            const double b = (x - m_xmin) / m_xstep;
            // The bounds are tested before the cast, which is undefined for a double too large for
            // long; NaN fails them too and counts as outside.
            const long bin = b > -1e9 && b < 1e9 ? static_cast<long>(b) : -1;
            if (bin >= 0 && bin < n) {
                ++counts[static_cast<std::size_t>(bin)];
            } else {
                ++outside;
            }
        }
        m_LastTime = m_pCompiler->FormOut_EndTimeDraw();
    }
    // Samples outside the range belong to the total: 50 in a bin, 100 in other bins and 50 outside
    // make that bar 25 percent high.
    long total = outside;
    for (const long c : counts) {
        total += c;
    }
    if (total == 0) {
        return;
    }
    const unsigned fg = colourOf(eval(m_Foreground));
    const int w = ToInt(eval(m_Width));
    for (int i = 0; i < n; ++i) {
        const double v = counts[static_cast<std::size_t>(i)] * 100.0 / total;
        // A bar covers the middle 60 percent of its bin, so a bin from 2 to 3 is drawn from 2.2 to
        // 2.8.
        const int x0 = ToInt((m_xmin + (i + 0.2) * m_xstep) * m_sx + m_ox);
        const int x1 = ToInt((m_xmin + (i + 0.8) * m_xstep) * m_sx + m_ox);
        const int y0 = ToInt(0 * m_sy + m_oy);
        const int y1 = ToInt(v * m_sy + m_oy);
        s.DiagonalHatch({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, fg);
        s.Line({x0, y0}, {x1, y0}, fg, w);
        s.Line({x1, y0}, {x1, y1}, fg, w);
        s.Line({x1, y1}, {x0, y1}, fg, w);
        s.Line({x0, y1}, {x0, y0}, fg, w);
    }
}

// Moves the marker by inversion: drawing it again at the old place restores the picture, then it
// is drawn at the new one. Both passes need the same clip and shape, or traces would remain.
void CChartCtrl::cursor(Pellam::PaintSurface& s) {
    const double x = std::atof(m_pCompiler->FormOut_Get(m_CursorX.c_str())) - m_xoffset;
    const double y = std::atof(m_pCompiler->FormOut_Get(m_CursorY.c_str()));
    const int d = m_MarkerHalf;
    const auto draw = [&](Pellam::Point p) {
        const int X = p.x;
        const int Y = p.y;
        s.InvertLine({X - d, Y + d}, {X + d + 1, Y - d - 1}, 1);
        s.InvertLine({X - d, Y + d + 1}, {X + d + 1, Y - d}, 1);
        s.InvertLine({X - d, Y - d}, {X + d + 1, Y + d + 1}, 1);
        s.InvertLine({X - d, Y - d + 1}, {X + d + 1, Y + d + 2}, 1);
    };
    s.SetClip(m_Plot);
    if (m_Marker.x != INT_MAX) {
        draw(m_Marker);
    }
    m_Marker = {ToInt(x * m_sx + m_ox), ToInt(y * m_sy + m_oy)};
    draw(m_Marker);
    s.ClearClip();
}

void CChartCtrl::UpdateCursor(Pellam::PaintSurface& s) {
    if (m_Painted && IsHead()) {
        cursor(s);
    }
}

// Adds only what is new: with m_LastTime at 12.5 and the upper time now 13, just that half second
// is drawn. The ranges are those of the last Paint, so the new points fit the axes on display.
void CChartCtrl::UpdateCurves(Pellam::PaintSurface& s) {
    if (!m_Painted || !IsHead()) {
        return;
    }
    try {
        s.SetClip(m_Plot);
        for (CChartCtrl* c = this; c; c = c->m_pNext) {
            c->mapping();
            const double t = c->eval(c->m_TimeMax);
            if (c->m_LastTime < t) {
                c->drawData(s, c->m_LastTime, t);
            }
        }
        s.ClearClip();
    } catch (const CRpnError& error) {
        // The exception skipped the ClearClip above, so the clip is lifted here.
        s.ClearClip();
        ReportInstrumentError(CTagCompiler_Error(24, error.Description()).Description(), m_Reported);
    }
}

void CChartCtrl::Update(Pellam::PaintSurface& s, int, int) {
    if (m_pCompiler && m_pCompiler->GS_IS_Set(1)) {
        UpdateCurves(s);
    } else {
        UpdateCursor(s);
    }
}

// Any chart in the chain may be asked, but the head's control does the work, since only the head
// paints. Before a control is attached there is nothing to refresh.
void CChartCtrl::Refresh(bool reset) {
    CChartCtrl* head = m_pHead;
    if (!head->m_pControl) {
        return;
    }
    if (reset) {
        head->m_pControl->Repaint();
    } else {
        head->m_pControl->UpdateDrawing();
    }
}
