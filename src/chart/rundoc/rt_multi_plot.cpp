/*
 * Keeps a list of curves, each plotting one channel against another, and draws them in grids
 * stacked from top to bottom. The kNewChart flag opens a grid and kXMaster marks the entry whose
 * plot draws its axes. Scaling reads the data limits stored in an entry (m_XMin, m_YMax and so on)
 * and from them sets the visible window in its plot. DrawGrid then turns the windows into a pixel
 * layout, which the carets and the data drawing rely on. InitChart or SeqInitChart sets the start
 * position, and its partner ContChart or SeqContChart moves on from there, so repeated calls add
 * only what is new.
 */
#include "chart/rundoc/rt_multi_plot.h"

#include "chart/rundoc/rt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using VykPlatform::DrawRect;
using VykPlatform::DrawSurface;

namespace {

// Start value for the timer search in InitChart. The timer list holds at most 30, so its positions
// end at 29 and this one lies just past them.
constexpr int kNoTimer = 30;

// A window in the same relative place of another range; a reference range of no width leaves
// the window as it is (it would divide by zero).
bool relativeWindow(double min, double max, double refMin, double refMax, double refStart, double refEnd,
                    double& start, double& end) {
    double span = refMax - refMin;
    // The second test is true only for NaN, which would otherwise spread into both window ends.
    if (span == 0.0 || !(span == span)) {
        return false;
    }
    // With data 0 to 10 and a reference of 0 to 100 showing 25 to 75, the window becomes 2.5 to
    // 7.5.
    start = min + (max - min) * (refStart - refMin) / span;
    end = min + (max - min) * (refEnd - refMin) / span;
    return true;
}

} // namespace

CPlotEntry::CPlotEntry() {
    m_Seq.t = 0.0;
    m_Seq.next = DBL_MAX;
    m_Seq.end = DBL_MAX;
}

// Looked up by number on each call and null without a document, so the drawing and limit functions
// test X() and Y() before they use them.
CRtIo* CPlotEntry::X() const { return m_pRt ? m_pRt->Channel(m_XChannel) : nullptr; }
CRtIo* CPlotEntry::Y() const { return m_pRt ? m_pRt->Channel(m_YChannel) : nullptr; }

void CRtMultiRtPlot::RemoveAll() {
    m_Items.clear();
    m_bValid = 0;
}

// Carries over flags, plot, channels and pen, but not the data limits, the forced y range, the
// time section or the shift.
void CRtMultiRtPlot::copySettings(CPlotEntry& to, const CPlotEntry& from) {
    to.m_Flags = from.m_Flags;
    to.m_Plot.Copy(from.m_Plot);
    to.m_XChannel = from.m_XChannel;
    to.m_YChannel = from.m_YChannel;
    to.m_pRt = from.m_pRt;
    to.m_sXName = from.m_sXName;
    to.m_sYName = from.m_sYName;
    to.m_Pen = from.m_Pen;
    // The plot refers to its pen by pointer. It must end up on this entry's own pen, since one
    // inside `from` would dangle once that entry is removed.
    to.m_Plot.m_pDataPen = &to.m_Pen;
}

void CRtMultiRtPlot::InsertY_At(int i) {
    if (m_Items.empty()) {
        m_Items.push_back(std::make_unique<CPlotEntry>());
        return;
    }
    i = std::clamp(i, 0, GetSize());
    m_Items.insert(m_Items.begin() + i, std::make_unique<CPlotEntry>());
    // Read after the insertion, so at i = 0 the former first entry already stands at 1. At i = 2
    // the settings come from entry 1.
    const CPlotEntry& source = i == 0 ? *m_Items[1] : *m_Items[static_cast<std::size_t>(i - 1)];
    copySettings(*m_Items[static_cast<std::size_t>(i)], source);
}

void CRtMultiRtPlot::RemoveY_At(int i) {
    if (i < 0 || i >= GetSize()) {
        return;
    }
    // Saved before the erase, which destroys the entry.
    int flags = m_Items[static_cast<std::size_t>(i)]->m_Flags;
    m_Items.erase(m_Items.begin() + i);
    if (m_Items.empty()) {
        return;
    }
    // The first entry has to open a grid, whichever entry was removed.
    m_Items[0]->m_Flags |= kNewChart;
    if (flags & kXMaster) {
        // The master role passes to the entry that moved into the gap, or to the last one if the
        // tail was removed: taking 2 out of three entries gives it to 1.
        m_Items[static_cast<std::size_t>(std::min(i, GetSize() - 1))]->m_Flags |= kXMaster;
    }
}

// With i equal to the current size this appends one default entry; a smaller i changes nothing.
void CRtMultiRtPlot::ForceValid(int i) {
    if (i >= GetSize()) {
        m_Items.resize(static_cast<std::size_t>(i) + 1);
        m_Items[static_cast<std::size_t>(i)] = std::make_unique<CPlotEntry>();
    }
}

