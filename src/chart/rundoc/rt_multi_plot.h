#pragma once
// CRtMultiRtPlot, the chart model: an ordered list of plot entries, each one Y channel against
// one X channel (normally a timer, so X is time) of a run document. Consecutive entries form
// grids stacked top to bottom; the entries of a grid share its frame and X axis and keep their
// own Y range, pen, style and legend line. It computes limits and scales, lays out the grids
// and the legend, and draws the data through each entry's CPlot (time-indexed or sequential).
//
// Entry flags: 0x01 Y autoscaled, 0x02 starts a grid, 0x08 Y logarithmic, 0x10 X master (grid
// owner with the caret), 0x20 the entry's range is shown on the right axis.

#include "chart/rundoc/plot.h"
#include "chart/rundoc/rt_io.h"
#include "chart/rundoc/rt_io_timer.h"

#include <memory>
#include <vector>

class CRt;

struct CPlotEntry {
    std::string m_sXName;
    std::string m_sYName;
    int m_Flags = 0;
    double m_TimeStart = 0.0;
    double m_TimeEnd = 0.0;
    double m_YForceStart = 0.0;
    double m_YForceEnd = 0.0;
    double m_XMin = 0.0;
    double m_XMax = 0.0;
    double m_YMin = 0.0;
    double m_YMax = 0.0;
    CPlotPen m_Pen;
    unsigned m_Color = 0;
    CPlot m_Plot;
    CRt* m_pRt = nullptr;
    int m_XChannel = -1;
    int m_YChannel = -1;
    int m_TimeSection = -1;
    double m_TimeShift = 0.0;
    double m_XShift = 0.0;
    CRtIoTime m_Ticks;
    CRtSeqTime m_Seq;
    CPlotEntry();
    CRtIo* X() const;
    CRtIo* Y() const;
};

class CRtMultiRtPlot {
public:
    enum : int { kAutoscaled = 0x01, kNewChart = 0x02, kLog = 0x08, kXMaster = 0x10, kRightAxisEntry = 0x20 };
    enum : int { kXAutoscaled = 0x1, kXLog = 0x8 };

    CRtMultiRtPlot() = default;
    CRtMultiRtPlot(const CRtMultiRtPlot&) = delete;
    CRtMultiRtPlot& operator=(const CRtMultiRtPlot&) = delete;

    int GetSize() const { return static_cast<int>(m_Items.size()); }
    CPlot* GetPlot(int i) { return &m_Items[static_cast<std::size_t>(i)]->m_Plot; }
    CPlot* GetFirstPlot() { return GetPlot(0); }
    CPlotEntry& Entry(int i) { return *m_Items[static_cast<std::size_t>(i)]; }
    void RemoveAll();
    void InsertY_At(int i);
    void RemoveY_At(int i);
    void ReCompile();
    int TotalChannels() const;
    int TotalGrids();
    int FindCorrespondingGrid(int i) const;
    int GetFirstGrid_Inx() const;

    void Set_X_Parms(int flags, double xStart, double xEnd, double forceStart, double forceEnd);
    void Set_Y_Parms(int i, CRt* rt, int xChannel, int yChannel, int flags, double yStart, double yEnd,
                     double yForceStart, double yForceEnd, int lineWidth, unsigned color, int style, int symbolSize,
                     int timeSection, double timeShift);
    void InsertNew(int i, CRt* rt, int xChannel, int yChannel, int flags, int lineWidth, unsigned color, int style,
                   int symbolSize, int timeSection, double timeShift);
    void InsertNew_Single(int i, CRt* rt, int xChannel, int yChannel, int flags, int lineWidth, unsigned color,
                          int style, int symbolSize, int timeSection, double timeShift);
    void Change_X_Channel(int i, int xChannel);
    void Set_TimeShift(int i, double t);
    void Set_TimeSection(int i, int section) { Entry(i).m_TimeSection = section; }
    int Y_TimeSection(int i) const { return at(i).m_TimeSection; }

