/*
 * Keeps one plot in step with the open runs and the window's commands: channels go in through
 * insert, are looked up by run, channel and lap, and leave when toggled off, cleared or when their
 * run closes. Commands that move the X scale finish in RememberXRange, so RestoreXRange can put
 * the range back after entries are rebuilt. Draw records which entry carries the grid; the field
 * texts and the grid cache read that index and so describe the last drawing. Runs are held as bare
 * pointers, so RemoveRun has to be called before a run is destroyed.
 */
#include "chart/viewer/korvex_chart_doc.h"

#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/rundoc/rt_io_error.h"
#include "chart/viewer/korvex_items_doc.h"
#include "platform/mfc/message_host.h"

#include <cstdio>

namespace {

constexpr int kLineWidth = 1;
constexpr int kSolid = 0;
constexpr int kSymbolSize = 3;

} // namespace

CKorvexChartDoc::CKorvexChartDoc() = default;

// The lap is part of the key: with the default -1 a channel charted over lap 0 alone is not found.
// The cast serves to call the plot's accessors from a const method; the loop just reads.
int CKorvexChartDoc::find(const CKorvexItemsDoc& run, int channel, int lap) const {
    auto& plot = const_cast<CRtMultiRtPlot&>(m_Plot);
    for (int i = 0; i < plot.GetSize(); ++i)
        if (plot.Entry(i).m_pRt == &run && plot.Entry(i).m_YChannel == channel && plot.Entry(i).m_TimeSection == lap)
            return i;
    return -1;
}

bool CKorvexChartDoc::insert(CKorvexItemsDoc& run, int channel, std::uint32_t colour, bool newGrid, int lap) {
    const CRtIo* y = run.Channel(channel);
    // The X channel depends on the axis mode: the run's alternate axis, or the channel that times
    // this Y channel. A negative or too large index means there is none, and nothing has been
    // added to the plot by then.
    const int x = m_bAlternateX ? run.m_AltAxisChannel : run.Channel_ID(y->Channel_Timer().c_str());
    if (x < 0 || x >= run.Total_Channels()) {
        if (m_bAlternateX)
            run.Messages().MessageBox("Selected file does not support alternate(non-time) X axis\nDisable alternate X mode "
                                      "if you want to view channels from this file",
                                      "KorvexChart", VykPlatform::kMbOk);
        return false;
    }
    // A lap-stretch distance channel knows one lap's length: the alternate user scale shows
    // that lap with a tenth of it on either side.
    if (run.m_AltAxisChannel >= 0 && run.m_AltAxisChannel < run.Total_Channels())
        if (const auto* stretch = dynamic_cast<const CRtAux_ValStretch*>(run.Channel(run.m_AltAxisChannel))) {
            // A lap length of 1000 gives the scale -100 to 1100. This happens in time mode too, so
            // the scale is ready when SetAlternateX switches over; a length of 0 or less leaves
            // the former scale.
            const double length = stretch->LapLength();
            if (length > 0.0)
                SetAltUserScale(-0.1 * length, 1.1 * length);
        }
    int flags = CRtMultiRtPlot::kAutoscaled;
    if (newGrid || m_Plot.GetSize() == 0)
        flags |= CRtMultiRtPlot::kNewChart;
    // The entries stay grouped by run and, within a run, ordered by lap: the new one goes after
    // the run's entries of its lap or an earlier one.
    int at = 0;
    // A run without entries stops this loop at the end of the plot, so its first entry is
    // appended.
    while (at < m_Plot.GetSize() && m_Plot.Entry(at).m_pRt != &run)
        ++at;
    // With the run's entries at laps -1, 0 and 2, a new one for lap 0 stops before lap 2 and lands
    // third. Whole-run entries (-1) come ahead of the laps.
    while (at < m_Plot.GetSize() && m_Plot.Entry(at).m_pRt == &run && m_Plot.Entry(at).m_TimeSection <= lap)
        ++at;
    // Both ends are read before InsertNew, which may rescale the X axis; afterwards the user's
    // range could no longer be told.
    const double start = m_Plot.X_Scale_Start();
    const double end = m_Plot.X_Scale_End();
    m_Plot.InsertNew(at, &run, x, channel, flags, kLineWidth, colour, kSolid, kSymbolSize, lap, run.LapStart(lap));
    // The size already counts the new entry, so 1 means the chart was empty and there was no user
    // range on it worth keeping.
    if (m_Plot.GetSize() <= 1) {
        RestoreXRange();
    } else if (m_Plot.X_Scale_Start() != start || m_Plot.X_Scale_End() != end) {
        // A new grid scales every entry to its data: the X axis stays where the user had it.
        m_Plot.Set_X_Scale(start, end, 1);
    }
    return true;
}

