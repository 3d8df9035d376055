#pragma once
// CPlot, the axis record of one plot: a plot rectangle, an X axis, a left Y axis and an optional
// right Y axis, each linear or logarithmic. It draws the grid (frame, grid lines, tick labels,
// titles) on a drawing surface, converts between values and pixels, and places data points as
// a polyline or as symbols. Pixels from reals are truncated toward zero; y grows downwards.
//
// Pens and fonts are shared descriptions (CPlotPen, CPlotFont) the record points at; the
// module's shared ones change colour through CPlot::ResetSharedColours.

#include "platform/mfc/draw_surface.h"

#include <string>

struct CPlotPen {
    unsigned colour = 0;  // 0x00BBGGRR
    int width = 1;        // pixels
    int style = VykPlatform::DrawSurface::kSolid;
};

struct CPlotFont {
    int height = 16;      // pixels
    int escapement = 0;   // tenths of a degree; 900 runs upwards
};

// Tick values are k x 10^exponent for k = first, first + step, ... up to last. May widen lo and
// hi (a range below 1e-200). Returns 0, 22 (lo > hi) or 34 (a limit beyond half the largest
// double).
int ChooseTicks(double& lo, double& hi, int& first, int& last, int& exponent, int& step);
int NormalizeMantissa(double& m);
double PowerOf10(int n);
// Removes a '+' and leading zeros after an exponent letter: 1e+006 reads 1e6.
void TrimExponent(std::string& s);

class CPlot {
public:
    static constexpr int kTicks = 20;
    static constexpr int kStyles = 7;

    CPlot();

    // Module-wide pens and fonts, and their colour.
    static CPlotPen& SharedSolidPen();
    static CPlotPen& SharedDotPen();
    static CPlotPen& SharedFramePen();
    static CPlotFont& SharedFont();
    static CPlotFont& SharedVerticalFont();
    static void ResetSharedColours(unsigned colour);

    void Copy(const CPlot& other);
    void SetStyle(CPlotPen* pen, int style, int symbolSize);
    int GetStyle() const { return m_Style; }
    int DrawGrid(VykPlatform::DrawSurface* dc, int left, int top, int right, int bottom);
    int ShareLayout(const CPlot& owner);
    int ComputeScales();
    void BeginDraw(VykPlatform::DrawSurface* dc);
    void EndDraw();
    void PlotFirst(double x, double y);
    void PlotNext(double x, double y);
    void DrawSymbol(VykPlatform::DrawSurface* dc, int x, int y);
    // n points at x = start + (i + 0.5) / n of the X range, y from rand() across the Y range.
    void TestDraw(VykPlatform::DrawSurface* dc, int n);
    double PixelToX(int px) const;
    int XToPixel(double x) const;
    int IsInsideX(int px) const { return m_Left < px && px < m_Right ? 1 : 0; }
    int ClampX(int px) const;
    int IsInsideXValue(double x) const;
    int CanZoomX(int p1, int p2, double dataMin, double dataMax) const;
    int CanZoomY(int p1, int p2, double dataMin, double dataMax) const;
    void ZoomX(int p1, int p2);
    void ZoomY(int p1, int p2);

    int m_Left = 0;
    int m_Top = 0;
    int m_Right = -1;
    int m_Bottom = -1;
    int m_XDigits = 7;
    int m_YDigits = 7;
    CPlotPen* m_pFramePen;
    CPlotPen* m_pGridPen;
    CPlotPen* m_pZeroPen;
    CPlotPen* m_pSparePen;
    CPlotPen* m_pDataPen;
    int m_SymbolSize = 3;
    std::string m_sTitle;
    std::string m_sXTitle;
    std::string m_sYTitle;
    std::string m_sRTitle;
    CPlotFont* m_pTitleFont;
    CPlotFont* m_pXTitleFont;
    CPlotFont* m_pRTitleFont;
    CPlotFont* m_pYTitleFont;
    CPlotFont* m_pXTickFont;
    CPlotFont* m_pYTickFont;
    int m_XLog = 0;
    int m_YLog = 0;
    int m_RLog = 0;
    double m_XStart = -1.0;
    double m_XEnd = 1.0;
    double m_YStart = -1.0;
    double m_YEnd = 1.0;
    double m_RStart = 1.0;
    double m_REnd = -1.0;
    double m_XScale = 1.0;
    double m_YScale = 1.0;
    double m_RScale = 1.0;
    double m_XOffset = 0.0;
    double m_YOffset = 0.0;
    double m_ROffset = 0.0;
    double m_LastX = 0.0;
    double m_LastY = 0.0;
    int m_YTicks[kTicks] = {-1};
    int m_XTicks[kTicks] = {-1};
    VykPlatform::DrawSurface* m_pDC = nullptr;
    int m_Drawing = 0;

private:
    void selectPen(const CPlotPen* pen);
    void selectFont(const CPlotFont* font);
    int lineHeight(const CPlotFont* font);
    int avgCharWidth(const CPlotFont* font);
    void symbolAt(int x, int y, bool legend);
    int m_Style = 0;  // the symbol routine: 0 line, 1 plus, 2 cross, 3 star, 4 square, 5 triangle, 6 diamond
};
