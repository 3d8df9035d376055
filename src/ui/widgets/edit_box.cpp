#include "ui/widgets/edit_box.h"

#include "ui/widgets/container.h"
#include "core/events/domain_string_event.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>

namespace VykUi {

EditBox::EditBox(const std::string& name, Widget* parent) : Widget(name, parent) {
    _editImpl = WidgetImplFactory::getSingletonPtr()->createEditBoxImpl(this);
    setImpl(_editImpl);
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftReleased | PointerInputEvent::kLeftPressed);
    _textLine = new TextLine(name + "textLine", this);
    _textLine->setAlignment(TextLine::kLeft);
    if (isVisible())
        _textLine->show();
}

EditBox::~EditBox() {
    setImpl(nullptr);
    delete _editImpl;
    deletePart(_textLine);
}

const std::string& EditBox::getText() const {
    return _textLine->getText();
}

void EditBox::setText(const std::string& text) {
    _textLine->setText(text);
    setCursor(std::clamp(_cursor, 0, int(text.size())));
}

void EditBox::setPasswordMode(bool on) {
    _textLine->setPasswordMode(on);
}

bool EditBox::isPasswordMode() const {
    return _textLine->isPasswordMode();
}

void EditBox::beginEdit() {
    if (_editing)
        return;
    _editing = true;
    _entered = false;  // a new edit has had no Return yet
    _sideKeyAtEdge = false;
    _cursor = int(_textLine->getText().size());
    _textLine->setCursorPosition(_cursor);
    _textLine->showCursor();
}

void EditBox::endEdit() {
    if (!_editing)
        return;
    _editing = false;
    _textLine->hideCursor();
}

void EditBox::setCursor(int position) {
    _cursor = position;
    _textLine->setCursorPosition(position);
}

void EditBox::setTrigger(int kind, int triggerId) {
    setTriggerEvent(kind, new TriggerStringEvent(triggerId));
}

void EditBox::update() {
    if (!isVisible())
        return;
    if (_editImpl)
        _editImpl->update();
    _textLine->update();
}

void EditBox::onShown() {
    _textLine->show();
}

void EditBox::onHide() {
    _textLine->hide();
    // A Return of this visit is never taken for one of the next.
    _entered = false;
    if (isPasswordMode()) {
        endEdit();
        setText(std::string());
    }
}

void EditBox::onGeometryChanged() {
    _textLine->setActiveRegion(getActiveRegion().boxOnly());
}

void EditBox::_handleDomainStringEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainStringEvent*>(&event);
    if (e == nullptr)
        return;
    _textLine->setText(e->getString());
    // The insertion cursor follows the shown one, so the next key never lands past the text.
    setCursor(int(e->getString().size()));
}

// A click in the box (pressed and released inside it) raises the activate trigger as leaving it
// does: it asks for nothing. A Return pressed earlier stood as if pressed again, and a click in a
// save dialog's name box asked to replace the file saved by that Return.
bool EditBox::onActivate(InputEvent&) {
    _entered = false;
    return false;
}

bool EditBox::onArm(InputEvent& event) {
    beginEdit();
    // Only one box of a container edits at a time.
    if (auto* container = dynamic_cast<Container*>(getParent()))
        for (Widget* sibling : container->getChildren())
            if (sibling != this)
                if (auto* box = dynamic_cast<EditBox*>(sibling))
                    box->disarm(event);
    return false;
}

void EditBox::queueActivate(InputEvent& event) {
    if (TriggerEvent* trigger = getTriggerEvent(kTriggerActivate)) {
        if (trigger->_type == TriggerEvent::kString)
            trigger->setString(_textLine->getText());
        event.triggers.push_back(trigger);
    }
}

bool EditBox::disarm(InputEvent& event) {
    const bool result = Widget::disarm(event);
    if (_editing) {
        _entered = false;
        queueActivate(event);
        endEdit();
    }
    return result;
}

// The seven editing keys; false for any other.
bool EditBox::editKey(int key) {
    std::string text = _textLine->getText();
    const int length = int(text.size());
    switch (key) {
    case kBackspace:
        if (!text.empty() && _cursor >= 1 && _cursor <= length) {
            text.erase(std::size_t(_cursor - 1), 1);
            _textLine->setText(text);
            setCursor(_cursor - 1);
        }
        return true;
    case kHome:
        _textLine->setAlignment(TextLine::kLeft);
        setCursor(0);
        return true;
    case kLeft:
        _sideKeyAtEdge = _cursor <= 0;
        setCursor(std::max(_cursor - 1, 0));
        return true;
    case kRight:
        _sideKeyAtEdge = _cursor >= length;
        setCursor(std::min(_cursor + 1, length));
        return true;
    case kEnd:
        setCursor(length);
        return true;
    case kDelete:
        if (!text.empty() && _cursor >= 0 && _cursor < length) {
            text.erase(std::size_t(_cursor), 1);
            _textLine->setText(text);
        }
        return true;
    default:
        return false;
    }
}

void EditBox::insertCharacter(char c) {
    std::string text = _textLine->getText();
    if (_maxLength != -1 && int(text.size()) >= _maxLength)
        return;
    const int at = std::clamp(_cursor, 0, int(text.size()));
    text.insert(text.begin() + at, c);
    _textLine->setText(text);
    setCursor(at + 1);
}

bool EditBox::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    Widget::handleInput(event, propagate);
    if (!_editing || event.kind != InputEvent::kKeyboard)
        return false;
    auto& key = static_cast<KeyboardInputEvent&>(event);
    if (key.value != 1)
        return true;
    if (key.keyIndex == kEnter) {
        _entered = true;
        queueActivate(event);
        return false;
    }
    if (editKey(key.keyIndex))
        return false;
    if (key.character != 0 && _textLine->acceptsCharacter(key.character))
        insertCharacter(key.character);
    return true;
}

} // namespace VykUi
