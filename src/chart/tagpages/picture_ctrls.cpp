/*
 * Paints the picture controls: a bitmap, a text panel and a single video frame. For video, Refresh
 * reads the wanted frame or time from the compiler's values and repaints only on a change. Paint
 * then asks Message whether the frame can be shown, and draws either the picture or the reason it
 * can't.
 */
#include "chart/tagpages/picture_ctrls.h"

#include "chart/tagpages/tag_compiler.h"

#include <cstdlib>

bool CDibCtrl::Load(const std::string& path) {
    std::string error;
    // Loads into a local first, so a failed load keeps the picture shown so far.
    Pellam::Dib dib;
    if (!Pellam::LoadBmpFile(path, dib, error)) {
        return false;
    }
    m_Dib = std::move(dib);
    return true;
}

void CDibCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    if (m_Dib.width > 0) {
        s.Bitmap({0, 0, width, height}, m_Dib);
    }
}

void CMessageStatic::Paint(Pellam::PaintSurface& s, int width, int height) {
    s.HatchRect({0, 0, width, height}, 255);
    int lh = 0;
    int cw = 0;
    s.TextMetrics(lh, cw);
    // The first line starts at half the height and the others follow below: with height 100 and
    // line height 16, at 50, 66 and 82.
    int y = height / 2;
    std::size_t start = 0;
    while (start <= m_Text.size()) {
        const std::size_t end = m_Text.find('\n', start);
        s.Text(width / 2, y, m_Text.substr(start, end == std::string::npos ? std::string::npos : end - start), 0,
               0xFFFFFF, Pellam::PaintSurface::kCenter);
        y += lh;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

bool CAviFrameCtrl::SetFrame(long n) {
    if (n == m_Frame) {
        return false;
    }
    m_Frame = n;
    return true;
}

std::string CAviFrameCtrl::Message() const {
    if (m_Frame < m_File.Start()) {
        return "Before Beginning Frame";
    }
    // With Start 10 and Length 5, frames 10 to 14 are valid. The file counts from 0, so frame 12
    // is read as 2.
    if (m_Frame >= m_File.Start() + m_File.Length()) {
        return "After End Frame";
    }
    Pellam::Dib dib;
    if (!m_File.Frame(m_Frame - m_File.Start(), dib)) {
        return "Cannot Open Frame";
    }
    return std::string();
}

void CAviFrameCtrl::Paint(Pellam::PaintSurface& s, int width, int height) {
    const std::string message = Message();
    if (!message.empty()) {
        s.HatchRect({0, 0, width, height}, kHatchBlue);
        int lh = 0;
        int cw = 0;
        s.TextMetrics(lh, cw);
        s.Text(width / 2, (height - lh) / 2, message, 0, 0xFFFFFF, Pellam::PaintSurface::kCenter);
        return;
    }
    Pellam::Dib dib;
    m_File.Frame(m_Frame - m_File.Start(), dib);
    // Drawn at the frame's own size, not stretched to the control.
    s.Bitmap({0, 0, dib.width, dib.height}, dib);
}

void CAviFrameCtrl::Refresh(bool) {
    if (!m_pCompiler) {
        return;
    }
    // An empty key or text without a number reads as 0.
    const char* text = m_Key.empty() ? "" : m_pCompiler->FormOut_Get(m_Key.c_str());
    const bool changed = m_ByTime ? SetTime(std::atof(text)) : SetFrame(std::atol(text));
    if (changed && m_pControl) {
        m_pControl->Repaint();
    }
}