// Finds the channels again by their stored names, since the numbers may no longer fit the
// document. An entry that lacks a document or either of its channels is dropped.
void CRtMultiRtPlot::ReCompile() {
    m_bValid = 0;
    for (std::size_t i = 0; i < m_Items.size();) {
        CPlotEntry& e = *m_Items[i];
        int x = e.m_pRt ? e.m_pRt->Channel_ID(e.m_sXName.c_str()) : -1;
        int y = e.m_pRt ? e.m_pRt->Channel_ID(e.m_sYName.c_str()) : -1;
        if (x < 0 || y < 0) {
            m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
            // No step forward here: the erase has moved the next entry into position i.
            continue;
        }
        e.m_XChannel = x;
        e.m_YChannel = y;
        ++i;
    }
    m_bValid = m_Items.empty() ? 0 : 1;
}

int CRtMultiRtPlot::TotalChannels() const {
    return static_cast<int>(std::count_if(m_Items.begin(), m_Items.end(), [](const auto& e) { return e->m_YChannel >= 0; }));
}

// More than a count: it also sets kNewChart on the first entry that has a y channel. The result is
// therefore 0 only when no entry has one, which is what callers test before they scale or divide
// by it.
int CRtMultiRtPlot::TotalGrids() {
    int grids = 0;
    bool first = true;
    for (auto& e : m_Items) {
        if (e->m_YChannel < 0) {
            continue;
        }
        if (first) {
            e->m_Flags |= kNewChart;
            first = false;
        }
        if (e->m_Flags & kNewChart) {
            ++grids;
        }
    }
    return grids;
}

// Walks back to the entry that opened the grid, then forward to the first master, falling back to
// the opening entry if none follows. With kNewChart at 0 and 3 and kXMaster at 4, i = 5 goes back
// to 3 and returns 4.
int CRtMultiRtPlot::FindCorrespondingGrid(int i) const {
    int start = i;
    while (start > 0 && !(m_Items[static_cast<std::size_t>(start)]->m_Flags & kNewChart)) {
        --start;
    }
    for (int k = start; k < GetSize(); ++k) {
        if (m_Items[static_cast<std::size_t>(k)]->m_Flags & kXMaster) {
            return k;
        }
    }
    return start;
}

// Returns 0 when there is no master, which is no valid position in an empty list, so callers test
// for that first.
int CRtMultiRtPlot::GetFirstGrid_Inx() const {
    for (int k = 0; k < GetSize(); ++k) {
        if (m_Items[static_cast<std::size_t>(k)]->m_Flags & kXMaster) {
            return k;
        }
    }
    return 0;
}

// Gives every entry the same x window. The forced range is only stored here; it takes effect when
// the limits are next calculated.
void CRtMultiRtPlot::Set_X_Parms(int flags, double xStart, double xEnd, double forceStart, double forceEnd) {
    m_bValid = 0;
    m_XForceStart = forceStart;
    m_XForceEnd = forceEnd;
    m_XFlags = flags;
    for (auto& e : m_Items) {
        e->m_Plot.m_XLog = flags & kXLog;
        e->m_Plot.m_XStart = xStart;
        e->m_Plot.m_XEnd = xEnd;
    }
    m_bValid = m_Items.empty() ? 0 : 1;
}

void CRtMultiRtPlot::Set_Y_Parms(int i, CRt* rt, int xChannel, int yChannel, int flags, double yStart, double yEnd,
                                 double yForceStart, double yForceEnd, int lineWidth, unsigned color, int style,
                                 int symbolSize, int timeSection, double timeShift) {
    ForceValid(i);
    m_bValid = 0;
    if (i == 0) {
        flags |= kNewChart;
    }
    // A lone curve has to own its axes.
    if (GetSize() == 1) {
        flags |= kXMaster;
    }
    CPlotEntry& e = *m_Items[static_cast<std::size_t>(i)];
    e.m_Flags = flags;
    e.m_Plot.m_YLog = (flags & kLog) ? 1 : 0;
    e.m_YForceStart = yForceStart;
    e.m_YForceEnd = yForceEnd;
    e.m_Plot.m_YStart = yStart;
    e.m_Plot.m_YEnd = yEnd;
    e.m_Pen = CPlotPen{color, lineWidth, DrawSurface::kSolid};
    e.m_Color = color;
    e.m_Plot.SetStyle(&e.m_Pen, style, symbolSize);
    // The document and the channel number must be in place before Y() or X() can find the channel
    // whose name and unit are read below. The names are kept for ReCompile.
    e.m_pRt = rt;
    e.m_YChannel = yChannel;
    e.m_sYName = e.Y() ? e.Y()->Channel_Name() : std::string();
    e.m_XChannel = xChannel;
    e.m_sXName = e.X() ? e.X()->Channel_Name() : std::string();
    e.m_Plot.m_sYTitle = e.m_sYName + " [" + (e.Y() ? e.Y()->Channel_Unit() : std::string()) + "]";
    e.m_TimeSection = timeSection;
    e.m_TimeShift = timeShift;
    // The x value at the shift time, which the drawing functions subtract from each point. For a
    // timer channel, whose value is time, a shift of 5 puts the sample of time 7 at x = 2.
    e.m_XShift = e.X() ? e.X()->Value(timeShift, 0) : 0.0;
    m_bValid = 1;
}

