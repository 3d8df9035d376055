#pragma once
// The chart document: the strip chart of the main window's middle pane. Each plot entry draws
// one channel of one open run; the entries of a run share one grid.
//
// [x] charting a run's "_AutoOn" channels in their colours when it opens
// [x] switching one channel on (next chart colour) and off, as the channel buttons do
// [x] forgetting every entry of a run that closes
// [x] drawing: grid, axes and legend, then the curves, on any drawing surface
// [ ] cursors, zoom and the averaging window; the settings of the "Settings" section

#include "chart/rundoc/rt_multi_plot.h"
#include "chart/viewer/chart_colors.h"

#include <cstdint>

class CKorvexRunDoc;

class CKorvexChartDoc {
public:
    CKorvexChartDoc();

    // Entries for the run's "_AutoOn" channels, appended as one new grid; the X scale is fitted
    // to the data.
    void ChartAutoOn(CKorvexRunDoc& run);
    // Adds the channel (with the next colour of the colour list) or removes it when charted;
    // true when it is charted afterwards.
    bool ToggleChannel(CKorvexRunDoc& run, int channel);
    bool IsCharted(const CKorvexRunDoc& run, int channel) const;
    // The colour of the channel's entry; 0 when it is not charted.
    std::uint32_t ChannelColour(const CKorvexRunDoc& run, int channel) const;
    void RemoveRun(const CKorvexRunDoc& run);

    // Draws the chart into rect; the index of the grid entry, or -1 for an empty chart.
    int Draw(VykPlatform::DrawSurface& dc, const VykPlatform::DrawRect& rect);

    CRtMultiRtPlot& Plot() { return m_Plot; }
    KorvexChart::ChartColorList& Colours() { return m_Colours; }
    std::uint32_t Foreground() const { return m_Foreground; }
    std::uint32_t Background() const { return m_Background; }

private:
    int find(const CKorvexRunDoc& run, int channel) const;
    void insert(CKorvexRunDoc& run, int channel, std::uint32_t colour, bool newGrid);

    CRtMultiRtPlot m_Plot;
    KorvexChart::ChartColorList m_Colours;
    std::uint32_t m_Foreground = 0x000000;
    std::uint32_t m_Background = 0xFFFFFF;
};
