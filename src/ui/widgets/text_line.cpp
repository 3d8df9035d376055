/*
 * Holds a line's text, font colour and cursor, and passes them to its impl. While the line is
 * hidden, new text and colours are only stored and _textDirty is set; onShown then sends both at
 * once. String, value and time events are turned into text and go through takeString into the same
 * setters.
 */
#include "ui/widgets/text_line.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <sstream>

namespace VykUi {

std::string formatValue(float value) {
    std::ostringstream out;
    // Default stream formatting gives up to six significant digits and no trailing zeros: 3.0
    // becomes "3", and 1234567 becomes "1.23457e+06".
    out << value;
    return out.str();
}

TextLine::TextLine(const std::string& name, Widget* parent) : Widget(name, parent) {
    _textImpl = WidgetImplFactory::getSingletonPtr()->createTextLineImpl(this);
    setImpl(_textImpl);
}

TextLine::~TextLine() {
    // Detached from the base before it is deleted, so Widget is not left with a pointer to a dead
    // impl.
    setImpl(nullptr);
    delete _textImpl;
}

void TextLine::update() {
    if (isVisible() && _textImpl)
        _textImpl->update();
}

void TextLine::setText(const std::string& text) {
    if (text == _text)
        return;
    _text = text;
    if (!isVisible()) {
        _textDirty = true;
        return;
    }
    if (_textImpl)
        _textImpl->setText(_text);
    if (_cursorShown) {
        // A shorter text pulls the cursor back to its end: at 5 in "hello", it moves to 2 for
        // "hi".
        _cursorPosition = std::clamp(_cursorPosition, 0, int(_text.size()));
        if (_textImpl)
            _textImpl->updateCursor();
    }
}

void TextLine::setColor(const ColorRgba& color) {
    setFontColor(getState(), color);
    if (!isVisible()) {
        // The flag covers the colour as well as the text, since onShown sends both.
        _textDirty = true;
        return;
    }
    if (_textImpl)
        _textImpl->setColor(color);
}

void TextLine::showCursor() {
    _cursorShown = true;
    _cursorPosition = std::clamp(_cursorPosition, 0, int(_text.size()));
    if (isVisible() && _textImpl)
        _textImpl->updateCursor();
}

void TextLine::setCursorPosition(int position) {
    _cursorPosition = position;
    if (_textImpl)
        _textImpl->setCursor(position);
}

void TextLine::hideCursor() {
    if (isVisible() && _textImpl)
        _textImpl->hideCursor();
    // The position is kept, so showCursor brings the cursor back where it was, limited to the
    // text's length.
    _cursorShown = false;
}

int TextLine::countFittingCharacters(const std::string& text, int start, const ActiveRegion& region) const {
    // Without an impl nothing can be measured and the count is 0; TextBox raises that to one
    // character a line.
    return _textImpl ? _textImpl->countFittingCharacters(text, start, region) : 0;
}

std::pair<float, float> TextLine::getTextExtent(const std::string& text) const {
    return _textImpl ? _textImpl->getTextExtent(text) : std::pair<float, float>{0.0f, 0.0f};
}

bool TextLine::acceptsCharacter(char c) const {
    return _textImpl && _textImpl->acceptsCharacter(c);
}

void TextLine::setPasswordMode(bool on) {
    if (_textImpl)
        _textImpl->setPasswordMode(on);
}

bool TextLine::isPasswordMode() const {
    return _textImpl && _textImpl->isPasswordMode();
}

void TextLine::onShown() {
    if (!_textDirty || _textImpl == nullptr)
        return;
    _textDirty = false;
    _textImpl->setText(_text);
    _textImpl->setColor(getFontColor());
    if (_cursorShown)
        _textImpl->updateCursor();
}

void TextLine::takeString(const std::string& text, const ColorRgba* color) {
    setText(text);
    // Without a colour the line keeps the one it has.
    if (color != nullptr)
        setColor(*color);
}

void TextLine::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        takeString(e->getString(), e->_hasColor ? &e->_color : nullptr);
}

void TextLine::_handleDomainValueEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainValueEvent*>(&event))
        takeString(formatValue(e->getValue()), e->_hasColor ? &e->_color : nullptr);
}

void TextLine::_handleDomainTimeEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainTimeEvent*>(&event))
        takeString(e->_time.toString(), e->_hasColor ? &e->_color : nullptr);
}

} // namespace VykUi
