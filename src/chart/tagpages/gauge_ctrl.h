#pragma once
// CGaugeCtrl: the dial gauge. A bevelled panel with a circular dial, a red zone, ticks with
// labels, a name and an inverting needle with the value as text. CTagGaugeCtrl takes its
// range, red limit, sweep angle and name from page expressions at every full paint; an
// expression error is caught there: the panel is painted without the dial and shows the
// error text, and the error is reported once.

#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/paint_surface.h"
#include "chart/tagpages/scale.h"

#include <string>

class CTagCompiler;

class CGaugeCtrl : public Pellam::PageInstrument {
public:
    void SetAngle(double angle);
    void SetRange(double min, double max, double red);
    // Stores the value; the needle moves at the next Update.
    bool SetValue(double v);
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    void Update(Pellam::PaintSurface& s, int width, int height) override;

    double m_Angle = 90.0;
    double m_Min = -1.0;
    double m_Max = 1.0;
    double m_Red = 1.0;
    double m_Value = -1.0;
    std::string m_Name;
    // Layout results.
    int m_Cx = 0;
    int m_Cy = 0;
    int m_R = 0;
    int m_H = 0;
    int m_NameY = 0;
    int m_ValueY = 0;
    Pellam::Point m_NeedleEnd{-1, -1};
    int m_ValueWidth = 0;
    CScale m_Scale;

protected:
    void layout(Pellam::PaintSurface& s, const Pellam::Rect& r);
    void drawNeedle(Pellam::PaintSurface& s);
    Pellam::Point arcPoint(double value, int radius) const;
    bool m_LayoutPending = true;
};

class CTagGaugeCtrl : public CGaugeCtrl, public CBoundItem {
public:
    CTagGaugeCtrl(CTagCompiler* compiler, std::string nameSource, std::string minText,
                  std::string maxText, std::string redText, std::string angleText,
                  std::string valueText);
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    void Refresh(bool reset) override;
    void Attach(Pellam::PageControl* control) { m_pControl = control; }
    const std::string& ErrorText() const { return m_Error; }
    // The value text's reading: the number at the start of its substitution.
    double ReadValue();

private:
    CTagCompiler* m_pCompiler;
    std::string m_NameSource, m_MinText, m_MaxText, m_RedText, m_AngleText, m_ValueText;
    Pellam::PageControl* m_pControl = nullptr;
    std::string m_Error;
    bool m_Reported = false;
};

// Shows an instrument's error text once on standard error; paints never throw.
void ReportInstrumentError(const std::string& text, bool& reported);
// A panel that carries an error message instead of its instrument.
void PaintErrorPanel(Pellam::PaintSurface& s, int width, int height, const std::string& text);
