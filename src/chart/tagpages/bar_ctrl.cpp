/*
 * Draws a bar meter, either whole through Paint or just its pointer and value text through Update.
 * layout turns the range and size into one linear value-to-pixel mapping that the red zone, ticks
 * and pointer share. The pointer is drawn by inversion, so drawing it again in the same place
 * removes it; m_PointerY remembers that place, with -1 for none. CTagBarItem feeds in the value
 * and asks its control to update the drawing when it has changed.
 */
#include "chart/tagpages/bar_ctrl.h"

#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_compiler_error.h"

#include "chart/tagpages/instrument_local.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace PellamDraw;


void CBarCtrl::SetRange(double min, double max, double red) {
    m_Min = min;
    m_Max = max;
    m_Red = red;
    // A new range puts the value back to its lower end until SetValue is called again.
    m_Value = min;
}

bool CBarCtrl::SetValue(double v) {
    if (v == m_Value) {
        return false;
    }
    m_Value = v;
    return true;
}

void CBarCtrl::layout(Pellam::PaintSurface& s, const Pellam::Rect& r) {
    m_LaidOut = false;
    s.TextMetrics(m_Lh, m_Cw);
    const int lh = m_Lh;
    const int cw = m_Cw;
    // Needs at least 8 text lines by 8 characters: with lh 16 and cw 8 that is 128 by 64 pixels.
    if (r.bottom - r.top < 8 * lh || r.right - r.left < 8 * cw) {
        return;
    }
    m_LabelX = (r.left + r.right) / 2;
    m_ValueY = r.bottom - (3 * lh) / 2;
    m_Column = {r.right - 6 * cw, r.top + 2 * lh, r.right - 3 * cw, r.bottom - 2 * lh};
    m_TipX = m_Column.right - cw;
    m_BaseX = m_Column.right + 2 * cw;
    m_Scale.SetRange(m_Min, m_Max);
    m_Scale.red = m_Red;
    // Pixels grow downward, so the slope is negative. A column from 40 to 240 with a scale of 0 to
    // 10 gives slope -20 and offset 240, which puts 5 at 140.
    m_Scale.slope = static_cast<double>(m_Column.top - m_Column.bottom) / (m_Scale.b - m_Scale.a);
    m_Scale.offset = m_Column.top - m_Scale.slope * m_Scale.b;
    m_RedZone = m_Column;
    // The zone runs from the top of the column down to the red limit. A limit above the scale puts
    // bottom above top, and Paint then leaves the zone out.
    m_RedZone.bottom = ToInt(m_Scale.red * m_Scale.slope + m_Scale.offset);
    for (int guard = 0; guard < 64 && std::fabs(m_Scale.step / m_Scale.factor / m_Scale.minors * m_Scale.slope) >= 8;
         ++guard) {
        m_Scale.Refine();
    }
    m_LaidOut = true;
}

void CBarCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    Pellam::Rect r{0, 0, width, height};
    // A full repaint wipes the old triangle, so it must be forgotten before drawPointer, which
    // would otherwise invert it back into view.
    m_PointerY = -1;
    m_ValueWidth = 0;
    Pellam::Rect inside{3, 3, width - 3, height - 3};
    try {
        layout(s, inside);
    } catch (const CScale_Error&) {
        m_LaidOut = false;
    }
    Pellam::DrawBevel(s, r);
    if (!m_LaidOut) {
        return;
    }
    const int lh = m_Lh;
    s.Text(m_LabelX, r.top + lh / 2, m_Name, kBlack, Pellam::kColourBtnFace, Pellam::PaintSurface::kCenter);
    s.FillRect(m_Column, kBlue);
    if (m_RedZone.bottom > m_RedZone.top) {
        s.FillRect(m_RedZone, kRed);
    }
    const Pellam::Rect& c = m_Column;
    s.Line({c.left, c.top}, {c.right - 1, c.top}, kBlack, 1);
    s.Line({c.right - 1, c.top}, {c.right - 1, c.bottom - 1}, kBlack, 1);
    s.Line({c.right - 1, c.bottom - 1}, {c.left, c.bottom - 1}, kBlack, 1);
    s.Line({c.left, c.bottom - 1}, {c.left, c.top}, kBlack, 1);
    m_Scale.First();
    for (int guard = 0; guard < 10000; ++guard) {
        const int y = ToInt(m_Scale.current * m_Scale.slope + m_Scale.offset);
        const bool major = m_Scale.count == 0;
        s.Line({c.left, y}, {c.right, y}, kBlack, major ? 3 : 1);
        if (major) {
            s.Text(c.left - m_Cw, y - lh / 2, FormatG(m_Scale.current), kBlack, Pellam::kColourBtnFace,
                   Pellam::PaintSurface::kRight);
        }
        if (!m_Scale.Next()) {
            break;
        }
    }
    drawPointer(s);
}

void CBarCtrl::Update(Pellam::PaintSurface& s, int, int) {
    if (m_PointerY != -1) {
        drawPointer(s);
    }
}

void CBarCtrl::drawPointer(Pellam::PaintSurface& s) {
    // Only the pointer is held to the range; the text shows the value itself.
    const double clamped = m_Value < m_Min ? m_Min : m_Value > m_Max ? m_Max : m_Value;
    const int half = m_Lh / 2;
    if (m_PointerY != -1) {
        s.InvertPolygon({{m_TipX, m_PointerY}, {m_BaseX, m_PointerY - half}, {m_BaseX, m_PointerY + half}});
    }
    const std::string text = FormatG(m_Value);
    int w = 0;
    int ht = 0;
    s.TextExtent(text, w, ht);
    // A narrower text would leave the ends of the old one standing, so the old width is cleared
    // first.
    if (w < m_ValueWidth) {
        s.FillRect({m_LabelX - m_ValueWidth / 2, m_ValueY, m_LabelX + m_ValueWidth - m_ValueWidth / 2, m_ValueY + ht},
                   Pellam::kColourBtnFace);
    }
    m_ValueWidth = w;
    s.Text(m_LabelX, m_ValueY, text, kBlack, Pellam::kColourBtnFace, Pellam::PaintSurface::kCenter);
    m_PointerY = ToInt(clamped * m_Scale.slope + m_Scale.offset);
    s.InvertPolygon({{m_TipX, m_PointerY}, {m_BaseX, m_PointerY - half}, {m_BaseX, m_PointerY + half}});
}

void CTagBarItem::Refresh(bool) {
    // The value is stored even before a control is attached, so the first Paint already shows it.
    // Text that is no number counts as 0.
    if (m_Bar->SetValue(std::atof(m_pCompiler->FormOut_Get(m_Key.c_str()))) && m_pControl) {
        m_pControl->UpdateDrawing();
    }
}