void CKorvexChartDoc::ModeUserScale(double& start, double& end) const {
    start = m_bAlternateX ? m_AltStart : m_UserStart;
    end = m_bAlternateX ? m_AltEnd : m_UserEnd;
}

// The members are set before the refresh, so a page field that reads LastXStart or LastXEnd from
// the callback gets the new range.
void CKorvexChartDoc::RememberXRange() {
    m_LastXStart = m_Plot.X_Scale_Start();
    m_LastXEnd = m_Plot.X_Scale_End();
    RefreshPages("$ChartTimeMin");
    RefreshPages("$ChartTimeMax");
}

void CKorvexChartDoc::RestoreXRange() {
    double start = m_LastXStart;
    double end = m_LastXEnd;
    // Both ends start as 0.0, and an exact match is the mark for "nothing remembered"; a range of
    // zero width counts as such as well.
    if (start == end)
        ModeUserScale(start, end);
    m_Plot.Set_X_Scale(start, end, 1);
    RememberXRange();
}

void CKorvexChartDoc::Recompile() {
    m_AvgStart = m_AvgEnd = 0.0;
    // ReCompile may drop entries, so it has to run before the loop takes the size and indexes.
    m_Plot.ReCompile();
    for (int i = 0; i < m_Plot.GetSize(); ++i) {
        const CPlotEntry& e = m_Plot.Entry(i);
        // The downcast holds because insert takes nothing but CKorvexItemsDoc runs; an entry put
        // in through Plot() with another kind of CRt would break it.
        if (e.m_pRt != nullptr)
            m_Plot.Set_TimeShift(i, static_cast<const CKorvexItemsDoc*>(e.m_pRt)->LapStart(e.m_TimeSection));
    }
    if (m_Plot.GetSize() > 0) {
        // Scale2Limits fits the entries to their data, X included, so it comes after the time
        // shifts and before the remembered X range is put back.
        m_Plot.Scale2Limits();
        RestoreXRange();
    }
}

void CKorvexChartDoc::RunRecompiled(VykPlatform::MessageHost& messages) {
    try {
        Recompile();
    } catch (const CRtIoError& error) {
        messages.MessageBox(error.Description(), "RT Error", VykPlatform::kMbOk);
    }
    // Reached after a CRtIoError too, so the views are redrawn with whatever the broken-off
    // Recompile left. Other exceptions pass through and skip it.
    if (m_ViewUpdate)
        m_ViewUpdate();
}

void CKorvexChartDoc::ResetScale() {
    m_CursorTime = 0.0;
    m_AvgStart = m_AvgEnd = 0.0;
    if (m_Plot.GetSize() == 0)
        return;
    double start = 0.0, end = 0.0;
    ModeUserScale(start, end);
    m_Plot.Set_X_Scale(start, end, 1);
    RememberXRange();
}

// An emptied cache returns false, so a chart losing its grid is not reported as a change. Runs are
// compared by address, which is why RemoveRun and RemoveRunLap clear the cached one.
bool CKorvexChartDoc::UpdateGridCache() {
    const CPlotEntry* e = gridEntry();
    if (e == nullptr) {
        m_GridRun = nullptr;
        m_GridChannel = -1;
        return false;
    }
    if (e->m_pRt == m_GridRun && e->m_YChannel == m_GridChannel && e->m_TimeSection == m_GridLap)
        return false;
    m_GridRun = e->m_pRt;
    m_GridChannel = e->m_YChannel;
    m_GridLap = e->m_TimeSection;
    m_GridShift = e->m_TimeShift;
    return true;
}

