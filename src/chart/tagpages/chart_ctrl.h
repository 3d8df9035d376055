#pragma once
// CChartCtrl: the curve chart and hit histogram of CHART and HIST_HIT. The control reads no
// data itself: its page's compiler delivers samples through FormOut_InitDraw, FormOut_NextDraw
// and FormOut_EndTimeDraw. All numeric properties are page expressions evaluated at every full
// paint. Charts may be attached to a previous chart and then draw into its window (the head).
// Expression errors met while painting are caught: the panel shows the error text instead of
// the curves, reported once.

#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/paint_surface.h"

#include <climits>
#include <string>

class CTagCompiler;

class CChartCtrl : public Pellam::PageInstrument, public CBoundItem {
public:
    enum Symbol { kNone, kLine, kPlus, kX, kStar, kRectangle, kTriangle, kRomb };
    static constexpr int kLabelWidth = 7;

    CChartCtrl();
    // Compiles the properties that Create compiles; throws CRpnError.
    void Create(CTagCompiler* compiler, const std::string& xname, const std::string& yname,
                const std::string& zname);
    void AttachTo(CChartCtrl* previous);
    // Throws CRpnError 16 for a name not in the symbol table.
    void SetSymbol(const std::string& name);
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    void UpdateCursor(Pellam::PaintSurface& s);
    void UpdateCurves(Pellam::PaintSurface& s);
    void Update(Pellam::PaintSurface& s, int width, int height) override;
    void Refresh(bool reset) override;
    void SetControl(Pellam::PageControl* control) { m_pControl = control; }
    bool IsHead() const { return m_pHead == this; }
    CChartCtrl* Head() const { return m_pHead; }
    const Pellam::Rect& PlotRect() const { return m_Plot; }
    bool Painted() const { return m_Painted; }
    const std::string& ErrorText() const { return m_Error; }

    int m_Mode = 0;
    bool m_FlatEnds = false;
    int m_MarkerHalf = 10;
    std::string m_XSource, m_YSource, m_Y2Source, m_ZSource;
    std::string m_Foreground = "RGB(0,0,0)";
    std::string m_Background = "RGB(255,255,255)";
    std::string m_Grid;
    std::string m_TimeMin = "0";
    std::string m_TimeMax = "10";
    std::string m_XMin = "-10.0";
    std::string m_XMax = "+10.0";
    std::string m_XOffset = "0.0";
    std::string m_XStep;
    std::string m_YMin = "-10.0";
    std::string m_YMax = "+10.0";
    std::string m_Y2Min = "1.0";
    std::string m_Y2Max = "-1.0";
    std::string m_Width = "1";

    // Evaluated at the last paint.
    double m_xmin = 0, m_xmax = 0, m_xstep = 0, m_xoffset = 0, m_ymin = 0, m_ymax = 0, m_y2min = 0, m_y2max = 0;
    std::string m_X, m_Y, m_Y2, m_Z;

private:
    double eval(const std::string& text);
    void prepare();
    int axes(Pellam::PaintSurface& s, unsigned grid, unsigned background, Pellam::Rect& r);
    void drawData(Pellam::PaintSurface& s, double from, double to);
    void drawCurves(Pellam::PaintSurface& s, double from, double to);
    void drawHistogram(Pellam::PaintSurface& s, double from, double to);
    void mapping();
    void symbol(Pellam::PaintSurface& s, int x, int y, unsigned colour, int width);
    void zLabel(Pellam::PaintSurface& s, double z, unsigned fg, unsigned bg);
    void cursor(Pellam::PaintSurface& s);

    CChartCtrl* m_pHead;
    CChartCtrl* m_pNext = nullptr;
    CTagCompiler* m_pCompiler = nullptr;
    Symbol m_Symbol = kLine;
    double m_sx = 0, m_ox = 0, m_sy = 0, m_oy = 0;
    std::string m_CursorX, m_CursorY;
    Pellam::Point m_Marker{INT_MAX, INT_MAX};
    Pellam::Rect m_Plot;
    bool m_Painted = false;
    int m_SymbolHalf = 10;
    Pellam::Point m_Last;
    double m_LastTime = 0;
    Pellam::PageControl* m_pControl = nullptr;
    std::string m_Error;
    bool m_Reported = false;
};
