#pragma once
// The chart document: the strip chart of the main window's middle pane. Each plot entry draws
// one channel of one open run; the entries of a run share one grid.
//
// [x] charting a run's "_AutoOn" channels in their colours when it opens
// [x] switching one channel on (next chart colour) and off, as the channel buttons do, over the
//     whole run or over one lap (the entry's time section, shifted to the lap's start)
// [x] forgetting every entry of a run that closes, or of one of its laps
// [x] drawing: grid, axes and legend, then the curves, on any drawing surface
// [x] the cursor (time and pixel column), the averaging window and the texts of the view's
//     fields: cursor time, grid channel name and value, average, minimum and maximum
// [x] live charting of one acquiring run: every eleventh tick the X range follows the newest
//     data so that it stays at two thirds of the width
// [x] Change Grid Legend moves the grid mark (or the second-grid mark) to the next entry; the
//     grid can also be put on one channel of a run (all its laps)
// [x] Clear All Graphs clears the current run's entries of its current lap, or every entry when
//     two clears come within 400 ms, and restarts the colour sequence
// [x] double grid: the second grid on the right axis of each grid
// [x] Nudge Up/Down shift the grid channel's scaling by 0.0025 of its Y range, Nudge Reset
//     restores its definition from before the shifts
// [x] alternate X mode: entries drawn against their run's alternate-axis (distance) channel;
//     a run without one cannot be charted in that mode (a warning, nothing added)
// [x] the last X range: every command that sets the X scale remembers it; the first entry of an
//     empty chart, a recompile and a reset put it back (or, before there is one, the user scale
//     of the axis mode); the log pages' "$ChartTimeMin"/"$ChartTimeMax" fields follow it
// [x] a run compiled again (a page value its channels use changed) recompiles the entries and
//     has the views redrawn
// [x] the grid cache: the log pages' "$GridChannel" fields follow a change of the grid channel
// [ ] the settings of the "Settings" section beyond the colours and the double grid

#include "chart/rundoc/rt_multi_plot.h"
#include "chart/viewer/chart_colors.h"
#include "platform/mfc/message_host.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CKorvexItemsDoc;

class CKorvexChartDoc {
public:
    CKorvexChartDoc();

    // Entries for the run's "_AutoOn" channels, appended as one new grid; the X scale is fitted
    // to the data.
    void ChartAutoOn(CKorvexItemsDoc& run);
    // Adds the channel (with the next colour of the colour list) or removes it when charted;
    // true when it is charted afterwards. A lap (from 0) charts the channel over that lap, its
    // times counted from the lap's start; -1 the whole run.
    bool ToggleChannel(CKorvexItemsDoc& run, int channel, int lap = -1);
    bool IsCharted(const CKorvexItemsDoc& run, int channel, int lap = -1) const;
    // The colour of the channel's entry; 0 when it is not charted.
    std::uint32_t ChannelColour(const CKorvexItemsDoc& run, int channel, int lap = -1) const;
    void RemoveRun(const CKorvexItemsDoc& run);
    // The run's entries over one lap (-1: the whole run's entries) leave the chart, as when a
    // lap's tab closes; the number removed.
    int RemoveRunLap(const CKorvexItemsDoc& run, int lap);
    // Charts the run's channel of that name in the colour (nothing when the run has no such
    // channel or it is charted already); true when it was added.
    bool ChartChannelByName(CKorvexItemsDoc& run, const std::string& name, std::uint32_t colour);

