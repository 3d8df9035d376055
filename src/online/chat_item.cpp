/*
 * Shows chat text in a fixed stack of line widgets and passes typed text on to the chat manager.
 * Incoming text is wrapped into display lines in the history, and redraw copies the newest of
 * those into the widgets. The manager calls appendLine for a single new line and refresh when the
 * whole content has to be rebuilt from the selected channel. The widgets live in the window's
 * child list, so building and destroying the item must add and delete them there.
 */
#include "online/chat_item.h"

namespace VykUi {

ChatItem::ChatItem(const std::string& name, Container* window, const ActiveRegion& outputArea,
                   const ActiveRegion& inputArea, const FontPattern& fontPattern)
    : Widget(name, window), _window(window), _outputArea(outputArea), _inputArea(inputArea) {
    // The font has to be set before build, which copies it from the item into each line and the
    // edit box.
    setFontPattern(fontPattern, false);
    build();
}

// The lines and the edit box are hidden and deleted through the window that owns them. The item
// itself is only taken off the window's list, as its own destruction is already under way, and the
// manager then drops its pointer to the view.
ChatItem::~ChatItem() {
    for (TextLine* line : _outputLines) {
        line->hide();
        _window->deleteChild(line);
    }
    if (_input) {
        _input->hide();
        _window->deleteChild(_input);
    }
    _window->removeChild(this);
    if (VykComm::ChatManager* manager = VykComm::ChatManager::getSingletonPtr())
        manager->clearChatItem();
}

void ChatItem::build() {
    hide();
    _scrollOffset = 0;
    for (TextLine* line : _outputLines)
        _window->deleteChild(line);
    // The pointers are stale once the window has deleted the lines, so they go before new ones are
    // added.
    _outputLines.clear();
    // Lines from the first corner down while a whole line height is left.
    for (float y = _outputArea.top; y - kLineHeight >= _outputArea.bottom - 1e-6f; y -= kLineHeight) {
        // The small tolerance keeps a last line that rounding would push just below the area. With
        // top 0.105 and bottom 0, lines start at 0.105, 0.07 and 0.035, which makes three.
        auto* line = new TextLine("outputline", _window);
        line->setActiveRegion(ActiveRegion::box(_outputArea.left, y, _outputArea.right, y - kLineHeight));
        line->setAlignment(kTextAlignment);
        line->setText("");
        line->setFontPattern(getFontPattern(), false);
        _window->addChild(line);
        _outputLines.push_back(line);
    }
    if (_input)
        _window->deleteChild(_input);
    _input = new EditBox("input", _window);
    _input->setActiveRegion(_inputArea);
    _input->setText("");
    _input->setFontPattern(getFontPattern(), false);
    _window->addChild(_input);
    redraw();
}

void ChatItem::show() {
    for (TextLine* line : _outputLines)
        line->show();
    _input->show();
    _input->beginEdit();
}

void ChatItem::hide() {
    for (TextLine* line : _outputLines)
        line->hide();
    if (_input)
        _input->hide();
}

int ChatItem::fitCount(const std::string& text, int start) const {
    // The bottom line measures the text, against the input area. With no output lines the answer
    // is 0, and wrapChatLine still moves on by one character at a time, so wrapping ends.
    return _outputLines.empty() ? 0 : _outputLines.back()->countFittingCharacters(text, start, _inputArea);
}

void ChatItem::appendLine(const std::string& text) {
    _scrollOffset = 0;
    _history.append(text, [this](const std::string& rest, int start) { return fitCount(rest, start); });
    redraw();
}

void ChatItem::redraw() {
    // The newest display lines, the last one at the bottom of the stack.
    const auto& lines = _history.lines();
    const std::size_t count = _outputLines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // With 5 widgets and 3 history lines, the first two widgets have fromEnd 5 and 4 and are
        // blanked; the third has fromEnd 3 and shows lines[0], the last shows lines[2].
        const std::size_t fromEnd = count - i;
        _outputLines[i]->setText(fromEnd <= lines.size() ? lines[lines.size() - fromEnd] : std::string());
    }
}

void ChatItem::refresh() {
    _scrollOffset = 0;
    VykComm::ChatManager* manager = VykComm::ChatManager::getSingletonPtr();
    const std::string name = manager->getSelectedChannelName();
    if (name.empty())
        return;
    // The history holds text that is already wrapped, so it is started afresh and each channel
    // line is wrapped again.
    _history = ChatLineHistory();
    for (const std::string& line : manager->getChannelLines(name))
        _history.append(line, [this](const std::string& rest, int start) { return fitCount(rest, start); });
    redraw();
}

void ChatItem::sendInputLine(bool clear) {
    // The text is copied before the box is cleared, since it is sent only afterwards.
    const std::string text = _input->getText();
    if (clear) {
        _input->setText("");
        _input->setCursor(0);
        _input->beginEdit();
    }
    if (!text.empty())
        VykComm::ChatManager::getSingletonPtr()->sendLine(text);
}

void ChatItem::scrollToPercent(float percent) {
    const int offset = static_cast<int>(percent * 0.01f * static_cast<float>(_history.lines().size())) - visibleLines();
    if (offset <= ChatLineHistory::kMaxLines)
        _scrollOffset = offset < 0 ? 0 : offset;
    redraw();
}

void ChatItem::setFont(const std::string& faceName, int pointSize) {
    _faceName = faceName;
    _pointSize = pointSize;
    applyLook();
}

void ChatItem::setColour(const ColorSet& colourSet) {
    _colourSet = colourSet;
    applyLook();
}

// The pattern comes from the stored face, size and colours, so setFont keeps the colours and
// setColour keeps the font. It replaces the font given to the constructor: setColour without an
// earlier setFont brings in the default face at size 14.
void ChatItem::applyLook() {
    FontPattern pattern;
    pattern.face = _faceName;
    pattern.pointSize = _pointSize;
    pattern.weight = 0;
    pattern.slant = 0;
    pattern.style = 1;
    pattern.colors = _colourSet;
    pattern.updateKey();
    setFontPattern(pattern, false);
    // Hidden and shown again so that each is drawn with the new font.
    for (TextLine* line : _outputLines) {
        line->setFontPattern(pattern, false);
        line->hide();
        line->show();
    }
    if (_input) {
        _input->setFontPattern(pattern, false);
        _input->hide();
        _input->show();
    }
}

} // namespace VykUi
