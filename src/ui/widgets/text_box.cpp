/*
 * Breaks a text into TextLine children and shows a window of them, scrolled by a bar, the wheel or
 * calls. breakIntoLines measures the rest of the text with a separate measuring line and hands
 * each piece to addLine, which updates the window and the bar. The window is held as
 * _lastLineMark, the index just after its last line; getFirstShownLine and layoutLines both derive
 * the first line from it and have to agree. onGeometryChanged sets the lines' width, and
 * layoutLines then places them and decides which are shown.
 */
#include "ui/widgets/text_box.h"

#include <algorithm>
#include <limits>

#include "ui/widgets/domain_events.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

namespace VykUi {

namespace {

// A colour of four zeros is no colour.
const ColorRgba* colourOf(const ColorRgba& colour, bool present) {
    // Points at the colour passed in, so the result must not outlive the event that holds it.
    return present && !(colour == ColorRgba{}) ? &colour : nullptr;
}

} // namespace

TextBox::TextBox(const std::string& name, Widget* parent) : Widget(name, parent) {
    _textBoxImpl = WidgetImplFactory::getSingletonPtr()->createTextBoxImpl(this);
    setImpl(_textBoxImpl);
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased);
}

TextBox::~TextBox() {
    clearLines();
    deletePart(_scrollBar);
    deletePart(_measuringLine);
    setImpl(nullptr);
    delete _textBoxImpl;
}

void TextBox::setVisibleLineCount(int count) {
    const ActiveRegion& r = getActiveRegion();
    _visibleLineCount = std::max(count, 0);
    // No visible lines means a height of 0 instead of a division by zero. A box 0.3 high with 6
    // lines gives 0.05 each.
    _lineHeight = _visibleLineCount > 0 ? (r.top - r.bottom) / float(_visibleLineCount) : 0.0f;
    _lineWidth = r.right - r.left;
}

void TextBox::createMeasuringLine() {
    deletePart(_measuringLine);
    _measuringLine = new TextLine(getName() + "DefaultTextLine", this);
    _measuringLine->setAlignment(TextLine::kLeft);
    const ActiveRegion& r = getActiveRegion();
    _measuringLine->setActiveRegion(ActiveRegion::box(r.left, r.top, r.right, r.top - _lineHeight));
    // Narrows the new measuring line to the text's width, beside the bar, before anything is
    // measured with it.
    onGeometryChanged();
}

void TextBox::createScrollBar() {
    const ActiveRegion& r = getActiveRegion();
    auto* bar = new ScrollBar(getName() + "scrollBar", this, true);
    bar->setActiveRegion(ActiveRegion::box(r.right - kScrollBarWidth, r.top, r.right, r.bottom));
    setScrollBar(bar);
}

void TextBox::setScrollBar(ScrollBar* bar) {
    // Without this return, giving the same bar again would delete it and then go on using it.
    if (bar == _scrollBar)
        return;
    deletePart(_scrollBar);
    _scrollBar = bar;
    if (_scrollBar == nullptr) {
        onGeometryChanged();
        return;
    }
    // A layout may give any count up to the largest int: one more must not wrap.
    const int items = std::max(int(_lines.size()),
                               _visibleLineCount < std::numeric_limits<int>::max() ? _visibleLineCount + 1 : _visibleLineCount);
    // The bar is told of at least one item more than fits: 2 lines in a box of 6 are given as 7
    // items.
    _scrollBar->setItemCount(items);
    _scrollBar->setVisibleItemCount(_visibleLineCount);
    _scrollBar->setValue(float(getFirstShownLine()));
    _scrollBar->setTriggerEvent(kTriggerArmed, new TriggerValueEvent(kScrollTrigger));
    _scrollBar->setTriggerEvent(kTriggerDrag, new TriggerValueEvent(kScrollTrigger));
    onGeometryChanged();
    showScrollBarWhenNeeded();
}

void TextBox::showScrollBarWhenNeeded() {
    if (_scrollBar == nullptr)
        return;
    if (isVisible() && hasHiddenLines())
        _scrollBar->show();
    else
        _scrollBar->hide();
}

int TextBox::getFirstShownLine() const {
    const int count = int(_lines.size());
    const int last = std::clamp(_lastLineMark, std::min(_visibleLineCount, count), count);
    return std::max(last - _visibleLineCount, 0);
}

void TextBox::scrollLines(int lines) {
    if (!hasHiddenLines() || lines == 0)
        return;
    const int lastFirst = int(_lines.size()) - _visibleLineCount;
    // Added as long long so that a very large step cannot overflow before it is clamped. With 10
    // lines and 4 visible the result stays within 0 to 6.
    const int first = int(std::clamp(static_cast<long long>(getFirstShownLine()) + lines, 0LL, static_cast<long long>(lastFirst)));
    _lastLineMark = first + _visibleLineCount;
    // The bar has to follow here: handleInput compares its value with the first line shown and
    // would otherwise scroll the text back.
    if (_scrollBar)
        _scrollBar->setValue(float(first));
    layoutLines();
}