void CRtMultiRtPlot::InsertNew(int i, CRt* rt, int xChannel, int yChannel, int flags, int lineWidth, unsigned color,
                               int style, int symbolSize, int timeSection, double timeShift) {
    InsertY_At(i);
    // The y window of -1 to 1 is provisional until the scaling below replaces it. The forced range
    // 0 to 0 means none, as a forced range counts only when its start is below its end.
    Set_Y_Parms(i, rt, xChannel, yChannel, flags, -1.0, 1.0, 0.0, 0.0, lineWidth, color, style, symbolSize, timeSection,
                timeShift);
    // A new grid rescales all curves to their limits. A curve that joins a grid takes over that
    // grid's window instead, so the present zoom survives.
    if (GetSize() < 2 || (flags & kNewChart)) {
        Scale2Limits();
    } else {
        Scale2PrevGrid(i, FindCorrespondingGrid(i));
    }
}

// Unlike InsertNew, a curve put in at position 0 without kNewChart joins the grid of the former
// first entry.
void CRtMultiRtPlot::InsertNew_Single(int i, CRt* rt, int xChannel, int yChannel, int flags, int lineWidth,
                                      unsigned color, int style, int symbolSize, int timeSection, double timeShift) {
    InsertY_At(i);
    Set_Y_Parms(i, rt, xChannel, yChannel, flags, -1.0, 1.0, 0.0, 0.0, lineWidth, color, style, symbolSize, timeSection,
                timeShift);
    if (GetSize() < 2 || (flags & kNewChart)) {
        Scale2Limits();
        return;
    }
    if (i == 0) {
        // Set_Y_Parms has just made entry 0 open the grid. The former first entry must give up its
        // flag, or it would start a second grid.
        m_Items[1]->m_Flags &= ~kNewChart;
    }
    Scale2PrevGrid(i, FindCorrespondingGrid(i == 0 ? 1 : i));
}

// The new x window runs between the channel's values at the global time limits, so these must have
// been calculated before. A negative channel is only stored.
void CRtMultiRtPlot::Change_X_Channel(int i, int xChannel) {
    CPlotEntry& e = Entry(i);
    e.m_XChannel = xChannel;
    if (xChannel >= 0 && e.X()) {
        e.m_sXName = e.X()->Channel_Name();
        e.m_Plot.m_XStart = e.X()->Value(m_TimeStart, 0);
        e.m_Plot.m_XEnd = e.X()->Value(m_TimeEnd, 0);
        e.m_XShift = e.X()->Value(e.m_TimeShift, 0);
    }
}

void CRtMultiRtPlot::Set_TimeShift(int i, double t) {
    CPlotEntry& e = Entry(i);
    e.m_TimeShift = t;
    // m_XShift is a cached value and has to follow m_TimeShift, because drawing subtracts it
    // without looking it up again.
    e.m_XShift = e.X() ? e.X()->Value(t, 0) : 0.0;
}

// ---- limits and scaling ----

void CRtMultiRtPlot::CalculateGlobalTimeLimits() {
    // Extreme start values, so that the first real limit replaces them; if they are still there
    // after the loop, no curve had a limit.
    m_TimeStart = DBL_MAX;
    m_TimeEnd = -DBL_MAX;
    for (auto& e : m_Items) {
        if (e->m_pRt == nullptr || !e->X() || !e->Y()) {
            continue;
        }
        double t0 = e->m_pRt->Get_TimeStart(e->X(), e->Y());
        double t1 = e->m_pRt->Get_TimeEnd(e->X(), e->Y());
        // -DBL_MAX marks a start without bound. Taken into the minimum it would beat every real
        // start time; DBL_MAX does the same for the end.
        if (t0 != -DBL_MAX) {
            m_TimeStart = std::min(m_TimeStart, t0);
        }
        if (t1 != DBL_MAX) {
            m_TimeEnd = std::max(m_TimeEnd, t1);
        }
    }
    CRt* rt = m_Items.empty() ? nullptr : m_Items[0]->m_pRt;
    // Without any bounded start, the window is the buffer length before the time limit: limit 60
    // and buffer 10 give 50.
    if (m_TimeStart == DBL_MAX) {
        m_TimeStart = rt ? rt->Get_TimeLimit() - rt->Get_BufferLength() : 0.0;
    }
    if (m_TimeEnd == -DBL_MAX) {
        m_TimeEnd = rt ? rt->Get_TimeLimit() : 0.0;
    }
    for (auto& e : m_Items) {
        e->m_TimeStart = m_TimeStart;
        e->m_TimeEnd = m_TimeEnd;
    }
}

