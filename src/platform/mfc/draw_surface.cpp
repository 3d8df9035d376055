/*
 * Turns drawing calls into lines of text in m_Calls, so that what was drawn can be compared
 * without a screen. MoveTo writes nothing: it sets the current point, which the next LineTo
 * records as its start before moving the point on. The height kept by SetFont feeds FontMetrics
 * and TextExtent, and Texts picks the drawn strings back out of the recorded lines.
 */
#include "platform/mfc/draw_surface.h"

#include <cstdio>

namespace VykPlatform {

namespace {

// The result holds at most 127 characters; snprintf cuts what is longer.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

} // namespace

void RecordingDrawSurface::SetPen(unsigned colour, int width, int style) {
    m_Calls.push_back(format("pen %06X %d %d", colour, width, style));
}

void RecordingDrawSurface::MoveTo(int x, int y) {
    m_X = x;
    m_Y = y;
}

void RecordingDrawSurface::LineTo(int x, int y) {
    m_Calls.push_back(format("line %d,%d %d,%d", m_X, m_Y, x, y));
    m_X = x;
    m_Y = y;
}

void RecordingDrawSurface::FillRect(const DrawRect& rect, unsigned colour) {
    m_Calls.push_back(format("fill %d,%d %d,%d %06X", rect.left, rect.top, rect.right, rect.bottom, colour));
}

void RecordingDrawSurface::SetClip(const DrawRect& rect) {
    m_Calls.push_back(format("clip %d,%d %d,%d", rect.left, rect.top, rect.right, rect.bottom));
}

void RecordingDrawSurface::SetFont(const std::string& face, int height, int escapement) {
    // A height of zero or below measures as 16, while the recorded line keeps the height as
    // passed.
    m_FontHeight = height > 0 ? height : kCharHeight;
    m_Calls.push_back(format("font %s %d %d", face.c_str(), height, escapement));
}

void RecordingDrawSurface::FontMetrics(int& lineHeight, int& avgCharWidth) {
    lineHeight = m_FontHeight;
    avgCharWidth = m_FontHeight / 2;
}

void RecordingDrawSurface::SetTextColour(unsigned colour) { m_Calls.push_back(format("textcolour %06X", colour)); }

void RecordingDrawSurface::TextOut(int x, int y, const std::string& text, int align) {
    // Centre (6) contains the bit of right (2), and baseline (24) that of bottom (8), so the wider
    // values are compared whole and first: 30 gives "cb", 10 gives "rB".
    int horizontal = align & 6;
    const char* where = horizontal == kCenter ? "c" : horizontal == kRight ? "r" : "l";
    const char* vertical = (align & kBaseline) == kBaseline ? "b" : (align & kBottom) ? "B" : "t";
    // The text is joined on outside format, so its length is not limited by the buffer there.
    m_Calls.push_back(format("text %d,%d %s%s '", x, y, where, vertical) + text + "'");
}

void RecordingDrawSurface::TextExtent(const std::string& text, int& width, int& height) {
    width = static_cast<int>(text.size()) * (m_FontHeight / 2);
    height = m_FontHeight;
}

std::vector<std::string> RecordingDrawSurface::Texts() const {
    std::vector<std::string> texts;
    for (const std::string& call : m_Calls) {
        // The space in the prefix keeps "textcolour" lines out.
        if (call.rfind("text ", 0) == 0) {
            // No field before the text holds a quote, so the first one opens it and the last
            // character closes it; quotes inside the text survive.
            std::size_t open = call.find('\'');
            texts.push_back(call.substr(open + 1, call.size() - open - 2));
        }
    }
    return texts;
}

} // namespace VykPlatform