void TextBox::showScrollBar() {
    if (_scrollBar == nullptr)
        createScrollBar();
    if (isVisible())
        _scrollBar->show();
    onGeometryChanged();
}

void TextBox::setCentred(bool centred) {
    _centred = centred;
    for (TextLine* line : _lines)
        line->setAlignment(centred ? TextLine::kCentre : TextLine::kLeft);
    onGeometryChanged();
    layoutLines();
}

void TextBox::clearLines() {
    for (TextLine* line : _lines)
        delete line;
    _lines.clear();
    _lastLineMark = 0;
}

bool TextBox::isLine(const Widget* widget) const {
    return std::find(_lines.begin(), _lines.end(), widget) != _lines.end();
}

int TextBox::countFitting(const std::string& text, const TextLine* line) const {
    if (_textBoxImpl == nullptr || line == nullptr || _measuringLine == nullptr)
        return 0;
    return _measuringLine->countFittingCharacters(text, 0, line->getActiveRegion());
}

std::size_t TextBox::lastSpace(const std::string& text) {
    // No space and a space at the very start both give 0, which breakIntoLines takes as no place
    // to break and cuts at the full window.
    const std::size_t at = text.rfind(' ');
    return at == std::string::npos ? 0 : at;
}

std::size_t TextBox::findLineFeed(const std::string& text) {
    return text.find('\n');
}

void TextBox::breakIntoLines(const std::string& text, const ColorRgba* colour) {
    if (_measuringLine == nullptr)
        createMeasuringLine();
    std::string rest = text;
    // At least one character a line, so the loop always advances.
    const auto fitting = [&] { return std::max<std::size_t>(1, std::size_t(std::max(0, countFitting(rest, _measuringLine)))); };
    std::size_t n = fitting();
    // For "one two three" with 9 characters fitting, the window is "one two t" and its last space
    // is at 7, so "one two" becomes a line. The spaces before "three" are dropped, the count is
    // taken anew for the shorter rest, and "three" fits whole and ends the loop.
    while (!rest.empty()) {
        const std::size_t window = std::min(n, rest.size());
        std::size_t b = lastSpace(rest.substr(0, window));
        if (b == 0)
            b = window;
        // A line feed where the line still fits ends the line there, also when it stands after the
        // window's last space: looking for it only before that space broke a line that fitted at
        // its last word ("... Thu Dec" / "17,2026") and kept a feed inside a rest that fitted whole.
        const std::size_t feed = findLineFeed(rest.substr(0, std::min(window + 1, rest.size())));
        // The search goes one character past the window, so a feed right after a full line ends
        // that line. Otherwise "abcde" would be cut first and its feed would then add an empty
        // line.
        if (feed != std::string::npos) {
            addLine(rest.substr(0, feed), colour);
            rest.erase(0, feed + 1);
            n = fitting();
            continue;
        }
        if (n >= rest.size())
            break;
        addLine(rest.substr(0, b), colour);
        rest.erase(0, b);
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        n = fitting();
    }
    // Adds the last piece even when it is empty, so an empty text gives one empty line and a text
    // ending in a line feed gets an empty line at its end.
    addLine(rest, colour);
}

void TextBox::addLine(const std::string& text, const ColorRgba* colour) {
    auto* line = new TextLine(getName() + "TextLine", this);
    line->setAlignment(_centred ? TextLine::kCentre : TextLine::kLeft);
    if (colour != nullptr)
        line->setFontColor(line->getState(), *colour);
    _lines.push_back(line);
    _lastLineMark = _opensAtFirstLine ? std::min(int(_lines.size()), _visibleLineCount) : int(_lines.size());
    onGeometryChanged();
    if (hasHiddenLines() && _scrollBar == nullptr)
        createScrollBar();
    if (_scrollBar) {
        _scrollBar->setItemCount(int(_lines.size()));
        _scrollBar->setVisibleItemCount(_visibleLineCount);
        _scrollBar->setValue(_opensAtFirstLine ? 0.0f : float(std::max(int(_lines.size()) - _visibleLineCount, 0)));
    }
    showScrollBarWhenNeeded();
    onGeometryChanged();
    // A line that is still hidden only stores its text and passes it on when shown, which
    // layoutLines does next if the line is in the window.
    line->setText(text);
    layoutLines();
}

