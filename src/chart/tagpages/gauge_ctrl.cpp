/*
 * Turns a value into a needle angle and paints the dial around it. The setters store inputs and
 * mark the layout stale; the next Paint runs layout, which fills m_Scale, the pivot, the radius
 * and the text rows that arcPoint and drawNeedle then read. Update moves only the needle, and does
 * so only while m_NeedleEnd holds a drawn end point, {-1, -1} meaning none. CTagGaugeCtrl
 * evaluates its page expressions first and then hands over to the base Paint, while Refresh feeds
 * in new values between paints.
 */
#include "chart/tagpages/gauge_ctrl.h"

#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/rpn_page_expression.h"
#include "chart/tagpages/tag_compiler.h"
#include "chart/tagpages/tag_compiler_error.h"

#include "chart/tagpages/instrument_local.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace PellamDraw;

namespace {
constexpr double kDegree = 0.017453292519444445;
} // namespace


// The flag belongs to the caller and is never cleared here, so one instrument prints its first
// error only, even if a later error has a different text.
void ReportInstrumentError(const std::string& text, bool& reported) {
    if (!reported) {
        reported = true;
        std::cerr << "Page instrument: " << text << '\n';
    }
}

void PaintErrorPanel(Pellam::PaintSurface& s, int width, int height, const std::string& text) {
    Pellam::Rect r{0, 0, width, height};
    Pellam::DrawBevel(s, r);
    int h = 0;
    int w = 0;
    s.TextMetrics(h, w);
    s.Text((r.left + r.right) / 2, r.top + h / 2, text, 0x0000FF, Pellam::kColourBtnFace,
           Pellam::PaintSurface::kCenter);
}

void CGaugeCtrl::SetAngle(double angle) {
    m_Angle = angle > 300 ? 300 : angle < 30 ? 30 : angle;
    m_LayoutPending = true;
}

void CGaugeCtrl::SetRange(double min, double max, double red) {
    m_Min = min;
    m_Max = max;
    m_Red = red;
    m_LayoutPending = true;
}

bool CGaugeCtrl::SetValue(double v) {
    if (v == m_Value) {
        return false;
    }
    m_Value = v;
    return true;
}

// Maps a scale value to degrees, counted anticlockwise from three o'clock; y is subtracted because
// pixel rows grow downward. With slope -45 and offset 90, value 0 gives 90 degrees, straight above
// the pivot.
Pellam::Point CGaugeCtrl::arcPoint(double value, int radius) const {
    const double theta = (value * m_Scale.slope + m_Scale.offset) * kDegree;
    return {m_Cx + ToInt(radius * std::cos(theta)), m_Cy - ToInt(radius * std::sin(theta))};
}

