#pragma once
// A longer text (a biography, a track or vehicle description) word-wrapped into a column of
// text lines inside a rectangle of a screen, scrolling upwards continuously and looping: every
// 0.05 s of master-clock time the column rises by 1/30 of a line height; the top line fades out
// and the bottom line fades in; after a whole line the texts move up by one line, with one empty
// line between the end of the text and its start again. Not a widget itself: it owns its line
// widgets, whose parent is the widget it is given. Screens start it when shown and stop it when
// hidden; the scroll position survives a stop.

#include "core/time/timeout_timer.h"
#include "ui/widgets/ui_types.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace VykUi {
class TextLine;
class Widget;
} // namespace VykUi

namespace VykVORNX {

class ScrollingTextArea {
public:
    static constexpr float kLineHeight = 0.025f;  // screen fractions
    static constexpr int kStepsPerLine = 30;      // timer ticks per line height
    static constexpr float kPeriod = 0.05f;       // s between ticks
    static constexpr float kWrapMargin = 0.02f;   // screen fractions kept free on the right

    ScrollingTextArea(VykUi::Widget* parent, const std::string& text, const VykUi::ActiveRegion& area, int alignment);
    virtual ~ScrollingTextArea();
    ScrollingTextArea(const ScrollingTextArea&) = delete;
    ScrollingTextArea& operator=(const ScrollingTextArea&) = delete;

    void setText(const std::string& text);
    void start();
    void stop();
    // The timer's method: one scroll step.
    void tick(float elapsed, std::uint32_t value);

    const std::list<VykUi::TextLine*>& getLineWidgets() const { return lineWidgets; }
    const std::vector<std::string>& getTextLines() const { return textLines; }
    int getFirstLineIndex() const { return firstLineIndex; }
    float getScrollOffset() const { return scrollOffset; }
    bool hasTimer() const { return timer != nullptr; }

private:
    void wrapParagraph(std::string paragraph);
    void layout();
    void fillFrom(int index, bool everyWidget);
    static void applyAlpha(VykUi::TextLine* line, float alpha);

    std::string text;
    std::list<VykUi::TextLine*> lineWidgets;  // owned, top to bottom
    std::vector<std::string> textLines;
    VykUi::ActiveRegion area;
    float lineHeight = kLineHeight;
    int lineCount = 0;
    int stepsPerLine = kStepsPerLine;
    float scrollOffset = 0.0f;
    int firstLineIndex = 0;
    float topAlpha = 1.0f;
    float bottomAlpha = 0.0f;
    VykTime::PeriodicTimer<ScrollingTextArea>* timer = nullptr;  // queued for deletion at the end
    int alignment = 0;
};

} // namespace VykVORNX