// Exactly the visible line count, ending before _lastLineMark.
void TextBox::layoutLines() {
    const int count = int(_lines.size());
    const int last = std::clamp(_lastLineMark, std::min(_visibleLineCount, count), count);
    const int first = std::max(last - _visibleLineCount, 0);
    const ActiveRegion& r = getActiveRegion();
    const float left = r.left + (_centred ? kScrollBarWidth : 0.0f);
    // A centred text of fewer lines than the box shows sits in the middle of its height.
    const float top = r.top - (_centred && count < _visibleLineCount ? float(_visibleLineCount - count) * _lineHeight / 2.0f : 0.0f);
    for (int i = 0; i < count; ++i) {
        TextLine* line = _lines[std::size_t(i)];
        // A box with no visible lines fails this test for each line, so all of them end up hidden.
        if (_visibleLineCount > 0 && i >= first && i < last) {
            const int k = i - first;
            line->setBounds(QmPoint2D(left, top - float(k) * _lineHeight),
                            QmPoint2D(left + _lineWidth, top - float(k + 1) * _lineHeight));
            // Lines are not shown while the box itself is hidden; onShown runs the layout again
            // for them.
            if (!line->isVisible() && isVisible())
                line->show();
        } else if (line->isVisible()) {
            line->hide();
        }
    }
}

void TextBox::setText(const std::string& text, const ColorRgba* colour) {
    _text = text;
    clearLines();
    breakIntoLines(_text, colour);
}

void TextBox::setParagraphs(const std::list<std::string>& paragraphs, const ColorRgba* colour) {
    _paragraphs = paragraphs;
    clearLines();
    // Each string ends with its own last line, so the next one starts on a new line and an empty
    // string leaves a blank one. _text keeps what setText last stored.
    for (const std::string& paragraph : _paragraphs)
        breakIntoLines(paragraph, colour);
}

void TextBox::onGeometryChanged() {
    const ActiveRegion& r = getActiveRegion();
    // The default bar's width is kept free even before there is a bar, so lines broken earlier
    // still fit beside one that createScrollBar adds later.
    const float textRight = _scrollBar ? r.right - (_scrollBar->getActiveRegion().right - _scrollBar->getActiveRegion().left)
                                       : r.right - kScrollBarWidth;
    _lineHeight = _visibleLineCount > 0 ? (r.top - r.bottom) / float(_visibleLineCount) : 0.0f;
    const float textLeft = r.left + (_centred ? kScrollBarWidth : 0.0f);
    _lineWidth = std::max(textRight - textLeft, 0.0f);
    const auto narrow = [&](TextLine* line) {
        ActiveRegion region = line->getActiveRegion().boxOnly();
        region.left = textLeft;
        region.right = textRight;
        line->setActiveRegion(region);
    };
    for (TextLine* line : _lines)
        narrow(line);
    if (_measuringLine)
        narrow(_measuringLine);
}

bool TextBox::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    // The wheel over the box (its scroll bar too) steps the text a line: down the text as the
    // wheel turns toward the player.
    if (event.kind == InputEvent::kPointer && hasHiddenLines()) {
        const auto& pointer = static_cast<const PointerInputEvent&>(event);
        if ((pointer.flags & PointerInputEvent::kWheel) != 0 && pointer.wheel != 0.0f &&
            getActiveRegion().boxOnly().contains(QmPoint2D(pointer.x, pointer.y))) {
            scrollLines(pointer.wheel < 0.0f ? 1 : -1);
            event.consumed = true;
        }
    }
    // Set while the pointer is over the visible bar. The base class then does not get the event,
    // unless the box is already armed and still has to see the release.
    bool onTheBar = false;
    if (_scrollBar && _scrollBar->isVisible()) {
        _scrollBar->handleInput(event, propagate);
        // The window follows the bar's value, whichever part moved it (its thumb's press and drag
        // raise the bar's triggers, its step buttons none).
        if (const int first = int(_scrollBar->getValue()); first != getFirstShownLine())
            scrollLines(first - getFirstShownLine());
        if (event.kind == InputEvent::kPointer) {
            const auto& pointer = static_cast<const PointerInputEvent&>(event);
            onTheBar = _scrollBar->getActiveRegion().boxOnly().contains(QmPoint2D(pointer.x, pointer.y));
        }
    }
    for (TextLine* line : _lines)
        line->handleInput(event, propagate);
    // A press or drag on the bar is the bar's: the box itself armed under it and, its release
    // never seen, drew its lines in the armed state's colours, which hid them.
    if (onTheBar && !isArmed())
        return false;
    return Widget::handleInput(event, propagate);
}

void TextBox::update() {
    if (_textBoxImpl)
        _textBoxImpl->update();
    // The bar is the box's own part, updated by no one else: its thumb stood still as the
    // text scrolled.
    if (_scrollBar)
        _scrollBar->update();
}

void TextBox::onShown() {
    showScrollBarWhenNeeded();
    layoutLines();
}

void TextBox::onHide() {
    if (_scrollBar)
        _scrollBar->hide();
    // Hidden one by one, because layoutLines does not hide lines inside the window. _lastLineMark
    // is kept, so the box comes back at the same place.
    for (TextLine* line : _lines)
        line->hide();
}

void TextBox::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        setText(e->getString(), colourOf(e->_color, e->_hasColor));
}

void TextBox::_handleDomainStringListEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringListEvent*>(&event))
        setParagraphs(e->_strings);
}

} // namespace VykUi