void CKorvexChartDoc::ChartAutoOn(CKorvexItemsDoc& run) {
    // Stays true until an entry has really been added: if the first listed channel is already
    // charted, the second still opens the new grid and the third joins it.
    bool first = true;
    for (const CKorvexItemsDoc::AutoOn& on : run.AutoOnChannels()) {
        if (find(run, on.channel) >= 0)
            continue;
        const std::uint32_t colour = on.colour == CKorvexItemsDoc::kNextChartColour ? m_Colours.NextColour() : on.colour;
        // Stops at the first refusal. In alternate X mode the missing axis belongs to the run, so
        // going on would show the same warning for every further channel.
        if (!insert(run, on.channel, colour, first))
            return;
        first = false;
    }
}

// False can mean two things: the entry was removed, or insert refused the channel.
bool CKorvexChartDoc::ToggleChannel(CKorvexItemsDoc& run, int channel, int lap) {
    const int at = find(run, channel, lap);
    if (at >= 0) {
        m_Plot.RemoveY_At(at);
        return false;
    }
    // A run's (or a lap's) entries share one grid.
    bool newGrid = true;
    for (int i = 0; i < m_Plot.GetSize(); ++i)
        if (m_Plot.Entry(i).m_pRt == &run && m_Plot.Entry(i).m_TimeSection == lap)
            newGrid = false;
    return insert(run, channel, m_Colours.NextColour(), newGrid, lap);
}

bool CKorvexChartDoc::ChartChannelByName(CKorvexItemsDoc& run, const std::string& name, std::uint32_t colour) {
    const int channel = run.Channel_ID(name.c_str());
    if (channel < 0 || find(run, channel) >= 0)
        return false;
    // Unlike in ToggleChannel, an entry of the run over any lap is enough to keep this channel
    // from opening a new grid.
    bool newGrid = true;
    for (int i = 0; i < m_Plot.GetSize(); ++i)
        if (m_Plot.Entry(i).m_pRt == &run)
            newGrid = false;
    return insert(run, channel, colour, newGrid);
}

void CKorvexChartDoc::ChangeGrid(bool second) {
    const int mark = second ? CRtMultiRtPlot::kRightAxisEntry : CRtMultiRtPlot::kXMaster;
    const int n = m_Plot.GetSize();
    // Besides having nothing to mark, an empty chart would make the modulo below divide by zero.
    if (n == 0)
        return;
    // With three entries and the mark on entry 2, (2 + 1) % 3 moves it to entry 0. With no mark
    // found this stays 0, so entry 1 receives it. A single entry gets its own mark back.
    int marked = 0;
    for (int i = 0; i < n; ++i)
        if (m_Plot.Y_Flags(i) & mark) {
            marked = i;
            m_Plot.Y_Flags(i) &= ~mark;
            break;
        }
    // Moving a mark edits no entry: the plot stays drawable.
    m_Plot.Y_Flags((marked + 1) % n) |= mark;
}

void CKorvexChartDoc::SetGrid(const CKorvexItemsDoc& run, int channel) {
    for (int i = 0; i < m_Plot.GetSize(); ++i) {
        // Clearing and marking fit in one pass because each step touches just its own entry. The
        // second-grid mark is left alone.
        m_Plot.Y_Flags(i) &= ~CRtMultiRtPlot::kXMaster;
        if (m_Plot.Entry(i).m_pRt == &run && m_Plot.Entry(i).m_YChannel == channel)
            m_Plot.Y_Flags(i) |= CRtMultiRtPlot::kXMaster;
    }
}

