#pragma once
// A block of text of any length in a fixed box: broken into lines at spaces so each fits the
// box's width (a word wider than a line is cut; line feeds start new lines), shown as a window
// of exactly the visible line count, with a scroll bar once there are more lines. A string event
// replaces the text; a string-list event starts each string on a new line.
//
// Every line of a longer text can be read: the scroll bar (the layout's own, given with
// setScrollBar, so it is drawn in the layout's colours; else one made here) shows only while
// lines are hidden, and its thumb's drag, its step buttons, the wheel over the box and
// scrollLines (a screen's keys) move the window a line at a time.
//
// Every line takes at least one character, so a box too narrow for any glyph still ends its
// wrapping; a box with no visible lines lays out and shows nothing.
//
// A centred box (a message box's text) centres each line between margins of the scroll bar's
// width on both sides, and centres a text of fewer lines than the box shows in its height.

#include "ui/widgets/widget.h"

#include <list>
#include <optional>
#include <string>
#include <vector>

namespace VykUi {

class ScrollBar;
class TextBoxImpl;
class TextLine;

class TextBox : public Widget {
public:
    static constexpr float kScrollBarWidth = 0.02f;  // window units
    static constexpr int kScrollTrigger = 1;         // the scroll bar's arm and drag triggers

    TextBox(const std::string& name, Widget* parent);
    ~TextBox() override;

    bool handleInput(InputEvent& event, bool propagate) override;
    void update() override;

    void setVisibleLineCount(int count);
    int getVisibleLineCount() const { return _visibleLineCount; }
    void createScrollBar();
    // The layout's scroll bar for the box (owned from here on), used instead of one made here.
    void setScrollBar(ScrollBar* bar);
    void showScrollBar();
    // Moves the window by that many lines (down the text when positive), within the text.
    void scrollLines(int lines);
    // The index of the first line shown.
    int getFirstShownLine() const;
    void clearLines();
    void setCentred(bool centred);
    bool isCentred() const { return _centred; }
    // A text longer than the box opens at its first lines, the scroll bar at its top (a
    // message's reasons, read from their start), instead of at its last lines (a log).
    void setOpensAtFirstLine(bool first) { _opensAtFirstLine = first; }
    bool hasHiddenLines() const { return int(_lines.size()) > _visibleLineCount; }
    bool isLine(const Widget* widget) const;
    int countFitting(const std::string& text, const TextLine* line) const;
    static std::size_t lastSpace(const std::string& text);
    static std::size_t findLineFeed(const std::string& text);

    void setText(const std::string& text, const ColorRgba* colour = nullptr);
    void setParagraphs(const std::list<std::string>& paragraphs, const ColorRgba* colour = nullptr);
    const std::string& getText() const { return _text; }  // as last set, before breaking into lines
    const std::vector<TextLine*>& getLines() const { return _lines; }
    ScrollBar* getScrollBar() const { return _scrollBar; }
    int getLastLineMark() const { return _lastLineMark; }

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainStringListEvent(const DomainEvent& event) override;

private:
    void createMeasuringLine();
    void breakIntoLines(const std::string& text, const ColorRgba* colour);
    void addLine(const std::string& text, const ColorRgba* colour);
    void layoutLines();
    // The scroll bar is shown exactly while lines are hidden and the box is visible.
    void showScrollBarWhenNeeded();

    TextBoxImpl* _textBoxImpl;        // owned
    ScrollBar* _scrollBar = nullptr;  // owned
    TextLine* _measuringLine = nullptr;  // owned, never shown
    float _lineHeight = 0.0f;  // window units
    float _lineWidth = 0.0f;   // window units
    int _visibleLineCount = 0;
    bool _centred = false;
    bool _opensAtFirstLine = false;
    int _lastLineMark = 0;     // the window ends before this line
    std::list<std::string> _paragraphs;
    std::string _text;
    std::vector<TextLine*> _lines;  // owned
};

} // namespace VykUi
