/*
 * Picks a lamp colour from a list of bounds and paints it as a circle in a bevelled panel. Paint
 * fixes the lamp's square and forces a redraw through Update, which otherwise paints only when the
 * chosen colour changes. Both Update and BlinkStep draw through paintLamp, which does nothing
 * unless m_LaidOut is set.
 */
#include "chart/tagpages/light_ctrl.h"

#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/gauge_ctrl.h"
#include "chart/tagpages/rpn_page_expression.h"
#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_compiler_error.h"

#include <cmath>
#include <cstdlib>

bool CLightCtrl::SetValue(double v) {
    if (v == m_Value) {
        return false;
    }
    m_Value = v;
    return true;
}

// Walks the bound and colour pairs and stops at the first bound above the value, so bounds must
// ascend. With {65280, 10, 255}, 9.9 gives 65280 and 10 gives 255. A last bound without a colour
// is ignored; an empty list gives 0.
long CLightCtrl::ChosenColour() const {
    if (m_Bounds.empty()) {
        return 0;
    }
    double chosen = m_Bounds[0];
    for (std::size_t i = 1; i + 1 < m_Bounds.size(); i += 2) {
        if (m_Value >= m_Bounds[i]) {
            chosen = m_Bounds[i + 1];
        } else {
            break;
        }
    }
    // The 0.1 lifts results just short of a whole number, such as 254.95 to 255, before
    // truncation.
    const double v = chosen + 0.1;
    return v > -2e9 && v < 2e9 ? static_cast<long>(std::trunc(v)) : 0;
}

void CLightCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    Pellam::Rect r{0, 0, width, height};
    Pellam::DrawBevel(s, r);
    int lh = 0;
    int cw = 0;
    s.TextMetrics(lh, cw);
    m_LaidOut = false;
    if (r.bottom - r.top < 4 * lh || r.right - r.left < 6 * cw) {
        return;
    }
    m_Box = {r.left + cw, r.top + lh / 2, r.right - cw, r.bottom - lh};
    const int w = m_Box.right - m_Box.left;
    const int h = m_Box.bottom - m_Box.top;
    // Cuts the longer side to the shorter about the centre, so the ellipse is a circle.
    if (w > h) {
        const int cx = (m_Box.left + m_Box.right) / 2;
        m_Box.left = cx - h / 2;
        m_Box.right = m_Box.left + h;
    } else {
        const int cy = (m_Box.top + m_Box.bottom) / 2;
        m_Box.top = cy - w / 2;
        m_Box.bottom = m_Box.top + w;
    }
    m_LaidOut = true;
    s.Text((r.left + r.right) / 2, r.bottom - lh, m_Name, 0, Pellam::kColourBtnFace, Pellam::PaintSurface::kCenter);
    // Forgets the last colour, as the bevel has covered the lamp and Update would skip an
    // unchanged one.
    m_Colour = -1;
    Update(s, width, height);
}

void CLightCtrl::Update(Pellam::PaintSurface& s, int, int) {
    const long colour = ChosenColour();
    if (colour == m_Colour) {
        return;
    }
    m_Colour = colour;
    m_Blinking = (static_cast<unsigned long>(colour) & kBlinkBit) != 0;
    // A new colour starts in the lit phase, so it shows at once.
    m_Lit = true;
    paintLamp(s);
}

// Does not check m_Blinking; a tick sent to a steady lamp would darken it too.
void CLightCtrl::BlinkStep(Pellam::PaintSurface& s) {
    m_Lit = !m_Lit;
    paintLamp(s);
}

void CLightCtrl::paintLamp(Pellam::PaintSurface& s) {
    if (!m_LaidOut) {
        return;
    }
    s.Ellipse(m_Box, m_Lit ? static_cast<unsigned>(m_Colour) & 0xFFFFFFu : Pellam::kColourBtnFace);
}

CTagLightCtrl::CTagLightCtrl(CTagCompiler* compiler, std::string nameSource, std::string bounds,
                             std::string valueText)
    : m_pCompiler(compiler), m_BoundsText(std::move(bounds)), m_ValueText(std::move(valueText)) {
    m_Name = m_pCompiler->FormOut_CompileStr(nameSource.c_str());
}

double CTagLightCtrl::ReadValue() {
    return std::strtod(m_pCompiler->FormOut_CompileStr(m_ValueText.c_str()).c_str(), nullptr);
}

void CTagLightCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    try {
        CRpnPageExpression e;
        e.CompileList(m_pCompiler, m_BoundsText.c_str());
        e.EvaluateList(m_Bounds);
        m_Error.clear();
    } catch (const CRpnError& error) {
        m_Error = CTagCompiler_Error(24, error.Description()).Description();
        ReportInstrumentError(m_Error, m_Reported);
        // Stops updates and blink ticks from painting a lamp over the error text.
        m_LaidOut = false;
        PaintErrorPanel(s, width, height, m_Error);
        return;
    }
    CLightCtrl::Paint(s, width, height);
}

void CTagLightCtrl::Refresh(bool reset) {
    if (reset && m_pControl) {
        m_pControl->Repaint();
    }
    if (SetValue(ReadValue()) && m_pControl) {
        m_pControl->UpdateDrawing();
    }
}