int CKorvexChartDoc::ClearGraphs(const CKorvexItemsDoc* current, int lap, std::int64_t nowMs) {
    // After a clear at 1000, one at 1399 empties the chart and one at 1400 does not. m_bCleared
    // keeps the initial time 0 from passing for a clear. The clock must not run backwards: a
    // smaller nowMs also counts as close.
    const bool everything = current == nullptr || (m_bCleared && nowMs - m_LastClearMs < kDoubleClearMs);
    int removed = 0;
    for (int i = 0; i < m_Plot.GetSize();) {
        const CPlotEntry& e = m_Plot.Entry(i);
        if (everything || (e.m_pRt == current && e.m_TimeSection == lap)) {
            // Later entries move down into the freed index, so i stays put here. The reference e
            // must not be used after the removal.
            m_Plot.RemoveY_At(i);
            ++removed;
        } else {
            ++i;
        }
    }
    m_Colours.ResetNext();
    m_LastClearMs = nowMs;
    m_bCleared = true;
    return removed;
}

void CKorvexChartDoc::SetAlternateX(bool on) {
    // Set before anything else because ModeUserScale below picks the scale by this flag.
    m_bAlternateX = on;
    for (int i = 0; i < m_Plot.GetSize(); ++i) {
        CPlotEntry& e = m_Plot.Entry(i);
        CRtIo* y = e.Y();
        if (e.m_pRt == nullptr || y == nullptr)
            continue;
        const int x = on ? e.m_pRt->m_AltAxisChannel : e.m_pRt->Channel_ID(y->Channel_Timer().c_str());
        if (x >= 0 && x < e.m_pRt->Total_Channels())
            m_Plot.Change_X_Channel(i, x);
    }
    m_Plot.ReCompile();
    m_AvgStart = m_AvgEnd = 0.0;
    double start = 0.0, end = 0.0;
    ModeUserScale(start, end);
    m_Plot.Set_X_Scale(start, end, 1);
    RememberXRange();
}

void CKorvexChartDoc::ChangeLap(const CKorvexItemsDoc& run, int oldLap, int newLap) {
    for (int i = 0; i < m_Plot.GetSize(); ++i) {
        CPlotEntry& e = m_Plot.Entry(i);
        if (e.m_pRt != &run || e.m_TimeSection != oldLap)
            continue;
        e.m_TimeSection = newLap;
        // The shift was computed for the old lap when the entry was made, so it has to change
        // together with the lap number.
        m_Plot.Set_TimeShift(i, run.LapStart(newLap));
    }
}

CKorvexItemsDoc* CKorvexChartDoc::GridRun() {
    if (m_Plot.GetSize() == 0)
        return nullptr;
    return static_cast<CKorvexItemsDoc*>(m_Plot.Entry(m_Plot.GetFirstGrid_Inx()).m_pRt);
}

bool CKorvexChartDoc::NudgeGrid(bool up) {
    CKorvexItemsDoc* run = GridRun();
    if (run == nullptr)
        return false;
    const int grid = m_Plot.GetFirstGrid_Inx();
    // A Y scale from 0 to 200 gives a shift of 0.5 up or -0.5 down. The grid entry is asked of the
    // plot itself, not taken from m_GridEntry, so no drawing is needed first.
    const double range = m_Plot.Y_Scale_End(grid) - m_Plot.Y_Scale_Start(grid);
    const int channel = m_Plot.Entry(grid).m_YChannel;
    // A result of 0 means the channel did not take the shift; the run is then not flagged as
    // modified.
    if (run->Channel_ShiftScaling(channel, range * (up ? kNudgeStep : -kNudgeStep)) == 0)
        return false;
    run->SetModifiedFlag();
    return true;
}

bool CKorvexChartDoc::ResetGridScaling() {
    CKorvexItemsDoc* run = GridRun();
    if (run == nullptr)
        return false;
    run->Channel_ParmsReset(m_Plot.Entry(m_Plot.GetFirstGrid_Inx()).m_YChannel);
    run->SetModifiedFlag();
    return true;
}

bool CKorvexChartDoc::IsCharted(const CKorvexItemsDoc& run, int channel, int lap) const {
    return find(run, channel, lap) >= 0;
}