// Open time ends are replaced by the stored global limits, so CalculateGlobalTimeLimits has to
// have run. Without a document or a channel the old limits stay.
void CRtMultiRtPlot::CalculateItemLimits(int i) {
    CPlotEntry& e = Entry(i);
    if (e.m_pRt == nullptr || !e.X() || !e.Y()) {
        return;
    }
    double t0 = e.m_pRt->Get_TimeStart(e.X(), e.Y());
    double t1 = e.m_pRt->Get_TimeEnd(e.X(), e.Y());
    if (t0 == -DBL_MAX) {
        t0 = m_TimeStart;
    }
    if (t1 == DBL_MAX) {
        t1 = m_TimeEnd;
    }
    if (xForced()) {
        e.m_XMin = m_XForceStart;
        e.m_XMax = m_XForceEnd;
    } else {
        e.X()->Limits(e.m_XMin, e.m_XMax, t0, t1);
    }
    // Equal or reversed ends, such as 0 and 0, mean that the y range is not forced and comes from
    // the data.
    if (e.m_YForceStart < e.m_YForceEnd) {
        e.m_YMin = e.m_YForceStart;
        e.m_YMax = e.m_YForceEnd;
    } else {
        e.Y()->Limits(e.m_YMin, e.m_YMax, t0, t1);
    }
}

// Each curve gets its own y range, but all share one x range that covers every curve: 0 to 10 and
// 5 to 20 give 0 to 20.
void CRtMultiRtPlot::Scale2Limits() {
    if (TotalGrids() == 0) {
        return;
    }
    CalculateGlobalTimeLimits();
    double lo = DBL_MAX;
    double hi = -DBL_MAX;
    for (int i = 0; i < GetSize(); ++i) {
        CalculateItemLimits(i);
        CPlotEntry& e = Entry(i);
        e.m_Plot.m_YStart = e.m_YMin;
        e.m_Plot.m_YEnd = e.m_YMax;
        lo = std::min(lo, e.m_XMin);
        hi = std::max(hi, e.m_XMax);
    }
    // Applied once more because an entry without channels keeps its earlier limits, which could
    // widen the forced range.
    if (xForced()) {
        lo = m_XForceStart;
        hi = m_XForceEnd;
    }
    for (auto& e : m_Items) {
        if (lo != DBL_MAX) {
            e->m_Plot.m_XStart = lo;
        }
        if (hi != -DBL_MAX) {
            e->m_Plot.m_XEnd = hi;
        }
    }
}

// Works from the x limits already stored in the entries and leaves the y windows alone, so a y
// zoom is kept.
void CRtMultiRtPlot::ScaleX2Limits() {
    if (TotalGrids() == 0) {
        return;
    }
    CalculateGlobalTimeLimits();
    double lo = DBL_MAX;
    double hi = -DBL_MAX;
    for (auto& e : m_Items) {
        lo = std::min(lo, e->m_XMin);
        hi = std::max(hi, e->m_XMax);
    }
    if (xForced()) {
        lo = m_XForceStart;
        hi = m_XForceEnd;
    }
    for (auto& e : m_Items) {
        if (lo != DBL_MAX) {
            e->m_Plot.m_XStart = lo;
        }
        if (hi != -DBL_MAX) {
            e->m_Plot.m_XEnd = hi;
        }
    }
}

// Fits curve i into the window of curve `ref`: the same x window, and in y the same relative part
// of its own data range. The limits come first because the y window is scaled from them. If the
// reference has no y span, the y window stays as it was.
void CRtMultiRtPlot::Scale2PrevGrid(int i, int ref) {
    CalculateItemLimits(i);
    CPlotEntry& e = Entry(i);
    CPlotEntry& r = Entry(ref);
    e.m_TimeStart = r.m_TimeStart;
    e.m_TimeEnd = r.m_TimeEnd;
    e.m_Plot.m_XStart = r.m_Plot.m_XStart;
    e.m_Plot.m_XEnd = r.m_Plot.m_XEnd;
    double start = 0.0;
    double end = 0.0;
    if (relativeWindow(e.m_YMin, e.m_YMax, r.m_YMin, r.m_YMax, r.m_Plot.m_YStart, r.m_Plot.m_YEnd, start, end)) {
        e.m_Plot.m_YStart = start;
        e.m_Plot.m_YEnd = end;
    }
}