    double X_Scale_Start() const { return m_Items.empty() ? 0.0 : m_Items[0]->m_Plot.m_XStart; }
    double X_Scale_End() const { return m_Items.empty() ? 50.0 : m_Items[0]->m_Plot.m_XEnd; }
    const char* Y_Name(int i) const { return m_Items.empty() ? "" : m_Items[static_cast<std::size_t>(i)]->m_sYName.c_str(); }
    int Y_IS_Autoscaled(int i) const { return m_Items.empty() ? 1 : m_Items[static_cast<std::size_t>(i)]->m_Flags & kAutoscaled; }
    int Y_IS_New_Chart(int i) const { return m_Items.empty() ? 1 : m_Items[static_cast<std::size_t>(i)]->m_Flags & kNewChart; }
    int Y_IS_Logaritmic(int i) const { return m_Items.empty() ? 0 : m_Items[static_cast<std::size_t>(i)]->m_Flags & kLog; }
    int& Y_Flags(int i) { return m_Items[static_cast<std::size_t>(i)]->m_Flags; }
    CRt* Y_Base(int i) const { return at(i).m_pRt; }
    int Y_xChannel(int i) const { return at(i).m_XChannel; }
    int Y_yChannel(int i) const { return at(i).m_YChannel; }
    CRtIo* Y_pxChannel(int i) const { return at(i).X(); }
    CRtIo* Y_pyChannel(int i) const { return at(i).Y(); }
    std::string& Y_sName(int i) { return m_Items[static_cast<std::size_t>(i)]->m_sYName; }
    unsigned Y_Color(int i) const { return at(i).m_Color; }
    int Y_Line_Width(int i) const { return at(i).m_Pen.width; }
    unsigned Y_Line_Color(int i) const { return at(i).m_Pen.colour; }
    int Y_Chart_Style(int i) const { return at(i).m_Plot.GetStyle(); }
    int Y_Symbol_Size(int i) const { return at(i).m_Plot.m_SymbolSize; }
    double Y_Scale_Start(int i) const { return at(i).m_Plot.m_YStart; }
    double Y_Scale_End(int i) const { return at(i).m_Plot.m_YEnd; }
    double Y_Force_Scale_Start(int i) const { return at(i).m_YForceStart; }
    double Y_Force_Scale_End(int i) const { return at(i).m_YForceEnd; }
    double Y_TimeShift(int i) const { return at(i).m_TimeShift; }
    double Y_xShift(int i) const { return at(i).m_XShift; }
    int X_IS_Autoscaled() const { return m_XFlags & kXAutoscaled; }
    int X_IS_Logaritmic() const { return m_XFlags & kXLog; }
    double X_Force_Scale_Start() const { return m_XForceStart; }
    double X_Force_Scale_End() const { return m_XForceEnd; }

    void CalculateGlobalTimeLimits();
    void CalculateItemLimits(int i);
    void Scale2Limits();
    void ScaleX2Limits();
    void Scale2PrevGrid(int i, int ref);
    void Set_X_Scale(double start, double end, int full);
    void Set_X_Scale_Verify(double start, double end, int full);
    void X_Verify_Absolute_Min(double width);
    void Y_Verify_Relative_Min(double fraction);
    void Scale2Rect(const VykPlatform::DrawRect& r);

    int DrawGrid(VykPlatform::DrawSurface* dc, const VykPlatform::DrawRect& r);
    void SetLegendState(VykPlatform::DrawSurface* dc, int on);
    // Widest legend text, largest symbol half-size (0 without entries), legend font's line height.
    int MaxLegendSize(VykPlatform::DrawSurface* dc);
    int MaxSymbolSize() const;
    int MaxLegendHeight(VykPlatform::DrawSurface* dc);
    int SetCarret(int px, double& x);
    int SetCarret_Limit(int px, double& x);
    int SetCarret(double x);
    static void ResetColors(unsigned colour) { CPlot::ResetSharedColours(colour); }

    void InitChart();
    void ContChart(VykPlatform::DrawSurface* dc);
    void SeqInitChart();
    void SeqContChart(VykPlatform::DrawSurface* dc);
    // n random points into every non-empty entry's plot.
    void TestDraw(VykPlatform::DrawSurface* dc, int n);

    int m_bValid = 0;
    int m_XFlags = 0;
    double m_XForceStart = 0.0;
    double m_XForceEnd = 0.0;
    double m_TimeStart = -1000.0;
    double m_TimeEnd = 1000.0;
    int m_LegendWidth = 0;
    int m_LegendRow = 0;
    int m_LegendSymbol = 0;
    int m_RightAxis = 0;
    CPlotFont m_HeaderFont{32, 0};

private:
    const CPlotEntry& at(int i) const { return *m_Items[static_cast<std::size_t>(i)]; }
    bool xForced() const { return m_XForceStart < m_XForceEnd; }
    void ForceValid(int i);
    void copySettings(CPlotEntry& to, const CPlotEntry& from);
    std::vector<std::unique_ptr<CPlotEntry>> m_Items;
};