std::uint32_t CKorvexChartDoc::ChannelColour(const CKorvexItemsDoc& run, int channel, int lap) const {
    const int at = find(run, channel, lap);
    // Black is also 0, so IsCharted is needed to tell a black entry from an uncharted channel.
    return at < 0 ? 0 : const_cast<CRtMultiRtPlot&>(m_Plot).Entry(at).m_Color;
}

void CKorvexChartDoc::StartLive(CKorvexItemsDoc* run) {
    m_pLiveRun = run;
    // Restarting the count gives a new live run its first look at the newest data on the eleventh
    // tick.
    m_LiveTicks = 0;
}

bool CKorvexChartDoc::FollowRange(double latest, double& start, double& end) {
    const double width = end - start;
    const double third = width / 3.0;
    // For a range of 0 to 60, a third is 20 and the limit is 50. Data at 51 moves the range to 11
    // to 71: the width stays 60 and 51 lies 40 from the start. The negated comparison also leaves
    // the range alone for a NaN.
    if (!(latest > end - third / 2.0))
        return false;
    start = latest - width + third;
    end = latest + third;
    return true;
}

std::unique_lock<std::recursive_mutex> CKorvexChartDoc::LockLiveRun() {
    // The empty lock owns no mutex, so callers can hold the result either way. They must keep it
    // alive for as long as they read samples.
    if (m_pLiveRun == nullptr)
        return {};
    return std::unique_lock<std::recursive_mutex>(m_pLiveRun->Lock());
}

bool CKorvexChartDoc::LiveTick() {
    if (m_Plot.GetSize() == 0)
        return false;
    // Held until the method returns, and released by unwinding if Check_DACK_Stop throws. The page
    // refresh in RememberXRange therefore runs under it too.
    const std::unique_lock<std::recursive_mutex> sampling = LockLiveRun();
    for (int i = 0; i < m_Plot.GetSize(); ++i)
        if (CRt* run = m_Plot.Entry(i).m_pRt)
            run->Check_DACK_Stop();
    if (++m_LiveTicks <= kFollowTicks)
        return false;
    m_LiveTicks = 0;
    // m_TimeEnd must be brought up to date with the new samples before FollowRange compares it.
    m_Plot.CalculateGlobalTimeLimits();
    double start = m_Plot.X_Scale_Start();
    double end = m_Plot.X_Scale_End();
    if (!FollowRange(m_Plot.m_TimeEnd, start, end))
        return false;
    m_Plot.Set_X_Scale(start, end, 1);
    RememberXRange();
    return true;
}

int CKorvexChartDoc::MoveCursor(int px) {
    double t = 0.0;
    const int pixel = m_Plot.SetCarret_Limit(px, t);
    // On an empty chart the pixel is negative and the former cursor time is kept.
    if (pixel >= 0)
        m_CursorTime = t;
    return pixel;
}

int CKorvexChartDoc::CursorPixel() { return m_Plot.SetCarret(m_CursorTime); }

CPlotEntry* CKorvexChartDoc::gridEntry() {
    // The index dates from the last drawing and entries may have been removed since, so it is
    // checked against the present size.
    if (m_GridEntry < 0 || m_GridEntry >= m_Plot.GetSize())
        return nullptr;
    return &m_Plot.Entry(m_GridEntry);
}

std::string CKorvexChartDoc::CursorTimeText() const {
    std::string text;
    if (CRt::m_iTimeMode <= 0) {
        char buffer[64];
        // Three decimals in a field of at least nine characters: 12.5 becomes "12.500" with three
        // spaces before it.
        std::snprintf(buffer, sizeof buffer, "%9.3lf", m_CursorTime);
        text = buffer;
    } else {
        CRt::Time_SpFormat(m_CursorTime, text);
    }
    return text;
}

std::string CKorvexChartDoc::GridNameText() {
    const CPlotEntry* e = gridEntry();
    return e == nullptr ? std::string("BLANK") : e->m_sYName;
}

std::string CKorvexChartDoc::GridChannelName() {
    const CPlotEntry* e = gridEntry();
    return e == nullptr ? std::string() : e->m_sYName;
}

