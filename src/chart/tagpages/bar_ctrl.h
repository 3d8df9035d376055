#pragma once
// CBarCtrl: the bar meter. A vertical scale column with a red zone, ticks and labels, the
// name at the top, an inverting triangular pointer at the value and the value as text. MIN
// above MAX is refused when the page is compiled (BAR tag); should a repaint still meet a
// scale error, the control paints a plain panel.

#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/paint_surface.h"
#include "chart/tagpages/scale.h"

#include <string>

class CTagCompiler;

class CBarCtrl : public Pellam::PageInstrument {
public:
    void SetRange(double min, double max, double red);
    bool SetValue(double v);
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    void Update(Pellam::PaintSurface& s, int width, int height) override;

    double m_Min = -1.0;
    double m_Max = 1.0;
    double m_Red = 1.0;
    double m_Value = -1.0;
    std::string m_Name;
    bool m_LaidOut = false;
    int m_Lh = 0;
    int m_Cw = 0;
    int m_LabelX = 0;
    int m_ValueY = 0;
    Pellam::Rect m_Column;
    Pellam::Rect m_RedZone;
    int m_TipX = 0;
    int m_BaseX = 0;
    int m_PointerY = -1;
    int m_ValueWidth = 0;
    CScale m_Scale;

private:
    void layout(Pellam::PaintSurface& s, const Pellam::Rect& r);
    void drawPointer(Pellam::PaintSurface& s);
};

// The BAR item of a page: its value is the stored number of the key in its value text.
class CTagBarItem : public CBoundItem {
public:
    CTagBarItem(CTagCompiler* compiler, std::shared_ptr<CBarCtrl> bar, std::string key)
        : m_pCompiler(compiler), m_Bar(std::move(bar)), m_Key(std::move(key)) {}
    void Attach(Pellam::PageControl* control) { m_pControl = control; }
    void Refresh(bool reset) override;

private:
    CTagCompiler* m_pCompiler;
    std::shared_ptr<CBarCtrl> m_Bar;
    std::string m_Key;
    Pellam::PageControl* m_pControl = nullptr;
};