void CGaugeCtrl::layout(Pellam::PaintSurface& s, const Pellam::Rect& r) {
    // An infinite, NaN, huge or zero-width range would overflow or divide by zero in the slope
    // below, so it becomes -1 to 1. Red equal to the maximum means no red zone.
    if (std::fabs(m_Min) > kHalfMax || std::fabs(m_Max) > kHalfMax || std::fabs(m_Min - m_Max) < 1e-100 ||
        std::isnan(m_Min) || std::isnan(m_Max)) {
        m_Min = -1.0;
        m_Max = 1.0;
        m_Red = 1.0;
    }
    m_Scale.allowReversed = 1;
    m_Scale.SetRange(m_Min, m_Max);
    m_Scale.red = m_Red;
    const double half = m_Angle / 2;
    // The sweep is centred on straight up: scale end b lands at 90 - half degrees and a at 90 +
    // half. For a = -1, b = 1 and a sweep of 90, slope is -45 and offset 90, which puts the ends
    // at 135 and 45 degrees.
    m_Scale.slope = -m_Angle / (m_Scale.b - m_Scale.a);
    m_Scale.offset = (90 - half) - m_Scale.slope * m_Scale.b;
    // Refines until neighbouring minor ticks are less than 10 degrees apart; the guard ends the
    // loop if refining never gets there.
    for (int guard = 0; guard < 64 && std::fabs(m_Scale.step / m_Scale.factor / m_Scale.minors * m_Scale.slope) >= 10;
         ++guard) {
        m_Scale.Refine();
    }
    int cw = 0;
    s.TextMetrics(m_H, cw);
    const int h = m_H;
    m_Cx = r.left + (r.right - r.left) / 2;
    m_R = r.bottom - 2 * h - r.top;
    m_Cy = m_R + h + r.top;
    const double endAngle = (m_Scale.b * m_Scale.slope + m_Scale.offset) * kDegree;
    if (m_Angle >= 180) {
        // From 180 degrees up, the arc ends reach down to or below the pivot, so the dial needs (1
        // - sin(endAngle)) * m_R of height. At a sweep of 300, height 200 and h = 10, the radius
        // shrinks from 180 to 94, the first step where 1.866 * m_R fits in 180.
        for (int guard = 0; guard < 200 && m_R > 0 && r.bottom - r.top < 2 * h + (1 - std::sin(endAngle)) * m_R; ++guard) {
            m_R = ToInt(0.9 * m_R);
        }
        m_Cy = h + m_R + r.top;
        if (2 * cw + m_R > (r.right - r.left) / 2) {
            m_R = (r.right - r.left) / 2 - 2 * cw;
            m_Cy = m_R + h + r.top;
        }
    } else if ((r.right - r.left) / 2 < std::cos(endAngle) * m_R + 2 * cw) {
        // Narrow panel: solves for the radius whose arc end stays two character widths from the
        // side.
        m_R = ToInt(((r.right - r.left) / 2 - 2 * cw) / std::cos(endAngle));
        m_Cy = m_R + h + r.top;
    }
    const Pellam::Point start = arcPoint(m_Scale.a, m_R);
    // If the arc ends hang more than two text lines below the pivot, the value goes into that gap;
    // otherwise name and value are stacked above the pivot.
    if (start.y - m_Cy > 2 * h) {
        m_NameY = m_Cy - m_R / 2;
        m_ValueY = m_Cy + (start.y - m_Cy) / 2 - h / 2;
    } else {
        m_NameY = m_Cy - m_R / 2 - h;
        m_ValueY = m_Cy - m_R / 2;
    }
    m_LayoutPending = false;
}

void CGaugeCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    Pellam::Rect r{0, 0, width, height};
    if (m_LayoutPending) {
        Pellam::Rect inside{3, 3, width - 3, height - 3};
        try {
            layout(s, inside);
        } catch (const CScale_Error&) {
            Pellam::DrawBevel(s, r);
            return;
        }
    }
    // The repaint covers the old needle, so its end is forgotten; inverting it again would draw a
    // stray line.
    m_NeedleEnd = {-1, -1};
    m_ValueWidth = 0;
    if (m_R < 30) {
        return;
    }
    Pellam::DrawBevel(s, r);
    const int h = m_H;
    s.Ellipse({m_Cx - h, m_Cy - h, m_Cx + h, m_Cy + h}, Pellam::kColourWindowFrame);
    const Pellam::Rect box{m_Cx - m_R, m_Cy - m_R, m_Cx + m_R, m_Cy + m_R};
    const Pellam::Point start = arcPoint(m_Scale.a, m_R);
    const Pellam::Point end = arcPoint(m_Scale.b, m_R);
    const double lo = std::fmin(m_Min, m_Max);
    const double hi = std::fmax(m_Min, m_Max);
    if (m_Red > lo && m_Red < hi) {
        const Pellam::Point red = arcPoint(m_Scale.red, m_R);
        s.Arc(box, end, red, kRed, 3);
        s.Arc(box, red, start, kBlack, 3);
    } else {
        s.Arc(box, end, start, kBlack, 3);
    }
    m_Scale.First();
    for (int guard = 0; guard < 10000; ++guard) {
        const bool major = m_Scale.count == 0;
        const int length = major ? h : 2 * h / 3;
        const Pellam::Point outer = arcPoint(m_Scale.current, m_R);
        const Pellam::Point inner = arcPoint(m_Scale.current, m_R - length);
        s.Line(outer, inner, kBlack, major ? 3 : 1);
        if (major) {
            const std::string label = FormatG(m_Scale.current);
            int w = 0;
            int ht = 0;
            s.TextExtent(label, w, ht);
            const double theta = (m_Scale.current * m_Scale.slope + m_Scale.offset) * kDegree;
            // Pushes the label inward from the tick: at the top it hangs centred below the inner
            // end, at the right it ends there, vertically centred.
            s.Text(inner.x - ToInt(w * std::cos(theta) * 0.5), inner.y - ht / 2 - ToInt(-0.5 * ht * std::sin(theta)),
                   label, kBlack, Pellam::kColourBtnFace, Pellam::PaintSurface::kCenter);
        }
        if (!m_Scale.Next()) {
            break;
        }
    }
    s.Text(m_Cx, m_NameY, m_Name, kBlack, Pellam::kColourBtnFace, Pellam::PaintSurface::kCenter);
    drawNeedle(s);
}