// A full call also resets the y windows to the data limits.
void CRtMultiRtPlot::Set_X_Scale(double start, double end, int full) {
    if (full) {
        Scale2Limits();
    } else {
        ScaleX2Limits();
    }
    for (auto& e : m_Items) {
        e->m_Plot.m_XStart = start;
        e->m_Plot.m_XEnd = end;
        // The limits are overwritten too, so ScaleX2Limits comes back to this range, unless one is
        // forced, until Scale2Limits calculates the limits again.
        e->m_XMin = start;
        e->m_XMax = end;
    }
}

void CRtMultiRtPlot::Set_X_Scale_Verify(double start, double end, int full) {
    if (full) {
        Scale2Limits();
    } else {
        ScaleX2Limits();
    }
    // Read after the rescaling above, so that the request is held against the limits and not
    // against the previous window.
    double lo = X_Scale_Start();
    double hi = X_Scale_End();
    if (end - start > hi - lo) {
        start = lo;
        end = hi;
    } else {
        // The window is pushed back inside with its width kept. In a range of 0 to 100, -10 to 20
        // becomes 0 to 30 and 90 to 120 becomes 70 to 100. The far end is moved first, since its
        // sum needs the old near end.
        if (start < lo) {
            end = end + lo - start;
            start = lo;
        }
        if (end > hi) {
            start = start - (end - hi);
            end = hi;
        }
    }
    Set_X_Scale(start, end, 1);
}

// Widens a window that is too narrow about its centre: 4 to 6 with a width of 10 becomes 0 to 10.
// Both ends are read before the loop changes them.
void CRtMultiRtPlot::X_Verify_Absolute_Min(double width) {
    double lo = X_Scale_Start();
    double hi = X_Scale_End();
    if (hi - lo < width) {
        for (auto& e : m_Items) {
            e->m_Plot.m_XStart = (lo + hi) / 2 - width / 2;
            e->m_Plot.m_XEnd = (lo + hi) / 2 + width / 2;
        }
    }
}

// A reference whose data has no span gives no relative window: nothing changes.
void CRtMultiRtPlot::Y_Verify_Relative_Min(double fraction) {
    if (m_Items.empty()) {
        return;
    }
    CPlotEntry& g = Entry(GetFirstGrid_Inx());
    double span = g.m_YMax - g.m_YMin;
    if (span == 0.0 || !(span == span) || (g.m_Plot.m_YEnd - g.m_Plot.m_YStart) / span >= fraction) {
        return;
    }
    double mid = (g.m_Plot.m_YStart + g.m_Plot.m_YEnd) / 2;
    // Window ends as fractions of the reference's data range, so that each curve can apply them to
    // its own. With data 0 to 100, window 49 to 51 and fraction 0.1, they are 0.45 and 0.55, and a
    // curve with data 0 to 10 shows 4.5 to 5.5.
    double low = (mid - span * fraction / 2 - g.m_YMin) / span;
    double high = (mid + span * fraction / 2 - g.m_YMin) / span;
    for (auto& e : m_Items) {
        e->m_Plot.m_YStart = e->m_YMin + (e->m_YMax - e->m_YMin) * low;
        e->m_Plot.m_YEnd = e->m_YMin + (e->m_YMax - e->m_YMin) * high;
    }
}

void CRtMultiRtPlot::Scale2Rect(const DrawRect& r) {
    // Ordered first, so the rectangle may be dragged in any direction.
    int x1 = std::min(r.left, r.right);
    int x2 = std::max(r.left, r.right);
    int y1 = std::min(r.top, r.bottom);
    int y2 = std::max(r.top, r.bottom);
    // All curves are asked before any is changed: one refusal stops the zoom on that axis for all,
    // which keeps their windows in step. The x and y axes are decided apart.
    bool zoomX = true;
    bool zoomY = true;
    for (auto& e : m_Items) {
        if (e->m_YChannel < 0) {
            continue;
        }
        zoomX = zoomX && e->m_Plot.CanZoomX(x1, x2, e->m_XMin, e->m_XMax);
        zoomY = zoomY && e->m_Plot.CanZoomY(y1, y2, e->m_YMin, e->m_YMax);
    }
    for (auto& e : m_Items) {
        if (e->m_YChannel < 0) {
            continue;
        }
        if (zoomX) {
            e->m_Plot.ZoomX(x1, x2);
        }
        if (zoomY) {
            e->m_Plot.ZoomY(y1, y2);
        }
    }
}

// ---- layout, legend and carets ----