std::uint32_t CKorvexChartDoc::GridColour() {
    const CPlotEntry* e = gridEntry();
    // With no grid entry the colour is red, as the low byte holds the red part.
    return e == nullptr ? 0x0000FF : e->m_Color;
}

std::string CKorvexChartDoc::GridValueText() {
    CPlotEntry* e = gridEntry();
    std::string text = "0.00";
    if (e != nullptr && e->m_pRt != nullptr && e->m_YChannel >= 0)
        e->m_pRt->Channel_Format_Out(e->m_YChannel, m_CursorTime, text);
    return text;
}

std::string CKorvexChartDoc::windowText(void (CRt::*format)(int, double, double, std::string&)) {
    CPlotEntry* e = gridEntry();
    std::string text = "###";
    if (e == nullptr || e->m_pRt == nullptr || e->m_YChannel < 0 || m_AvgStart == m_AvgEnd)
        return text;
    // The averaging window is in chart time and the run counts from its own start: for a lap
    // starting at 30, a window of 2 to 5 is evaluated over 32 to 35.
    const double s = e->m_TimeShift;
    (e->m_pRt->*format)(e->m_YChannel, s + m_AvgStart, s + m_AvgEnd, text);
    return text;
}

std::string CKorvexChartDoc::AverageText() { return windowText(&CRt::Channel_AvgFormat_Out); }
std::string CKorvexChartDoc::MinimumText() { return windowText(&CRt::Channel_MinFormat_Out); }
std::string CKorvexChartDoc::MaximumText() { return windowText(&CRt::Channel_MaxFormat_Out); }

void CKorvexChartDoc::RemoveRun(const CKorvexItemsDoc& run) {
    // Going backwards, a removal shifts just the entries already looked at.
    for (int i = m_Plot.GetSize() - 1; i >= 0; --i)
        if (m_Plot.Entry(i).m_pRt == &run)
            m_Plot.RemoveY_At(i);
    // Reset even when the grid belonged to another run, since removals may have changed that
    // entry's index.
    m_GridEntry = -1;
    // Without this a run later created at the same address could be taken for the cached one.
    if (m_GridRun == &run) {
        m_GridRun = nullptr;
        m_GridChannel = -1;
    }
    if (m_pLiveRun == &run)
        m_pLiveRun = nullptr;
}

int CKorvexChartDoc::RemoveRunLap(const CKorvexItemsDoc& run, int lap) {
    int removed = 0;
    for (int i = m_Plot.GetSize() - 1; i >= 0; --i)
        if (m_Plot.Entry(i).m_pRt == &run && m_Plot.Entry(i).m_TimeSection == lap) {
            m_Plot.RemoveY_At(i);
            ++removed;
        }
    // With nothing removed the indexes still hold, so the grid entry and the cache stay valid.
    if (removed == 0)
        return 0;
    // The grid found by the last drawing may have been one of them.
    m_GridEntry = -1;
    if (m_GridRun == &run && m_GridLap == lap) {
        m_GridRun = nullptr;
        m_GridChannel = -1;
    }
    return removed;
}

void CKorvexChartDoc::SetColours(std::uint32_t foreground, std::uint32_t background, std::uint32_t average) {
    m_Foreground = foreground;
    m_Background = background;
    m_AvgColour = average;
    CRtMultiRtPlot::ResetColors(foreground);
}

int CKorvexChartDoc::Draw(VykPlatform::DrawSurface& dc, const VykPlatform::DrawRect& rect) {
    // Comes first because it paints over the whole rectangle. Draw takes no lock itself: with a
    // live run the caller has to hold the one from LockLiveRun.
    dc.FillRect(rect, m_Background);
    dc.SetTextColour(m_Foreground);
    m_Plot.SetLegendState(&dc, 0);
    const int grid = m_Plot.DrawGrid(&dc, rect);
    m_GridEntry = grid;
    if (grid >= 0) {
        m_Plot.SeqInitChart();
        m_Plot.SeqContChart(&dc);
    } else {
        m_CursorTime = 0.0;
        m_AvgStart = 0.0;
        m_AvgEnd = 0.0;
    }
    return grid;
}
