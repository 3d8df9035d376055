#pragma once
// CLightCtrl: the lamp. A bevelled panel with a round lamp whose colour follows the value
// through the list colour0, bound1, colour1, ...; colours with bit 24 blink every 500 ms.
// CTagLightCtrl evaluates the BOUNDS list of the page at every full paint; an error of that
// list is caught there: the panel is painted without the lamp and shows the error text.

#include "chart/tagpages/bound_item.h"
#include "chart/tagpages/paint_surface.h"

#include <string>
#include <vector>

class CTagCompiler;

class CLightCtrl : public Pellam::PageInstrument {
public:
    static constexpr unsigned kBlinkBit = 1u << 24;
    static constexpr int kBlinkMs = 500;

    bool SetValue(double v);
    // The colour entry for the current value, as trunc(entry + 0.1).
    long ChosenColour() const;
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    // Paints the lamp for the current value when its colour changed.
    void Update(Pellam::PaintSurface& s, int width, int height) override;
    // The blink timer's tick: the lamp alternates between its colour and the panel.
    void BlinkStep(Pellam::PaintSurface& s);
    bool Blinking() const { return m_Blinking; }

    std::vector<double> m_Bounds;
    double m_Value = -1.0;
    long m_Colour = -1;
    std::string m_Name;
    Pellam::Rect m_Box;
    bool m_LaidOut = false;
    bool m_Lit = true;

private:
    void paintLamp(Pellam::PaintSurface& s);
    bool m_Blinking = false;
};

class CTagLightCtrl : public CLightCtrl, public CBoundItem {
public:
    CTagLightCtrl(CTagCompiler* compiler, std::string nameSource, std::string bounds,
                  std::string valueText);
    void Paint(Pellam::PaintSurface& s, int width, int height) override;
    void Refresh(bool reset) override;
    void Attach(Pellam::PageControl* control) { m_pControl = control; }
    double ReadValue();
    const std::string& ErrorText() const { return m_Error; }

private:
    CTagCompiler* m_pCompiler;
    std::string m_BoundsText;
    std::string m_ValueText;
    Pellam::PageControl* m_pControl = nullptr;
    std::string m_Error;
    bool m_Reported = false;
};