void CRtMultiRtPlot::SetLegendState(DrawSurface* dc, int on) {
    if (TotalGrids() == 0) {
        return;
    }
    if (!on) {
        // DrawGrid reads these as reserved space, so zeros give the whole width back to the grid
        // and turn the legend off.
        m_LegendWidth = m_LegendRow = m_LegendSymbol = 0;
        return;
    }
    m_LegendWidth = MaxLegendSize(dc);
    m_LegendSymbol = MaxSymbolSize();
    // A row must hold both text and symbol: a font height of 16 gives 24 and a symbol size of 10
    // gives 30, so the row is 30.
    m_LegendRow = std::max(MaxLegendHeight(dc) * 3 / 2, 3 * m_LegendSymbol);
}

int CRtMultiRtPlot::MaxLegendSize(DrawSurface* dc) {
    int widest = 0;
    for (auto& e : m_Items) {
        if (e->m_YChannel < 0) {
            continue;
        }
        // Each title is measured in its own font, which must be selected before the extent is
        // taken.
        dc->SetFont("Arial", e->m_Plot.m_pTitleFont->height, e->m_Plot.m_pTitleFont->escapement);
        int width = 0;
        int height = 0;
        dc->TextExtent(e->m_Plot.m_sYTitle, width, height);
        widest = std::max(widest, width);
    }
    return widest;
}

int CRtMultiRtPlot::MaxSymbolSize() const {
    int largest = 0;
    for (const auto& e : m_Items) {
        if (e->m_YChannel >= 0) {
            largest = std::max(largest, e->m_Plot.m_SymbolSize);
        }
    }
    return largest;
}

int CRtMultiRtPlot::MaxLegendHeight(DrawSurface* dc) {
    if (m_Items.empty()) {
        return 0;
    }
    const CPlotFont* font = m_Items[0]->m_Plot.m_pTitleFont;
    dc->SetFont("Arial", font->height, font->escapement);
    int h = 0;
    int w = 0;
    dc->FontMetrics(h, w);
    return h;
}

// Returns the position of the entry that owns the last grid, or -1 if nothing is valid or a grid
// cannot be drawn. Besides drawing, it gives each plot the pixel layout that later drawing needs.
int CRtMultiRtPlot::DrawGrid(DrawSurface* dc, const DrawRect& r) {
    int n = TotalGrids();
    if (!m_bValid || n == 0) {
        return -1;
    }
    int hh = 0;
    // The first document with a header supplies the one header line; its font height hh is taken
    // off the space for the grids.
    for (auto& e : m_Items) {
        if (e->m_YChannel >= 0 && e->m_pRt && !e->m_pRt->Get_Header().empty()) {
            dc->SetFont("Arial", m_HeaderFont.height, m_HeaderFont.escapement);
            int w = 0;
            dc->FontMetrics(hh, w);
            dc->TextOut((r.left + r.right) * 17 / 60, r.top, e->m_pRt->Get_Header(), DrawSurface::kCenter);
            break;
        }
    }
    // Whole pixels only: 482 pixels for three grids give 160 each and leave 2 unused at the
    // bottom.
    int gh = (r.bottom - r.top - hh) / n;
    int d = 0;
    int c = 0;
    CPlot* current = nullptr;
    int lastOwner = -1;
    for (int i = 0; i < GetSize(); ++i) {
        CPlotEntry& e = Entry(i);
        if (e.m_YChannel < 0) {
            continue;
        }
        if ((e.m_Flags & kNewChart) || current == nullptr) {
            // The axes are drawn by the owner's plot, which need not be the entry that opened the
            // grid.
            int owner = FindCorrespondingGrid(i);
            CPlot& plot = Entry(owner).m_Plot;
            if (m_RightAxis) {
                int right = -1;
                for (int k = i; k < GetSize(); ++k) {
                    if (Entry(k).m_Flags & kRightAxisEntry) {
                        right = k;
                        break;
                    }
                }
                // With no marked entry from here on, the owner's own y window also labels the
                // right axis.
                if (right < 0) {
                    Entry(owner).m_Flags |= kRightAxisEntry;
                    right = owner;
                }
                plot.m_RStart = Entry(right).m_Plot.m_YStart;
                plot.m_REnd = Entry(right).m_Plot.m_YEnd;
                plot.m_sRTitle = Entry(right).m_Plot.m_sYTitle;
            } else {
                plot.m_RStart = 1.0;
                plot.m_REnd = -1.0;
                plot.m_sRTitle.clear();
            }
            // The right edge leaves room for the legend: 6 symbol widths and the widest title, so
            // symbol size 10 and title width 80 reserve 140 pixels.
            if (plot.DrawGrid(dc, r.left, r.top + hh + d, r.right - 6 * m_LegendSymbol - m_LegendWidth,
                              r.top + hh + d + gh) != 0) {
                return -1;
            }
            c = plot.m_Top + m_LegendRow / 2;
            d += gh;
            current = &plot;
            lastOwner = owner;
        }
        // A curve other than the owner takes over the layout just computed, so its points fall
        // into the same frame, and goes one legend row down.
        if (&e.m_Plot != current) {
            e.m_Plot.ShareLayout(*current);
            c += m_LegendRow;
        }
        if (m_LegendWidth > 0) {
            e.m_Plot.DrawSymbol(dc, e.m_Plot.m_Right + 3 * m_LegendSymbol, c);
            dc->SetFont("Arial", e.m_Plot.m_pTitleFont->height, e.m_Plot.m_pTitleFont->escapement);
            dc->TextOut(e.m_Plot.m_Right + 6 * m_LegendSymbol, c - m_LegendRow / 3, e.m_Plot.m_sYTitle, DrawSurface::kLeft);
        }
    }
    return lastOwner;
}