    // ---- chart commands ----
    static constexpr std::int64_t kDoubleClearMs = 400;  // two clears this close clear everything
    // Moves the grid mark (second: the second-grid mark) from the first marked entry (entry 0
    // when none is marked) to the next, wrapping to entry 0 after the last.
    void ChangeGrid(bool second = false);
    // The grid goes to the run's channel: every grid mark is cleared, then every entry of that
    // run and channel (whatever its lap) is marked; none marked when it is not charted.
    void SetGrid(const CKorvexItemsDoc& run, int channel);
    // Clears the entries of `current` over lap `lap` (-1: the whole run), or every entry when
    // `current` is null or the last clear was less than kDoubleClearMs before `nowMs`; the colour
    // sequence starts again. The number of entries removed.
    int ClearGraphs(const CKorvexItemsDoc* current, int lap, std::int64_t nowMs);
    static constexpr double kNudgeStep = 0.0025;  // of the grid entry's Y range
    // The run whose channel carries the grid (first grid-marked entry, else entry 0); null for
    // an empty chart.
    CKorvexItemsDoc* GridRun();
    // Nudge Up (up) or Down: the grid channel's scaling shifted by kNudgeStep of the entry's Y
    // range; true when the channel took the shift (its run is then modified).
    bool NudgeGrid(bool up);
    // Nudge Reset: the grid channel's definition from before its shifts; false for an empty chart.
    bool ResetGridScaling();
    // Alternate X mode: every entry's X channel becomes its run's alternate-axis channel (on)
    // or its Y channel's timer (off); an entry without the channel it needs keeps its X. The
    // averaging window is reset and the X scale set to the mode's user scale with full
    // rescaling, which is remembered.
    bool AlternateX() const { return m_bAlternateX; }
    void SetAlternateX(bool on);
    // A lap tab showing another lap: the run's entries over oldLap move to newLap, their times
    // counted from the new lap's start.
    void ChangeLap(const CKorvexItemsDoc& run, int oldLap, int newLap);
    // After a run's channels or times changed: the averaging window is reset, every entry finds
    // its channels again by name (entries whose channel is gone are dropped) and its time shift
    // at its lap's start again; then every entry is scaled to its data and the last X range put
    // back.
    void Recompile();
    // A run's channels were compiled again (a page value they use changed, a channel was
    // edited): Recompile, an error shown in an "RT Error" box over messages; then the views are
    // told.
    void RunRecompiled(VykPlatform::MessageHost& messages);
    // Told after the chart changed on its own account; the program redraws (none: nothing).
    void SetViewUpdate(std::function<void()> update) { m_ViewUpdate = std::move(update); }
    // After the run's time base moved: cursor and averaging window at 0, the X axis on the user
    // scale of the axis mode (remembered), every entry scaled to its data.
    void ResetScale();

    // ---- the X range ----
    // The user scales ("UserWindowSeconds_Begin"/"_End" and "UserWindowAlt_Begin"/"_End").
    void SetUserScale(double start, double end) {
        m_UserStart = start;
        m_UserEnd = end;
    }
    void SetAltUserScale(double start, double end) {
        m_AltStart = start;
        m_AltEnd = end;
    }
    double UserStart() const { return m_UserStart; }
    double UserEnd() const { return m_UserEnd; }
    double AltUserStart() const { return m_AltStart; }
    double AltUserEnd() const { return m_AltEnd; }
    // The user scale of the current axis mode.
    void ModeUserScale(double& start, double& end) const;
    // Remembers the plot's X scale (0 .. 50 for an empty chart) as the last X range and refreshes
    // the log pages' fields that show it.
    void RememberXRange();
    // The last X range back on the plot (with full rescaling), or, while none is remembered
    // (start equal to end), the user scale of the axis mode; then remembered.
    void RestoreXRange();
    double LastXStart() const { return m_LastXStart; }
    double LastXEnd() const { return m_LastXEnd; }
    // Refreshes the log pages' fields bound to a key ("$ChartTimeMin", "$GridChannel", ...) in
    // the document the log-page pane shows; the program installs it (none: nothing happens).
    void SetPageRefresh(std::function<void(const char* key)> refresh) { m_PageRefresh = std::move(refresh); }
    void RefreshPages(const char* key) {
        if (m_PageRefresh)
            m_PageRefresh(key);
    }
    // After a drawing: true when the grid entry is another run, channel or lap than the one
    // cached (the cache then takes it; an empty chart empties it).
    bool UpdateGridCache();
    bool DoubleGrid() const { return m_Plot.m_RightAxis != 0; }
    void SetDoubleGrid(bool on) { m_Plot.m_RightAxis = on ? 1 : 0; }

    // Draws the chart into rect; the index of the grid entry, or -1 for an empty chart.
    int Draw(VykPlatform::DrawSurface& dc, const VykPlatform::DrawRect& rect);