void CGaugeCtrl::Update(Pellam::PaintSurface& s, int, int) {
    if (m_NeedleEnd.x != -1 || m_NeedleEnd.y != -1) {
        drawNeedle(s);
    }
}

void CGaugeCtrl::drawNeedle(Pellam::PaintSurface& s) {
    const double clamped = m_Scale.Clamp(m_Value);
    m_Scale.current = clamped;
    // Inverting the same line twice restores the pixels. The old needle must go before the text
    // changes beneath it, and the new one comes last.
    if (m_NeedleEnd.x != -1 || m_NeedleEnd.y != -1) {
        s.InvertLine({m_Cx, m_Cy}, m_NeedleEnd, 3);
    }
    // The text shows the unclamped value, so an off-scale reading stays visible while the needle
    // rests at the scale's end.
    const std::string text = FormatG(m_Value);
    int w = 0;
    int ht = 0;
    s.TextExtent(text, w, ht);
    if (w < m_ValueWidth) {
        s.FillRect({m_Cx - m_ValueWidth / 2, m_ValueY, m_Cx + m_ValueWidth - m_ValueWidth / 2, m_ValueY + ht},
                   Pellam::kColourBtnFace);
    }
    m_ValueWidth = w;
    s.Text(m_Cx, m_ValueY, text, kBlack, Pellam::kColourBtnFace, Pellam::PaintSurface::kCenter);
    m_NeedleEnd = arcPoint(clamped, m_R + m_H / 2);
    s.InvertLine({m_Cx, m_Cy}, m_NeedleEnd, 3);
}

CTagGaugeCtrl::CTagGaugeCtrl(CTagCompiler* compiler, std::string nameSource, std::string minText,
                             std::string maxText, std::string redText, std::string angleText,
                             std::string valueText)
    : m_pCompiler(compiler), m_NameSource(std::move(nameSource)), m_MinText(std::move(minText)),
      m_MaxText(std::move(maxText)), m_RedText(std::move(redText)), m_AngleText(std::move(angleText)),
      m_ValueText(std::move(valueText)) {
    m_Name = m_pCompiler->FormOut_CompileStr(m_NameSource.c_str());
}

double CTagGaugeCtrl::ReadValue() {
    return std::strtod(m_pCompiler->FormOut_CompileStr(m_ValueText.c_str()).c_str(), nullptr);
}

void CTagGaugeCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    try {
        CRpnPageExpression e;
        // All four expressions are evaluated before a setter runs, so an error in one leaves the
        // previous range and angle intact.
        e.Compile(m_pCompiler, m_MinText.c_str());
        const double min = e.Evaluate();
        e.Compile(m_pCompiler, m_MaxText.c_str());
        const double max = e.Evaluate();
        e.Compile(m_pCompiler, m_RedText.c_str());
        const double red = e.Evaluate();
        e.Compile(m_pCompiler, m_AngleText.c_str());
        const double angle = e.Evaluate();
        SetRange(min, max, red);
        SetAngle(angle);
        m_Error.clear();
    } catch (const CRpnError& error) {
        m_Error = CTagCompiler_Error(24, error.Description()).Description();
        ReportInstrumentError(m_Error, m_Reported);
        // Keeps a later Update from drawing a needle over the error panel.
        m_NeedleEnd = {-1, -1};
        PaintErrorPanel(s, width, height, m_Error);
        return;
    }
    m_Name = m_pCompiler->FormOut_CompileStr(m_NameSource.c_str());
    CGaugeCtrl::Paint(s, width, height);
}

void CTagGaugeCtrl::Refresh(bool reset) {
    if (reset && m_pControl) {
        m_pControl->Repaint();
    }
    // The value is read and stored even with no control attached, so the first paint after
    // attaching already shows it.
    if (SetValue(ReadValue()) && m_pControl) {
        m_pControl->UpdateDrawing();
    }
}