// Returns -1 and leaves x untouched when the pixel is outside the grid. SetCarret_Limit moves such
// a pixel to the edge instead.
int CRtMultiRtPlot::SetCarret(int px, double& x) {
    if (m_Items.empty()) {
        return -1;
    }
    CPlot& plot = Entry(GetFirstGrid_Inx()).m_Plot;
    if (!plot.IsInsideX(px)) {
        return -1;
    }
    x = plot.PixelToX(px);
    return px;
}

int CRtMultiRtPlot::SetCarret_Limit(int px, double& x) {
    if (m_Items.empty()) {
        return -1;
    }
    CPlot& plot = Entry(GetFirstGrid_Inx()).m_Plot;
    int p = plot.ClampX(px);
    x = plot.PixelToX(p);
    return p;
}

int CRtMultiRtPlot::SetCarret(double x) {
    if (m_Items.empty()) {
        return -1;
    }
    CPlot& plot = Entry(GetFirstGrid_Inx()).m_Plot;
    return plot.IsInsideXValue(x) ? plot.XToPixel(x) : -1;
}

// ---- drawing the data ----

void CRtMultiRtPlot::InitChart() {
    for (auto& item : m_Items) {
        CPlotEntry& e = *item;
        if (e.m_YChannel < 0 || !e.X() || !e.Y()) {
            continue;
        }
        double t0 = e.m_pRt->Get_TimeStart(e.X(), e.Y());
        int k = kNoTimer;
        e.X()->MinTimerIndex(k);
        e.Y()->MinTimerIndex(k);
        // With no bounded start, drawing begins at the left edge of the window.
        if (t0 == -DBL_MAX) {
            t0 = e.m_Plot.m_XStart;
        }
        // Only when x is time can samples before the left edge be skipped; with another x channel,
        // early samples may still fall inside the window.
        if (e.X()->Channel_IS_Timer() && t0 < e.m_Plot.m_XStart) {
            t0 = e.m_Plot.m_XStart;
        }
        e.m_Ticks.Start(e.m_pRt, t0, k);
    }
}

void CRtMultiRtPlot::ContChart(DrawSurface* dc) {
    for (auto& item : m_Items) {
        CPlotEntry& e = *item;
        if (e.m_pRt != nullptr) {
            e.m_pRt->Check_DACK_Stop();
        }
        if (e.m_YChannel < 0 || !e.X() || !e.Y() || e.m_Ticks.current >= e.m_Ticks.end) {
            continue;
        }
        double tEnd = e.m_pRt->Get_TimeEnd(e.X(), e.Y());
        if (tEnd == DBL_MAX) {
            tEnd = e.m_Plot.m_XEnd;
        }
        double p = e.m_Ticks.entries[e.m_Ticks.current].period;
        double b = e.m_pRt->Channel_FileStartTime();
        // A period of -1 marks the end of the timer entries; the divisions below need a positive
        // one.
        if (p <= 0.0) {
            continue;
        }
        // The tick count to draw up to, counted from the file's start time b in periods p.
        long long target = 0;
        if (e.X()->Channel_IS_Timer() && tEnd > e.m_Plot.m_XEnd) {
            long long k = RtTruncate((e.m_Plot.m_XEnd - b) / p, -1.0e9, 1.0e9);
            // Goes two ticks past the right edge if the data reaches that far, so the line runs up
            // to the edge. With p = 0.5, b = 0 and the edge at 10, k is 20; data up to 12 gives
            // 22, data up to 10.4 leaves 20.
            target = b + (k + 2) * p < tEnd ? k + 2 : k;
        } else {
            target = RtTruncate((tEnd - b) / p, -1.0e9, 1.0e9);
        }
        // Nothing new since the last call, so drawing is not even begun.
        if (e.m_Ticks.Count() >= target) {
            continue;
        }
        e.m_Plot.BeginDraw(dc);
        // Only a curve with no point yet starts with PlotFirst; later calls carry on the line from
        // the point before.
        if (e.m_Plot.m_Drawing == 0) {
            double y = e.Y()->Value(&e.m_Ticks);
            double x = e.X()->Value(&e.m_Ticks) - e.m_XShift;
            e.m_Plot.PlotFirst(x, y);
            e.m_Ticks.Advance();
        }
        while (e.m_Ticks.Count() < target) {
            double y = e.Y()->Value(&e.m_Ticks);
            double x = e.X()->Value(&e.m_Ticks) - e.m_XShift;
            e.m_Plot.PlotNext(x, y);
            e.m_Ticks.Advance();
        }
        e.m_Plot.EndDraw();
    }
}