    // The cursor at pixel column px, clamped to the grid entry's area; its pixel, -1 for an
    // empty chart. Sets the cursor time.
    int MoveCursor(int px);
    // The cursor's pixel for the cursor time after a drawing, -1 when it lies outside.
    int CursorPixel();
    double CursorTime() const { return m_CursorTime; }
    void SetCursorTime(double t) { m_CursorTime = t; }
    // The averaging window's start or end at the cursor time.
    void SetAverageStart() { m_AvgStart = m_CursorTime; }
    void SetAverageEnd() { m_AvgEnd = m_CursorTime; }
    double AverageStart() const { return m_AvgStart; }
    double AverageEnd() const { return m_AvgEnd; }

    // The entry that carries the grid after the last drawing, -1 for none.
    int GridEntry() const { return m_GridEntry; }
    // The field texts: "%9.3lf" of the cursor time (the date form in the day-count time mode);
    // the grid entry's name, its value at the cursor, and its average, minimum and maximum over
    // the averaging window ("###" with no window).
    std::string CursorTimeText() const;
    std::string GridNameText();
    // The name of the channel that carries the grid; empty when there is none.
    std::string GridChannelName();
    std::uint32_t GridColour();
    std::string GridValueText();
    std::string AverageText();
    std::string MinimumText();
    std::string MaximumText();

    // ---- live charting ----
    static constexpr int kFollowTicks = 10;  // ticks between two looks at the newest data
    // The run whose acquisition is charted live (null: none); not owned.
    void StartLive(CKorvexItemsDoc* run);
    void StopLive() { m_pLiveRun = nullptr; }
    CKorvexItemsDoc* LiveRun() const { return m_pLiveRun; }
    // One refresh of the live chart with entries: a pending acquisition error of a charted run
    // is raised (CRtIoError), as drawing its new samples would; every eleventh tick the X range
    // follows the newest data (remembered). True when the X range moved.
    bool LiveTick();
    // The live run's timer thread pushes samples while drawing reads them: drawing holds this
    // lock (none while nothing is live).
    std::unique_lock<std::recursive_mutex> LockLiveRun();
    // The X range (start, end) that keeps data up to `latest` at two thirds of the width: moved
    // (true) once the data passes the last sixth before the end, else left alone.
    static bool FollowRange(double latest, double& start, double& end);

    CRtMultiRtPlot& Plot() { return m_Plot; }
    KorvexChart::ChartColorList& Colours() { return m_Colours; }
    std::uint32_t Foreground() const { return m_Foreground; }
    std::uint32_t Background() const { return m_Background; }
    std::uint32_t AverageColour() const { return m_AvgColour; }
    // The chart's text and grid colour, its background and the averaging cursors' colour
    // (0x00BBGGRR); the plots' shared colours follow the foreground.
    void SetColours(std::uint32_t foreground, std::uint32_t background, std::uint32_t average);

private:
    int find(const CKorvexItemsDoc& run, int channel, int lap = -1) const;
    // False (with the warning) when the run has no X channel for the axis mode.
    bool insert(CKorvexItemsDoc& run, int channel, std::uint32_t colour, bool newGrid, int lap = -1);

    CPlotEntry* gridEntry();
    std::string windowText(void (CRt::*format)(int, double, double, std::string&));

    CRtMultiRtPlot m_Plot;
    double m_CursorTime = 0.0;
    double m_AvgStart = 0.0;
    double m_AvgEnd = 0.0;
    int m_GridEntry = -1;
    KorvexChart::ChartColorList m_Colours;
    CKorvexItemsDoc* m_pLiveRun = nullptr;
    int m_LiveTicks = 0;
    std::uint32_t m_Foreground = 0x000000;
    std::uint32_t m_Background = 0xFFFFFF;
    std::uint32_t m_AvgColour = 0x000000;
    double m_UserStart = -0.5;
    double m_UserEnd = 10.0;
    double m_AltStart = -200.0;
    double m_AltEnd = 1500.0;
    double m_LastXStart = 0.0;
    double m_LastXEnd = 0.0;
    std::function<void(const char*)> m_PageRefresh;
    std::function<void()> m_ViewUpdate;
    // The grid entry of the last drawing: run, Y channel, lap (run null and channel -1: none).
    const CRt* m_GridRun = nullptr;
    int m_GridChannel = -1;
    int m_GridLap = -1;
    double m_GridShift = 0.0;
    std::int64_t m_LastClearMs = 0;
    bool m_bCleared = false;  // m_LastClearMs holds a clear
    bool m_bAlternateX = false;
};