void CRtMultiRtPlot::SeqInitChart() {
    for (auto& item : m_Items) {
        CPlotEntry& e = *item;
        if (e.m_YChannel < 0 || !e.X() || !e.Y()) {
            continue;
        }
        double t0 = e.m_pRt->Get_TimeStart(e.X(), e.Y());
        if (t0 == -DBL_MAX) {
            t0 = e.m_TimeShift + e.m_TimeStart;
        }
        // Finds the time at which the curve enters the window. For a timer x that follows from the
        // edge itself, a channel with reverse lookup is asked for it, and any other x is drawn
        // from the start of its data.
        if (e.X()->Channel_IS_Timer()) {
            t0 = std::max(t0, e.m_XShift + e.m_Plot.m_XStart);
        } else if (e.X()->Channel_IS_ReverseLookup()) {
            double r = e.X()->ReverseValue(e.m_XShift + e.m_Plot.m_XStart);
            t0 = std::max(t0, r);
        }
        e.m_Seq.t = t0;
    }
}

// Each step moves to the earliest next sample of the two channels; a pass that stops at the
// right edge places one more point past it and leaves t there for the next pass. At most
// kMaxSteps points a pass, so a channel whose next sample never advances cannot hold the
// paint for ever.
void CRtMultiRtPlot::SeqContChart(DrawSurface* dc) {
    constexpr long kMaxSteps = 50000000;
    for (auto& item : m_Items) {
        CPlotEntry& e = *item;
        if (e.m_pRt != nullptr) {
            e.m_pRt->Check_DACK_Stop();
        }
        if (e.m_YChannel < 0 || !e.X() || !e.Y()) {
            continue;
        }
        double tData = e.m_pRt->Get_TimeEnd(e.X(), e.Y());
        if (tData == DBL_MAX) {
            tData = e.m_XShift + e.m_TimeEnd;
        }
        e.m_Seq.next = DBL_MAX;
        // Normally the end of the data, drawn back to the right edge when the time of that edge
        // can be found and comes earlier.
        double end = tData;
        if (e.X()->Channel_IS_Timer() && tData > e.m_TimeShift + e.m_Plot.m_XEnd) {
            end = e.m_TimeShift + e.m_Plot.m_XEnd;
        } else if (!e.X()->Channel_IS_Timer() && e.X()->Channel_IS_ReverseLookup()) {
            double r = e.X()->ReverseValue(e.m_XShift + e.m_Plot.m_XEnd);
            end = r < tData ? r : tData;
        }
        e.m_Seq.end = end;
        // Written as a negation so that a NaN time is skipped as well.
        if (!(e.m_Seq.t < end)) {
            continue;
        }
        e.X()->SeqInit(e.m_Seq, 0);
        e.Y()->SeqInit(e.m_Seq, 0);
        e.m_Plot.BeginDraw(dc);
        long steps = 0;
        auto place = [&](bool first) {
            double y = e.Y()->SeqValue(e.m_Seq, 0);
            double x = e.X()->SeqValue(e.m_Seq, 0) - e.m_XShift;
            if (first) {
                e.m_Plot.PlotFirst(x, y);
            } else {
                e.m_Plot.PlotNext(x, y);
            }
        };
        if (e.m_Plot.m_Drawing == 0) {
            place(true);
            e.m_Seq.t = e.m_Seq.next;
            // Reset before each step, so the earliest next sample is sought afresh; a value left
            // from the step before could win over later ones. If no next sample is found, t
            // becomes DBL_MAX and the loop ends.
            e.m_Seq.next = DBL_MAX;
        }
        while (e.m_Seq.t < end && ++steps < kMaxSteps) {
            place(false);
            e.m_Seq.t = e.m_Seq.next;
            e.m_Seq.next = DBL_MAX;
        }
        // The extra point lies past the edge, so the limit is opened to the end of the data before
        // it is read.
        e.m_Seq.end = tData;
        if (e.m_Seq.t < tData) {
            place(false);
        }
        e.m_Plot.EndDraw();
    }
}

void CRtMultiRtPlot::TestDraw(DrawSurface* dc, int n) {
    for (auto& e : m_Items) {
        if (e->m_YChannel >= 0) {
            e->m_Plot.TestDraw(dc, n);
        }
    }
}
